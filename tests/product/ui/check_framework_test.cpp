/*
 * Runs the QBDCK check framework against scripted callbacks and compares the requests they
 * receive, the faults it lists and the answers it gives. Request numbers arrive in handle, which
 * plays one of two fake checks on state kept in globals: the fakes, their shared store and the
 * event trace. The fixture resets that state, creates a checker and registers both callbacks, so a
 * test starts with callbacks known but no check registered. run() then drives a whole run, in
 * which the fakes report faults back through g_checker.
 */
#include "platform/product/ui/CheckFramework.h"

#include "platform/cad/db/XqApDocManager.h"
#include "platform/gui/Afx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two fake checks that answer the protocol the way the simulator's checks
// do: one enabled flag each, one store shared by both, faults reported with
// the index the item takes in the store.
struct FakeCheck {
    int id = 0;
    const char* name = "";
    // Set by request 2 when its value equals id, cleared by requests 1, 7 and 9. While it is
    // false, a run request answers 0 and reports nothing, but show, zoom, add-drawing, re-run and
    // prepare answer -1.
    bool flag = false;
    int faultsPerRun = 2;
    bool refuseRegister = false;  // answers -1 to the register request
    bool failRun = false;         // answers -1 to the run request (after reporting)
    bool throwOnShow = false;
    std::vector<std::string> drawingsAdded;   // names of the add-drawing records
    // Filled only if this fake initialises the store during a run request. In a direct run that is
    // the first selected check; after a prepare request it is neither.
    std::vector<std::string> drawingsListed;  // paths of the run request's list
};

// One stored fault location. Its position in g_store is the item index reported to the framework,
// so show and zoom requests find it by that number.
struct Item {
    int check;
    double x;
};

// The callbacks take the checker from this global, not from an argument, so it has to be set
// before the first request arrives.
CheckerContext* g_checker = nullptr;
FakeCheck g_a, g_b;
bool g_storeExists = false;
bool g_storeInitialised = false;
std::vector<Item> g_store;
std::vector<std::string> g_events;  // "7001:3" for each request received
std::vector<std::int64_t> g_zooms;

void deleteStore() {
    g_storeExists = false;
    g_storeInitialised = false;
    g_store.clear();
}

// Appends to the shared store instead of replacing its content. base is read once, and each pass
// pushes one item, so base + k is the position the item is about to take. With two faults each,
// 7001 reports 0 and 1, then 7002 starts at base 2 and reports 2 and 3.
void evaluate(FakeCheck& c) {
    int base = static_cast<int>(g_store.size());
    for (int k = 0; k < c.faultsPerRun; ++k) {
        std::string msg = std::string(c.name) + " fault " + std::to_string(k);
        QBDCK_ReportFault("C:/prj/A.dxf", c.id, msg.c_str(), base + k, g_checker);
        g_store.push_back(Item{c.id, 10.0 * (base + k)});
    }
}

// An answer of 0 accepts and -1 refuses. The request is logged before anything is decided, so
// refused and throwing requests appear in g_events as well.
std::int32_t handle(FakeCheck& c, std::int32_t request, std::int64_t value) {
    g_events.push_back(std::to_string(c.id) + ":" + std::to_string(request));
    switch (request) {
    case 1: {
        c.flag = false;
        deleteStore();
        // The item is registered even when the fake is about to refuse, so the framework has to
        // take it back when it gets the -1 answer.
        int accepted = QBDCK_RegisterCheckItem("Simulator", c.name, c.id, 6, g_checker);
        if (c.refuseRegister) return -1;
        return accepted ? 0 : -1;
    }
    case 2:
        // Every check hears every selected id, so this comparison keeps an unselected one off:
        // with just 7002 selected, 7001 receives the value 7002 and its flag stays false.
        if (value == c.id) c.flag = true;
        return 0;
    case 3:
        if (!c.flag) return 0;
        if (!g_storeExists) g_storeExists = true;
        // Without a prepare request, the first check to run gets in here. The next one must skip
        // the clear, or the items just reported would vanish and its indexes would restart at 0.
        if (!g_storeInitialised) {
            g_store.clear();
            g_storeInitialised = true;
            if (value) {
                // The value carries an address as a 64-bit integer. The paths are copied, so the
                // fake does not need the list after the request returns.
                auto* list = reinterpret_cast<const QBDCK_DrawingList*>(static_cast<std::intptr_t>(value));
                c.drawingsListed = list->paths;
            }
        }
        evaluate(c);
        return c.failRun ? -1 : 0;
    case 4:
    case 5: {
        if (!c.flag) return -1;
        if (value < 0 || value >= static_cast<std::int64_t>(g_store.size())) throw CInvalidArgException();
        if (c.throwOnShow) throw CInvalidArgException("cannot show");
        const Item& it = g_store[static_cast<std::size_t>(value)];
        // The box is 5 wide around the item: item 3 sits at x 30 and gives 27.5 to 32.5.
        if (request == 4) QBDCK_HighlightItem(nullptr, nullptr, it.x - 2.5, -2.5, 0, it.x + 2.5, 2.5, 0, g_checker);
        else g_zooms.push_back(value);
        return 0;
    }
    case 7:
    // End and abandon tear down the same way. The store is shared, so the first check to hear one
    // empties it for both, and the second finds nothing left to remove.
    case 9:
        deleteStore();
        c.flag = false;
        return 0;
    case 10:
        if (!c.flag) return -1;
        if (c.id == 7001) {
            auto* r = reinterpret_cast<const QBDCK_DrawingRecord*>(static_cast<std::intptr_t>(value));
            if (!r->database) return -1;
            c.drawingsAdded.push_back(QBDCK_DrawingRecordName(r));
        }
        return 0;
    case 11:
        if (!c.flag || !g_storeExists) return -1;
        evaluate(c);
        return 0;
    case 12:
        if (!c.flag) return -1;
        // The first check to prepare creates the store and marks it initialised; the second finds
        // it there. The run request that follows then skips both the clear and the drawing list.
        if (!g_storeExists) {
            g_storeExists = true;
            g_storeInitialised = true;
        }
        return 0;
    default:
        return 0;
    }
}

// Each fake has its own function because the framework refuses a callback it already holds, so one
// shared function could not stand for two checks.
std::int32_t callbackA(std::int32_t r, std::int64_t v, std::intptr_t, std::intptr_t) { return handle(g_a, r, v); }
std::int32_t callbackB(std::int32_t r, std::int64_t v, std::intptr_t, std::intptr_t) { return handle(g_b, r, v); }
// A check whose item can only be shown, never zoomed to.
std::int32_t callbackShowOnly(std::int32_t r, std::int64_t v, std::intptr_t, std::intptr_t) {
    g_events.push_back("7009:" + std::to_string(r));
    if (r == 1) return QBDCK_RegisterCheckItem("Simulator", "show only", 7009, QBDCK_ITEM_CAN_SHOW, g_checker) ? 0 : -1;
    if (r == 3) QBDCK_ReportFault("C:/prj/A.dxf", 7009, "show-only fault", static_cast<int>(v != 0) * 100, g_checker);
    return 0;
}

// A callback that takes the same check id as A.
std::int32_t callbackSameId(std::int32_t r, std::int64_t, std::intptr_t, std::intptr_t) {
    g_events.push_back("dup:" + std::to_string(r));
    if (r == 1) return QBDCK_RegisterCheckItem("Simulator", "again", 7001, 6, g_checker) ? 0 : -1;
    return 0;
}

class CheckFramework : public ::testing::Test {
protected:
    // Documents and fakes live outside the fixture object, so they are reset for each test.
    // Registering A before B decides the order of requests and of store indexes.
    void SetUp() override {
        XqApDocManager::instance().closeAll();
        g_a = FakeCheck{};
        g_a.id = 7001;
        g_a.name = "switch";
        g_b = FakeCheck{};
        g_b.id = 7002;
        g_b.name = "wiring";
        deleteStore();
        g_events.clear();
        g_zooms.clear();
        int data = 0;
        g_checker = QBDCK_CreateChecker(&data);
        ASSERT_NE(g_checker, nullptr);
        EXPECT_EQ(QBDCK_FrameworkData(g_checker), &data);
        ASSERT_EQ(QBDCK_RegisterCheckCallback(callbackA, g_checker), 0);
        ASSERT_EQ(QBDCK_RegisterCheckCallback(callbackB, g_checker), 0);
    }
    // Releasing abandons a run the test left open, which still calls the fakes. A test that
    // released the checker itself leaves null here, which the release accepts.
    void TearDown() override {
        QBDCK_ReleaseChecker(g_checker);
        g_checker = nullptr;
        XqApDocManager::instance().closeAll();
    }
    int run() { return QBDCK_RunChecks(3, g_checker, "Title", "Subtitle", "Description", "TORVIK", 0); }
};

// Two selected ids for two checks give four requests 2, and two open drawings give four requests
// 10. Each id or drawing goes to both checks before the next one follows.
TEST_F(CheckFramework, RunDrivesRegisterSelectPrepareAddDrawingRunInThatOrder) {
    XqApDocManager::instance().newDocument("C:/prj/A.dxf");
    XqApDocManager::instance().newDocument("C:/prj/B.dxf");

    EXPECT_EQ(run(), 4);
    const std::vector<std::string> expected = {
        "7001:1", "7002:1",                      // register
        "7001:2", "7002:2", "7001:2", "7002:2",  // each selected id to every check
        "7001:12", "7002:12",                    // prepare
        "7001:10", "7002:10", "7001:10", "7002:10",  // one add-drawing per open drawing
        "7001:3", "7002:3"};                     // run
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(g_a.drawingsAdded, (std::vector<std::string>{"C:/prj/A.dxf", "C:/prj/B.dxf"}));

    const QBDCK_RunState& s = QBDCK_GetRunState(g_checker);
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.category, 3);
    EXPECT_EQ(s.title, "Title");
    EXPECT_EQ(s.subtitle, "Subtitle");
    EXPECT_EQ(s.description, "Description");
    EXPECT_EQ(s.application, "TORVIK");
    EXPECT_EQ(s.selected, (std::vector<int>{7001, 7002}));

    ASSERT_EQ(QBDCK_CheckItems(g_checker).size(), 2u);
    EXPECT_EQ(QBDCK_CheckItems(g_checker)[1].itemTitle, "wiring");
    EXPECT_EQ(QBDCK_CheckItems(g_checker)[1].capabilities, 6);

    // The second check's indexes continue after the first check's.
    const auto& faults = QBDCK_Faults(g_checker);
    ASSERT_EQ(faults.size(), 4u);
    const int ids[] = {7001, 7001, 7002, 7002};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(faults[i].number, i);
        EXPECT_EQ(faults[i].itemIndex, i);
        EXPECT_EQ(faults[i].checkId, ids[i]);
        EXPECT_EQ(faults[i].request, QBDCK_REQUEST_RUN);
        EXPECT_EQ(faults[i].drawingPath, "C:/prj/A.dxf");
    }
    EXPECT_EQ(faults[2].message, "wiring fault 0");
}

// Fault 3 is the second one of 7002 and fault 1 the second one of 7001, so the two calls must
// reach different callbacks. List number and store index are equal in this run.
TEST_F(CheckFramework, ShowAndZoomGoToTheCheckThatReportedTheFault) {
    ASSERT_EQ(run(), 4);
    g_events.clear();
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 3), 0);
    EXPECT_EQ(QBDCK_ZoomToFault(g_checker, 1), 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"7002:4", "7001:5"}));
    ASSERT_EQ(QBDCK_Highlights(g_checker).size(), 1u);
    const QBDCK_Highlight& h = QBDCK_Highlights(g_checker)[0];
    EXPECT_FALSE(h.empty);
    EXPECT_DOUBLE_EQ(h.min[0], 27.5);
    EXPECT_DOUBLE_EQ(h.max[0], 32.5);
    EXPECT_EQ(g_zooms, (std::vector<std::int64_t>{1}));

    // Numbers that are not listed reach no check.
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 4), -1);
    EXPECT_EQ(QBDCK_ZoomToFault(g_checker, -1), -1);
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(CheckFramework, EndSendsEndToEveryRegisteredCheckAndClosesTheRun) {
    ASSERT_EQ(run(), 4);
    g_events.clear();
    EXPECT_EQ(QBDCK_EndChecks(g_checker), 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"7001:7", "7002:7"}));
    EXPECT_FALSE(QBDCK_GetRunState(g_checker).open);
    EXPECT_FALSE(g_storeExists);
    // The list stays readable; show and zoom are over.
    EXPECT_EQ(QBDCK_Faults(g_checker).size(), 4u);
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 0), -1);
    EXPECT_EQ(QBDCK_EndChecks(g_checker), -1);
    EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(CheckFramework, RerunReplacesTheFaultListAndAfterTheEndRunsAgain) {
    ASSERT_EQ(run(), 4);
    g_events.clear();
    g_b.faultsPerRun = 1;
    // Two faults from 7001 and now one from 7002 make 3. Register and prepare are not repeated, so
    // the flags and store of the run are still in use.
    EXPECT_EQ(QBDCK_RerunChecks(3, g_checker), 3);
    EXPECT_EQ(g_events, (std::vector<std::string>{"7001:11", "7002:11"}));
    const auto& faults = QBDCK_Faults(g_checker);
    ASSERT_EQ(faults.size(), 3u);
    // The checks keep appending to their store, so the indexes go on from 4.
    EXPECT_EQ(faults[0].itemIndex, 4);
    EXPECT_EQ(faults[2].itemIndex, 6);
    EXPECT_EQ(faults[2].request, QBDCK_REQUEST_RERUN);
    // The argument is the place in the new list, here 2, while the check has to receive the item
    // index, 6.
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 2), 0);
    // The report log grows where the fault list is replaced: 4 reports from the run plus 3 from
    // the re-run.
    EXPECT_EQ(QBDCK_ReportLog(g_checker).size(), 7u);

    // Another category has never run.
    EXPECT_EQ(QBDCK_RerunChecks(4, g_checker), -1);

    // After the end, a re-run is a new run with the same texts.
    QBDCK_EndChecks(g_checker);
    g_events.clear();
    EXPECT_EQ(QBDCK_RerunChecks(3, g_checker), 3);
    // The run was already closed, so no abandon request 9 comes before the registration.
    EXPECT_EQ(g_events.front(), "7001:1");
    EXPECT_EQ(QBDCK_GetRunState(g_checker).run, 2);
    EXPECT_EQ(QBDCK_GetRunState(g_checker).title, "Title");
    EXPECT_EQ(QBDCK_Faults(g_checker)[0].itemIndex, 0);
}

TEST_F(CheckFramework, RerunBeforeAnyRunDoesNothing) {
    EXPECT_EQ(QBDCK_RerunChecks(3, g_checker), -1);
    EXPECT_TRUE(g_events.empty());
}

// With no prepare request the store is not initialised when 7001 runs, so 7001 reads the list.
// 7002 finds the store ready and its own drawingsListed stays empty.
TEST_F(CheckFramework, DirectModeSendsTheRunRequestAloneWithThePathList) {
    QBDCK_RunOptions options;
    options.mode = QBDCK_RunMode::Direct;
    options.drawings = {"C:/prj/S1.dxf", "C:/prj/S2.dxf"};  // not open: direct mode passes the paths anyway
    QBDCK_SetRunOptions(g_checker, options);
    EXPECT_EQ(run(), 4);
    for (const std::string& e : g_events) {
        EXPECT_NE(e.substr(5), "12");
        EXPECT_NE(e.substr(5), "10");
    }
    EXPECT_EQ(g_a.drawingsListed, options.drawings);
    EXPECT_EQ(QBDCK_GetRunState(g_checker).drawings, options.drawings);
}

// Path matching ignores case, and the record carries the path as spelled in the options, not as in
// the document. Closed.dxf is left out without failing the run.
TEST_F(CheckFramework, PrepareModeSendsOnlyOpenDrawings) {
    XqApDocManager::instance().newDocument("C:/prj/Open.dxf");
    QBDCK_RunOptions options;
    options.drawings = {"C:/prj/Closed.dxf", "c:/PRJ/open.dxf"};
    QBDCK_SetRunOptions(g_checker, options);
    EXPECT_EQ(run(), 4);
    EXPECT_EQ(g_a.drawingsAdded, (std::vector<std::string>{"c:/PRJ/open.dxf"}));
}

TEST_F(CheckFramework, ASelectionLeavesTheOtherCheckOutOfTheRun) {
    QBDCK_RunOptions options;
    options.selection = {7002};
    QBDCK_SetRunOptions(g_checker, options);
    EXPECT_EQ(run(), 2);
    const std::vector<std::string> expected = {"7001:1", "7002:1", "7001:2", "7002:2", "7002:12", "7002:3"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(QBDCK_GetRunState(g_checker).selected, std::vector<int>{7002});
    // Items of the run are those of check 7002, from index 0.
    EXPECT_EQ(QBDCK_Faults(g_checker)[0].itemIndex, 0);
    EXPECT_EQ(QBDCK_Faults(g_checker)[0].checkId, 7002);
    // The unselected check still hears the end.
    g_events.clear();
    QBDCK_EndChecks(g_checker);
    EXPECT_EQ(g_events, (std::vector<std::string>{"7001:7", "7002:7"}));
}

TEST_F(CheckFramework, ACheckRefusingRegistrationTakesNoPart) {
    g_a.refuseRegister = true;
    EXPECT_EQ(run(), 2);
    for (std::size_t i = 1; i < g_events.size(); ++i) EXPECT_EQ(g_events[i].substr(0, 4), "7002") << g_events[i];
    EXPECT_EQ(QBDCK_CheckItems(g_checker).size(), 1u);
    g_events.clear();
    QBDCK_EndChecks(g_checker);
    EXPECT_EQ(g_events, std::vector<std::string>{"7002:7"});
    EXPECT_EQ(QBDCK_SendRequest(g_checker, 7001, QBDCK_REQUEST_MESSAGE, 0), -1);
}

// A -1 answer to the run lists the check as failed but leaves its flag set, so showing still
// works, and the end is still sent to it. The re-run goes to 7002 alone and returns its 2 faults.
TEST_F(CheckFramework, AFailedRunKeepsItsFaultsButGetsNoRerun) {
    g_a.failRun = true;
    EXPECT_EQ(run(), 4);
    EXPECT_EQ(QBDCK_GetRunState(g_checker).failed, std::vector<int>{7001});
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 0), 0);  // its listed faults can still be shown
    g_events.clear();
    EXPECT_EQ(QBDCK_RerunChecks(3, g_checker), 2);
    EXPECT_EQ(g_events, std::vector<std::string>{"7002:11"});
    g_events.clear();
    QBDCK_EndChecks(g_checker);
    EXPECT_EQ(g_events, (std::vector<std::string>{"7001:7", "7002:7"}));
}

// Fault 2 belongs to 7002, whose flag is now off. Fault 0 belongs to 7001, which passes the flag
// and range tests and then throws, so the exception text lands in the request record.
TEST_F(CheckFramework, RefusedAndThrowingShowRequestsAnswerMinusOne) {
    ASSERT_EQ(run(), 4);
    // A check that lost its flag refuses.
    g_b.flag = false;
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 2), -1);
    // An exception leaving the callback is a refusal and is noted.
    g_a.throwOnShow = true;
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 0), -1);
    const QBDCK_RequestRecord& last = QBDCK_RequestLog(g_checker).back();
    EXPECT_EQ(last.request, QBDCK_REQUEST_SHOW_ITEM);
    EXPECT_EQ(last.checkId, 7001);
    EXPECT_EQ(last.answer, -1);
    EXPECT_EQ(last.note, "exception: cannot show");
    EXPECT_EQ(QBDCK_Faults(g_checker).size(), 4u);
}

TEST_F(CheckFramework, ARegistrationTheFrameworkRefusesIsAnsweredMinusOne) {
    ASSERT_EQ(QBDCK_RegisterCheckCallback(callbackSameId, g_checker), 0);
    EXPECT_EQ(QBDCK_RegisterCheckCallback(callbackSameId, g_checker), -1);
    EXPECT_EQ(QBDCK_CallbackCount(g_checker), 3u);
    EXPECT_EQ(run(), 4);
    // The third callback asked for 7001, which the first holds: refused, left out.
    EXPECT_EQ(QBDCK_RequestLog(g_checker)[2].answer, -1);
    int dupRequests = 0;
    for (const std::string& e : g_events)
        if (e.rfind("dup:", 0) == 0) ++dupRequests;
    EXPECT_EQ(dupRequests, 1);
    // Outside a register request nobody can register an item.
    EXPECT_EQ(QBDCK_RegisterCheckItem("g", "i", 7010, 6, g_checker), 0);
}

// Starting over on an open run sends 9 to the registered checks before registering afresh. The
// fault list is replaced and stays at 4, while the report log adds up to 8.
TEST_F(CheckFramework, ANewRunOrTheReleaseAbandonsAnOpenRun) {
    ASSERT_EQ(run(), 4);
    g_events.clear();
    ASSERT_EQ(run(), 4);
    EXPECT_EQ(std::vector<std::string>(g_events.begin(), g_events.begin() + 3),
              (std::vector<std::string>{"7001:9", "7002:9", "7001:1"}));
    EXPECT_EQ(QBDCK_GetRunState(g_checker).run, 2);
    EXPECT_EQ(QBDCK_Faults(g_checker).size(), 4u);
    EXPECT_EQ(QBDCK_ReportLog(g_checker).size(), 8u);

    g_events.clear();
    QBDCK_ReleaseChecker(g_checker);
    g_checker = nullptr;
    EXPECT_EQ(g_events, (std::vector<std::string>{"7001:9", "7002:9"}));
    EXPECT_FALSE(g_storeExists);
}

TEST_F(CheckFramework, RequestsToRegisteredChecksAndTheRequestLog) {
    EXPECT_EQ(QBDCK_SendRequest(g_checker, 7001, QBDCK_REQUEST_NONE, 0), -1);  // nothing registered yet
    ASSERT_EQ(run(), 4);
    // This request number, 6, has no case in handle and falls to the default answer 0. The refused
    // send to 7003 leaves no record, so the last one is still that of 7002.
    EXPECT_EQ(QBDCK_SendRequest(g_checker, 7002, QBDCK_REQUEST_NONE, 0), 0);
    EXPECT_EQ(QBDCK_SendRequest(g_checker, 7003, QBDCK_REQUEST_NONE, 0), -1);
    const QBDCK_RequestRecord& r = QBDCK_RequestLog(g_checker).back();
    EXPECT_EQ(r.checkId, 7002);
    EXPECT_EQ(r.request, 6);
    EXPECT_EQ(r.run, 1);
    EXPECT_STREQ(QBDCK_RequestName(12), "prepare");
    EXPECT_STREQ(QBDCK_RequestName(99), "other");
}

// The third check adds one fault to the usual 4, at list number 4 but with item index 100. Zoom is
// turned down before the callback is reached, as the empty event list shows.
TEST_F(CheckFramework, ZoomIsNotAskedOfAnItemThatCannotZoom) {
    ASSERT_EQ(QBDCK_RegisterCheckCallback(callbackShowOnly, g_checker), 0);
    ASSERT_EQ(run(), 5);
    const QBDCK_Fault& f = QBDCK_Faults(g_checker).back();
    EXPECT_EQ(f.checkId, 7009);
    EXPECT_EQ(f.itemIndex, 100);  // the run request carried the drawing list
    g_events.clear();
    EXPECT_EQ(QBDCK_ZoomToFault(g_checker, 4), -1);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(QBDCK_ShowFault(g_checker, 4), 0);
    EXPECT_EQ(g_events, std::vector<std::string>{"7009:4"});
}

// A box whose minimum exceeds its maximum is recorded too, marked empty, so both calls add an
// entry. The second box has no thickness in z and still counts as a box.
TEST_F(CheckFramework, AnInvertedBoxHighlightsNothing) {
    EXPECT_EQ(QBDCK_HighlightItem(nullptr, nullptr, 1e20, 1e20, 1e20, -1e20, -1e20, -1e20, g_checker), -1);
    EXPECT_EQ(QBDCK_HighlightItem(nullptr, nullptr, 0, 0, 0, 1, 1, 0, g_checker), 0);
    ASSERT_EQ(QBDCK_Highlights(g_checker).size(), 2u);
    EXPECT_TRUE(QBDCK_Highlights(g_checker)[0].empty);
    EXPECT_FALSE(QBDCK_Highlights(g_checker)[1].empty);
}

TEST_F(CheckFramework, NothingWithoutAChecker) {
    EXPECT_EQ(QBDCK_RunChecks(3, nullptr, "", "", "", "TORVIK", 0), -1);
    EXPECT_EQ(QBDCK_RerunChecks(3, nullptr), -1);
    EXPECT_EQ(QBDCK_ReportFault("x", 7001, "m", 0, nullptr), -1);
    EXPECT_EQ(QBDCK_RegisterCheckCallback(callbackA, nullptr), -1);
    EXPECT_TRUE(QBDCK_Faults(nullptr).empty());
    QBDCK_ReleaseChecker(nullptr);
}

// Neither check has the id 7005, so nothing gets enabled. Both have registered by then and are
// sent request 7 before the run gives up with -1.
TEST_F(CheckFramework, ARunWithNoCheckSelectedEndsAtOnce) {
    QBDCK_RunOptions options;
    options.selection = {7005};
    QBDCK_SetRunOptions(g_checker, options);
    EXPECT_EQ(run(), -1);
    EXPECT_FALSE(QBDCK_GetRunState(g_checker).open);
    EXPECT_EQ(g_events.back(), "7002:7");
}

// Counts are taken relative to the start, so checkers that already exist do not matter. Entries
// stand in creation order, and releasing the first keeps the second.
TEST(CheckFrameworkCheckers, EveryLiveCheckerIsKeptUntilReleased) {
    const std::size_t before = QBDCK_Checkers().size();
    CheckerContext* first = QBDCK_CreateChecker(nullptr);
    CheckerContext* second = QBDCK_CreateChecker(nullptr);
    ASSERT_EQ(QBDCK_Checkers().size(), before + 2);
    EXPECT_EQ(QBDCK_Checkers()[before], first);
    EXPECT_EQ(QBDCK_Checkers().back(), second);
    QBDCK_ReleaseChecker(first);
    ASSERT_EQ(QBDCK_Checkers().size(), before + 1);
    EXPECT_EQ(QBDCK_Checkers().back(), second);
    QBDCK_ReleaseChecker(second);
    EXPECT_EQ(QBDCK_Checkers().size(), before);
}

} // namespace
