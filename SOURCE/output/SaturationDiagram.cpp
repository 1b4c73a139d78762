/*
 * Computes the line sets and both axes once, at construction; the drawer only reads them
 * afterwards. findLineSets() must run before findAxes(), which stretches the density range over
 * each set's lines. roundAxis() fixes each axis's step and limits, and ticks() and decimals()
 * derive from those. dryDensity() and waterContent() are the two forms of one saturation line,
 * used by findAxes(), above() and the drawer.
 */
#include "SaturationDiagram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int MostIntervals = 8;
// The narrowest axes: 5 percentage points of water content, 0.1 g/cm³.
constexpr double NarrowestW = 5;
constexpr double NarrowestRho = 0.1;
// The axes without any point: a usual range of natural soils.
constexpr double EmptyWLow = 0, EmptyWHigh = 50;
constexpr double EmptyRhoLow = 1.0, EmptyRhoHigh = 2.2;
// Room added at both ends of an axis, a fraction of its range.
constexpr double Room = 0.04;
// Rounding noise when limits are multiples of the step.
constexpr double Tolerance = 1e-9;
}

QList<double> SaturationDiagram::Axis::ticks() const
{
    QList<double> list;
    // The count is rounded because a quotient like 4.9999999 must still give five intervals.
    const int intervals = int(std::lround((high - low) / step));
    for (int k = 0; k <= intervals; ++k)
        list << std::round((low + k * step) * 1e9) / 1e9;
    return list;
}

int SaturationDiagram::Axis::decimals() const
{
    // Gives the fewest decimals that show the step within 1e-6: step 5 gives 0, step 2.5 gives 1
    // and step 0.25 gives 2.
    for (int digits = 0; digits < 6; ++digits) {
        const double scaled = step * std::pow(10.0, digits);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6)
            return digits;
    }
    return 6;
}

SaturationDiagram::SaturationDiagram(std::vector<Record> records)
    : m_records(std::move(records))
{
    findLineSets();
    findAxes();
}

double SaturationDiagram::dryDensity(double w, double Sr, double rhoS, double rhoW)
{
    if (rhoS <= 0 || rhoW <= 0 || Sr <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Example: w 0.2, Sr 1, ρs 2.65 and ρw 1 give a denominator of 1.53 and ρd ≈ 1.732. A negative
    // w can bring the denominator to 0 or below, which gives NaN.
    const double denominator = 1 + w * rhoS / (Sr * rhoW);
    return denominator > 0 ? rhoS / denominator : std::numeric_limits<double>::quiet_NaN();
}

double SaturationDiagram::waterContent(double rhoD, double Sr, double rhoS, double rhoW)
{
    // This solves dryDensity() for w. With the same densities, ρd 1.732 gives (2.65/1.732 − 1) ×
    // 1/2.65 ≈ 0.2.
    return (rhoS / rhoD - 1) * Sr * rhoW / rhoS;
}

SaturationDiagram::Axis SaturationDiagram::roundAxis(double low, double high, double minimumSpan)
{
    if (high - low < minimumSpan) {
        const double middle = (low + high) / 2;
        low = middle - minimumSpan / 2;
        high = middle + minimumSpan / 2;
    }
    // A little room, so that no point sits on the frame.
    const double room = (high - low) * Room;
    low -= room;
    high += room;
    // Example: points from 12.3 to 31.7 get room of 0.776, giving 11.524 to 32.476; 20.952/8 =
    // 2.62 gives a magnitude of 1. Steps 1, 2 and 2.5 give 22, 12 and 9 intervals, while step 5
    // gives 10 to 35 in five.
    const double magnitude = std::pow(10.0, std::floor(std::log10((high - low) / MostIntervals)));
    Axis axis;
    for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
        axis.step = factor * magnitude;
        // The tolerance keeps a limit that is a multiple of the step but computed as 9.9999999999
        // from dropping one whole step.
        axis.low = std::floor(low / axis.step + Tolerance) * axis.step;
        axis.high = std::ceil(high / axis.step - Tolerance) * axis.step;
        // The first factor with at most eight intervals wins; if none has, the step of 20 ×
        // magnitude from the last pass stays.
        if (std::lround((axis.high - axis.low) / axis.step) <= MostIntervals)
            break;
    }
    return axis;
}

void SaturationDiagram::findLineSets()
{
    for (const Record& record : m_records) {
        if (record.rhoS <= 0 || record.rhoW <= 0)
            continue;
        const LineSet set{record.rhoS, record.rhoW};
        // Sets compare by exact equality of both densities and keep the order in which records
        // first bring them.
        if (!m_sets.contains(set))
            m_sets << set;
    }
}

int SaturationDiagram::lineSetOf(const Record& record) const
{
    // Records whose densities formed no set, such as a grain density of 0, give −1.
    return int(m_sets.indexOf(LineSet{record.rhoS, record.rhoW}));
}

void SaturationDiagram::findAxes()
{
    double wLow = std::numeric_limits<double>::infinity(), wHigh = -wLow;
    double rhoLow = wLow, rhoHigh = wHigh;
    for (const Record& record : m_records)
        for (const Specimen& s : record.specimens) {
            wLow = std::min(wLow, s.w * 100);
            wHigh = std::max(wHigh, s.w * 100);
            rhoLow = std::min(rhoLow, s.rhoD);
            rhoHigh = std::max(rhoHigh, s.rhoD);
        }
    // With no specimens the infinite starting values stay crossed, so the usual soil range is
    // used.
    if (wLow > wHigh) {
        wLow = EmptyWLow;
        wHigh = EmptyWHigh;
    }
    m_w = roundAxis(wLow, wHigh, NarrowestW);

    // The lines over the water contents shown; below 0 they lead nowhere.
    const double left = std::max(m_w.low, 0.0) / 100, right = m_w.high / 100;
    for (const LineSet& set : m_sets) {
        // Lines fall with water content, so the 80 % line is highest at the left and lowest at the
        // right, and the 100 % line at the right is the other end that must show. NaN values,
        // where a line is undefined, are skipped.
        const double lowest = Saturations[std::size(Saturations) - 1];
        for (double value : {dryDensity(left, lowest, set.rhoS, set.rhoW), dryDensity(right, lowest, set.rhoS, set.rhoW),
                             dryDensity(right, Saturations[0], set.rhoS, set.rhoW)})
            if (std::isfinite(value)) {
                rhoLow = std::min(rhoLow, value);
                rhoHigh = std::max(rhoHigh, value);
            }
    }
    // The range stays crossed only with neither specimens nor line sets.
    if (rhoLow > rhoHigh) {
        rhoLow = EmptyRhoLow;
        rhoHigh = EmptyRhoHigh;
    }
    m_rho = roundAxis(rhoLow, rhoHigh, NarrowestRho);
}

bool SaturationDiagram::above(const Record& record, const Specimen& specimen) const
{
    // Specimen water contents are fractions, as dryDensity() expects, so no percent conversion is
    // made here.
    const double line = dryDensity(specimen.w, Saturations[0], record.rhoS, record.rhoW);
    // Where the line is not defined (a water content far below 0) nothing lies above it.
    return std::isfinite(line) && specimen.rhoD > line;
}

int SaturationDiagram::leftOut() const
{
    int count = 0;
    for (const Record& record : m_records)
        count += record.leftOut;
    return count;
}

int SaturationDiagram::pointCount() const
{
    int count = 0;
    for (const Record& record : m_records)
        count += int(record.specimens.size());
    return count;
}
