/*
 * Writes a file under a hidden temporary name in the destination's own folder, puts it on disk
 * with fsync, and moves it over the destination on commit(). A destination that exists but is no
 * regular file is written in place. In that case m_path equals m_destination, and isDirect() makes
 * sync, commit and the destructor skip the temporary-file steps.
 */
#include "ReplacementFile.h"

#include "FileSystem.h"
#include "RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <unistd.h>

ReplacementFile::ReplacementFile(QString destination) : m_destination(std::move(destination))
{
    const QFileInfo target(m_destination);
    if (target.isDir())
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, m_destination);
    if (target.exists() && !target.isFile()) {
        m_path = m_destination;
        return;
    }
    if (!target.dir().exists())
        throw RuntimeError::concerning(RuntimeError::PathNotFound, target.absolutePath());
    // The temporary file lies in the destination's folder, so the move on commit stays within that
    // folder.
    QTemporaryFile file(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
    // The file outlives this QTemporaryFile; it is removed only by the destructor when commit()
    // never ran.
    file.setAutoRemove(false);
    if (!file.open())
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, m_destination);
    m_path = file.fileName();
    // A new file as the user would get it, not the private mode of a temporary one.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

ReplacementFile::~ReplacementFile()
{
    if (!m_committed && !isDirect())
        QFile::remove(m_path);
}

void ReplacementFile::write(const QByteArray& bytes)
{
    QFile file(m_path);
    // A short write (disk full, file size limit) sets no error on the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, m_destination);
    file.close();
    // The file is synced after it is closed, so the bytes are on disk before commit() can move it.
    sync();
}

void ReplacementFile::sync()
{
    if (isDirect())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadWrite) || ::fsync(file.handle()) != 0)
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, m_destination);
}

void ReplacementFile::commit()
{
    if (!isDirect())
        FileSystem::replaceFile(m_path, m_destination);
    // The flag is set for direct files too, although the destructor removes nothing for them
    // either way.
    m_committed = true;
}
