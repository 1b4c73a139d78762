/*
 * Hashes a database file's bytes into a fingerprint, with the header's commit fields zeroed first.
 * add masks whatever part of the first 100 bytes a piece covers. addBlock cuts the stream into
 * fixed blocks, each chained into m_hash, whatever sizes the pieces come in. result hashes the
 * unfinished block and appends the total byte count. ofFile, of and copied differ only in where
 * the bytes come from, and copied also writes them to files.
 */
#include "ProjectFingerprint.h"

#include "Connection.h"
#include "ReplacementFile.h"
#include "RuntimeError.h"

#include <QFile>
#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <memory>

namespace {
// Byte ranges of the database header that every commit rewrites: the change
// counter and page count (24-31), the version-valid-for number and the
// engine version (92-99).
constexpr std::array<std::pair<qint64, qint64>, 2> CommitFields{{{24, 32}, {92, 100}}};
constexpr qint64 HeaderEnd = 100;
constexpr qint64 Block = 1 << 16;
}

void ProjectFingerprint::add(const char* data, qint64 size)
{
    if (m_offset < HeaderEnd && size > 0) {
        // Pieces may split the header: a first piece of 30 bytes zeroes bytes 24-29, and the next,
        // starting at m_offset 30, zeroes its first two bytes (30 and 31).
        const qint64 count = std::min(size, HeaderEnd - m_offset);
        QByteArray header(data, count);
        for (const auto& [begin, end] : CommitFields)
            for (qint64 at = std::max(begin, m_offset); at < std::min(end, m_offset + count); ++at)
                header[at - m_offset] = 0;
        // Masking works on a copy, since data is const.
        addBlock(header.constData(), count);
        data += count;
        size -= count;
    }
    addBlock(data, size);
}

// m_offset counts every byte, header included, so add can tell where the header ends.
void ProjectFingerprint::addBlock(const char* data, qint64 size)
{
    // The same blocks whatever pieces the bytes come in.
    m_offset += size;
    // A pending partial block is filled first: with 40000 bytes pending, a piece of 30000 gives
    // 25536 to complete the block and leaves 4464 to go on.
    if (!m_block.isEmpty()) {
        const qint64 count = std::min(size, Block - m_block.size());
        m_block.append(data, count);
        data += count;
        size -= count;
        if (m_block.size() < Block)
            return;
        m_hash = qHashBits(m_block.constData(), size_t(Block), m_hash);
        m_block.clear();
    }
    for (; size >= Block; data += Block, size -= Block)
        m_hash = qHashBits(data, size_t(Block), m_hash);
    m_block.append(data, size);
}

QByteArray ProjectFingerprint::result() const
{
    // The pending block is hashed without being cleared, so result leaves the state unchanged.
    const size_t hash = qHashBits(m_block.constData(), size_t(m_block.size()), m_hash);
    // A hexadecimal hash, a dash, then the file's length in decimal.
    return QByteArray::number(quint64(hash), 16) + "-" + QByteArray::number(m_offset);
}

QByteArray ProjectFingerprint::ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, path);
    ProjectFingerprint fingerprint;
    while (!file.atEnd()) {
        // Chunk size does not affect the result, since addBlock regroups the bytes into blocks.
        const QByteArray chunk = file.read(1 << 20);
        if (file.error() != QFileDevice::NoError)
            throw RuntimeError::concerning(RuntimeError::PathFileAccessError, path);
        fingerprint.add(chunk.constData(), chunk.size());
    }
    return fingerprint.result();
}

QByteArray ProjectFingerprint::of(Connection& connection)
{
    ProjectFingerprint fingerprint;
    connection.readFile([&](const char* data, qint64 size) { fingerprint.add(data, size); });
    return fingerprint.result();
}

QByteArray ProjectFingerprint::copied(Connection& connection, const std::vector<ReplacementFile*>& copies)
{
    std::vector<std::unique_ptr<QFile>> files;
    const auto failed = [&](std::size_t i) {
        return RuntimeError::concerning(RuntimeError::PathFileAccessError, copies[i]->destination());
    };
    // Every copy is opened and truncated before any byte is read, so one that cannot be opened
    // fails the call before any reading starts.
    for (std::size_t i = 0; i < copies.size(); ++i) {
        files.push_back(std::make_unique<QFile>(copies[i]->path()));
        if (!files[i]->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw failed(i);
    }
    ProjectFingerprint fingerprint;
    connection.readFile([&](const char* data, qint64 size) {
        fingerprint.add(data, size);
        // A short write (disk full) sets no error on the file.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i]->write(data, size) != size)
                throw failed(i);
    });
    // Flushing makes a failed buffered write throw before the fingerprint is returned.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i]->flush())
            throw failed(i);
    return fingerprint.result();
}
