#pragma once
// SaturationDiagramDrawer: draws a SaturationDiagram in millimetres into a
// frame of a drawing surface (a page's picture or the printer, alike):
// the axes with grid lines, tick labels in the context's decimal format and
// titles in the text markup; the saturation lines of each line set,
// labelled "S{t,1}r = 100 %" … at their right ends (with the grain density
// when there are several sets); each specimen as a marker of its record's
// shape and colour, in the warning colour above its 100 % line, labelled
// with its running number where the label finds room clear of markers,
// other labels and lines; with several records a legend of their codes
// above the diagram. Texts are Arial as on the result sheets.
#include "DrawingSurface.h"
#include "SaturationDiagram.h"

#include <QRectF>
#include <vector>

class clsGRAFIK;

class SaturationDiagramDrawer {
public:
    // The colour of the points above their 100 % line.
    static std::int32_t warningColour();
    // The marker shape (SymbolShapes) and colour of the k-th record.
    static int markerShape(int k);
    static std::int32_t markerColour(int k);

    void draw(DrawingSurface& surface, const SaturationDiagram& diagram, const QRectF& frameMm);

    // The plot area of the last drawing, and how many running numbers found no room.
    const QRectF& plotArea() const { return m_plot; }
    int unlabelled() const { return m_unlabelled; }

private:
    struct Curve {
        double Sr, rhoS, rhoW;
        double wStart, wEnd;   // the visible part, fractions
    };

    double x(double wPercent) const;
    double y(double rhoD) const;
    double legend(clsGRAFIK& grafik, DrawingSurface& surface, const SaturationDiagram& diagram, const QRectF& frame);
    void axes(clsGRAFIK& grafik, DrawingSurface& surface, const QRectF& frame);
    void lines(clsGRAFIK& grafik, DrawingSurface& surface, const SaturationDiagram& diagram);
    void points(DrawingSurface& surface, const SaturationDiagram& diagram);
    // Whether a rectangle is clear of the visible lines.
    bool clearOfLines(const QRectF& rect) const;

    // Occupied rectangles, found through a grid of cells over the plot.
    class Occupancy;

    QRectF m_plot;
    SaturationDiagram::Axis m_w, m_rho;
    std::vector<Curve> m_curves;
    int m_unlabelled = 0;
};
