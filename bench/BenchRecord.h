#pragma once
// What several benchmarks share: a project database holding one record with
// many specimens, and a dialog service that answers every message with OK
// and counts them (the benchmarks' data give none).
#include "DialogService.h"

#include <QString>

struct CountingDialogs : DialogService {
    int messages = 0;
    int msgBox(const QString&, int, const QString&, const QString&, int) override { return ++messages, Msg::Ok; }
    QString inputBox(const QString&, const QString&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }
};

// A new project database at path with record 1 ("B1", active) and its
// specimens 0 .. specimens − 1 in E2.
void writeRecord(const QString& path, int specimens);
