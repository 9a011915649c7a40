// The wire pieces of short routes become check items: trimming of the
// straight runs at both ends, grouping of touching lists, merging of end
// segments and the item extents.

#include "checks/ShortRouteSegments.h"
#include "checks/WireSegments.h"
#include "extraction/NetConnectivity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ShortRouteSegmentsTest : public ::testing::Test {
protected:
    void SetUp() override { g_pointTolerance = 0.0001; }
    static bool Same(const PointList& a, const PointList& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::abs(a[i].x - b[i].x) > 1e-9 || std::abs(a[i].y - b[i].y) > 1e-9) return false;
        return true;
    }
};

TEST_F(ShortRouteSegmentsTest, TrimmingKeepsTheMiddleOfTheWire) {
    struct Case {
        const char* what;
        PointList points;
        bool kept;
        PointList after;
    };
    const Case cases[] = {
        {"three points", {{0, 0}, {0, -10}, {10, -10}}, false, {{0, 0}, {0, -10}, {10, -10}}},
        {"straight from end to end", {{0, 0}, {0, -10}, {0, -20}, {0, -30}}, false,
         {{0, 0}, {0, -10}, {0, -20}, {0, -30}}},
        {"Z keeps its middle segment", {{0, 0}, {0, -10}, {10, -10}, {10, -20}}, true, {{0, -10}, {10, -10}}},
        {"a longer first run", {{0, 0}, {0, -10}, {0, -20}, {10, -20}, {10, -30}}, true, {{0, -20}, {10, -20}}},
        // The trailing run is compared with the first segment's direction.
        {"trailing run in the first direction", {{0, 0}, {0, -10}, {10, -10}, {10, -20}, {10, -30}}, true,
         {{0, -10}, {10, -10}}},
        {"U shape", {{0, 0}, {0, -10}, {10, -10}, {10, 0}}, true, {{0, -10}, {10, -10}}},
    };
    for (const Case& c : cases) {
        PointList points = c.points;
        EXPECT_EQ(TrimWirePolyline(points), c.kept) << c.what;
        EXPECT_TRUE(Same(points, c.after)) << c.what;
    }
}

TEST_F(ShortRouteSegmentsTest, MergeEndSegmentFindsAndWidens) {
    SegmentList list{{{0, 0}, {0, -10}}};
    EXPECT_TRUE(MergeEndSegment({{0, 0}, {0, -10}}, list));
    // Same start, collinear and longer: found, the list keeps its segment.
    EXPECT_TRUE(MergeEndSegment({{0, 0}, {0, -20}}, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_DOUBLE_EQ(list[0].end.y, -10);
    // Same end, collinear and lying on the listed one: it takes its place.
    EXPECT_TRUE(MergeEndSegment({{0, -4}, {0, -10}}, list));
    EXPECT_DOUBLE_EQ(list[0].start.y, -4);
    // Same start, another direction: not found.
    EXPECT_FALSE(MergeEndSegment({{0, 0}, {10, 0}}, list));
    // No common end: not found.
    EXPECT_FALSE(MergeEndSegment({{0, -5}, {0, -15}}, list));
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(ShortRouteSegmentsTest, GroupsJoinThroughAThirdList) {
    // Lists 0 and 1 share no point; both touch list 2, found after them.
    const std::vector<PointList> lists{
        {{0, 0}, {10, 0}}, {{50, 0}, {60, 0}}, {{10, 0}, {30, 0}, {50, 0}}, {{100, 100}, {110, 100}}};
    const std::vector<SegmentList> groups = BuildShortRouteSegments(lists);
    // The lone list comes first, then the one group (distinct first and last
    // segments: 3 each, so it is given three times).
    ASSERT_EQ(groups.size(), 4u);
    ASSERT_EQ(groups[0].size(), 1u);
    EXPECT_DOUBLE_EQ(groups[0][0].start.x, 100);
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(groups[i].size(), 4u);
        EXPECT_DOUBLE_EQ(groups[i][0].start.x, 0);
    }
}

TEST_F(ShortRouteSegmentsTest, GroupCountIsTheFewerOfDistinctEnds) {
    // Two lists from one start: one distinct first segment, so one item.
    const std::vector<PointList> lists{{{0, 0}, {0, -10}, {10, -10}}, {{0, 0}, {0, -10}, {-10, -10}}};
    const std::vector<SegmentList> groups = BuildShortRouteSegments(lists);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 4u);
}

TEST_F(ShortRouteSegmentsTest, ExtentsOverBothEnds) {
    double lo[3] = {7, 7, 7}, hi[3] = {7, 7, 7};
    EXPECT_FALSE(CheckItemExtents({}, lo, hi));
    EXPECT_EQ(lo[0], 7);
    ASSERT_TRUE(CheckItemExtents({{{5, -3}, {-2, 8}}, {{1, 1}, {9, 0}}}, lo, hi));
    EXPECT_EQ(lo[0], -2);
    EXPECT_EQ(lo[1], -3);
    EXPECT_EQ(lo[2], 0);
    EXPECT_EQ(hi[0], 9);
    EXPECT_EQ(hi[1], 8);
    EXPECT_EQ(hi[2], 0);
}

} // namespace
