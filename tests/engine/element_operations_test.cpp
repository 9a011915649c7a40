// Operations on elements through the grid and the operate menu, the
// operation log, and the replay of an operation file.

#include "run_fixture.h"

#include "engine/operations/ElementOperations.h"
#include "engine/operations/OprEventApply.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunUntilStable.h"
#include "engine/run/SimulationStep.h"
#include "foundation/ResourceText.h"
#include "ui/operationfile/ErrorMgr.h"
#include "ui/operationfile/OperationFile.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/grid/Spread.h"
#include "platform/gui/Resource.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using runtest::Simulation;

// Kind labels and the replay texts, so that kind cells can be told apart.
class TextsScope {
public:
    TextsScope() {
        previous_ = g_resourceModule;
        HINSTANCE module = xq::gui::ResourceModuleNamed("runctl-test-texts");
        module->addString(8039, "コイル").addString(7952, "a接点").addString(7953, "b接点");
        module->addString(8044, "LS-a").addString(8045, "LS-b").addString(8042, "PB-a").addString(8043, "PB-b");
        module->addString(7946, "replay done").addString(7947, "replay failed").addString(7912, "s");
        g_resourceModule = module;
    }
    ~TextsScope() { g_resourceModule = previous_; }

private:
    HINSTANCE previous_;
};

// A latch on a grid, with keys of an extraction store in one drawing:
//   r0: PB1 (start, make push button) - LS2 (stop, break, stays) - K1
//   r1: K1a - LS2 - K1
//   r2: K1b - L1
class OperatedLatch : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("runctl-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        g_extractionStore = new CCadHelper(false);
        s.UseStore(g_extractionStore, folder.string() + "/sheet1.dwg");
        page = std::make_unique<enginetest::GridPage>(11, 4);
        pb1 = s.Add<CButtonCoil>("PB1", true, false, kButtonAsContact);
        ls2 = s.Add<CButtonCoil>("LS2", false, true, kButtonAsContact);
        k1 = s.Add<CCoil>("K1");
        k1a = s.AddContact("K1", 1, k1);
        k1b = s.AddContact("K1", 1, k1);
        l1 = s.Add<CFuka>("L1");
        s.Route({pb1, ls2, k1});
        s.Route({k1a, ls2, k1});
        s.Route({k1b, l1});
        s.Start(grid());
        source = s.state.sources.front();
        s.state.errors = &errors;
        s.window.folder = folder.string();
    }
    void TearDown() override {
        s.state.DeleteSimulation();
        page.reset();
        delete g_extractionStore;
        g_extractionStore = nullptr;
        std::filesystem::remove_all(folder);
    }
    CSpreadSheet* grid() { return page->grid.get(); }
    void Activate(int col, int row) { SSSetActiveCell(page->hwnd(), col, row); }
    // Clicks a cell of the grid as the window's click handler does.
    bool Click(int col, int row) {
        Activate(col, row);
        return OnStateCellClick(s.state, s.window);
    }
    // Source on, start, stop: each followed by a run until stable.
    void OperateSequence() {
        EXPECT_TRUE(Click(5, 1));
        OnRunForward(s.state, s.window);
        EXPECT_TRUE(Click(5, 2)); // PB1
        OnRunForward(s.state, s.window);
        EXPECT_TRUE(Click(8, 2)); // LS2
        OnRunForward(s.state, s.window);
    }
    // Every element's state at every computed step.
    std::vector<std::string> StatesByStep() {
        std::vector<std::string> rows;
        for (std::uint32_t step = 0; step <= s.state.LatestStep(); ++step) {
            std::string row = std::to_string(source->GetStateAt(step));
            for (CSymbolState* e : s.state.elements) row += std::to_string(e->GetStateAt(step));
            rows.push_back(row);
        }
        return rows;
    }
    std::string OprPath() const { return (folder / kOprFileName).string(); }

    TextsScope texts;
    std::filesystem::path folder;
    std::unique_ptr<enginetest::GridPage> page;
    Simulation s;
    ErrorMgr errors;
    CButtonCoil* pb1 = nullptr;
    CButtonCoil* ls2 = nullptr;
    CCoil* k1 = nullptr;
    CCont* k1a = nullptr;
    CCont* k1b = nullptr;
    CFuka* l1 = nullptr;
    CDengen* source = nullptr;
};

TEST_F(OperatedLatch, ClicksWorkOnlyAtTheLatestStep) {
    OperateSequence();
    EXPECT_EQ(s.state.LatestStep(), 10u);
    OnStepBack(s.state, s.window);
    ASSERT_LT(g_currentStep, s.state.LatestStep());
    const std::int32_t before = pb1->phase;
    EXPECT_FALSE(Click(5, 2));
    EXPECT_EQ(pb1->phase, before);
    EXPECT_FALSE(Click(5, 1));
    EXPECT_EQ(source->switchPending, 0);
    Activate(11, 2); // K1's state cell
    OnOperateMenu(s.state, s.window, runctl::kMenuKeepOpen);
    EXPECT_EQ(k1->noRequest, 1);
    EXPECT_EQ(k1->op, kOpRestore);

    // Back at the latest step the same operations are taken.
    OnReset(s.state, s.window);
    OnRunForward(s.state, s.window);
    ASSERT_TRUE(s.state.AtLatestStep());
    EXPECT_TRUE(Click(5, 2));
    EXPECT_EQ(pb1->phase, 2);
    Activate(11, 2);
    OnOperateMenu(s.state, s.window, runctl::kMenuKeepOpen);
    EXPECT_EQ(k1->noRequest, 0);
    EXPECT_EQ(k1->op, kOpKeepOpen);
}

TEST_F(OperatedLatch, ClickOutsideButtonCellsIsNotHandled) {
    EXPECT_FALSE(Click(4, 2)); // a kind cell
    EXPECT_FALSE(Click(11, 2)); // the coil's state text
    // Clicking the source cell twice before time moves withdraws the request.
    EXPECT_TRUE(Click(5, 1));
    EXPECT_EQ(source->switchPending, 1);
    EXPECT_EQ(page->ButtonFace(5, 1), kColorButtonRed);
    EXPECT_TRUE(Click(5, 1));
    EXPECT_EQ(source->switchPending, 0);
    OnRun(s.state, s.window);
    EXPECT_EQ(s.state.LatestStep(), 0u);
    EXPECT_TRUE(s.state.operationLog.empty());
}

TEST_F(OperatedLatch, SecondOvercurrentCommandOnATrippedCoilResets) {
    EXPECT_EQ(OperateMenuCode(runctl::kMenuOvercurrent), kOpOvercurrentSet);
    EXPECT_EQ(OperateMenuCode(runctl::kMenuKeepClosed2), kOpKeepClosed);
    EXPECT_EQ(OperateMenuCode(40395), 0);
    Activate(11, 2);
    OnOperateMenu(s.state, s.window, runctl::kMenuOvercurrent);
    EXPECT_EQ(k1->op, kOpOvercurrentSet);
    OnRunForward(s.state, s.window);
    ASSERT_EQ(k1->lastOp, kOpOvercurrentSet);
    OnOperateMenu(s.state, s.window, runctl::kMenuOvercurrent);
    EXPECT_EQ(k1->op, kOpOvercurrentReset);
    EXPECT_EQ(k1->noRequest, 0);
    // Out of the rows: nothing.
    Activate(2, 2);
    OnOperateMenu(s.state, s.window, runctl::kMenuKeepOpen);
    Activate(17, 2);
    OnOperateMenu(s.state, s.window, runctl::kMenuKeepOpen);
    EXPECT_EQ(k1->op, kOpOvercurrentReset);
}

TEST_F(OperatedLatch, OperationLogHoldsEachOperationOnceInOrder) {
    OperateSequence();
    const OperationLog& log = s.state.operationLog;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[0].key.isNull());
    EXPECT_EQ(log[0].operation, "ON");
    EXPECT_EQ(log[0].kind, "電源");
    EXPECT_EQ(log[0].page, "PS2 P-N");
    EXPECT_DOUBLE_EQ(log[0].step, 1.0);
    EXPECT_EQ(log[1].key, pb1->key);
    EXPECT_EQ(log[1].operation, "CLOSE");
    EXPECT_EQ(log[1].kind, "PB-a");
    EXPECT_DOUBLE_EQ(log[1].step, 2.0);
    EXPECT_EQ(log[2].key, ls2->key);
    EXPECT_EQ(log[2].operation, "OPEN");
    EXPECT_EQ(log[2].kind, "LS-b");
    EXPECT_EQ(log[2].page, "PS2 P-N");
    for (const OperationLogEntry& e : log) EXPECT_DOUBLE_EQ(e.interval, 0.01);
}

TEST_F(OperatedLatch, ReplayOfTheSavedFileReproducesTheSameStates) {
    OperateSequence();
    const std::vector<std::string> original = StatesByStep();
    const std::vector<int> originalStops = s.state.stopPoints;
    ASSERT_TRUE(WriteOprFile(OprPath(), s.state.sources, s.state.operationLog));
    const std::string firstText = FormatOprFileText(s.state.sources, s.state.operationLog);

    XqCommandLineCapture capture;
    OnReplayOpr(s.state, s.window);
    EXPECT_EQ(StatesByStep(), original);
    EXPECT_EQ(s.state.stopPoints, originalStops);
    EXPECT_EQ(g_currentStep, 0u); // the replay ends with a reset
    EXPECT_TRUE(s.state.eventQueue.empty());
    EXPECT_NE(capture.text().find("replay done"), std::string::npos);
    EXPECT_TRUE(errors.empty());
    // The replay logged every operation once: a save now writes the same file.
    EXPECT_EQ(FormatOprFileText(s.state.sources, s.state.operationLog), firstText);
}

TEST_F(OperatedLatch, ReplayStartsFromAnEmptyLog) {
    OperateSequence();
    ASSERT_TRUE(WriteOprFile(OprPath(), s.state.sources, s.state.operationLog));
    OnReplayOpr(s.state, s.window);
    OnReplayOpr(s.state, s.window);
    EXPECT_EQ(s.state.operationLog.size(), 3u);
}

TEST_F(OperatedLatch, MissingFileLeavesEverythingAndSaysSo) {
    OperateSequence();
    XqCommandLineCapture capture;
    OnReplayOpr(s.state, s.window);
    EXPECT_NE(capture.text().find("replay failed"), std::string::npos);
    EXPECT_EQ(s.state.LatestStep(), 10u);
    EXPECT_EQ(s.state.operationLog.size(), 3u);
}

TEST_F(OperatedLatch, StoppedReadIsNotReportedAsACompleteReplay) {
    std::ofstream(OprPath()) << "PS2-1\tPS2\tP-N\n"
                                "PS2-1\t\t\t\t電源\tON\t1.000000\t0.010000\t\t\n"
                                "PS2-1\t\t\tPB1\tPB-a\tCLOSE\t-2\t0.010000\tsheet1\tH1\n"
                                "PS2-1\t\t\tPB1\tPB-a\tCLOSE\t3.000000\t0.010000\tsheet1\tH1\n";
    XqCommandLineCapture capture;
    OnReplayOpr(s.state, s.window);
    // The events before the faulty line were replayed.
    EXPECT_EQ(source->GetStateAt(s.state.LatestStep()), 1);
    EXPECT_EQ(pb1->history.size(), 1u);
    EXPECT_EQ(capture.text().find("replay done"), std::string::npos);
    EXPECT_NE(capture.text().find("replay failed"), std::string::npos);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(OperatedLatch, EventsLeavingNothingPendingEndTheReplay) {
    std::ofstream(OprPath()) << "PS2-1\tPS2\tP-N\n"
                                "PS2-1\t\t\tNOSUCH\tPB-a\tCLOSE\t1.000000\t0.010000\t\t\n"
                                "PS2-1\t\t\t\t電源\tON\t2.000000\t0.010000\t\t\n";
    OnReplayOpr(s.state, s.window);
    EXPECT_TRUE(s.state.eventQueue.empty());
    EXPECT_EQ(s.state.LatestStep(), 0u);
    EXPECT_EQ(source->on, 0);
}

TEST_F(OperatedLatch, UnknownPowerSourceIsReported) {
    OprEvent event;
    event.kind = "電源";
    event.state = "ON";
    event.sourceDefinition = "PS3 R-S-T";
    EXPECT_FALSE(ApplyOprEvent(s.state, s.window, event, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.errors().front()->GetKind(), 3);
    EXPECT_EQ(errors.errors().front()->line(), 0);
    // Case does not matter for a known source; a switch to the state it has
    // is no switch.
    event.sourceDefinition = "ps2 p-n";
    event.state = "OFF";
    EXPECT_TRUE(ApplyOprEvent(s.state, s.window, event, &errors));
    EXPECT_EQ(source->switchPending, 0);
    event.state = "on";
    EXPECT_TRUE(ApplyOprEvent(s.state, s.window, event, &errors));
    EXPECT_EQ(source->switchPending, 1);
}

TEST_F(OperatedLatch, EventsFindElementsByDrawingAndHandleOrByNameAndKind) {
    OprEvent event;
    event.folder = folder.string();
    event.pageName = "sheet1";
    event.handle = std::string(k1->key.handle);
    event.kind = "whatever"; // a key match needs no kind
    event.state = "OPENのまま維持";
    ASSERT_TRUE(ApplyOprEvent(s.state, s.window, event, &errors));
    EXPECT_EQ(k1->op, kOpKeepOpen);

    // A page name that is already a drawing file name is the drawing path.
    event.pageName = folder.string() + "/sheet1.DWG";
    event.handle = std::string(k1a->key.handle);
    event.state = "CLOSEのまま維持";
    EXPECT_FALSE(ApplyOprEvent(s.state, s.window, event, &errors)); // that path is not the store's
    event.pageName = folder.string() + "/sheet1.dwg";
    ASSERT_TRUE(ApplyOprEvent(s.state, s.window, event, &errors));
    EXPECT_EQ(k1a->flags & 7, kContactForcedClose);

    // A handle the store does not hold: by name, the first element of that
    // name whose kind cell shows the kind text.
    event.pageName = "sheet1";
    event.handle = "FFFF";
    event.deviceName = "k1";
    event.kind = "b接点";
    EXPECT_FALSE(ApplyOprEvent(s.state, s.window, event, &errors)); // K1 has no break contact
    event.kind = "a接点";
    event.state = "OPENのまま維持";
    ASSERT_TRUE(ApplyOprEvent(s.state, s.window, event, &errors));
    EXPECT_EQ(k1a->flags & 7, kContactForcedOpen);
    EXPECT_EQ(k1b->flags & 7, kContactFollows);
    EXPECT_TRUE(errors.empty());
}

} // namespace
