/*
 * Serves the current time through a replaceable instance: the installed clock when there is one,
 * otherwise a static clock reading the system time.
 */
#include "Clock.h"

namespace {
Clock* installed = nullptr;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

Clock& Clock::instance()
{
    static Clock system;
    return installed ? *installed : system;
}

void Clock::install(Clock* clock)
{
    installed = clock;
}
