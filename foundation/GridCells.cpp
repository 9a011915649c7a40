/*
 * Turns coordinates into grid cells, clamped to the edge cells, and grows the bounding area of
 * added boxes.
 */
#include "foundation/GridCells.h"

#include <algorithm>
#include <cmath>

long long GridCells::Column(double x) const {
    const double c = std::floor((x - minX) / cellW);
    // Written as a negation so that NaN, which fails every comparison, also lands in column 0.
    if (!(c > 0.0)) return 0;
    // Clamping is done in double, before the cast: with minX 0, cellW 10 and 5 columns, x 25 gives
    // 2 and x 70 gives 4.
    return c >= static_cast<double>(columns - 1) ? columns - 1 : static_cast<long long>(c);
}

long long GridCells::Row(double y) const {
    const double r = std::floor((y - minY) / cellH);
    if (!(r > 0.0)) return 0;
    return r >= static_cast<double>(rows - 1) ? rows - 1 : static_cast<long long>(r);
}

void GridArea::Add(double x0, double y0, double x1, double y1) {
    if (!any) {
        minX = x0, minY = y0, maxX = x1, maxY = y1;
        any = true;
        return;
    }
    minX = std::min(minX, x0), minY = std::min(minY, y0);
    maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
}
