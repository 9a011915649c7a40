// Touching wiring of different power sources (check 7002): the poles
// involved and the stretches of wiring through which two sources meet,
// stored and reported with their indexes.

#include "source_wiring_fixture.h"

#include "checks/CheckResultStore.h"
#include "checks/CrossSourceCheck.h"
#include "checks/SegmentBoxes.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using chktest::SourceWiringTest;

class CrossSourceTest : public SourceWiringTest {
protected:
    void TearDown() override {
        UseSegmentBoxPrefilter(true);
        SourceWiringTest::TearDown();
    }
    // The poles reported, as "NAME: text" in report order.
    std::vector<std::string> PoleFaults() const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < terminals.size(); ++i) out.push_back(texts[i]);
        return out;
    }
    void Collect() { CollectSourceTerminalsAndWiring(terminals, texts, groups); }
    EntityRefArray terminals;
    std::vector<std::string> texts;
    CrossSourceGroupMap groups;
    CMyZoom store;
};

struct CrossCase {
    const char* name;
    std::function<void(SymbolDrawingBuilder&)> draw;
    std::vector<std::string> poles;      // the pole texts, in report order
    std::vector<std::string> groupTexts; // the group texts, in map order
    int faults;                          // all faults of the evaluation
};
void PrintTo(const CrossCase& c, std::ostream* os) { *os << c.name; }

class CrossSourceCases : public CrossSourceTest, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossSourceCases, PolesAndStretchesAreReported) {
    const CrossCase& c = GetParam();
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    c.draw(b);
    Open({{"s1.dxf", &b}});
    Collect();
    EXPECT_EQ(PoleFaults(), c.poles);
    std::vector<std::string> keys;
    for (const auto& [text, entries] : groups) keys.push_back(text);
    EXPECT_EQ(keys, c.groupTexts);

    store.Add(CChkDat()); // an item of an earlier check
    EXPECT_EQ(RunCrossSourceWiringCheck(store), c.faults);
    EXPECT_EQ(store.m_faultCounts[1], c.faults);
    ASSERT_EQ(store.GetSize(), 1 + c.faults);
    for (int i = 1; i < store.GetSize(); ++i) {
        const CChkDat* item = store.ItemAt(i);
        EXPECT_EQ(item->reported, 1);
        const bool pole = static_cast<std::size_t>(i) <= c.poles.size();
        EXPECT_EQ(item->isSymbolItem(), pole) << i;
        if (!pole) {
            EXPECT_EQ(item->drawing, Path("s1.dxf"));
            EXPECT_FALSE(item->segments.empty());
            EXPECT_TRUE(item->hasExtents());
        }
    }
}

void Join(SymbolDrawingBuilder& b, double x1, double x2) { b.wire({x1, -40}, {x2, -40}); }

const CrossCase kCrossCases[] = {
    {"TwoSourcesTouch",
     [](SymbolDrawingBuilder& b) {
         SourceWiringTest::RungSource(b, 0, 1);
         SourceWiringTest::RungSource(b, 100, 2);
         Join(b, 0, 100);
     },
     {"<P1> - <P2>", "<P2> - <P1>"},
     {"<(P1-N1)> - <(P2-N2)>"},
     4},
    {"ApartSourcesDoNot",
     [](SymbolDrawingBuilder& b) {
         SourceWiringTest::RungSource(b, 0, 1);
         SourceWiringTest::RungSource(b, 100, 2);
     },
     {},
     {},
     0},
    // Every pair touches: each pole once, with the text of the first pair
    // that listed it.
    {"ThreeSourcesTouchPairwise",
     [](SymbolDrawingBuilder& b) {
         SourceWiringTest::RungSource(b, 0, 1);
         SourceWiringTest::RungSource(b, 100, 2);
         SourceWiringTest::RungSource(b, 200, 3);
         Join(b, 0, 100);
         Join(b, 100, 200);
     },
     {"<P1> - <P2>", "<P2> - <P1>", "<P3> - <P1>"},
     {"<(P1-N1)> - <(P2-N2)>", "<(P1-N1)> - <(P3-N3)>", "<(P2-N2)> - <(P3-N3)>"},
     3 + 6},
    // A three-pole source whose R pole stands on the rung of a two-pole
    // source: the net of R touches the followed wiring, which stands for
    // the first pole P1.
    {"ThreePoleSourceOnARung",
     [](SymbolDrawingBuilder& b) {
         SourceWiringTest::RungSource(b, 0, 1);
         const char* labels[] = {"R1", "S1", "T1"};
         for (int i = 0; i < 3; ++i) {
             const double x = 100 + 20.0 * i;
             b.symbol("NXFR", {x, 0}, SourceWiringTest::Pole("PS3", labels[i], "L" + std::to_string(i + 1)));
             b.wire({x, 0}, {x, -20});
         }
         b.wire({100, -20}, {100, -40});
         Join(b, 0, 100);
     },
     {"<P1> - <L1>", "<L1> - <P1>"},
     {"<(P1-N1)> - <(L1-L2-L3)>"},
     4},
    // The S poles of both sources on one net whose middle wires meet only
    // as a chain: the chain touches both poles' own segments and is where
    // they meet, which gives no stretch of its own.
    {"PolesOnOneNet",
     [](SymbolDrawingBuilder& b) {
         SourceWiringTest::RungSource(b, 0, 1);
         SourceWiringTest::RungSource(b, 40, 2);
         b.wire({0, 0}, {10, 0});
         b.wire({10, 0}, {15, 0});
         b.wire({20, 0}, {25, 0});
         b.wire({25, 0}, {30, 0});
         b.wire({15, 0}, {20, 0});
         b.wire({30, 0}, {40, 0});
     },
     {"<P1> - <P2>", "<P2> - <P1>"},
     {"<(P1-N1)> - <(P2-N2)>"},
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, CrossSourceCases, ::testing::ValuesIn(kCrossCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pole's item is boxed by its SENBAN attribute; a pole without one has
// no box to show. The touching stretches are the pole wiring at both ends
// of the route from one source to the other.
TEST_F(CrossSourceTest, PoleItemsAreBoxedByTheirWireNumber) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    const Rung one = RungSource(b, 0, 1);
    const Rung two = RungSource(b, 100, 2, false);
    b.wire({0, -40}, {100, -40});
    Open({{"s1.dxf", &b}});
    ASSERT_EQ(RunCrossSourceWiringCheck(store), 4);
    const CChkDat* first = store.ItemAt(0);
    const CChkDat* second = store.ItemAt(1);
    EXPECT_EQ(first->symbol, RefOf(Path("s1.dxf"), one.s));
    EXPECT_EQ(second->symbol, RefOf(Path("s1.dxf"), two.s));
    EXPECT_TRUE(first->hasExtents());
    XqGePoint3d centre;
    double half = 0;
    ASSERT_TRUE(FindAttributeBox(first->symbol, "senban", centre, half));
    EXPECT_DOUBLE_EQ(first->extMin[0], centre.x - half);
    EXPECT_DOUBLE_EQ(first->extMax[1], centre.y + half);
    EXPECT_GT(half, 0);
    EXPECT_FALSE(second->hasExtents());
    EXPECT_DOUBLE_EQ(second->extMin[0], 1e20);
    EXPECT_FALSE(FindAttributeBox(second->symbol, "SENBAN", centre, half));

    const CChkDat* stretchA = store.ItemAt(2);
    const CChkDat* stretchB = store.ItemAt(3);
    ASSERT_EQ(stretchA->segments.size(), 1u);
    ASSERT_EQ(stretchB->segments.size(), 1u);
    EXPECT_TRUE(IsSameSegment(stretchA->segments[0], XqGeLineSeg2d({100, -10}, {100, -20})));
    EXPECT_TRUE(IsSameSegment(stretchB->segments[0], XqGeLineSeg2d({0, -10}, {0, -20})));
    EXPECT_DOUBLE_EQ(stretchA->extMin[1], -20);
    EXPECT_DOUBLE_EQ(stretchA->extMax[1], -10);
}

// Fewer than two sources: nothing is gathered and the count becomes 0.
TEST_F(CrossSourceTest, OneSourceReportsNothing) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    RungSource(b, 0, 1);
    Open({{"s1.dxf", &b}});
    store.m_faultCounts[1] = 9;
    EXPECT_EQ(RunCrossSourceWiringCheck(store), 0);
    EXPECT_EQ(store.m_faultCounts[1], 0);
    EXPECT_EQ(store.GetSize(), 0);
}

// Without a project the sources of the current drawing are found, but no
// drawing is an included project drawing: nothing touches.
TEST_F(CrossSourceTest, WithoutAProjectNothingIsReported) {
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    RungSource(b, 0, 1);
    RungSource(b, 100, 2);
    b.wire({0, -40}, {100, -40});
    QBPRJ_CloseProject();
    OpenAsCurrent(b, "alone.dxf");
    EXPECT_EQ(RunCrossSourceWiringCheck(store), 0);
    EXPECT_EQ(store.GetSize(), 0);
}

// Sources on different sheets never touch, whatever their coordinates; the
// box prefilter changes no answer.
TEST_F(CrossSourceTest, SourcesOnDifferentSheetsDoNotTouch) {
    SymbolDrawingBuilder b1, b2;
    DefineBlocks(b1);
    DefineBlocks(b2);
    RungSource(b1, 0, 1);
    RungSource(b2, 0, 2);
    Open({{"s1.dxf", &b1}, {"s2.dxf", &b2}});
    for (bool prefilter : {true, false}) {
        UseSegmentBoxPrefilter(prefilter);
        CMyZoom fresh;
        EXPECT_EQ(RunCrossSourceWiringCheck(fresh), 0) << prefilter;
    }
}

} // namespace
