#pragma once
// CachedRows: the rows of one table that carry one record key, read once
// while a DataCommand runs and then served from memory. Selections compare
// and sort as the engine does for the program's columns (numbers by value,
// text without regard to ASCII case, Null matching nothing and sorting
// first). Changes stay in memory until flush() writes them: deleted rows
// first, then changed rows (only their changed columns), then new rows.
#include "Schema.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class Connection;

class CachedRows {
public:
    // Reads the rows of the table whose keyColumn holds keyValue. Throws the
    // engine's error (no such table or column).
    CachedRows(Connection& connection, const QString& table, const QString& keyColumn, std::int32_t keyValue);

    bool holds(const QString& table, const QString& keyColumn, std::int32_t keyValue) const;
    const QString& table() const { return m_table; }
    // Whether the rows can be served from memory: a table of ours whose
    // column types are known.
    bool usable() const { return m_usable; }

    // Position of a column, or -1 when the table has none of that name.
    int column(const QString& name) const;
    std::optional<ColumnType> type(int column) const { return m_types[column]; }
    // Whether a column compares with a value the way the cache compares:
    // numbers with numbers, text with text (never Null or an empty value).
    bool comparable(int column, const Value& value) const;

    struct Condition {
        int column;
        Value value;
    };
    // The live rows meeting every condition (column equal to value), sorted
    // by the order columns; rows that sort alike keep the table's order.
    void select(const std::vector<Condition>& conditions, const std::vector<int>& order, std::vector<int>& rows);

    const Value& value(int row, int column) const { return m_rows[row].values[column]; }
    // Stores an already converted value; an equal value changes nothing.
    void setValue(int row, int column, const Value& value);
    // A new row with Null in every column; returns its position.
    int append();
    void remove(int row);

    bool hasChanges() const { return m_changed; }
    // Writes the changes into the table through the connection.
    void flush();

private:
    struct Row {
        long long rowid = 0;       // 0: not yet in the table
        std::vector<Value> values;
        std::uint64_t dirty = 0;   // columns changed since the last flush
        bool deleted = false;
    };
    // Rows by the value of one column, in table order.
    struct ColumnIndex {
        bool built = false;
        std::unordered_map<double, std::vector<int>> numbers;
        QHash<QString, std::vector<int>> texts;
    };

    bool matches(const Row& row, const Condition& condition) const;
    bool less(const Row& a, const Row& b, const std::vector<int>& order) const;
    ColumnIndex& indexOf(int column);
    void addToIndex(ColumnIndex& index, int column, int row);
    bool isText(int column) const { return m_types[column] == ColumnType::Text; }

    Connection& m_connection;
    QString m_table;
    QString m_keyColumn;
    std::int32_t m_keyValue;
    bool m_usable = true;
    bool m_changed = false;
    QStringList m_columns;
    std::vector<std::optional<ColumnType>> m_types;
    std::vector<Row> m_rows;
    std::vector<ColumnIndex> m_indexes;
    std::vector<Value> m_parameters;   // reused while flushing
};
