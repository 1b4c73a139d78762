#pragma once
// BalanceAnswer: what one line from a balance says — a weight with its unit,
// stable or not, or one of the balance's refusals, or a line that no command
// set knows.
#include <QString>

struct BalanceAnswer {
    enum class Kind { Stable, Unstable, Overload, Underload, BalanceError, Garbage };
    Kind kind = Kind::Garbage;
    double value = 0;   // Stable; Unstable when the balance sent a value
    QString unit;       // as the balance wrote it ("g", "kg", "lb"); empty when it sent none
    QString detail;     // BalanceError: the balance's code; Garbage: the line as received

    bool stable() const { return kind == Kind::Stable; }
};
