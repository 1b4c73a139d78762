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
#include <QVarLengthArray>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

class Connection;
class Statement;

class CachedRows {
public:
    // Reads the rows of the table whose keyColumn holds keyValue. Throws the
    // engine's error (no such table or column).
    CachedRows(Connection& connection, const QString& table, const QString& keyColumn, std::int32_t keyValue);

    bool holds(const QString& table, const QString& keyColumn, std::int32_t keyValue) const;
    const QString& table() const { return m_table; }
    // Whether the rows can be served from memory: a table of ours whose
    // column types are known and whose unique key, if any, begins with the
    // key column.
    bool usable() const { return m_usable; }

    // Position of a column, or -1 when the table has none of that name.
    int column(const QString& name) const;
    std::optional<ColumnType> type(int column) const { return m_types[column]; }
    // Whether a column compares with a value the way the cache compares:
    // numbers with numbers, text with text (never Null, an empty value or a
    // Boolean).
    bool comparable(int column, const Value& value) const;

    // A column and the value it must hold; the value lives with the caller.
    struct Condition {
        int column;
        const Value* value;
    };
    // The live rows meeting every condition (column equal to value), sorted
    // by the order columns, then the way the engine reads them: along the
    // table's unique index, then by the rows' identities.
    void select(const std::vector<Condition>& conditions, const std::vector<int>& order, std::vector<int>& rows);
    // The smallest and largest value of a column over the rows meeting the
    // conditions, in the order of select(), and their number.
    void range(const std::vector<Condition>& conditions, int column, Value& smallest, Value& largest, int& count);

    const Value& value(int row, int column) const { return m_values[std::size_t(row) * m_width + column]; }
    // Stores an already converted value; an equal value changes nothing.
    void setValue(int row, int column, const Value& value);
    // Throws the engine's error when the changes (column, converted value;
    // the last change of a column counts) would give the row (-1: a new
    // one) the unique key of another row.
    void checkUnique(int row, const std::vector<std::pair<int, Value>>& changes);
    // A new row with Null in every column; returns its position.
    int append();
    void remove(int row);

    // Writes the changes into the table through the connection.
    void flush();

    // Whether a column is part of the table's unique key.
    bool inUniqueKey(int column) const;
    // Changes made after record() are undone by undo(), so that a failed
    // transfer leaves the rows as they were; keep() ends the recording.
    void record();
    void undo();
    void keep();

private:
    struct Row {
        long long rowid = 0;       // 0: not yet in the table
        std::uint32_t dirty = 0;   // columns changed since the last flush
        bool deleted = false;
    };
    // The rows holding one value of a column, in table order: mostly one,
    // which is kept in place (no allocation per row of a large record).
    using Bucket = QVarLengthArray<int, 1>;
    // Rows by the value of one column, in table order. Small whole numbers
    // (running numbers, mostly) are found by position, others by hashing.
    struct ColumnIndex {
        bool built = false;
        std::vector<Bucket> small;
        std::unordered_map<double, Bucket> numbers;
        QHash<QString, Bucket> texts;
    };

    Value& at(int row, int column) { return m_values[std::size_t(row) * m_width + column]; }
    void store(int row, int column, const Value& value);
    bool matches(int row, const Condition& condition) const;
    int compare(const Value& a, const Value& b) const;
    bool less(int a, int b, const std::vector<int>& order) const;
    // The live rows meeting every condition, in no particular order.
    void matching(const std::vector<Condition>& conditions, std::vector<int>& rows);
    // Whether the engine reads row a before row b.
    bool readBefore(int a, int b) const;
    ColumnIndex& indexOf(int column);
    Bucket* bucket(ColumnIndex& index, int column, const Value& value, bool create);
    void addToIndex(ColumnIndex& index, int column, int row);
    bool isText(int column) const { return m_types[column] == ColumnType::Text; }
    // Runs a statement that must change one row.
    void run(Statement& statement);

    // A table's columns, their types, its unique key and the statements
    // reading and appending its rows under a key column.
    struct Layout;
    static Layout& statements(const QString& table, const QString& keyColumn);
    static void describe(Layout& layout, Statement& select);

    Connection& m_connection;
    QString m_table;
    QString m_keyColumn;
    std::int32_t m_keyValue;
    bool m_usable = true;
    bool m_changed = false;
    // The changes since record(): a value's column and what it held
    // (column -1: the row was appended, -2: it was removed).
    struct Undo {
        int row;
        int column;
        Value value;
        std::uint32_t dirty;
    };
    std::vector<Undo> m_undo;
    bool m_recording = false;
    QStringList m_columns;
    std::vector<std::optional<ColumnType>> m_types;
    std::size_t m_width = 0;           // number of columns
    // Held in blocks (a deque), so that rows read or appended one by one
    // never have the table's values held twice while they move to a larger
    // place, as one vector's would.
    std::deque<Row> m_rows;
    std::deque<Value> m_values;        // row after row
    std::vector<ColumnIndex> m_indexes;
    std::vector<int> m_unique;         // columns of the unique index
    QString m_insert;                  // the statement appending a row
    // Names looked up lately, kept by their text's address: a caller that
    // passes the same string again finds its column without comparing. The
    // copies keep those texts alive, so an address never means another name.
    struct RecentName {
        QString name;
        int column = -1;
    };
    mutable std::array<RecentName, 32> m_recent;
};
