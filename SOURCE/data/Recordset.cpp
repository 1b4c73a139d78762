/*
 * Loads the whole result of one SELECT into memory and keeps a cursor over those stored rows. Open
 * asks for the rowid as a hidden first column, learns each column's table and type, then reads
 * every row. Moves skip rows marked deleted. Field writes go into the stored row and are listed in
 * m_changed, and Update turns that list into one INSERT or UPDATE. AddNew, Close, MoveFirst,
 * MoveLast and MovePrevious first drop any pending edit through cancelEdit, while MoveNext drops
 * only a pending new row.
 */
#include "Recordset.h"

#include "Connection.h"
#include "RuntimeError.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace {
// Alias of the hidden rowid column; Open leaves it out of m_columns, so it is never a field.
const QString RowidColumn = QStringLiteral("__ROWID__");

// The statement with the row's identity as its first column, so that rows
// can be changed later; empty when the statement is not a plain SELECT.
QString withRowid(const QString& sql)
{
    // Matches a leading SELECT and its following blanks unless DISTINCT comes next, since adding
    // the rowid to a DISTINCT list would change which rows count as equal.
    static const QRegularExpression plainSelect(R"(^\s*SELECT\s+(?!DISTINCT\b))",
                                                QRegularExpression::CaseInsensitiveOption);
    const auto match = plainSelect.match(sql);
    if (!match.hasMatch())
        return QString();
    // Keeps the matched prefix and splices the rowid in front of the rest, e.g. "SELECT [KEN] FROM
    // [E1]" becomes "SELECT _rowid_ AS [__ROWID__], [KEN] FROM [E1]".
    return match.captured(0) + "_rowid_ AS [" + RowidColumn + "], " + sql.mid(match.capturedEnd(0));
}
}

Recordset::Recordset(Connection& connection, const QString& sql, const std::vector<Value>& parameters)
{
    Open(connection, sql, parameters);
}

void Recordset::Open(Connection& connection, const QString& sql, const std::vector<Value>& parameters)
{
    // Closing first means a failed prepare, bind or step below leaves the recordset closed rather
    // than still holding the old rows.
    Close();
    std::optional<Statement> statement;
    int first = 0;   // index of the first selected column
    if (const QString identified = withRowid(sql); !identified.isEmpty()) {
        try {
            statement.emplace(connection.prepare(identified));
            // first = 1 marks column 0 as the rowid; it also decides below whether the rows can be
            // written at all.
            first = 1;
        } catch (const RuntimeError&) {
            // a join or a view: read only
        }
    }
    // Either the text was no plain SELECT or its rowid form failed to prepare; it then runs as
    // given, with fields starting at column 0.
    if (!statement)
        statement.emplace(connection.prepare(sql));
    statement->bind(parameters);

    const int count = statement->columnCount();
    QString table;
    // Writable only with the rowid present; a single expression column clears this, e.g. "SELECT
    // [KEN], [ID]+1 FROM [E1]" leaves m_table empty because the second column has no origin.
    bool oneTable = first == 1;
    std::vector<Column> columns;
    for (int i = first; i < count; ++i) {
        Column column;
        column.name = statement->columnName(i);
        column.origin = statement->originColumn(i);
        if (!column.origin.isEmpty()) {
            const QString name = statement->originTable(i);
            // An unknown table or column gives no type, and such a column's values are read and
            // written as they are.
            column.type = Schema::columnType(name, column.origin);
            // Table names compare without case, as the engine treats them.
            if (table.isEmpty())
                table = name;
            else if (table.compare(name, Qt::CaseInsensitive) != 0)
                oneTable = false;
        } else {
            oneTable = false;
        }
        columns.push_back(column);
    }

    std::vector<Row> rows;
    while (statement->step()) {
        Row row;
        // Rows read without the rowid carry 0. Statement column i is field i - first.
        row.rowid = first ? statement->integer(0) : 0;
        row.values.reserve(columns.size());
        for (int i = first; i < count; ++i)
            row.values.push_back(statement->value(i, columns[i - first].type));
        rows.push_back(std::move(row));
    }
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_connection = &connection;
    // An empty m_table is what requireUpdatable tests to refuse writes.
    m_table = oneTable ? table : QString();
    // Position 0 is the first row; with no rows it equals the size, so IsEOF is true at once.
    m_position = 0;
}

void Recordset::Close()
{
    m_connection = nullptr;
    m_table.clear();
    m_columns.clear();
    m_rows.clear();
    m_position = 0;
    // Runs after the rows are cleared, so an abandoned new row leaves the position at 0.
    cancelEdit();
}

void Recordset::requireOpen() const
{
    if (!m_connection)
        throw RuntimeError(RuntimeError::ObjectClosed);
}

int Recordset::nextLiveRow(int from, int step) const
{
    // Walks past deleted rows and stops at the first live one or just outside the vector: -1 going
    // back, the size going forward. E.g. live, deleted, deleted with from 1 and step 1 returns 3.
    int i = from;
    while (i >= 0 && i < int(m_rows.size()) && m_rows[i].deleted)
        i += step;
    return i;
}

bool Recordset::IsEOF() const
{
    requireOpen();
    // A pending new row is never at either end, whatever m_position holds.
    return !m_adding && m_position >= int(m_rows.size());
}

bool Recordset::IsBOF() const
{
    requireOpen();
    // With no live rows the set is at BOF and EOF together.
    return !m_adding && (m_position < 0 || RecordCount() == 0);
}

int Recordset::RecordCount() const
{
    requireOpen();
    // Deleted rows stay in m_rows, only marked, so the count skips them.
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return !row.deleted; }));
}

void Recordset::MoveFirst()
{
    requireOpen();
    cancelEdit();
    m_position = nextLiveRow(0, 1);
}

void Recordset::MoveLast()
{
    requireOpen();
    cancelEdit();
    // When every row is deleted or none exists this gives -1, which becomes the size so IsEOF
    // holds instead of a negative position.
    const int last = nextLiveRow(int(m_rows.size()) - 1, -1);
    m_position = last < 0 ? int(m_rows.size()) : last;
}

void Recordset::MoveNext()
{
    requireOpen();
    // Moving on from a new row that was never stored abandons it; cancelEdit puts the cursor past
    // the end.
    if (m_adding) {
        cancelEdit();
        return;
    }
    // Only the position past the end throws; a deleted current row may be moved from, which is how
    // the move after Delete reaches the next remaining row.
    if (m_position >= int(m_rows.size()))
        throw RuntimeError(RuntimeError::NoCurrentRecord);
    m_position = nextLiveRow(m_position + 1, 1);
}

void Recordset::MovePrevious()
{
    requireOpen();
    // Abandoning a new row first puts the cursor at the end, so the step back lands on the last
    // live row.
    cancelEdit();
    // From the first live row this reaches -1, BOF; from -1 it throws.
    if (m_position < 0)
        throw RuntimeError(RuntimeError::NoCurrentRecord);
    m_position = nextLiveRow(m_position - 1, -1);
}

QString Recordset::FieldName(int index) const
{
    requireOpen();
    if (index < 0 || index >= FieldCount())
        throw RuntimeError(RuntimeError::ItemNotFound);
    return m_columns[index].name;
}

int Recordset::columnIndex(const QString& name) const
{
    requireOpen();
    // Names compare without case; with duplicate names the first column wins.
    for (int i = 0; i < FieldCount(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw RuntimeError(RuntimeError::ItemNotFound);
}

Recordset::Row& Recordset::currentRow()
{
    // During AddNew every field read and write goes to the unsaved row.
    if (m_adding)
        return m_new;
    if (m_position < 0 || m_position >= int(m_rows.size()) || m_rows[m_position].deleted)
        throw RuntimeError(RuntimeError::NoCurrentRecord);
    return m_rows[m_position];
}

const Recordset::Row& Recordset::currentRow() const
{
    // Shares the checks of the non-const overload, which changes nothing itself.
    return const_cast<Recordset*>(this)->currentRow();
}

Value Recordset::Field(int index) const
{
    // Called for its checks only: open, and the index in range, else ItemNotFound.
    FieldName(index);
    return currentRow().values[index];
}

Value Recordset::Field(const QString& name) const
{
    return currentRow().values[columnIndex(name)];
}

void Recordset::requireUpdatable() const
{
    requireOpen();
    if (m_table.isEmpty())
        throw RuntimeError(RuntimeError::NotUpdatable);
}

Value Recordset::convert(const Value& value, std::optional<ColumnType> type, const QString& column)
{
    if (value.isEmpty() || value.isNull())
        return Value::null();
    if (!type)
        return value;
    // Empty text stays empty text in a text column; a number column holds Null.
    if (value.isText() && value.toText().isEmpty() && *type != ColumnType::Text)
        return Value::null();
    // Builds the error without throwing it, so the catch below throws it only for a type mismatch;
    // other errors, such as Overflow, pass on unchanged. E.g. text "abc" for A2.W gives "cannot
    // store TEXT value in REAL column A2.W".
    const auto refuse = [&](const char* typeName) {
        return RuntimeError(SQLITE_CONSTRAINT_DATATYPE,
                            QString("cannot store %1 value in %2 column %3")
                                .arg(value.isText() ? "TEXT" : "NUMERIC", typeName, column));
    };
    try {
        switch (*type) {
        case ColumnType::Text: return Value(value.toText());
        case ColumnType::Boolean: return Value(value.toBoolean());
        case ColumnType::Integer: return Value(value.toInteger());
        case ColumnType::Long: return Value(value.toLong());
        case ColumnType::Single: return Value(value.toSingle());
        }
    } catch (const RuntimeError& error) {
        if (error.number() == RuntimeError::TypeMismatch)
            throw refuse(*type == ColumnType::Single ? "REAL" : "INTEGER");
        throw;
    }
    return value;
}

void Recordset::SetField(int index, const Value& value)
{
    requireUpdatable();
    FieldName(index);
    Row& row = currentRow();
    // Converted before storing, so a refused value leaves the row and m_changed untouched.
    row.values[index] = convert(value, m_columns[index].type, m_table + "." + m_columns[index].origin);
    // Each column is listed once, in the order of its first write, which becomes the column order
    // of the INSERT or UPDATE.
    if (std::find(m_changed.begin(), m_changed.end(), index) == m_changed.end())
        m_changed.push_back(index);
}

void Recordset::SetField(const QString& name, const Value& value)
{
    SetField(columnIndex(name), value);
}

void Recordset::AddNew()
{
    requireUpdatable();
    // Any pending new row or field change is dropped; the position moves only when this new row is
    // stored or abandoned.
    cancelEdit();
    m_adding = true;
    // Every field starts Null; only fields written before Update enter the INSERT, so the rest
    // take the table's defaults.
    m_new.values.assign(m_columns.size(), Value::null());
}

void Recordset::cancelEdit()
{
    // An abandoned new row leaves the cursor past the end.
    if (m_adding)
        m_position = int(m_rows.size());
    m_adding = false;
    m_new = Row();
    m_changed.clear();
}

void Recordset::Update()
{
    requireUpdatable();
    Row& row = currentRow();
    QStringList names;
    std::vector<Value> values;
    for (int index : m_changed) {
        // Columns go by their table name (origin), not by the name the SELECT gave them.
        names << "[" + m_columns[index].origin + "]";
        values.push_back(row.values[index]);
    }
    if (m_adding) {
        QString sql = "INSERT INTO [" + m_table + "] ";
        if (names.isEmpty()) {
            // No field written: the new row gets only defaults.
            sql += "DEFAULT VALUES";
        } else {
            // E.g. KEN and KOM written give "INSERT INTO [E1] ([KEN],[KOM]) VALUES (?,?)"; chopped
            // drops the last comma of "?,?,".
            sql += "(" + names.join(",") + ") VALUES (" + QString("?,").repeated(names.size()).chopped(1) + ")";
        }
        m_connection->execute(sql, values);
        // The stored row takes the engine's new rowid so a later UPDATE or DELETE can find it.
        m_new.rowid = m_connection->lastInsertRowId();
        m_rows.push_back(std::move(m_new));
        m_adding = false;
        m_new = Row();
        m_position = int(m_rows.size()) - 1;
    } else if (!names.isEmpty()) {
        // The rowid binds to the last parameter, the one in WHERE, after the column values.
        values.push_back(Value(static_cast<double>(row.rowid)));
        // E.g. KEN and KOM give "UPDATE [E1] SET [KEN]=?,[KOM]=? WHERE _rowid_=?": join puts "=?,"
        // between names and the final "=?" closes the last one.
        m_connection->execute("UPDATE [" + m_table + "] SET " + names.join("=?,") + "=? WHERE _rowid_=?", values);
        // If no row changed this throws before m_changed is cleared; the new values remain in the
        // stored row.
        requireChangedRow();
    }
    // Reached only after success; a failed statement leaves the pending edit as it was.
    m_changed.clear();
}

void Recordset::Delete()
{
    requireUpdatable();
    if (m_adding)
        throw RuntimeError(RuntimeError::NoCurrentRecord);
    Row& row = currentRow();
    m_connection->execute("DELETE FROM [" + m_table + "] WHERE _rowid_=?", {Value(static_cast<double>(row.rowid))});
    requireChangedRow();
    // Marked only after the table lost the row; the cursor stays on it, so Field throws
    // NoCurrentRecord until the next move skips it.
    row.deleted = true;
}

// A row removed from the table meanwhile (by another connection, say) is no
// current record: a statement that changed nothing did not succeed.
void Recordset::requireChangedRow() const
{
    if (m_connection->changes() == 0)
        throw RuntimeError(RuntimeError::NoCurrentRecord);
}
