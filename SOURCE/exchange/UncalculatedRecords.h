#pragma once
// UncalculatedRecords: records an export needs results of but whose results
// are not valid — never calculated (no A1 row) or changed since (BONEU
// true). calculate() calculates them as "Neuberechnen" does: each as the only
// active record, its A1 row made anew, clsBERECHNEN, BONEU false; the active
// records are the same afterwards. The calculation shows its own messages
// ("VB-Fehler:", "Auswerten/Neuberechnen"); when one is cancelled, nothing
// of the run stays in the file.
#include <cstdint>
#include <vector>

class Connection;
class ProgressReporter;
class WorkingContext;

class UncalculatedRecords {
public:
    static std::vector<std::int32_t> among(Connection& connection, const std::vector<std::int32_t>& ids);
    // Returns false when a calculation was cancelled.
    static bool calculate(WorkingContext& context, ProgressReporter& progress, const std::vector<std::int32_t>& ids);
};
