#pragma once
// What several benchmarks share: project databases of records with their
// specimens, and a dialog service that answers every message with OK
// and counts them (the benchmarks' data give none).
#include "SilentDialogs.h"

#include <QString>

struct CountingDialogs : SilentDialogs {
    int messages = 0;
    int msgBox(const QString&, int, const QString&, const QString&, int) override { return ++messages, Msg::Ok; }
};

// A new project database at path with records 1 .. records ("B1", ...,
// every one active), each with specimens 0 .. specimens − 1 in E2 and, with
// results, made-up results for them in A2.
void writeRecords(const QString& path, int records, int specimens, bool results);
// Record 1 alone, without results.
inline void writeRecord(const QString& path, int specimens)
{
    writeRecords(path, 1, specimens, false);
}
