#pragma once
// NumberFormat: a value shown with a number format pattern ("#0", "0.0",
// "#0.00", "0.000", ...) and the working context's decimal separator.
// Digits after the point are exactly as many as the pattern has; before it
// at least as many as the pattern has "0"s. Halves round away from zero on
// the number as it is written (15 significant digits, 7 in single precision).
// An empty pattern shows the value's ordinary text; a text that is no
// number is shown unchanged; Null and empty show nothing.
#include "Value.h"

class NumberFormat {
public:
    static QString format(const Value& value, const QString& pattern);
    // The number a value holds: a number, or a text that reads as one.
    static bool toNumber(const Value& value, double& number);
};
