#pragma once
// Schema: every table and column of the program's database files, in column
// order, with the value type the program handles for each column. The files
// are SQLite databases named as the family expects (VALDOR.mdb, VORGABE.mdb,
// ARCHIV.mdb, KENINF.mdb); their tables are STRICT, text compares without
// regard to case (COLLATE NOCASE), Booleans are stored as 1 and 0.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Connection;

enum class ColumnType { Long, Integer, Single, Boolean, Text };

struct ColumnDefinition {
    QString name;
    ColumnType type;
};

struct TableDefinition {
    QString name;
    std::vector<ColumnDefinition> columns;
    QStringList uniqueKey;   // columns of the unique index; empty for none
    QStringList index;       // columns of a plain index; empty for none
};

class Schema {
public:
    // Tables of the template and project databases (and of the working copy,
    // which in the development context also holds the presets table).
    static std::vector<TableDefinition> projectTables();
    static TableDefinition presetsTable();       // VALDOR_V1
    static TableDefinition adminTable();         // ADMIN of ARCHIV.mdb
    static std::vector<TableDefinition> infoSystemTables();   // E0, E1, E3 of KENINF.mdb
    // P1, the records' sample fields: not in the template, made in a project
    // when first needed (SampleIdentification).
    static TableDefinition sampleTable();

    // Create a new database file with its tables; an existing file is an error.
    static void createProjectDatabase(const QString& path);
    static void createPresetsDatabase(const QString& path);
    static void createCentralDatabase(const QString& path);
    static void createInfoSystemDatabase(const QString& path);

    // The program's value type of a column, if the column is one of ours.
    static std::optional<ColumnType> columnType(const QString& table, const QString& column);
    // The columns of a table's unique index; empty when it has none.
    static QStringList uniqueKey(const QString& table);
    // The project tables besides E1 whose rows belong to a record by its ID
    // (E2, A1, A2, G0): rows left there under an ID once its record is
    // deleted are not a new record's.
    static const QStringList& recordTables();

    // Whether an open database holds every table and column of a project
    // database (other tables may be there too).
    static bool holdsProjectTables(Connection& connection);

    // CREATE TABLE and CREATE INDEX statements of one table.
    static QStringList statements(const TableDefinition& table);
};
