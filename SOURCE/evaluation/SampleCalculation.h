#pragma once
// SampleCalculation: the formulas of the calculation for one specimen, as
// a pure function of its inputs. Formulas are evaluated in double precision
// and stored as single precision. A value whose formula fails (0/0 is an
// invalid operation, reported as an overflow; anything else over 0 a
// division by zero; a result beyond single precision an overflow) is 0 and
// carries its error number; later formulas use it as 0. Without a volume
// only the water content is computed, without a grain density also the dry
// density and the density.
#include "RuntimeError.h"

#include <array>

class SampleCalculation {
public:
    struct Inputs {
        float M1 = 0;       // wet soil and container
        float M2 = 0;       // dry soil and container
        float MC = 0;       // container
        double V = 0;       // volume; 0 when not given
        float RHS = 0;      // grain density; 0 when not given
        float RHW = 0;      // water density
    };

    // The results in the order they are computed (and their errors reported).
    enum Result { W, RHD, RH, SR, RHSR, WSR, E, ResultCount };

    struct Results {
        std::array<float, ResultCount> values{};
        // 0, or the number of the error the value's formula raised.
        std::array<long, ResultCount> errors{};
    };

    static Results calculate(const Inputs& inputs);

    // The error a result's number stands for, as the run reports it.
    static RuntimeError error(long number);
};
