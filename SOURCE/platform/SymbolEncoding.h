#pragma once
// SymbolEncoding: what the "Symbol" face shows for a text — Greek letters
// for Latin ones (r shows ρ, w shows ω, e shows ε; the capitals likewise).
// Other characters stay as they are.
#include <QString>

class SymbolEncoding {
public:
    static QString toGreek(const QString& text);
};
