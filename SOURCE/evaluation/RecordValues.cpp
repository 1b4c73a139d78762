#include "RecordValues.h"

#include "Recordset.h"

#include <algorithm>

double RecordValues::number(const Value& value)
{
    return value.isEmpty() || value.isNull() ? 0 : value.toDouble();
}

RecordValues RecordValues::read(Connection& connection, std::int32_t id)
{
    RecordValues record;
    record.ID = id;
    const std::vector<Value> key{Value(id)};
    Recordset e1(connection, "SELECT [KEN],[RHS],[RHW] FROM [E1] WHERE [ID]=?", key);
    if (!e1.IsEOF()) {
        record.KEN = e1.Field(0).toText();
        record.RHS = e1.Field(1).toSingle();
        record.RHW = e1.Field(2).toSingle();
    }

    // Running numbers 0 to the highest I1; without rows one, as the sheet has.
    Recordset e2(connection, "SELECT [I1],[M1],[M2],[MC],[D],[H],[V] FROM [E2] WHERE [ID]=? AND [I1]>=0 ORDER BY [I1]",
                 key);
    int highest = 0;
    if (!e2.IsEOF()) {
        e2.MoveLast();
        highest = std::max(0, int(e2.Field(0).toInteger()));
        e2.MoveFirst();
    }
    record.specimens.resize(std::size_t(highest) + 1);
    for (; !e2.IsEOF(); e2.MoveNext()) {
        Specimen& specimen = record.specimens[std::size_t(e2.Field(0).toInteger())];
        float* masses[] = {&specimen.M1, &specimen.M2, &specimen.MC};
        for (int k = 0; k < 3; ++k) {
            const Value mass = e2.Field(1 + k);
            specimen.massMissing[k] = mass.isNull();
            *masses[k] = mass.isNull() ? 0 : mass.toSingle();
        }
        specimen.D = e2.Field(4);
        specimen.H = e2.Field(5);
        specimen.V = e2.Field(6);
    }

    Recordset a2(connection,
                 "SELECT [I1],[RHD],[W],[RH],[E],[SR],[RHSR],[WSR] FROM [A2] WHERE [ID]=? AND [I1]>=0 AND [I1]<=?",
                 {Value(id), Value(std::int16_t(highest))});
    for (; !a2.IsEOF(); a2.MoveNext()) {
        Specimen& specimen = record.specimens[std::size_t(a2.Field(0).toInteger())];
        float* results[] = {&specimen.RHD, &specimen.W, &specimen.RH, &specimen.E,
                            &specimen.SR, &specimen.RHSR, &specimen.WSR};
        for (int k = 0; k < 7; ++k)
            *results[k] = a2.Field(1 + k).toSingle();
    }
    return record;
}
