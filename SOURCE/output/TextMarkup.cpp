/*
 * Splits marked-up text into runs, one run per call to next, with the read position kept in
 * m_position between calls. It also strips tags for measuring and reads the number a symbol tag
 * names.
 */
#include "TextMarkup.h"

#include "AnsiCodePage.h"
#include "RuntimeError.h"
#include "Value.h"

#include <cmath>

bool TextMarkup::next(MarkupRun& run)
{
    // After the last run the position equals the text size, so further calls keep returning false.
    if (m_position >= m_text.size())
        return false;
    const qsizetype brace = m_text.indexOf('{', m_position);
    // Text before the next brace, or all of the rest if there is none, comes out first as a plain
    // run; the tag at the brace is parsed on the following call.
    if (brace < 0 || brace > m_position) {
        const qsizetype end = brace < 0 ? m_text.size() : brace;
        run = {QString(), m_text.mid(m_position, end - m_position)};
        m_position = end;
        return true;
    }
    // A malformed tag ends the text: nothing after it is parsed.
    m_position = m_text.size();
    const qsizetype comma = m_text.indexOf(',', brace + 1);
    const qsizetype close = m_text.indexOf('}', brace + 1);
    // The comma must come before the closing brace: in "{g,1}r" the comma is at 2 and the brace at
    // 4, but "{g}a,b" fails.
    if (comma < 0 || close < 0 || comma > close)
        throw RuntimeError(0, QString());
    run.tag = m_text.mid(brace + 1, comma - brace - 1);
    const int count = Value(m_text.mid(comma + 1, close - comma - 1)).toInteger();
    if (count < 0)
        throw RuntimeError(RuntimeError::InvalidProcedureCall);
    m_position = close + 1;
    // "c" consumes nothing after the brace, because its count is a character code. Other tags take
    // count characters, and mid stops at the text's end, so "{t,5}ab" yields "ab" and ends the
    // text.
    if (run.tag == "c") {
        run.text = AnsiCodePage::character(count);
    } else {
        run.text = m_text.mid(m_position, count);
        m_position += run.text.size();
    }
    return true;
}

QString TextMarkup::plainText(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    qsizetype position = 0;
    // Each brace moves the position past the next "}", so "{g,1}r{t,1}d" becomes "rd". An unclosed
    // "{" drops the rest: "a{b" gives "a".
    for (qsizetype brace = text.indexOf('{'); brace >= 0; brace = text.indexOf('{', position)) {
        plain += QStringView(text).mid(position, brace - position);
        const qsizetype close = text.indexOf('}', brace);
        if (close < 0)
            return plain;
        position = close + 1;
    }
    plain += QStringView(text).mid(position);
    return plain;
}

int TextMarkup::symbolNumber(const QString& text)
{
    // The fraction is cut off toward zero: "5.9" names 5, while "256" gives -1.
    const double number = std::trunc(Value(text).toDouble());
    // Numbers beyond any symbol's draw nothing, as any other unknown number.
    return number >= 0 && number <= SymbolLimit ? int(number) : -1;
}
