/*
 * Loads everything a result sheet shows for one record straight from E1, E2 and A2. The densities
 * come from E1, the inputs from E2 indexed by running number, and the stored results from A2
 * written into the same specimen slots. Missing numbers become 0 as the calculation reads them,
 * while a missing mass is also recorded.
 */
#include "RecordValues.h"

#include "Connection.h"
#include "Statement.h"

double RecordValues::number(const Value& value)
{
    // Both empty and Null map to 0, so "not given" and "0" cannot be told apart afterwards.
    return value.isEmpty() || value.isNull() ? 0 : value.toDouble();
}

RecordValues RecordValues::read(Connection& connection, std::int32_t id)
{
    RecordValues record;
    record.ID = id;
    Statement e1 = connection.prepare("SELECT [KEN],[RHS],[RHW] FROM [E1] WHERE [ID]=?");
    e1.bind(1, Value(id));
    // Without an E1 row, KEN stays empty and both densities stay 0.
    if (e1.step()) {
        record.KEN = e1.value(0, ColumnType::Text).toText();
        // Null (the input form stores an empty density so) reads as 0, as
        // the calculation reads it.
        record.RHS = float(number(e1.value(1, ColumnType::Single)));
        record.RHW = float(number(e1.value(2, ColumnType::Single)));
    }

    // Running numbers 0 to the highest I1; without rows one, as the sheet has.
    Statement e2 = connection.prepare(
        "SELECT [I1],[M1],[M2],[MC],[D],[H],[V] FROM [E2] WHERE [ID]=? AND [I1]>=0 ORDER BY [I1]");
    e2.bind(1, Value(id));
    // There is always at least specimen 0, even with no E2 rows.
    record.specimens.resize(1);
    while (e2.step()) {
        const std::size_t number = std::size_t(e2.integer(0));
        // Running numbers are sorted, so the vector grows up to the highest I1. For I1 values 0, 3
        // the vector is 4 long, and 1 and 2 keep their defaults: masses 0 and marked missing, D, H
        // and V empty.
        if (number >= record.specimens.size())
            record.specimens.resize(number + 1);
        Specimen& specimen = record.specimens[number];
        float* masses[] = {&specimen.M1, &specimen.M2, &specimen.MC};
        for (int k = 0; k < 3; ++k) {
            const Value mass = e2.value(1 + k, ColumnType::Single);
            // A stored Null is marked missing and read as 0.
            specimen.massMissing[k] = mass.isNull();
            *masses[k] = mass.isNull() ? 0 : mass.toSingle();
        }
        specimen.D = e2.value(4, ColumnType::Single);
        specimen.H = e2.value(5, ColumnType::Single);
        specimen.V = e2.value(6, ColumnType::Single);
    }

    Statement a2 = connection.prepare(
        "SELECT [I1],[RHD],[W],[RH],[E],[SR],[RHSR],[WSR] FROM [A2] WHERE [ID]=? AND [I1]>=0 AND [I1]<?");
    a2.bind(1, Value(id));
    // A2 rows are limited to the running numbers E2 produced, which keeps the index below valid.
    a2.bindInteger(2, qsizetype(record.specimens.size()));
    while (a2.step()) {
        // A specimen without an A2 row keeps its results at 0.
        Specimen& specimen = record.specimens[std::size_t(a2.integer(0))];
        float* results[] = {&specimen.RHD, &specimen.W, &specimen.RH, &specimen.E,
                            &specimen.SR, &specimen.RHSR, &specimen.WSR};
        for (int k = 0; k < 7; ++k)
            *results[k] = a2.value(1 + k, ColumnType::Single).toSingle();
    }
    return record;
}
