#pragma once
// TextMarkup: the parser of the program's marked-up texts. A tag
// "{" name "," count "}" applies to the count characters after the closing
// brace ("{g,1}r{t,1}d": a Greek r, then a lowered d); the tag "c" stands for
// the one character whose ANSI code is the count and consumes nothing.
// Runs come out in order; plain stretches are runs with an empty tag.
#include <QString>

struct MarkupRun {
    QString tag;    // empty for plain text
    QString text;
};

class TextMarkup {
public:
    explicit TextMarkup(const QString& text) : m_text(text) {}

    // The next run; false after the last. Malformed markup throws once the
    // runs before it have been taken: a "{" without "," or "}" after it
    // (number 0, no description), a count that is no number ("Type
    // mismatch", 13), a negative count or a "c" code beyond 255 (5).
    bool next(MarkupRun& run);

    // The text as measured for alignment: every stretch from a "{" to the
    // next "}" removed, the tagged characters kept.
    static QString plainText(const QString& text);

    // The number a symbol's text ("{s,1}5") names, its fraction cut off;
    // -1 (no symbol) for a number below 0 or beyond SymbolLimit. Text that
    // is no number throws Type mismatch (13).
    static int symbolNumber(const QString& text);
    static constexpr int SymbolLimit = 255;

private:
    QString m_text;
    qsizetype m_position = 0;
};
