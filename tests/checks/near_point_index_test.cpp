// The grid of segments and points that offers the candidates near a point:
// every element within the tolerance is offered (also one exactly at the
// tolerance, outside the grid's area, on a flat area, a long slanted wire
// and coordinates that are not finite), none twice, and the free wire ends
// found with it are those of testing every wire.

#include "checks/AutoSheetLinks.h"
#include "checks/NearPointIndex.h"
#include "platform/cad/core/XqGeometryOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Pt = XqGePoint2d;
using Seg = XqGeLineSeg2d;

// The queries: every end of the segments and the points, each nudged by the
// tolerance and a little more, and points outside every box.
std::vector<Pt> QueriesNear(const std::vector<Pt>& anchors, double tol) {
    std::vector<Pt> out;
    for (const Pt& a : anchors)
        for (double d : {0.0, tol, -tol, tol * 1.5, 1e-3, 7.0}) {
            out.push_back(Pt(a.x + d, a.y));
            out.push_back(Pt(a.x, a.y - d));
        }
    out.push_back(Pt(-1e6, 3));
    out.push_back(Pt(1e6, -1e6));
    out.push_back(Pt(std::numeric_limits<double>::quiet_NaN(), 0));
    out.push_back(Pt(std::numeric_limits<double>::infinity(), 0));
    return out;
}

template <class Near>
void ExpectSameAsEveryElement(const NearPointIndex& index, std::size_t count, const std::vector<Pt>& queries,
                              Near near, const std::string& what) {
    for (const Pt& q : queries) {
        std::set<std::size_t> offered;
        bool twice = false;
        index.Any(q, [&](std::size_t i) {
            twice = twice || !offered.insert(i).second;
            return false;
        });
        EXPECT_FALSE(twice) << what;
        for (std::size_t i = 0; i < count; ++i)
            if (near(i, q)) {
                EXPECT_TRUE(offered.count(i)) << what << ": element " << i << " near (" << q.x << ", " << q.y << ")";
            }
        // Any stops at the first hit and says so.
        bool expected = false;
        for (std::size_t i = 0; i < count && !expected; ++i) expected = near(i, q);
        EXPECT_EQ(index.Any(q, [&](std::size_t i) { return near(i, q); }), expected) << what;
    }
}

struct Layout {
    const char* what;
    std::vector<Seg> segments;
};

std::vector<Layout> Layouts() {
    std::vector<Layout> out;
    out.push_back({"none", {}});
    out.push_back({"one point-like wire", {Seg(Pt(5, 5), Pt(5, 5))}});
    Layout ladder{"a ladder: rails and rungs", {}};
    for (int r = 0; r < 60; ++r) {
        ladder.segments.push_back(Seg(Pt(0, -10.0 * r), Pt(0, -10.0 * (r + 1))));
        ladder.segments.push_back(Seg(Pt(0, -10.0 * r), Pt(200, -10.0 * r)));
        ladder.segments.push_back(Seg(Pt(200, -10.0 * r), Pt(200, -10.0 * (r + 1))));
    }
    out.push_back(ladder);
    Layout flat{"all on one vertical line", {}};
    for (int r = 0; r < 80; ++r) flat.segments.push_back(Seg(Pt(3, r * 2.0), Pt(3, r * 2.0 + (r % 3))));
    out.push_back(flat);
    Layout slanted{"long slanted wires over short ones", {}};
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    for (int i = 0; i < 100; ++i) {
        const Pt a(coordinate(random), coordinate(random));
        slanted.segments.push_back(Seg(a, Pt(a.x + 4, a.y + (i % 2 ? 4 : 0))));
    }
    slanted.segments.push_back(Seg(Pt(-500, -500), Pt(500, 500)));
    slanted.segments.push_back(Seg(Pt(-500, 500), Pt(500, -500)));
    out.push_back(slanted);
    Layout odd{"coordinates that are not finite", ladder.segments};
    odd.segments.resize(12);
    odd.segments.push_back(Seg(Pt(std::numeric_limits<double>::quiet_NaN(), 0), Pt(1, 1)));
    odd.segments.push_back(Seg(Pt(0, 0), Pt(std::numeric_limits<double>::infinity(), 0)));
    out.push_back(odd);
    return out;
}

// The segments of a layout, or the ends of its segments (repeats: the ends
// of joined wires), filed at three tolerances and asked about near their
// ends and middles.
TEST(NearPointIndexTest, OffersEveryElementWithinTheToleranceOnce) {
    for (bool asPoints : {false, true}) {
        for (double tol : {1e-10, 1e-4, 0.5}) {
            for (const Layout& layout : Layouts()) {
                std::vector<Pt> points, anchors;
                for (const Seg& s : layout.segments) {
                    points.push_back(s.start);
                    points.push_back(s.end);
                    anchors.push_back(Pt((s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2));
                }
                anchors.insert(anchors.end(), points.begin(), points.end());
                const XqGeTol t(tol, tol);
                const std::string what = std::string(layout.what) + (asPoints ? " as points" : "") + " tol " +
                                         std::to_string(tol);
                if (asPoints) {
                    ExpectSameAsEveryElement(
                        NearPointIndex(points, tol), points.size(), QueriesNear(anchors, tol),
                        [&](std::size_t i, const Pt& q) { return XQRX10_PointsEqual(points[i], q, t); }, what);
                } else {
                    ExpectSameAsEveryElement(
                        NearPointIndex(layout.segments, tol), layout.segments.size(), QueriesNear(anchors, tol),
                        [&](std::size_t i, const Pt& q) { return XQRX10_PointOnCurve(q, layout.segments[i], t); },
                        what);
                }
            }
        }
    }
}

// The free ends as testing every wire and connection point finds them.
WireEndList FreeEndsTestingEverything(const std::vector<Seg>& segments, const std::vector<Pt>& points) {
    const XqGeTol tolerance = XQRX10_DefaultTolerance();
    WireEndList found;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Pt ends[2] = {segments[i].start, segments[i].end};
        for (int e = 0; e < 2; ++e) {
            if (XQRX10_PointArrayContains(points, ends[e])) continue;
            bool onOther = false;
            for (std::size_t k = 0; k < segments.size() && !onOther; ++k)
                onOther = k != i && XQRX10_PointOnCurve(ends[e], segments[k], tolerance);
            if (!onOther) found.push_back(WireEndRecord{ends[e].x > ends[1 - e].x || ends[1 - e].y > ends[e].y, ends[e],
                                                        WireNetItem(), "d.dxf"});
        }
    }
    if (found.size() >= 3) found.clear();
    if (found.size() == 2 && found[0].forward == found[1].forward) {
        found[0].forward = false;
        found[1].forward = true;
    }
    return found;
}

TEST(NearPointIndexTest, FreeWireEndsOfLargeNetsAreThoseOfTestingEveryWire) {
    std::mt19937 random(21);
    for (int round = 0; round < 40; ++round) {
        // A rail with rungs; a few rungs end free or short of the rail.
        std::vector<Seg> segments;
        std::vector<Pt> points;
        const int rungs = 20 + round * 10;
        for (int r = 0; r < rungs; ++r) {
            const double y = -8.0 * r;
            segments.push_back(Seg(Pt(0, y), Pt(0, y - 8)));
            const bool free = random() % (rungs / 2) == 0;
            const double reach = free ? 150 - (random() % 2) * 1e-3 : 150;
            segments.push_back(Seg(Pt(0, y), Pt(reach, y)));
            if (!free) points.push_back(Pt(150, y));
        }
        points.push_back(Pt(0, 0));
        if (round % 3 == 0) points.push_back(Pt(0, -8.0 * rungs));
        WireEndList ends;
        OrderWireEnds(segments, points, "d.dxf", WireNetItem(), ends);
        const WireEndList expected = FreeEndsTestingEverything(segments, points);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(ends.size(), expected.size());
        for (std::size_t i = 0; i < ends.size(); ++i) {
            EXPECT_EQ(ends[i].point.x, expected[i].point.x);
            EXPECT_EQ(ends[i].point.y, expected[i].point.y);
            EXPECT_EQ(ends[i].forward, expected[i].forward);
        }
    }
}

} // namespace
