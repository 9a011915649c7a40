// The cell grid of a built network against a plain map of cells: each cell
// lists its elements in the order registered, an element once per run of
// boxes in a row, negative and far cells apart, over many growths of the
// table; nothing is found before the grid is finished or in an empty cell.

#include "platform/product/wiring/WireNetModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using wirenet::Grid;

std::vector<int> Listed(const Grid& grid, double x, double y) {
    const auto elements = grid.at(XqGePoint2d(x, y));
    return std::vector<int>(elements.begin(), elements.end());
}

// The same registrations over both layouts: compact (cells by column and
// row) and with one element far away (cells through the table).
void ExpectListsAsAMapOfCells(bool farElement) {
    Grid grid(2.0);
    std::map<std::pair<long long, long long>, std::vector<int>> reference;
    std::mt19937_64 random(5);
    auto add = [&](int element, double x, double y, double w) {
        grid.addBox(element, x, y, x + w, y + w);
        for (long long ix = grid.index(x); ix <= grid.index(x + w); ++ix)
            for (long long iy = grid.index(y); iy <= grid.index(y + w); ++iy) {
                std::vector<int>& list = reference[{ix, iy}];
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
    for (const auto& [cell, list] : reference) {
        const double x = static_cast<double>(cell.first) * 2.0 + 1.0, y = static_cast<double>(cell.second) * 2.0 + 1.0;
        ASSERT_EQ(Listed(grid, x, y), list) << "cell " << cell.first << "," << cell.second;
    }
    // Outside the extent on every side, and inside it but empty.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {1e6, 1e6}, {-1e6, 0.5}, {0.5, -1e6}, {0.5, 1e6}, {-4001.0, 0.5}, {4009.0, 0.5}, {0.5, 100.5}, {0.5, -32.5}})
        EXPECT_TRUE(Listed(grid, x, y).empty()) << x << "," << y;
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
    grid.finish();
    out.clear();
    EXPECT_TRUE(grid.inBox(0.0, -1.0, 2.9, 0.9, out));
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 3}));
    out.clear();
    EXPECT_FALSE(grid.inBox(0.0, 0.0, 100.0, 100.0, out)) << "too many cells to walk";
}

} // namespace
