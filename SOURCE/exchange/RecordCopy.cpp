#include "RecordCopy.h"

#include "Connection.h"
#include "RuntimeError.h"
#include "SampleIdentification.h"
#include "Schema.h"
#include "Transaction.h"
#include "Value.h"

#include <QDebug>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

namespace {
// The failure with the file named first, so the user knows which one failed.
RuntimeError onFile(const Connection& database, const RuntimeError& error)
{
    if (database.path().isEmpty())
        return error;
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

// The columns of one of our tables, in their order.
const std::vector<ColumnDefinition>& columnsOf(const QString& table)
{
    static const QHash<QString, std::vector<ColumnDefinition>> tables = [] {
        QHash<QString, std::vector<ColumnDefinition>> map;
        for (const TableDefinition& definition : Schema::projectTables())
            map.insert(definition.name, definition.columns);
        return map;
    }();
    return *tables.constFind(table);
}

// The first column of the first row of a statement; Null when there is none.
Value firstValue(Connection& database, const QString& sql, const std::vector<Value>& parameters)
{
    Statement statement = database.prepare(sql);
    statement.bind(parameters);
    if (!statement.step())
        return Value::null();
    return statement.value(0, std::nullopt);
}
}

const QStringList& RecordCopy::Tables()
{
    static const QStringList tables = {"E1", "E2", "A1", "G0"};
    return tables;
}

QString RecordCopy::missingColumn(Connection& database)
{
    return inFile(database, [&]() -> QString {
        for (const QString& table : QStringList{"E1"} + Schema::recordTables()) {
            // The engine names a table that is missing.
            const Statement present = database.prepare("SELECT * FROM [" + table + "] WHERE 0");
            QStringList names;
            for (int i = 0; i < present.columnCount(); ++i)
                names << present.columnName(i);
            for (const ColumnDefinition& column : columnsOf(table))
                if (!names.contains(column.name, Qt::CaseInsensitive))
                    return table + "." + column.name;
        }
        return {};
    });
}

// Refuses a file that lacks one of our columns, naming the file.
void RecordCopy::requireLayout(Connection& database)
{
    const QString missing = missingColumn(database);
    if (!missing.isEmpty())
        throw onFile(database, RuntimeError(RuntimeError::ItemNotFound, "no such column: " + missing));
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
    begin();
    return inFile(m_source, [&] {
        Statement statement = m_destination.prepare("SELECT [KEN] FROM [SRC].[E1] WHERE [ID]=?");
        statement.bind(1, Value(id));
        if (!statement.step())
            throw RuntimeError(RuntimeError::NoCurrentRecord);
        return statement.value(0, ColumnType::Text).toText();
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
        throw RuntimeError(RuntimeError::Overflow);
    return std::int32_t(m_nextId);
}

// The source is read through the destination's connection: each table of
// a record then goes over in one statement, and all reads of a run see the
// source as it was when the run began.
void RecordCopy::begin()
{
    if (m_transaction)
        return;
    for (Connection* database : {&m_source, &m_destination}) {
        if (!database->isOpen())
            throw RuntimeError(RuntimeError::ObjectClosed);
        requireLayout(*database);
    }
    inFile(m_source, [&] { m_destination.execute("ATTACH DATABASE ? AS [SRC]", {Value(m_source.path())}); });
    try {
        inFile(m_destination, [&] {
            // The source is only read. At its own level the commit would
            // count it as a second file written and go through a
            // super-journal: three more syncs, for nothing written there.
            m_destination.execute("PRAGMA [SRC].synchronous=OFF");
            m_sourceHasSamples = SampleIdentification::tableExists(m_destination, "SRC");
            m_transaction.emplace(m_destination);
            m_nextId = 0;
            // Rows left under an ID can only be found up to the largest ID in use.
            m_leftOversUpTo = 0;
            for (const QString& table : Schema::recordTables()) {
                const Value largest = firstValue(m_destination, "SELECT MAX([ID]) FROM [main].[" + table + "]", {});
                if (!largest.isNull())
                    m_leftOversUpTo = std::max(m_leftOversUpTo, std::int64_t(largest.toDouble()));
            }
        });
    } catch (...) {
        endWithRollback();
        throw;
    }
}

std::int32_t RecordCopy::copy(std::int32_t id)
{
    begin();
    std::int32_t newId = 0;
    try {
        inFile(m_destination, [&] {
            newId = nextId();
            if (newId <= m_leftOversUpTo)
                for (const QString& table : Schema::recordTables())
                    m_destination.execute("DELETE FROM [main].[" + table + "] WHERE [ID]=?", {Value(newId)});
            for (const QString& table : Tables())
                m_destination.execute(tableCopy(table), {Value(newId), Value(id)});
            if (m_sourceHasSamples)
                SampleIdentification::copy(m_destination, "SRC", id, newId);
        });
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
    if (!m_destination.engineInTransaction())
        throw RuntimeError(SQLITE_ABORT, "The transaction has ended.");
    for (const QString& table : Tables())
        m_destination.execute("DELETE FROM [main].[" + table + "] WHERE [ID]=?", {Value(newId)});
    SampleIdentification::remove(m_destination, newId);
}

// The statement that copies a record's rows of one table, column by column
// of our own table: ?1 the new ID, ?2 the source record's ID.
const QString& RecordCopy::tableCopy(const QString& table)
{
    if (const auto found = m_tables.constFind(table); found != m_tables.constEnd())
        return *found;
    QStringList names, values;
    for (const ColumnDefinition& column : columnsOf(table)) {
        const QString name = "[" + column.name + "]";
        names << name;
        if (column.name == "ID")
            values << "?1";
        else if (table == "A1" && column.name == "BONEU")
            values << "1";   // without its results the record must be calculated anew
        else
            values << name;
    }
    const QString copy = "INSERT INTO [main].[" + table + "] (" + names.join(",") + ") SELECT " + values.join(",")
                       + " FROM [SRC].[" + table + "] WHERE [ID]=?2 ORDER BY _rowid_";
    return *m_tables.insert(table, copy);
}

void RecordCopy::commit()
{
    if (!m_transaction)
        return;
    m_nextId = 0;
    try {
        m_transaction->commit();
    } catch (const RuntimeError& error) {
        endWithRollback();
        throw onFile(m_destination, error);
    }
    m_transaction.reset();
    detach();
}

void RecordCopy::endWithRollback()
{
    m_nextId = 0;
    try {
        if (m_transaction)
            m_transaction->rollback();
    } catch (const std::exception&) {
    }
    m_transaction.reset();
    detach();
}

void RecordCopy::detach()
{
    try {
        m_destination.execute("DETACH DATABASE [SRC]");
    } catch (const std::exception&) {
        // Not attached.
    }
}
