// Pairing of power-source poles into sources, the drawing filter and the
// source numbers; no drawings involved.

#include "extraction/PowerSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pole "label@drawing#tag": the tag (line-number text) tells equal labels apart.
PowerSourceTerminal P(const std::string& label, const std::string& drawing = "a.dxf", const std::string& tag = "") {
    PowerSourceTerminal t;
    t.label = label;
    t.drawingPath = drawing;
    t.lineNumberText = tag.empty() ? label : tag;
    return t;
}

std::vector<PowerSourceTerminal> Poles(const std::vector<std::string>& labels) {
    std::vector<PowerSourceTerminal> out;
    for (const auto& l : labels) out.push_back(P(l));
    return out;
}

std::vector<std::string> Texts(const std::vector<PowerSourceTerminal>& poles) {
    std::vector<std::string> out;
    for (const auto& p : poles) out.push_back(p.lineNumberText);
    return out;
}

std::vector<std::string> TwoWire(std::vector<PowerSourceTerminal> poles) {
    std::vector<PowerSourceTerminal> none;
    PairPowerSourceTerminals(poles, none);
    return Texts(poles);
}

std::vector<std::string> ThreeWire(std::vector<PowerSourceTerminal> poles) {
    std::vector<PowerSourceTerminal> none;
    PairPowerSourceTerminals(none, poles);
    return Texts(poles);
}

using Texts_t = std::vector<std::string>;

} // namespace

TEST(PowerSourcePairing, TwoWirePolesPairInTheOrderOfTheirSPolesWhateverTheReadingOrder) {
    struct Case {
        Texts_t read;
        Texts_t paired;
    };
    const Case cases[] = {
        {{"S1", "D1", "S2", "D2"}, {"S1", "D1", "S2", "D2"}},
        // The partition gives S1, S2, D2, D1.
        {{"D1", "S1", "D2", "S2"}, {"S1", "D1", "S2", "D2"}},
        {{"D2", "D1", "S1", "S2"}, {"S1", "D1", "S2", "D2"}},
        {{"S2", "S1", "D1", "D2"}, {"S2", "D2", "S1", "D1"}},
        // Incomplete sources and strays are dropped.
        {{"S1", "D1", "S2"}, {"S1", "D1"}},
        {{"D1", "D2", "S2"}, {"S2", "D2"}},
        {{"S1", "S2"}, {}},
        {{"S1"}, {}},
        {{"D1"}, {}},
        {{}, {}},
        // A lower-case first letter is no S pole: pairing stops at it.
        {{"s1", "d1"}, {}},
        // After the first letter labels compare ignoring case.
        {{"S1A", "D1a"}, {"S1A", "D1a"}},
        {{"S1", "D10"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.read));
        EXPECT_EQ(TwoWire(Poles(c.read)), c.paired);
    }
}

TEST(PowerSourcePairing, TwoWirePolesPairOnlyWithinOneDrawingComparedExactly) {
    EXPECT_EQ(TwoWire({P("S1", "a.dxf"), P("D1", "b.dxf")}), Texts_t{});
    EXPECT_EQ(TwoWire({P("S1", "/p/a.dxf"), P("D1", "/p/A.dxf")}), Texts_t{});
    // The D pole of the other drawing is passed over for the one in the S pole's drawing.
    EXPECT_EQ(TwoWire({P("S1", "a.dxf", "S1a"), P("D1", "b.dxf", "D1b"), P("D1", "a.dxf", "D1a")}),
              (Texts_t{"S1a", "D1a"}));
}

TEST(PowerSourcePairing, AnSPoleWithTwoDPolesTakesTheFirstInPartitionOrder) {
    EXPECT_EQ(TwoWire({P("S1", "a.dxf", "S1"), P("D1", "a.dxf", "first"), P("D1", "a.dxf", "second")}),
              (Texts_t{"S1", "first"}));
    // Read D, D, S: the partition puts S first and the D poles swapped, so the
    // second D pole read is the first in partition order.
    EXPECT_EQ(TwoWire({P("D1", "a.dxf", "first"), P("D1", "a.dxf", "second"), P("S1", "a.dxf", "S1")}),
              (Texts_t{"S1", "second"}));
}

TEST(PowerSourcePairing, ThreeWirePolesGroupAsCompleteTriples) {
    struct Case {
        Texts_t read;
        Texts_t grouped;
    };
    const Case cases[] = {
        {{"R1", "S1", "T1"}, {"R1", "S1", "T1"}},
        {{"T1", "S1", "R1"}, {"R1", "S1", "T1"}},
        {{"R1", "T1", "S1", "R2", "S2", "T2"}, {"R1", "S1", "T1", "R2", "S2", "T2"}},
        {{"T2", "S1", "S2", "R2", "T1", "R1"}, {"R2", "S2", "T2", "R1", "S1", "T1"}},
        // The S pole missing: the T pole is not searched, the source is dropped.
        {{"R1", "T1"}, {}},
        // The T pole missing: dropped too, and the next source still groups.
        {{"R1", "S1", "R2", "S2", "T2"}, {"R2", "S2", "T2"}},
        {{"S1", "T1"}, {}},
        {{"R1"}, {}},
        {{"r1", "s1", "t1"}, {}},
        {{"R1", "s1", "t1"}, {"R1", "s1", "t1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.read));
        EXPECT_EQ(ThreeWire(Poles(c.read)), c.grouped);
    }
}

TEST(PowerSourcePairing, ThreeWirePolesGroupOnlyWithinTheRPolesDrawing) {
    EXPECT_EQ(ThreeWire({P("R1", "a.dxf"), P("S1", "a.dxf"), P("T1", "b.dxf")}), Texts_t{});
    EXPECT_EQ(ThreeWire({P("R1", "a.dxf"), P("S1", "b.dxf"), P("T1", "a.dxf")}), Texts_t{});
}

TEST(PowerSourcePairing, GroupingMakesOneSourcePerPairAndTriple) {
    HelperDrawingTables tables;
    tables.ps2Terminals = Poles({"D1", "S1", "S2", "D2"});
    tables.ps3Terminals = Poles({"R1", "S1", "T1"});
    std::vector<PowerSourceDefinition> two{PowerSourceDefinition{{P("S9"), P("D9")}}}, three;
    GroupPowerSourceTerminals(tables, two, three);
    ASSERT_EQ(two.size(), 3u); // appended after what the list held
    EXPECT_EQ(Texts(two[1].poles), (Texts_t{"S1", "D1"}));
    EXPECT_EQ(Texts(two[2].poles), (Texts_t{"S2", "D2"}));
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(Texts(three[0].poles), (Texts_t{"R1", "S1", "T1"}));
    // The store's pole lists are left paired.
    EXPECT_EQ(Texts(tables.ps2Terminals), (Texts_t{"S1", "D1", "S2", "D2"}));
}

TEST(PowerSourcePairing, SourcesOutsideTheDrawingListAreDroppedIgnoringCase) {
    std::vector<PowerSourceDefinition> sources{
        {{P("S1", "/p/Sheet1.dxf"), P("D1", "/p/Sheet1.dxf")}},
        {{P("S2", "/p/sheet2.dxf"), P("D2", "/p/sheet2.dxf")}},
        {{P("S3", "/p/sheet1.dxf"), P("D3", "/p/sheet3.dxf")}},
        {{P("S4", "/p/SHEET1.DXF"), P("D4", "/p/sheet1.dxf")}},
    };
    DropSourcesOutsideDrawings(sources, {"/p/sheet1.dxf"});
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].poles[0].label, "S1");
    EXPECT_EQ(sources[1].poles[0].label, "S4");
    DropSourcesOutsideDrawings(sources, {});
    EXPECT_TRUE(sources.empty());
}

TEST(PowerSourcePairing, TrailingNumberOfALabel) {
    EXPECT_EQ(TrailingNumber("S12"), 12);
    EXPECT_EQ(TrailingNumber("T3"), 3);
    EXPECT_EQ(TrailingNumber("123"), 123);
    EXPECT_EQ(TrailingNumber("D3a"), 0);
    EXPECT_EQ(TrailingNumber("D"), 0);
    EXPECT_EQ(TrailingNumber(""), 0);
    EXPECT_EQ(TrailingNumber("S1x2"), 2);
    // Digits read with an overflow check: more than an int holds is none,
    // not the last digits (S10000000002 is no source 2).
    EXPECT_EQ(TrailingNumber("S2147483647"), 2147483647);
    EXPECT_EQ(TrailingNumber("S2147483648"), 0);
    EXPECT_EQ(TrailingNumber("S10000000002"), 0);
    EXPECT_EQ(TrailingNumber("S0000000000007"), 7);
}
