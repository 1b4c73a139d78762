#include "Connection.h"

#include "RuntimeError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <utility>

namespace {
// Beyond this many different statement texts the cache starts afresh.
constexpr std::size_t StatementCacheLimit = 512;

RuntimeError engineError(sqlite3* db, int code)
{
    const int extended = db ? sqlite3_extended_errcode(db) : code;
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return RuntimeError(extended, text);
}
}

void Connection::StatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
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
    const QString value = quoted ? '"' + QString(path).replace("\"", "\"\"") + '"' : path;
    return "Provider=Microsoft.Jet.OLEDB.4.0; Data Source=" + value + ";Persist Security Info=False";
}

QString Connection::dataSource(const QString& connectionString)
{
    static const QRegularExpression source(R"re((?:^|;)\s*Data Source=\s*(?:"((?:[^"]|"")*)"|'((?:[^']|'')*)'|([^;]*)))re",
                                           QRegularExpression::CaseInsensitiveOption);
    const auto match = source.match(connectionString);
    if (!match.hasMatch())
        return QString();
    if (match.capturedStart(1) >= 0)
        return match.captured(1).replace("\"\"", "\"");
    if (match.capturedStart(2) >= 0)
        return match.captured(2).replace("''", "'");
    return match.captured(3).trimmed();
}

void Connection::open(const QString& connectionString)
{
    const QString path = dataSource(connectionString);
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
    close();
    sqlite3* db = nullptr;
    // A connection serves one thread only, so the engine's own locking per
    // call is not needed.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const RuntimeError error = engineError(db, rc);
        sqlite3_close(db);
        throw error;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 30000);   // the connection time-out of 30 seconds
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
    if (m_closeListener)
        std::exchange(m_closeListener, {})();
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
    m_path.clear();
    m_transactionDepth = 0;
}

void Connection::check(int resultCode) const
{
    if (resultCode != SQLITE_OK && resultCode != SQLITE_ROW && resultCode != SQLITE_DONE)
        throw engineError(m_db, resultCode);
}

void Connection::setStatementListener(std::function<void(const QString& sql)> listener)
{
    m_listener = std::move(listener);
}

void Connection::setCloseListener(std::function<void()> listener)
{
    m_closeListener = std::move(listener);
}

sqlite3_stmt* Connection::prepare(const QString& sql)
{
    if (!m_db)
        throw RuntimeError(3704, "Operation is not allowed when the object is closed.");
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
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        sqlite3_reset(found->second.get());
        sqlite3_clear_bindings(found->second.get());
        return found->second.get();
    }
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr));
    if (!statement)
        throw RuntimeError(SQLITE_MISUSE, "Empty statement.");
    if (m_statements.size() >= StatementCacheLimit)
        m_statements.clear();
    m_statements.emplace(sql, statement);
    return statement;
}

void Connection::bind(sqlite3_stmt* statement, const std::vector<Value>& parameters)
{
    for (std::size_t i = 0; i < parameters.size(); ++i)
        bind(statement, int(i) + 1, parameters[i]);
}

void Connection::bind(sqlite3_stmt* statement, int index, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Empty:
    case Value::Type::Null: sqlite3_bind_null(statement, index); break;
    case Value::Type::Boolean: sqlite3_bind_int(statement, index, value.toBoolean() ? 1 : 0); break;
    case Value::Type::Integer:
    case Value::Type::Long: sqlite3_bind_int64(statement, index, value.toLong()); break;
    case Value::Type::Single:
    case Value::Type::Double: sqlite3_bind_double(statement, index, value.toDouble()); break;
    case Value::Type::Text: {
        const QByteArray text = value.toText().toUtf8();
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void Connection::execute(const QString& sql, const std::vector<Value>& parameters)
{
    sqlite3_stmt* statement = prepare(sql);
    bind(statement, parameters);
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_reset(statement);
    check(rc);
}

void Connection::beginTransaction()
{
    if (m_transactionDepth == 0)
        execute("BEGIN IMMEDIATE");
    ++m_transactionDepth;
}

void Connection::commit()
{
    if (m_transactionDepth == 0)
        return;
    if (m_transactionDepth == 1)
        execute("COMMIT");
    --m_transactionDepth;
}

void Connection::rollback()
{
    if (m_transactionDepth == 0)
        return;
    m_transactionDepth = 0;
    execute("ROLLBACK");
}

void Connection::checkNoTransaction() const
{
    if (inTransaction())
        throw RuntimeError(SQLITE_BUSY, QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY)));
}

void Connection::checkIntegrity()
{
    sqlite3_stmt* statement = prepare("PRAGMA quick_check");
    const int rc = sqlite3_step(statement);
    const bool whole = rc == SQLITE_ROW
        && QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_reset(statement);
    check(rc);
    if (!whole)
        throw RuntimeError(SQLITE_CORRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)));
}

void Connection::settle(const QString& path)
{
    if (!QFileInfo::exists(path + "-journal") && !QFileInfo::exists(path + "-wal"))
        return;
    // Opening reads the schema, which plays a journal back; the last
    // connection to close folds a log into the file.
    Connection connection;
    connection.open(connectionString(path));
}

void Connection::compactDatabase(const QString& source, const QString& destination)
{
    if (QFileInfo::exists(destination))
        throw RuntimeError(RuntimeError::FileAlreadyExists, "File already exists: " + destination);
    Connection connection;
    connection.open(connectionString(source));
    connection.execute("VACUUM INTO ?", {Value(destination)});
}
