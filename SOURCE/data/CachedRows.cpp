#include "CachedRows.h"

#include "Connection.h"
#include "RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sqlite3.h>

namespace {
// Columns a row can mark as changed.
constexpr std::size_t MaxColumns = 32;
// Whole numbers below this are indexed by position.
constexpr double SmallLimit = 65536;

// A number as the engine compares it (a Boolean is stored as 1 or 0).
double number(const Value& value)
{
    if (value.type() == Value::Type::Boolean)
        return value.toBoolean() ? 1 : 0;
    return value.toDouble();
}

char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}

// A UTF-16 unit weighted so that texts compare in the order of their
// characters, as the engine compares their UTF-8 bytes: the halves of a
// character beyond U+FFFF come after the units from U+E000 up.
char16_t weight(char16_t u)
{
    if (u >= 0xE000)
        return char16_t(u - 0x800);
    if (u >= 0xD800)
        return char16_t(u + 0x2000);
    return u;
}

// Text compared as COLLATE NOCASE does: ASCII letters without regard to case.
int compareText(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = folded(a[i]);
        const char16_t y = folded(b[i]);
        if (x != y)
            return weight(x) < weight(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

QString foldedText(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = QChar(folded(c));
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

struct CachedRows::Layout {
    QString table;
    QString keyColumn;
    QString select;
    QString insert;
    QList<QByteArray> names;   // as the engine names the columns, to compare with
    QStringList columns;
    std::vector<std::optional<ColumnType>> types;
    std::vector<int> unique;
    bool usable = false;
};

// The statements of a table under a key column, made once: a command reads
// the rows of one record after another.
CachedRows::Layout& CachedRows::statements(const QString& table, const QString& keyColumn)
{
    static std::vector<std::unique_ptr<Layout>> layouts;
    for (const auto& layout : layouts)
        if (layout->table == table && layout->keyColumn == keyColumn)
            return *layout;
    auto layout = std::make_unique<Layout>();
    layout->table = table;
    layout->keyColumn = keyColumn;
    const QString from = " FROM [" + table + "] WHERE [" + keyColumn + "]=?";
    layout->select = "SELECT _rowid_,*" + from;
    layouts.push_back(std::move(layout));
    return *layouts.back();
}

// Describes the columns as the statement reading the rows names them,
// unless the layout already holds those very names (another file may hold
// the table with other columns).
void CachedRows::describe(Layout& layout, Statement& select)
{
    const int columns = select.columnCount();
    bool same = layout.names.size() == columns - 1;
    for (int i = 1; same && i < columns; ++i)
        same = select.columnNameUtf8(i) == layout.names[i - 1];
    if (same)
        return;
    layout.names.clear();
    layout.columns.clear();
    layout.types.clear();
    layout.unique.clear();
    layout.usable = true;
    for (int i = 1; i < columns; ++i) {
        layout.names << select.columnNameUtf8(i).toByteArray();
        layout.columns << select.columnName(i);
        layout.types.push_back(Schema::columnType(layout.table, layout.columns.back()));
        layout.usable = layout.usable && layout.types.back().has_value();
    }
    layout.usable = layout.usable && std::size_t(layout.columns.size()) <= MaxColumns;
    // The unique key's columns, the one that tells the cached rows apart
    // (not the record key they all share) first: duplicates are looked up by it.
    const QStringList uniqueKey = Schema::uniqueKey(layout.table);
    for (const QString& name : uniqueKey)
        for (int i = 0; i < int(layout.columns.size()); ++i)
            if (compareText(layout.columns[i], name) == 0) {
                layout.unique.push_back(i);
                break;
            }
    std::rotate(layout.unique.begin(), layout.unique.begin() + (layout.unique.empty() ? 0 : 1), layout.unique.end());
    // A unique key that does not begin with the record key would have to be
    // checked against rows that are not cached, and the engine would not
    // read the record's rows along it: the statements then decide.
    layout.usable = layout.usable && (uniqueKey.isEmpty() || compareText(uniqueKey.front(), layout.keyColumn) == 0);
    QStringList names;
    for (const QString& name : layout.columns)
        names << "[" + name + "]";
    layout.insert = "INSERT INTO [" + layout.table + "] (" + names.join(",") + ") VALUES ("
                    + QString("?,").repeated(names.size()).chopped(1) + ")";
}

CachedRows::CachedRows(Connection& connection, const QString& table, const QString& keyColumn,
                       std::int32_t keyValue)
    : m_connection(connection), m_table(table), m_keyColumn(keyColumn), m_keyValue(keyValue)
{
    Layout& texts = statements(table, keyColumn);
    Statement statement = connection.prepare(texts.select);
    statement.bind(1, Value(keyValue));
    describe(texts, statement);
    m_columns = texts.columns;
    m_types = texts.types;
    m_width = m_columns.size();
    m_unique = texts.unique;
    m_usable = texts.usable;
    m_insert = texts.insert;
    m_indexes.resize(m_width);
    try {
        while (m_usable && statement.step()) {
            m_rows.push_back({statement.integer(0), 0, false});
            for (std::size_t i = 0; i < m_width; ++i)
                m_values.push_back(statement.value(int(i) + 1, *m_types[i]));
        }
    } catch (const RuntimeError& error) {
        if (error.number() != RuntimeError::Overflow)
            throw;
        // A value beyond its column's range is the statements' to report,
        // for the transfer that reads it.
        m_usable = false;
        m_rows.clear();
        m_values.clear();
    }
}

bool CachedRows::holds(const QString& table, const QString& keyColumn, std::int32_t keyValue) const
{
    return keyValue == m_keyValue && compareText(table, m_table) == 0 && compareText(keyColumn, m_keyColumn) == 0;
}

int CachedRows::column(const QString& name) const
{
    // Short names written one after another lie a few bytes apart: the
    // address is mixed, so that they do not keep taking each other's place.
    const std::uint64_t address = reinterpret_cast<std::uintptr_t>(name.constData());
    RecentName& recent = m_recent[((address * 0x9E3779B97F4A7C15u) >> 32) % m_recent.size()];
    if (recent.name.constData() == name.constData() && recent.name.size() == name.size() && !name.isEmpty())
        return recent.column;
    int found = -1;
    for (int i = 0; i < int(m_width) && found < 0; ++i)
        if (m_columns[i].size() == name.size() && compareText(m_columns[i], name) == 0)
            found = i;
    recent = {name, found};
    return found;
}

bool CachedRows::comparable(int column, const Value& value) const
{
    if (value.isText())
        return isText(column);
    // A Boolean selects as 1 but is written as -1 into a number column: the
    // statements handle such keys.
    return value.isNumeric() && value.type() != Value::Type::Boolean && !isText(column);
}

bool CachedRows::matches(int row, const Condition& condition) const
{
    const Value& stored = value(row, condition.column);
    if (rank(stored) == 0)
        return false;
    if (isText(condition.column))
        return compareText(stored.toText(), condition.value->toText()) == 0;
    return number(stored) == number(*condition.value);
}

int CachedRows::compare(const Value& x, const Value& y) const
{
    const int rx = rank(x);
    const int ry = rank(y);
    if (rx != ry)
        return rx < ry ? -1 : 1;
    if (rx == 1) {
        const double nx = number(x);
        const double ny = number(y);
        return nx == ny ? 0 : (nx < ny ? -1 : 1);
    }
    return rx == 2 ? compareText(x.toText(), y.toText()) : 0;
}

bool CachedRows::less(int a, int b, const std::vector<int>& order) const
{
    for (int column : order)
        if (const int c = compare(value(a, column), value(b, column)); c != 0)
            return c < 0;
    return false;
}

CachedRows::Bucket* CachedRows::bucket(ColumnIndex& index, int column, const Value& key, bool create)
{
    if (isText(column)) {
        if (create)
            return &index.texts[foldedText(key.toText())];
        const auto found = index.texts.find(foldedText(key.toText()));
        return found == index.texts.end() ? nullptr : &*found;
    }
    const double n = number(key);
    if (n >= 0 && n < SmallLimit && n == double(std::size_t(n))) {
        const std::size_t position = std::size_t(n);
        if (position >= index.small.size()) {
            if (!create)
                return nullptr;
            index.small.resize(position + 1);
        }
        return &index.small[position];
    }
    if (create)
        return &index.numbers[n];
    const auto found = index.numbers.find(n);
    return found == index.numbers.end() ? nullptr : &found->second;
}

void CachedRows::addToIndex(ColumnIndex& index, int column, int row)
{
    const Value& key = value(row, column);
    if (rank(key) == 0)
        return;
    Bucket& rows = *bucket(index, column, key, true);
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row);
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

void CachedRows::matching(const std::vector<Condition>& conditions, std::vector<int>& rows)
{
    rows.clear();
    if (conditions.empty()) {
        for (int row = 0; row < int(m_rows.size()); ++row)
            if (!m_rows[row].deleted)
                rows.push_back(row);
        return;
    }
    const Condition& first = conditions.front();
    const Bucket* candidates = bucket(indexOf(first.column), first.column, *first.value, false);
    if (!candidates)
        return;
    for (int row : *candidates)
        if (!m_rows[row].deleted
            && std::all_of(conditions.begin() + 1, conditions.end(), [&](const Condition& c) { return matches(row, c); }))
            rows.push_back(row);
}

bool CachedRows::readBefore(int a, int b) const
{
    // The engine reads a record's rows along the unique index, rows alike in
    // it by their identity (rows not yet written come last).
    const auto identity = [&](int row) {
        return m_rows[row].rowid != 0 ? m_rows[row].rowid : std::numeric_limits<long long>::max();
    };
    return less(a, b, m_unique) || (!less(b, a, m_unique) && identity(a) < identity(b));
}

void CachedRows::select(const std::vector<Condition>& conditions, const std::vector<int>& order,
                        std::vector<int>& rows)
{
    matching(conditions, rows);
    // Sorted from the engine's reading order: rows alike in the order columns keep that order.
    if (rows.size() > 1)
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return less(a, b, order) || (!less(b, a, order) && readBefore(a, b)); });
}

void CachedRows::range(const std::vector<Condition>& conditions, int column, Value& smallest, Value& largest,
                       int& count)
{
    // One pass instead of sorting: of equal values (text differing in case)
    // the first read is the smallest and the last read the largest.
    std::vector<int> rows;
    matching(conditions, rows);
    count = int(rows.size());
    if (rows.empty())
        return;
    int low = rows.front();
    int high = rows.front();
    for (int row : rows) {
        const int belowLow = compare(value(row, column), value(low, column));
        if (belowLow < 0 || (belowLow == 0 && readBefore(row, low)))
            low = row;
        const int aboveHigh = compare(value(row, column), value(high, column));
        if (aboveHigh > 0 || (aboveHigh == 0 && readBefore(high, row)))
            high = row;
    }
    smallest = value(low, column);
    largest = value(high, column);
}

void CachedRows::store(int row, int column, const Value& newValue)
{
    Value& stored = at(row, column);
    if (stored == newValue)
        return;
    ColumnIndex& index = m_indexes[column];
    if (index.built && rank(stored) != 0) {
        Bucket& rows = *bucket(index, column, stored, true);
        rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    }
    stored = newValue;
    if (index.built)
        addToIndex(index, column, row);
    m_rows[row].dirty |= std::uint32_t(1) << column;
    m_changed = true;
}

void CachedRows::setValue(int row, int column, const Value& newValue)
{
    if (m_recording)
        m_undo.push_back({row, column, value(row, column), m_rows[row].dirty});
    store(row, column, newValue);
}

bool CachedRows::inUniqueKey(int column) const
{
    return std::find(m_unique.begin(), m_unique.end(), column) != m_unique.end();
}

void CachedRows::record()
{
    m_undo.clear();
    m_recording = true;
}

void CachedRows::keep()
{
    m_undo.clear();
    m_recording = false;
}

void CachedRows::undo()
{
    for (auto change = m_undo.rbegin(); change != m_undo.rend(); ++change) {
        if (change->column < 0) {
            // An appended row goes (it was never written), a removed one stays.
            m_rows[change->row].deleted = change->column == -1;
            continue;
        }
        store(change->row, change->column, change->value);
        m_rows[change->row].dirty = change->dirty;
    }
    keep();
}

void CachedRows::checkUnique(int row, const std::vector<std::pair<int, Value>>& changes)
{
    if (m_unique.empty())
        return;
    // The last change of a column is the one that stays.
    const auto change = [&](int column) -> const Value* {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->first == column)
                return &it->second;
        return nullptr;
    };
    if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return inUniqueKey(c.first); }))
        return;
    std::vector<const Value*> key;
    for (int column : m_unique) {
        const Value* value = change(column);
        if (!value && row >= 0)
            value = &this->value(row, column);
        if (!value || rank(*value) == 0)
            return;   // Null never conflicts
        key.push_back(value);
    }
    const Bucket* candidates = bucket(indexOf(m_unique[0]), m_unique[0], *key[0], false);
    if (!candidates)
        return;
    for (int other : *candidates) {
        if (other == row || m_rows[other].deleted)
            continue;
        bool same = true;
        for (std::size_t k = 0; k < m_unique.size() && same; ++k)
            same = compare(value(other, m_unique[k]), *key[k]) == 0;
        if (same) {
            QStringList names;
            for (int column : m_unique)
                names << m_table + "." + m_columns[column];
            throw RuntimeError(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: " + names.join(", "));
        }
    }
}

int CachedRows::append()
{
    m_rows.push_back({});
    m_values.resize(m_values.size() + m_width, Value::null());
    m_changed = true;
    if (m_recording)
        m_undo.push_back({int(m_rows.size()) - 1, -1, {}, 0});
    return int(m_rows.size()) - 1;
}

void CachedRows::remove(int row)
{
    if (m_recording)
        m_undo.push_back({row, -2, {}, 0});
    m_rows[row].deleted = true;
    m_changed = true;
}

void CachedRows::run(Statement& statement)
{
    statement.run();
    // A row removed meanwhile is no current record: the change did not happen.
    if (m_connection.changes() == 0)
        throw RuntimeError(RuntimeError::NoCurrentRecord);
}

void CachedRows::flush()
{
    if (!m_changed)
        return;
    for (Row& row : m_rows) {
        if (!row.deleted || row.rowid == 0)
            continue;
        Statement statement = m_connection.prepare("DELETE FROM [" + m_table + "]" + RowidCondition);
        statement.bindInteger(1, row.rowid);
        run(statement);
        row.rowid = 0;
    }

    // Rows changed in the same columns share one statement.
    std::uint32_t preparedFor = 0;
    std::optional<Statement> update;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        Row& row = m_rows[r];
        if (row.deleted || row.rowid == 0 || row.dirty == 0)
            continue;
        if (!update || row.dirty != preparedFor) {
            QStringList assignments;
            for (std::size_t column = 0; column < m_width; ++column)
                if (row.dirty & (std::uint32_t(1) << column))
                    assignments << "[" + m_columns[column] + "]=?";
            update.reset();
            update.emplace(m_connection.prepare("UPDATE [" + m_table + "] SET " + assignments.join(",") + RowidCondition));
            preparedFor = row.dirty;
        }
        int parameter = 1;
        for (std::size_t column = 0; column < m_width; ++column)
            if (row.dirty & (std::uint32_t(1) << column))
                update->bind(parameter++, value(r, int(column)));
        update->bindInteger(parameter, row.rowid);
        run(*update);
        row.dirty = 0;
    }
    update.reset();

    std::optional<Statement> insert;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        Row& row = m_rows[r];
        if (row.deleted || row.rowid != 0)
            continue;
        if (!insert)
            insert.emplace(m_connection.prepare(m_insert));
        for (std::size_t column = 0; column < m_width; ++column)
            insert->bind(int(column) + 1, value(r, int(column)));
        run(*insert);
        row.rowid = m_connection.lastInsertRowId();
        row.dirty = 0;
    }
    m_changed = false;
}
