// The cell grid of a built network against a plain map of cells: each cell
// lists its elements in the order registered, an element once per run of
// boxes in a row, negative and far cells and the cells of each sheet apart,
// over many growths of the table; nothing is found before the grid is
// finished, in an empty cell or on a sheet beyond the last.

#include "platform/product/wiring/WireNetModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A walk of elements over three sheets: boxes, short segments, long slanted
// segments (registered along their samples), elements of a box and a
// segment, some elements added twice in a row; one element more far out, or
// at a coordinate that is not a number (which lies in the first column).
// Every walk adds the same.
enum class Odd { None, Far, NotANumber };
void AddWalk(Grid& grid, int elements, Odd odd) {
    std::mt19937_64 random(11);
    auto coordinate = [&](long long reach) {
        return static_cast<double>(static_cast<long long>(random() % (2 * reach)) - reach) * 0.37;
    };
    for (int element = 0; element < elements; ++element) {
        const auto sheet = static_cast<std::uint32_t>(element % 3);
        const double x = coordinate(2500), y = coordinate(60);
        const double w = static_cast<double>(random() % 7) * 0.6;
        const double length = static_cast<double>(random() % 200);
        const double angle = static_cast<double>(random() % 360) * 0.0174533;
        const XqGeLineSeg2d segment(XqGePoint2d(x, y),
                                    XqGePoint2d(x + length * std::cos(angle), y + length * std::sin(angle)));
        const XqGeLineSeg2d shortSegment(XqGePoint2d(x, y), XqGePoint2d(x + w * 2.0, y));
        const auto kind = random() % 4;
        for (int twice = 0; twice < (element % 5 == 0 ? 2 : 1); ++twice) {
            if (kind == 0 || kind == 3) grid.addBox(element, x, y, x + w, y + w, sheet);
            if (kind == 1) grid.addSegment(element, shortSegment, 0.05, sheet);
            if (kind == 2 || kind == 3) grid.addSegment(element, segment, 0.05, sheet);
        }
        if (element != elements / 2) continue;
        if (odd == Odd::Far) grid.addBox(element, -3e9, 5e8, -3e9 + 1.0, 5e8, sheet);
        if (odd == Odd::NotANumber) grid.addBox(element, std::nan(""), 5.0, std::nan(""), 5.0, sheet);
    }
}

TEST(CellGridTest, BuildFromAWalkListsAsTheAddingAndFinish) {
    // The bound of the walk's boxes and segments (with their tolerance).
    const Grid::Bound walked{-1126.0, -223.0, 1126.0, 223.0, 3};
    auto cut = [](Grid::Bound bound) {
        bound.x1 = 600.0;
        return bound;
    };
    struct Case {
        const char* name;
        int elements;
        Odd odd;
        Grid::Bound bound;
        std::size_t expected; // about the registrations of the walk
        bool dense;           // the cells by column and row
        // By walk, whether the cells were by column and row then: the lists
        // (dense), the adding (not), or both.
        std::vector<bool> denseByWalk;
        XqGePoint2d oddPoint; // where the odd element is found
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"compact", 4000, Odd::None, walked, 1000000, true, {true}, {}},
        {"compact, fewer expected", 4000, Odd::None, walked, 0, true, {false}, {}},
        {"compact, bound cut short", 4000, Odd::None, cut(walked), 1000000, true, {true, false}, {}},
        {"compact, a sheet left out", 4000, Odd::None, {-1126.0, -223.0, 1126.0, 223.0, 2}, 1000000, true,
         {true, false}, {}},
        {"far-flung, in the bound", 4000, Odd::Far, {-3e9, -223.0, 1126.0, 5e8, 3}, 1000000, false, {false},
         {-3e9 + 0.5, 5e8 + 0.5}},
        {"far-flung, beyond the bound", 4000, Odd::Far, walked, 1000000, false, {true, false}, {-3e9 + 0.5, 5e8 + 0.5}},
        {"not a number", 4000, Odd::NotANumber, walked, 1000000, false, {true, false}, {nan, 5.5}},
        {"one element", 1, Odd::None, walked, 1000000, true, {true}, {}},
        {"no element", 0, Odd::None, {0.0, 0.0, 0.0, 0.0, 0}, 0, false, {false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid added(2.0);
        AddWalk(added, c.elements, c.odd);
        added.finish();
        Grid built(2.0);
        std::vector<bool> denseByWalk;
        built.build(
            [&](Grid& grid) {
                denseByWalk.push_back(grid.dense());
                AddWalk(grid, c.elements, c.odd);
            },
            c.bound, c.expected);
        EXPECT_EQ(denseByWalk, c.denseByWalk);
        EXPECT_EQ(built.dense(), c.dense);
        EXPECT_EQ(added.dense(), c.dense);
        // Every cell the walk can reach, on every sheet and one beyond.
        std::size_t listing = 0;
        for (std::uint32_t sheet = 0; sheet <= 3; ++sheet)
            for (double x = -1201.0; x <= 1201.0; x += 2.0)
                for (double y = -225.0; y <= 225.0; y += 2.0) {
                    const std::vector<int> list = Listed(built, x, y, sheet);
                    ASSERT_EQ(list, Listed(added, x, y, sheet)) << sheet << ": " << x << "," << y;
                    if (!list.empty()) ++listing;
                }
        EXPECT_EQ(listing > 1000, c.elements > 1000) << listing << " cells listing elements";
        if (c.odd != Odd::None) {
            const auto sheet = static_cast<std::uint32_t>((c.elements / 2) % 3);
            EXPECT_EQ(Listed(built, c.oddPoint.x, c.oddPoint.y, sheet), std::vector<int>{c.elements / 2});
            EXPECT_EQ(Listed(added, c.oddPoint.x, c.oddPoint.y, sheet), std::vector<int>{c.elements / 2});
        }
        std::vector<int> inBuilt, inAdded;
        EXPECT_EQ(built.inBox(-40.0, -20.0, 40.0, 20.0, inBuilt, 1), added.inBox(-40.0, -20.0, 40.0, 20.0, inAdded, 1));
        EXPECT_EQ(inBuilt, inAdded);
    }
}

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
