#include "Value.h"

#include "RuntimeError.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// One for all Values: setDecimalSeparator replaces it, storing '.' for an empty separator, and
// parseNumber and numberText read it.
QString separator = QStringLiteral(".");

// Rounds half to even, as the classic integer conversions do.
double roundEven(double value)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(value);   // default rounding mode: to nearest, ties to even
}

QString numberText(double value, int digits)
{
    QString text = QString::number(value, 'g', digits);
    // For example 1e+20 becomes "1E+20", and with separator "," the number 1.5 becomes "1,5".
    text.replace('e', 'E');
    text.replace('.', separator);
    return text;
}
}

Value::Value(const QString& text) : m_type(Type::Text)
{
    // The count starts at 1 for this value; copies raise it and release() deletes the text at
    // zero.
    m_data.text = new SharedText{1, text};
}

Value::Value(const char* text) : Value(QString::fromUtf8(text)) {}

Value Value::null()
{
    Value value;
    value.m_type = Type::Null;
    return value;
}

bool Value::operator==(const Value& other) const
{
    // Integer 1 and Long 1 differ, as do Double 1 and Text "1".
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Empty: case Type::Null: return true;
    case Type::Boolean: return m_data.boolean == other.m_data.boolean;
    case Type::Integer: return m_data.integer == other.m_data.integer;
    case Type::Long: return m_data.whole == other.m_data.whole;
    case Type::Single: return m_data.single == other.m_data.single;
    case Type::Double: return m_data.real == other.m_data.real;
    case Type::Text: return text() == other.text();
    }
    return false;
}

void Value::setDecimalSeparator(const QString& decimal)
{
    separator = decimal.isEmpty() ? QStringLiteral(".") : decimal;
}

QString Value::decimalSeparator()
{
    return separator;
}

bool Value::parseNumber(const QString& text, double& number)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Only the context's separator counts as a decimal point; anything else
    // would silently change the value's magnitude.
    if (separator != ".") {
        // With separator ",", "1.5" is rejected while "1,5" becomes "1.5" and reads as 1.5.
        if (t.contains('.'))
            return false;
        t.replace(separator, ".");
    }
    // Read by the standard reader: the same correctly rounded number as
    // QString's own conversion (which knows only ASCII digits too) at a
    // fraction of its cost — every cell of a grid goes through here.
    QVarLengthArray<char, 64> ascii;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        // Letters other than e or E fail here, so "inf", "nan" and hexadecimal forms never reach
        // the reader.
        if (!((u >= '0' && u <= '9') || u == '.' || u == '+' || u == '-' || u == 'e' || u == 'E'))
            return false;
        ascii.append(char(u));
    }
    // first may move past one leading plus: "+5" reads as 5, while "+-5" keeps its plus and fails.
    const char* first = ascii.cbegin();
    const char* const last = ascii.cend();
    // A leading plus, which the standard reader does not take.
    if (last - first > 1 && first[0] == '+' && first[1] != '+' && first[1] != '-')
        ++first;
    const auto [end, error] = std::from_chars(first, last, number);
    // end == last rejects trailing text such as "1E", and a range error such as "1E999" fails too.
    return error == std::errc() && end == last && std::isfinite(number);
}

double Value::otherToDouble() const
{
    switch (type()) {
    case Type::Null: throw RuntimeError(RuntimeError::InvalidUseOfNull);
    case Type::Boolean: return m_data.boolean ? -1 : 0;
    case Type::Text: {
        double number = 0;
        if (!parseNumber(text(), number))
            throw RuntimeError(RuntimeError::TypeMismatch);
        return number;
    }
    default: return 0;   // empty
    }
}

float Value::toSingle() const
{
    const double value = toDouble();
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw RuntimeError(RuntimeError::Overflow);
    return static_cast<float>(value);
}

std::int16_t Value::toInteger() const
{
    const double value = roundEven(toDouble());
    // 32767.5 rounds to 32768 and overflows; -32768.5 rounds to -32768 and passes.
    if (!(value >= -32768 && value <= 32767))   // NaN too
        throw RuntimeError(RuntimeError::Overflow);
    return static_cast<std::int16_t>(value);
}

std::int32_t Value::toLong() const
{
    const double value = roundEven(toDouble());
    if (!(value >= -2147483648.0 && value <= 2147483647.0))   // NaN too
        throw RuntimeError(RuntimeError::Overflow);
    return static_cast<std::int32_t>(value);
}

bool Value::toBoolean() const
{
    if (type() == Type::Text) {
        const QString t = text().trimmed();
        if (t.compare("True", Qt::CaseInsensitive) == 0 || t.compare("Wahr", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare("False", Qt::CaseInsensitive) == 0 || t.compare("Falsch", Qt::CaseInsensitive) == 0)
            return false;
    }
    return toDouble() != 0;
}

QString Value::toText() const
{
    switch (type()) {
    case Type::Empty: case Type::Null: return QString();
    case Type::Boolean: return m_data.boolean ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer: return QString::number(m_data.integer);
    case Type::Long: return QString::number(m_data.whole);
    case Type::Single: return numberText(m_data.single, 7);
    case Type::Double: return numberText(m_data.real, 15);
    case Type::Text: return text();
    }
    return QString();
}
