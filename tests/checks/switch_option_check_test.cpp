// The selector-switch contact check: which symbols the scan keeps as switch
// bodies and contacts, how each contact is judged against the bodies, and a
// re-run that judges every contact again under its index.

#include "checks_fixture.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/SwitchOptionCheck.h"
#include "foundation/HostDocument.h"
#include "foundation/ResourceText.h"

#include "platform/product/ui/CheckFramework.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The fixture's library (PB of kind SEQ, COIL, CONT_A of kind CONV) and a
// block "LOOSE" that is in no library.

constexpr int kNotKept = -1;

// A row is one symbol of the drawing, and its index is used throughout: it fixes the symbol's
// place on the sheet, its entry in m_handles and its rank in the order expected from the scan.
struct SymbolCase {
    const char* what;
    const char* block;
    AttributeList attributes;
    int kind;     // stored kind: 0 body, 1 contact; kNotKept: not stored
    const char* message;  // the fault's message; nullptr: none
};

// The sheet is one zone, A1.
const char* kNoName = "A selector-switch contact has no NAME.";

// The rows depend on each other: a contact is judged against the bodies of the same drawing, so a
// changed NAME, BAN_NO or OPTION2 in a body row can turn the result of a contact row further down.
// Position 2 of SS1 on CP1 passes because the first row lists 1,2,3, while position 4 fails. The
// re-run test expects the number of rows with a message as a literal, so a new faulty contact
// means raising it there too.
const std::vector<SymbolCase>& Cases() {
    static const std::vector<SymbolCase> cases = {
        // switch bodies
        {"body ALT (lower case) with positions 1,2,3", "COIL",
         {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"BAN_NO", "CP1"}, {"RELAY", "COIL"}, {"OPTION1", "alt"}, {"OPTION2", "1,2,3"}},
         0, nullptr},
        {"body whose positions end in a comma", "COIL",
         {{"IDENT", "SQ"}, {"NAME", "SS2"}, {"BAN_NO", "CP1"}, {"OPTION1", "MOM"}, {"OPTION2", "1,"}}, 0, nullptr},
        {"body of another kind, RELAY sw", "PB",
         {{"IDENT", "SQ"}, {"NAME", "SS3"}, {"RELAY", "sw"}, {"OPTION1", "ALT_MBB"}, {"OPTION2", "A,B"}}, 0, nullptr},
        {"body of another kind, RELAY SW", "PB",
         {{"IDENT", "SQ"}, {"NAME", "SS4"}, {"RELAY", "SW"}, {"OPTION1", "ALT_BBM"}, {"OPTION2", "X,Y"}}, 0, nullptr},
        {"body of an unknown form", "COIL",
         {{"IDENT", "SQ"}, {"NAME", "SS5"}, {"OPTION1", "TGL"}, {"OPTION2", "1,2"}}, 0, nullptr},
        {"a contact with RELAY SW is a body", "CONT_A",
         {{"IDENT", "SQ"}, {"NAME", "SS6"}, {"RELAY", "Sw"}, {"OPTION1", "ALT"}, {"OPTION2", "1,2"}}, 0, nullptr},
        {"body without IDENT (no symbol to the symbol queries)", "COIL",
         {{"NAME", "SS7"}, {"OPTION1", "MOM"}, {"OPTION2", "1,2"}}, 0, nullptr},
        // switch contacts
        {"contact without OPTION1 and NAME", "CONT_A", {{"IDENT", "SQ"}}, 1,
         "Switch sheet A1: selector-switch contact  has no position (OPTION1)."},
        {"contact with an empty OPTION1", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"OPTION1", ""}}, 1,
         "Switch sheet A1: selector-switch contact SS1 has no position (OPTION1)."},
        {"contact without NAME, RELAY -N", "CONT_A", {{"IDENT", "SQ"}, {"RELAY", "-N"}, {"OPTION1", "2"}}, 1, kNoName},
        {"contact of body SS1", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"BAN_NO", "CP1"}, {"OPTION1", "2"}}, 1, nullptr},
        {"NAME differing only in case", "CONT_A",
         {{"IDENT", "SQ"}, {"NAME", "ss1"}, {"BAN_NO", "CP1"}, {"OPTION1", "2"}}, 1,
         "Switch sheet A1: selector-switch contact ss1: position 2 is not one of its switch's positions."},
        {"another panel", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"BAN_NO", "CP2"}, {"OPTION1", "2"}}, 1,
         "Switch sheet A1: selector-switch contact SS1: position 2 is not one of its switch's positions."},
        {"position not listed", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"BAN_NO", "CP1"}, {"OPTION1", "4"}}, 1,
         "Switch sheet A1: selector-switch contact SS1: position 4 is not one of its switch's positions."},
        {"position through a placeholder", "CONT_A",
         {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"BAN_NO", "CP1"}, {"POS", "3"}, {"OPTION1", "$POS$"}}, 1, nullptr},
        {"body with a trailing comma, RELAY -27", "CONT_A",
         {{"IDENT", "SQ"}, {"NAME", "SS2"}, {"BAN_NO", "CP1"}, {"RELAY", "-27"}, {"OPTION1", "1"}}, 1,
         "Switch sheet A1: selector-switch contact SS2: position 1 is not one of its switch's positions."},
        {"position of an sw body, case ignored, RELAY -n", "CONT_A",
         {{"IDENT", "SQ"}, {"NAME", "SS3"}, {"RELAY", "-n"}, {"OPTION1", "b"}}, 1, nullptr},
        {"position of an SW body", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS4"}, {"OPTION1", "Y"}}, 1, nullptr},
        {"body of an unknown form", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS5"}, {"OPTION1", "1"}}, 1,
         "Switch sheet A1: selector-switch contact SS5: position 1 is not one of its switch's positions."},
        {"contact of a body made by RELAY", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS6"}, {"OPTION1", "1"}}, 1, nullptr},
        // not kept
        {"contact RELAY -26", "CONT_A", {{"IDENT", "SQ"}, {"NAME", "SS1"}, {"RELAY", "-26"}}, kNotKept, nullptr},
        {"contact RELAY -1", "CONT_A", {{"IDENT", "SQ"}, {"RELAY", "-1"}}, kNotKept, nullptr},
        {"push button", "PB", {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"OPTION1", "PSWA"}}, kNotKept, nullptr},
        {"block without library definition", "LOOSE", {{"IDENT", "SQ"}, {"RELAY", "SW"}}, kNotKept, nullptr},
    };
    return cases;
}

// Holds the handles that tie stored items back to their rows. A test with a store of its own calls
// OpenCases, then Scan, then RunSwitchOptionCheck if it needs verdicts. CaseOfItems is needed
// after the scan because the store numbers only what it kept, so an item index is not a row index
// by itself.
class SwitchOptionCheckTest : public chktest::CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        // Has to exist before a check runs, since the faults are read back from its log. It is
        // made after the base SetUp and released before the base TearDown, so it lives within the
        // base fixture's lifetime.
        g_checkFramework = QBDCK_CreateChecker(nullptr);
    }
    void TearDown() override {
        QBDCK_ReleaseChecker(g_checkFramework);
        // Cleared at once, so that nothing later in the process reaches the released checker
        // through the global.
        g_checkFramework = nullptr;
        // Evaluators and the recorder are installed outside the fixture object, so what one test
        // leaves there would be met by the next. Each id gets the end request first and loses its
        // evaluator after it.
        for (int id : {7001, 7004}) {
            CheckCallbackOf(id)(QBDCK_REQUEST_END, 0, 0, 0);
            InstallCheckEvaluator(id, nullptr);
        }
        InstallSwitchItemRecorder(nullptr);
        CheckTest::TearDown();
    }

    // The drawing of every case, one symbol per case in case order, opened;
    // the title names the sheet "Switch sheet"; it has one zone.
    std::string OpenCases() {
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        b.block("LOOSE", {{0, 0}, {0, -10}});
        // One zone over the whole 420 by 297 sheet puts every symbol in A1, the zone written in
        // the expected messages. More columns or rows would change those texts.
        b.database()->setLimits({0, 0, 0}, {420, 297, 0});
        b.title({{"DWG_TITLE", "Switch sheet"}, {"SHEET_SIZE", "A3"}, {"ZONE_COLS", "1"}, {"ZONE_ROWS", "1"}});
        // Row i stands at x = 20 + 15 * i on the line y = 250. The box test repeats this formula
        // and has to follow a change here. The 24 rows end at 365; a 28th would land on 425,
        // beyond the limit of 420.
        double x = 20;
        for (const SymbolCase& c : Cases()) {
            // Pushed in row order, so the two indexes agree. The list is only appended to, so a
            // test may call OpenCases once; a second call would add entries that match no row.
            m_handles.push_back(HandleOf(b.symbol(c.block, {x, 250}, c.attributes)));
            x += 15;
        }
        return OpenAsCurrent(b, "switches.dxf");
    }

    // Scans the drawing into the store as the add-drawing request does.
    void Scan(CMyZoom& store, const std::string& path) {
        // Must come before the scan: TearDown leaves no recorder installed, so a scan started
        // earlier would run without one.
        InstallSwitchItemRecorder(&RecordSwitchItem);
        // A failed ASSERT_TRUE returns from this helper only. The calling test goes on, possibly
        // with an empty or partial store.
        ASSERT_TRUE(ScanModelSpaceSymbols(store, XQRX10_DocumentDatabase(FindOpenDocument(path)), path));
    }

    // Case index of each stored item.
    std::vector<std::size_t> CaseOfItems(const CMyZoom& store, const std::string& path) const {
        std::vector<std::size_t> out;
        for (int i = 0; i < store.GetSize(); ++i) {
            const CChkDat* item = store.ItemAt(i);
            // One past the last row stands for an item whose symbol matches no handle. In the
            // first test it makes the comparison with kept fail before the value serves as an
            // index.
            std::size_t found = Cases().size();
            // Each item is looked up by its symbol reference among all handles, not assumed to be
            // in order, so a scan that stores items in another order or twice shows up in the
            // result.
            for (std::size_t c = 0; c < m_handles.size(); ++c)
                if (item->symbol == RefOf(path, m_handles[c])) found = c;
            out.push_back(found);
        }
        return out;
    }

    // Handle text of the symbol of row i at index i.
    std::vector<std::string> m_handles;
};

TEST_F(SwitchOptionCheckTest, ScanKeepsBodiesAndContactsAndJudgesEachContact) {
    const std::string path = OpenCases();
    CMyZoom store;
    Scan(store, path);
    const std::vector<std::size_t> caseOf = CaseOfItems(store, path);

    // Every kept case once, in drawing order, with its kind.
    std::vector<std::size_t> kept;
    for (std::size_t c = 0; c < Cases().size(); ++c)
        if (Cases()[c].kind != kNotKept) kept.push_back(c);
    // Fatal, because the loops below index Cases() through caseOf. This one comparison catches a
    // missing, an extra, a doubled and a misplaced item: the 20 kept rows come first in the table,
    // so caseOf has to be 0 to 19.
    ASSERT_EQ(caseOf, kept);
    for (int i = 0; i < store.GetSize(); ++i)
        EXPECT_EQ(store.ItemAt(i)->kind, Cases()[caseOf[i]].kind) << Cases()[caseOf[i]].what;

    const int faults = RunSwitchOptionCheck(store);
    // Keyed by item index, so a contact reported twice is caught by emplace, which gives false for
    // a key already present.
    std::map<int, std::string> reported;  // item index -> message
    for (const QBDCK_Fault& f : QBDCK_ReportLog(g_checkFramework)) {
        EXPECT_EQ(f.checkId, 7001);
        EXPECT_EQ(f.drawingPath, path);
        EXPECT_TRUE(reported.emplace(f.itemIndex, f.message).second) << "reported twice: " << f.itemIndex;
    }
    int expected = 0;
    for (int i = 0; i < store.GetSize(); ++i) {
        const SymbolCase& c = Cases()[caseOf[i]];
        const auto it = reported.find(i);
        // A row without a message has to be silent in two places: no entry in the log, and the
        // item's reported flag still 0. That goes for bodies as well as for contacts that pass.
        if (!c.message) {
            EXPECT_EQ(it, reported.end()) << c.what << ": " << (it == reported.end() ? "" : it->second);
            EXPECT_EQ(store.ItemAt(i)->reported, 0) << c.what;
            continue;
        }
        ++expected;
        ASSERT_NE(it, reported.end()) << c.what;
        EXPECT_EQ(store.ItemAt(i)->reported, 1) << c.what;
        EXPECT_EQ(it->second, c.message) << c.what;
    }
    // The returned number, the store's first counter and the rows with a message must agree. A
    // report for any other row has already failed above, so agreement also means that no fault was
    // counted without being logged.
    EXPECT_EQ(faults, expected);
    EXPECT_EQ(store.m_faultCounts[0], expected);
}

TEST_F(SwitchOptionCheckTest, ItemsCarryTheirTextsFlagsAndBox) {
    const std::string path = OpenCases();
    CMyZoom store;
    Scan(store, path);
    const std::vector<std::size_t> caseOf = CaseOfItems(store, path);
    for (int i = 0; i < store.GetSize(); ++i) {
        const CChkDat& item = *store.ItemAt(i);
        // The branches pick rows by their description. A row reworded in the table has to be
        // reworded here too, since a text that matches no branch gets just the box checks.
        const std::string what = Cases()[caseOf[i]].what;
        if (what == "contact without OPTION1 and NAME") {
            EXPECT_EQ(item.missingAttributes, 3);
            EXPECT_EQ(item.name, "");
        } else if (what == "position through a placeholder") {
            // The row's OPTION1 is $POS$ and its POS is 3: the item holds the text after the
            // placeholder was replaced.
            EXPECT_EQ(item.option1, "3");
            EXPECT_EQ(item.missingAttributes, 2);
            // The key joins BAN_NO and NAME, so SS1 on CP2 is another device than SS1 on CP1, in
            // line with the fault of the "another panel" row.
            EXPECT_EQ(item.deviceKey, "CP1/SS1");
        } else if (what == "body ALT (lower case) with positions 1,2,3") {
            EXPECT_EQ(item.option2, "1,2,3");
            EXPECT_EQ(item.missingAttributes, 0);
        }
        // Taken from the row, not the item index, since a symbol the scan drops still occupies its
        // slot. Row 7 stands at 20 + 105 = 125, so its box runs from 122.5 to 127.5.
        const double x = 20 + 15.0 * static_cast<double>(caseOf[i]);
        EXPECT_DOUBLE_EQ(item.extMin[0], x - 2.5);
        EXPECT_DOUBLE_EQ(item.extMax[0], x + 2.5);
        EXPECT_DOUBLE_EQ(item.extMin[1], 247.5);
        EXPECT_DOUBLE_EQ(item.extMax[1], 252.5);
    }
}

// The first evaluation and every re-run judge all contacts, under the
// indexes they already have, with the same faults.
TEST_F(SwitchOptionCheckTest, ReRunReportsTheSameFaultsUnderTheSameIndexes) {
    const std::string path = OpenCases();
    // This test goes through the framework instead of calling Scan and RunSwitchOptionCheck
    // itself, so recorder, evaluator and callback must all be in place before the run starts.
    InstallSwitchItemRecorder(&RecordSwitchItem);
    InstallCheckEvaluator(7001, &EvaluateSwitchOptionCheck);
    ASSERT_EQ(QBDCK_RegisterCheckCallback(CheckCallbackOf(7001), g_checkFramework), 0);
    QBDCK_RunOptions options;
    options.selection = {7001};
    QBDCK_SetRunOptions(g_checkFramework, options);

    const int first = QBDCK_RunChecks(3, g_checkFramework, "t", "s", "d", "TORVIK", 0);
    // The rows with a message: two contacts without a position, one without NAME and five whose
    // position is not found.
    EXPECT_EQ(first, 8);
    // Has to be a copy: with two references to one list of the framework, the loop below would
    // compare that list with itself.
    const std::vector<QBDCK_Fault> before = QBDCK_Faults(g_checkFramework);
    const int items = CheckResultStore()->GetSize();

    EXPECT_EQ(QBDCK_RerunChecks(3, g_checkFramework), first);
    const std::vector<QBDCK_Fault>& after = QBDCK_Faults(g_checkFramework);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].itemIndex, before[i].itemIndex);
        EXPECT_EQ(after[i].message, before[i].message);
    }
    // The re-run judges the items already stored; recording the drawing again on top of them would
    // raise this number.
    EXPECT_EQ(CheckResultStore()->GetSize(), items);
    // The counter does not add up over evaluations: after two runs with 8 faults each it shows 8,
    // not 16.
    EXPECT_EQ(CheckResultStore()->m_faultCounts[0], first);

    // A fault of the re-run is shown and zoomed to like one of the first run.
    EXPECT_EQ(QBDCK_ShowFault(g_checkFramework, 0), 0);
    EXPECT_EQ(QBDCK_ZoomToFault(g_checkFramework, 0), 0);
}

// A body that cannot serve stays a body: it is never reported, and it is
// searched again by the next evaluation.
TEST_F(SwitchOptionCheckTest, AnExcludedBodyIsNotReported) {
    const std::string path = OpenCases();
    CMyZoom store;
    Scan(store, path);
    RunSwitchOptionCheck(store);
    const std::vector<std::size_t> caseOf = CaseOfItems(store, path);
    for (int i = 0; i < store.GetSize(); ++i) {
        const CChkDat& item = *store.ItemAt(i);
        if (item.kind != 0) continue;
        EXPECT_EQ(item.reported, 0) << Cases()[caseOf[i]].what;
        const std::string what = Cases()[caseOf[i]].what;
        // These are SS2 with positions "1," and SS5 with the form TGL. The contacts of both ask
        // for position 1, which the body's text does list, and still get a fault, because an
        // excluded body lends no positions.
        const bool unusable = what == "body whose positions end in a comma" || what == "body of an unknown form";
        EXPECT_EQ(item.excluded, unusable ? 1 : 0) << what;
    }
}

} // namespace
