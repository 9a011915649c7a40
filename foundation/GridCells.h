#pragma once
// The cells of a grid laid over an area, columns from the left and rows from
// the bottom, numbered row by row: the column and row a coordinate falls in,
// the nearest one for a coordinate outside the area or not a number.

#include <cstddef>

// The area of the boxes added to it: empty until the first.
struct GridArea {
    bool any = false;
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;

    void Add(double x0, double y0, double x1, double y1);
};

struct GridCells {
    double minX = 0.0, minY = 0.0, cellW = 1.0, cellH = 1.0;
    long long columns = 0, rows = 0;

    long long Column(double x) const;
    long long Row(double y) const;
    std::size_t Index(long long row, long long column) const {
        return static_cast<std::size_t>(row * columns + column);
    }
    std::size_t Count() const { return static_cast<std::size_t>(columns * rows); }
};
