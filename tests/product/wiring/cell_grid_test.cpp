// The cell grid of a built network against a plain map of cells: each cell
// lists its elements in the order registered, an element once per run of
// boxes in a row, negative and far cells and the cells of each sheet apart,
// over many growths of the table; nothing is found before the grid is
// finished, in an empty cell or on a sheet beyond the last.

#include "platform/product/wiring/WireNetModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using wirenet::Grid;

std::vector<int> Listed(const Grid& grid, double x, double y, std::uint32_t sheet = 0) {
    const auto elements = grid.at(XqGePoint2d(x, y), sheet);
    return std::vector<int>(elements.begin(), elements.end());
}

// The same registrations over both layouts: compact (cells by sheet,
// column and row) and with one element far away (cells through the table).
// The elements lie on three sheets over one another.
void ExpectListsAsAMapOfCells(bool farElement) {
    Grid grid(2.0);
    constexpr std::uint32_t kSheets = 3;
    std::map<std::tuple<std::uint32_t, long long, long long>, std::vector<int>> reference;
    std::mt19937_64 random(5);
    auto add = [&](int element, double x, double y, double w) {
        const auto sheet = static_cast<std::uint32_t>(element % kSheets);
        grid.addBox(element, x, y, x + w, y + w, sheet);
        for (long long ix = grid.index(x); ix <= grid.index(x + w); ++ix)
            for (long long iy = grid.index(y); iy <= grid.index(y + w); ++iy) {
                std::vector<int>& list = reference[{sheet, ix, iy}];
                if (list.empty() || list.back() != element) list.push_back(element);
            }
    };
    for (int element = 0; element < 20000; ++element) {
        // Boxes of one to three cells a side, over negative and positive
        // cells; every element twice in a row for some cells.
        const double x = static_cast<double>(static_cast<long long>(random() % 4000) - 2000);
        const double y = static_cast<double>(static_cast<long long>(random() % 60) - 30);
        const double w = static_cast<double>(random() % 5);
        for (int twice = 0; twice < (element % 3 == 0 ? 2 : 1); ++twice) add(element, x, y, w);
        if (farElement && element == 10000) add(element, -3e9, 5e8, 1.0);
    }
    EXPECT_TRUE(Listed(grid, 0.5, 0.5).empty()) << "nothing is found before the grid is finished";
    grid.finish();
    EXPECT_EQ(grid.dense(), !farElement);
    ASSERT_GT(reference.size(), 10000u) << "the table grew many times";
    std::size_t sheetsApart = 0; // cells whose place holds another sheet's elements too
    for (const auto& [cell, list] : reference) {
        const auto& [sheet, ix, iy] = cell;
        const double x = static_cast<double>(ix) * 2.0 + 1.0, y = static_cast<double>(iy) * 2.0 + 1.0;
        ASSERT_EQ(Listed(grid, x, y, sheet), list) << "sheet " << sheet << " cell " << ix << "," << iy;
        if (reference.count({(sheet + 1) % kSheets, ix, iy})) ++sheetsApart;
    }
    EXPECT_GT(sheetsApart, 1000u) << "the sheets lie over one another";
    // Outside the extent on every side, and inside it but empty; on a sheet
    // beyond the last, nothing anywhere.
    for (std::uint32_t sheet : {0u, 2u, kSheets, 1000u})
        for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1e6, 1e6},
                                                                         {-1e6, 0.5},
                                                                         {0.5, -1e6},
                                                                         {0.5, 1e6},
                                                                         {-4001.0, 0.5},
                                                                         {4009.0, 0.5},
                                                                         {0.5, 100.5},
                                                                         {0.5, -32.5}})
            EXPECT_TRUE(Listed(grid, x, y, sheet).empty()) << sheet << ": " << x << "," << y;
    for (const auto& [cell, list] : reference) {
        const auto& [sheet, ix, iy] = cell;
        if (sheet != 0) continue;
        EXPECT_TRUE(Listed(grid, static_cast<double>(ix) * 2.0 + 1.0, static_cast<double>(iy) * 2.0 + 1.0, kSheets)
                        .empty());
    }
}

TEST(CellGridTest, ListsAsAMapOfCellsByColumnAndRow) { ExpectListsAsAMapOfCells(false); }

TEST(CellGridTest, ListsAsAMapOfCellsThroughTheTableWhenFarFlung) { ExpectListsAsAMapOfCells(true); }

TEST(CellGridTest, AnElementMetAgainAfterAnotherIsListedAgain) {
    Grid grid(1.0);
    grid.addBox(7, 0.2, 0.2, 0.3, 0.3);
    grid.addBox(3, 0.2, 0.2, 0.3, 0.3);
    grid.addBox(7, 0.2, 0.2, 0.3, 0.3);
    grid.finish();
    EXPECT_EQ(Listed(grid, 0.5, 0.5), (std::vector<int>{7, 3, 7}));
}

TEST(CellGridTest, EmptyGridAndBoxWalk) {
    Grid empty(1.0);
    empty.finish();
    EXPECT_FALSE(empty.dense());
    EXPECT_TRUE(Listed(empty, 0.0, 0.0).empty());
    std::vector<int> out;
    EXPECT_TRUE(empty.inBox(0.0, 0.0, 3.0, 3.0, out));
    EXPECT_TRUE(out.empty());

    Grid grid(1.0);
    grid.addBox(1, 0.5, 0.5, 0.5, 0.5);
    grid.addBox(2, 2.5, 0.5, 2.5, 0.5);
    grid.addBox(3, -0.5, -0.5, 1.5, -0.5); // cells (-1,-1) and (0,-1), (1,-1)
    grid.addBox(4, 0.5, 0.5, 0.5, 0.5, 1);   // the cell of 1 on the next sheet
    grid.finish();
    out.clear();
    EXPECT_TRUE(grid.inBox(0.0, -1.0, 2.9, 0.9, out));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 3}));
    out.clear();
    EXPECT_TRUE(grid.inBox(0.0, -1.0, 2.9, 0.9, out, 1));
    EXPECT_EQ(out, (std::vector<int>{4}));
    out.clear();
    EXPECT_FALSE(grid.inBox(0.0, 0.0, 100.0, 100.0, out)) << "too many cells to walk";
}

TEST(CellGridTest, CoordinatesFarOutKeepToTheOutermostCellsOfTheirSide) {
    Grid grid(1.0);
    // Columns keep their order out to the farthest coordinates.
    const double far[] = {-1e300, -1e30, -1e16, -4.6e15, 4.6e15, 1e16, 1e30, 1e300};
    for (std::size_t i = 0; i + 1 < std::size(far); ++i) EXPECT_LE(grid.index(far[i]), grid.index(far[i + 1]));
    EXPECT_EQ(grid.index(1e30), -grid.index(-1e30));
    EXPECT_LT(grid.index(-1e30), grid.index(-1e15));
    EXPECT_GT(grid.index(1e30), grid.index(1e15));

    grid.addBox(1, 1e30, 0.0, 1e30, 0.5);
    grid.addBox(2, -1e30, 0.0, -1e30, 0.5);
    grid.addBox(3, 0.25, 0.25, 0.5, 0.5);
    grid.addSegment(4, XqGeLineSeg2d(XqGePoint2d(1e30, 10.0), XqGePoint2d(1e30, 12.0)), 0.1);
    grid.finish();
    EXPECT_EQ(Listed(grid, 1e30, 0.25), (std::vector<int>{1}));
    EXPECT_EQ(Listed(grid, -1e30, 0.25), (std::vector<int>{2}));
    EXPECT_EQ(Listed(grid, 0.4, 0.4), (std::vector<int>{3}));
    EXPECT_EQ(Listed(grid, 1e30, 11.0), (std::vector<int>{4}));
    std::vector<int> out;
    EXPECT_FALSE(grid.inBox(-1e30, 0.0, 1e30, 0.5, out)) << "too many cells to walk";
    EXPECT_FALSE(grid.inBox(-1e30, -1e30, 1e30, 1e30, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
