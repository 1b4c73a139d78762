#pragma once
// BalanceSettings: which port the balance hangs on, how the line is set,
// which command set it speaks and how long a reading may take. Kept in the
// per-user settings store, under keys beginning with "Balance"; a missing or
// unreadable entry reads as the command set's usual value.
#include "BalanceCommandSet.h"
#include "SerialLine.h"

class SystemEnvironment;

struct BalanceSettings {
    SerialLine line = BalanceCommandSet::standardLine(BalanceCommandSet::Id::A);
    BalanceCommandSet::Id commandSet = BalanceCommandSet::Id::A;
    int timeoutMs = standardTimeoutMs;

    static constexpr int standardTimeoutMs = 10000;
    static constexpr int shortestTimeoutMs = 100;
    static constexpr int longestTimeoutMs = 600000;

    static BalanceSettings load(const SystemEnvironment& environment);
    void save(SystemEnvironment& environment) const;
};
