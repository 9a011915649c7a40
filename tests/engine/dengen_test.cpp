// A power source of the simulation: a switch takes effect 1 s after the
// request, a second click before time moves withdraws it, a click while the
// delay runs is ignored; the switch is recorded per step, shown in the
// source cell (red while pending) and energises or releases the routes of the
// source. The source cell is never written before the grid has its window.

#include "trace_circuit.h"

#include "engine/elements/Load.h"

#include <gtest/gtest.h>

namespace {

// Source -> coil K and lamp L, one route.
struct SourceCircuit {
    explicit SourceCircuit(CSpreadSheet* grid = nullptr) {
        k = c.Add<CCoil>("K1");
        lamp = c.Add<CFuka>("PL1");
        c.Route({k, lamp});
        c.Start(grid);
    }
    void Record() {
        trace.Row(std::to_string(g_currentStep) + " " + Fixed2(c.time) + " | " +
                  Word(c.source.GetStateAt(g_currentStep), false) + " pending=" +
                  std::to_string(c.source.switchPending) + " since=" + Fixed2(c.source.sinceSwitchRequest) + " | K " +
                  std::to_string(k->phase) + " " + Word(k->GetStateAt(g_currentStep), false) + " | L " +
                  Word(lamp->GetStateAt(g_currentStep), false));
    }
    void Run() {
        while (c.StepToNext()) Record();
    }

    Circuit c;
    CCoil* k = nullptr;
    CFuka* lamp = nullptr;
    Trace trace;
};

TEST(SourceTrace, SwitchTakesEffectOneSecondAfterTheRequest) {
    SourceCircuit t;
    t.c.source.RequestSourceSwitch(nullptr);
    EXPECT_EQ(t.c.source.switchPending, 1);
    EXPECT_DOUBLE_EQ(t.c.source.TimeToSwitch(), 1.0);
    EXPECT_DOUBLE_EQ(t.c.NextEvent(), 1.0);
    t.Run();
    t.c.source.RequestSourceSwitch(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  // on at the step that brings the delay to 1 s; the route feeds K and L
                                  "1 1.00 | ON pending=0 since=0.00 | K 0 OFF | L OFF",
                                  "2 1.01 | ON pending=0 since=0.00 | K 4 ON | L ON",
                                  // switched off at 1.01: off 1 s later, K and L released
                                  "3 2.01 | OFF pending=0 since=0.00 | K 1 ON | L ON",
                                  "4 2.02 | OFF pending=0 since=0.00 | K 5 OFF | L OFF",
                              }));
    ASSERT_EQ(t.c.source.history.size(), 3u);
    EXPECT_EQ(t.c.source.history[1].state, 1);
    EXPECT_EQ(t.c.source.history[1].step, 1u);
    EXPECT_EQ(t.c.source.history[2].state, 0);
    EXPECT_EQ(t.c.source.history[2].step, 3u);
    EXPECT_TRUE(t.c.source.HasStateChanges());
    EXPECT_EQ(t.c.source.FormatHistory(t.c.intervals, {}, true), "0.00,OFF\t1.00,ON\t2.01,OFF");
    EXPECT_EQ(t.c.source.FormatHistory(t.c.intervals, {0, 2, 4, 9}, false), "0.00,OFF\t1.01,ON\t2.02,OFF\t0.00,OFF");
}

TEST(SourceTrace, DelayCountsOnlyWhileASwitchIsPending) {
    SourceCircuit t;
    t.c.Step(0.3);
    EXPECT_DOUBLE_EQ(t.c.source.sinceSwitchRequest, 0);
    t.c.source.RequestSourceSwitch(nullptr);
    t.c.Step(0.37);
    EXPECT_DOUBLE_EQ(t.c.source.sinceSwitchRequest, 0.37);
    // The next event is exactly the rest of the delay.
    EXPECT_DOUBLE_EQ(t.c.source.TimeToSwitch(), 0.63);
    EXPECT_DOUBLE_EQ(t.c.NextEvent(), 0.63);
    t.c.Step(0.6299); // rounds to 0.63
    EXPECT_EQ(t.c.source.on, 1);
    EXPECT_EQ(t.c.source.switchPending, 0);
    EXPECT_DOUBLE_EQ(t.c.source.TimeToSwitch(), 0);
}

TEST(SourceRequest, SecondClickBeforeTimeMovesWithdrawsTheSwitch) {
    SourceCircuit t;
    t.c.source.RequestSourceSwitch(nullptr);
    t.c.source.RequestSourceSwitch(nullptr);
    EXPECT_EQ(t.c.source.switchPending, 0);
    EXPECT_DOUBLE_EQ(t.c.NextEvent(), -1);
    t.c.Step(1.0);
    EXPECT_EQ(t.c.source.on, 0);
    EXPECT_EQ(t.c.source.history.size(), 1u);
    EXPECT_EQ(t.k->energised, 0);
}

TEST(SourceRequest, ClickWhileTheDelayRunsIsIgnored) {
    SourceCircuit t;
    t.c.source.RequestSourceSwitch(nullptr);
    t.c.Step(0.4);
    t.c.source.RequestSourceSwitch(nullptr);
    EXPECT_EQ(t.c.source.switchPending, 1);
    EXPECT_DOUBLE_EQ(t.c.source.sinceSwitchRequest, 0.4);
    t.c.Step(0.6);
    EXPECT_EQ(t.c.source.on, 1);
    EXPECT_EQ(t.k->energised, 1);
}

TEST(SourceRequest, ResetForRunPutsTheSourceBackOff) {
    SourceCircuit t;
    t.c.source.RequestSourceSwitch(nullptr);
    t.c.Step(1.0);
    t.c.source.RequestSourceSwitch(nullptr);
    t.c.Step(0.2);
    t.c.source.ResetForRun(nullptr);
    EXPECT_EQ(t.c.source.on, 0);
    EXPECT_EQ(t.c.source.switchPending, 0);
    EXPECT_DOUBLE_EQ(t.c.source.sinceSwitchRequest, 0);
    EXPECT_EQ(t.c.source.history.size(), 1u);
    EXPECT_FALSE(t.c.source.HasStateChanges());
}

TEST(SourceCell, CaptionIsRedWhilePendingAndPlainAfterTheSwitch) {
    GridPage page(8, 4);
    SourceCircuit t(page.grid.get());
    t.c.source.RequestSourceSwitch(page.grid.get());
    EXPECT_EQ(page.Type(kSourceCellColumn, kSourceCellRow).Type, kCellTypeButton);
    EXPECT_EQ(page.Shown(kSourceCellColumn, kSourceCellRow), "OFF");
    EXPECT_EQ(page.ButtonFace(kSourceCellColumn, kSourceCellRow), 255u);
    t.c.StepToNext();
    EXPECT_EQ(page.Shown(kSourceCellColumn, kSourceCellRow), "ON");
    EXPECT_EQ(page.ButtonFace(kSourceCellColumn, kSourceCellRow), 0u);
    // Withdrawn: plain again.
    t.c.source.RequestSourceSwitch(page.grid.get());
    EXPECT_EQ(page.ButtonFace(kSourceCellColumn, kSourceCellRow), 255u);
    t.c.source.RequestSourceSwitch(page.grid.get());
    EXPECT_EQ(page.Shown(kSourceCellColumn, kSourceCellRow), "ON");
    EXPECT_EQ(page.ButtonFace(kSourceCellColumn, kSourceCellRow), 0u);

    // Showing an earlier step writes the state there when it differs from
    // the step shown before.
    g_previousStep = 1;
    t.c.source.ShowStateAt(page.grid.get(), 0);
    EXPECT_EQ(page.Shown(kSourceCellColumn, kSourceCellRow), "OFF");
    g_previousStep = 0;
    SetCellButton(page.grid.get(), kSourceCellColumn, kSourceCellRow, "x", false);
    t.c.source.ShowStateAt(page.grid.get(), 0); // same value: untouched
    EXPECT_EQ(page.Shown(kSourceCellColumn, kSourceCellRow), "x");
}

// The model build asks for the sources chosen "on at start" to switch before
// the main window and its grid exist.
TEST(SourceCell, RequestsBeforeTheGridExistsDrawNothingAndStillSwitch) {
    CSpreadSheet unattached; // a grid wrapper without its window
    ASSERT_EQ(unattached.GetSafeHwnd(), nullptr);
    for (CSpreadSheet* grid : {static_cast<CSpreadSheet*>(nullptr), &unattached}) {
        CDengen source;
        source.RequestSourceSwitch(grid);
        EXPECT_EQ(source.switchPending, 1);
        source.RedrawSourceCell(grid);
        source.AdvanceTime(1.0);
        g_currentStep = 1;
        source.CommitSwitch(grid); // no route table either
        EXPECT_EQ(source.on, 1);
        EXPECT_EQ(source.GetStateAt(5), 1);
        g_previousStep = 0;
        source.ShowStateAt(grid, 5);
        source.ResetForRun(grid);
        source.RedrawSourceCell(grid);
        EXPECT_EQ(source.on, 0);
    }
    g_currentStep = 0;
    g_previousStep = 0;
    EXPECT_EQ(unattached.GetSafeHwnd(), nullptr);
}

} // namespace
