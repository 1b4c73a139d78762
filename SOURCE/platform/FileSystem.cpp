/*
 * Checks, creates, copies, moves, replaces and deletes files and folders. Each changing call
 * checks its preconditions in a fixed order, so the first failing check decides which
 * RuntimeError, naming the path, is thrown. copyFile writes through a QSaveFile and replaceFile
 * syncs before it renames, so a failure leaves the destination's old content. sameFile,
 * parentFolder and join only compare file identities and path text.
 */
#include "FileSystem.h"

#include "RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <sys/stat.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
// Flushes the file's data to the device, with _commit on Windows and fsync elsewhere; true on
// success.
bool syncToDisk(int handle)
{
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}
}

bool FileSystem::fileExists(const QString& path)
{
    const QFileInfo info(path);
    // An empty path is never a file, and a folder of that name does not count.
    return !path.isEmpty() && info.exists() && info.isFile();
}

bool FileSystem::folderExists(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isDir();
}

void FileSystem::createFolder(const QString& path)
{
    // An existing folder, a missing parent and a refused mkdir each get their own error, checked
    // in that order.
    if (folderExists(path))
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, path);
    if (!folderExists(parentFolder(path)))
        throw RuntimeError::concerning(RuntimeError::PathNotFound, parentFolder(path));
    if (!QDir().mkdir(path))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, path);
}

void FileSystem::copyFile(const QString& source, const QString& destination, bool overwrite)
{
    QFile in(source);
    if (!fileExists(source))
        throw RuntimeError::concerning(RuntimeError::FileNotFound, source);
    // Without overwrite, any existing entry at the destination, file or folder, stops the copy
    // before anything is opened.
    if (!overwrite && QFileInfo::exists(destination))
        throw RuntimeError::concerning(RuntimeError::FileAlreadyExists, destination);
    if (!folderExists(parentFolder(destination)))
        throw RuntimeError::concerning(RuntimeError::PathNotFound, parentFolder(destination));
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, source);
    // Written beside the destination and renamed over it at the end, so a
    // failed copy leaves the destination as it was.
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, destination);
    bool complete = true;
    while (complete && !in.atEnd()) {
        // Copies in 1 MiB chunks, so memory use stays bounded whatever the file size.
        const QByteArray chunk = in.read(1 << 20);
        // A short write (disk full, file size limit) sets no error on the
        // file: it must end the copy all the same, or a truncated copy would
        // replace the destination.
        complete = in.error() == QFileDevice::NoError && out.write(chunk) == chunk.size();
    }
    // When the copy is incomplete, commit is skipped, so the temporary file is discarded and the
    // destination is untouched.
    if (!complete)
        out.cancelWriting();
    if (!complete || !out.commit())
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, destination);
}

void FileSystem::moveFile(const QString& source, const QString& destination)
{
    if (!fileExists(source))
        throw RuntimeError::concerning(RuntimeError::FileNotFound, source);
    if (QFileInfo::exists(destination))
        throw RuntimeError::concerning(RuntimeError::FileAlreadyExists, destination);
    if (!QFile::rename(source, destination))
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, destination);
}

void FileSystem::replaceFile(const QString& source, const QString& destination)
{
    if (!fileExists(source))
        throw RuntimeError::concerning(RuntimeError::FileNotFound, source);
    // The new content must be on the disk before its name is: otherwise a
    // power loss right after the rename could leave the destination with
    // content that was never written.
    QFile content(source);
    // The handle is valid only while the file is open, so the sync comes before close.
    if (!content.open(QIODevice::ReadWrite) || !syncToDisk(content.handle()))
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, source);
    content.close();
    std::error_code error;
    // std::filesystem::rename replaces an existing destination in one step, which QFile::rename
    // refuses to do; the error_code form reports the failure instead of throwing.
    std::filesystem::rename(source.toStdString(), destination.toStdString(), error);
    if (error)
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, destination);
}

void FileSystem::deleteFile(const QString& path)
{
    if (!fileExists(path))
        throw RuntimeError::concerning(RuntimeError::FileNotFound, path);
    if (!QFile::remove(path))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, path);
}

bool FileSystem::sameFile(const QString& first, const QString& second)
{
    const auto identity = [](const QString& path, struct stat& status) {
        return ::stat(QFile::encodeName(path).constData(), &status) == 0;
    };
    struct stat a {}, b {};
    // Both paths are looked up before deciding, so a path that exists never matches one that does
    // not.
    const bool firstThere = identity(first, a);
    const bool secondThere = identity(second, b);
    if (firstThere || secondThere)
        return firstThere && secondThere && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // When neither exists, /d/x/../out.txt and /d/out.txt have the same name out.txt, so their
    // folders are compared again, recursing upward until a folder exists.
    return QFileInfo(first).fileName() == QFileInfo(second).fileName()
        && sameFile(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
}

qint64 FileSystem::fileSize(const QString& path)
{
    if (!fileExists(path))
        throw RuntimeError::concerning(RuntimeError::FileNotFound, path);
    return QFileInfo(path).size();
}

QString FileSystem::parentFolder(const QString& path)
{
    // cleanPath drops a trailing slash and resolves "..": "a/b/" gives "a", "/x" gives "/", and a
    // bare "name" gives an empty string.
    QString clean = QDir::cleanPath(path);
    const int slash = clean.lastIndexOf('/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : clean.left(slash);
}

QString FileSystem::join(const QString& folder, const QString& name)
{
    // A folder that already ends in a slash, such as "/", gets no second one: "/" and "x" give
    // "/x".
    if (folder.endsWith('/'))
        return folder + name;
    return folder + '/' + name;
}
