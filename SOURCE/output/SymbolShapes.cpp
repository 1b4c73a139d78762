/*
 * Draws each numbered point symbol from lines, a box or a circle in the surface's current pen,
 * centred on (cx, cy); a number with no case draws nothing.
 */
#include "SymbolShapes.h"

namespace {
// Four half-diagonals of 0.75 from the centre, so the cross spans 1.5 across, like the other
// symbols.
void cross(DrawingSurface& s, double cx, double cy)
{
    s.line(cx, cy, cx + 0.75, cy + 0.75);
    s.line(cx, cy, cx - 0.75, cy + 0.75);
    s.line(cx, cy, cx + 0.75, cy - 0.75);
    s.line(cx, cy, cx - 0.75, cy - 0.75);
}
}

void SymbolShapes::draw(DrawingSurface& s, int number, double cx, double cy)
{
    switch (number) {
    case 0:
        cross(s, cx, cy);
        break;
    case 1:
    case 2:
        // Number 1 passes true for the box's fill flag and gives the filled square; 2 gives the
        // open one.
        s.box(cx - 0.5, cy - 0.5, cx + 0.5, cy + 0.5, number == 1);
        break;
    case 3:
        // The disc is filled in the fore colour, and then fill style and colour are set to
        // transparent and white so the solid fill does not carry over to later shapes.
        s.setFillColor(s.foreColor());
        s.setFillStyle(DrawingSurface::Solid);
        s.circle(cx, cy, 0.7);
        s.setFillStyle(DrawingSurface::Transparent);
        s.setFillColor(DrawingSurface::RGB(255, 255, 255));
        break;
    case 4:
        s.circle(cx, cy, 0.7);
        break;
    case 5:
        // The base is at cy + 0.33 and the apex at cy - 0.67; the corners' y offsets average (0.33
        // + 0.33 - 0.67) / 3 ≈ 0, so the centroid sits on the point.
        s.line(cx - 0.7, cy + 0.33, cx + 0.7, cy + 0.33);
        s.line(cx + 0.7, cy + 0.33, cx, cy - 0.67);
        s.line(cx, cy - 0.67, cx - 0.7, cy + 0.33);
        break;
    case 6:
        // The diagonal cross plus a horizontal and a vertical stroke 1.5 long gives eight arms.
        cross(s, cx, cy);
        s.line(cx - 0.75, cy, cx + 0.75, cy);
        s.line(cx, cy - 0.75, cx, cy + 0.75);
        break;
    default:
        break;
    }
}
