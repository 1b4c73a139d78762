#pragma once
// SampleRecords: test records written straight into a project database —
// E1 with its code, comment, densities and active flag, E2 with its
// specimens — after the tables of records and results were emptied.
#include "Value.h"

#include <QList>
#include <QString>
#include <cstdint>

class Connection;

struct SampleSpecimen {
    Value M1, M2, MC, D, H, V;
};

// The specimen of the calculation's worked example: m1 118, m2 100, mC 20, V 50.
SampleSpecimen workedExample();

// Empties E1, E2, A1, A2 and M1.
void clearRecords(Connection& connection);
void addRecord(Connection& connection, std::int32_t id, const QString& code, float rhs, float rhw,
               const QList<SampleSpecimen>& specimens, bool active = true, const QString& comment = {});
