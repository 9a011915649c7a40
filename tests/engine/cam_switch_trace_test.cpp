// Cam and selector switches over simulated time: the make-before-break move
// (an empty position for 1.0 s, then both positions closed for 0.5 s), the
// momentary move (back to where it was 0.5 s after arriving) and the
// alternate move, with the switch's contacts, one per position, each on a
// route of its own. Trace rows: step, time, transition, recorded position
// value, the three contacts and the blocking counts of their routes.

#include "trace_circuit.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct CamCircuit : TracedCircuit {
    explicit CamCircuit(std::int32_t mode, CSpreadSheet* grid = nullptr) {
        cam = c.Add<CCamSwitch>("S1", mode, std::string("L\tC\tR"));
        for (std::uint16_t position = 0; position < 3; ++position) contacts.push_back(c.AddContact("S1", position, cam));
        c.Route({cam});
        for (CCont* contact : contacts) c.Route({contact});
        c.Start(grid);
        c.PowerOn();
    }
    void Record() override {
        char value[16];
        std::snprintf(value, sizeof value, "%.1f", cam->PositionAt(g_currentStep));
        std::string row = StepAndTime() + " | t" + std::to_string(cam->transition) + " " + value + " |";
        for (CCont* contact : contacts) row += " " + Word(contact->GetState(), true);
        row += " | ";
        for (std::size_t r = 1; r < c.table.current.size(); ++r) row += std::to_string(c.table.current[r]);
        trace.Row(row);
    }

    CCamSwitch* cam = nullptr;
    std::vector<CCont*> contacts;
};

TEST(CamSwitchTrace, MakeBeforeBreakClosesBothPositionsBeforeTheNewOneAlone) {
    CamCircuit t(kCamMakeBeforeBreak);
    t.Record();
    t.cam->RequestPosition(2);
    EXPECT_DOUBLE_EQ(t.cam->TimeToNextEvent(), 1.0);
    t.Run();
    t.cam->RequestPosition(1);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  // position 0 closed at rest: its contact lets its route conduct
                                  "1 1.00 | t0 0.0 | CLOSE OPEN OPEN | 011",
                                  "2 2.00 | t2 0.5 | CLOSE OPEN CLOSE | 010",
                                  "3 2.50 | t0 2.0 | OPEN OPEN CLOSE | 110",
                                  "4 3.50 | t2 0.5 | OPEN CLOSE CLOSE | 100",
                                  "5 4.00 | t0 1.0 | OPEN CLOSE OPEN | 101",
                              }));
    EXPECT_EQ(t.cam->position, 1);
    // The time chart leaves the in-between moments out.
    EXPECT_EQ(t.cam->FormatHistory(t.c.intervals, {}, true), "0.00,L\t2.50,R\t4.00,C");
    EXPECT_EQ(t.cam->FormatHistory(t.c.intervals, {0, 2, 3, 5}, false), "0.00,L\t2.50,R\t4.00,C");
}

TEST(CamSwitchTrace, MomentaryMoveReturnsHalfASecondAfterArriving) {
    CamCircuit t(kCamMomentary);
    t.Record();
    t.cam->RequestPosition(1);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | t0 0.0 | CLOSE OPEN OPEN | 011",
                                  "2 2.00 | t3 1.0 | OPEN CLOSE OPEN | 101",
                                  "3 2.50 | t0 0.0 | CLOSE OPEN OPEN | 011",
                              }));
    EXPECT_EQ(t.cam->position, 0);
    EXPECT_EQ(t.cam->requested, 0);
    EXPECT_TRUE(t.cam->HasStateChanges());
}

TEST(CamSwitchTrace, AlternateMoveStaysWhereItWasPut) {
    CamCircuit t(kCamAlternate);
    t.Record();
    t.cam->RequestPosition(2);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | t0 0.0 | CLOSE OPEN OPEN | 011",
                                  "2 2.00 | t0 2.0 | OPEN OPEN CLOSE | 110",
                              }));
    EXPECT_DOUBLE_EQ(t.cam->TimeToNextEvent(), -1);
}

TEST(CamSwitchTime, TimeRunsOnlyDuringAMove) {
    CamCircuit t(kCamMakeBeforeBreak);
    t.c.Step(0.3);
    EXPECT_DOUBLE_EQ(t.cam->elapsed, 0); // idle: no time runs
    t.cam->RequestPosition(1);
    std::string kind, operation;
    ASSERT_TRUE(t.cam->GetPendingOperationText(kind, operation));
    EXPECT_EQ(operation, "C");
    t.c.Step(0.3);
    EXPECT_DOUBLE_EQ(t.cam->elapsed, 0.3);
    EXPECT_DOUBLE_EQ(t.cam->TimeToNextEvent(), 0.7);
    EXPECT_FALSE(t.cam->GetPendingOperationText(kind, operation)); // its time runs
    t.c.Step(0.7);
    EXPECT_EQ(t.cam->transition, kCamSecondHalf);
    EXPECT_DOUBLE_EQ(t.cam->TimeToNextEvent(), 0.5);
    // A request for the position it stands at logs nothing.
    CamCircuit idle(kCamAlternate);
    idle.cam->RequestPosition(0);
    EXPECT_FALSE(idle.cam->GetPendingOperationText(kind, operation));
}

TEST(CamSwitchTrace, ResetForRunPutsPositionZeroBack) {
    CamCircuit t(kCamAlternate);
    t.cam->RequestPosition(2);
    t.Run();
    t.cam->ResetForRun(nullptr);
    EXPECT_EQ(t.cam->position, 0);
    EXPECT_EQ(t.cam->requested, 0);
    EXPECT_EQ(t.cam->transition, kCamIdle);
    EXPECT_EQ(t.cam->positionHistory.size(), 1u);
    EXPECT_FALSE(t.cam->HasStateChanges());
}

// In the grid: a position list in the state cell, an empty text during the
// in-between moment, the position's name otherwise; the kind cell names the
// mode; the contacts' labels name their position.
TEST(CamSwitchGrid, StateCellShowsTheMoveAndContactsNameTheirPosition) {
    GridPage page(14, 8);
    CamCircuit t(kCamMakeBeforeBreak, page.grid.get());
    const CellKey camCell{0, 0};
    EXPECT_EQ(page.Type(camCell.StateColumn(), camCell.Row()).Type, kCellTypeCombo);
    EXPECT_EQ(page.State(camCell), "L");
    EXPECT_NE(page.Kind(camCell).find("(ALT_MBB)"), std::string::npos);
    // Contacts of a cam switch show OPEN unless they belong to position 0.
    EXPECT_EQ(page.State(CellKey{0, 1}), "CLOSE");
    EXPECT_EQ(page.State(CellKey{0, 2}), "OPEN");
    EXPECT_EQ(page.State(CellKey{0, 3}), "OPEN");
    const std::string label = page.Kind(CellKey{0, 3});
    ASSERT_GE(label.size(), 2u);
    EXPECT_EQ(label.substr(label.size() - 2), "/R");

    t.cam->RequestPosition(2);
    t.c.StepToNext();
    EXPECT_EQ(page.State(camCell), "");
    EXPECT_EQ(page.State(CellKey{0, 3}), "CLOSE");
    t.c.StepToNext();
    EXPECT_EQ(page.State(camCell), "R");
    EXPECT_EQ(page.State(CellKey{0, 1}), "OPEN");

    // Shown again at an earlier step: the recorded value of that step.
    g_previousStep = g_currentStep;
    t.cam->ShowStateAt(page.grid.get(), 2);
    EXPECT_EQ(page.State(camCell), "");
    g_previousStep = 2;
    t.cam->ShowStateAt(page.grid.get(), 1);
    EXPECT_EQ(page.State(camCell), "L");
    // The list is locked unless the latest step is shown.
    t.cam->UpdateGridControls(page.grid.get(), false);
    EXPECT_TRUE(SSGetLock(page.hwnd(), camCell.StateColumn(), camCell.Row()));
    t.cam->UpdateGridControls(page.grid.get(), true);
    EXPECT_FALSE(SSGetLock(page.hwnd(), camCell.StateColumn(), camCell.Row()));
}

} // namespace
