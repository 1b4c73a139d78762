#pragma once
// RecordValues: what a result sheet shows of one record — its code, grain and
// water density and, for every running number from 0 to the highest I1, the
// specimen's stored inputs (E2) and results (A2) — read straight from the
// tables. A number that is missing or Null reads as 0, as the sheet reads it;
// whether a mass was missing is kept, for the plausibility notes.
#include "Value.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class Connection;

class RecordValues {
public:
    struct Specimen {
        float M1 = 0, M2 = 0, MC = 0;
        // M1, M2, MC stored as Null, or no row for the running number.
        std::array<bool, 3> massMissing{true, true, true};
        Value D, H, V;   // as stored; empty without a row
        float RHD = 0, W = 0, RH = 0, E = 0, SR = 0, RHSR = 0, WSR = 0;

        // The volume the calculation uses: empty and Null count as 0.
        double volume() const { return number(V); }
    };

    std::int32_t ID = 0;
    QString KEN;
    float RHS = 0, RHW = 0;
    std::vector<Specimen> specimens;

    // Whether the sheet shows a specimen's volume and the densities from it,
    // and the values that need the grain density as well.
    bool showsDensities(const Specimen& specimen) const { return specimen.volume() != 0; }
    bool showsSaturation(const Specimen& specimen) const { return showsDensities(specimen) && RHS != 0; }

    // A stored number; empty and Null count as 0.
    static double number(const Value& value);

    static RecordValues read(Connection& connection, std::int32_t id);
};
