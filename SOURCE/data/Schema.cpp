/*
 * Describes each database file's tables as TableDefinition values and turns them into SQL. The
 * create function makes a new file and runs every table's CREATE TABLE and CREATE INDEX statements
 * in one transaction. columnType and uniqueKey answer from hash tables built once, on first use,
 * from all known tables, keyed by upper-cased names. holdsProjectTables asks an open database for
 * each project table's columns.
 */
#include "Schema.h"

#include "Connection.h"
#include "RuntimeError.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QHash>

namespace {
using T = ColumnType;

// Every table the program knows, for the lookup maps. VALDOR_V1 comes twice, from projectTables
// and presetsTable; the repeat writes the same types in columnType and is skipped by uniqueKey's
// contains check.
std::vector<TableDefinition> allTables()
{
    std::vector<TableDefinition> tables = Schema::projectTables();
    tables.push_back(Schema::presetsTable());
    tables.push_back(Schema::adminTable());
    tables.push_back(Schema::sampleTable());
    for (TableDefinition& table : Schema::infoSystemTables())
        if (table.name != "E1")   // same columns and types as the project's E1
            tables.push_back(std::move(table));
    return tables;
}

QString sqlType(ColumnType type)
{
    // Boolean, Long and Integer all store as INTEGER; text gets NOCASE so comparisons and indexes
    // on it ignore case.
    switch (type) {
    case T::Single: return "REAL";
    case T::Text: return "TEXT COLLATE NOCASE";
    default: return "INTEGER";
    }
}

void create(const QString& path, const std::vector<TableDefinition>& tables)
{
    // Checked before any connection is made, so an existing file is never opened here.
    if (QFileInfo::exists(path))
        throw RuntimeError::concerning(RuntimeError::FileAlreadyExists, path);
    Connection connection;
    connection.create(path);
    Transaction transaction(connection);
    // The commit is reached only once every statement ran; a throw leaves the loop before it.
    for (const TableDefinition& table : tables)
        for (const QString& sql : Schema::statements(table))
            connection.execute(sql);
    transaction.commit();
}
}

std::vector<TableDefinition> Schema::projectTables()
{
    // Each entry is name, columns in order, unique-key columns and plain-index columns; e.g. E2
    // allows one row per pair of ID and I1.
    return {
        {"E1", {{"ID", T::Long}, {"KEN", T::Text}, {"KOM", T::Text}, {"AKT", T::Boolean},
                {"RHS", T::Single}, {"RHW", T::Single}}, {"ID"}, {"KEN"}},
        {"E2", {{"ID", T::Long}, {"I1", T::Integer}, {"CONT", T::Text}, {"M1", T::Single},
                {"M2", T::Single}, {"MC", T::Single}, {"D", T::Single}, {"H", T::Single},
                {"V", T::Single}}, {"ID", "I1"}, {}},
        {"A1", {{"ID", T::Long}, {"BONEU", T::Boolean}}, {"ID"}, {}},
        {"A2", {{"ID", T::Long}, {"I1", T::Integer}, {"RH", T::Single}, {"RHD", T::Single},
                {"W", T::Single}, {"E", T::Single}, {"SR", T::Single}, {"RHSR", T::Single},
                {"WSR", T::Single}}, {"ID", "I1"}, {}},
        {"M1", {{"IDM", T::Integer}, {"KOM", T::Text}}, {}, {}},
        // Settings of the family's drawing component; only copied with a record.
        {"G0", {{"ID", T::Long}, {"I1", T::Integer}, {"EINST", T::Text}}, {}, {"ID"}},
        presetsTable(),
    };
}

TableDefinition Schema::presetsTable()
{
    return {"VALDOR_V1", {{"IDC", T::Integer}, {"CONT", T::Text}, {"MC", T::Single}}, {}, {"IDC"}};
}

TableDefinition Schema::adminTable()
{
    return {"ADMIN", {{"BENUTZER", T::Text}, {"PROG", T::Text}, {"PROJEKTSPFAD", T::Text},
                      {"PROJEKT", T::Text}, {"BEARBEITER", T::Text}}, {"BENUTZER"}, {}};
}

std::vector<TableDefinition> Schema::infoSystemTables()
{
    return {
        {"E0", {{"ID", T::Long}, {"QART", T::Integer}, {"PROJ", T::Text}, {"QUELLE", T::Text},
                {"BEARBEITER", T::Text}, {"DATUM", T::Text}}, {"ID"}, {}},
        {"E1", {{"ID", T::Long}, {"KEN", T::Text}, {"KOM", T::Text}}, {"ID"}, {}},
        {"E3", {{"ID", T::Long}, {"RHD", T::Single}, {"WG", T::Single}, {"EG", T::Single}}, {}, {"ID"}},
    };
}

TableDefinition Schema::sampleTable()
{
    // Named as the AGS4 headings they fill; KEN: the code of the record the
    // row was stored for.
    return {"P1",
            {{"ID", T::Long}, {"KEN", T::Text}, {"LOCA_ID", T::Text}, {"SAMP_TOP", T::Single}, {"SAMP_REF", T::Text},
             {"SAMP_TYPE", T::Text}, {"SAMP_ID", T::Text}, {"SPEC_DPTH", T::Single}, {"RHSM", T::Boolean}},
            {"ID"},
            {}};
}

QStringList Schema::statements(const TableDefinition& table)
{
    QStringList columns;
    for (const ColumnDefinition& column : table.columns)
        columns << "[" + column.name + "] " + sqlType(column.type);
    // STRICT makes the engine refuse a value that does not fit the declared type; e.g. A1 gives
    // "CREATE TABLE [A1] ([ID] INTEGER, [BONEU] INTEGER) STRICT".
    QStringList result{"CREATE TABLE [" + table.name + "] (" + columns.join(", ") + ") STRICT"};
    const auto bracketed = [](const QStringList& names) {
        QStringList list;
        for (const QString& name : names)
            list << "[" + name + "]";
        return list.join(",");
    };
    // Index names are the table name with _KEY or _IDX, e.g. "CREATE UNIQUE INDEX [A1_KEY] ON [A1]
    // ([ID])"; a table with neither list gets only its CREATE TABLE.
    if (!table.uniqueKey.isEmpty())
        result << "CREATE UNIQUE INDEX [" + table.name + "_KEY] ON [" + table.name + "] ("
                      + bracketed(table.uniqueKey) + ")";
    if (!table.index.isEmpty())
        result << "CREATE INDEX [" + table.name + "_IDX] ON [" + table.name + "] ("
                      + bracketed(table.index) + ")";
    return result;
}

void Schema::createProjectDatabase(const QString& path) { create(path, projectTables()); }
void Schema::createPresetsDatabase(const QString& path) { create(path, {presetsTable()}); }
void Schema::createCentralDatabase(const QString& path) { create(path, {adminTable()}); }
void Schema::createInfoSystemDatabase(const QString& path) { create(path, infoSystemTables()); }

std::optional<ColumnType> Schema::columnType(const QString& table, const QString& column)
{
    // Asked for every column a statement reads and every value a data
    // object writes: looked up as written first (the program spells its
    // names in capitals), the case folded only when that fails.
    using Columns = QHash<QString, ColumnType>;
    // Built on the first call; the language makes this initialisation run once even with
    // concurrent callers.
    static const QHash<QString, Columns> types = [] {
        QHash<QString, Columns> map;
        for (const TableDefinition& t : allTables())
            for (const ColumnDefinition& c : t.columns)
                map[t.name.toUpper()].insert(c.name.toUpper(), c.type);
        return map;
    }();
    const auto lookUp = [](const QString& tableName, const QString& columnName) -> std::optional<ColumnType> {
        const auto columns = types.constFind(tableName);
        if (columns == types.constEnd())
            return std::nullopt;
        const auto found = columns->constFind(columnName);
        if (found == columns->constEnd())
            return std::nullopt;
        return *found;
    };
    if (const std::optional<ColumnType> type = lookUp(table, column))
        return type;
    // E.g. ("e2", "m1") misses as written, then ("E2", "M1") finds Single. An unknown table or
    // column gives no type.
    return lookUp(table.toUpper(), column.toUpper());
}

const QStringList& Schema::recordTables()
{
    // Returned by reference to one static list, valid for the whole run.
    static const QStringList tables = {"E2", "A1", "A2", "G0"};
    return tables;
}

QStringList Schema::uniqueKey(const QString& table)
{
    // Asked for every record a command reads: the tables are laid out once.
    static const QHash<QString, QStringList> keys = [] {
        QHash<QString, QStringList> map;
        for (const TableDefinition& t : allTables())
            if (!map.contains(t.name.toUpper()))
                map.insert(t.name.toUpper(), t.uniqueKey);
        return map;
    }();
    // An unknown name gives an empty list.
    return keys.value(table.toUpper());
}

bool Schema::holdsProjectTables(Connection& connection)
{
    for (const TableDefinition& table : projectTables()) {
        QStringList present;
        Statement columns = connection.prepare("SELECT [name] FROM pragma_table_info(?)");
        columns.bind(1, Value(table.name));
        while (columns.step())
            present << columns.value(0, ColumnType::Text).toText();
        for (const ColumnDefinition& column : table.columns)
            if (!present.contains(column.name, Qt::CaseInsensitive))
                return false;
    }
    return true;
}
