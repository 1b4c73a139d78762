/*
 * Wraps one sqlite3_stmt lent by a Connection. Parameters are bound from Value objects, step and
 * run drive the engine and turn its failures into the connection's RuntimeError, and value reads a
 * column of the current row as the program's type for it. The destructor hands the handle back
 * through the connection's giveBack together with its cache entry; a moved-from Statement holds no
 * handle and gives nothing back.
 */
#include "Statement.h"

#include "Connection.h"
#include "RuntimeError.h"

#include <cmath>
#include <limits>
#include <cstring>
#include <sqlite3.h>

namespace {
// A whole number stored in a column of a narrower type.
template <typename Integer>
Integer narrowed(long long stored)
{
    // E.g. 40000 read for an Integer column exceeds int16's 32767 and throws Overflow instead of
    // wrapping.
    if (stored < std::numeric_limits<Integer>::min() || stored > std::numeric_limits<Integer>::max())
        throw RuntimeError(RuntimeError::Overflow);
    return Integer(stored);
}

QString text(const char* utf8)
{
    // A null pointer becomes an empty string.
    return utf8 ? QString::fromUtf8(utf8) : QString();
}
}

Statement::Statement(Connection& connection, sqlite3_stmt* handle, Cached* cached)
    : m_connection(&connection), m_handle(handle), m_cached(cached)
{
}

Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection), m_handle(other.m_handle), m_cached(other.m_cached)
{
    // Only the new owner gives the handle back; the destructor skips a null handle.
    other.m_handle = nullptr;
    other.m_cached = nullptr;
}

Statement::~Statement()
{
    if (m_handle)
        m_connection->giveBack(m_handle, m_cached);
}

void Statement::bind(int index, const Value& value)
{
    switch (value.type()) {
    case Value::Type::Empty:
    // Empty and Null both become SQL NULL.
    case Value::Type::Null: sqlite3_bind_null(m_handle, index); break;
    // Booleans are stored as 1 and 0.
    case Value::Type::Boolean: sqlite3_bind_int(m_handle, index, value.toBoolean() ? 1 : 0); break;
    case Value::Type::Integer:
    case Value::Type::Long: sqlite3_bind_int64(m_handle, index, value.toLong()); break;
    case Value::Type::Single:
    case Value::Type::Double: sqlite3_bind_double(m_handle, index, value.toDouble()); break;
    case Value::Type::Text: {
        const QByteArray utf8 = value.toText().toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the text, needed because the UTF-8 buffer is
        // destroyed at the end of this case.
        sqlite3_bind_text(m_handle, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void Statement::bindInteger(int index, long long value)
{
    sqlite3_bind_int64(m_handle, index, value);
}

void Statement::bind(const std::vector<Value>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(int(i) + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_handle);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        // The error is read before the reset that clears it.
        const RuntimeError error = m_connection->error(rc);
        sqlite3_reset(m_handle);
        throw error;
    }
    // After SQLITE_DONE nothing resets the statement here; run does that itself.
    return false;
}

void Statement::run()
{
    // Any rows are stepped through and ignored; the reset keeps the bindings, so the same
    // statement can run again.
    while (step()) {
    }
    sqlite3_reset(m_handle);
}

void Statement::reset()
{
    sqlite3_reset(m_handle);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_handle);
}

QString Statement::columnName(int column) const
{
    return text(sqlite3_column_name(m_handle, column));
}

QByteArrayView Statement::columnNameUtf8(int column) const
{
    return QByteArrayView(sqlite3_column_name(m_handle, column));
}

QString Statement::originTable(int column) const
{
    // Each checks the other's pointer too, so table and column come back empty together, as for an
    // expression.
    return sqlite3_column_origin_name(m_handle, column) ? text(sqlite3_column_table_name(m_handle, column)) : QString();
}

QString Statement::originColumn(int column) const
{
    return sqlite3_column_table_name(m_handle, column) ? text(sqlite3_column_origin_name(m_handle, column)) : QString();
}

long long Statement::integer(int column) const
{
    return sqlite3_column_int64(m_handle, column);
}

bool Statement::sameValue(int column, const Statement& other) const
{
    const int type = sqlite3_column_type(m_handle, column);
    // Storage classes must match first, so integer 1 and real 1.0 are different values.
    if (type != sqlite3_column_type(other.m_handle, column))
        return false;
    switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_column_int64(m_handle, column) == sqlite3_column_int64(other.m_handle, column);
    case SQLITE_FLOAT: return sqlite3_column_double(m_handle, column) == sqlite3_column_double(other.m_handle, column);
    default: {
        // Text and blobs compare as raw bytes; a zero length skips memcmp, since an empty value
        // may give a null pointer.
        const void* bytes = sqlite3_column_blob(m_handle, column);
        const int size = sqlite3_column_bytes(m_handle, column);
        return size == sqlite3_column_bytes(other.m_handle, column)
            && (size == 0 || std::memcmp(bytes, sqlite3_column_blob(other.m_handle, column), std::size_t(size)) == 0);
    }
    }
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_handle, column);
}

Value Statement::value(int column, std::optional<ColumnType> type) const
{
    const int stored = sqlite3_column_type(m_handle, column);
    if (stored == SQLITE_NULL)
        return Value::null();
    // Any value in a Text column reads as text, e.g. a number 12 stored there gives "12"; the byte
    // count keeps the full length.
    if (stored == SQLITE_TEXT || stored == SQLITE_BLOB || type == ColumnType::Text)
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column)),
                                       sqlite3_column_bytes(m_handle, column)));
    const bool whole = stored == SQLITE_INTEGER;   // else a real number
    if (!type) {
        const long long number = integer(column);
        // A whole number beyond Long (a count, a sum) keeps its value as a Double.
        if (whole && number >= std::numeric_limits<std::int32_t>::min()
            && number <= std::numeric_limits<std::int32_t>::max())
            return Value(std::int32_t(number));
        return Value(real(column));
    }
    switch (*type) {
    case ColumnType::Boolean: return Value(integer(column) != 0);
    // A real stored in an Integer or Long column goes through Value's own conversion rather than
    // narrowed.
    case ColumnType::Integer: return whole ? Value(narrowed<std::int16_t>(integer(column))) : Value(Value(real(column)).toInteger());
    case ColumnType::Long: return whole ? Value(narrowed<std::int32_t>(integer(column))) : Value(Value(real(column)).toLong());
    case ColumnType::Single: {
        const double number = real(column);
        // E.g. 1e39 exceeds float's largest value and throws Overflow, as do infinity and NaN.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
            throw RuntimeError(RuntimeError::Overflow);
        return Value(float(number));
    }
    case ColumnType::Text: break;
    }
    return Value::null();
}
