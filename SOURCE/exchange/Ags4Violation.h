#pragma once
// Ags4Violation: one place where an AGS4 file breaks a rule of the format:
// the rule's number as the format numbers it ("2a", "8", "10c"), the line of
// the file (1 = the first; 0 for the file as a whole) and what is wrong.
#include <QString>

struct Ags4Violation {
    QString rule;
    int line = 0;
    QString text;

    // "rule 8, line 42: ..." (English, as the format's own texts).
    QString describe() const
    {
        return "rule " + rule + (line > 0 ? ", line " + QString::number(line) : QString()) + ": " + text;
    }
};
