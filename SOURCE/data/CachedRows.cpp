#include "CachedRows.h"

#include "Connection.h"
#include "Recordset.h"

#include <algorithm>
#include <sqlite3.h>

namespace {
// Columns a row can mark as changed.
constexpr int MaxColumns = 64;

// A number as the engine compares it (a Boolean is stored as 1 or 0).
double number(const Value& value)
{
    if (value.type() == Value::Type::Boolean)
        return value.toBoolean() ? 1 : 0;
    return value.toDouble();
}

QChar folded(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

// Text compared as COLLATE NOCASE does: ASCII letters without regard to case.
int compareText(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = folded(a[i]).unicode();
        const char16_t y = folded(b[i]).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString foldedText(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = folded(c);
    return result;
}

// Null sorts before numbers, numbers before text.
int rank(const Value& value)
{
    if (value.isNull() || value.isEmpty())
        return 0;
    return value.isText() ? 2 : 1;
}

const QString RowidCondition = QStringLiteral(" WHERE _rowid_=?");
}

CachedRows::CachedRows(Connection& connection, const QString& table, const QString& keyColumn,
                       std::int32_t keyValue)
    : m_connection(connection), m_table(table), m_keyColumn(keyColumn), m_keyValue(keyValue)
{
    Recordset rows(connection, "SELECT * FROM [" + table + "] WHERE [" + keyColumn + "]=?", {Value(keyValue)});
    for (int i = 0; i < rows.FieldCount(); ++i) {
        m_columns << rows.FieldName(i);
        m_types.push_back(Schema::columnType(table, rows.FieldName(i)));
        if (!m_types.back())
            m_usable = false;
    }
    if (rows.FieldCount() > MaxColumns)
        m_usable = false;
    m_indexes.resize(m_columns.size());
    m_rows.reserve(rows.RecordCount());
    for (; !rows.IsEOF(); rows.MoveNext()) {
        Row row;
        row.rowid = rows.rowId();
        row.values.reserve(m_columns.size());
        for (int i = 0; i < rows.FieldCount(); ++i)
            row.values.push_back(rows.Field(i));
        m_rows.push_back(std::move(row));
    }
}

bool CachedRows::holds(const QString& table, const QString& keyColumn, std::int32_t keyValue) const
{
    return keyValue == m_keyValue && table.compare(m_table, Qt::CaseInsensitive) == 0
        && keyColumn.compare(m_keyColumn, Qt::CaseInsensitive) == 0;
}

int CachedRows::column(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool CachedRows::comparable(int column, const Value& value) const
{
    if (value.isText())
        return isText(column);
    return value.isNumeric() && !isText(column);
}

bool CachedRows::matches(const Row& row, const Condition& condition) const
{
    const Value& stored = row.values[condition.column];
    if (rank(stored) == 0)
        return false;
    if (isText(condition.column))
        return compareText(stored.toText(), condition.value.toText()) == 0;
    return number(stored) == number(condition.value);
}

bool CachedRows::less(const Row& a, const Row& b, const std::vector<int>& order) const
{
    for (int column : order) {
        const Value& x = a.values[column];
        const Value& y = b.values[column];
        const int rx = rank(x);
        const int ry = rank(y);
        if (rx != ry)
            return rx < ry;
        if (rx == 1) {
            const double nx = number(x);
            const double ny = number(y);
            if (nx != ny)
                return nx < ny;
        } else if (rx == 2) {
            if (const int c = compareText(x.toText(), y.toText()); c != 0)
                return c < 0;
        }
    }
    return false;
}

void CachedRows::addToIndex(ColumnIndex& index, int column, int row)
{
    const Value& value = m_rows[row].values[column];
    if (rank(value) == 0)
        return;
    std::vector<int>& bucket = isText(column) ? index.texts[foldedText(value.toText())]
                                              : index.numbers[number(value)];
    bucket.insert(std::upper_bound(bucket.begin(), bucket.end(), row), row);
}

CachedRows::ColumnIndex& CachedRows::indexOf(int column)
{
    ColumnIndex& index = m_indexes[column];
    if (!index.built) {
        for (int row = 0; row < int(m_rows.size()); ++row)
            addToIndex(index, column, row);
        index.built = true;
    }
    return index;
}

void CachedRows::select(const std::vector<Condition>& conditions, const std::vector<int>& order,
                        std::vector<int>& rows)
{
    rows.clear();
    if (conditions.empty()) {
        for (int row = 0; row < int(m_rows.size()); ++row)
            if (!m_rows[row].deleted)
                rows.push_back(row);
    } else {
        const Condition& first = conditions.front();
        ColumnIndex& index = indexOf(first.column);
        const std::vector<int>* bucket = nullptr;
        if (isText(first.column)) {
            const auto found = index.texts.constFind(foldedText(first.value.toText()));
            bucket = found == index.texts.constEnd() ? nullptr : &*found;
        } else {
            const auto found = index.numbers.find(number(first.value));
            bucket = found == index.numbers.end() ? nullptr : &found->second;
        }
        if (!bucket)
            return;
        for (int row : *bucket) {
            const Row& candidate = m_rows[row];
            if (candidate.deleted)
                continue;
            if (std::all_of(conditions.begin() + 1, conditions.end(),
                            [&](const Condition& c) { return matches(candidate, c); }))
                rows.push_back(row);
        }
    }
    if (!order.empty() && rows.size() > 1)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return less(m_rows[a], m_rows[b], order); });
}

void CachedRows::setValue(int row, int column, const Value& value)
{
    Row& target = m_rows[row];
    if (target.values[column] == value)
        return;
    ColumnIndex& index = m_indexes[column];
    if (index.built && rank(target.values[column]) != 0) {
        const Value& old = target.values[column];
        std::vector<int>& bucket = isText(column) ? index.texts[foldedText(old.toText())]
                                                  : index.numbers[number(old)];
        bucket.erase(std::remove(bucket.begin(), bucket.end(), row), bucket.end());
    }
    target.values[column] = value;
    if (index.built)
        addToIndex(index, column, row);
    target.dirty |= std::uint64_t(1) << column;
    m_changed = true;
}

int CachedRows::append()
{
    Row row;
    row.values.assign(m_columns.size(), Value::null());
    m_rows.push_back(std::move(row));
    m_changed = true;
    return int(m_rows.size()) - 1;
}

void CachedRows::remove(int row)
{
    m_rows[row].deleted = true;
    m_changed = true;
}

void CachedRows::flush()
{
    if (!m_changed)
        return;
    const auto run = [&](const QString& sql) {
        sqlite3_stmt* statement = m_connection.prepare(sql);
        Connection::bind(statement, m_parameters);
        const int rc = sqlite3_step(statement);
        sqlite3_reset(statement);
        m_connection.check(rc);
    };
    const QString deleteText = "DELETE FROM [" + m_table + "]" + RowidCondition;
    for (Row& row : m_rows) {
        if (!row.deleted || row.rowid == 0)
            continue;
        m_parameters.assign(1, Value(double(row.rowid)));
        run(deleteText);
        row.rowid = 0;
    }

    QHash<std::uint64_t, QString> updateTexts;   // by the set of changed columns
    for (Row& row : m_rows) {
        if (row.deleted || row.rowid == 0 || row.dirty == 0)
            continue;
        QString& text = updateTexts[row.dirty];
        m_parameters.clear();
        QStringList assignments;
        for (int column = 0; column < m_columns.size(); ++column) {
            if (!(row.dirty & (std::uint64_t(1) << column)))
                continue;
            m_parameters.push_back(row.values[column]);
            if (text.isEmpty())
                assignments << "[" + m_columns[column] + "]=?";
        }
        if (text.isEmpty())
            text = "UPDATE [" + m_table + "] SET " + assignments.join(",") + RowidCondition;
        m_parameters.push_back(Value(double(row.rowid)));
        run(text);
        row.dirty = 0;
    }

    QStringList names;
    for (const QString& name : m_columns)
        names << "[" + name + "]";
    const QString insertText = "INSERT INTO [" + m_table + "] (" + names.join(",") + ") VALUES ("
                               + QString("?,").repeated(names.size()).chopped(1) + ")";
    for (Row& row : m_rows) {
        if (row.deleted || row.rowid != 0)
            continue;
        m_parameters = row.values;
        run(insertText);
        row.rowid = sqlite3_last_insert_rowid(m_connection.handle());
        row.dirty = 0;
    }
    m_changed = false;
}
