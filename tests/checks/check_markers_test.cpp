// Marker lines, their merging per line, arrows, annotations and erasing.
#include "checks/CheckMarkers.h"

#include "checks/CheckLayer.h"
#include "engine/time/ToleranceKeyMap.h"
#include "extraction/NetConnectivity.h"
#include "foundation/hostdoc_support.h"

#include "platform/cad/core/XqResultList.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace {

// ------------------------------------------------------------ merge table

struct MergeCase {
    const char* name;
    double tolerance;
    MarkerSegmentList vertical; // as callers store them: y1 <= y2
    MarkerSegmentList merged;   // in group order
};

MarkerSegment Swap(const MarkerSegment& s) { return {s.y1, s.x1, s.y2, s.x2}; }
MarkerSegmentList Swapped(const MarkerSegmentList& list) {
    MarkerSegmentList out;
    for (const MarkerSegment& s : list) out.push_back(Swap(s));
    return out;
}

const MergeCase kMergeCases[] = {
    {"WithinToleranceOneLineAtTheFirstX", 0.0002, {{10, 0, 10, 5}, {10.00005, 5, 10.00005, 8}}, {{10, 0, 10, 8}}},
    {"ThirdSegmentJoinsFirstThenSecond", 0.0002, {{0, 0, 0, 1}, {0, 3, 0, 4}, {0, 1, 0, 3}}, {{0, 0, 0, 4}}},
    {"AGapKeepsBoth", 0.0002, {{0, 0, 0, 1}, {0, 1.5, 0, 2}}, {{0, 0, 0, 1}, {0, 1.5, 0, 2}}},
    {"AContainedSegmentIsSwallowed", 0.0002, {{3, 2, 3, 3}, {3, 0, 3, 10}}, {{3, 0, 3, 10}}},
    {"LinesComeOutInRisingKeyOrder", 0.0002, {{5, 0, 5, 1}, {0, 0, 0, 1}, {5, 1, 5, 2}}, {{0, 0, 0, 1}, {5, 0, 5, 2}}},
    {"AnUnmergedSegmentKeepsItsOwnX", 0.0002, {{10, 0, 10, 1}, {10.00005, 5, 10.00005, 8}},
     {{10, 0, 10, 1}, {10.00005, 5, 10.00005, 8}}},
    {"BeyondToleranceTwoLines", 0.0002, {{10, 0, 10, 5}, {10.001, 5, 10.001, 8}},
     {{10, 0, 10, 5}, {10.001, 5, 10.001, 8}}},
    {"AChainMergesOverSeveralPasses", 0.0002, {{1, 6, 1, 7}, {1, 0, 1, 1}, {1, 4, 1, 5}, {1, 1, 1, 4}, {1, 5, 1, 6}},
     {{1, 0, 1, 7}}},
    {"NoSegmentsNoLines", 0.0002, {}, {}},
    {"OneSegmentStaysAsItIs", 0.0002, {{2, 1, 2.00005, 3}}, {{2, 1, 2.00005, 3}}},
    {"EqualSegmentsBecomeOneAtTheKey", 0.0002, {{4.00005, 1, 4.00005, 2}, {4, 1, 4, 2}},
     {{4.00005, 1, 4.00005, 2}}},
    {"OverlappingSegmentsBecomeTheirHull", 0.0002, {{0, 2, 0, 6}, {0, 1, 0, 4}}, {{0, 1, 0, 6}}},
    {"UnsortedSeparateSegmentsKeepTheirOrder", 0.0002, {{0, 5, 0, 6}, {0, 0, 0, 1}, {0, 3, 0, 4}},
     {{0, 5, 0, 6}, {0, 0, 0, 1}, {0, 3, 0, 4}}},
    {"AMergedSegmentStandsWhereItsFirstStood", 0.0002, {{0, 10, 0, 11}, {0, 5, 0, 6}, {0, 1, 0, 2}, {0, 0, 0, 1}},
     {{0, 10, 0, 11}, {0, 5, 0, 6}, {0, 0, 0, 2}}},
    {"ALaterSegmentBridgesTwoEarlierGroups", 0.0002, {{0, 8, 0, 9}, {0, 0, 0, 1}, {0, 4, 0, 5}, {0, 1, 0, 4}},
     {{0, 8, 0, 9}, {0, 0, 0, 5}}},
    {"ContainedAndTouchingInOneGroup", 0.0002, {{0, 3, 0, 4}, {0, 0, 0, 10}, {0, 10, 0, 12}, {0, 13, 0, 14}},
     {{0, 0, 0, 12}, {0, 13, 0, 14}}},
    // Lines 0 and 0.0003 stand more than the tolerance apart; a key within
    // it of both belongs to the lower one, though it follows a segment of
    // the upper one.
    {"AKeyNearTwoLinesJoinsTheLowerAfterASegmentOfTheUpper", 0.0002,
     {{0, 0, 0, 1}, {0.0003, 5, 0.0003, 6}, {0.00015, 1, 0.00015, 2}}, {{0, 0, 0, 2}, {0.0003, 5, 0.0003, 6}}},
    // A reversed interval (never filed by the map writers) merges when
    // either of its ends lies in another segment.
    {"AReversedSegmentMergesByAnEndInside", 0.0002, {{0, 3, 0, 1}, {0, 0, 0, 2}}, {{0, 0, 0, 2}}},
    {"AReversedSegmentAroundAnotherStaysApart", 0.0002, {{0, 5, 0, 1}, {0, 2, 0, 3}}, {{0, 5, 0, 1}, {0, 2, 0, 3}}},
};

class MarkerMergeTest : public ::testing::TestWithParam<MergeCase> {
protected:
    void SetUp() override { saved_ = g_pointTolerance; }
    void TearDown() override { g_pointTolerance = saved_; }
    double saved_ = 0;
};

TEST_P(MarkerMergeTest, Vertical) {
    const MergeCase& c = GetParam();
    g_pointTolerance = c.tolerance;
    EXPECT_EQ(MergeVerticalMarkerSegments(c.vertical), c.merged);
}

TEST_P(MarkerMergeTest, HorizontalMirror) {
    const MergeCase& c = GetParam();
    g_pointTolerance = c.tolerance;
    EXPECT_EQ(MergeHorizontalMarkerSegments(Swapped(c.vertical)), Swapped(c.merged));
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerMergeTest, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Of two ends equal as numbers, zero and negative zero, a merged segment
// keeps the one the pairwise merge keeps: the earlier segment's when the two
// meet. Here the first segment takes in the third (low end +0) before the
// second (low end -0).
TEST_F(MarkerMergeTest, ANegativeZeroEndGoesAsInThePairwiseMerge) {
    g_pointTolerance = 0.0002;
    const MarkerSegmentList merged = MergeVerticalMarkerSegments({{1, 5, 1, 6}, {1, -0.0, 1, 1}, {1, 0.0, 1, 5.5}});
    ASSERT_EQ(merged, (MarkerSegmentList{{1, 0, 1, 6}}));
    EXPECT_FALSE(std::signbit(merged[0].y1));
}

// The groups found pair by pair of one line's segments (`members`, their
// positions, in order), appended to `out`: segments are in one group when a
// chain of overlapping or touching segments joins them; a group of one keeps
// its coordinates, a larger one is the hull at the line's key, the groups
// stand in the order of their first segments.
void AppendOverlapGroups(const MarkerSegmentList& segments, const std::vector<std::size_t>& members, double key,
                         MarkerSegmentList& out) {
    std::vector<std::size_t> group(members.size());
    for (std::size_t i = 0; i < group.size(); ++i) group[i] = i;
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < members.size(); ++i)
            for (std::size_t j = 0; j < members.size(); ++j) {
                const MarkerSegment &p = segments[members[i]], &q = segments[members[j]];
                if (group[i] != group[j] && std::max(p.y1, q.y1) <= std::min(p.y2, q.y2)) {
                    group[i] = group[j] = std::min(group[i], group[j]);
                    joined = true;
                }
            }
    }
    for (std::size_t g = 0; g < members.size(); ++g) {
        std::size_t count = 0;
        double low = 0, high = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (group[i] != g) continue;
            const MarkerSegment& seg = segments[members[i]];
            low = count ? std::min(low, seg.y1) : seg.y1;
            high = count ? std::max(high, seg.y2) : seg.y2;
            ++count;
        }
        if (count == 1) out.push_back(segments[members[g]]);
        else if (count > 1) out.push_back({key, low, key, high});
    }
}

// The groups of every line's segments, the lines (segments whose keys are
// within the tolerance) in the order the ordered map of keys gives them.
MarkerSegmentList OverlapGroupsOfKeyedLines(const MarkerSegmentList& segments) {
    ToleranceKeyMap<std::vector<std::size_t>> lines;
    for (std::size_t i = 0; i < segments.size(); ++i) lines[segments[i].x1].push_back(i);
    MarkerSegmentList expected;
    for (const auto& [key, members] : lines) AppendOverlapGroups(segments, members, key, expected);
    return expected;
}

// The merge of many random segments on two lines against the groups found
// pair by pair: segments are in one group when a chain of overlapping or
// touching segments joins them; a group of one keeps its coordinates, a
// larger one is the hull at the line's key (its first x), the groups of a
// line stand in the order of their first segments.
TEST_F(MarkerMergeTest, RandomLinesMergeAsTheirOverlapGroups) {
    g_pointTolerance = 0.0002;
    std::mt19937 random(21);
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = random() % 40;
        MarkerSegmentList segments;
        for (std::size_t i = 0; i < n; ++i) {
            const double xs[] = {0.0, 0.00005, 7.0};
            const double x = xs[random() % 3];
            const double a = static_cast<double>(random() % 60) / 2, b = a + static_cast<double>(random() % 8) / 2;
            segments.push_back({x, a, x, b});
        }

        // Per line (x below 1: the first), its segments' positions and key.
        MarkerSegmentList expected;
        for (const bool firstLine : {true, false}) {
            std::vector<std::size_t> members;
            for (std::size_t i = 0; i < n; ++i)
                if ((segments[i].x1 < 1) == firstLine) members.push_back(i);
            if (members.empty()) continue;
            const double key = segments[members.front()].x1;
            AppendOverlapGroups(segments, members, key, expected);
        }
        ASSERT_EQ(MergeVerticalMarkerSegments(segments), expected) << "round " << round;
        ASSERT_EQ(MergeHorizontalMarkerSegments(Swapped(segments)), Swapped(expected)) << "round " << round;
    }
}

// Lines whose segments come along them one way, as a route's wires do:
// low ends rising (some equal), falling, or falling but for two equal low
// ends, short lines and long ones, gaps and overlaps at random; the groups
// found pair by pair.
TEST_F(MarkerMergeTest, SegmentsMetAlongTheirLineMergeAsTheirOverlapGroups) {
    g_pointTolerance = 0.0002;
    enum class Order { Rising, Falling, FallingWithATie };
    std::mt19937 random(5);
    for (const Order order : {Order::Rising, Order::Falling, Order::FallingWithATie})
        for (const std::size_t n : {2u, 3u, 16u, 17u, 200u})
            for (int trial = 0; trial < 20; ++trial) {
                // Low ends a half-unit step or more apart, lengths from none
                // to past the next low end.
                std::vector<double> lows;
                double low = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    low += order == Order::Rising && random() % 4 == 0 ? 0.0 : 0.5 * (1 + random() % 3);
                    lows.push_back(low);
                }
                if (order != Order::Rising) std::reverse(lows.begin(), lows.end());
                if (order == Order::FallingWithATie) lows[n / 2] = lows[n / 2 - 1];
                MarkerSegmentList segments;
                for (double a : lows) segments.push_back({4, a, 4, a + 0.5 * static_cast<double>(random() % 4)});
                std::vector<std::size_t> members(n);
                for (std::size_t i = 0; i < n; ++i) members[i] = i;
                MarkerSegmentList expected;
                AppendOverlapGroups(segments, members, 4, expected);
                ASSERT_EQ(MergeVerticalMarkerSegments(segments), expected) << n << " trial " << trial;
                ASSERT_EQ(MergeHorizontalMarkerSegments(Swapped(segments)), Swapped(expected)) << n << " trial " << trial;
            }
}

// Lines first met across the drawing one way, as a source's wires are
// listed: keys rising, falling, falling but for one line met out of place,
// or falling down one column and rising up the next between them; each line
// met again later (also within the tolerance of its key); the lines and
// merges the ordered map of keys gives.
TEST_F(MarkerMergeTest, LinesMetAcrossTheDrawingComeOutAsAnOrderedMapOfKeysGives) {
    g_pointTolerance = 0.0002;
    std::mt19937 random(11);
    for (const int order : {0, 1, 2, 3})
        for (const std::size_t lineCount : {2u, 30u, 500u}) {
            std::vector<double> keys;
            for (std::size_t k = 0; k < lineCount; ++k) keys.push_back(-30.0 * static_cast<double>(k));
            if (order == 0) std::reverse(keys.begin(), keys.end());
            if (order == 2) std::swap(keys[lineCount / 2], keys.back());
            if (order == 3) // the odd lines' keys between the even ones, met rising after them
                std::stable_partition(keys.begin(), keys.end(), [&](double k) {
                    return static_cast<long>(k / 30.0) % 2 == 0;
                });
            if (order == 3) std::reverse(keys.begin() + static_cast<std::ptrdiff_t>((lineCount + 1) / 2), keys.end());
            MarkerSegmentList segments;
            for (int pass = 0; pass < 3; ++pass)
                for (double key : keys) {
                    const double x = key + (pass == 2 ? 0.0001 : 0.0);
                    const double a = static_cast<double>(random() % 30) / 2, b = a + static_cast<double>(random() % 6) / 2;
                    segments.push_back({x, a, x, b});
                }
            const MarkerSegmentList expected = OverlapGroupsOfKeyedLines(segments);
            ASSERT_EQ(MergeVerticalMarkerSegments(segments), expected) << order << " " << lineCount;
            ASSERT_EQ(MergeHorizontalMarkerSegments(Swapped(segments)), Swapped(expected)) << order << " " << lineCount;
        }
}

// Many lines whose keys crowd within a few tolerances of each other, in
// random order, against the lines a ToleranceKeyMap gives when filled in the
// segments' order (a key joins the smallest line key within the tolerance of
// it, else starts a line), each line's segments merged by their overlap
// groups as above, the lines in rising key order. Keys far out, infinite or
// NaN, and a tolerance of zero, are in the table too.
TEST_F(MarkerMergeTest, CrowdedLineKeysJoinTheLinesAnOrderedMapOfKeysGives) {
    struct Round {
        double tolerance;
        double step;  // keys are multiples of it from `base`
        double base;
        int keys;     // how many multiples
    };
    const Round rounds[] = {
        {0.0002, 0.00007, 0.0, 12},   {0.0002, 0.0001, -0.0005, 9}, {0.0002, 0.0002, 3.0, 8},
        {0.0002, 0.00019, 1e6, 10},   {0.0001, 0.00003, -2.5, 20},  {0.0002, 0.0, 1e300, 3},
        {0.0, 0.00005, 1.0, 6},       {0.0002, 0.0001, 0.0, 5},
    };
    std::mt19937 random(2026);
    for (std::size_t k = 0; k < std::size(rounds); ++k) {
        const Round& r = rounds[k];
        g_pointTolerance = r.tolerance;
        for (int trial = 0; trial < 60; ++trial) {
            const std::size_t n = 1 + random() % 50;
            MarkerSegmentList segments;
            for (std::size_t i = 0; i < n; ++i) {
                double x = r.base + r.step * static_cast<double>(random() % r.keys);
                if (k == std::size(rounds) - 1 && random() % 7 == 0)
                    x = random() % 2 ? std::numeric_limits<double>::infinity() : 1e300;
                const double a = static_cast<double>(random() % 40) / 2, b = a + static_cast<double>(random() % 6) / 2;
                segments.push_back({x, a, x, b});
            }
            const MarkerSegmentList expected = OverlapGroupsOfKeyedLines(segments);
            ASSERT_EQ(MergeVerticalMarkerSegments(segments), expected) << "round " << k << " trial " << trial;
            ASSERT_EQ(MergeHorizontalMarkerSegments(Swapped(segments)), Swapped(expected))
                << "round " << k << " trial " << trial;
        }
    }
}

// Thousands of lines, as a large drawing gives, met in random order (the
// table of line cells grows many times while they are filed), some keys a
// little over the tolerance apart and some joining a line within it: the
// lines and merges the ordered map of keys gives.
TEST_F(MarkerMergeTest, ThousandsOfLinesMergeAsAnOrderedMapOfKeysGives) {
    g_pointTolerance = 0.0002;
    std::mt19937 random(77);
    // 25,000 lines: a list of more than 2 MiB of segments, on huge pages.
    for (const std::size_t lineCount : {1u, 40u, 3000u, 25000u}) {
        MarkerSegmentList segments;
        for (std::size_t n = 0; n < 3 * lineCount; ++n) {
            const std::size_t line = random() % lineCount;
            // Lines 1.5 tolerances apart; every fourth segment a little off
            // its line's key, within the tolerance.
            const double x = -3.0 + 0.0003 * static_cast<double>(line) + (n % 4 == 3 ? 0.00005 : 0.0);
            const double a = static_cast<double>(random() % 30) / 2, b = a + static_cast<double>(random() % 6) / 2;
            segments.push_back({x, a, x, b});
        }
        const MarkerSegmentList expected = OverlapGroupsOfKeyedLines(segments);
        ASSERT_EQ(MergeVerticalMarkerSegments(segments), expected) << lineCount << " lines";
        ASSERT_EQ(MergeHorizontalMarkerSegments(Swapped(segments)), Swapped(expected)) << lineCount << " lines";
    }
}

// ------------------------------------------------------------- drawing

std::vector<const XqDbEntity*> Marks(XqDbDatabase* db) {
    std::vector<const XqDbEntity*> out;
    for (XqDbObjectId id : db->modelSpace()->entityIds()) {
        const auto* e = dynamic_cast<const XqDbEntity*>(id.object());
        if (e && !e->isErased() && e->hasXData("DWG_CHECK")) out.push_back(e);
    }
    return out;
}

std::size_t LiveEntities(XqDbDatabase* db) {
    std::size_t n = 0;
    for (XqDbObjectId id : db->modelSpace()->entityIds())
        if (!id.object()->isErased()) ++n;
    return n;
}

class CheckMarkersTest : public hostdoc::HostDocTest {
protected:
    void SetUp() override {
        saved_ = g_pointTolerance;
        g_pointTolerance = 0.0002;
        db = XQRX10_DatabaseConstruct(1, 1);
    }
    void TearDown() override {
        XQRX10_DeleteObject(db);
        g_pointTolerance = saved_;
        HostDocTest::TearDown();
    }
    XqApDocument* NewDoc(const std::string& name) { return XqApDocManager::instance().newDocument(TempPath(name)); }

    XqDbDatabase* db = nullptr;
    double saved_ = 0;
};

TEST_F(CheckMarkersTest, ASegmentIsAWidePolylineOnTheCheckLayerTaggedAsMark) {
    XqDbObjectId id;
    ASSERT_TRUE(DrawCheckSegment(db, {1, 2}, {1, 9}, 3, id));
    const auto* line = dynamic_cast<const XqDbPolyline*>(id.object());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->numVerts(), 2u);
    EXPECT_DOUBLE_EQ(line->pointAt(0).y, 2);
    EXPECT_DOUBLE_EQ(line->pointAt(1).y, 9);
    EXPECT_DOUBLE_EQ(line->vertices()[0].startWidth, 1.0);
    EXPECT_DOUBLE_EQ(line->vertices()[0].endWidth, 1.0);
    EXPECT_EQ(line->colorIndex(), 3);
    EXPECT_EQ(line->layer(), "WARNING");
    XqResultListPtr data(XQRX10_ObjectGetExtendedData(line, "*"));
    XqResultListPtr expected(XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1000, ""}}));
    EXPECT_TRUE(XqResultListsEqual(data.get(), expected.get())) << XqResultListText(data.get());
    EXPECT_FALSE(line->isOpen());
}

TEST_F(CheckMarkersTest, AnExistingWarningLayerKeepsItsColourMarksKeepTheirs) {
    hostdoc::AddLayer(db, "WARNING");
    XqDbObjectId layerId;
    ASSERT_TRUE(db->layerTable()->getIdAt("WARNING", layerId));
    const int before = dynamic_cast<const XqDbLayerTableRecord*>(layerId.object())->colorIndex();
    XqDbObjectId id;
    ASSERT_TRUE(DrawCheckSegment(db, {0, 0}, {5, 0}, 1, id));
    EXPECT_EQ(dynamic_cast<const XqDbLayerTableRecord*>(layerId.object())->colorIndex(), before);
    EXPECT_EQ(dynamic_cast<const XqDbEntity*>(id.object())->colorIndex(), 1);
}

TEST_F(CheckMarkersTest, ArrowHeadLinesPointBackAtPlusMinus45DegreesFiveLong) {
    XqDbObjectId layerId, id;
    ASSERT_TRUE(EnsureCheckLayer(db, layerId));
    // Tail (10 - 1, (0 + 4) / 2) = (9, 2); target (0, 2): the head opens towards +x.
    DrawCheckArrow(id, db, {10, 0}, {20, 4}, {0, 2}, layerId, 4);
    const auto* arrow = dynamic_cast<const XqDbPolyline*>(id.object());
    ASSERT_NE(arrow, nullptr);
    ASSERT_EQ(arrow->numVerts(), 5u);
    EXPECT_DOUBLE_EQ(arrow->pointAt(0).x, 9);
    EXPECT_DOUBLE_EQ(arrow->pointAt(0).y, 2);
    for (unsigned head : {2u, 4u}) {
        const XqGePoint2d p = arrow->pointAt(head);
        EXPECT_NEAR(std::hypot(p.x - 0, p.y - 2), 5.0, 1e-9);
        EXPECT_NEAR(p.x, 5 * std::cos(3.14159265358979 / 4), 1e-9);
        EXPECT_NEAR(std::fabs(p.y - 2), 5 * std::sin(3.14159265358979 / 4), 1e-9);
    }
    EXPECT_GT(arrow->pointAt(2).y, 2);
    EXPECT_LT(arrow->pointAt(4).y, 2);
    EXPECT_DOUBLE_EQ(arrow->vertices()[1].startWidth, 0.0); // the host's default at the target
    EXPECT_DOUBLE_EQ(arrow->vertices()[2].startWidth, 1.0);
    EXPECT_EQ(arrow->linetype(), "Continuous");
    EXPECT_TRUE(arrow->hasXData("DWG_CHECK"));
}

TEST_F(CheckMarkersTest, AnArrowWhoseTailIsItsTargetIsNotDrawn) {
    XqDbObjectId layerId, id;
    ASSERT_TRUE(EnsureCheckLayer(db, layerId));
    const std::size_t before = LiveEntities(db);
    // Tail (1 - 1, (0 + 4) / 2) = (0, 2), the target itself.
    DrawCheckArrow(id, db, {1, 0}, {3, 4}, {0, 2}, layerId, 4);
    EXPECT_TRUE(id.isNull());
    EXPECT_EQ(LiveEntities(db), before);
}

TEST_F(CheckMarkersTest, AnnotationsNeedATextAndABlockReference) {
    hostdoc::AddBlock(db, "LAMP");
    const XqDbObjectId symbol = hostdoc::AddSymbol(db, "LAMP", {50, 50, 0});
    const XqDbObjectId line = hostdoc::AddModelLine(db, {0, 0, 0}, {1, 1, 0});
    XqDbObjectId layerId;
    ASSERT_TRUE(EnsureCheckLayer(db, layerId));
    const std::size_t before = LiveEntities(db);
    AnnotationStyle style;
    EXPECT_FALSE(DrawAnnotation(db, {XQRX10_IdHandleText(symbol), ""}, style, layerId));
    EXPECT_FALSE(DrawAnnotation(db, {XQRX10_IdHandleText(line), "hit"}, style, layerId));
    EXPECT_EQ(LiveEntities(db), before);
    EXPECT_TRUE(DrawAnnotation(db, {XQRX10_IdHandleText(symbol), "hit"}, style, layerId));
    const auto marks = Marks(db);
    ASSERT_EQ(marks.size(), 2u);
    const auto* text = dynamic_cast<const XqDbMText*>(marks[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->contents(), "hit");
    EXPECT_EQ(text->colorIndex(), style.textColor);
    const auto* arrow = dynamic_cast<const XqDbPolyline*>(marks[1]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_DOUBLE_EQ(arrow->pointAt(1).x, 50); // to the insertion point
    EXPECT_DOUBLE_EQ(arrow->pointAt(1).y, 50);
}

TEST_F(CheckMarkersTest, EraseTakesOnlyTheMarks) {
    hostdoc::AddModelLine(db, {0, 0, 0}, {1, 1, 0});
    XqDbObjectId id;
    DrawCheckSegment(db, {0, 0}, {0, 5}, 2, id);
    DrawCheckSegment(db, {0, 0}, {5, 0}, 2, id);
    ASSERT_EQ(LiveEntities(db), 3u);
    EraseCheckMarkers(db);
    EXPECT_EQ(LiveEntities(db), 1u);
    EXPECT_TRUE(Marks(db).empty());
}

TEST_F(CheckMarkersTest, MapWritersDrawIntoOpenDrawingsAndGiveTheCurrentDocumentBack) {
    XqApDocument* b = NewDoc("b.dxf");
    XqApDocument* a = NewDoc("a.dxf"); // current
    RouteMarkerMap map;
    map[5][b->fileName()] = {{0, 0, 0, 5}, {0, 5, 0, 9}};
    map[5][TempPath("not-open.dxf")] = {{0, 0, 0, 1}};
    DrawMergedVerticalMarkers(nullptr, map);
    EXPECT_TRUE(map.empty()); // consumed
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), a);
    EXPECT_EQ(b->lockCount(), 0);
    const auto marks = Marks(b->database());
    ASSERT_EQ(marks.size(), 1u);
    const auto* line = dynamic_cast<const XqDbPolyline*>(marks[0]);
    EXPECT_DOUBLE_EQ(line->pointAt(0).y, 0);
    EXPECT_DOUBLE_EQ(line->pointAt(1).y, 9);
    EXPECT_EQ(line->colorIndex(), 5);
    EXPECT_TRUE(Marks(a->database()).empty());
}

// The map writers draw the same marks as DrawCheckSegment; a drawing filed
// without segments gets nothing, not even the check layer.
TEST_F(CheckMarkersTest, MapWriterMarksAreCheckSegmentsAndAnEmptyListAddsNoLayer) {
    XqApDocument* b = NewDoc("b.dxf");
    XqApDocument* a = NewDoc("a.dxf");
    RouteMarkerMap map;
    map[2][a->fileName()] = {{0, 0, 4, 0}, {4, 0, 9, 0}, {12, 0, 13, 0}};
    map[2][b->fileName()] = {};
    DrawMergedHorizontalMarkers(nullptr, map);
    const auto marks = Marks(a->database());
    ASSERT_EQ(marks.size(), 2u);
    XqResultListPtr expected(XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1000, ""}}));
    for (const XqDbEntity* mark : marks) {
        const auto* line = dynamic_cast<const XqDbPolyline*>(mark);
        ASSERT_NE(line, nullptr);
        EXPECT_DOUBLE_EQ(line->vertices()[0].startWidth, 1.0);
        EXPECT_EQ(line->colorIndex(), 2);
        EXPECT_EQ(line->layer(), "WARNING");
        XqResultListPtr data(XQRX10_ObjectGetExtendedData(line, "*"));
        EXPECT_TRUE(XqResultListsEqual(data.get(), expected.get())) << XqResultListText(data.get());
        EXPECT_FALSE(line->isOpen());
    }
    EXPECT_DOUBLE_EQ(dynamic_cast<const XqDbPolyline*>(marks[0])->pointAt(1).x, 9);
    EXPECT_FALSE(b->database()->layerTable()->has("WARNING"));
}

// The merging map writers draw, one polyline each and in order, exactly the
// segments the merge lists: random lines, reversed intervals and negative
// zero ends (merged pair by pair) among them.
TEST_F(CheckMarkersTest, MergingMapWritersDrawWhatTheMergeLists) {
    XqApDocument* a = NewDoc("a.dxf");
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        MarkerSegmentList vertical;
        const std::size_t n = 1 + random() % 60;
        for (std::size_t i = 0; i < n; ++i) {
            const double xs[] = {0.0, 0.00005, 3.0, -2.5};
            const double x = xs[random() % 4];
            double low = static_cast<double>(random() % 40) / 2, high = low + static_cast<double>(random() % 6) / 2;
            if (random() % 25 == 0) std::swap(low, high);
            if (random() % 25 == 0) low = -0.0;
            vertical.push_back({x, low, x, high});
        }
        for (const bool horizontal : {false, true}) {
            const MarkerSegmentList segments = horizontal ? Swapped(vertical) : vertical;
            const MarkerSegmentList listed =
                horizontal ? MergeHorizontalMarkerSegments(segments) : MergeVerticalMarkerSegments(segments);
            EraseCheckMarkers(a->database());
            RouteMarkerMap map;
            map[3][a->fileName()] = segments;
            if (horizontal) DrawMergedHorizontalMarkers(nullptr, map);
            else DrawMergedVerticalMarkers(nullptr, map);
            const auto marks = Marks(a->database());
            ASSERT_EQ(marks.size(), listed.size()) << "round " << round;
            for (std::size_t i = 0; i < marks.size(); ++i) {
                const auto* line = dynamic_cast<const XqDbPolyline*>(marks[i]);
                ASSERT_NE(line, nullptr);
                const MarkerSegment drawn{line->pointAt(0).x, line->pointAt(0).y, line->pointAt(1).x,
                                          line->pointAt(1).y};
                EXPECT_EQ(drawn, listed[i]) << "round " << round << ", mark " << i;
                EXPECT_EQ(std::signbit(drawn.x1), std::signbit(listed[i].x1)) << "round " << round;
                EXPECT_EQ(std::signbit(drawn.y1), std::signbit(listed[i].y1)) << "round " << round;
            }
        }
    }
}

TEST_F(CheckMarkersTest, ADocumentArgumentRestrictsTheMapWriters) {
    XqApDocument* b = NewDoc("b.dxf");
    XqApDocument* a = NewDoc("a.dxf");
    RouteMarkerMap map;
    map[1][a->fileName()] = {{0, 0, 3, 3}};
    map[1][b->fileName()] = {{0, 0, 3, 3}};
    DrawRouteMarkers(b, map);
    EXPECT_EQ(Marks(b->database()).size(), 1u);
    EXPECT_TRUE(Marks(a->database()).empty());
}

TEST_F(CheckMarkersTest, WithoutAProjectOnlyTheCurrentDrawingIsErased) {
    XqApDocument* b = NewDoc("b.dxf");
    XqApDocument* a = NewDoc("a.dxf");
    XqDbObjectId id;
    DrawCheckSegment(a->database(), {0, 0}, {0, 5}, 2, id);
    DrawCheckSegment(b->database(), {0, 0}, {0, 5}, 2, id);
    EraseCheckMarkersInProject(nullptr);
    EXPECT_TRUE(Marks(a->database()).empty());
    EXPECT_EQ(Marks(b->database()).size(), 1u);
    EraseCheckMarkersInProject(b); // b is no drawing of the (absent) project's list
    EXPECT_EQ(Marks(b->database()).size(), 1u);
}

} // namespace
