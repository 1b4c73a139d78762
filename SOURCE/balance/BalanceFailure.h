#pragma once
// BalanceFailure: why no weight came from the balance, and the message that
// names the cause (German or English).
#include <QMetaType>
#include <QString>

struct BalanceFailure {
    enum class Cause { NoPort, NotOpened, Overload, Underload, BalanceError, WrongUnit, TimedOut, Lost, Garbage };
    Cause cause = Cause::TimedOut;
    // NotOpened: the system's reason; BalanceError: the balance's code;
    // WrongUnit: the unit; Garbage: the answer as received. Lost: the
    // system's reason, which the message leaves out: a line closed at the far
    // end reads as an end of file, which Qt reports with a stale error text.
    QString detail;
    QString port;           // NotOpened, Lost: the port concerned
    bool unstable = false;  // TimedOut: the balance answered, but never with a stable weight

    // SPRACHE: 1 English, 3 German.
    QString text(short sprache) const;
};
Q_DECLARE_METATYPE(BalanceFailure)
