#include "ProjectFingerprint.h"

#include "Connection.h"
#include "RuntimeError.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace {
// Byte ranges of the database header that every commit rewrites: the change
// counter and page count (24-31), the version-valid-for number and the
// engine version (92-99).
constexpr std::array<std::pair<qint64, qint64>, 2> CommitFields{{{24, 32}, {92, 100}}};
constexpr qint64 HeaderEnd = 100;
}

ProjectFingerprint::ProjectFingerprint() : m_hash(QCryptographicHash::Sha1) {}

void ProjectFingerprint::add(const char* data, qint64 size)
{
    if (m_offset < HeaderEnd && size > 0) {
        const qint64 count = std::min(size, HeaderEnd - m_offset);
        QByteArray header(data, count);
        for (const auto& [begin, end] : CommitFields)
            for (qint64 at = std::max(begin, m_offset); at < std::min(end, m_offset + count); ++at)
                header[at - m_offset] = 0;
        m_hash.addData(header);
        data += count;
        size -= count;
        m_offset += count;
    }
    m_hash.addData(QByteArrayView(data, size));
    m_offset += size;
}

QByteArray ProjectFingerprint::result() const
{
    return m_hash.result().toHex();
}

QByteArray ProjectFingerprint::ofFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, path);
    ProjectFingerprint fingerprint;
    while (!file.atEnd()) {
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
