/*
 * Keeps a log, inside the connection, of which record IDs were written since start(), and tells
 * whether that log can still be trusted. start() clears the log table, rebuilds the TEMP triggers
 * when any are missing, and remembers the file's schema and data versions. records() answers only
 * while those versions are unchanged, the connection is open and the log table still exists.
 */
#include "ChangedRecords.h"

#include "Connection.h"
#include "Schema.h"

namespace {
const QString Log = QStringLiteral("VALDOR_GEAENDERT");

// E1 comes first and M1 and the sample table come last. Only tables present in the file get
// triggers.
QStringList recordTables()
{
    return QStringList{"E1"} + Schema::recordTables() + QStringList{"M1", Schema::sampleTable().name};
}

// The schema name is spliced into the text because identifiers cannot be bound as parameters. Any
// returned row means the table exists.
bool hasTable(Connection& connection, const QString& schema, const QString& table)
{
    Statement statement = connection.prepare("SELECT 1 FROM [" + schema + "].sqlite_master WHERE type='table' AND name=?");
    statement.bind(1, Value(table));
    return statement.step();
}
}

void ChangedRecords::start(Connection& connection)
{
    // Cleared first, so an exception part way through leaves the log not answering.
    m_started = false;
    connection.execute("CREATE TEMP TABLE IF NOT EXISTS [" + Log + "] ([ID] INTEGER NOT NULL PRIMARY KEY)");
    connection.execute("DELETE FROM temp.[" + Log + "]");
    if (!triggersComplete(connection))
        makeTriggers(connection);
    // The versions are read only after the triggers exist. TEMP triggers do not change main's
    // schema version, so the baseline holds.
    m_schemaVersion = pragma(connection, "main.schema_version");
    m_dataVersion = pragma(connection, "main.data_version");
    m_started = true;
}

bool ChangedRecords::triggersComplete(Connection& connection)
{
    int tables = 0;
    for (const QString& table : recordTables())
        tables += hasTable(connection, "main", table) ? 1 : 0;
    Statement triggers = connection.prepare("SELECT COUNT(*) FROM temp.sqlite_master WHERE type='trigger' AND name GLOB ?");
    triggers.bind(1, Value(Log + "_*"));
    // Each existing table needs exactly three triggers named with the log's prefix. For example,
    // five tables present means the GLOB count must be 15.
    return triggers.step() && triggers.integer(0) == 3 * tables;
}

void ChangedRecords::makeTriggers(Connection& connection)
{
    for (const QString& table : recordTables()) {
        // M1 belongs to the pseudo-record 0 as a whole.
        const QString newId = table == "M1" ? QStringLiteral("0") : QStringLiteral("NEW.[ID]");
        const QString oldId = table == "M1" ? QStringLiteral("0") : QStringLiteral("OLD.[ID]");
        // OR IGNORE because ID is the primary key: a record written twice is logged once.
        const QString logged = "INSERT OR IGNORE INTO [" + Log + "] VALUES (";
        const QString name = Log + "_" + table;
        for (const char* event : {"INSERT", "UPDATE", "DELETE"})
            connection.execute("DROP TRIGGER IF EXISTS temp.[" + name + "_" + event + "]");
        if (!hasTable(connection, "main", table))
            continue;   // a table made later changes the schema version: the log stops answering
        const QString on = " ON main.[" + table + "] BEGIN ";
        connection.execute("CREATE TEMP TRIGGER [" + name + "_INSERT] AFTER INSERT" + on + logged + newId + "); END");
        // Both IDs are logged, so a row moved to another ID marks both records.
        connection.execute("CREATE TEMP TRIGGER [" + name + "_UPDATE] AFTER UPDATE" + on + logged + oldId + "); "
                           + logged + newId + "); END");
        connection.execute("CREATE TEMP TRIGGER [" + name + "_DELETE] AFTER DELETE" + on + logged + oldId + "); END");
    }
}

std::optional<QList<qint64>> ChangedRecords::records(Connection& connection)
{
    if (!m_started || !connection.isOpen() || !hasTable(connection, "temp", Log)
        || pragma(connection, "main.schema_version") != m_schemaVersion
        || pragma(connection, "main.data_version") != m_dataVersion)
        return std::nullopt;
    QList<qint64> ids;
    for (Statement statement = connection.prepare("SELECT [ID] FROM temp.[" + Log + "] ORDER BY [ID]"); statement.step();)
        ids << statement.integer(0);
    return ids;
}

qint64 ChangedRecords::pragma(Connection& connection, const char* name)
{
    Statement statement = connection.prepare(QStringLiteral("PRAGMA ") + name);
    return statement.step() ? statement.integer(0) : -1;
}
