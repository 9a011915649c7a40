// Segment lists cut into touching pieces, and the box prefilter of the pair
// searches: the same answers as testing every pair.

#include "checks/CheckMessage.h"
#include "checks/SegmentBoxes.h"
#include "checks/SegmentGroups.h"
#include "checks/SharedWiring.h"
#include "extraction/NetConnectivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

XqGeLineSeg2d Seg(double x1, double y1, double x2, double y2) { return XqGeLineSeg2d({x1, y1}, {x2, y2}); }

class SegmentGroupsTest : public ::testing::Test {
protected:
    void SetUp() override { g_pointTolerance = 0.0001; }
    void TearDown() override {
        UseSegmentBoxPrefilter(true);
        g_pointTolerance = 0.0001;
    }
};

// The groups as sets of segment starts (each test segment starts at a
// different point), so that they compare whatever the order.
using Starts = std::set<std::pair<double, double>>;
std::set<Starts> Partition(const std::vector<SegmentList>& groups) {
    std::set<Starts> out;
    for (const SegmentList& g : groups) {
        Starts starts;
        for (const XqGeLineSeg2d& s : g) starts.insert({s.start.x, s.start.y});
        out.insert(starts);
    }
    return out;
}

// A chain a-d-b-c where each meets only its neighbours, and a loose
// segment. Whatever the order of the list, the chain is one group and the
// loose segment is alone. (Labelling pair by pair without merging splits
// the chain for the order a, c, d, b: a and d take one label, c and b
// another, and d then joins b's label while a keeps its own.)
TEST_F(SegmentGroupsTest, TouchingStretchIsOneGroupWhateverTheOrder) {
    const SegmentList segments = {
        Seg(0, 0, 0, 10),   // a
        Seg(3, 10, 20, 10), // b
        Seg(20, 0, 20, 10), // c
        Seg(0, 10, 3, 10),  // d: joins a and b
        Seg(50, 50, 60, 50) // loose
    };
    std::vector<std::size_t> order = {0, 1, 2, 3, 4};
    std::set<std::set<Starts>> partitions;
    do {
        SegmentList permuted;
        for (std::size_t i : order) permuted.push_back(segments[i]);
        const std::vector<SegmentList> groups = GroupIntersectingSegments(permuted);
        ASSERT_EQ(groups.size(), 2u);
        // The loose segment meets nothing and comes first.
        EXPECT_EQ(groups[0].size(), 1u);
        EXPECT_DOUBLE_EQ(groups[0][0].start.x, 50);
        partitions.insert(Partition(groups));
    } while (std::next_permutation(order.begin(), order.end()));
    ASSERT_EQ(partitions.size(), 1u);
    const std::set<Starts> expected = {{{50, 50}}, {{0, 0}, {3, 10}, {20, 0}, {0, 10}}};
    EXPECT_EQ(*partitions.begin(), expected);
}

// Two groups that are joined only by the last pair of the scan: both
// become one.
TEST_F(SegmentGroupsTest, GroupsJoinedByALaterPairMerge) {
    const SegmentList segments = {
        Seg(0, 0, 10, 0),   // 0 meets 2
        Seg(30, 0, 40, 0),  // 1 meets 3
        Seg(10, 0, 10, 10), // 2
        Seg(30, 0, 30, 10), // 3
        Seg(10, 10, 30, 10) // 4 joins 2 and 3
    };
    const std::vector<SegmentList> groups = GroupIntersectingSegments(segments);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].size(), 5u);
    // Segments in list order.
    EXPECT_DOUBLE_EQ(groups[0][1].start.x, 30);
}

// Parallel segments overlapping over a stretch have no single common point
// and are not joined; an end on another segment is.
TEST_F(SegmentGroupsTest, OverlapIsNoIntersection) {
    const std::vector<SegmentList> groups =
        GroupIntersectingSegments({Seg(0, 0, 10, 0), Seg(5, 0, 15, 0), Seg(15, 0, 15, 5)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_DOUBLE_EQ(groups[0][0].start.x, 0);
    EXPECT_EQ(groups[1].size(), 2u);
}

TEST_F(SegmentGroupsTest, KeepsWhatIsConnectedToThePoints) {
    SegmentList segments = {
        Seg(0, 0, 10, 0),   // holds the point
        Seg(50, 0, 60, 0),  // apart
        Seg(10, 0, 10, 10), // through the first
        Seg(10, 10, 20, 10),
        Seg(0, 0, 10, 0), // duplicate of the first
    };
    KeepSegmentsConnectedToPoints(segments, {XqGePoint2d(5, 0)});
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_DOUBLE_EQ(segments[0].start.x, 0);
    EXPECT_DOUBLE_EQ(segments[1].start.y, 0);
    EXPECT_DOUBLE_EQ(segments[2].start.y, 10);

    SegmentList none = {Seg(0, 0, 10, 0)};
    KeepSegmentsConnectedToPoints(none, {});
    EXPECT_TRUE(none.empty());
}

// Random ladders of wire pieces: the grid prefilter answers as the test of
// every pair does, for touching lists, groups and kept segments.
TEST_F(SegmentGroupsTest, PrefilterGivesTheAnswersOfEveryPair) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 40);
    std::uniform_int_distribution<int> length(-6, 6);
    auto piece = [&] {
        const double x = coordinate(random), y = coordinate(random);
        return random() % 2 ? Seg(x, y, x + length(random), y) : Seg(x, y, x, y + length(random));
    };
    for (int round = 0; round < 60; ++round) {
        SegmentList a, b;
        const int na = 1 + round % 17, nb = 1 + (round * 7) % 23;
        for (int i = 0; i < na; ++i) a.push_back(piece());
        for (int i = 0; i < nb; ++i) b.push_back(piece());
        SegmentList all = a;
        AppendSegments(b, all);

        UseSegmentBoxPrefilter(false);
        const bool touchEvery = SegmentListsTouchBoxed(a, b);
        const auto groupsEvery = GroupIntersectingSegments(all);
        SegmentList keptEvery = all;
        KeepSegmentsConnectedToPoints(keptEvery, {a.front().start});
        UseSegmentBoxPrefilter(true);
        EXPECT_EQ(SegmentListsTouchBoxed(a, b), touchEvery) << "round " << round;
        EXPECT_EQ(SegmentListsTouch(a, b), touchEvery) << "round " << round;
        EXPECT_EQ(AnyEndOnSegmentsBoxed(a, b), AnyEndOnSegments(a, b)) << "round " << round;
        const auto groups = GroupIntersectingSegments(all);
        ASSERT_EQ(groups.size(), groupsEvery.size()) << "round " << round;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            ASSERT_EQ(groups[g].size(), groupsEvery[g].size());
            for (std::size_t i = 0; i < groups[g].size(); ++i) EXPECT_TRUE(IsSameSegment(groups[g][i], groupsEvery[g][i]));
        }
        SegmentList kept = all;
        KeepSegmentsConnectedToPoints(kept, {a.front().start});
        EXPECT_EQ(kept.size(), keptEvery.size()) << "round " << round;
    }
}

// Duplicates (also reversed, also within the tolerance) leave the list as
// comparing each segment with every one kept before it does; segments
// apart by more than the tolerance both stay.
TEST_F(SegmentGroupsTest, DuplicateRemovalKeepsTheFirstOfEach) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(0, 6);
    std::uniform_int_distribution<int> jitter(-1, 1);
    for (int round = 0; round < 40; ++round) {
        SegmentList list;
        for (int i = 0; i < 30; ++i) {
            // Points on a 1 mm grid moved by at most 0.00005 (within the
            // tolerance) or 0.001 (beyond it).
            const double d = (i % 3 == 0 ? 0.001 : 0.00005) * jitter(random);
            XqGeLineSeg2d s({coordinate(random) + d, coordinate(random) + 0.0}, {coordinate(random) + 0.0, coordinate(random) - d});
            if (random() % 2) std::swap(s.start, s.end);
            list.push_back(s);
        }
        SegmentList expected;
        for (const XqGeLineSeg2d& s : list)
            if (!HasSegment(s, expected)) expected.push_back(s);
        SegmentList got = list;
        RemoveDuplicateSegments(got);
        ASSERT_EQ(got.size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_DOUBLE_EQ(got[i].start.x, expected[i].start.x);
            EXPECT_DOUBLE_EQ(got[i].end.y, expected[i].end.y);
        }
    }
}

// The wires that the end symbols of two sources share, split by the
// segments the symbols stand on. A stands at (0, 0) on its segment
// (0,0)-(10,0), B at (40, 0) on (30,0)-(40,0). Where a symbol's position is
// unknown or lies on no wire, or the lists share no first segment, nothing
// is split: the lists stay as they were.
TEST_F(SegmentGroupsTest, SharedWiresAreSplitBetweenTheEndSymbols) {
    const XqGeLineSeg2d ownA = Seg(0, 0, 10, 0), ownB = Seg(30, 0, 40, 0);
    const XqGeLineSeg2d middle1 = Seg(10, 0, 20, 0), middle2 = Seg(20, 0, 30, 0);
    const XqGeLineSeg2d nearA = Seg(10, 0, 15, 0), nearB = Seg(25, 0, 30, 0), loose = Seg(50, 10, 60, 10);
    const SymbolPosition atA{true, {0, 0}}, atB{true, {40, 0}};
    const SymbolPosition unknown{false, {0, 0}}, onNoWire{true, {100, 100}};
    struct Case {
        const char* what;
        SegmentList wiresA, wiresB;
        SymbolPosition a, b;
        SegmentList splitA, splitB, meeting;  // when split
        bool split;
    };
    const SegmentList through{ownA, middle1, middle2, ownB, loose};
    const Case cases[] = {
        {"a stretch from A's segment to B's meets", through, through, atA, atB, {}, {loose}, {middle1, middle2}, true},
        {"pieces at one side each", {ownA, nearA, ownB, nearB}, {ownA, ownB}, atA, atB, {nearA}, {nearB}, {}, true},
        {"A's position unknown", through, through, unknown, atB, {}, {}, {}, false},
        {"B's position unknown", through, through, atA, unknown, {}, {}, {}, false},
        {"B stands on no wire", through, through, atA, onNoWire, {}, {}, {}, false},
        {"A stands on no wire", through, through, onNoWire, atB, {}, {}, {}, false},
        {"no shared first segment", through, {ownB, loose}, atA, atB, {}, {}, {}, false},
        {"no wires at B", through, {}, atA, atB, {}, {}, {}, false},
    };
    auto expectList = [](const SegmentList& got, const SegmentList& want, const char* which) {
        ASSERT_EQ(got.size(), want.size()) << which;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(IsSameSegment(got[i], want[i])) << which << " " << i;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SegmentList a = c.wiresA, b = c.wiresB, meeting;
        SplitWiresBetweenSymbols(a, b, c.a, c.b, meeting);
        expectList(a, c.split ? c.splitA : c.wiresA, "A");
        expectList(b, c.split ? c.splitB : c.wiresB, "B");
        expectList(meeting, c.split ? c.meeting : SegmentList{}, "meeting");
    }
}

TEST(CheckMessageTest, InsertsTakeTheTextPlaces) {
    EXPECT_EQ(FormatCheckMessage("%s %s: %s (%s)", {"Sheet", "B3", "K1", "Make contact"}), "Sheet B3: K1 (Make contact)");
    // Missing inserts are empty; other conversions stand; %% is one %.
    EXPECT_EQ(FormatCheckMessage("%s-%s %d 100%%", {"a"}), "a- %d 100%");
    EXPECT_EQ(FormatCheckMessage("end %", {}), "end %");
}

} // namespace
