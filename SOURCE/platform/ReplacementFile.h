#pragma once
// ReplacementFile: a file made complete under a temporary name beside its
// destination and moved over the destination in one step, so that the
// destination holds either its old content or the whole new one, never a
// part. A ReplacementFile dropped before commit() removes what was written.
//
//   ReplacementFile file("results.csv");   // throws when the folder takes no file
//   ... write file.path() ...
//   file.commit();
#include <QString>

class ReplacementFile {
public:
    explicit ReplacementFile(QString destination);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // The temporary file to write (it exists, empty).
    const QString& path() const { return m_path; }
    const QString& destination() const { return m_destination; }

    // Writes the bytes to the temporary file; throws when they do not all get there.
    void write(const QByteArray& bytes);
    // Moves the temporary file over the destination.
    void commit();

private:
    QString m_destination;
    QString m_path;
    bool m_committed = false;
};
