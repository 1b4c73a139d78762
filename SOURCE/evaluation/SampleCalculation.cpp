/*
 * Computes one specimen's results from its masses, volume and densities in a fixed order. Each
 * result gets its own Formula, which records that result's first error and forces its value to 0.
 * Later formulas read that 0, and the function stops early when the volume or grain density is 0.
 */
#include "SampleCalculation.h"

#include <cmath>
#include <limits>

namespace {
// One formula's evaluation: the first error stops it, its value is then 0.
struct Formula {
    long error = 0;

    double divide(double dividend, double divisor)
    {
        if (divisor != 0)
            return dividend / divisor;
        // Only the first error is kept; later divisions in the same formula still return 0 without
        // changing it.
        if (!error)
            error = dividend == 0 ? RuntimeError::Overflow : RuntimeError::DivisionByZero;
        return 0;
    }

    float single(double value)
    {
        // A value beyond float range or not finite counts as an overflow, and any earlier error
        // also turns the stored value into 0.
        if (!error && (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()))
            error = RuntimeError::Overflow;
        return error ? 0.0f : static_cast<float>(value);
    }
};
}

SampleCalculation::Results SampleCalculation::calculate(const Inputs& in)
{
    Results r;
    // Stores the value and its error under the result's slot and returns the stored float, so
    // later formulas use the rounded value.
    const auto set = [&](Result result, auto&& formula) {
        Formula f;
        r.values[result] = f.single(formula(f));
        r.errors[result] = f.error;
        return r.values[result];
    };
    // Example: M1 120, M2 100, MC 20 gives W = 20 / 80 = 0.25.
    const float w = set(W, [&](Formula& f) { return f.divide(double(in.M1) - in.M2, double(in.M2) - in.MC); });
    // Without a volume, only W is filled; the other values and errors stay 0.
    if (in.V == 0)
        return r;
    // With V 40: RHD = 80 / 40 = 2.0, and RH = 1.25 × 2.0 = 2.5.
    const float rhd = set(RHD, [&](Formula& f) { return f.divide(double(in.M2) - in.MC, in.V); });
    set(RH, [&](Formula&) { return (double(w) + 1) * rhd; });
    const double rs = in.RHS;
    const double rw = in.RHW;
    // With RHS 2.65 and RHW 1: WSR = 1/2.0 − 1/2.65 ≈ 0.1226, SR ≈ 0.25 / 0.1226 ≈ 2.04, and E =
    // 2.65 / 2.0 − 1 = 0.325. An RHD of 0 makes each of these a division by zero.
    if (rs == 0)
        return r;
    set(SR, [&](Formula& f) { return f.divide(w, (f.divide(1, rhd) - 1 / rs) * rw); });
    set(RHSR, [&](Formula&) { return (rs - rw) * rhd / rs + rw; });
    set(WSR, [&](Formula& f) { return (f.divide(1, rhd) - 1 / rs) * rw; });
    set(E, [&](Formula& f) { return f.divide(rs, rhd) - 1; });
    return r;
}

RuntimeError SampleCalculation::error(long number)
{
    return RuntimeError(RuntimeError::Number(number));
}
