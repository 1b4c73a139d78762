#pragma once
// SmallDisk: a file system of its own for one test (a tmpfs of the size
// asked), to see what a full or read-only disk does to a run. Mounting needs
// root, as CI and the build machine run the tests; elsewhere mounted() is
// false and the test skips with REQUIRE_SMALL_DISK, saying why.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/mount.h>
#include <sys/statvfs.h>

#define REQUIRE_SMALL_DISK(disk)                                                                       \
    do {                                                                                               \
        if (!(disk).mounted())                                                                         \
            QSKIP("a small disk of its own is a tmpfs mounted for the test, which needs root");        \
    } while (false)

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 1024 * 1024)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        m_mounted = m_folder.isValid()
            && ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString& name) const { return m_folder.filePath(name); }

    qint64 freeBytes() const
    {
        struct statvfs disk {};
        ::statvfs(QFile::encodeName(m_folder.path()).constData(), &disk);
        return qint64(disk.f_bavail) * qint64(disk.f_frsize);
    }

    // Fills the disk with a file of its own until only `bytes` are free
    // (in whole pages: the tmpfs hands out 4 KB at a time).
    bool leaveFree(qint64 bytes)
    {
        QFile filler(filePath(".filler"));
        if (!filler.open(QIODevice::Append))
            return false;
        const QByteArray block(4096, 'x');
        while (freeBytes() > bytes)
            if (filler.write(block.constData(), std::min<qint64>(block.size(), freeBytes() - bytes)) <= 0
                || !filler.flush())
                return false;
        return true;
    }

    // Makes the whole file system read-only, as a write-protected share is.
    bool makeReadOnly()
    {
        return ::mount("tmpfs", QFile::encodeName(m_folder.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       nullptr)
            == 0;
    }

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};
