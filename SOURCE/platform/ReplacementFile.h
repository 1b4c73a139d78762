#pragma once
// ReplacementFile: a file made complete under a temporary name beside its
// destination and moved over the destination in one step, so that the
// destination holds either its old content or the whole new one, never a
// part. A ReplacementFile dropped before commit() removes what was written.
//
// A destination that exists and is not a regular file (a FIFO, a device) is
// written directly: it is no file to replace, and whoever reads it expects
// the content there. A folder is refused.
//
//   ReplacementFile file("results.csv");   // throws when the folder takes no file
//   ... write file.path() ..., file.sync();
//   file.commit();
#include <QString>

class ReplacementFile {
public:
    explicit ReplacementFile(QString destination);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The file to write: the temporary one (it exists, empty), or the
    // destination itself when that is written directly.
    const QString& path() const { return m_path; }
    const QString& destination() const { return m_destination; }
    bool isDirect() const { return m_path == m_destination; }

    // Writes the bytes to path() and puts them on the disk; throws when they
    // do not all get there.
    void write(const QByteArray& bytes);
    // Puts what was written to path() on the disk; throws when it cannot.
    void sync();
    // Moves the temporary file over the destination.
    void commit();

private:
    QString m_destination;
    QString m_path;
    bool m_committed = false;
};
