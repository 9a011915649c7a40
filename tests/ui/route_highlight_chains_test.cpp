// The chains of route highlights, found through a grid of segment boxes,
// against a plain reference that tests every segment against every other:
// the same chains in the same numbering, the same segment order in each
// chain, and the same chain for every jump and pin point.

#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "extraction/TextCompare.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "ui/drawingdisplay/RouteHighlightData.h"
#include "ui/drawingdisplay/SegmentBoxGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks JoinHighlightSegments, LabelTouchingSegments and SegmentBoxGrid against a slow but simple
// model. A layout is written by hand, as a regular pattern or from random numbers, and
// WithPointsAtEnds usually adds pins and jumps to it. ExpectSameAsReference then gives the same
// layout to the code under test and to RefJoin, and compares chains, jump and pin assignments and
// raw labels exactly. Both sides work with the global g_pointTolerance, which the fixture sets
// before each test and puts back afterwards.
constexpr double kTol = 0.0001;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

XqGeLineSeg2d Seg(double x1, double y1, double x2, double y2) { return XqGeLineSeg2d({x1, y1}, {x2, y2}); }

// ---- the reference: every segment against every other -------------------
bool RefTouches(const XqGeLineSeg2d& t, const XqGeLineSeg2d& u, const XqGeTol& tol) {
    // The test is one-sided: an end of t lying on u is not looked for here, so callers go through
    // RefTouchEachOther. The intersection point is needed by the call but not used.
    XqGePoint2d at;
    return XQRX10_SegmentIntersection(t, u, tol, at) || XQRX10_PointOnCurve(u.start, t, tol) ||
           XQRX10_PointOnCurve(u.end, t, tol);
}

// Asks both ways round, so the answer does not depend on the order of the two segments. Labels
// rely on that: a chain must come out the same from whichever segment it is entered.
bool RefTouchEachOther(const XqGeLineSeg2d& t, const XqGeLineSeg2d& u, const XqGeTol& tol) {
    return RefTouches(t, u, tol) || RefTouches(u, t, tol);
}

// Spreads the label of segment from to whatever it reaches through touching segments. labels[from]
// must already be set, since 0 means unlabelled.
void RefFloodFill(const std::vector<XqGeLineSeg2d>& segments, std::vector<int>& labels, std::size_t from,
                  const XqGeTol& tol) {
    std::vector<std::size_t> stack{from};
    while (!stack.empty()) {
        const std::size_t c = stack.back();
        stack.pop_back();
        // The test comes before the decrement, so the unsigned index ends at 0 without wrapping
        // round.
        for (std::size_t i = segments.size(); i-- > 0;) {
            if (labels[i] != 0 || !RefTouchEachOther(segments[c], segments[i], tol)) continue;
            // Labelled before it is pushed, so a segment enters the stack once at most and the
            // loop ends even where wires form a ring.
            labels[i] = labels[c];
            stack.push_back(i);
        }
    }
}

// Gives each segment a label from 1 up, in the order of each chain's lowest segment. The seed's
// direct neighbours are found here and RefFloodFill carries the label on from each of them.
std::vector<int> RefLabels(const std::vector<XqGeLineSeg2d>& segments, const XqGeTol& tol) {
    std::vector<int> labels(segments.size(), 0);
    if (segments.empty()) return labels;
    labels[0] = 1;
    std::size_t seed = 0;
    int nextLabel = 2;
    for (;;) {
        for (std::size_t c = 0; c < segments.size(); ++c) {
            if (labels[c] != 0 || !RefTouchEachOther(segments[seed], segments[c], tol)) continue;
            labels[c] = labels[seed];
            RefFloodFill(segments, labels, c, tol);
        }
        // The segment count stands for "none left". The scan starts at the lowest index each time,
        // which is what fixes the numbering.
        std::size_t unlabelled = segments.size();
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (labels[i] == 0) {
                unlabelled = i;
                break;
            }
        if (unlabelled == segments.size()) break;
        // Each round labels at least its new seed, so there are no more rounds than segments. A
        // segment that touches nothing ends as a chain of its own.
        labels[unlabelled] = nextLabel++;
        seed = unlabelled;
    }
    return labels;
}

// The first segment in input order that holds the point decides, even if a later one of another
// chain holds it too. Labels count from 1 and chains from 0, hence the subtraction; a point on no
// segment gives nullopt.
std::optional<int> RefChainOfPoint(const std::vector<XqGeLineSeg2d>& segments, const std::vector<int>& labels,
                                   const XqGePoint2d& point, const XqGeTol& tol) {
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (XQRX10_PointOnCurve(point, segments[i], tol)) return labels[i] - 1;
    return std::nullopt;
}

void RefJoin(DrawingRouteGeometry& geometry, const DrawingSegmentMap& segmentsByDrawing) {
    // Read from the global, so RefJoin gives the intended result only while the fixture has its
    // tolerance set.
    const XqGeTol tol(g_pointTolerance, g_pointTolerance);
    for (const auto& [drawing, segments] : segmentsByDrawing) {
        // The entry is made before the test for no segments, so an empty drawing still appears
        // with an empty chain list; ExpectSameGeometry counts these entries.
        auto& chains = geometry.chains[drawing];
        chains.clear();
        if (segments.empty()) continue;
        const std::vector<int> labels = RefLabels(segments, tol);
        int count = 0;
        // Labels run from 1 without gaps, so the highest one is the number of chains.
        for (int l : labels) count = std::max(count, l);
        chains.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < segments.size(); ++i)
            chains[static_cast<std::size_t>(labels[i] - 1)].push_back(segments[i]);
        for (const auto& [key, link] : geometry.jumpLinks) {
            if (!key.drawingPath || !tvkext::EqualsNoCase(key.drawingPath, drawing)) continue;
            // A drawing with a single chain takes the point untested, even one far off it. The pin
            // at (1e6, 1e6) thus goes to chain 0 of a lone wire, but to no chain once there are
            // two.
            std::optional<int> chain =
                chains.size() == 1 ? std::optional<int>(0) : RefChainOfPoint(segments, labels, link.point, tol);
            if (!chain) continue;
            geometry.jumpChain[key] = *chain;
            geometry.chainJumps[drawing][*chain].push_back(key);
        }
        auto points = geometry.pinPoints.find(drawing);
        if (points == geometry.pinPoints.end() || points->second.empty()) continue;
        // Made as soon as the drawing has segments and pins, so it may stay empty when no pin lies
        // on a chain. chainJumps differs: its entry appears only with the first jump that finds a
        // chain.
        ChainPointMap& chainPoints = geometry.chainPoints[drawing];
        for (const XqGePoint2d& point : points->second) {
            std::optional<int> chain =
                chains.size() == 1 ? std::optional<int>(0) : RefChainOfPoint(segments, labels, point, tol);
            if (chain) chainPoints[*chain].push_back(point);
        }
    }
}

// ---- comparison -------------------------------------------------------------
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// Coordinates must be equal to the last bit of value, with no tolerance, as chains hold copies of
// the input. Two NaNs count as equal; otherwise layouts with NaN could never match.
bool Same(const XqGePoint2d& a, const XqGePoint2d& b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool Same(const XqGeLineSeg2d& a, const XqGeLineSeg2d& b) { return Same(a.start, b.start) && Same(a.end, b.end); }

// The length check must be fatal, because the loop indexes b by the length of a.
void ExpectSamePoints(const std::vector<XqGePoint2d>& a, const std::vector<XqGePoint2d>& b, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(Same(a[i], b[i])) << what << " point " << i;
}

// Equal counts together with every wanted drawing being found mean that neither side has an extra
// one. A fatal check leaves only this function, not the test that called it.
void ExpectSameGeometry(const DrawingRouteGeometry& got, const DrawingRouteGeometry& want) {
    ASSERT_EQ(got.chains.size(), want.chains.size());
    for (const auto& [drawing, chains] : want.chains) {
        const auto& gotChains = got.chains.at(drawing);
        ASSERT_EQ(gotChains.size(), chains.size()) << drawing;
        for (std::size_t c = 0; c < chains.size(); ++c) {
            ASSERT_EQ(gotChains[c].size(), chains[c].size()) << drawing << " chain " << c;
            for (std::size_t k = 0; k < chains[c].size(); ++k)
                EXPECT_TRUE(Same(gotChains[c][k], chains[c][k])) << drawing << " chain " << c << " segment " << k;
        }
    }
    EXPECT_EQ(got.jumpChain, want.jumpChain);
    EXPECT_EQ(got.chainJumps, want.chainJumps);
    ASSERT_EQ(got.chainPoints.size(), want.chainPoints.size());
    for (const auto& [drawing, byChain] : want.chainPoints) {
        const auto& gotByChain = got.chainPoints.at(drawing);
        ASSERT_EQ(gotByChain.size(), byChain.size()) << drawing;
        for (const auto& [chain, points] : byChain) {
            ASSERT_TRUE(gotByChain.count(chain)) << drawing << " chain " << chain;
            ExpectSamePoints(gotByChain.at(chain), points, drawing + " chain " + std::to_string(chain));
        }
    }
}

// One net's layout over drawings: segments, pin points and jump points.
struct Layout {
    DrawingSegmentMap segments;
    DrawingPointMap pins;
    // Points without keys as yet; ExpectSameAsReference makes the keys from the fixture's store.
    std::vector<std::pair<std::string, XqGePoint2d>> jumps;
};

class RouteHighlightChainsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = g_pointTolerance;
        g_pointTolerance = kTol;
    }
    // The tolerance is global to the program, so leaving it changed would reach tests that run
    // later.
    void TearDown() override { g_pointTolerance = saved; }

    void ExpectSameAsReference(const Layout& layout, const std::string& name) {
        SCOPED_TRACE(name);
        DrawingRouteGeometry got, want;
        got.pinPoints = want.pinPoints = layout.pins;
        int n = 0;
        for (const auto& [drawing, point] : layout.jumps) {
            char handle[17];
            // Sixteen hex digits and the terminator fill the 17 characters. The counter runs on
            // over all drawings, so each jump has a handle of its own.
            std::snprintf(handle, sizeof handle, "%016X", ++n);
            got.jumpLinks[store.MakeSymKey(drawing, handle)] = JumpLink{point, {}};
        }
        // Both sides need the very same keys, or jumpChain and chainJumps could not be compared.
        want.jumpLinks = got.jumpLinks;
        JoinHighlightSegments(got, layout.segments);
        RefJoin(want, layout.segments);
        ExpectSameGeometry(got, want);
        const XqGeTol tol(kTol, kTol);
        for (const auto& [drawing, segments] : layout.segments)
            EXPECT_EQ(LabelTouchingSegments(segments, tol), RefLabels(segments, tol)) << drawing;
    }

    double saved = 0;
    CHelper store{false};
};

// Pins and jumps at every segment end, at the segments' middles, and just
// inside and outside the tolerance of an end.
Layout WithPointsAtEnds(DrawingSegmentMap segments) {
    Layout layout;
    for (const auto& [drawing, list] : segments) {
        auto& pins = layout.pins[drawing];
        for (const XqGeLineSeg2d& s : list) {
            pins.push_back(s.start);
            // On the wire (0,0)-(10,0) the three pins are (0, 0), (10, 0.0001) and (10.00010001,
            // 0): on the start, at the tolerance from the end, and just past it.
            pins.push_back({s.end.x, s.end.y + kTol});
            pins.push_back({s.end.x + kTol * 1.0001, s.end.y});
            layout.jumps.push_back({drawing, {(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2}});
            layout.jumps.push_back({drawing, s.end});
        }
        // Added once for each drawing, even one without segments: a pin that is not a number and
        // one far from the ordinary layouts.
        pins.push_back({kNaN, 0});
        pins.push_back({1e6, 1e6});
    }
    // Moved only now, as the loop above still reads it.
    layout.segments = std::move(segments);
    return layout;
}

TEST_F(RouteHighlightChainsTest, HandMadeLayoutsMatchTheReference) {
    const double t = kTol, o = kTol * 1.0001;
    const std::vector<std::pair<std::string, std::vector<XqGeLineSeg2d>>> cases = {
        {"none", {}},
        {"one", {Seg(0, 0, 10, 0)}},
        {"touching at ends", {Seg(0, 0, 10, 0), Seg(20, 0, 30, 0), Seg(10, 0, 10, 10), Seg(30, 0, 30, 5)}},
        {"crossing", {Seg(0, 0, 10, 10), Seg(50, 50, 60, 60), Seg(0, 10, 10, 0), Seg(5, -5, 5, -1)}},
        {"collinear overlaps", {Seg(0, 0, 10, 0), Seg(30, 0, 40, 0), Seg(5, 0, 15, 0), Seg(14, 0, 31, 0)}},
        {"ends exactly at the tolerance", {Seg(0, 0, 10, 0), Seg(10 + t, 0, 20, 0), Seg(0, t, 0, 10)}},
        {"ends just beyond the tolerance", {Seg(0, 0, 10, 0), Seg(10 + o, 0, 20, 0), Seg(0, 0, 0, -10),
                                            Seg(-o, -10, -10, -10)}},
        {"zero length", {Seg(5, 5, 5, 5), Seg(0, 0, 10, 0), Seg(5, 5, 5, 5), Seg(5, 0, 5, 0), Seg(7, 7, 7, 7)}},
        {"not finite", {Seg(0, 0, 10, 0), Seg(kNaN, 0, 10, 0), Seg(10, 0, 20, 0), Seg(kInf, 0, kInf, 0),
                        Seg(0, -kInf, 0, kInf), Seg(30, 0, 40, 0)}},
        {"long slanted wire over many cells",
         {Seg(0, 0, 1000, 1000), Seg(500, 0, 500, 10), Seg(250, 250, 260, 250), Seg(990, 0, 1000, 0),
          Seg(999, 999, 999, 1200)}},
        {"coordinates near the largest double", {Seg(-1e308, 0, -1e308, 1), Seg(1e308, 0, 1e308, 1),
                                                 Seg(0, -1e308, 0, 1e308), Seg(-1e308, 1, 1e308, 1)}},
        {"all on one point", {Seg(1, 1, 1, 1), Seg(1, 1, 1, 1), Seg(1, 1, 1, 1)}},
    };
    for (const auto& [name, segments] : cases) {
        ExpectSameAsReference(WithPointsAtEnds({{"/p/A.dxf", segments}}), name);
        // again among enough separate dashes to be filed in a grid, before
        // and after the case's own segments
        std::vector<XqGeLineSeg2d> padded;
        // The 12 dashes in front push the case's own segments to index 12 and up. With 24 dashes
        // that do not touch each other there is more than one chain, so points are really looked
        // up: the case "one" grows from 1 chain to 25.
        for (int k = 0; k < 12; ++k) padded.push_back(Seg(100.0 + 7 * k, -50, 103.0 + 7 * k, -50));
        padded.insert(padded.end(), segments.begin(), segments.end());
        for (int k = 0; k < 12; ++k) padded.push_back(Seg(-60, 3.0 * k, -60, 3.0 * k + 1));
        ExpectSameAsReference(WithPointsAtEnds({{"/p/A.dxf", padded}}), name + " among dashes");
    }
}

// A few segments' boxes tell apart only pairs that cannot touch: every
// pair that touches may, and a pair with a coordinate that is not finite
// always may; with more segments than a few every pair may.
TEST_F(RouteHighlightChainsTest, FewSegmentsMayTouchUnlessTheirBoxesLieApart) {
    const double o = kTol * 1.0001;
    const XqGeTol tol(kTol, kTol);
    const std::vector<XqGeLineSeg2d> segments = {
        Seg(0, 0, 10, 0),       Seg(10 + kTol, 0, 20, 0), Seg(0, 10 + 2 * o, 10, 10 + 2 * o), Seg(kNaN, 0, 5, 5),
        Seg(10, 0, 10, 5),       Seg(5, -5, 5, 5),        Seg(30, 30, 40, 40),                 Seg(0, -kInf, 0, 1),
        Seg(0, 2 * kTol + 1e-6, 10, 2 * kTol + 1e-6), Seg(0, -1.99 * kTol, 10, -1.99 * kTol)};
    const SegmentBoxGrid grid(segments, kTol);
    // Fatal because the expectations of false below hold only while boxes are kept; a list grown
    // past kFewSegments would break them.
    ASSERT_TRUE(grid.AllCandidates());
    // Checked in one direction only. A pair reported without touching merely costs an exact test,
    // whereas a touching pair ruled out would split a chain.
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (std::size_t j = 0; j < segments.size(); ++j) {
            if (RefTouchEachOther(segments[i], segments[j], tol)) {
                EXPECT_TRUE(grid.MayTouch(i, j)) << i << " " << j;
            }
        }
    EXPECT_TRUE(grid.MayTouch(0, 1));  // ends at the tolerance
    EXPECT_FALSE(grid.MayTouch(0, 2)); // far apart
    // Right over twice the tolerance apart (by more than the rounding room)
    // the grown boxes lie apart; right under it they meet, though the
    // segments do not touch.
    EXPECT_FALSE(grid.MayTouch(0, 8));
    EXPECT_FALSE(grid.MayTouch(8, 0));
    // Segment 9 lies 0.000199 below segment 0. Each box grows by 0.0001, so they overlap by
    // 0.000001; segment 8, at 0.000201, misses by as much.
    EXPECT_TRUE(grid.MayTouch(0, 9));
    EXPECT_FALSE(RefTouchEachOther(segments[0], segments[9], tol));
    EXPECT_FALSE(grid.MayTouch(6, 0));
    EXPECT_TRUE(grid.MayTouch(3, 6)); // not finite
    EXPECT_TRUE(grid.MayTouch(6, 7));
    EXPECT_TRUE(grid.MayTouch(4, 4));

    // As many as still count as few keep their boxes; one more are filed.
    std::vector<XqGeLineSeg2d> many;
    for (std::size_t k = 0; k < SegmentBoxGrid::kFewSegments; ++k) many.push_back(Seg(100.0 * k, 0, 100.0 * k + 1, 0));
    const SegmentBoxGrid few(many, kTol);
    EXPECT_FALSE(few.MayTouch(0, SegmentBoxGrid::kFewSegments - 1));
    many.push_back(Seg(100.0 * SegmentBoxGrid::kFewSegments, 0, 100.0 * SegmentBoxGrid::kFewSegments + 1, 0));
    const SegmentBoxGrid filed(many, kTol);
    // These two lie even farther apart than the pair above, so the answer no longer comes from
    // their boxes.
    EXPECT_TRUE(filed.MayTouch(0, SegmentBoxGrid::kFewSegments));
}

TEST_F(RouteHighlightChainsTest, ChainsAreNumberedByTheirLowestSegment) {
    // the chain of segment 0 is reached through segment 3 last
    const std::vector<XqGeLineSeg2d> segments = {Seg(0, 0, 10, 0), Seg(100, 0, 110, 0), Seg(20, 0, 30, 0),
                                                 Seg(10, 0, 20, 0), Seg(200, 0, 210, 0), Seg(110, 0, 120, 0)};
    // Segment 0 takes 3 and through it 2, giving label 1. The lowest left is 1, which takes 5 for
    // label 2, and 4 remains alone with label 3.
    EXPECT_EQ(LabelTouchingSegments(segments, XqGeTol(kTol, kTol)), (std::vector<int>{1, 2, 1, 1, 3, 2}));
}

// A ladder as drawn: two rails split at every rung, rungs across, and a
// few wires that meet nothing.
TEST_F(RouteHighlightChainsTest, LadderWithSplitRailsMatchesTheReference) {
    // The rungs stop at x = 60 and start again at x = 140, so the rails never join. That makes 88
    // chains: the two rails with their rungs and 86 loose wires between x = 80 and 120.
    std::vector<XqGeLineSeg2d> segments;
    for (int r = 0; r < 600; ++r) {
        const double y = -10.0 * r;
        segments.push_back(Seg(0, y, 0, y - 10));
        segments.push_back(Seg(200, y, 200, y - 10));
        if (r % 3 == 0) segments.push_back(Seg(0, y, 60, y));
        if (r % 5 == 0) segments.push_back(Seg(140, y, 200, y));
        if (r % 7 == 0) segments.push_back(Seg(80, y, 120, y));
    }
    ExpectSameAsReference(WithPointsAtEnds({{"/p/Ladder.dxf", segments}}), "ladder");
}

// Short dashes over a wide area with wires across it, some slanted over
// more cells than a grid row and column hold, some not finite.
TEST_F(RouteHighlightChainsTest, LongWiresAcrossManyDashesMatchTheReference) {
    std::vector<XqGeLineSeg2d> segments;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c) segments.push_back(Seg(10.0 * c, 10.0 * r, 10.0 * c + 3, 10.0 * r));
    // Put among the dashes, not at the end, so that it links segments with lower and higher
    // indices. It passes through the start of the 40 dashes whose row and column are equal, the
    // first being segment 0.
    segments.insert(segments.begin() + 700, Seg(-5, -5, 400, 400));
    segments.push_back(Seg(400, 0, 0, 400));
    segments.push_back(Seg(kNaN, 5, 100, 5));
    // Runs along the dashes of row 15 and takes in all 40; the last of them ends at x = 390 + 3 =
    // 393.
    segments.push_back(Seg(0, 150, 393, 150));
    Layout layout = WithPointsAtEnds({{"/p/Wide.dxf", segments}});
    for (int i = 0; i < 40; ++i) {
        layout.pins["/p/Wide.dxf"].push_back({9.5 * i + 0.25, 9.5 * i + 0.25});
        // Half a tolerance above the falling wire, so near enough to count as on it.
        layout.jumps.push_back({"/p/Wide.dxf", {400.0 - 9.5 * i, 9.5 * i + kTol / 2}});
    }
    ExpectSameAsReference(layout, "wide");
}

TEST_F(RouteHighlightChainsTest, RandomLayoutsMatchTheReference) {
    // The fixed seed repeats the same layouts from run to run, though another standard library may
    // draw others from it, as the distribution's method is not prescribed.
    std::mt19937 rng(21);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Seven in ten values stay whole, so that wires often meet; the rest are moved by the
    // tolerance, by just over it, or by a half.
    auto coordinate = [&](int span) {
        double v = uniform(0, span);
        switch (uniform(0, 9)) {
        case 0: return v + kTol;
        case 1: return v - kTol * 1.0001;
        case 2: return v + 0.5;
        default: return v;
        }
    };
    for (int round = 0; round < 300; ++round) {
        DrawingSegmentMap segments;
        const int drawings = uniform(1, 3);
        const int span = uniform(1, 40);
        for (int d = 0; d < drawings; ++d) {
            // The entry exists before the count is drawn, so a count of 0 leaves a drawing without
            // segments in the layout.
            auto& list = segments["/p/S" + std::to_string(d) + ".dxf"];
            const int n = uniform(0, 80);
            for (int i = 0; i < n; ++i) {
                const double x = coordinate(span), y = coordinate(span);
                switch (uniform(0, 9)) {
                case 0: list.push_back(Seg(x, y, x, y)); break;
                case 1: list.push_back(Seg(x, y, coordinate(span), coordinate(span))); break;
                // One in 31 of these wires starts at NaN while its other end stays finite.
                case 2: list.push_back(Seg(uniform(0, 30) == 0 ? kNaN : x, y, x + 1, y)); break;
                case 3: case 4: case 5: list.push_back(Seg(x, y, x + uniform(1, 5), y)); break;
                default: list.push_back(Seg(x, y, x, y + uniform(1, 5))); break;
                }
            }
        }
        Layout layout = WithPointsAtEnds(segments);
        for (auto& [drawing, pins] : layout.pins)
            for (int i = 0; i < 10; ++i) pins.push_back({coordinate(span), coordinate(span)});
        ExpectSameAsReference(layout, "round " + std::to_string(round));
        // A fatal check inside the helper does not end this test, so the loop stops itself after
        // the first round that differs.
        if (HasFailure()) return;
    }
}

} // namespace
