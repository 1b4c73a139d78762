#include "NumberFormat.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
// A text read as Value::parseNumber reads it — the same numbers, the same
// refusals — without its copies of the text, where the separator is one
// character (as every locale's is): grids read each cell's text this way.
bool readNumber(const QString& text, double& number)
{
    const QString separator = Value::decimalSeparator();
    if (separator.size() != 1)
        return Value::parseNumber(text, number);
    const char16_t point = separator.front().unicode();
    qsizetype first = 0, last = text.size();
    while (first < last && text[first].isSpace())
        ++first;
    while (last > first && text[last - 1].isSpace())
        --last;
    if (first == last)
        return false;
    QVarLengthArray<char, 64> ascii;
    for (qsizetype i = first; i < last; ++i) {
        char16_t u = text[i].unicode();
        if (point != '.') {
            // Only the context's separator counts as a decimal point.
            if (u == '.')
                return false;
            if (u == point)
                u = '.';
        }
        if (!((u >= '0' && u <= '9') || u == '.' || u == '+' || u == '-' || u == 'e' || u == 'E'))
            return false;
        ascii.append(char(u));
    }
    const char* start = ascii.cbegin();
    const char* const end = ascii.cend();
    if (end - start > 1 && start[0] == '+' && start[1] != '+' && start[1] != '-')
        ++start;
    const auto [stop, error] = std::from_chars(start, end, number);
    return error == std::errc() && stop == end && std::isfinite(number);
}
}

bool NumberFormat::toNumber(const Value& value, double& number)
{
    if (value.type() == Value::Type::Single) {
        // A single-precision value is the shortest decimal that reads back
        // as it (1.65, not its binary neighbour 1.64999998).
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, value.toSingle());
        std::from_chars(digits, written.ptr, number);
        return true;
    }
    if (value.isNumeric()) {
        number = value.toDouble();
        return true;
    }
    return value.isText() && readNumber(value.toText(), number);
}

namespace {
// What a pattern asks for: digits after the point, and at least how many before it.
struct Pattern {
    int decimals = 0;
    int minimumDigits = 0;
};

Pattern parsed(const QString& pattern)
{
    Pattern p;
    bool afterPoint = false;
    for (const QChar c : pattern) {
        if (c == '.' && !afterPoint)
            afterPoint = true;
        else if (afterPoint)
            p.decimals += (c == '0' || c == '#') ? 1 : 0;
        else
            p.minimumDigits += c == '0' ? 1 : 0;
    }
    return p;
}

// round(|number| × 10^decimals) as decimal digits, rounded half away from
// zero on the number's decimal form of `significant` digits, as the number
// is shown: 2.675 gives 268, not the 267 of its binary neighbour 2.67499….
// Written into digits; a cell of a table is formatted many times a page.
void roundedDigits(double magnitude, int significant, int decimals, QVarLengthArray<char, 64>& digits)
{
    // As printf's "%.*e" writes it: "d.ddde±x".
    char text[64];
    char* end = std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific,
                              significant - 1).ptr;
    *end = '\0';   // the exponent is read up to here
    const char* e = std::find(static_cast<const char*>(text), static_cast<const char*>(end), 'e');
    char mantissa[64];
    int length = 0;
    mantissa[length++] = text[0];
    for (const char* c = text + 2; c < e; ++c)
        mantissa[length++] = *c;
    // The number is 0.mantissa × 10^(exponent + 1).
    const int keep = std::atoi(e == end ? text : e + 1) + 1 + decimals;
    digits.clear();
    if (keep < 0) {
        digits.append('0');
        return;
    }
    digits.resize(keep);
    for (int i = 0; i < keep; ++i)
        digits[i] = i < length ? mantissa[i] : '0';
    if (keep < length && mantissa[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    if (digits.isEmpty())
        digits.append('0');
}
}

QString NumberFormat::format(const Value& value, const QString& pattern)
{
    if (value.isEmpty() || value.isNull())
        return QString();
    double number = 0;
    if (pattern.isEmpty() || !toNumber(value, number))
        return value.toText();

    const Pattern p = parsed(pattern);
    const int significant = value.type() == Value::Type::Single ? 7 : 15;
    QVarLengthArray<char, 64> all;
    roundedDigits(std::fabs(number), significant, p.decimals, all);
    const bool zero = std::all_of(all.begin(), all.end(), [](char c) { return c == '0'; });
    // The digits before the point without leading zeros, then as many as the pattern wants.
    const int integerEnd = int(all.size()) - p.decimals;
    int first = 0;
    while (first < integerEnd && all[first] == '0')
        ++first;
    const int present = std::max(integerEnd - first, 0);
    const int integerDigits = std::max(present, p.minimumDigits);
    const QString separator = Value::decimalSeparator();
    const bool negative = number < 0 && !zero;
    QString text;
    text.reserve(int(negative) + integerDigits + (p.decimals ? separator.size() + p.decimals : 0));
    if (negative)
        text += '-';
    for (int i = present; i < integerDigits; ++i)
        text += '0';
    for (int i = first; i < integerEnd; ++i)
        text += QLatin1Char(all[i]);
    if (p.decimals == 0)
        return text;
    text += separator;
    // Fewer digits than decimals: the fraction's leading zeros.
    for (int i = integerEnd; i < 0; ++i)
        text += '0';
    for (int i = std::max(integerEnd, 0); i < int(all.size()); ++i)
        text += QLatin1Char(all[i]);
    return text;
}
