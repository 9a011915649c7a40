// The poles read from line-number symbols, the groupings through temporary
// stores (HasPowerSources, LoadPowerSourceGroups), the next free source
// number and EnsureLayer.

#include "netconn_fixture.h"

#include <tuple>

using namespace nettest;

namespace {

class PowerSourceGroupsTest : public PowerSourceTest {
protected:
    // Reads the symbols of the open project into a store of the test's own.
    void Collect(CCadHelper& store) {
        CCadHelper* previous = g_extractionStore;
        g_extractionStore = &store;
        store.CollectProjectSymbols();
        g_extractionStore = previous;
    }
    static std::vector<std::string> PoleLabels(const std::vector<PowerSourceTerminal>& poles) {
        std::vector<std::string> out;
        for (const PowerSourceTerminal& p : poles) out.push_back(p.label);
        return out;
    }
    // sheet1: S1-D1 (colour 12 on S1) and R3-S3-T3; sheet2: S2-D2, a lone S4.
    void OpenSourcesProject() {
        DefineBlocks(a);
        DefineBlocks(b);
        Pole(a, {0, 0}, "PS2", "D1", "N1");
        Pole(a, {0, 10}, "PS2", "S1,12", "P1");
        Pole(a, {50, 0}, "PS3", "T3", "L3");
        Pole(a, {50, 10}, "PS3", "S3", "L2");
        Pole(a, {50, 20}, "PS3", "R3", "L1");
        Pole(b, {0, 0}, "PS2", "S2", "P2");
        Pole(b, {0, 10}, "PS2", "D2", "N2");
        Pole(b, {0, 20}, "PS2", "S4", "P4");
        OpenProject({{"sheet1.dxf", &a}, {"sheet2.dxf", &b}});
    }

    SymbolDrawingBuilder a, b;
};

} // namespace

TEST_F(PowerSourceGroupsTest, PolesAreReadFromTheirAttributeValue) {
    struct Case {
        const char* tag;
        const char* value;
        const char* label; // nullptr: no pole
        int colour;
        bool threeWire;
    };
    const Case cases[] = {
        {"PS2", "S3,12", "S3", 12, false},
        {"PS2", "D3", "D3", 6, false},
        {"PS2", "S4,", "S4", 0, false},
        {"PS2", "D4,red", "D4", 0, false},
        {"PS2", "S5,7,x", "S5", 7, false},
        {"PS2", "s6", nullptr, 0, false},
        {"PS2", "T6", nullptr, 0, false},
        {"PS2", "", nullptr, 0, false},
        {"PS3", "R1,2", "R1", 2, true},
        {"PS3", "T1", "T1", 6, true},
        {"PS3", "S1", "S1", 6, true},
        {"PS3", "D1", nullptr, 0, true},
        {"PS3", "r1", nullptr, 0, true},
    };
    DefineBlocks(a);
    double y = 0;
    for (const Case& c : cases) Pole(a, {0, y += 10}, c.tag, c.value, std::string("LN-") + c.value);
    // PS2 counts before PS3; a symbol other than a line number is no pole.
    Pole(a, {100, 0}, "PS2", "S9", "both");
    a.symbol("LNO", {100, 10}, {{"IDENT", "LNO"}, {"NAME", "both"}, {"PS2", "S9"}, {"PS3", "R9"}});
    a.symbol("COIL", {100, 20}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}, {"PS2", "S8"}});
    OpenProject({{"sheet1.dxf", &a}});
    CCadHelper store(true);
    Collect(store);

    std::vector<const Case*> two, three;
    for (const Case& c : cases)
        if (c.label) (c.threeWire ? three : two).push_back(&c);
    const auto& ps2 = store.drawingTables.ps2Terminals;
    const auto& ps3 = store.drawingTables.ps3Terminals;
    ASSERT_EQ(ps2.size(), two.size() + 2) << "the S9 poles read as PS2";
    ASSERT_EQ(ps3.size(), three.size());
    for (std::size_t i = 0; i < two.size(); ++i) {
        SCOPED_TRACE(two[i]->value);
        EXPECT_EQ(ps2[i].label, two[i]->label);
        EXPECT_EQ(ps2[i].colour, two[i]->colour);
        EXPECT_EQ(ps2[i].lineNumberText, std::string("LN-") + two[i]->value);
        EXPECT_EQ(ps2[i].drawingPath, ProjectPath("sheet1.dxf"));
        EXPECT_FALSE(ps2[i].handle.empty());
        EXPECT_EQ(ps2[i].net, nullptr);
    }
    EXPECT_EQ(ps2[two.size()].label, "S9");
    EXPECT_EQ(ps2[two.size() + 1].label, "S9");
    for (std::size_t i = 0; i < three.size(); ++i) {
        SCOPED_TRACE(three[i]->value);
        EXPECT_EQ(ps3[i].label, three[i]->label);
        EXPECT_EQ(ps3[i].colour, three[i]->colour);
    }
}

TEST_F(PowerSourceGroupsTest, HasPowerSourcesAppendsTheProjectsSourcesThroughATemporaryStore) {
    OpenSourcesProject();
    CCadHelper mine(true);
    g_extractionStore = &mine;
    std::vector<PowerSourceDefinition> two{PowerSourceDefinition{}}, three;
    EXPECT_TRUE(HasPowerSources(two, three));
    EXPECT_EQ(g_extractionStore, &mine) << "the current store comes back";
    g_extractionStore = nullptr;
    EXPECT_TRUE(user.received().empty()) << "nothing is asked";
    ASSERT_EQ(two.size(), 3u) << "appended after what the list held";
    EXPECT_TRUE(two[0].poles.empty());
    EXPECT_EQ(Labels({two[1], two[2]}), (std::vector<std::string>{"S1-D1", "S2-D2"}));
    EXPECT_EQ(two[1].poles[0].colour, 12);
    EXPECT_EQ(Labels(three), (std::vector<std::string>{"R3-S3-T3"}));
    EXPECT_EQ(two[1].poles[0].net, nullptr) << "no nets are built";
    // The current store was not touched.
    EXPECT_TRUE(mine.drawingTables.ps2Terminals.empty());
    EXPECT_TRUE(mine.pathPool.IsEmpty());
}

TEST_F(PowerSourceGroupsTest, LoadPowerSourceGroupsGivesThePolesOfEverySourceInOrder) {
    OpenSourcesProject();
    std::vector<PowerSourceTerminal> two(1), three(2);
    EXPECT_TRUE(LoadPowerSourceGroups(two, three));
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_EQ(PoleLabels(two), (std::vector<std::string>{"S1", "D1", "S2", "D2"})) << "emptied first";
    EXPECT_EQ(PoleLabels(three), (std::vector<std::string>{"R3", "S3", "T3"}));
    EXPECT_EQ(two[0].lineNumberText, "P1");
}

TEST_F(PowerSourceGroupsTest, WithoutSourcesTheGroupingsGiveFalseAndLeaveTheListsAlone) {
    DefineBlocks(a);
    Pole(a, {0, 0}, "PS2", "S1", "P1"); // no D1
    Pole(a, {0, 10}, "PS3", "R2", "L1");
    Pole(a, {0, 20}, "PS3", "T2", "L3"); // no S2
    OpenProject({{"sheet1.dxf", &a}});
    std::vector<PowerSourceTerminal> twoPoles(1), threePoles;
    twoPoles[0].label = "kept";
    EXPECT_FALSE(LoadPowerSourceGroups(twoPoles, threePoles));
    EXPECT_EQ(PoleLabels(twoPoles), (std::vector<std::string>{"kept"}));
    EXPECT_TRUE(threePoles.empty());
    std::vector<PowerSourceDefinition> two, three;
    EXPECT_FALSE(HasPowerSources(two, three));
    EXPECT_TRUE(two.empty());
    EXPECT_TRUE(three.empty());
    // The poles of the incomplete sources hold their numbers all the same:
    // a new source 1 or 2 would pair with them.
    EXPECT_EQ(NextFreePowerSourceNumber(), 3);
}

TEST_F(PowerSourceGroupsTest, OnlyOneThreeWireSourceMakesAGrouping) {
    DefineBlocks(a);
    Pole(a, {0, 0}, "PS3", "R2", "L1");
    Pole(a, {0, 10}, "PS3", "S2", "L2");
    Pole(a, {0, 20}, "PS3", "T2", "L3");
    OpenProject({{"sheet1.dxf", &a}});
    std::vector<PowerSourceTerminal> twoPoles(1), threePoles;
    EXPECT_TRUE(LoadPowerSourceGroups(twoPoles, threePoles));
    EXPECT_TRUE(twoPoles.empty()) << "both lists are emptied";
    EXPECT_EQ(PoleLabels(threePoles), (std::vector<std::string>{"R2", "S2", "T2"}));
}

// The next free number: the numbers in use are the trailing digits of every
// pole read, also of poles that form no source; two-wire and three-wire
// sources share one numbering.
class NextFreeNumberTest : public PowerSourceGroupsTest,
                           public ::testing::WithParamInterface<std::tuple<std::vector<std::string>, int>> {};

TEST_P(NextFreeNumberTest, IsTheSmallestNumberNoSourceUses) {
    const auto& [labels, expected] = GetParam();
    DefineBlocks(a);
    double y = 0;
    for (const std::string& l : labels) {
        const bool three = l[0] == 'R' || l[0] == 'T' || (l[0] == 'S' && l.find('/') != std::string::npos);
        const std::string value = l.find('/') != std::string::npos ? l.substr(0, l.find('/')) : l;
        Pole(a, {0, y += 10}, three ? "PS3" : "PS2", value, value);
    }
    OpenProject({{"sheet1.dxf", &a}});
    EXPECT_EQ(NextFreePowerSourceNumber(), expected);
    EXPECT_EQ(g_extractionStore, nullptr);
}

// "S3/" marks an S pole of a three-wire source.
INSTANTIATE_TEST_SUITE_P(
    Sources, NextFreeNumberTest,
    ::testing::Values(std::make_tuple(std::vector<std::string>{}, 1),
                      std::make_tuple(std::vector<std::string>{"S1", "D1", "R3", "S3/", "T3"}, 2),
                      std::make_tuple(std::vector<std::string>{"S1", "D1", "S2", "D2"}, 3),
                      std::make_tuple(std::vector<std::string>{"S2", "D2"}, 1),
                      // The pole of an incomplete source holds its number.
                      std::make_tuple(std::vector<std::string>{"S1", "D1", "S2"}, 3),
                      // An orphan S pole of a three-wire source, a partial
                      // three-wire source (R2, T2 without S2).
                      std::make_tuple(std::vector<std::string>{"S1", "D1", "S3/"}, 2),
                      std::make_tuple(std::vector<std::string>{"R2", "T2", "S1"}, 3),
                      // Digits beyond an int name no number in use; they do
                      // not wrap round onto a small one.
                      std::make_tuple(std::vector<std::string>{"S1", "D1", "S4294967298", "D4294967298"}, 2),
                      std::make_tuple(std::vector<std::string>{"S2147483649", "D2147483649"}, 1),
                      // A label ending in a letter counts as 0, leaving 1 free.
                      std::make_tuple(std::vector<std::string>{"S1a", "D1a"}, 1),
                      std::make_tuple(std::vector<std::string>{"S1", "D1", "S1a", "D1a"}, 2)));

// ---------------------------------------------------------------------------
// EnsureLayer
// ---------------------------------------------------------------------------
namespace {

struct LayerState {
    bool found = false;
    int colour = 0;
    bool frozen = false, off = true, locked = true;
};

LayerState ReadLayer(XqDbDatabase* db, const std::string& name) {
    LayerState s;
    XqDbLayerTable* table = nullptr;
    if (XQRX10_LayerTable(db, kForRead, table) != eOk) return s;
    XqDbLayerTableRecord* layer = nullptr;
    if (XQRX10_SymbolTableOpenRecord(table, name, kForRead, layer) == eOk && layer) {
        s.found = true;
        s.colour = XQRX10_LayerColorIndex(layer);
        s.frozen = XQRX10_LayerIsFrozen(layer);
        s.off = XQRX10_LayerIsOff(layer);
        s.locked = XQRX10_LayerIsLocked(layer);
        XQRX10_CloseObject(layer);
    }
    XQRX10_CloseObject(table);
    return s;
}

// The layer table is closed: it opens for write.
bool LayerTableClosed(XqDbDatabase* db) {
    XqDbLayerTable* table = nullptr;
    if (XQRX10_LayerTable(db, kForWrite, table) != eOk) return false;
    XQRX10_CloseObject(table);
    return true;
}

} // namespace

TEST(EnsureLayer, MakesAMissingLayerOnAndUnlockedWithTheColourAndFrozenFlag) {
    SymbolDrawingBuilder b;
    XqDbDatabase* db = b.database();
    ASSERT_TRUE(EnsureLayer("PINOFF", 6, true, db));
    LayerState s = ReadLayer(db, "PINOFF");
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.colour, 6);
    EXPECT_TRUE(s.frozen);
    EXPECT_FALSE(s.off);
    EXPECT_FALSE(s.locked);
    EXPECT_TRUE(LayerTableClosed(db));

    ASSERT_TRUE(EnsureLayer("PIN_THRU", 5, false, db));
    s = ReadLayer(db, "PIN_THRU");
    EXPECT_EQ(s.colour, 5);
    EXPECT_FALSE(s.frozen);

    // A colour outside 1..255 leaves the new layer's own colour.
    const int defaultColour = [] {
        XqDbLayerTableRecord* fresh = XQRX10_LayerRecordConstruct();
        const int c = XQRX10_LayerColorIndex(fresh);
        XQRX10_DeleteObject(fresh);
        return c;
    }();
    for (int colour : {0, 256, -1}) {
        const std::string name = "L" + std::to_string(colour);
        ASSERT_TRUE(EnsureLayer(name, colour, false, db)) << colour;
        EXPECT_EQ(ReadLayer(db, name).colour, defaultColour) << colour;
    }
}

TEST(EnsureLayer, AnExistingLayerIsLeftAsItIs) {
    SymbolDrawingBuilder b;
    b.layer("PINOFF", 3);
    XqDbDatabase* db = b.database();
    EXPECT_TRUE(EnsureLayer("pinoff", 6, true, db)) << "names compare ignoring case";
    const LayerState s = ReadLayer(db, "PINOFF");
    EXPECT_EQ(s.colour, 3);
    EXPECT_FALSE(s.frozen);
    EXPECT_TRUE(LayerTableClosed(db));
}

TEST(EnsureLayer, FailsWhenTheTableCannotBeOpenedOrTheLayerCannotBeAdded) {
    SymbolDrawingBuilder b;
    XqDbDatabase* db = b.database();
    EXPECT_FALSE(EnsureLayer("PINOFF", 6, true, nullptr));

    // Another writer holds the table: it does not open for reading.
    XqDbLayerTable* held = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(db, kForWrite, held), eOk);
    EXPECT_FALSE(EnsureLayer("PINOFF", 6, true, db));
    XQRX10_CloseObject(held);
    EXPECT_FALSE(ReadLayer(db, "PINOFF").found);

    // Another reader holds the table: it opens for reading but not for
    // writing; the layer is not added and the table is closed again.
    ASSERT_EQ(XQRX10_LayerTable(db, kForRead, held), eOk);
    EXPECT_FALSE(EnsureLayer("PINOFF", 6, true, db));
    XQRX10_CloseObject(held);
    EXPECT_FALSE(ReadLayer(db, "PINOFF").found);
    EXPECT_TRUE(LayerTableClosed(db));

    // A name the table refuses.
    EXPECT_FALSE(EnsureLayer("", 6, true, db));
    EXPECT_TRUE(LayerTableClosed(db));
}
