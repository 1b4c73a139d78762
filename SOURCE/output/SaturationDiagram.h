#pragma once
// SaturationDiagram: the geometry of the dry density – water content
// diagram, without drawing. Each specimen is a point (w, ρd) judged against
// the lines of equal saturation of its record,
//
//     ρd = ρs / (1 + w·ρs / (Sr·ρw))        for Sr = 100 %, 90 %, 80 %,
//
// one set of lines per distinct pair of grain and water density. The axes
// get round limits that cover every point and, over the water contents
// shown, the 80 % line of every set, and at the right end the 100 % line
// too, so that each line ends inside the diagram where its label stands.
// Water contents are fractions in the records and percent on the axis.
#include <QList>
#include <QString>
#include <vector>

class SaturationDiagram {
public:
    // The saturations of the lines, from the highest line to the lowest.
    static constexpr double Saturations[] = {1.0, 0.9, 0.8};

    struct Specimen {
        int number = 0;      // running number
        double w = 0;        // water content, fraction
        double rhoD = 0;     // dry density, g/cm³
    };
    struct Record {
        QString code;
        double rhoS = 0;     // grain density; 0 or less: no lines
        double rhoW = 0;     // water density
        std::vector<Specimen> specimens;   // the points shown
        int leftOut = 0;     // specimens without volume or results, not shown
    };
    // One set of saturation lines.
    struct LineSet {
        double rhoS = 0;
        double rhoW = 0;
        bool operator==(const LineSet&) const = default;
    };
    // An axis from low to high with a tick every step; ticks are multiples of step.
    struct Axis {
        double low = 0;
        double high = 1;
        double step = 1;
        QList<double> ticks() const;
        // The digits after the point its tick labels need.
        int decimals() const;
    };

    explicit SaturationDiagram(std::vector<Record> records);

    const std::vector<Record>& records() const { return m_records; }
    // The distinct line sets in the order of the records; records without a
    // grain or water density have none.
    const QList<LineSet>& lineSets() const { return m_sets; }
    // The set of a record's lines, or -1.
    int lineSetOf(const Record& record) const;
    // Water content in percent, dry density in g/cm³.
    const Axis& wAxis() const { return m_w; }
    const Axis& rhoAxis() const { return m_rho; }
    // Whether a specimen lies above its record's 100 % line (physically
    // impossible: a wrong mass, volume or grain density).
    bool above(const Record& record, const Specimen& specimen) const;
    // Specimens left out over all records.
    int leftOut() const;
    // The number of points shown.
    int pointCount() const;

    // The dry density on a line of saturation Sr at water content w
    // (fraction); NaN where the line is not defined (no grain or water
    // density, 1 + w·ρs/(Sr·ρw) not above 0).
    static double dryDensity(double w, double Sr, double rhoS, double rhoW);
    // The water content (fraction) where that line reaches a dry density.
    static double waterContent(double rhoD, double Sr, double rhoS, double rhoW);
    // Round limits around low..high: a step of 1, 2, 2.5 or 5 times a power
    // of ten giving at most eight intervals, the limits multiples of it; a
    // range narrower than minimumSpan is widened about its middle first,
    // and every range by 4 % at each end.
    static Axis roundAxis(double low, double high, double minimumSpan);

private:
    void findLineSets();
    void findAxes();

    std::vector<Record> m_records;
    QList<LineSet> m_sets;
    Axis m_w;
    Axis m_rho;
};
