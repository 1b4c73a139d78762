#include "NumberFormat.h"

#include <charconv>
#include <cmath>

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

    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(std::fabs(number) * scale) / scale;
    QString text = QString::number(rounded, 'f', decimals);
    QString digits = point < 0 || decimals == 0 ? text : text.left(text.indexOf('.'));
    const QString fraction = decimals == 0 ? QString() : text.mid(text.indexOf('.') + 1);
    if (digits == "0" && minimumDigits == 0)
        digits.clear();
    while (digits.size() < minimumDigits)
        digits.prepend('0');
    text = decimals == 0 ? digits : digits + Value::decimalSeparator() + fraction;
    if (number < 0 && rounded != 0)
        text.prepend('-');
    return text;
}
