// The check callbacks' protocol over the shared result store, both ways a
// framework drives a run, showing and zooming to stored items, and the
// answers to requests that find no store or no such item.
#include "checks/CheckCallbacks.h"

#include "checks/CheckMarkers.h"
#include "foundation/HostDocument.h"

#include "checks_fixture.h"
#include "support/ProjectBuilder.h"

#include "platform/product/ui/CheckFramework.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The resets and the registration with the framework loop over this list, so a check missing here
// would keep its state from one test to the next.
constexpr int kAllChecks[] = {7001, 7002, 7003, 7004, 7005, 7006};

// Calls the check's callback directly, without the framework, which lets a test send requests in
// orders that a framework run would not produce.
std::int32_t Send(int checkId, std::int32_t request, std::int64_t value = 0) {
    return CheckCallbackOf(checkId)(request, value, 0, 0);
}

// Requests carry a drawing list or drawing record as an address inside the 64-bit value, so the
// object pointed to must outlive the call.
std::int64_t PointerValue(const void* p) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p)); }

// Every check ended: flags clear, no store, no rule installed.
void ResetChecks() {
    for (int id : kAllChecks) {
        // END from one check deletes the shared store but leaves the other checks enabled, so each
        // id has to get its own END.
        Send(id, QBDCK_REQUEST_END);
        // Rules and the recorder are installed globally; one left over from an earlier test would
        // run inside the next.
        InstallCheckEvaluator(id, nullptr);
    }
    InstallSwitchItemRecorder(nullptr);
}

// Appends items to the store as a check's rule does.
void AppendItems(int count) {
    // A failed ASSERT leaves just this helper, and the caller goes on. The store must exist
    // already, so a run or a prepare has to come first.
    ASSERT_NE(CheckResultStore(), nullptr);
    for (int i = 0; i < count; ++i) CheckResultStore()->Add(CChkDat());
}

// ------------------------------------------------------------ protocol table

// check 0 is the test itself: it appends `value` items to the store.
struct Step {
    int check;
    // The table uses bare codes, which the row names explain: 2 select, 3 run, 4 show, 5 zoom, 7
    // end, 9 abandon, 10 add drawing, 11 re-run, 12 prepare.
    std::int32_t request;
    std::int64_t value;
    // 0 means done or ignored, -1 refused. Steps of check 0 do not use it.
    std::int32_t answer;
};

struct ProtocolCase {
    const char* name;
    std::vector<Step> steps;
    int itemsAfter;  // items in the store at the end; -1 for no store
};

// SELECT enables a check when the value is its own id; with another id it still answers 0, but
// later requests are refused. RUN is the exception: unselected, it answers 0 and makes no store.
// In PrepareKeepsAStoreThatExists, 7002 makes the store, the test adds two items, and the prepare
// of 7004 keeps both, hence 2. The index 1LL << 40 has 32 zero low bits: cut to 32 bits it would
// become 0 and wrongly hit the first item.
const ProtocolCase kProtocolCases[] = {
    {"RegisterOutsideTheFrameworksRegisterIsRefused", {{7001, 1, 0, -1}}, -1},
    {"SelectWithAnotherChecksIdEnablesNothing",
     {{7001, 2, 7002, 0}, {7001, 12, 0, -1}, {7001, 4, 0, -1}, {7001, 5, 0, -1}, {7001, 10, 0, -1}, {7001, 11, 0, -1}},
     -1},
    {"RunOfACheckNotSelectedIsIgnored", {{7003, 3, 0, 0}}, -1},
    {"SelectThenRunMakesTheStore", {{7003, 2, 7003, 0}, {7003, 3, 0, 0}}, 0},
    {"PrepareMakesTheStore", {{7002, 2, 7002, 0}, {7002, 12, 0, 0}}, 0},
    {"PrepareKeepsAStoreThatExists",
     {{7002, 2, 7002, 0}, {7004, 2, 7004, 0}, {7002, 12, 0, 0}, {0, 0, 2, 0}, {7004, 12, 0, 0}}, 2},
    {"ItemsOfTwoChecksShareTheStore",
     {{7002, 2, 7002, 0}, {7003, 2, 7003, 0}, {7002, 3, 0, 0}, {0, 0, 2, 0}, {7003, 3, 0, 0}, {0, 0, 3, 0}}, 5},
    {"ReRunWithoutAStoreIsRefused", {{7003, 2, 7003, 0}, {7003, 11, 0, -1}}, -1},
    {"ReRunKeepsTheStore", {{7003, 2, 7003, 0}, {7003, 3, 0, 0}, {0, 0, 1, 0}, {7003, 11, 0, 0}}, 1},
    {"EndOfAnotherCheckDeletesTheStoreForAll",
     {{7003, 2, 7003, 0}, {7003, 3, 0, 0}, {0, 0, 1, 0}, {7006, 7, 0, 0}, {7003, 11, 0, -1}}, -1},
    {"AbandonDeletesTheStoreAndClearsTheFlag",
     {{7004, 2, 7004, 0}, {7004, 3, 0, 0}, {7004, 9, 0, 0}, {7004, 12, 0, -1}}, -1},
    {"ARunAfterEndStartsAFreshStore",
     {{7002, 2, 7002, 0}, {7002, 3, 0, 0}, {0, 0, 2, 0}, {7001, 7, 0, 0}, {7002, 3, 0, 0}}, 0},
    {"AddDrawingOfAnotherCheckDoesNothing", {{7005, 2, 7005, 0}, {7005, 12, 0, 0}, {7005, 10, 0, 0}}, 0},
    {"AddDrawingOfTheSwitchCheckWithoutAStoreIsRefused",
     {{7001, 2, 7001, 0}, {7002, 2, 7002, 0}, {7002, 12, 0, 0}, {7003, 7, 0, 0}, {7001, 10, 0, -1}}, -1},
    {"ShowAndZoomOutsideTheItemsAreRefused",
     {{7002, 2, 7002, 0}, {7002, 3, 0, 0}, {0, 0, 2, 0}, {7002, 4, 2, -1}, {7002, 4, -1, -1}, {7002, 5, 2, -1},
      {7002, 5, -1, -1}, {7002, 4, 1LL << 40, -1}},
     2},
    {"ShowAndZoomWithoutAStoreAreRefused",
     {{7002, 2, 7002, 0}, {7002, 3, 0, 0}, {0, 0, 1, 0}, {7003, 9, 0, 0}, {7002, 4, 0, -1}, {7002, 5, 0, -1}}, -1},
    {"ShowOfAnItemInADrawingThatIsNotOpenIsDone", {{7002, 2, 7002, 0}, {7002, 3, 0, 0}, {0, 0, 1, 0}, {7002, 4, 0, 0}},
     1},
    {"OtherCodesAreAnsweredDone", {{7001, 6, 0, 0}, {7001, 0, 0, 0}, {7001, 13, 0, 0}, {7006, 99, 0, 0}}, -1},
};

class CheckProtocolTest : public ::testing::TestWithParam<ProtocolCase> {
protected:
    // Flags and store are global to the process, so each case is cleaned both before and after,
    // whatever the previous test left behind.
    void SetUp() override { ResetChecks(); }
    void TearDown() override { ResetChecks(); }
};

TEST_P(CheckProtocolTest, Answers) {
    const ProtocolCase& c = GetParam();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        if (s.check == 0) {
            AppendItems(static_cast<int>(s.value));
            continue;
        }
        // EXPECT lets the remaining steps run after a wrong answer; the message gives the step,
        // since a row can send the same request more than once.
        EXPECT_EQ(Send(s.check, s.request, s.value), s.answer)
            << "step " << i << ": check " << s.check << " request " << s.request << " value " << s.value;
    }
    if (c.itemsAfter < 0) {
        EXPECT_EQ(CheckResultStore(), nullptr);
    } else {
        ASSERT_NE(CheckResultStore(), nullptr);
        EXPECT_EQ(CheckResultStore()->GetSize(), c.itemsAfter);
        // A store made through a callback is marked as initialised, unlike a CMyZoom that was
        // merely constructed.
        EXPECT_EQ(CheckResultStore()->m_initialised, 1);
    }
}

// The row names become parts of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sequences, CheckProtocolTest, ::testing::ValuesIn(kProtocolCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The callbacks must turn an exception in a rule into the answer -1 instead of letting it through
// to the caller.
TEST(CheckProtocol, NoExceptionLeavesACallback) {
    ResetChecks();
    InstallCheckEvaluator(7004, [](CMyZoom&) { throw std::runtime_error("rule failed"); });
    // Without this the run would be ignored with answer 0, and the throwing rule would not be
    // reached.
    ASSERT_EQ(Send(7004, QBDCK_REQUEST_SELECT, 7004), 0);
    // Starts at 0 so that the -1 expected below can come from nowhere but the callback.
    std::int32_t answer = 0;
    EXPECT_NO_THROW(answer = Send(7004, QBDCK_REQUEST_RUN));
    EXPECT_EQ(answer, -1);
    EXPECT_NO_THROW(answer = Send(7004, QBDCK_REQUEST_RERUN));
    EXPECT_EQ(answer, -1);
    ResetChecks();
}

// The check is not selected here: the message request is answered even for a check that is not
// enabled.
TEST(CheckProtocol, TheMessageRequestShowsItsMessageBox) {
    ResetChecks();
    xq::ScriptedUser user;
    // While this is in scope, the scripted user answers in place of a person, so the message box
    // does not block the test.
    xq::ScopedHostUser scope(user);
    xq::UserAnswer ok;
    ok.code = IDOK;
    user.expect(xq::UserRequestKind::MessageBox, "！！", ok);
    EXPECT_EQ(Send(7003, QBDCK_REQUEST_MESSAGE), 0);
    // Confirms that the expected box really came up; the answer 0 alone would not show it.
    EXPECT_TRUE(user.done());
}

// Works on a store of its own, apart from the shared one that the callbacks create and delete.
TEST(CheckResultStore, ResetEmptiesEverythingAndNamesIgnoreCase) {
    CMyZoom store;
    EXPECT_EQ(store.m_initialised, 0);
    // Add returns the index of the new item, counting from 0. That index is what show and zoom
    // requests later refer to.
    EXPECT_EQ(store.Add(CChkDat()), 0);
    EXPECT_EQ(store.Add(CChkDat()), 1);
    store.AddName("C:/Proj/Sheet1.DXF");
    EXPECT_TRUE(store.HasName("c:/proj/sheet1.dxf"));
    EXPECT_FALSE(store.HasName("c:/proj/sheet2.dxf"));
    store.m_initialised = 1;
    store.m_faultCounts[3] = 4;
    store.Reset();
    EXPECT_EQ(store.GetSize(), 0);
    EXPECT_EQ(store.m_initialised, 0);
    EXPECT_EQ(store.m_faultCounts[3], 0);
    EXPECT_FALSE(store.HasName("C:/Proj/Sheet1.DXF"));
    // An index outside the items gives null, not an error, so callers have to test the result.
    EXPECT_EQ(store.ItemAt(0), nullptr);
    const CChkDat fresh;
    // A default item has neither a box nor a symbol; the items added by AppendItems are of this
    // kind.
    EXPECT_FALSE(fresh.hasExtents());
    EXPECT_FALSE(fresh.isSymbolItem());
}

// ------------------------------------------------------- driven by the framework

std::map<std::string, int> g_scanned;  // drawing path -> entities offered

// Stands in for the switch check's recorder. It counts calls per drawing, so a drawing scanned
// twice would show up as a doubled number.
void CountEntity(CMyZoom&, XqDbEntity*, const std::string& drawing) { ++g_scanned[drawing]; }

// A rule that stores `Count` route items and reports each with its index.
template <int CheckId, int Count> void ReportRouteItems(CMyZoom& store) {
    for (int i = 0; i < Count; ++i) {
        CChkDat item;
        item.drawing = "sheet.dxf";
        item.reported = 1;
        const std::string message = "fault " + std::to_string(i);
        // The size is read before Add, so it equals the index the item is about to get. Reversing
        // the two lines would report each fault one too high. When 7003 runs after the two items
        // of 7002, it reports 2, 3 and 4.
        QBDCK_ReportFault(item.drawing.c_str(), CheckId, message.c_str(), store.GetSize(), g_checkFramework);
        store.Add(item);
    }
}

// Drives the callbacks through the framework, with two open drawings, a counting recorder for 7001
// and rules with a known number of faults for 7002 and 7003.
class FrameworkRunTest : public chktest::CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        // Has to come before the hooks are installed, because it removes them.
        ResetChecks();
        g_scanned.clear();
        // Needed before the callbacks are registered, and later by the rules, which report their
        // faults through this global pointer.
        g_checkFramework = QBDCK_CreateChecker(nullptr);
        for (int id : kAllChecks) ASSERT_EQ(QBDCK_RegisterCheckCallback(CheckCallbackOf(id), g_checkFramework), 0);
        InstallSwitchItemRecorder(&CountEntity);
        // The counts differ, 2 and 3, so the 5 faults of a run can be told apart by check.
        InstallCheckEvaluator(7002, &ReportRouteItems<7002, 2>);
        InstallCheckEvaluator(7003, &ReportRouteItems<7003, 3>);
        for (const char* name : {"a.dxf", "b.dxf"}) {
            SymbolDrawingBuilder b;
            DefineBlocks(b);
            b.symbol("COIL", {10, 10}, {});
            b.wire({0, 0}, {0, 20});
            m_paths.push_back(OpenAsCurrent(b, name));
        }
    }
    void TearDown() override {
        QBDCK_ReleaseChecker(g_checkFramework);
        // Cleared right after the release so that nothing called later, ResetChecks included, can
        // find the released framework.
        g_checkFramework = nullptr;
        ResetChecks();
        CheckTest::TearDown();
    }
    // Runs the three checks in the given mode. The result expected by the tests is the number of
    // faults, 2 + 3 = 5, as no rule is installed for 7001.
    int Run(QBDCK_RunMode mode) {
        QBDCK_RunOptions options;
        options.mode = mode;
        options.selection = {7001, 7002, 7003};
        QBDCK_SetRunOptions(g_checkFramework, options);
        return QBDCK_RunChecks(3, g_checkFramework, "t", "s", "d", "TORVIK", 0);
    }
    // The requests of a check's run phase (prepare, add drawing, run), in order.
    std::vector<int> RunRequests(int checkId) const {
        // Picks the run phase out of the framework's request log and leaves out the rest, such as
        // the selection. It also checks on the way that each of these requests was answered with
        // 0.
        std::vector<int> out;
        for (const auto& r : QBDCK_RequestLog(g_checkFramework))
            if (r.checkId == checkId && (r.request == 3 || r.request == 10 || r.request == 12)) {
                out.push_back(r.request);
                EXPECT_EQ(r.answer, 0) << "request " << r.request << " of " << checkId;
            }
        return out;
    }
    // Computes how many entities a complete scan must offer, from the open document itself, so the
    // expectations do not depend on how many entities the builder makes for a symbol or wire.
    int Entities(const std::string& path) const {
        int n = 0;
        for (XqDbObjectId id : XQRX10_DocumentDatabase(FindOpenDocument(path))->modelSpace()->entityIds())
            if (const auto* e = dynamic_cast<const XqDbEntity*>(id.object()); e && !e->isErased()) ++n;
        return n;
    }
    // Both checks add to one store, so the item indexes must run on from 0 to 4 instead of
    // starting again with 7003.
    void ExpectFaultsContinueAcrossChecks() {
        const auto& faults = QBDCK_Faults(g_checkFramework);
        ASSERT_EQ(faults.size(), 5u);
        const int ids[] = {7002, 7002, 7003, 7003, 7003};
        for (std::size_t i = 0; i < faults.size(); ++i) {
            EXPECT_EQ(faults[i].checkId, ids[i]);
            EXPECT_EQ(faults[i].itemIndex, static_cast<int>(i));
        }
        ASSERT_NE(CheckResultStore(), nullptr);
        EXPECT_EQ(CheckResultStore()->GetSize(), 5);
    }
    std::vector<std::string> m_paths;
};

// In a direct run the checks get neither a prepare nor an add-drawing request. 7001 therefore has
// to find its drawings through the list that comes with the run request.
TEST_F(FrameworkRunTest, DirectRunTheSwitchCheckScansTheDrawingListItIsGiven) {
    EXPECT_EQ(Run(QBDCK_RunMode::Direct), 5);
    EXPECT_EQ(RunRequests(7001), (std::vector<int>{3}));
    EXPECT_EQ(RunRequests(7002), (std::vector<int>{3}));
    // The counts must match exactly: a drawing that is missed has no entry, and one scanned twice
    // has double the number.
    const std::map<std::string, int> want{{m_paths[0], Entities(m_paths[0])}, {m_paths[1], Entities(m_paths[1])}};
    EXPECT_EQ(g_scanned, want);
    ExpectFaultsContinueAcrossChecks();

    // Ending the checks deletes the store and disables each of them, so a later run needs a new
    // selection.
    EXPECT_EQ(QBDCK_EndChecks(g_checkFramework), 0);
    EXPECT_EQ(CheckResultStore(), nullptr);
    for (int id : {7001, 7002, 7003}) EXPECT_FALSE(IsCheckEnabled(id));
}

// Here the scan happens at the add-drawing requests, one per drawing. The run request that follows
// must not scan again, or the counts would double.
TEST_F(FrameworkRunTest, PrepareRunTheSwitchCheckScansEachAddedDrawingOnce) {
    EXPECT_EQ(Run(QBDCK_RunMode::Prepare), 5);
    EXPECT_EQ(RunRequests(7001), (std::vector<int>{12, 10, 10, 3}));
    EXPECT_EQ(RunRequests(7003), (std::vector<int>{12, 10, 10, 3}));
    const std::map<std::string, int> want{{m_paths[0], Entities(m_paths[0])}, {m_paths[1], Entities(m_paths[1])}};
    EXPECT_EQ(g_scanned, want);
    ExpectFaultsContinueAcrossChecks();

    // A drawing added again in the same run is not scanned again.
    QBDCK_DrawingRecord again;
    // Widens the path character by character, which is right for plain ASCII paths.
    for (char c : m_paths[0]) again.drawingName.push_back(static_cast<wchar_t>(c));
    again.database = XQRX10_DocumentDatabase(FindOpenDocument(m_paths[0]));
    // The repeat is answered with 0, not refused; it simply leaves the counts as they are.
    EXPECT_EQ(QBDCK_SendRequest(g_checkFramework, 7001, QBDCK_REQUEST_ADD_DRAWING, PointerValue(&again)), 0);
    EXPECT_EQ(g_scanned, want);
}

TEST_F(FrameworkRunTest, TheSwitchCheckRunAfterAnotherCheckStartedTheStoreScansNothing) {
    QBDCK_DrawingList list;
    list.paths = m_paths;
    ASSERT_EQ(Send(7001, QBDCK_REQUEST_SELECT, 7001), 0);
    ASSERT_EQ(Send(7002, QBDCK_REQUEST_SELECT, 7002), 0);
    // This run creates the store. 7001 scans its list when its own run starts the store, which is
    // the case in the framework runs because it is selected first.
    ASSERT_EQ(Send(7002, QBDCK_REQUEST_RUN, PointerValue(&list)), 0);
    // Gets the same list but finds a store already there, so it answers 0 without offering any
    // entity to the recorder.
    ASSERT_EQ(Send(7001, QBDCK_REQUEST_RUN, PointerValue(&list)), 0);
    EXPECT_TRUE(g_scanned.empty());
}

TEST_F(FrameworkRunTest, TheScanReadsIncludedProjectDrawingsThatAreNotOpen) {
    torvik_test::ProjectBuilder project(TempFile("proj"));
    project.name("scan").version("20.0");
    // Only in.dxf is marked as included. noFile leaves the drawing files to the loop below, which
    // saves its own content under both names.
    for (const char* name : {"in.dxf", "out.dxf"}) project.drawing(name).included(std::string(name) == "in.dxf").noFile();
    project.write();
    for (const char* name : {"in.dxf", "out.dxf"}) {
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        b.symbol("COIL", {10, 10}, {});
        b.save(TempFile(std::string("proj/") + name));
    }
    ASSERT_TRUE(QBPRJ_OpenProject(TempFile("proj")));
    QBDCK_DrawingList list;
    // One drawing for each case: included but closed, excluded, not existing, and open in the host
    // although it is not part of the project.
    list.paths = {TempFile("proj/in.dxf"), TempFile("proj/out.dxf"), TempFile("proj/missing.dxf"), m_paths[1]};
    ASSERT_EQ(Send(7001, QBDCK_REQUEST_SELECT, 7001), 0);
    ASSERT_EQ(Send(7001, QBDCK_REQUEST_RUN, PointerValue(&list)), 0);
    // The included drawing is read for the scan (its one symbol is offered)
    // and not left open; the excluded and the missing drawing are skipped;
    // the open drawing is scanned from its document.
    const std::map<std::string, int> want{{TempFile("proj/in.dxf"), 1}, {m_paths[1], Entities(m_paths[1])}};
    EXPECT_EQ(g_scanned, want);
    EXPECT_EQ(FindOpenDocument(TempFile("proj/in.dxf")), nullptr);
    QBPRJ_CloseProject();
}

// Without a project only the drawings open in the host can be scanned: a
// drawing of the list that is not open is skipped, and not opened.
TEST_F(FrameworkRunTest, WithoutAProjectTheScanSkipsDrawingsThatAreNotOpen) {
    // Makes sure that no project is open, whatever ran before.
    QBPRJ_CloseProject();
    SymbolDrawingBuilder b;
    DefineBlocks(b);
    b.symbol("COIL", {10, 10}, {});
    // Saved but not opened, so the file does exist and is skipped just because it is not open.
    const std::string closed = Save(b, "closed.dxf");
    QBDCK_DrawingList list;
    list.paths = {closed, m_paths[0]};
    ASSERT_EQ(Send(7001, QBDCK_REQUEST_SELECT, 7001), 0);
    ASSERT_EQ(Send(7001, QBDCK_REQUEST_RUN, PointerValue(&list)), 0);
    const std::map<std::string, int> want{{m_paths[0], Entities(m_paths[0])}};
    EXPECT_EQ(g_scanned, want);
    EXPECT_EQ(FindOpenDocument(closed), nullptr);
}

// The first run fills indexes 0 to 4. The re-run keeps them and adds 5 to 9, so the store ends
// with 10 items.
TEST_F(FrameworkRunTest, AReRunAppendsToTheStoreAndReportsAgain) {
    Run(QBDCK_RunMode::Direct);
    EXPECT_EQ(QBDCK_RerunChecks(3, g_checkFramework), 5);
    // The re-run reports the indexes its items take after the first run's.
    const auto& faults = QBDCK_Faults(g_checkFramework);
    // The framework's own list holds the faults of the re-run alone, while the store holds the
    // items of both runs.
    ASSERT_EQ(faults.size(), 5u);
    EXPECT_EQ(faults.front().itemIndex, 5);
    EXPECT_EQ(faults.back().itemIndex, 9);
    EXPECT_EQ(CheckResultStore()->GetSize(), 10);
}

// ------------------------------------------------------------ show and zoom

class ShowZoomTest : public chktest::CheckTest {
protected:
    // No callback is registered here, since the tests send requests directly. The framework is
    // created because highlights are recorded in it.
    void SetUp() override {
        CheckTest::SetUp();
        ResetChecks();
        g_checkFramework = QBDCK_CreateChecker(nullptr);
    }
    void TearDown() override {
        QBDCK_ReleaseChecker(g_checkFramework);
        g_checkFramework = nullptr;
        ResetChecks();
        CheckTest::TearDown();
    }
    // A drawing with drawing limits (0, 0)-(100, 80) and coils at known points.
    std::string LimitsDrawing(const std::string& name, bool open) {
        SymbolDrawingBuilder b;
        DefineBlocks(b);
        // The handles are kept in this order: m_handles[0] is the coil at (10, 10), [1] the one at
        // (50, 40) and [2] the one at (95, 75).
        for (XqGePoint2d at : {XqGePoint2d(10, 10), XqGePoint2d(50, 40), XqGePoint2d(95, 75)})
            m_handles.push_back(HandleOf(b.symbol("COIL", at, {})));
        b.database()->setLimits(XqGePoint3d(0, 0, 0), XqGePoint3d(100, 80, 0));
        return open ? OpenAsCurrent(b, name) : Save(b, name);
    }
    // Starts a run of the check with items stored as its rule would.
    void StartRun(int checkId, const std::vector<CChkDat>& items) {
        ASSERT_EQ(Send(checkId, QBDCK_REQUEST_SELECT, checkId), 0);
        // No rule is installed, so the run just creates an empty store, and the item at position i
        // of `items` gets index i.
        ASSERT_EQ(Send(checkId, QBDCK_REQUEST_RUN), 0);
        for (const CChkDat& item : items) CheckResultStore()->Add(item);
    }
    // An item tied to a symbol, with a flat box at z = 0. The box given here is what zoom and
    // highlight use.
    static CChkDat SymbolItem(const EntityRef& symbol, double x0, double y0, double x1, double y1) {
        CChkDat item;
        item.symbol = symbol;
        item.extMin[0] = x0, item.extMin[1] = y0, item.extMin[2] = 0;
        item.extMax[0] = x1, item.extMax[1] = y1, item.extMax[2] = 0;
        item.reported = 1;
        return item;
    }
    // An item known by its drawing and segments, with neither symbol nor box; showing it draws
    // marks instead of a highlight.
    static CChkDat RouteItem(const std::string& drawing, std::vector<XqGeLineSeg2d> segments) {
        CChkDat item;
        item.drawing = drawing;
        item.segments = std::move(segments);
        item.reported = 1;
        return item;
    }
    static std::vector<MarkerSegment> MarksOf(const std::string& path) {
        std::vector<MarkerSegment> out;
        XqDbDatabase* db = XQRX10_DocumentDatabase(FindOpenDocument(path));
        for (XqDbObjectId id : db->modelSpace()->entityIds()) {
            const auto* e = dynamic_cast<const XqDbPolyline*>(id.object());
            // The drawing may hold other polylines; the marks are recognised by this extended
            // data. Erased ones are skipped because they can still be listed in the model space.
            if (!e || e->isErased() || !e->hasXData("DWG_CHECK")) continue;
            EXPECT_EQ(e->colorIndex(), 6);
            // A mark is one straight piece, so its first two points describe it fully.
            const XqGePoint2d a = e->pointAt(0), b = e->pointAt(1);
            out.push_back({a.x, a.y, b.x, b.y});
        }
        return out;
    }
    // Returns false while no view has been set for the document, which lets a test show that a
    // zoom did not happen.
    static bool ViewOf(const std::string& path, QbprjView& view) {
        return QBPRJ_DocumentView(FindOpenDocument(path), view);
    }
    // The drawing's view shows the box asked for by a zoom of factor 1.
    static void ExpectViewBox(const std::string& path, double x0, double y0, double x1, double y1) {
        QbprjView view;
        ASSERT_TRUE(ViewOf(path, view));
        EXPECT_DOUBLE_EQ(view.boxMin.x, x0);
        EXPECT_DOUBLE_EQ(view.boxMin.y, y0);
        EXPECT_DOUBLE_EQ(view.boxMax.x, x1);
        EXPECT_DOUBLE_EQ(view.boxMax.y, y1);
        EXPECT_DOUBLE_EQ(view.factor, 1.0);
    }
    std::vector<std::string> m_handles;
};

TEST_F(ShowZoomTest, ZoomIsFiveTimesTheItemsBoxClippedToTheDrawingLimits) {
    const std::string path = LimitsDrawing("limits.dxf", true);
    StartRun(7001, {SymbolItem(RefOf(path, m_handles[0]), 8, 8, 12, 12),
                    SymbolItem(RefOf(path, m_handles[1]), 48, 38, 52, 42),
                    SymbolItem(RefOf(path, m_handles[2]), 93, 73, 97, 77)});
    struct Want { double x0, y0, x1, y1; };
    // The second box is 4 by 4 about (50, 40); five times that is 20 by 20, so (40, 30) to (60,
    // 50). The third, about (95, 75), would reach (105, 85) and is cut to the limits at (100, 80).
    const Want want[] = {{0, 0, 20, 20}, {40, 30, 60, 50}, {85, 65, 100, 80}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Send(7001, QBDCK_REQUEST_ZOOM_ITEM, i), 0);
        ExpectViewBox(path, want[i].x0, want[i].y0, want[i].x1, want[i].y1);
    }
}

TEST_F(ShowZoomTest, TheClipTakesTheLimitOnATieAndLeavesZAlone) {
    CChkDat item;
    item.extMin[0] = 0, item.extMin[1] = 2, item.extMin[2] = -1;
    item.extMax[0] = 4, item.extMax[1] = 6, item.extMax[2] = 1;
    XqGePoint3d lo, hi;
    // 5x about (2, 4, 0): (-8, -6, -5) - (12, 14, 5).
    ZoomBoxOfItem(item, XqGePoint3d(-8, -10, 0), XqGePoint3d(12, 10, 0), lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, -8);
    EXPECT_DOUBLE_EQ(lo.y, -6);
    EXPECT_DOUBLE_EQ(lo.z, -5);
    EXPECT_DOUBLE_EQ(hi.x, 12);
    EXPECT_DOUBLE_EQ(hi.y, 10);
    EXPECT_DOUBLE_EQ(hi.z, 5);
}

TEST_F(ShowZoomTest, AnItemWithoutExtentsIsNotZoomedTo) {
    const std::string path = LimitsDrawing("limits.dxf", true);
    CChkDat unplaced;
    // The symbol is set but the box is not, so the refusal comes from the missing box and not from
    // an unknown drawing.
    unplaced.symbol = RefOf(path, m_handles[0]);
    StartRun(7004, {unplaced});
    EXPECT_EQ(Send(7004, QBDCK_REQUEST_ZOOM_ITEM, 0), -1);
    QbprjView view;
    // The refused zoom must leave the view untouched, so there is still none.
    EXPECT_FALSE(ViewOf(path, view));
}

TEST_F(ShowZoomTest, TheLimitsAreThoseOfTheDrawingOpenedForTheZoom) {
    torvik_test::ProjectBuilder project(TempFile("proj"));
    project.name("zoom").version("20.0");
    XqDbDatabase& db = project.drawing("sheet1.dxf").database();
    db.setLimits(XqGePoint3d(0, 0, 0), XqGePoint3d(100, 80, 0));
    project.write();
    ASSERT_TRUE(QBPRJ_OpenProject(TempFile("proj")));
    const std::string path = TempFile("proj/sheet1.dxf");
    // Shows that the drawing is closed at the start; the request itself has to open it before it
    // can read its limits.
    ASSERT_EQ(FindOpenDocument(path), nullptr);

    StartRun(7003, {SymbolItem(RefOf(path, "2A"), 93, 73, 97, 77)});
    EXPECT_EQ(Send(7003, QBDCK_REQUEST_ZOOM_ITEM, 0), 0);
    ASSERT_NE(FindOpenDocument(path), nullptr);
    // Without the limits of this drawing the box would end at (105, 85).
    ExpectViewBox(path, 85, 65, 100, 80);
    // The zoom leaves its drawing open, so the test closes it before the project.
    XqApDocManager::instance().closeAll();
    QBPRJ_CloseProject();
}

TEST_F(ShowZoomTest, ASymbolItemIsHighlightedAsItsBox) {
    const std::string path = LimitsDrawing("limits.dxf", true);
    StartRun(7003, {SymbolItem(RefOf(path, m_handles[1]), 48, 38, 52, 42)});
    ASSERT_EQ(Send(7003, QBDCK_REQUEST_SHOW_ITEM, 0), 0);
    const auto& highlights = QBDCK_Highlights(g_checkFramework);
    ASSERT_EQ(highlights.size(), 1u);
    // The highlight is given as a box in the drawing's database, not as a reference to the symbol
    // entity.
    EXPECT_EQ(highlights[0].entity, nullptr);
    EXPECT_EQ(highlights[0].database, XQRX10_DocumentDatabase(FindOpenDocument(path)));
    EXPECT_DOUBLE_EQ(highlights[0].min[0], 48);
    EXPECT_DOUBLE_EQ(highlights[0].min[1], 38);
    EXPECT_DOUBLE_EQ(highlights[0].max[0], 52);
    EXPECT_DOUBLE_EQ(highlights[0].max[1], 42);
    // Nothing is added to the drawing for a symbol item; marks are for route items.
    EXPECT_TRUE(MarksOf(path).empty());
}

TEST_F(ShowZoomTest, ACrossSourceRouteItemIsDrawnSegmentBySegment) {
    const std::string path = LimitsDrawing("limits.dxf", true);
    // The first two segments continue each other on one line, yet they must stay two marks. The
    // test of 7005 below expects such pieces to be joined.
    StartRun(7002, {RouteItem(path, {{{0, 0}, {0, 5}}, {{0, 5}, {0, 8}}, {{1, 1}, {4, 5}}})});
    ASSERT_EQ(Send(7002, QBDCK_REQUEST_SHOW_ITEM, 0), 0);
    const std::vector<MarkerSegment> want{{0, 0, 0, 5}, {0, 5, 0, 8}, {1, 1, 4, 5}};
    EXPECT_EQ(MarksOf(path), want);
    EXPECT_TRUE(QBDCK_Highlights(g_checkFramework).empty());
}

TEST_F(ShowZoomTest, AShortRouteItemIsDrawnMergedPerLine) {
    const std::string path = LimitsDrawing("limits.dxf", true);
    // Set here because the merge depends on it: the vertical pieces at x = 10 and x = 10.00005 are
    // 0.00005 apart and so count as one line.
    g_pointTolerance = 0.0002;
    // Two vertical pieces given downwards and upwards, two horizontal pieces
    // given right to left, and a slanted one.
    StartRun(7005, {RouteItem(path, {{{10, 5}, {10, 0}},
                                     {{10.00005, 5}, {10.00005, 8}},
                                     {{9, 20}, {0, 20}},
                                     {{12, 20}, {9, 20}},
                                     {{1, 1}, {4, 5}}})});
    ASSERT_EQ(Send(7005, QBDCK_REQUEST_SHOW_ITEM, 0), 0);
    // The horizontal pieces 9 to 0 and 12 to 9 join to 0 to 12, and the vertical ones 5 to 0 and 5
    // to 8 join to 0 to 8. The order is horizontal, vertical, slanted, whatever the order of
    // input, and merged marks run from the smaller to the larger coordinate.
    const std::vector<MarkerSegment> want{{0, 20, 12, 20}, {10, 0, 10, 8}, {1, 1, 4, 5}};
    EXPECT_EQ(MarksOf(path), want);
}

TEST_F(ShowZoomTest, AllChecksMayShowEachOthersItemsButOnlyWhenEnabled) {
    const std::string path = LimitsDrawing("limits.dxf", true);
    // Item 0 does exist in the shared store, so the refusals below come from 7001 not being
    // enabled and not from a bad index.
    StartRun(7006, {RouteItem(path, {{{0, 0}, {0, 5}}})});
    // 7001 is not selected: refused, nothing drawn.
    EXPECT_EQ(Send(7001, QBDCK_REQUEST_SHOW_ITEM, 0), -1);
    EXPECT_EQ(Send(7001, QBDCK_REQUEST_ZOOM_ITEM, 0), -1);
    EXPECT_TRUE(MarksOf(path).empty());
}

} // namespace
