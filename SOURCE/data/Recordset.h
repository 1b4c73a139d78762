#pragma once
// Recordset: the rows of one SELECT, with the static cursor the program's
// commands rely on. All rows are read when it opens, so the row count is
// exact at once and end-of-set is true at once when nothing matches. When
// every selected column comes from one table, rows can be changed (field
// writes then Update), appended (AddNew, field writes, Update; the cursor
// stays on the new row) and deleted (the current row; the next move reaches
// the next remaining row). A value written into a column is converted to the
// column's type first; a text that is no number of the column's kind raises
// the engine's error and is never stored as text.
#include "Schema.h"
#include "Value.h"

#include <QString>
#include <optional>
#include <vector>

class Connection;

class Recordset {
public:
    Recordset() = default;
    Recordset(Connection& connection, const QString& sql, const std::vector<Value>& parameters = {});

    void Open(Connection& connection, const QString& sql, const std::vector<Value>& parameters = {});
    void Close();
    bool IsOpen() const { return m_connection != nullptr; }

    bool IsEOF() const;
    bool IsBOF() const;
    int RecordCount() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int FieldCount() const { return int(m_columns.size()); }
    QString FieldName(int index) const;
    // The value of a field of the current row; Null for an empty field.
    Value Field(int index) const;
    Value Field(const QString& name) const;
    // Writes a field of the current (or new) row; Update stores it.
    void SetField(int index, const Value& value);
    void SetField(const QString& name, const Value& value);
    // Writes a field by name on the current row.
    void Collect(const QString& name, const Value& value) { SetField(name, value); }

    void AddNew();
    void Update();
    void Delete();

    // The identity of the current row in its table (SQLite's rowid); 0 when
    // the rows cannot be changed.
    long long rowId() const { return currentRow().rowid; }

    // Converts a value to what a column of the given type stores; an empty
    // value becomes Null, and so does empty text in a number column. Throws
    // the engine's error for a value the column cannot take.
    static Value convert(const Value& value, std::optional<ColumnType> type, const QString& column);

private:
    struct Column {
        QString name;
        QString origin;                  // column of the table; empty for an expression
        std::optional<ColumnType> type;  // the program's type, when the column is known
    };
    struct Row {
        long long rowid = 0;
        std::vector<Value> values;
        bool deleted = false;
    };

    int columnIndex(const QString& name) const;
    Row& currentRow();
    const Row& currentRow() const;
    void requireUpdatable() const;
    void requireOpen() const;
    void requireChangedRow() const;
    void cancelEdit();
    int nextLiveRow(int from, int step) const;

    Connection* m_connection = nullptr;
    QString m_table;                     // the one table all columns come from; empty if none
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    int m_position = 0;
    bool m_adding = false;
    Row m_new;
    std::vector<int> m_changed;          // columns written since the last Update
};
