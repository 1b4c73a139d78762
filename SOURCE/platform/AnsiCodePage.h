#pragma once
// AnsiCodePage: characters of the Western ANSI code page (Windows-1252) by
// their code, as the markup's "c" tag names them (176 is °, 179 is ³).
#include <QChar>

class AnsiCodePage {
public:
    // The character with the code 0 to 255; codes outside raise
    // "Invalid procedure call or argument" (5).
    static QChar character(int code);
};
