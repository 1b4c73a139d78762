/*
 * Builds an AGS4 file in m_bytes. Calls go in order: group for the four descriptor rows, then for
 * each DATA row beginRow, one text, ascii, number or empty call per heading in heading order, and
 * endRow; keeping the field count right is left to the caller. Numbers are rounded by write from
 * the float's shortest decimal digits.
 */
#include "Ags4Writer.h"

#include "Ags4Dictionary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
const QByteArray LineEnd = "\r\n";

bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}
}

bool Ags4Writer::Format::of(const QString& type, Format& format)
{
    // The count is all but the last two characters: "2DP" gives two decimals and "10SF" ten
    // figures; "0SF", "DP" and "xDP" return false and leave format unchanged.
    if (type.size() < 3)
        return false;
    bool number = false;
    const int count = type.left(type.size() - 2).toInt(&number);
    if (!number || count < 0)
        return false;
    if (type.endsWith("DP"))
        format = {Decimals, count};
    else if (type.endsWith("SF") && count > 0)
        format = {Figures, count};
    else
        return false;
    return true;
}

// The shortest decimal digits of the value (d1 d2 ... dk, with the value
// 0.d1d2...dk × 10^(exponent + 1)) are rounded at the format's last place,
// half away from zero, and written in fixed notation.
QByteArray Ags4Writer::formatted(float value, Format format)
{
    char text[MaxNumber];
    return QByteArray(text, write(value, format, text));
}

int Ags4Writer::write(float value, Format format, char* out)
{
    if (!std::isfinite(value))
        return 0;
    char text[48];
    // Shortest digits of the magnitude, with one byte kept free for the terminator.
    const auto result = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific);
    *result.ptr = '\0';   // the exponent is read up to here
    const char* e = std::find(static_cast<const char*>(text), static_cast<const char*>(result.ptr), 'e');
    // The digits without the point, and the place of the first as a power of ten.
    char digits[96];
    int count = 0;
    for (const char* c = text; c < e; ++c)
        if (*c != '.')
            digits[count++] = *c;
    const int exponent = std::atoi(e + 1);
    const bool zero = value == 0;
    // The place of the last digit kept, as a power of ten.
    int last = format.kind == Format::Decimals ? -format.count : (zero ? 0 : exponent) - format.count + 1;
    if (last < -40 || last > 40)
        return 0;
    const int lowest = exponent - count + 1;   // place of the last digit now
    if (zero) {
        digits[0] = '0';
        count = 1;
    } else if (lowest >= last) {
        for (int k = 0; k < lowest - last; ++k)
            digits[count++] = '0';
    } else {
        // Too many digits are cut at the last place and rounded on the first dropped digit. For
        // 1.005 at 2DP: digits 1005, lowest -3, keep 3, next 5, so 100 becomes 101, written 1.01.
        // A value wholly below the last place keeps a single 0.
        const int keep = count - (last - lowest);
        const char next = keep >= 0 ? digits[keep] : '0';
        count = std::max(keep, 0);
        if (count == 0)
            digits[count++] = '0';
        if (next >= '5') {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                std::memmove(digits + 1, digits, std::size_t(count++));
                digits[0] = '1';
            } else {
                ++digits[i];
            }
            // 9.996 to three figures is 10.0, not 10.00.
            if (format.kind == Format::Figures && count > format.count) {
                --count;
                ++last;
            }
        }
    }
    // Fixed notation: the digits, zeros for the places above them, the point.
    char written[128];
    int length = 0;
    // With last below zero, the point goes before the last -last digits, with a 0 before it and
    // zeros after it when there are fewer digits: 0 at last -2 gives 0.00.
    if (last >= 0) {
        std::memcpy(written, digits, std::size_t(count));
        length = count;
        for (int k = 0; k < last; ++k)
            written[length++] = '0';
    } else {
        const int decimals = -last;
        const int whole = std::max(count - decimals, 0);
        if (whole == 0)
            written[length++] = '0';
        std::memcpy(written + length, digits, std::size_t(whole));
        length += whole;
        written[length++] = '.';
        for (int k = 0; k < decimals - count; ++k)
            written[length++] = '0';
        std::memcpy(written + length, digits + (count - std::min(count, decimals)), std::size_t(std::min(count, decimals)));
        length += std::min(count, decimals);
    }
    int leading = 0;
    while (leading + 1 < length && written[leading] == '0' && written[leading + 1] != '.')
        ++leading;
    // A negative value that rounds to zero gets no sign: -0.004 at 2DP is written 0.00.
    const bool allZero = std::all_of(written, written + length, [](char c) { return c == '0' || c == '.'; });
    int size = 0;
    if (value < 0 && !allZero)
        out[size++] = '-';
    std::memcpy(out + size, written + leading, std::size_t(length - leading));
    return size + length - leading;
}

QString Ags4Writer::toAscii(const QString& text)
{
    // Other text is mapped character by character: printable ASCII is kept, table entries are
    // spelt out, and anything else is reduced to the first character of its canonical
    // decomposition (é to e) when that character is printable, else to '?'.
    if (isAscii(text))
        return text;
    static const QHash<QChar, QString> spelt = {
        {QChar(0xE4), "ae"}, {QChar(0xF6), "oe"}, {QChar(0xFC), "ue"}, {QChar(0xC4), "Ae"}, {QChar(0xD6), "Oe"},
        {QChar(0xDC), "Ue"}, {QChar(0xDF), "ss"}, {QChar(0xB3), "3"}, {QChar(0xB2), "2"}, {QChar(0xB0), "deg"},
        {QChar(0xB5), "u"}, {QChar(0x3BC), "u"}, {QChar(0x3C1), "rho"},
    };
    QString ascii;
    for (QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126) {
            ascii += c;
        } else if (const auto found = spelt.constFind(c); found != spelt.constEnd()) {
            ascii += *found;
        } else {
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            ascii += !base.isEmpty() && base[0].unicode() >= 32 && base[0].unicode() <= 126 ? base[0] : QChar('?');
        }
    }
    return ascii;
}

void Ags4Writer::group(const QString& name, const std::vector<const Ags4Heading*>& headings)
{
    // A blank line comes before each group but the first; the reader takes it as the end of the
    // previous group.
    if (!m_bytes.isEmpty())
        m_bytes += LineEnd;
    m_bytes += "\"GROUP\",\"" + name.toLatin1() + '"' + LineEnd;
    const auto line = [&](const char* descriptor, auto part) {
        m_bytes += '"';
        m_bytes += descriptor;
        m_bytes += '"';
        for (const Ags4Heading* heading : headings) {
            m_bytes += ',';
            m_bytes += '"' + toAscii(part(*heading)).toLatin1().replace('"', "\"\"") + '"';
        }
        m_bytes += LineEnd;
    };
    line("HEADING", [](const Ags4Heading& heading) { return heading.name; });
    line("UNIT", [](const Ags4Heading& heading) { return heading.unit; });
    line("TYPE", [](const Ags4Heading& heading) { return heading.type; });
}

void Ags4Writer::beginRow()
{
    m_bytes += "\"DATA\"";
}

void Ags4Writer::field(const QByteArray& ascii)
{
    m_bytes += ",\"";
    // Copied only when a quote needs doubling.
    if (ascii.contains('"'))
        m_bytes += QByteArray(ascii).replace('"', "\"\"");
    else
        m_bytes += ascii;
    m_bytes += '"';
}

void Ags4Writer::text(const QString& text)
{
    field(toAscii(text).toLatin1());
}

void Ags4Writer::ascii(const QByteArray& text)
{
    field(text);
}

void Ags4Writer::number(float value, Format format)
{
    char text[MaxNumber];
    // write produces only digits, a point and a minus sign, so the text goes into m_bytes without
    // quote doubling; a non-finite value leaves the field empty.
    const int length = write(value, format, text);
    m_bytes += ",\"";
    m_bytes.append(text, length);
    m_bytes += '"';
}

void Ags4Writer::empty()
{
    m_bytes += ",\"\"";
}

void Ags4Writer::endRow()
{
    m_bytes += LineEnd;
}
