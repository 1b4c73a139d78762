#include "RecordCopy.h"

#include "Connection.h"
#include "RuntimeError.h"
#include "SampleIdentification.h"
#include "Schema.h"
#include "Transaction.h"
#include "Value.h"

#include <QDebug>
#include <QSet>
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

// The code of a source record, and the look for a code in the destination.
const QString CodeOf = QStringLiteral("SELECT [KEN] FROM [SRC].[E1] WHERE [ID]=?");
const QString CodeHeld = QStringLiteral("SELECT 1 FROM [E1] WHERE [KEN]=? LIMIT 1");

// The first column of the statement's first row for the value, as text;
// none when there is no row. The statement is left at its start for the next value.
std::optional<QString> firstText(Statement& statement, const Value& value)
{
    statement.bind(1, value);
    std::optional<QString> text;
    if (statement.step())
        text = statement.value(0, ColumnType::Text).toText();
    statement.reset();
    return text;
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
        Statement codeOf = m_destination.prepare(CodeOf);
        const std::optional<QString> code = firstText(codeOf, Value(id));
        if (!code)
            throw RuntimeError(RuntimeError::NoCurrentRecord);
        return *code;
    });
}

bool RecordCopy::exists(const QString& code)
{
    return inFile(m_destination, [&] {
        Statement held = m_destination.prepare(CodeHeld);
        return firstText(held, Value(code)).has_value();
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
                m_destination.execute(tableCopy(table, Rows::OfOne), {Value(newId), Value(id)});
            if (m_sourceHasSamples)
                SampleIdentification::copy(m_destination, "SRC", id, newId);
        });
    } catch (...) {
        // The record that broke a run of copies is found: runs may go again.
        m_oneByOne = false;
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

std::size_t RecordCopy::copyUnasked(std::span<const std::int32_t> ids)
{
    if (m_oneByOne)
        return 0;
    try {
        begin();
        const std::vector<std::int32_t> run = unasked(ids);
        if (!run.empty())
            copyAll(run);
        return run.size();
    } catch (const std::exception&) {
        // copy() meets the failure again, record by record, and reports it.
        m_oneByOne = true;
        if (m_transaction && !m_destination.engineInTransaction())
            endWithRollback();
        return 0;
    }
}

// The records from the front of the list that copy() would take without a
// word with the user, in the same order.
std::vector<std::int32_t> RecordCopy::unasked(std::span<const std::int32_t> ids)
{
    const std::int64_t first = nextId();
    std::vector<std::int32_t> run;
    // Rows a deleted record left under the next IDs are removed record by
    // record, as copy() does, so that the rows copied get the same row IDs.
    if (first <= m_leftOversUpTo)
        return run;
    // Whether a code equals one before it in the run, as the engine compares
    // codes, only exists() can tell once that one is copied: a code the
    // engine might take for an earlier one (case and trailing blanks aside)
    // ends the run.
    QSet<QString> codes;
    Statement codeOf = m_destination.prepare(CodeOf);
    Statement held = m_destination.prepare(CodeHeld);
    for (const std::int32_t id : ids) {
        if (first + std::int64_t(run.size()) > std::numeric_limits<std::int32_t>::max())
            break;
        // A record with a second row in E1 (an older file without the key)
        // brings a second code along, which the run would not know.
        codeOf.bind(1, Value(id));
        if (!codeOf.step())
            break;
        const QString code = codeOf.value(0, ColumnType::Text).toText();
        const bool second = codeOf.step();
        codeOf.reset();
        if (second)
            break;
        QString like = code.toCaseFolded();
        while (like.endsWith(' '))
            like.chop(1);
        if (codes.contains(like) || firstText(held, Value(code)))
            break;
        codes.insert(like);
        run.push_back(id);
    }
    return run;
}

// Copies the records under the next IDs, in their order: one statement per
// table joins the source's rows to the list of new and old IDs. The run
// goes whole or not at all.
void RecordCopy::copyAll(const std::vector<std::int32_t>& ids)
{
    const std::int32_t first = nextId();
    const std::int32_t last = first + std::int32_t(ids.size()) - 1;
    Transaction run(m_destination);
    m_destination.execute("CREATE TEMP TABLE IF NOT EXISTS [COPIES] ([NEW] INTEGER PRIMARY KEY, [OLD] INTEGER)");
    m_destination.execute("DELETE FROM temp.[COPIES]");
    {
        Statement add = m_destination.prepare("INSERT INTO temp.[COPIES] ([NEW],[OLD]) VALUES (?,?)");
        for (std::int32_t i = 0; i < std::int32_t(ids.size()); ++i) {
            add.bind(1, Value(first + i));
            add.bind(2, Value(ids[i]));
            add.run();
        }
    }
    for (const QString& table : Tables())
        m_destination.execute(tableCopy(table, keyKeepsOrder(table) ? Rows::ListedByKey : Rows::Listed));
    if (m_sourceHasSamples)
        for (std::int32_t i = 0; i < std::int32_t(ids.size()); ++i)
            SampleIdentification::copy(m_destination, "SRC", ids[i], first + i);
    run.commit();
    m_nextId = std::int64_t(last) + 1;
}

// Whether each listed record's rows of the table, taken in the order of the
// table's key (ID and one more column), are in the source's order too, and
// the key tells them apart. The key's index then gives the rows in the order
// the copy keeps, without sorting them; the program writes specimens so.
bool RecordCopy::keyKeepsOrder(const QString& table)
{
    const QStringList key = Schema::uniqueKey(table);
    if (key.size() != 2 || key[0] != "ID")
        return false;
    const QString position = "[S].[" + key[1] + "]";
    Statement rows = m_destination.prepare("SELECT [C].[NEW]," + position + ",[S]._rowid_ FROM temp.[COPIES] [C] "
                                           "JOIN [SRC].[" + table + "] [S] ON [S].[ID]=[C].[OLD] "
                                           "ORDER BY [C].[NEW]," + position);
    long long lastRecord = 0, lastPosition = 0, lastRowid = 0;
    while (rows.step()) {
        const long long record = rows.integer(0), position = rows.integer(1), rowid = rows.integer(2);
        if (record == lastRecord && (position <= lastPosition || rowid <= lastRowid))
            return false;
        lastRecord = record;
        lastPosition = position;
        lastRowid = rowid;
    }
    return true;
}

// The statement that copies rows of one table, column by column of our own
// table: of one record (?1 the new ID, ?2 the source record's ID), or of the
// records listed in COPIES under their new IDs. Each record's rows go in
// the source's order (by _rowid_, or by the key where it keeps that order).
const QString& RecordCopy::tableCopy(const QString& table, Rows rows)
{
    const QString name = table + QString::number(int(rows));
    if (const auto found = m_tables.constFind(name); found != m_tables.constEnd())
        return *found;
    QStringList names, values;
    for (const ColumnDefinition& column : columnsOf(table)) {
        const QString quoted = "[" + column.name + "]";
        names << quoted;
        if (column.name == "ID")
            values << (rows == Rows::OfOne ? "?1" : "[C].[NEW]");
        else if (table == "A1" && column.name == "BONEU")
            values << "1";   // without its results the record must be calculated anew
        else
            values << "[S]." + quoted;
    }
    const QString source = "[SRC].[" + table + "] [S]";
    QString from = " FROM " + source + " WHERE [S].[ID]=?2 ORDER BY [S]._rowid_";
    if (rows == Rows::Listed)
        from = " FROM temp.[COPIES] [C] JOIN " + source + " ON [S].[ID]=[C].[OLD] ORDER BY [C].[NEW],[S]._rowid_";
    else if (rows == Rows::ListedByKey)
        from = " FROM temp.[COPIES] [C] JOIN " + source + " ON [S].[ID]=[C].[OLD] ORDER BY [C].[NEW],[S].["
             + Schema::uniqueKey(table).value(1) + "]";
    const QString copy =
        "INSERT INTO [main].[" + table + "] (" + names.join(",") + ") SELECT " + values.join(",") + from;
    return *m_tables.insert(name, copy);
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
        m_destination.execute("DROP TABLE IF EXISTS temp.[COPIES]");
    } catch (const std::exception&) {
    }
    try {
        m_destination.execute("DETACH DATABASE [SRC]");
    } catch (const std::exception&) {
        // Not attached.
    }
}
