// Loads over simulated time: switched by the route that feeds them (shown
// one step later), forced like a contact, and given modes: mode 1 acts as an
// open make contact (OPEN, blocks its routes), mode 2 as a closed break
// contact (CLOSE, on). Trace rows: step, time, phase, the record at the step
// {forced, on, mode} as the grid would word it, and the blocking count of the
// load's route.

#include "trace_circuit.h"

#include "engine/elements/Load.h"

#include <gtest/gtest.h>

namespace {

// The word the grid shows for a load record.
std::string LoadWord(const LoadStepRecord& r) {
    if (r.mode == kLoadModeAsMake || r.mode == kLoadModeAsBreak) return r.on ? "CLOSE" : "OPEN";
    return r.on ? "ON" : "OFF";
}

// Limit switch -> lamp L, one route.
struct LoadCircuit : TracedCircuit {
    explicit LoadCircuit(CSpreadSheet* grid = nullptr) {
        ls = c.Add<CButtonCoil>("LS1", true, true, kButtonAsContact);
        lamp = c.Add<CFuka>("PL1");
        c.Route({ls, lamp});
        c.Start(grid);
        c.PowerOn();
    }
    void Record() override {
        const LoadStepRecord& r = *RecordAtStep(lamp->history, g_currentStep);
        trace.Row(StepAndTime() + " | p" + std::to_string(lamp->phase) + " " + LoadWord(r) +
                  (r.forced ? " forced" : "") + " m" + std::to_string(r.mode) + " | " +
                  std::to_string(c.table.current[0]));
    }
    void Mode(std::uint16_t mode) { ASSERT_TRUE(lamp->ApplyComboSelectionToSymbol(mode)); }
    // Closes the limit switch and runs until the lamp is on.
    void Feed() {
        ls->ApplyKeepTypeCellClick(c.grid);
        Run();
    }

    CButtonCoil* ls = nullptr;
    CFuka* lamp = nullptr;
};

TEST(LoadTrace, FedByItsRouteAndSwitchedThroughTheModes) {
    LoadCircuit t;
    t.Record();
    t.Feed();
    t.Mode(kLoadModeAsMake);
    t.Run();
    t.Mode(0);
    t.Run();
    t.Mode(kLoadModeAsBreak);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | p8 OFF m0 | 1",
                                  // the switch closes: the lamp comes on one step later
                                  "2 2.00 | p1 OFF m0 | 0",
                                  "3 2.01 | p4 ON m0 | 0",
                                  // mode 1 after 1.0 s: an open make contact blocking its route
                                  "4 3.01 | p8 OPEN m1 | 1",
                                  // back to a plain mode: unblocked, OFF, then fed again
                                  "5 4.01 | p1 OFF m0 | 0",
                                  "6 4.02 | p4 ON m0 | 0",
                                  // mode 2: a closed break contact, on
                                  "7 5.02 | p4 CLOSE m2 | 0",
                              }));
    EXPECT_TRUE(t.lamp->HasStateChanges());
    EXPECT_EQ(t.lamp->FormatHistory(t.c.intervals, {}, true),
              "0.00,OFF\t2.01,ON\t3.01,OFF\t4.01,OFF\t4.02,ON\t5.02,ON");
}

TEST(LoadTrace, SwitchedOffWhenItsRouteStopsConducting) {
    LoadCircuit t;
    t.Feed();
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 2.00 | p1 OFF m0 | 0",
                                  "3 2.01 | p4 ON m0 | 0",
                                  "4 2.51 | p2 ON m0 | 1",
                                  "5 2.52 | p8 OFF m0 | 1",
                              }));
}

TEST(LoadTrace, KeptOpenBlocksItsRouteUntilRestored) {
    LoadCircuit t;
    t.Feed();
    t.lamp->RequestOperation(nullptr, kOpKeepOpen);
    EXPECT_EQ(t.lamp->noRequest, 0);
    EXPECT_DOUBLE_EQ(t.lamp->TimeToNextEvent(), 0.5);
    t.Run();
    t.lamp->RequestOperation(nullptr, kOpRestore);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 2.00 | p1 OFF m0 | 0",
                                  "3 2.01 | p4 ON m0 | 0",
                                  "4 2.51 | p8 OFF forced m0 | 1",
                                  // restored: unblocked, and its route feeds it again
                                  "5 3.01 | p1 OFF m0 | 0",
                                  "6 3.02 | p4 ON m0 | 0",
                              }));
}

TEST(LoadTrace, KeptClosedWithoutFeedIsOnUntilRestored) {
    GridPage page(8, 4);
    LoadCircuit t(page.grid.get());
    const CellKey cell{1, 0};
    t.lamp->RequestOperation(page.grid.get(), kOpKeepClosed);
    EXPECT_EQ(page.StateBack(cell), 0x00FFFFu); // pending: yellow
    t.Run();
    EXPECT_EQ(page.State(cell), "ON");
    t.lamp->RequestOperation(page.grid.get(), kOpRestore);
    EXPECT_EQ(page.StateBack(cell), 0xFFFFFFu);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 1.50 | p4 ON forced m0 | 1",
                                  "3 2.00 | p8 OFF m0 | 1",
                              }));
    // Restored without feed: off, and the cell says so.
    EXPECT_EQ(t.lamp->on, 0);
    EXPECT_EQ(page.State(cell), "OFF");
}

// A load in mode 1 acts as a make contact: forced closed it lets its route
// conduct; restored it is open again and blocks the route once more.
TEST(LoadTrace, ModeOneLoadForcedClosedAndRestoredBlocksItsRouteAgain) {
    Circuit c;
    CFuka* lamp = c.Add<CFuka>("PL1");
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({lamp, k});
    c.Start();
    c.PowerOn();
    std::uint16_t mode = kLoadModeAsMake;
    ASSERT_TRUE(lamp->ApplyComboSelectionToSymbol(mode));
    while (c.StepToNext()) {}
    ASSERT_EQ(c.table.current[0], 1);
    ASSERT_EQ(k->energised, 0);

    lamp->RequestOperation(nullptr, kOpKeepClosed);
    while (c.StepToNext()) {}
    EXPECT_EQ(lamp->on, 1);
    EXPECT_EQ(c.table.current[0], 0);
    EXPECT_EQ(k->energised, 1);
    EXPECT_EQ(k->phase, 4);

    lamp->RequestOperation(nullptr, kOpRestore);
    while (c.StepToNext()) {}
    EXPECT_EQ(lamp->on, 0);
    EXPECT_EQ(c.table.current[0], 1);
    EXPECT_EQ(k->energised, 0);
    EXPECT_EQ(k->phase, 5);
    // Kept open and restored in mode 1: the count comes back to the mode's.
    lamp->RequestOperation(nullptr, kOpKeepOpen);
    while (c.StepToNext()) {}
    EXPECT_EQ(c.table.current[0], 2);
    lamp->RequestOperation(nullptr, kOpRestore);
    while (c.StepToNext()) {}
    EXPECT_EQ(c.table.current[0], 1);
}

TEST(LoadModes, ChangeIsRefusedWhileItsTimeRuns) {
    LoadCircuit t;
    std::uint16_t mode = kLoadModeAsMake;
    ASSERT_TRUE(t.lamp->ApplyComboSelectionToSymbol(mode));
    EXPECT_EQ(t.lamp->phase, kLoadModeChange);
    std::string kind, operation;
    ASSERT_TRUE(t.lamp->GetPendingOperationText(kind, operation));
    EXPECT_EQ(kind, LoadStateText(kLoadModeAsMake));
    EXPECT_DOUBLE_EQ(t.lamp->TimeToNextEvent(), 1.0);
    t.c.Step(0.4);
    EXPECT_DOUBLE_EQ(t.lamp->TimeToNextEvent(), 0.6);
    EXPECT_FALSE(t.lamp->GetPendingOperationText(kind, operation));
    mode = kLoadModeAsBreak;
    EXPECT_FALSE(t.lamp->ApplyComboSelectionToSymbol(mode));
    EXPECT_EQ(mode, kLoadModeAsMake); // the requested mode is handed back
    EXPECT_EQ(t.lamp->requestedMode, kLoadModeAsMake);
    t.c.Step(0.6);
    EXPECT_EQ(t.lamp->mode, kLoadModeAsMake);
    // Choosing the mode it has while idle changes nothing.
    mode = kLoadModeAsMake;
    EXPECT_TRUE(t.lamp->ApplyComboSelectionToSymbol(mode));
    EXPECT_EQ(t.lamp->phase, kLoadIdleOff);
    EXPECT_DOUBLE_EQ(t.lamp->TimeToNextEvent(), -1);
}

TEST(LoadModes, ForcedLoadDoesNotChangeMode) {
    LoadCircuit t;
    t.lamp->RequestOperation(nullptr, kOpKeepOpen);
    t.c.Step(0.5);
    ASSERT_EQ(t.lamp->committedOp, kOpKeepOpen);
    std::uint16_t mode = kLoadModeAsBreak;
    ASSERT_TRUE(t.lamp->ApplyComboSelectionToSymbol(mode));
    t.c.Step(1.0);
    t.c.Step(1.0);
    EXPECT_EQ(t.lamp->mode, 0); // a forced operation holds the mode change back
    EXPECT_EQ(t.lamp->phase, kLoadModeChange);
}

TEST(LoadModes, ResetForRunReturnsToTheFirstRecord) {
    LoadCircuit t;
    t.Feed();
    t.Mode(kLoadModeAsMake);
    t.c.Step(0.3);
    t.lamp->RequestOperation(nullptr, kOpKeepClosed);
    t.lamp->ResetForRun(nullptr);
    EXPECT_EQ(t.lamp->history.size(), 1u);
    EXPECT_EQ(t.lamp->phase, kLoadIdleOff);
    EXPECT_EQ(t.lamp->mode, 0);
    EXPECT_EQ(t.lamp->requestedMode, 0);
    EXPECT_EQ(t.lamp->on, 0);
    EXPECT_EQ(t.lamp->op, kOpRestore);
    EXPECT_EQ(t.lamp->committedOp, kOpRestore);
    EXPECT_DOUBLE_EQ(t.lamp->TimeToNextEvent(), -1);
    // A mode can be chosen again at once.
    std::uint16_t mode = kLoadModeAsBreak;
    EXPECT_TRUE(t.lamp->ApplyComboSelectionToSymbol(mode));
}

TEST(LoadGrid, ModeListInTheKindCellIsLockedWhileForcedOrReplaying) {
    GridPage page(8, 4);
    LoadCircuit t(page.grid.get());
    const CellKey cell{1, 0};
    EXPECT_EQ(page.Type(cell.KindColumn(), cell.Row()).Type, kCellTypeCombo);
    EXPECT_EQ(page.State(cell), "OFF");
    t.lamp->UpdateGridControls(page.grid.get(), true);
    EXPECT_FALSE(SSGetLock(page.hwnd(), cell.KindColumn(), cell.Row()));
    t.lamp->UpdateGridControls(page.grid.get(), false);
    EXPECT_TRUE(SSGetLock(page.hwnd(), cell.KindColumn(), cell.Row()));
    t.lamp->RequestOperation(page.grid.get(), kOpKeepClosed);
    t.c.Step(0.5);
    t.lamp->UpdateGridControls(page.grid.get(), true);
    EXPECT_TRUE(SSGetLock(page.hwnd(), cell.KindColumn(), cell.Row()));
}

} // namespace
