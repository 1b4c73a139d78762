#pragma once
// Statement: one use of a prepared statement of a Connection. The
// connection keeps its prepared statements by their text; a Statement
// borrows one for as long as it lives and gives it back reset and unbound
// when it goes out of scope, so a statement is never stepped by two users at
// once nor finalized while in use. Every failure throws the engine's error.
//
//   Statement select = connection.prepare("SELECT [W] FROM [A2] WHERE [ID]=?");
//   select.bind(1, Value(id));
//   while (select.step())
//       use(select.value(0, ColumnType::Single));
#include "Schema.h"
#include "Value.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

class Connection;
struct sqlite3_stmt;

class Statement {
public:
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    // Binds a value to the parameter at index (1 = the first).
    void bind(int index, const Value& value);
    void bindInteger(int index, long long value);
    // Binds the values to the parameters, in order.
    void bind(const std::vector<Value>& values);

    // Steps to the next row: true when there is one, false at the end.
    bool step();
    // Steps to the end, for a statement that returns no rows.
    void run();
    // Back to its start, its parameters kept.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // The same name as the engine holds it (UTF-8), valid while the statement is.
    QByteArrayView columnNameUtf8(int column) const;
    // The table and the table's column a selected column comes from; empty
    // for an expression.
    QString originTable(int column) const;
    QString originColumn(int column) const;

    // A column of the current row as the program handles the column's type
    // (untyped: as stored). Null stays Null, text stays text. A number beyond
    // its type's range (a value another tool wrote) throws Overflow, as
    // writing it would.
    Value value(int column, std::optional<ColumnType> type) const;
    long long integer(int column) const;
    double real(int column) const;
    // Whether a column of the current row holds what the other statement's
    // column of the same number holds, as stored: the same type, and the
    // same number or the same bytes (text compared without any collation).
    bool sameValue(int column, const Statement& other) const;

private:
    friend class Connection;
    // A statement the connection keeps, lent to one Statement at a time.
    struct Cached {
        sqlite3_stmt* handle = nullptr;
        bool inUse = false;
        bool orphaned = false;   // its connection closed while it was lent
    };
    Statement(Connection& connection, sqlite3_stmt* handle, Cached* cached);

    Connection* m_connection;
    sqlite3_stmt* m_handle;
    Cached* m_cached;   // the connection's cache entry; nullptr for one of its own
};
