#include "NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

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
    return value.isText() && Value::parseNumber(value.toText(), number);
}

namespace {
// round(|number| × 10^decimals) as decimal digits, rounded half away from
// zero on the number's decimal form of `significant` digits, as the number
// is shown: 2.675 gives 268, not the 267 of its binary neighbour 2.67499….
std::string roundedDigits(double magnitude, int significant, int decimals)
{
    // As printf's "%.*e" writes it.
    char buffer[64];
    const std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                 std::chars_format::scientific, significant - 1).ptr);
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, 1) + text.substr(2, e - 2);
    // The number is 0.mantissa × 10^(exponent + 1).
    const int keep = std::atoi(text.c_str() + e + 1) + 1 + decimals;
    if (keep < 0)
        return "0";
    std::string digits = mantissa.substr(0, std::min<std::size_t>(keep, mantissa.size()));
    digits.resize(keep, '0');
    if (std::size_t(keep) < mantissa.size() && mantissa[keep] >= '5') {
        int i = keep - 1;
        for (; i >= 0 && digits[i] == '9'; --i)
            digits[i] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    return digits.empty() ? "0" : digits;
}
}

QString NumberFormat::format(const Value& value, const QString& pattern)
{
    if (value.isEmpty() || value.isNull())
        return QString();
    double number = 0;
    if (pattern.isEmpty() || !toNumber(value, number))
        return value.toText();

    const qsizetype point = pattern.indexOf('.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    int decimals = 0;
    if (point >= 0)
        for (const QChar c : pattern.mid(point + 1))
            decimals += (c == '0' || c == '#') ? 1 : 0;
    const int minimumDigits = int(integerPart.count('0'));

    const int significant = value.type() == Value::Type::Single ? 7 : 15;
    QString all = QString::fromStdString(roundedDigits(std::fabs(number), significant, decimals));
    while (all.size() <= decimals)
        all.prepend('0');
    QString digits = all.left(all.size() - decimals);
    const QString fraction = all.right(decimals);
    const bool zero = all.count('0') == all.size();
    while (digits.startsWith('0'))
        digits.remove(0, 1);
    while (digits.size() < minimumDigits)
        digits.prepend('0');
    QString text = decimals == 0 ? digits : digits + Value::decimalSeparator() + fraction;
    if (number < 0 && !zero)
        text.prepend('-');
    return text;
}
