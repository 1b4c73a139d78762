#pragma once
// PlausibilityNotes: short notes on specimens whose inputs or results are
// physically impossible or suspicious — a mass left empty and read as 0, m2
// above m1, mC not below m2, a water content below 0, a volume or grain
// density of 0 or less, a dry density above the grain density, a degree of
// saturation above 100 %. They judge the values a result sheet shows (the
// stored inputs and results), in German or English.
#include <QString>
#include <QStringList>
#include <span>

class RecordValues;

class PlausibilityNotes {
public:
    // The notes on one specimen, in a fixed order; empty when nothing is odd.
    static QStringList forSpecimen(const RecordValues& record, std::size_t number, bool english);

    // The line under a result sheet's table: every note with the running
    // numbers it concerns (with several records, each prefixed by its code);
    // empty when there is no note.
    static QString sheetLine(std::span<const RecordValues> records, bool english);
};
