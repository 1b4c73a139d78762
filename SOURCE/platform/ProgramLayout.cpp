/*
 * Works out where an installation's programs, files and users' working copies lie, starting either
 * from the folder an executable runs in or from a program folder. The two layouts are told apart
 * by folder names alone: a program folder named FilesFolder inside SharedFolder counts as a system
 * installation, and anything else as the family's. On the way in, systemFilesBeside looks for the
 * system layout and falls back to the family one. On the way out, isSystemInstallation picks which
 * paths programPath, framePath and usersFolder build.
 */
#include "ProgramLayout.h"

#include "FileSystem.h"
#include "RuntimeError.h"
#include "SystemEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// <prefix>/share/valdor when executableFolder is <prefix>/bin beside it.
QString systemFilesBeside(const QString& executableFolder)
{
    // cleanPath drops a trailing separator, so "/usr/bin/" still gives the folder name "bin".
    const QString folder = QDir::cleanPath(executableFolder);
    if (QFileInfo(folder).fileName() != ProgramLayout::ExecutablesFolder)
        return {};
    const QString files = FileSystem::join(FileSystem::join(FileSystem::parentFolder(folder),
                                                            ProgramLayout::SharedFolder),
                                           ProgramLayout::FilesFolder);
    // For example, "/usr/bin" gives "/usr/share/valdor" only when that folder exists; an empty
    // result tells the caller to use the family layout.
    return FileSystem::folderExists(files) ? files : QString();
}

// <prefix>/bin for a system installation's program folder <prefix>/share/valdor.
QString executablesFolder(const QString& programFolder)
{
    // For example, "/usr/share/valdor" goes up twice to "/usr" and gives "/usr/bin".
    const QString prefix = FileSystem::parentFolder(FileSystem::parentFolder(QDir::cleanPath(programFolder)));
    return FileSystem::join(prefix, ProgramLayout::ExecutablesFolder);
}
}

QString ProgramLayout::programFolder(const QString& executableFolder)
{
    const QString system = systemFilesBeside(executableFolder);
    // In the family layout, VALDOR's own folder is the program folder.
    return system.isEmpty() ? QDir::cleanPath(executableFolder) : system;
}

QString ProgramLayout::programFolderOfFrame(const QString& executableFolder)
{
    const QString system = systemFilesBeside(executableFolder);
    // In the family layout, the frame program sits one level above, so "/opt/inst" gives
    // "/opt/inst/VALDOR".
    return system.isEmpty() ? FileSystem::join(QDir::cleanPath(executableFolder), "VALDOR") : system;
}

bool ProgramLayout::isSystemInstallation(const QString& programFolder)
{
    const QFileInfo folder(QDir::cleanPath(programFolder));
    // Only the names are compared; neither folder has to exist.
    return folder.fileName() == FilesFolder && QFileInfo(folder.path()).fileName() == SharedFolder;
}

QString ProgramLayout::programPath(const QString& programFolder)
{
    if (isSystemInstallation(programFolder))
        return FileSystem::join(executablesFolder(programFolder), SystemEnvironment::executableName("valdor"));
    return FileSystem::join(QDir::cleanPath(programFolder), SystemEnvironment::executableName("VALDOR"));
}

QString ProgramLayout::framePath(const QString& programFolder)
{
    if (isSystemInstallation(programFolder))
        return FileSystem::join(executablesFolder(programFolder), SystemEnvironment::executableName("terravis"));
    return FileSystem::join(FileSystem::parentFolder(QDir::cleanPath(programFolder)),
                            SystemEnvironment::executableName("TERRAVIS"));
}

QString ProgramLayout::usersFolder(const QString& programFolder)
{
    if (isSystemInstallation(programFolder)) {
        // The folder above it stands in for the installation folder: it is
        // there, as an installation folder is, for BENUTZER to be made in.
        const QString own = FileSystem::join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                                             FilesFolder);
        // mkpath also succeeds when the folder already exists. A failure is reported as
        // PathNotFound with the folder that could not be made.
        if (!QDir().mkpath(own))
            throw RuntimeError::concerning(RuntimeError::PathNotFound, own);
        return FileSystem::join(own, "BENUTZER");
    }
    // In the family layout, BENUTZER lies in the installation folder beside the program folder.
    return FileSystem::join(FileSystem::parentFolder(QDir::cleanPath(programFolder)), "BENUTZER");
}
