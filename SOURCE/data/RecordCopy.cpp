#include "RecordCopy.h"

#include "Connection.h"
#include "RuntimeError.h"
#include "Value.h"

#include <QDebug>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {
// Tables keyed by record ID whose rows under a new ID are left-overs of a
// deleted record: a copied record must not find any there.
const QStringList RecordTables = {"E2", "A1", "A2", "G0"};

// The failure with the file named first, so the user knows which one failed.
RuntimeError onFile(const Connection& database, const RuntimeError& error)
{
    return RuntimeError(error.number(), database.path() + "\n" + error.description());
}

template <typename Body>
auto inFile(const Connection& database, Body body)
{
    try {
        return body();
    } catch (const RuntimeError& error) {
        throw onFile(database, error);
    }
}

// Resets a statement on leaving the scope, so no read stays open on a file.
struct StatementScope {
    sqlite3_stmt* statement;
    ~StatementScope() { sqlite3_reset(statement); }
};

// The first column of the first row of a statement; Null when there is none.
Value firstValue(Connection& database, const QString& sql, const std::vector<Value>& parameters)
{
    sqlite3_stmt* statement = database.prepare(sql);
    StatementScope scope{statement};
    Connection::bind(statement, parameters);
    const int rc = sqlite3_step(statement);
    database.check(rc);
    if (rc != SQLITE_ROW || sqlite3_column_type(statement, 0) == SQLITE_NULL)
        return Value::null();
    if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER)
        return Value(double(sqlite3_column_int64(statement, 0)));
    return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                   sqlite3_column_bytes(statement, 0)));
}
}

const QStringList& RecordCopy::Tables()
{
    static const QStringList tables = {"E1", "E2", "A1", "G0"};
    return tables;
}

void RecordCopy::checkLayout(Connection& database)
{
    inFile(database, [&] {
        // The engine names a table that is missing.
        for (const QString& table : QStringList{"E1"} + RecordTables)
            firstValue(database, "SELECT * FROM [" + table + "] WHERE 0", {});
    });
}

RecordCopy::RecordCopy(Connection& source, Connection& destination)
    : m_source(source), m_destination(destination)
{
}

RecordCopy::~RecordCopy()
{
    try {
        commit();
    } catch (const std::exception& error) {
        qWarning("Copied records could not be committed: %s", error.what());
    }
}

QString RecordCopy::code(std::int32_t id)
{
    return inFile(m_source, [&] {
        sqlite3_stmt* statement = m_source.prepare("SELECT [KEN] FROM [E1] WHERE [ID]=?");
        StatementScope scope{statement};
        Connection::bind(statement, {Value(id)});
        const int rc = sqlite3_step(statement);
        m_source.check(rc);
        if (rc != SQLITE_ROW)
            throw RuntimeError(3021, "Either BOF or EOF is True, or the current record has been deleted. "
                                     "Requested operation requires a current record.");
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                                 sqlite3_column_bytes(statement, 0));
    });
}

bool RecordCopy::exists(const QString& code)
{
    return inFile(m_destination, [&] {
        return !firstValue(m_destination, "SELECT 1 FROM [E1] WHERE [KEN]=? LIMIT 1", {Value(code)}).isNull();
    });
}

std::int32_t RecordCopy::nextId()
{
    // While the transaction holds the file, the next ID follows the last copy.
    if (m_nextId == 0) {
        const Value largest = firstValue(m_destination, "SELECT MAX([ID]) FROM [E1]", {});
        m_nextId = largest.isNull() ? 1 : std::int64_t(largest.toDouble()) + 1;
    }
    if (m_nextId > std::numeric_limits<std::int32_t>::max())
        throw RuntimeError(RuntimeError::Overflow, "Overflow");
    return std::int32_t(m_nextId);
}

void RecordCopy::begin()
{
    if (m_open)
        return;
    m_destination.beginTransaction();
    m_open = true;
    m_nextId = 0;
    // Rows left under an ID can only be found up to the largest ID in use.
    m_leftOversUpTo = 0;
    for (const QString& table : RecordTables) {
        const Value largest = firstValue(m_destination, "SELECT MAX([ID]) FROM [" + table + "]", {});
        if (!largest.isNull())
            m_leftOversUpTo = std::max(m_leftOversUpTo, std::int64_t(largest.toDouble()));
    }
    // One read of the source for all its records: without it every statement
    // would take and drop the file's lock and check the file anew.
    if (sqlite3_get_autocommit(m_source.handle())) {
        m_source.execute("BEGIN");
        m_reading = true;
    }
}

void RecordCopy::endReading()
{
    if (!m_reading)
        return;
    m_reading = false;
    try {
        m_source.execute("COMMIT");
    } catch (const std::exception&) {
        // A read ends with its statements; nothing was written.
    }
}

std::int32_t RecordCopy::copy(std::int32_t id)
{
    inFile(m_destination, [&] { begin(); });
    std::int32_t newId = 0;
    try {
        inFile(m_destination, [&] {
            newId = nextId();
            if (newId <= m_leftOversUpTo)
                for (const QString& table : RecordTables)
                    m_destination.execute("DELETE FROM [" + table + "] WHERE [ID]=?", {Value(newId)});
        });
        for (const QString& table : Tables())
            copyRows(table, id, newId);
    } catch (...) {
        // The record goes as a whole; the ones before it stay.
        try {
            remove(newId);
            commit();
        } catch (const std::exception&) {
            endWithRollback();
        }
        throw;
    }
    m_nextId = std::int64_t(newId) + 1;
    return newId;
}

// The new ID held no rows before the copy began, so removing the rows under
// it leaves the destination as it was. A failure the engine answered by
// ending the transaction has taken the record away already.
void RecordCopy::remove(std::int32_t newId)
{
    if (newId <= 0)
        return;
    if (sqlite3_get_autocommit(m_destination.handle()))
        throw RuntimeError(SQLITE_ABORT, "The transaction has ended.");
    for (const QString& table : Tables())
        m_destination.execute("DELETE FROM [" + table + "] WHERE [ID]=?", {Value(newId)});
}

const RecordCopy::TableCopy& RecordCopy::tableCopy(const QString& table)
{
    if (const auto found = m_tables.constFind(table); found != m_tables.constEnd())
        return *found;
    TableCopy copy;
    copy.select = "SELECT * FROM [" + table + "] WHERE [ID]=?";
    sqlite3_stmt* rows = m_source.prepare(copy.select);
    copy.columns = sqlite3_column_count(rows);
    QStringList names;
    for (int i = 0; i < copy.columns; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(rows, i));
        if (name.compare("ID", Qt::CaseInsensitive) == 0)
            copy.idColumn = i;
        // Without its results the record must be calculated anew.
        if (table == "A1" && name.compare("BONEU", Qt::CaseInsensitive) == 0)
            copy.recalculateColumn = i;
        names << "[" + name + "]";
    }
    copy.insert = "INSERT INTO [" + table + "] (" + names.join(",") + ") VALUES ("
                + QString("?,").repeated(copy.columns).chopped(1) + ")";
    return *m_tables.insert(table, copy);
}

void RecordCopy::copyRows(const QString& table, std::int32_t id, std::int32_t newId)
{
    const TableCopy& copy = inFile(m_source, [&]() -> const TableCopy& { return tableCopy(table); });
    sqlite3_stmt* rows = inFile(m_source, [&] { return m_source.prepare(copy.select); });
    StatementScope scope{rows};
    Connection::bind(rows, {Value(id)});
    int rc = sqlite3_step(rows);
    if (rc == SQLITE_ROW) {
        inFile(m_destination, [&] {
            sqlite3_stmt* row = m_destination.prepare(copy.insert);
            for (; rc == SQLITE_ROW; rc = sqlite3_step(rows)) {
                StatementScope rowScope{row};
                for (int i = 0; i < copy.columns; ++i) {
                    if (i == copy.idColumn)
                        sqlite3_bind_int64(row, i + 1, newId);
                    else if (i == copy.recalculateColumn)
                        sqlite3_bind_int(row, i + 1, 1);
                    else
                        sqlite3_bind_value(row, i + 1, sqlite3_column_value(rows, i));
                }
                m_destination.check(sqlite3_step(row));
            }
        });
    }
    inFile(m_source, [&] { m_source.check(rc); });
}

void RecordCopy::commit()
{
    endReading();
    if (!m_open)
        return;
    m_open = false;
    m_nextId = 0;
    try {
        m_destination.commit();
    } catch (const RuntimeError& error) {
        endWithRollback();
        throw onFile(m_destination, error);
    }
}

void RecordCopy::endWithRollback()
{
    endReading();
    m_open = false;
    try {
        // The engine may have ended the transaction itself (a full disk).
        m_destination.rollback();
    } catch (const std::exception&) {
    }
}
