// The cell of a coordinate in a grid laid over an area: inside, on the
// lines between cells, outside the area and not a number.

#include "foundation/GridCells.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(GridCellsTest, CoordinatesFallInTheirCellOrTheNearest) {
    GridCells grid;
    grid.minX = -10.0, grid.minY = 100.0, grid.cellW = 5.0, grid.cellH = 2.0;
    grid.columns = 4, grid.rows = 3;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x, y;
        long long column, row;
    };
    const Case cases[] = {
        {-10.0, 100.0, 0, 0}, {-5.0, 102.0, 1, 1},  {-5.000001, 101.999, 0, 0}, {9.999, 105.999, 3, 2},
        {10.0, 106.0, 3, 2},  {1e9, 1e9, 3, 2},     {-1e9, -1e9, 0, 0},         {nan, nan, 0, 0},
        {inf, -inf, 3, 0},    {-inf, inf, 0, 2},    {2.5, 103.0, 2, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid.Column(c.x), c.column) << c.x;
        EXPECT_EQ(grid.Row(c.y), c.row) << c.y;
    }
    EXPECT_EQ(grid.Count(), 12u);
    EXPECT_EQ(grid.Index(2, 3), 11u);
    EXPECT_EQ(grid.Index(1, 0), 4u);
}

} // namespace
