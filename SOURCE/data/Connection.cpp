/*
 * Wraps one SQLite connection for one thread. It opens a file named by a provider-style connection
 * string, and it lends out prepared statements cached by their SQL text. prepare() hands a cached
 * or newly compiled handle to a Statement, and giveBack() either resets it for reuse or finalizes
 * it. close() turns statements still lent into orphans, which giveBack() finalizes later. Static
 * helpers build and parse connection strings and settle, delete, compact or read database files.
 */
#include "Connection.h"

#include "FileSystem.h"
#include "RuntimeError.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

namespace {
// Beyond this many different statement texts the cache starts afresh
// (statements lent out stay).
constexpr std::size_t StatementCacheLimit = 512;

// With a handle, this reports the connection's extended code and message for its last error.
// Without one, for example when opening failed before a handle existed, it reports the engine's
// generic text for the given code.
RuntimeError engineError(sqlite3* db, int code)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return RuntimeError(extended, text);
}
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

QString Connection::connectionString(const QString& path)
{
    // A path with a ';' (or a quote, or spaces at its ends) would otherwise
    // end the value early: it goes in double quotes, inner ones doubled.
    const bool quoted = path.contains(';') || path.contains('"') || path.contains('\'')
        || path != path.trimmed();
    // For example, a path a"b;c becomes "a""b;c". A plain path is left unquoted.
    const QString value = quoted ? '"' + QString(path).replace("\"", "\"\"") + '"' : path;
    return "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + value + ";Persist Security Info=False";
}

QString Connection::dataSource(const QString& connectionString)
{
    // The key is matched without regard to case, after the start or a ';'. The value may be
    // double-quoted, single-quoted (doubled quotes inside) or bare up to the next ';'. Only the
    // first match counts, and without one the result is empty.
    static const QRegularExpression source(R"re((?:^|;)\s*Data Source=\s*(?:"((?:[^"]|"")*)"|'((?:[^']|'')*)'|([^;]*)))re",
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = source.match(connectionString);
    if (!match.hasMatch())
        return QString();
    if (match.capturedStart(1) >= 0)
        return match.captured(1).replace("\"\"", "\"");
    if (match.capturedStart(2) >= 0)
        return match.captured(2).replace("''", "'");
    // Only a bare value is trimmed. Quoted values keep their surrounding spaces.
    return match.captured(3).trimmed();
}

void Connection::open(const QString& connectionString)
{
    const QString path = dataSource(connectionString);
    // An empty path, a missing path or a directory fails here, with a message naming the path,
    // before the engine is asked.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw RuntimeError(SQLITE_CANTOPEN, "Could not find file '" + path + "'.");
    openFile(path, SQLITE_OPEN_READWRITE);
}

void Connection::create(const QString& path)
{
    openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Connection::openFile(const QString& path, int flags)
{
    // Any previous file, with its statements, is released first.
    close();
    sqlite3* db = nullptr;
    // A connection serves one thread only, so the engine's own locking per
    // call is not needed. File URIs let a file be attached read-only (a
    // path that does not begin with "file:" is taken as it stands).
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    // The engine may hand back a handle even on failure. Its message is read before that handle is
    // closed.
    if (rc != SQLITE_OK) {
        const RuntimeError error = engineError(db, rc);
        sqlite3_close(db);
        throw error;
    }
    // From here on, errors carry extended result codes.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 30000);   // the connection time-out of 30 seconds
    // m_db is set before the check, because prepare() refuses a closed connection. On failure
    // close() resets both fields.
    m_db = db;
    m_path = path;
    try {
        // Reading the schema tells at once whether the file is a database.
        execute("PRAGMA schema_version");
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    // The listener is cleared before it runs, so it fires once per registration, even if it closes
    // the connection again.
    if (m_closeListener)
        std::exchange(m_closeListener, {})();
    for (auto& [sql, cached] : m_statements) {
        // A Statement still holds this handle, so it cannot be finalized now. It is finalized when
        // giveBack() receives it.
        if (cached->inUse) {
            cached->orphaned = true;
            m_orphans.push_back(std::move(cached));
        } else {
            sqlite3_finalize(cached->handle);
        }
    }
    m_statements.clear();
    // A statement still lent keeps the file open until it is given back.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    // Closing has rolled back what was not committed.
    if (!m_transactions.empty())
        m_transactions.front()->end(Transaction::State::RolledBack);
}

RuntimeError Connection::error(int resultCode) const
{
    return engineError(m_db, resultCode);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

long long Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Connection::setStatementListener(std::function<void(const QString& sql)> listener)
{
    m_listener = std::move(listener);
}

void Connection::setCloseListener(std::function<void()> listener)
{
    m_closeListener = std::move(listener);
}

Statement Connection::prepare(const QString& sql)
{
    if (!m_db)
        throw RuntimeError(RuntimeError::ObjectClosed);
    // m_notifying stops a listener that prepares statements itself from being notified
    // recursively. It is reset on an exception too.
    if (m_listener && !m_notifying) {
        m_notifying = true;
        try {
            m_listener(sql);
        } catch (...) {
            m_notifying = false;
            throw;
        }
        m_notifying = false;
    }
    const auto found = m_statements.find(sql);
    // A free cached statement is reused without compiling. One already lent falls through to a
    // fresh compile.
    if (found != m_statements.end() && !found->second->inUse) {
        found->second->inUse = true;
        return Statement(*this, found->second->handle, found->second.get());
    }
    sqlite3_stmt* handle = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &handle, nullptr);
    if (rc != SQLITE_OK)
        throw error(rc);
    // The engine yields no handle for text holding only whitespace or comments.
    if (!handle)
        throw RuntimeError(SQLITE_MISUSE, "Empty statement.");
    // The text is in use already (a statement stepping while another use
    // of it begins): this use gets one of its own.
    if (found != m_statements.end())
        return Statement(*this, handle, nullptr);
    // At 512 texts, every statement not lent is finalized and dropped. Lent ones stay, so the
    // cache can stay above the limit.
    if (m_statements.size() >= StatementCacheLimit)
        std::erase_if(m_statements, [](const auto& entry) {
            if (entry.second->inUse)
                return false;
            sqlite3_finalize(entry.second->handle);
            return true;
        });
    auto cached = std::make_unique<Statement::Cached>();
    cached->handle = handle;
    cached->inUse = true;
    Statement::Cached* entry = cached.get();
    m_statements.emplace(sql, std::move(cached));
    return Statement(*this, handle, entry);
}

void Connection::giveBack(sqlite3_stmt* handle, Statement::Cached* cached)
{
    // An uncached or orphaned statement is finalized. Removing the orphan also frees its
    // bookkeeping record.
    if (!cached || cached->orphaned) {
        sqlite3_finalize(handle);
        if (cached)
            std::erase_if(m_orphans, [&](const auto& orphan) { return orphan.get() == cached; });
        return;
    }
    // Resetting and clearing bindings means the next borrower starts at the first row, with no
    // parameters left from before.
    sqlite3_reset(handle);
    sqlite3_clear_bindings(handle);
    cached->inUse = false;
}

void Connection::execute(const QString& sql, const std::vector<Value>& parameters)
{
    Statement statement = prepare(sql);
    statement.bind(parameters);
    statement.run();
}

void Connection::checkNoTransaction() const
{
    // Reported as busy, with the engine's standard text for that code.
    if (inTransaction())
        throw RuntimeError(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
}

void Connection::checkIntegrity()
{
    Statement statement = prepare("PRAGMA quick_check");
    // quick_check yields the single row "ok" only when it finds no problem.
    if (!statement.step() || statement.value(0, ColumnType::Text).toText() != "ok")
        throw RuntimeError(SQLITE_CORRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));
}

void Connection::settle(const QString& path)
{
    // Without a journal or write-ahead log beside the file, there is nothing to play back.
    if (!QFileInfo::exists(path + "-journal") && !QFileInfo::exists(path + "-wal"))
        return;
    // Opening reads the schema, which plays a journal back; the last
    // connection to close folds a log into the file.
    Connection connection;
    // The temporary connection closes when it leaves scope, which completes the folding.
    connection.open(connectionString(path));
}

void Connection::deleteDatabase(const QString& path)
{
    if (FileSystem::fileExists(path))
        FileSystem::deleteFile(path);
    // Each side file is removed only if it exists, so deleting a database that is already gone
    // does nothing.
    for (const char* side : SideFiles)
        if (FileSystem::fileExists(path + side))
            FileSystem::deleteFile(path + side);
}

void Connection::compactDatabase(const QString& source, const QString& destination)
{
    // An existing destination is refused with the program's own error, naming the file.
    if (QFileInfo::exists(destination))
        throw RuntimeError::concerning(RuntimeError::FileAlreadyExists, destination);
    Connection connection;
    connection.open(connectionString(source));
    connection.execute("VACUUM INTO ?", {Value(destination)});
}

void Connection::readFile(const std::function<void(const char*, qint64)>& read)
{
    sqlite3_file* file = nullptr;
    // The raw file is read through the engine's own handle, rather than by opening the path again.
    int rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK || !file || !file->pMethods)
        throw error(rc == SQLITE_OK ? SQLITE_CANTOPEN : rc);
    sqlite3_int64 size = 0;
    if ((rc = file->pMethods->xFileSize(file, &size)) != SQLITE_OK)
        throw error(rc);
    constexpr int Chunk = 1 << 20;
    // The buffer holds at most one chunk of 1 MiB, and less for a smaller file. For example, 2.5
    // MiB is passed on as 1, 1 and 0.5 MiB. An empty file calls read never.
    std::vector<char> buffer(std::size_t(std::min<sqlite3_int64>(size, Chunk)));
    for (sqlite3_int64 offset = 0; offset < size; offset += Chunk) {
        const int length = int(std::min<sqlite3_int64>(size - offset, Chunk));
        if ((rc = file->pMethods->xRead(file, buffer.data(), length, offset)) != SQLITE_OK)
            throw RuntimeError(rc, m_path + ": " + QString::fromUtf8(sqlite3_errstr(rc)));
        read(buffer.data(), length);
    }
}

bool Connection::engineInTransaction() const
{
    // Autocommit off means a transaction is open in the engine. A closed connection reports none.
    return m_db && !sqlite3_get_autocommit(m_db);
}
