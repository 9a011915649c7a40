// The three-pin symbol check (check 7003): three-pin symbols on the wiring
// of a power source that nothing accounts for are reported with their kind.

#include "source_wiring_fixture.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/ContactCheck.h"
#include "checks/KindNameTable.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/product/symbols/SymbolLibrary.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using chktest::SourceWiringTest;

// Blocks of three pins, 10 mm apart downwards, besides those of the check
// tests: a contact, a coil and a terminal.
const std::string kLibrary = std::string(chktest::kLibrary) +
                             "CT\tCONV\t\tCONT3\t0\tSQ\t-1\n"
                             "CL\tCOIL\t\tCOIL3\t0\tSQ\tCOIL\n"
                             "TB\tTBO\t\tTB3\t0\tTB\t\n";

// Draws one power source whose wiring feeds a chosen symbol, runs the contact check and compares
// the stored items, the reported faults and the count in slot 2. The set-up writes a symbol
// library with the extra three-pin blocks and selects it before a test opens its drawing. Blocks
// has to run before Feed, which inserts those blocks. A table varies the symbol's attributes, and
// single tests cover a symbol off the wiring, a missing project, a missing source and the table of
// kind names.
class ContactCheckTest : public SourceWiringTest {
protected:
    void SetUp() override {
        SourceWiringTest::SetUp();
        // The written text begins with the library of the other check tests, so their blocks stay
        // known beside the three added here.
        torvik_test::WriteText(TempFile("symbol-library.tsv"), kLibrary);
        WELKOSM_SetLibraryPath(TempFile("symbol-library.tsv"));
        g_checkFramework = QBDCK_CreateChecker(nullptr);
    }
    void TearDown() override {
        QBDCK_ReleaseChecker(g_checkFramework);
        g_checkFramework = nullptr;
        SourceWiringTest::TearDown();
    }
    static void Blocks(SymbolDrawingBuilder& b) {
        DefineBlocks(b);
        // Pins are relative to the insertion point: a symbol that Feed puts at (0, -20) has them
        // at y -20, -30 and -40.
        for (const char* name : {"CONT3", "COIL3", "TB3"}) b.block(name, {{0, 0}, {0, -10}, {0, -20}});
    }
    // A source whose S pole feeds the symbol's first pin at (0, -20).
    static std::string Feed(SymbolDrawingBuilder& b, const std::string& block, const AttributeList& attributes) {
        b.symbol("NXFR", {0, 0}, Pole("PS2", "S1", "P1"));
        b.wire({0, 0}, {0, -20});
        const std::string handle = HandleOf(b.symbol(block, {0, -20}, attributes));
        // The other pole completes the source, but its wire at x 50 stays clear of the symbol's
        // pins at x 0. The symbol is thus reached from the S pole alone.
        b.symbol("NXFR", {50, -100}, Pole("PS2", "D1", "N1"));
        b.wire({50, -100}, {50, -80});
        return handle;
    }
    // GoogleTest builds a new fixture for each test, so the store starts empty every time.
    CMyZoom store;
};

struct ThreePinCase {
    const char* name;
    const char* block;
    AttributeList attributes;
    const char* display; // the kind shown; null: not reported
};
// Without this GoogleTest would print a failing parameter as raw bytes.
void PrintTo(const ThreePinCase& c, std::ostream* os) { *os << c.name; }

class ThreePinCases : public ContactCheckTest, public ::testing::WithParamInterface<ThreePinCase> {};

TEST_P(ThreePinCases, OnlyUnaccountedSymbolsAreReported) {
    const ThreePinCase& c = GetParam();
    SymbolDrawingBuilder b;
    Blocks(b);
    const std::string handle = Feed(b, c.block, c.attributes);
    Open({{"s1.dxf", &b}});
    store.Add(CChkDat()); // an item of an earlier check

    const int expected = c.display ? 1 : 0;
    EXPECT_EQ(RunContactCheck(store), expected);
    EXPECT_EQ(store.m_faultCounts[2], expected);
    ASSERT_EQ(store.GetSize(), 1 + expected);
    const auto& faults = QBDCK_Faults(g_checkFramework);
    ASSERT_EQ(faults.size(), static_cast<std::size_t>(expected));
    // The remaining lines read the one fault, which exists just for the reported kinds.
    if (!c.display) return;
    EXPECT_EQ(faults[0].checkId, 7003);
    EXPECT_EQ(faults[0].itemIndex, 1);
    EXPECT_EQ(faults[0].drawingPath, Path("s1.dxf"));
    // A kind missing from the table has an empty display text, so the message must then contain
    // "X1 ()".
    const std::string shown = std::string("X1 (") + c.display + ")";
    EXPECT_NE(faults[0].message.find(shown), std::string::npos) << faults[0].message;
    const CChkDat* item = store.ItemAt(1);
    EXPECT_EQ(item->symbol, RefOf(Path("s1.dxf"), handle));
    EXPECT_EQ(item->reported, 1);
    // The box reaches 2.5 to each side of the insertion point (0, -20), which gives -2.5 for the
    // left edge and -17.5 for the top.
    EXPECT_DOUBLE_EQ(item->extMin[0], -2.5);
    EXPECT_DOUBLE_EQ(item->extMax[1], -17.5);
}

AttributeList With(const char* relay, AttributeList more = {}) {
    AttributeList a = {{"IDENT", "SQ"}, {"NAME", "X1"}, {"RELAY", relay}, {"PIN1", "1"}, {"PIN2", "2"}, {"PIN3", "3"}};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// The PIN_THRU rows mark the border of a valid list: "1:2,2:3" joins pins the symbol has and
// accounts for it, while "1:1" joins a pin to itself and "1:4" names a pin that is not there, so
// both symbols are still reported. SETTING1 can change the kind shown: relay "-1" is a make
// contact, but with setting "3" it is an on-delay one.
const ThreePinCase kThreePinCases[] = {
    {"ThreePinRelay", "CONT3", With("-1"), "Make contact"},
    {"OffDelayContact", "CONT3", With("-7"), "Off-delay timer make contact"},
    // A timer kind from SETTING1 has no space after its prefix.
    {"OnDelayBySetting", "CONT3", With("-1", {{"SETTING1", "3"}}), "On-delay timer make contact"},
    {"OnOffDelayBySetting", "CONT3", With("-2", {{"SETTING1", "1,2"}}), "On/off-delay timer break contact"},
    {"ThreePinCoil", "COIL3", With("COIL"), "Coil"},
    // A kind the description completes with OPTION1 is not in the table.
    {"KindWithOption1", "CONT3", With("-1", {{"OPTION1", "X"}}), ""},
    {"PinThruListOfOnePin", "CONT3", With("-1", {{"PIN_THRU", "1:1"}}), "Make contact"},
    {"PinThruListWithoutItsPin", "CONT3", With("-1", {{"PIN_THRU", "1:4"}}), "Make contact"},
    {"ChangeoverContact", "CONT_C", With("-3"), nullptr},
    {"PinThruTableSymbol", "RELAY3P", With("-1"), nullptr},
    {"ValidPinThruList", "CONT3", With("-1", {{"PIN_THRU", "1:2,2:3"}}), nullptr},
    {"KeepRelay", "COIL3", With("COIL", {{"OPTION2", "S(1:2), R(2:3)"}}), nullptr},
    {"LiquidLevelRelay", "COIL3", With("COIL", {{"OPTION1", "liquid-level"}}), nullptr},
    {"Terminal", "TB3", {{"IDENT", "TB"}, {"NAME", "X1"}, {"PIN3", "3"}}, nullptr},
    {"TwoPinContact", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "X1"}, {"RELAY", "-1"}}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, ThreePinCases, ::testing::ValuesIn(kThreePinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A symbol off the source's wiring is not looked at.
TEST_F(ContactCheckTest, SymbolsOffTheWiringAreNotLookedAt) {
    SymbolDrawingBuilder b;
    Blocks(b);
    Feed(b, "CONT_A", {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "-1"}});
    // The same symbol is reported in the ThreePinRelay case; here its wire at x 200 meets neither
    // pole's wiring.
    b.symbol("CONT3", {200, -20}, With("-1"));
    b.wire({200, -20}, {200, 0});
    Open({{"s1.dxf", &b}});
    EXPECT_EQ(RunContactCheck(store), 0);
}

TEST_F(ContactCheckTest, WithoutAProjectTheCheckSaysSo) {
    SymbolDrawingBuilder b;
    Blocks(b);
    Feed(b, "CONT3", With("-1"));
    QBPRJ_CloseProject();
    OpenAsCurrent(b, "alone.dxf");
    // A marker value: without a project the check must return before it touches the count, so 5
    // has to survive.
    store.m_faultCounts[2] = 5;
    XqCommandLineCapture capture;
    EXPECT_EQ(RunContactCheck(store), 0);
    EXPECT_NE(capture.text().find("No project is open."), std::string::npos) << capture.text();
    EXPECT_EQ(store.m_faultCounts[2], 5);
    EXPECT_EQ(store.GetSize(), 0);
}

TEST_F(ContactCheckTest, NoPowerSourceReportsNothing) {
    SymbolDrawingBuilder b;
    Blocks(b);
    b.symbol("CONT3", {0, -20}, With("-1"));
    b.wire({0, 0}, {0, -20});
    Open({{"s1.dxf", &b}});
    // Here the check does run, finds no source and must replace the marker with 0, in contrast to
    // the test without a project.
    store.m_faultCounts[2] = 5;
    EXPECT_EQ(RunContactCheck(store), 0);
    EXPECT_EQ(store.m_faultCounts[2], 0);
}

TEST(KindNameTableTest, EveryKindHasItsText) {
    std::map<std::string, std::string> table;
    // Shows that building the table first drops what it held.
    table["stale"] = "x";
    BuildKindNameTable(table);
    EXPECT_EQ(table.size(), 42u);
    EXPECT_EQ(table.count("stale"), 0u);
    // operator[] would insert a missing kind with an empty text, so an absent key fails this
    // comparison. The size is compared earlier, before such an insertion could change it.
    EXPECT_EQ(table["オフディレイタイマ A接点"], "Off-delay timer make contact");
    EXPECT_EQ(table["液面リレー"], "Liquid-level relay");
    EXPECT_EQ(table["接点付き押しボタン"], "Push button with contacts");
    for (const auto& [kind, text] : table) EXPECT_FALSE(text.empty()) << kind;
}

} // namespace
