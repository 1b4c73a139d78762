#pragma once
// Clock: the current date and time, injectable so that printed footers and
// export dates can be tested exactly.
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;

    static Clock& instance();
    // Installs a clock; the caller keeps ownership. nullptr restores the system clock.
    static void install(Clock* clock);
};
