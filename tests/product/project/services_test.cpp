/*
 * Checks small services that need no project: natural ordering of names, the point tolerance, the
 * terminal key separator, fitting a rectangle into a work area, and sheet sizes by name. Three of
 * the tests walk a table, and SCOPED_TRACE names the row that failed. The tolerance and the work
 * area outlive the call that sets them, so the tests that change them end on the usual values.
 */
#include "platform/product/project/WelkoServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(NaturalCompare, Table) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"A2", "A10", -1},
        {"A10", "A2", 1},
        {"A10", "A10", 0},
        {"a10", "A10", 0},          // case does not count
        {"sheet", "SHEET", 0},
        {"abc", "ABD", -1},
        {"/p/s9.dxf", "/p/s10.dxf", -1},
        {"/p/s10.dxf", "/p/S9.dxf", 1},
        {"A1", "A01", -1},          // equal numbers: the shorter spelling first
        {"A01", "A1", 1},
        {"A01B", "A1C", -1},        // a later difference decides before the padding
        {"x2y10", "x2y9", 1},
        {"x", "x1", -1},
        {"", "", 0},
        {"", "a", -1},
        {"1", "a", -1},             // digits sort before letters
        {"99999999999999999999", "100000000000000000000", -1}, // longer than any integer
        {"é2", "É10", -1},          // non-ASCII letters ignore case too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(WELKONUM_NaturalCompare(c.a, c.b), c.order);
        // Swapping the arguments must flip the sign. The results are compared with exactly -1, 0
        // and 1, so returning some other negative or positive number would fail.
        EXPECT_EQ(WELKONUM_NaturalCompare(c.b, c.a), -c.order);
    }
}

TEST(NaturalCompare, SortsDrawingPaths) {
    std::vector<std::string> paths = {"/p/S10.dxf", "/p/s2.dxf", "/p/s1.dxf", "/p/a.dxf", "/p/s100.dxf"};
    // The three-way result becomes a "less than" for the sort. A plain byte sort would put
    // "/p/S10.dxf" first, because 'S' is below 'a' and 's'.
    std::stable_sort(paths.begin(), paths.end(),
                     [](const std::string& a, const std::string& b) { return WELKONUM_NaturalCompare(a, b) < 0; });
    EXPECT_EQ(paths, (std::vector<std::string>{"/p/a.dxf", "/p/s1.dxf", "/p/s2.dxf", "/p/S10.dxf", "/p/s100.dxf"}));
}

TEST(PointTolerance, DefaultAndSet) {
    EXPECT_DOUBLE_EQ(WELKONTG_PointTolerance(), 0.01);
    WELKONTG_SetPointTolerance(0.5);
    EXPECT_DOUBLE_EQ(WELKONTG_PointTolerance(), 0.5);
    // Zero is not kept as a tolerance. It brings back the default 0.01, which also leaves the
    // shared value as it was found.
    WELKONTG_SetPointTolerance(0);
    EXPECT_DOUBLE_EQ(WELKONTG_PointTolerance(), 0.01);
}

// The terminal keys join CN_NAME and PIN1 with "^": a through-pin pair
// written with the separator must name the same terminal.
TEST(NameSeparator, IsTheCaretOfTheTerminalKeys) { EXPECT_EQ(WELKOUIM_NameSeparator(), '^'); }

namespace {
// The fit calls accept this local type by reference and by pointer and change it in place.
struct TestRect {
    int left, top, right, bottom;
};
} // namespace

TEST(FitRectToWorkArea, Table) {
    WELKOUIM_SetWorkArea(0, 0, 1920, 1040);
    struct Case {
        TestRect in;
        int mode;
        TestRect out;
    };
    // Mode 1 moves without resizing: {1800, 900, 2200, 1200} is 400 by 300, so right 1920 gives
    // left 1520 and bottom 1040 gives top 740. Mode 0 moves first as well, as the last row shows,
    // and cuts only what still sticks out.
    const Case cases[] = {
        {{100, 100, 500, 400}, 1, {100, 100, 500, 400}},       // inside: unchanged
        {{1800, 900, 2200, 1200}, 1, {1520, 740, 1920, 1040}}, // past the right and bottom
        {{-300, -50, 100, 250}, 1, {0, 0, 400, 300}},          // past the left and top
        {{-10, 10, 2500, 200}, 1, {0, 10, 2510, 200}},         // wider than the area, size kept
        {{-10, 10, 2500, 200}, 0, {0, 10, 1920, 200}},         // mode 0 cuts it
        {{0, 0, 0, 0}, 1, {0, 0, 0, 0}},                       // the empty rectangle
        {{5000, 5000, 5100, 5050}, 0, {1820, 990, 1920, 1040}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.left) + "," + std::to_string(c.in.top) + " mode " + std::to_string(c.mode));
        TestRect r = c.in;
        WELKOUIM_FitRectToWorkArea(r, c.mode);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(FitRectToWorkArea, FollowsTheWorkAreaTheHostSets) {
    WELKOUIM_SetWorkArea(100, 50, 900, 650);
    TestRect r{0, 0, 200, 100};
    WELKOUIM_FitRectToWorkArea(&r, 1);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 150);
    long l, t, rr, b;
    WELKOUIM_GetWorkArea(l, t, rr, b);
    EXPECT_EQ(rr, 900);
    WELKOUIM_FitRectToWorkArea(static_cast<TestRect*>(nullptr), 1); // nothing to fit
    WELKOUIM_SetWorkArea(0, 0, 1920, 1040);
}

TEST(SheetSize, ByName) {
    struct Case {
        const char* name;
        double width, height;
    };
    const Case cases[] = {
        {"A4", 297, 210}, {"A3", 420, 297}, {"a2", 594, 420}, {" A1 ", 841, 594}, {"A0", 1189, 841},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WelkoSheetSize* s = WELKOZM_SheetSizeByName(c.name);
        // ASSERT stops the test here, because the lines below read through the pointer.
        ASSERT_NE(s, nullptr);
        double w = 0, h = 0;
        ASSERT_TRUE(WELKOZM_SheetSize(s, w, h));
        EXPECT_DOUBLE_EQ(w, c.width);
        EXPECT_DOUBLE_EQ(h, c.height);
        EXPECT_GT(s->zoneColumns, s->zoneRows);
        WELKOZM_ReleaseSheetSize(s);
    }
    EXPECT_EQ(WELKOZM_SheetSizeByName("B4"), nullptr);
    EXPECT_EQ(WELKOZM_SheetSizeByName(""), nullptr);
    // The values 1 and 2 show that a failed lookup leaves the outputs alone.
    double w = 1, h = 2;
    EXPECT_FALSE(WELKOZM_SheetSize(nullptr, w, h));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 2);
    WELKOZM_ReleaseSheetSize(nullptr);
}
