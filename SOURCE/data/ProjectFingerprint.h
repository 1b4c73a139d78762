#pragma once
// ProjectFingerprint: what a project database file holds, as a content hash
// of its bytes (not its time stamp), so that a save can tell whether anybody
// wrote to the project since it was read. It is read at every save, so the
// hash is a fast one (Qt's hash of bytes, over blocks of a fixed size, the
// blocks chained); fingerprints are compared within one run only. The fields of the file's header
// that the engine changes at every commit without changing any content
// (its change counter, the page count it keeps there and the engine version
// that wrote it) are left out: the file as a transaction wrote it before its
// commit and the file after the commit have the same fingerprint.
#include <QByteArray>
#include <QString>
#include <vector>

class Connection;
class ReplacementFile;

class ProjectFingerprint {
public:
    // The file's bytes, in order from its start.
    void add(const char* data, qint64 size);
    QByteArray result() const;

    // The fingerprint of a closed file.
    static QByteArray ofFile(const QString& path);
    // The fingerprint of a connection's file as the engine has written it.
    static QByteArray of(Connection& connection);
    // The same, the file's bytes copied into each replacement as they are
    // read (the replacements then to be committed). Under a lock the
    // connection holds, the copies are a committed state of the file.
    static QByteArray copied(Connection& connection, const std::vector<ReplacementFile*>& copies);

private:
    void addBlock(const char* data, qint64 size);

    size_t m_hash = 0;
    QByteArray m_block;   // the bytes of a block not yet complete
    qint64 m_offset = 0;
};
