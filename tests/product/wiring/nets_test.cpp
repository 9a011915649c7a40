// Where wires meet and which pins lie on them: small drawings built in code,
// each with the nets it must give.

#include "wiring_test_support.h"

#include "platform/cad/core/XqGeometryOps.h"

#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>

using namespace wiretest;

namespace {

// A net as these cases compare it: its pins and its number of wires.
using NetShape = std::pair<std::set<std::string>, std::size_t>;

std::set<NetShape> Shapes(const WireNetwork* network) {
    std::set<NetShape> out;
    WireNetList nets;
    KARVONT_Nets(network, nets);
    for (const WireNetItem& n : nets) {
        NetView v = ViewOf(n);
        out.insert({v.pins, v.wires});
    }
    return out;
}

struct NetCase {
    const char* name;
    std::function<void(SymbolDrawingBuilder&)> draw;
    std::set<NetShape> nets;
};

void PrintTo(const NetCase& c, std::ostream* out) { *out << c.name; }

const NetCase kCases[] = {
    {"WiresEndToEnd",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         Two(b, "B", {60, 0});
         b.wire({20, 0}, {40, 0});
         b.wire({60, 0}, {40, 0}); // drawn the other way round
     },
     {{{"TWO/A:2", "TWO/B:1"}, 2}}},
    {"CrossingWiresStayApart",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         One(b, "C", {60, 0});
         One(b, "U", {40, 20});
         One(b, "D", {40, -20});
         b.wire({20, 0}, {60, 0});
         b.wire({40, 20}, {40, -20});
     },
     {{{"TWO/A:2", "ONE/C:1"}, 1}, {{"ONE/U:1", "ONE/D:1"}, 1}}},
    {"WiresFarOutStayApartFromTheRestAndEachOther",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         One(b, "C", {60, 0});
         b.wire({20, 0}, {60, 0});
         One(b, "F", {1e30, 0});
         b.wire({1e30, 0}, {1e30, 10});
         One(b, "G", {-1e30, 0});
         b.wire({-1e30, 0}, {-1e30, 10});
     },
     {{{"TWO/A:2", "ONE/C:1"}, 1}, {{"ONE/F:1"}, 1}, {{"ONE/G:1"}, 1}}},
    {"TJunctionJoins",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         One(b, "C", {60, 0});
         One(b, "D", {40, -20});
         b.wire({20, 0}, {60, 0});
         b.wire({40, -20}, {40, 0}); // its end lies inside the first wire
     },
     {{{"TWO/A:2", "ONE/C:1", "ONE/D:1"}, 2}}},
    {"TJunctionWithinTolerance",
     [](SymbolDrawingBuilder& b) {
         One(b, "L", {0, 0});
         One(b, "D", {40, -20});
         b.wire({0, 0}, {80, 0});
         b.wire({40, -20}, {40, -0.006});
     },
     {{{"ONE/L:1", "ONE/D:1"}, 2}}},
    {"PinInsideAWireJoinsItsNet",
     [](SymbolDrawingBuilder& b) {
         One(b, "L", {0, 0});
         One(b, "M", {50, 0}); // on the wire, not at an end
         One(b, "R", {100, 0});
         b.wire({0, 0}, {100, 0});
     },
     {{{"ONE/L:1", "ONE/M:1", "ONE/R:1"}, 1}}},
    {"BothPinsOfASymbolOnOneWire",
     [](SymbolDrawingBuilder& b) {
         One(b, "L", {0, 0});
         Two(b, "S", {20, 0}); // pins at (20, 0) and (40, 0), both inside the wire
         One(b, "R", {60, 0});
         b.wire({0, 0}, {60, 0});
         Two(b, "V", {100, 0}); // pins at (100, 0) and (120, 0) on a polyline's
         AddPolyline(b, {{100, -20}, {100, 20}, {120, 20}, {120, -20}}); // first and last segment
     },
     {{{"ONE/L:1", "TWO/S:1", "TWO/S:2", "ONE/R:1"}, 1}, {{"TWO/V:1", "TWO/V:2"}, 3}}},
    {"PinBesideAWireJoinsWithinTolerance",
     [](SymbolDrawingBuilder& b) {
         One(b, "L", {0, 0});
         One(b, "N", {30, 0.009});  // near enough
         One(b, "F", {60, -0.012}); // too far
         b.wire({0, 0}, {100, 0});
     },
     {{{"ONE/L:1", "ONE/N:1"}, 1}}},
    {"PinAtACrossingJoinsBothWires",
     [](SymbolDrawingBuilder& b) {
         One(b, "L", {0, 0});
         One(b, "U", {40, 20});
         One(b, "X", {40, 0}); // inside both wires
         b.wire({0, 0}, {80, 0});
         b.wire({40, 20}, {40, -20});
     },
     {{{"ONE/L:1", "ONE/U:1", "ONE/X:1"}, 2}}},
    {"PinInsideALongSlantedWire",
     [](SymbolDrawingBuilder& b) {
         for (int i = 0; i < 20; ++i) b.wire({500.0 + 3 * i, 0}, {501.0 + 3 * i, 0}); // small cells
         One(b, "X", {0, 0});
         One(b, "M", {123, 123});      // far from both ends, many cells away
         One(b, "N", {200.005, 199.995}); // 0.007 off the diagonal
         One(b, "O", {250.02, 249.98}); // 0.028 off: too far
         b.wire({0, 0}, {300, 300});
     },
     {{{"ONE/X:1", "ONE/M:1", "ONE/N:1"}, 1}, {{}, 1}}},
    {"PolylineVerticesTakePins",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         One(b, "V", {40, 0});  // inner vertex
         One(b, "D", {40, -20});
         AddPolyline(b, {{20, 0}, {40, 0}, {40, -20}});
     },
     {{{"TWO/A:2", "ONE/V:1", "ONE/D:1"}, 2}}},
    {"TouchingPinsWithoutWire",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         Two(b, "B", {20, 0}); // A's pin 2 on B's pin 1
         One(b, "Z", {100, 100});
     },
     {{{"TWO/A:2", "TWO/B:1"}, 0}}},
    {"PinTouchingAWiredPinJoinsItsNet",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         Two(b, "B", {20, 0});
         One(b, "C", {60, 0});
         b.wire({40, 0}, {60, 0}); // B's pin 2 to C
         One(b, "T", {40, 0});     // touches B's pin 2
     },
     {{{"TWO/A:2", "TWO/B:1"}, 0}, {{"TWO/B:2", "ONE/C:1", "ONE/T:1"}, 1}}},
    {"OnlyWireLayersCarry",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         One(b, "X", {40, 0});
         b.wire({20, 0}, {40, 0}, "wire_24v");
         One(b, "Y", {0, -40});
         One(b, "Z", {40, -40});
         b.wire({0, -40}, {40, -40}, "SIGNAL");
         One(b, "P", {0, -80});
         One(b, "Q", {40, -80});
         b.wire({0, -80}, {40, -80}, "PIN_THRU_PATH");
     },
     {{{"TWO/A:2", "ONE/X:1"}, 1}}},
    {"ArcsAreNoWires",
     [](SymbolDrawingBuilder& b) {
         Two(b, "A", {0, 0});
         One(b, "X", {40, 0});
         One(b, "Y", {40, -20});
         AddPolyline(b, {{20, 0}, {40, 0}, {40, -20}}, "WIRE", 0); // first segment bulged
     },
     {{{"ONE/X:1", "ONE/Y:1"}, 1}}},
    {"ZeroLengthWiresAreIgnored",
     [](SymbolDrawingBuilder& b) {
         One(b, "X", {0, 0});
         b.wire({0, 0}, {0, 0});
     },
     {}},
    {"EndsMeetWithinTolerance",
     [](SymbolDrawingBuilder& b) {
         One(b, "X", {0, 0});
         One(b, "Y", {40.02, 0}); // 0.02 from the wire end: too far
         One(b, "W", {0.006, -0.006});
         b.wire({0.005, 0}, {40, 0});
         b.wire({40.008, 0}, {40.008, 30});
     },
     {{{"ONE/X:1", "ONE/W:1"}, 2}}},
    {"NearCornersAreMeasuredAsDistances",
     [](SymbolDrawingBuilder& b) {
         // Off a wire's end, and off another pin, by less than the
         // tolerance in x and in y: joined only where the distance itself
         // is within it.
         One(b, "X", {0, 0});
         One(b, "K", {40.007, 0.007});  // 0.0099 from the end
         One(b, "C", {40.008, -0.008}); // 0.0113 from it
         b.wire({0, 0}, {40, 0});
         One(b, "P", {100, 0});
         One(b, "Q", {100.008, 0.008}); // 0.0113 from P: apart
         One(b, "R", {200, 0});
         One(b, "S", {200.007, -0.007}); // 0.0099 from R: joined
         // Far from the origin the same holds.
         One(b, "F", {1e6, 0});
         One(b, "G", {1e6 + 40.009, 0});
         One(b, "H", {1e6 - 0.008, 0.008}); // 0.0113 from the start
         b.wire({1e6, 0}, {1e6 + 40, 0});
     },
     {{{"ONE/X:1", "ONE/K:1"}, 1}, {{"ONE/R:1", "ONE/S:1"}, 0}, {{"ONE/F:1", "ONE/G:1"}, 1}}},
    {"OverlappingCollinearWiresJoin",
     [](SymbolDrawingBuilder& b) {
         One(b, "X", {0, 0});
         One(b, "Y", {60, 0});
         b.wire({0, 0}, {40, 0});
         b.wire({20, 0}, {60, 0});
     },
     {{{"ONE/X:1", "ONE/Y:1"}, 2}}},
    {"LongSlantedWireMeetsAlongItsLength",
     [](SymbolDrawingBuilder& b) {
         for (int i = 0; i < 20; ++i) b.wire({500.0 + 3 * i, 0}, {501.0 + 3 * i, 0}); // short, unconnected
         One(b, "X", {0, 0});
         One(b, "Y", {300, 300});
         b.wire({0, 0}, {300, 300});
         One(b, "D", {150, 100});
         b.wire({150, 100}, {150, 150});
         One(b, "E", {200.006, 150});
         b.wire({200.006, 150}, {200.006, 199.996}); // 0.007 off the diagonal
     },
     {{{"ONE/X:1", "ONE/Y:1", "ONE/D:1", "ONE/E:1"}, 3}, {{}, 1}}},
    {"SymbolsRotatedKeepTheirPins",
     [](SymbolDrawingBuilder& b) {
         SymbolPlacement turned;
         turned.rotation = 3.14159265358979323846 / 2; // pins at (50,0) and (50,20)
         b.symbol("TWO", {50, 0}, {{"IDENT", "SQ"}, {"NAME", "R"}}, turned);
         One(b, "T", {50, 40});
         b.wire({50, 20}, {50, 40});
     },
     {{{"TWO/R:2", "ONE/T:1"}, 1}}},
};

class NetRules : public WiringTest, public ::testing::WithParamInterface<NetCase> {};

TEST_P(NetRules, GivesTheNets) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    GetParam().draw(b);
    WireNetwork* network = OpenBuilt(b, "case.dxf");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(Shapes(network), GetParam().nets);
}

INSTANTIATE_TEST_SUITE_P(Drawings, NetRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NetCase>& info) { return std::string(info.param.name); });

// A ladder of many rungs: every rung's middle net is its own, the two buses
// are one net each.
TEST_F(WiringTest, LargeLadderGivesOneNetPerRungAndTwoBuses) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const int rungs = 1000;
    for (int r = 0; r < rungs; ++r) {
        double y = -10.0 * r;
        if (r > 0) {
            b.wire({0, y + 10}, {0, y});
            b.wire({100, y + 10}, {100, y});
        }
        Two(b, "A" + std::to_string(r), {20, y});
        Two(b, "B" + std::to_string(r), {60, y});
        b.wire({0, y}, {20, y});
        b.wire({40, y}, {60, y});
        b.wire({80, y}, {100, y});
    }
    WireNetwork* network = OpenBuilt(b, "ladder.dxf");
    ASSERT_NE(network, nullptr);
    WireNetList nets;
    ASSERT_TRUE(KARVONT_Nets(network, nets));
    ASSERT_EQ(nets.count(), static_cast<std::size_t>(rungs + 2));
    std::size_t busConnections = 0, rungNets = 0;
    for (const WireNetItem& n : nets) {
        WireNetList connections;
        KARVONT_ConnectionPoints(n, connections);
        if (connections.count() == static_cast<std::size_t>(rungs)) ++busConnections;
        if (connections.count() == 2) ++rungNets;
    }
    EXPECT_EQ(busConnections, 2u);
    EXPECT_EQ(rungNets, static_cast<std::size_t>(rungs));
}

} // namespace

namespace {

// Points on the edge of the tolerance and a few steps of the last digit
// inside and outside it, in several directions: two wires meet, and two pins
// form a net, exactly when the geometry's own distance is within the
// tolerance (the build decides most distances without that distance, so the
// cases lie where a shortcut errs).
TEST_F(WiringTest, DistancesAtTheEdgeOfTheToleranceDecideAsTheDistance) {
    const double tol = 0.01;
    ASSERT_EQ(WELKONTG_PointTolerance(), tol);
    int cases = 0, joinedWires = 0, joinedPins = 0;
    for (int turn = 0; turn < 8; ++turn) {
        const double angle = 0.1 + 0.19 * turn;
        const double x = tol * std::cos(angle);
        const double onEdge = std::sqrt(tol * tol - x * x);
        for (int steps = -3; steps <= 3; ++steps) {
            double y = onEdge;
            for (int s = 0; s < std::abs(steps); ++s) y = std::nextafter(y, steps > 0 ? 1.0 : -1.0);
            const XqGePoint2d end{0.0, 0.0};
            const XqGePoint2d off{x, y};
            const double direction[2] = {std::cos(angle), std::sin(angle)};
            std::ostringstream where;
            where << std::setprecision(17) << "(" << x << ", " << y << ")";
            const std::string name = "edge" + std::to_string(cases++);
            {
                // Wire a ends at the origin, wire b starts off it and leads away.
                SymbolDrawingBuilder b;
                DefineBlocks(b);
                const XqGeLineSeg2d a({-20.0, 0.0}, end), w(off, {off.x + 20.0 * direction[0], off.y + 20.0 * direction[1]});
                b.wire(a.start, a.end);
                b.wire(w.start, w.end);
                WireNetwork* network = OpenBuilt(b, name + "w.dxf");
                ASSERT_NE(network, nullptr);
                const bool meet = XqSegmentDistance(a, w.start) <= tol || XqSegmentDistance(w, a.end) <= tol;
                WireNetList nets;
                KARVONT_Nets(network, nets);
                EXPECT_EQ(nets.count(), meet ? 1u : 2u) << "wires at the origin and at " << where.str();
                joinedWires += meet ? 1 : 0;
            }
            {
                // Two one-pin symbols, their pins at the origin and off it.
                SymbolDrawingBuilder b;
                DefineBlocks(b);
                One(b, "P", end);
                One(b, "Q", off);
                WireNetwork* network = OpenBuilt(b, name + "p.dxf");
                ASSERT_NE(network, nullptr);
                const bool meet = off.distanceTo(end) <= tol;
                WireNetList nets;
                KARVONT_Nets(network, nets);
                EXPECT_EQ(nets.count(), meet ? 1u : 0u) << "pins at the origin and at " << where.str();
                joinedPins += meet ? 1 : 0;
            }
        }
    }
    // The cases lie on both sides of the edge.
    EXPECT_GT(joinedWires, 0);
    EXPECT_LT(joinedWires, cases);
    EXPECT_GT(joinedPins, 0);
    EXPECT_LT(joinedPins, cases);
}

} // namespace
