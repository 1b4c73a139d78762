#include "BalanceCommandSet.h"

#include <QLocale>
#include <QRegularExpression>

namespace {
using Kind = BalanceAnswer::Kind;

// A signed value (two captures: sign, digits): the sign may stand apart from
// the digits ("-   0.12"), the decimal mark may be a point or a comma.
const QString value = R"(([+-]?)\s*(\d+(?:[.,]\d*)?|[.,]\d+))";
// A unit (one capture): anything that does not look like part of a number.
const QString unit = R"(([^\s\d.,+?-][^\s?]*))";

QRegularExpression pattern(const QString& text)
{
    return QRegularExpression("^" + text + "$", QRegularExpression::CaseInsensitiveOption);
}

BalanceAnswer answer(Kind kind, const QString& detail = {})
{
    BalanceAnswer result;
    result.kind = kind;
    result.detail = detail;
    return result;
}

// The weight of a match whose captures from signAt on are sign, digits and
// unit (an empty unit: the balance sent none).
BalanceAnswer weight(bool stable, const QRegularExpressionMatch& match, int signAt)
{
    BalanceAnswer result = answer(stable ? Kind::Stable : Kind::Unstable);
    QString digits = match.captured(signAt + 1);
    digits.replace(',', '.');
    result.value = QLocale::c().toDouble(digits);
    if (match.captured(signAt) == "-")
        result.value = -result.value;
    result.unit = match.captured(signAt + 2);
    return result;
}

// The line as a message can show it: other bytes than printable ASCII as
// \xHH, a long line cut.
QString shown(const QByteArray& line)
{
    constexpr int longest = 40;
    QString text;
    for (const char byte : line.left(longest)) {
        const auto code = static_cast<unsigned char>(byte);
        text += code >= 0x20 && code < 0x7f ? QString(QChar(code))
                                            : QString("\\x%1").arg(code, 2, 16, QChar('0'));
    }
    if (line.size() > longest)
        text += "…";
    return text;
}

// MT-SICS style: "S S     100.00 g" stable, "S D …" dynamic, "S I" not yet,
// "S +" / "S -" over- and underload, "ES" "ET" "EL" the balance's errors.
std::optional<BalanceAnswer> parseA(const QString& line)
{
    const QString plain = line.simplified();
    if (plain == "S I")
        return answer(Kind::Unstable);
    if (plain == "S +")
        return answer(Kind::Overload);
    if (plain == "S -")
        return answer(Kind::Underload);
    if (plain == "ES" || plain == "ET" || plain == "EL")
        return answer(Kind::BalanceError, plain);
    static const QRegularExpression weighed = pattern(R"(S\s+([SD])\s+)" + value + R"(\s*)" + unit);
    if (const QRegularExpressionMatch match = weighed.match(line); match.hasMatch())
        return weight(match.captured(1).toUpper() == "S", match, 2);
    return std::nullopt;
}

// SBI style: "+  123.56 g" (16 characters, 22 with an identification in
// front: "N     +  123.56 g"); a blank unit while unstable; "High" / "Low"
// (or "H" / "L") for over- and underload, "Err nnn" the balance's errors.
std::optional<BalanceAnswer> parseB(const QString& line)
{
    const QString identification = R"((?:[A-Za-z][A-Za-z0-9#]*\s+)?)";
    static const QRegularExpression overload = pattern(identification + R"([+-]?\s*(?:High|H))");
    static const QRegularExpression underload = pattern(identification + R"([+-]?\s*(?:Low|L))");
    static const QRegularExpression error = pattern(identification + R"(Err(?:or)?\s*(\d+))");
    static const QRegularExpression weighed = pattern(identification + value + R"((?:\s*)" + unit + ")?");
    if (overload.match(line).hasMatch())
        return answer(Kind::Overload);
    if (underload.match(line).hasMatch())
        return answer(Kind::Underload);
    if (const QRegularExpressionMatch match = error.match(line); match.hasMatch())
        return answer(Kind::BalanceError, match.captured(1));
    if (const QRegularExpressionMatch match = weighed.match(line); match.hasMatch())
        return weight(!match.captured(3).isEmpty(), match, 1);
    return std::nullopt;
}

// 18 characters: "M", sign, value, unit ("M+    123.45    g"); a blank unit
// while unstable; "Error" (with a code, if the balance gives one).
std::optional<BalanceAnswer> parseC(const QString& line)
{
    static const QRegularExpression error = pattern(R"((?:M\s*)?Error(?:\s+(\S+))?)");
    static const QRegularExpression weighed = pattern(R"(M\s*)" + value + R"((?:\s*)" + unit + ")?");
    if (const QRegularExpressionMatch match = error.match(line); match.hasMatch())
        return answer(Kind::BalanceError, match.hasCaptured(1) ? match.captured(1) : QString("Error"));
    if (const QRegularExpressionMatch match = weighed.match(line); match.hasMatch())
        return weight(!match.captured(3).isEmpty(), match, 1);
    return std::nullopt;
}

// "      0.01 g" stable, "      0.01 g ?" unstable; "ES" the balance's error.
std::optional<BalanceAnswer> parseD(const QString& line)
{
    if (line.simplified() == "ES")
        return answer(Kind::BalanceError, "ES");
    static const QRegularExpression weighed = pattern(value + R"(\s*)" + unit + R"((\s*\?)?)");
    if (const QRegularExpressionMatch match = weighed.match(line); match.hasMatch())
        return weight(!match.hasCaptured(4), match, 1);
    return std::nullopt;
}

// "ST,+001234.5  g" stable (QT: a count, stable), "US,…" unstable,
// "OL,+…" / "OL,-…" over- and underload, "EC,Exx" the balance's errors.
std::optional<BalanceAnswer> parseE(const QString& line)
{
    static const QRegularExpression weighed = pattern(R"((ST|QT|US),\s*)" + value + R"(\s*)" + unit);
    static const QRegularExpression outOfRange = pattern(R"(OL,\s*([+-]).*)");
    static const QRegularExpression error = pattern(R"(EC,\s*(\S+))");
    if (const QRegularExpressionMatch match = weighed.match(line); match.hasMatch())
        return weight(match.captured(1).toUpper() != "US", match, 2);
    if (const QRegularExpressionMatch match = outOfRange.match(line); match.hasMatch())
        return answer(match.captured(1) == "+" ? Kind::Overload : Kind::Underload);
    if (const QRegularExpressionMatch match = error.match(line); match.hasMatch())
        return answer(Kind::BalanceError, match.captured(1));
    return std::nullopt;
}
}

QList<BalanceAnswer> BalanceCommandSet::take(const QByteArray& bytes)
{
    QList<BalanceAnswer> answers;
    m_buffer += bytes;
    qsizetype start = 0;
    for (qsizetype at = 0; at < m_buffer.size(); ++at) {
        if (m_buffer[at] != '\r' && m_buffer[at] != '\n')
            continue;
        const QByteArray line = m_buffer.mid(start, at - start);
        start = at + 1;
        if (!line.trimmed().isEmpty())
            answers << parseLine(m_id, line);
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > longestLine) {
        answers << answer(Kind::Garbage, shown(m_buffer));
        m_buffer.clear();
    }
    return answers;
}

QByteArray BalanceCommandSet::request(Id id)
{
    switch (id) {
    case Id::A: return "S\r\n";
    case Id::B: return "\x1bP";
    case Id::C: return "s";
    case Id::D: return "SP\r\n";
    case Id::E: return "S\r\n";
    }
    return {};
}

BalanceAnswer BalanceCommandSet::parseLine(Id id, const QByteArray& line)
{
    const QString text = QString::fromLatin1(line).trimmed();
    std::optional<BalanceAnswer> parsed;
    switch (id) {
    case Id::A: parsed = parseA(text); break;
    case Id::B: parsed = parseB(text); break;
    case Id::C: parsed = parseC(text); break;
    case Id::D: parsed = parseD(text); break;
    case Id::E: parsed = parseE(text); break;
    }
    return parsed ? *parsed : answer(Kind::Garbage, shown(line));
}

QList<BalanceCommandSet::Id> BalanceCommandSet::all()
{
    return {Id::A, Id::B, Id::C, Id::D, Id::E};
}

QString BalanceCommandSet::code(Id id)
{
    return QString(QChar('A' + int(id)));
}

std::optional<BalanceCommandSet::Id> BalanceCommandSet::fromCode(const QString& code)
{
    for (const Id id : all())
        if (BalanceCommandSet::code(id) == code)
            return id;
    return std::nullopt;
}

QString BalanceCommandSet::description(Id id)
{
    switch (id) {
    case Id::A: return "A: S → S S 100.00 g";
    case Id::B: return "B: ESC P → +  123.56 g";
    case Id::C: return "C: s → M+  123.56 g";
    case Id::D: return "D: SP →   0.01 g ?";
    case Id::E: return "E: S → ST,+001234.5  g";
    }
    return {};
}

SerialLine BalanceCommandSet::standardLine(Id id)
{
    SerialLine line;
    switch (id) {
    case Id::A: line.flowControl = SerialLine::FlowControl::XonXoff; break;
    case Id::E: line.dataBits = 7; line.parity = SerialLine::Parity::Even; break;
    case Id::B:
    case Id::C:
    case Id::D: break;
    }
    return line;
}
