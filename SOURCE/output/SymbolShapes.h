#pragma once
// SymbolShapes: the point symbols of the diagrams and symbol cells, about
// 1.5 mm across, centred on a point, in the surface's fore colour.
//   0 cross, 1 filled square, 2 open square, 3 filled disc, 4 open circle,
//   5 triangle, 6 star; any other number draws nothing.
#include "DrawingSurface.h"

class SymbolShapes {
public:
    static void draw(DrawingSurface& surface, int number, double cx, double cy);
};
