/*
 * Draws a SaturationDiagram into a frame in millimetres. draw() saves the surface's settings,
 * draws the legend, sizes the plot rectangle around tick labels, titles and line labels, then
 * draws axes, lines and points in that order and restores the settings. lines() stores each drawn
 * line's visible water-content range in m_curves, which points() reads through clearOfLines() to
 * keep running numbers off the lines. Markers and numbers fill an Occupancy raster so later
 * numbers avoid them, and numbers with no free place are counted in m_unlabelled.
 */
#include "SaturationDiagramDrawer.h"

#include "NumberFormat.h"
#include "SymbolShapes.h"
#include "TextMarkup.h"
#include "clsGRAFIK.h"

#include <algorithm>
#include <cmath>

namespace {
// Fonts in points: the sheets' tables are Arial 8.
constexpr short TextSize = 8, TitleSize = 9, NumberSize = 7;
// Line widths in millimetres.
constexpr float FrameWidth = 0.25f, GridWidth = 0.1f, CurveWidth = 0.3f;
// Gaps in millimetres.
constexpr double TickGap = 1.2, TitleGap = 1.5, LabelGap = 1.5, MarkerHalf = 0.9, NumberGap = 0.5;
// Legend sizes in millimetres: the row height, the room for a marker before its code, and the
// space after each entry.
constexpr double LegendRow = 4.5, LegendMarker = 4, LegendSpacing = 6;
constexpr int LegendRows = 2;
// Segments of a drawn saturation line.
constexpr int CurveSegments = 80;

const std::int32_t Black = DrawingSurface::RGB(0, 0, 0);
const std::int32_t GridGrey = DrawingSurface::RGB(200, 200, 200);
const std::int32_t LineGrey = DrawingSurface::RGB(70, 70, 70);

// Shape numbers passed to SymbolShapes::draw, taken in this order by record index.
const int Shapes[] = {3, 1, 5, 4, 2, 0, 6};
// Record colours; red is the warning colour's alone.
const std::int32_t Colours[] = {
    DrawingSurface::RGB(0, 0, 0),     DrawingSurface::RGB(0, 70, 170),  DrawingSurface::RGB(0, 120, 50),
    DrawingSurface::RGB(120, 40, 160), DrawingSurface::RGB(140, 90, 20), DrawingSurface::RGB(0, 130, 140),
};

QString number(double value, int decimals)
{
    return NumberFormat::format(Value(value), decimals == 0 ? QStringLiteral("0") : "0." + QString(decimals, '0'));
}

void lineSettings(clsGRAFIK& grafik, short style, float width, std::int32_t colour)
{
    grafik.LINIENEINSTELLUNGEN(style, width, colour);
}

void font(clsGRAFIK& grafik, short size, std::int32_t colour = 0)
{
    grafik.SCHRIFTEINSTELLUNGEN("", size, false, false, false, colour);
}

void text(clsGRAFIK& grafik, double x, double y, QString markup, short halign, short valign, short angle = 0)
{
    grafik.TEXT(float(x), float(y), markup, 0, angle, halign, valign);
}
}

// The plot's occupied area as a raster of fine cells: a label is checked
// cell by cell under it, however crowded the plot, in time of its own size.
class SaturationDiagramDrawer::Occupancy {
public:
    // Each direction gets one cell more than the area needs, so a rectangle reaching the right or
    // bottom edge still has a cell: a 100 × 60 mm plot gives 401 × 241 cells.
    explicit Occupancy(const QRectF& area)
        : m_area(area),
          m_columns(std::max(1, int(std::ceil(area.width() / Cell)) + 1)),
          m_rows(std::max(1, int(std::ceil(area.height() / Cell)) + 1)),
          m_cells(std::size_t(m_columns) * std::size_t(m_rows), 0)
    {
    }

    // Whether no cell under the rectangle is taken (cells it only touches count).
    bool free(const QRectF& rect) const
    {
        // The check stops at the first taken cell.
        const Span span = spanOf(rect);
        for (int r = span.r0; r <= span.r1; ++r)
            for (int c = span.c0; c <= span.c1; ++c)
                if (m_cells[index(r, c)])
                    return false;
        return true;
    }

    void take(const QRectF& rect)
    {
        const Span span = spanOf(rect);
        for (int r = span.r0; r <= span.r1; ++r)
            for (int c = span.c0; c <= span.c1; ++c)
                m_cells[index(r, c)] = 1;
    }

private:
    static constexpr double Cell = 0.25;   // millimetres
    struct Span {
        int c0, c1, r0, r1;
    };

    Span spanOf(const QRectF& rect) const
    {
        // Coordinates outside the area clamp to the edge cells, so a marker overlapping the frame
        // marks border cells instead of indexing past the vector.
        const auto column = [&](double x) { return std::clamp(int((x - m_area.left()) / Cell), 0, m_columns - 1); };
        const auto row = [&](double y) { return std::clamp(int((y - m_area.top()) / Cell), 0, m_rows - 1); };
        return {column(rect.left()), column(rect.right()), row(rect.top()), row(rect.bottom())};
    }
    // Cells are stored row by row.
    std::size_t index(int r, int c) const { return std::size_t(r) * std::size_t(m_columns) + std::size_t(c); }

    QRectF m_area;
    int m_columns, m_rows;
    std::vector<unsigned char> m_cells;
};

std::int32_t SaturationDiagramDrawer::warningColour()
{
    return DrawingSurface::RGB(210, 0, 0);
}

int SaturationDiagramDrawer::markerShape(int k)
{
    // Shapes repeat every seven records and colours every six. Records 0 and 6 share black but
    // differ in shape, and only records 42 apart repeat both.
    return Shapes[std::size_t(k) % std::size(Shapes)];
}

std::int32_t SaturationDiagramDrawer::markerColour(int k)
{
    return Colours[std::size_t(k) % std::size(Colours)];
}

double SaturationDiagramDrawer::x(double wPercent) const
{
    // Example: a plot 100 mm wide from left 20, on an axis from 10 to 35 %, maps w 22.5 to 20 +
    // 0.5 × 100 = 70 mm.
    return m_plot.left() + (wPercent - m_w.low) / (m_w.high - m_w.low) * m_plot.width();
}

double SaturationDiagramDrawer::y(double rhoD) const
{
    // The mapping is inverted because surface y grows downwards, so the axis low lies on the
    // plot's bottom.
    return m_plot.bottom() - (rhoD - m_rho.low) / (m_rho.high - m_rho.low) * m_plot.height();
}

void SaturationDiagramDrawer::draw(DrawingSurface& surface, const SaturationDiagram& diagram, const QRectF& frame)
{
    // The surface's settings as they were afterwards.
    const DrawingSurface::ScaleState scale = surface.scaleState();
    const SurfaceFont previousFont = surface.font();
    const std::int32_t previousColour = surface.foreColor();
    const int previousStyle = surface.drawStyle(), previousWidth = surface.drawWidth();
    // Every size in this file is in millimetres from here on; restoreScale() gives the caller's
    // scale back at the end.
    surface.setScaleMode(DrawingSurface::Millimeter);
    clsGRAFIK grafik;
    grafik.setEOBJEKT(&surface);
    // The axes are copied into members because x() and y() read them. m_unlabelled counts only
    // this call's numbers.
    m_w = diagram.wAxis();
    m_rho = diagram.rhoAxis();
    m_unlabelled = 0;

    // The legend is drawn first because its height fixes the plot's top.
    const double legendHeight = legend(grafik, surface, diagram, frame);
    // Room for the tick labels and the titles, and at the right for the lines' labels.
    font(grafik, TextSize);
    double tickWidth = 0;
    for (double tick : m_rho.ticks())
        tickWidth = std::max(tickWidth, surface.textWidth(number(tick, m_rho.decimals())));
    const double textHeight = surface.textHeight("0");
    double labelWidth = 0;
    const bool withGrain = diagram.lineSets().size() > 1;
    for (const SaturationDiagram::LineSet& set : diagram.lineSets())
        labelWidth = std::max(labelWidth, surface.textWidth(TextMarkup::plainText(
                                              "S{t,1}r = 100 %" + (withGrain ? ", {g,1}r{t,1}s = " + number(set.rhoS, 3) : ""))));
    font(grafik, TitleSize);
    const double titleHeight = surface.textHeight("0");
    // Left: title height, gap, widest tick label, gap and 1 mm. Top: legend plus 2 mm. Right: the
    // widest line label and its gap. Bottom: one tick-label line and the water-content title.
    m_plot = QRectF(QPointF(frame.left() + titleHeight + TitleGap + tickWidth + TickGap + 1, frame.top() + legendHeight + 2),
                    QPointF(frame.right() - labelWidth - LabelGap - 1,
                            frame.bottom() - textHeight - TickGap - titleHeight - TitleGap));

    // The grid comes first so lines and points lie over it. lines() must precede points(), which
    // reads the m_curves that lines() fills.
    axes(grafik, surface, frame);
    lines(grafik, surface, diagram);
    points(surface, diagram);
    surface.setFont(previousFont);
    surface.setForeColor(previousColour);
    surface.setDrawStyle(previousStyle);
    surface.setDrawWidth(previousWidth);
    surface.restoreScale(scale);
}

double SaturationDiagramDrawer::legend(clsGRAFIK& grafik, DrawingSurface& surface, const SaturationDiagram& diagram,
                                       const QRectF& frame)
{
    const auto& records = diagram.records();
    // A single record needs no legend and takes no height.
    if (records.size() < 2)
        return 0;
    font(grafik, TextSize);
    // Entries left to right in rows; what does not fit the rows ends in "...".
    const double left = frame.left() + 20, right = frame.right() - 20;
    double ex = left;
    int row = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const double width = LegendMarker + surface.textWidth(records[k].code) + LegendSpacing;
        // An entry wraps only if something already stands in the row, so an entry wider than the
        // row is drawn there anyway.
        if (ex + width > right && ex > left) {
            if (++row == LegendRows)
                break;
            ex = left;
        }
        const double cy = frame.top() + row * LegendRow + LegendRow / 2;
        // On the last row, when more records follow and this entry plus "..." would pass the right
        // limit, "..." takes its place and the rest are dropped.
        if (row == LegendRows - 1 && k + 1 < records.size() && ex + width + surface.textWidth("...") > right) {
            text(grafik, ex, cy, QStringLiteral("..."), 0, 1);
            break;
        }
        surface.setForeColor(markerColour(int(k)));
        // The marker sits at ex + 1 and the code starts at ex + 3, both centred on the row's
        // middle.
        SymbolShapes::draw(surface, markerShape(int(k)), ex + 1, cy);
        font(grafik, TextSize);
        text(grafik, ex + LegendMarker - 1, cy, records[k].code, 0, 1);
        ex += width;
    }
    // The height is 4.5 mm per row reached: 4.5 for one row, 9 for two.
    return (row + 1) * LegendRow;
}

void SaturationDiagramDrawer::axes(clsGRAFIK& grafik, DrawingSurface& surface, const QRectF& frame)
{
    // The thin grey grid is drawn before the black frame so the frame covers the grid's end lines.
    lineSettings(grafik, 0, GridWidth, GridGrey);
    for (double tick : m_w.ticks())
        surface.line(x(tick), m_plot.top(), x(tick), m_plot.bottom());
    for (double tick : m_rho.ticks())
        surface.line(m_plot.left(), y(tick), m_plot.right(), y(tick));
    lineSettings(grafik, 0, FrameWidth, Black);
    surface.box(m_plot.left(), m_plot.top(), m_plot.right(), m_plot.bottom());

    font(grafik, TextSize);
    for (double tick : m_w.ticks())
        text(grafik, x(tick), m_plot.bottom() + TickGap, number(tick, m_w.decimals()), 1, 0);
    for (double tick : m_rho.ticks())
        text(grafik, m_plot.left() - TickGap, y(tick), number(tick, m_rho.decimals()), 2, 1);
    const double tickHeight = surface.textHeight("0");
    font(grafik, TitleSize);
    // The water-content title goes below the tick labels, so its offset adds their height.
    text(grafik, m_plot.center().x(), m_plot.bottom() + TickGap + tickHeight + TitleGap / 2, "w [%]", 1, 0);
    // The density title is turned 90° with halign 1 and valign 0, anchored on the frame's left
    // edge at the plot's vertical middle.
    text(grafik, frame.left(), m_plot.center().y(), QString::fromUtf8("{g,1}r{t,1}d [g/cm³]"), 1, 0, 90);
}

void SaturationDiagramDrawer::lines(clsGRAFIK& grafik, DrawingSurface& surface, const SaturationDiagram& diagram)
{
    // m_curves is rebuilt on every draw, so clearOfLines() sees only this diagram's lines.
    m_curves.clear();
    struct Label {
        QString text;
        double y;
    };
    std::vector<Label> labels;
    const bool withGrain = diagram.lineSets().size() > 1;
    for (qsizetype k = 0; k < diagram.lineSets().size(); ++k) {
        const SaturationDiagram::LineSet& set = diagram.lineSets()[k];
        // Each set its own dash pattern: solid, dashed, dotted, ...
        lineSettings(grafik, short(k % 5), CurveWidth, LineGrey);
        for (double Sr : SaturationDiagram::Saturations) {
            // The part inside the plot: from where the line comes down through
            // the top to where it leaves through the bottom or the right.
            const double wTop = SaturationDiagram::waterContent(m_rho.high, Sr, set.rhoS, set.rhoW);
            const double wBottom = SaturationDiagram::waterContent(m_rho.low, Sr, set.rhoS, set.rhoW);
            // Example: ρs 2.65 and ρw 1 at 100 % on a density axis from 1.4 to 2.0 give wTop ≈
            // 0.123 and wBottom ≈ 0.337. On a 10 to 35 % axis the line is drawn from 0.123 to
            // 0.337.
            const double start = std::max(m_w.low / 100, wTop), end = std::min(m_w.high / 100, wBottom);
            // The negated test also skips a line whose start or end is NaN.
            if (!(start < end))
                continue;
            // The stored range lets clearOfLines() test labels against exactly the part drawn.
            m_curves.push_back({Sr, set.rhoS, set.rhoW, start, end});
            double px = x(start * 100), py = y(SaturationDiagram::dryDensity(start, Sr, set.rhoS, set.rhoW));
            // Eighty straight segments approximate the curve; afterwards py holds the right end's
            // y, where the label goes.
            for (int i = 1; i <= CurveSegments; ++i) {
                const double w = start + (end - start) * i / CurveSegments;
                const double nx = x(w * 100), ny = y(SaturationDiagram::dryDensity(w, Sr, set.rhoS, set.rhoW));
                surface.line(px, py, nx, ny);
                px = nx;
                py = ny;
            }
            // Only lines that leave through the right edge, ending at the axis maximum within
            // 1e-12, get a label beside their end.
            if (end >= m_w.high / 100 - 1e-12)
                labels.push_back({"S{t,1}r = " + QString::number(std::lround(Sr * 100)) + " %"
                                      + (withGrain ? ", {g,1}r{t,1}s = " + number(set.rhoS, 3) : QString()),
                                  py});
        }
    }
    // The labels beside the right ends, pushed apart where ends lie close.
    font(grafik, TextSize);
    const double height = surface.textHeight("0") + 0.3;
    // Example with a spacing of 3.3: ends at 50, 51 and 52 become 50, 53.3 and 56.6 going down.
    // With the bottom at 55, the upward pass gives 48.4, 51.7 and 55.
    std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.y < b.y; });
    for (std::size_t i = 1; i < labels.size(); ++i)
        labels[i].y = std::max(labels[i].y, labels[i - 1].y + height);
    // The second pass runs upwards, so no label passes the plot's bottom and the spacing from the
    // first pass survives.
    for (std::size_t i = labels.size(); i-- > 0;) {
        const double limit = i + 1 < labels.size() ? labels[i + 1].y - height : m_plot.bottom();
        labels[i].y = std::min(labels[i].y, limit);
    }
    lineSettings(grafik, 0, 0, Black);
    for (const Label& label : labels)
        text(grafik, m_plot.right() + LabelGap, label.y, label.text, 0, 1);
}

bool SaturationDiagramDrawer::clearOfLines(const QRectF& rect) const
{
    // A line falls with the water content: over the rectangle's width it
    // covers the heights between its values at the two sides.
    const double w0 = m_w.low + (rect.left() - m_plot.left()) / m_plot.width() * (m_w.high - m_w.low);
    const double w1 = m_w.low + (rect.right() - m_plot.left()) / m_plot.width() * (m_w.high - m_w.low);
    for (const Curve& curve : m_curves) {
        // The rectangle's water contents are clipped to the line's drawn range; a == b still
        // counts as overlapping.
        const double a = std::max(w0 / 100, curve.wStart), b = std::min(w1 / 100, curve.wEnd);
        if (a > b)
            continue;
        // Because the line falls, its y at a is the band's top and at b its bottom. Any overlap of
        // that band with the rectangle refuses it, even where the line passes beside a corner.
        const double top = y(SaturationDiagram::dryDensity(a, curve.Sr, curve.rhoS, curve.rhoW));
        const double bottom = y(SaturationDiagram::dryDensity(b, curve.Sr, curve.rhoS, curve.rhoW));
        if (bottom >= rect.top() && top <= rect.bottom())
            return false;
    }
    return true;
}

void SaturationDiagramDrawer::points(DrawingSurface& surface, const SaturationDiagram& diagram)
{
    struct Point {
        double x, y;
        int number;
        bool above;
    };
    std::vector<Point> all;
    all.reserve(std::size_t(diagram.pointCount()));
    Occupancy occupied(m_plot);
    surface.setDrawStyle(0);
    // The marker pen is 0.15 mm in pixels, at least one pixel.
    surface.setDrawWidth(std::max(1, int(std::lround(0.15 * surface.pixelsPerUnitX()))));
    // The points above their line last, on top of the others.
    for (bool aboveLine : {false, true}) {
        const auto& records = diagram.records();
        for (std::size_t k = 0; k < records.size(); ++k) {
            surface.setForeColor(aboveLine ? warningColour() : markerColour(int(k)));
            for (const SaturationDiagram::Specimen& s : records[k].specimens) {
                // Each specimen matches exactly one of the two passes, so each is drawn once.
                if (diagram.above(records[k], s) != aboveLine)
                    continue;
                const Point p{x(s.w * 100), y(s.rhoD), s.number, aboveLine};
                SymbolShapes::draw(surface, markerShape(int(k)), p.x, p.y);
                // A 1.8 mm square around each marker is taken, so no running number covers a
                // marker.
                occupied.take(QRectF(p.x - MarkerHalf, p.y - MarkerHalf, 2 * MarkerHalf, 2 * MarkerHalf));
                all.push_back(p);
            }
        }
    }

    // Running numbers: those above the line first, each at the first place
    // around its marker that is clear; none where there is no such place.
    SurfaceFont numberFont;
    // A default SurfaceFont at 7 points is used; its other fields do not come from the surface's
    // font.
    numberFont.size = NumberSize;
    surface.setFont(numberFont);
    const double digit = surface.textWidth("0"), height = surface.textHeight("0");
    const double d = MarkerHalf + NumberGap;
    // The stable sort puts the above-line points first and keeps record and drawing order within
    // each group.
    std::stable_sort(all.begin(), all.end(), [](const Point& a, const Point& b) { return a.above > b.above; });
    for (const Point& p : all) {
        const QString label = QString::number(p.number);
        // The width assumes every digit is as wide as "0": "123" with a 1.4 mm digit takes 4.2 mm.
        const double w = digit * double(label.size());
        // Places are tried in this order: right centred, right above, right below, the same three
        // on the left, then centred above and below. Each is 1.4 mm from the marker's centre, and
        // the diagonal ones are pulled in by 0.4 mm.
        const QPointF places[] = {
            {p.x + d, p.y - height / 2},         {p.x + d, p.y - d - height + 0.4}, {p.x + d, p.y + d - 0.4},
            {p.x - d - w, p.y - height / 2},     {p.x - d - w, p.y - d - height + 0.4},
            {p.x - d - w, p.y + d - 0.4},        {p.x - w / 2, p.y - d - height},   {p.x - w / 2, p.y + d},
        };
        bool placed = false;
        for (const QPointF& place : places) {
            const QRectF rect(place, QSizeF(w, height));
            // A place must lie wholly inside the plot, cover no taken cell and keep clear of every
            // drawn line.
            if (!m_plot.contains(rect) || !occupied.free(rect) || !clearOfLines(rect))
                continue;
            // The number takes its cells so later numbers avoid it.
            occupied.take(rect);
            surface.setForeColor(p.above ? warningColour() : Black);
            surface.setCurrentX(place.x());
            surface.setCurrentY(place.y());
            surface.print(label);
            placed = true;
            break;
        }
        // A number is counted when all eight places fail and it is left undrawn.
        if (!placed)
            ++m_unlabelled;
    }
}
