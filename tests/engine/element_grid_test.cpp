// What the elements write into the main grid: initial content and labels,
// state words while running and for a step being shown, the pending and
// change marks, and the light-grey repeated cells that no painter touches.
// The same circuits run without a grid, and with a grid wrapper that has no
// window, to the same states.

#include "element_circuit.h"

#include <gtest/gtest.h>

namespace {

using enginetest::Circuit;
using enginetest::GridPage;

constexpr COLORREF kGrey = 0xD3D3D3;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr COLORREF kWhite = 0xFFFFFF;

CellKey At(std::uint32_t group, std::uint32_t route) { return CellKey{group, route}; }

TEST(ElementCells, CellKeyColumnsAndOrder) {
    const CellKey k{2, 3};
    EXPECT_EQ(k.Row(), 5);
    EXPECT_EQ(k.NameColumn(), 9);
    EXPECT_EQ(k.KindColumn(), 10);
    EXPECT_EQ(k.StateColumn(), 11);
    DisplayCellSet set{CellKey{0, 2}, CellKey{5, 1}, CellKey{1, 2}};
    std::vector<CellKey> order(set.begin(), set.end());
    EXPECT_EQ(order, (std::vector<CellKey>{{5, 1}, {0, 2}, {1, 2}}));
}

TEST(ElementCells, StateWordsAndOperationTexts) {
    const std::pair<int, const char*> words[] = {{0, "OFF"}, {1, "ON"}, {2, "CLOSE"}, {3, "OPEN"},
                                                 {4, ""},    {5, "TRIP"}, {6, ""}};
    for (const auto& [code, word] : words) EXPECT_EQ(StateWord(code), word) << code;
    const std::pair<std::uint16_t, const char*> ops[] = {
        {1, "CLOSEのまま維持"}, {2, "OPENのまま維持"}, {4, "元に戻す"},    {8, "通電"},
        {16, "元に戻す(COIL)"}, {32, "過電流(SET)"},   {64, "過電流(RESET)"}, {3, ""}};
    for (const auto& [code, text] : ops) EXPECT_EQ(OperationText(code), text) << code;
}

class GridWrites : public ::testing::Test {
protected:
    GridPage page{14, 8};
    CSpreadSheet* grid = page.grid.get();
};

TEST_F(GridWrites, WriteStateToCellsTakesTheWordOrTheComboItemOfTheFirstCell) {
    const DisplayCellSet cells{At(0, 0), At(1, 1)};
    WriteStateToCells(cells, grid, kStateTrip, false);
    EXPECT_EQ(page.State(At(0, 0)), "TRIP");
    EXPECT_EQ(page.State(At(1, 1)), "TRIP");
    WriteStateToCells(cells, grid, 4, false); // no word
    EXPECT_EQ(page.State(At(0, 0)), "");
    EXPECT_EQ(page.State(At(1, 1)), "");

    // A combo-box first cell gives the text of item `code`; a button cell
    // takes the text as its caption, red when asked.
    SetCellCombo(grid, At(0, 0).StateColumn(), At(0, 0).Row(), "Left\tMiddle\tRight", 0);
    SetCellButton(grid, At(1, 1).StateColumn(), At(1, 1).Row(), "x", false);
    WriteStateToCells(cells, grid, 2, true);
    EXPECT_EQ(page.State(At(1, 1)), "Right");
    EXPECT_EQ(page.ButtonFace(At(1, 1).StateColumn(), At(1, 1).Row()), 255u);
    WriteStateToCells(cells, grid, 1, false);
    EXPECT_EQ(page.State(At(1, 1)), "Middle");
    EXPECT_EQ(page.ButtonFace(At(1, 1).StateColumn(), At(1, 1).Row()), 0u);

    WriteStateToCells(DisplayCellSet{}, grid, kStateOn, false); // nothing to do
}

TEST_F(GridWrites, WriteStateToCellsLeavesEachCellAsTheCellByCellCallsWould) {
    // Routes 0..2 are written by the set, routes 3..5 cell by cell through
    // the wrapper (the type asked of each cell, a button's caption set at
    // the cursor, any other cell's text set); both halves alike, a cell
    // beyond the grid's columns in each, combo, button and edit cells mixed.
    const auto half = [](std::uint32_t offset) {
        return DisplayCellSet{At(0, offset), At(1, offset), At(2, offset + 1), At(0, offset + 2), At(5, offset + 2)};
    };
    const HWND hwnd = page.hwnd();
    for (std::uint32_t offset : {0u, 3u}) {
        SetCellCombo(grid, At(0, offset).StateColumn(), At(0, offset).Row(), "Left\tMiddle\tRight", 0);
        SetCellButton(grid, At(2, offset + 1).StateColumn(), At(2, offset + 1).Row(), "x", false);
        SetCellButton(grid, At(0, offset + 2).StateColumn(), At(0, offset + 2).Row(), "y", true);
        grid->SetText(At(1, offset).StateColumn(), At(1, offset).Row(), "before");
    }
    const auto byCell = [&](const DisplayCellSet& cells, const std::string& text, bool red) {
        for (const CellKey& k : cells) {
            if (GridCellType(grid, k.StateColumn(), k.Row()) == kCellTypeButton) {
                grid->SetCol(k.StateColumn());
                grid->SetRow(k.Row());
                if (red) grid->SetColorButtonCell(text, kColorButtonRed);
                else grid->SetButtonCell(text);
            } else
                grid->SetText(k.StateColumn(), k.Row(), text);
        }
    };
    const struct {
        int code;
        bool red;
        const char* text;   // what the combo first cell gives for the code
    } writes[] = {{2, true, "Right"}, {1, false, "Middle"}, {4, false, ""}, {0, true, "Left"}};
    for (const auto& w : writes) {
        // The wrapper's cursor is left where it was, as the cell by cell
        // calls leave it.
        grid->SetBlockMode(1);
        grid->SetCol(7);
        grid->SetRow(9);
        WriteStateToCells(half(0), grid, w.code, w.red);
        EXPECT_EQ(grid->BlockMode, 1) << w.code;
        EXPECT_EQ(grid->Col, 7) << w.code;
        EXPECT_EQ(grid->Row, 9) << w.code;
        grid->SetBlockMode(0);
        byCell(half(3), w.text, w.red);
        const DisplayCellSet setA = half(0), setB = half(3);
        const std::vector<CellKey> a(setA.begin(), setA.end()), b(setB.begin(), setB.end());
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const int col = a[i].StateColumn();
            EXPECT_EQ(page.Type(col, a[i].Row()), page.Type(col, b[i].Row())) << w.code << " cell " << i;
            EXPECT_EQ(page.State(a[i]), page.State(b[i])) << w.code << " cell " << i;
            COLORREF backA = 0, foreA = 0, backB = 0, foreB = 0;
            EXPECT_EQ(SSGetColor(hwnd, col, a[i].Row(), &backA, &foreA), SSGetColor(hwnd, col, b[i].Row(), &backB, &foreB));
            EXPECT_EQ(backA, backB) << w.code << " cell " << i;
            EXPECT_EQ(foreA, foreB) << w.code << " cell " << i;
        }
        EXPECT_EQ(page.State(At(1, 0)), w.text) << "an edit cell takes the combo's item";
    }
}

TEST_F(GridWrites, SetCellButtonTypesTheCellAsTheCursorCallDoes) {
    // Each case on two cells of one row: one by SetCellButton, the other by
    // the wrapper's call at the cursor; the cursor is left as it was.
    // The same caption again, another face, another caption, an earlier one
    // again, one with a NUL (the caption ends there, as the cursor call has it).
    const struct {
        std::string caption;
        bool red;
    } cases[] = {{"ON", false}, {"ON", false}, {"ON", true}, {"OFF", true}, {"", false},
                 {"long caption of a button", true}, {"ON", false}, {std::string("O\0N", 3), false}, {"O", false}};
    std::uint32_t i = 0;
    for (const auto& c : cases) {
        // Seven routes of two pairs of elements on the page.
        const CellKey mine = At(i / 7 * 2, i % 7), theirs = At(i / 7 * 2 + 1, i % 7);
        ++i;
        grid->SetText(mine.StateColumn(), mine.Row(), "text");
        grid->SetText(theirs.StateColumn(), theirs.Row(), "text");
        grid->SetBlockMode(1);
        grid->SetCol(3);
        grid->SetRow(4);
        SetCellButton(grid, mine.StateColumn(), mine.Row(), c.caption, c.red);
        EXPECT_EQ(grid->BlockMode, 1);
        EXPECT_EQ(grid->Col, 3);
        EXPECT_EQ(grid->Row, 4);
        grid->SetBlockMode(0);
        grid->SetCol(theirs.StateColumn());
        grid->SetRow(theirs.Row());
        if (c.red) grid->SetColorButtonCell(c.caption, kColorButtonRed);
        else grid->SetButtonCell(c.caption);
        const int a = mine.StateColumn(), b = theirs.StateColumn();
        EXPECT_EQ(page.Type(a, mine.Row()), page.Type(b, theirs.Row())) << c.caption << " " << c.red;
        EXPECT_EQ(page.Type(a, mine.Row()).Type, kCellTypeButton);
        EXPECT_EQ(grid->GetCellText(a, mine.Row()), grid->GetCellText(b, theirs.Row()));
        EXPECT_EQ(page.ButtonFace(a, mine.Row()), c.red ? kColorButtonRed : 0u);
    }
    // A cell beyond the grid is left alone, as the cursor call leaves it.
    const HWND hwnd = page.hwnd();
    const int outside = SSGetMaxCols(hwnd) + 1;
    SetCellButton(grid, outside, 2, "x", true);
    EXPECT_EQ(SSGetMaxCols(hwnd), outside - 1);
    EXPECT_EQ(GridCellType(grid, outside, 2), -1);
}

// The button type's number is kept from write to write: a grid made after
// another (its model may stand where the other's stood) or reset starts its
// table of types again, with other numbers, and each of its cells must
// still get the type the cursor call gives.
TEST(ElementCells, ButtonWritesTypeTheCellsOfEachNewGridAsTheCursorCallDoes) {
    for (int round = 0; round < 3; ++round) {
        GridPage page(12, 6);
        CSpreadSheet* grid = page.grid.get();
        const HWND hwnd = page.hwnd();
        // Other types first, a different number of them each round, so that
        // the button's number differs from the grid before.
        for (int k = 0; k <= round; ++k) SetCellCombo(grid, 1 + k, 5, k % 2 ? "a\tb" : "c\td\te", 0);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                // Back to an empty grid on the same model.
                SSReset(hwnd);
                SSSetMaxCols(hwnd, 12);
                SSSetMaxRows(hwnd, 6);
                SetCellCombo(grid, 4, 5, "x\ty", 0);
            }
            SetCellButton(grid, 3, 2, "ON", false);
            grid->SetCol(6);
            grid->SetRow(2);
            grid->SetButtonCell("ON");
            EXPECT_EQ(page.Type(3, 2), page.Type(6, 2)) << round << " " << pass;
            EXPECT_EQ(page.Type(3, 2).Caption, "ON") << round << " " << pass;
            // A button cell written by the set takes the state word as its
            // caption, on the red face.
            SetCellButton(grid, At(0, 3).StateColumn(), At(0, 3).Row(), "ON", false);
            WriteStateToCells(DisplayCellSet{At(0, 3)}, grid, 1, true);
            grid->SetCol(6);
            grid->SetRow(3);
            grid->SetColorButtonCell(StateWord(1), kColorButtonRed);
            EXPECT_EQ(page.Type(At(0, 3).StateColumn(), At(0, 3).Row()), page.Type(6, 3)) << round << " " << pass;
        }
    }
}

TEST_F(GridWrites, PaintersNeverTouchLightGreyCells) {
    const DisplayCellSet cells{At(0, 0), At(1, 0)};
    grid->SetCellColor(At(1, 0).StateColumn(), At(1, 0).Row(), kGrey);
    grid->SetCellColor(At(1, 0).KindColumn(), At(1, 0).Row(), kGrey);
    grid->SetCellColor(At(1, 0).NameColumn(), At(1, 0).Row(), kGrey);
    PaintPendingCells(cells, grid, true, true);
    EXPECT_EQ(page.StateBack(At(0, 0)), kYellow);
    EXPECT_EQ(page.StateBack(At(1, 0)), kGrey);
    PaintPendingCells(cells, grid, false, true);
    EXPECT_EQ(page.StateBack(At(0, 0)), kWhite);
    PaintPendingCells(cells, grid, true, false);
    EXPECT_EQ(page.KindBack(At(0, 0)), kYellow);
    EXPECT_EQ(page.KindBack(At(1, 0)), kGrey);
    EXPECT_EQ(page.StateBack(At(0, 0)), kWhite);
    HighlightNameCells(cells, grid);
    EXPECT_EQ(page.NameBack(At(0, 0)), kMagenta);
    EXPECT_EQ(page.NameBack(At(1, 0)), kGrey);
    // A painter changes the back colour only: the text colour stays.
    const int col = At(0, 0).StateColumn(), row = At(0, 0).Row();
    ASSERT_TRUE(SSSetColor(grid->GetSafeHwnd(), col, row, kWhite, 0x0000FFu));
    PaintPendingCells(cells, grid, true, true);
    COLORREF back = 0, fore = 0;
    ASSERT_TRUE(SSGetColor(grid->GetSafeHwnd(), col, row, &back, &fore));
    EXPECT_EQ(back, kYellow);
    EXPECT_EQ(fore, 0x0000FFu);

    // The coil's reset whitens its state cells, except the grey one.
    CCoil k("K1", SymKey{});
    k.cells = cells;
    PaintPendingCells(cells, grid, true, true);
    k.ResetForRun(grid);
    EXPECT_EQ(page.StateBack(At(0, 0)), kWhite);
    EXPECT_EQ(page.StateBack(At(1, 0)), kGrey);
    EXPECT_EQ(page.State(At(1, 0)), "OFF");
}

TEST_F(GridWrites, LabelsAndInitialContentOfCoilTypeElements) {
    struct Case {
        const char* what;
        std::unique_ptr<CSymbolState> element;
        UINT label;
        const char* initial;
        bool button;
    };
    std::vector<Case> cases;
    cases.push_back({"coil", std::make_unique<CCoil>("K", SymKey{}), 8039, "OFF", false});
    cases.push_back({"keep SET", std::make_unique<CKeepCoil>("KR", SymKey{}, true), 8041, "OFF", false});
    cases.push_back({"keep RESET", std::make_unique<CKeepCoil>("KR", SymKey{}, false), 8040, "OFF", false});
    auto button = [](bool make, bool stays, std::int32_t sub) {
        return std::make_unique<CButtonCoil>("B", SymKey{}, make, stays, sub);
    };
    cases.push_back({"liquid level", button(true, true, kButtonLiquidLevel), 7941, "OPEN", true});
    cases.push_back({"push button with contacts", button(false, false, kButtonWithContacts), 8047, "CLOSE", true});
    cases.push_back({"limit switch make", button(true, true, kButtonAsContact), 8044, "OPEN", true});
    cases.push_back({"limit switch break", button(false, true, kButtonAsContact), 8045, "CLOSE", true});
    cases.push_back({"push button make", button(true, false, kButtonAsContact), 8042, "OPEN", true});
    cases.push_back({"push button break", button(false, false, kButtonAsContact), 8043, "CLOSE", true});
    cases.push_back({"breaker aux make", button(true, true, kButtonBreakerAux), 7967, "OPEN", true});
    cases.push_back({"breaker aux break", button(false, true, kButtonBreakerAux), 7968, "CLOSE", true});
    cases.push_back({"alarm make", button(true, true, kButtonBreakerAlarm), 7970, "OPEN", true});
    cases.push_back({"alarm break", button(false, true, kButtonBreakerAlarm), 7971, "CLOSE", true});
    std::uint32_t route = 0;
    for (Case& c : cases) {
        const CellKey cell = At(route % 3, route / 3);
        ++route;
        c.element->cells = {cell};
        c.element->WriteLabelCells(grid);
        c.element->ClearCells(grid);
        EXPECT_FALSE(LoadResourceText(c.label).empty()) << c.what;
        EXPECT_EQ(page.Kind(cell), LoadResourceText(c.label)) << c.what;
        EXPECT_EQ(page.State(cell), c.initial) << c.what;
        EXPECT_EQ(page.Type(cell.StateColumn(), cell.Row()).Type == kCellTypeButton, c.button) << c.what;
    }
}

TEST_F(GridWrites, RequestsMarkTheStateOrKindCellsYellow) {
    CCoil k("K1", SymKey{});
    k.cells = {At(0, 0)};
    k.RequestOperation(grid, kOpKeepOpen, false);
    EXPECT_EQ(page.StateBack(At(0, 0)), kYellow);
    k.RequestOperation(grid, kOpRestore, false);
    EXPECT_EQ(page.StateBack(At(0, 0)), kWhite);
    k.RequestOperation(grid, kOpKeepClosed, true);
    EXPECT_EQ(page.KindBack(At(0, 0)), kYellow);

    CButtonCoil pb("PB", SymKey{}, true, false, kButtonWithContacts);
    pb.cells = {At(1, 0)};
    pb.ClearCells(grid);
    pb.RequestOperation(grid, kOpKeepClosed, false);
    EXPECT_EQ(page.KindBack(At(1, 0)), kYellow);
    EXPECT_NE(page.StateBack(At(1, 0)), kYellow);
}

TEST_F(GridWrites, ButtonClickShowsTheStateBeingLeftInRed) {
    CButtonCoil pb("PB", SymKey{}, true, false, kButtonWithContacts);
    CButtonCoil twin("PB", SymKey{}, true, false, kButtonAsContact);
    pb.linked.push_back(&twin);
    pb.cells = {At(0, 0)};
    twin.cells = {At(1, 1)};
    pb.ClearCells(grid);
    twin.ClearCells(grid);
    pb.ApplyKeepTypeCellClick(grid);
    for (const CellKey& cell : {At(0, 0), At(1, 1)}) {
        EXPECT_EQ(page.State(cell), "OPEN");
        EXPECT_EQ(page.ButtonFace(cell.StateColumn(), cell.Row()), 255u);
    }
    pb.ApplyKeepTypeCellClick(grid); // taken back before time moved
    for (const CellKey& cell : {At(0, 0), At(1, 1)}) {
        EXPECT_EQ(page.State(cell), "OPEN");
        EXPECT_EQ(page.ButtonFace(cell.StateColumn(), cell.Row()), 0u);
    }
}

// A coil fed through a limit switch, with a make contact; one grid.
struct GridCircuit {
    explicit GridCircuit(CSpreadSheet* grid) {
        ls = c.Add<CButtonCoil>("LS1", true, true, kButtonAsContact);
        k = c.Add<CCoil>("K1");
        a = c.AddContact("K1", 1, k);
        c.Route({ls, k});
        c.Route({a, k}); // the coil a second time, held through its own contact
        c.Start(grid);
        c.PowerOn();
    }
    Circuit c;
    CButtonCoil* ls = nullptr;
    CCoil* k = nullptr;
    CCont* a = nullptr;
};

TEST_F(GridWrites, RunningCoilWritesEveryOccurrenceAsItChanges) {
    GridCircuit t(grid);
    EXPECT_EQ(page.Kind(At(1, 0)), LoadResourceText(8039));
    EXPECT_EQ(page.State(At(1, 0)), "OFF");
    EXPECT_EQ(page.State(At(0, 0)), "OPEN"); // the switch's button cell
    t.ls->ApplyKeepTypeCellClick(grid);
    EXPECT_EQ(page.ButtonFace(At(0, 0).StateColumn(), At(0, 0).Row()), 255u);
    std::vector<std::string> shown;
    while (t.c.StepToNext())
        shown.push_back(page.State(At(0, 0)) + " " + page.State(At(1, 0)) + " " + page.State(At(1, 1)) + " " +
                        page.State(At(0, 1)));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "CLOSE OFF OFF OPEN", // switch closed, coil energised (ON shown next step)
                         "CLOSE ON ON OPEN",
                         "CLOSE ON ON CLOSE",
                     }));
    EXPECT_EQ(page.ButtonFace(At(0, 0).StateColumn(), At(0, 0).Row()), 0u);
}

TEST_F(GridWrites, ShowStateAtRedrawsWhatDiffersFromThePreviousStep) {
    GridCircuit t(grid);
    t.ls->ApplyKeepTypeCellClick(grid);
    while (t.c.StepToNext()) {}
    t.k->RequestOperation(grid, kOpKeepOpen, false);
    while (t.c.StepToNext()) {}
    const std::uint32_t latest = g_currentStep;
    ASSERT_EQ(latest, 6u);
    // Steps: 3 ON, 4 contact closed, 5 kept open (OFF with its code
    // recorded), 6 contact open again.
    auto show = [&](std::uint32_t step) {
        g_previousStep = g_currentStep;
        g_currentStep = step;
        for (CSymbolState* e : t.c.elements) e->ShowStateAt(grid, step);
    };
    struct Case {
        std::uint32_t step;
        const char* coil;
        COLORREF coilBack;
        const char* contact;
    };
    const Case walk[] = {{3, "ON", kWhite, "OPEN"},  {4, "ON", kWhite, "CLOSE"}, {0, "OFF", kWhite, "OPEN"},
                         {5, "OFF", kYellow, "CLOSE"}, {6, "OFF", kYellow, "OPEN"}, {2, "OFF", kWhite, "OPEN"},
                         {latest, "OFF", kYellow, "OPEN"}};
    for (const Case& c : walk) {
        show(c.step);
        EXPECT_EQ(page.State(At(1, 0)), c.coil) << "step " << c.step;
        EXPECT_EQ(page.State(At(1, 1)), c.coil) << "step " << c.step;
        EXPECT_EQ(page.StateBack(At(1, 0)), c.coilBack) << "step " << c.step;
        EXPECT_EQ(page.State(At(0, 1)), c.contact) << "step " << c.step;
    }
    // Nothing is drawn where the value equals the one at the previous step.
    grid->SetText(At(1, 0).StateColumn(), At(1, 0).Row(), "untouched");
    show(latest);
    EXPECT_EQ(page.State(At(1, 0)), "untouched");
}

TEST_F(GridWrites, TripIsShownForItsStepAlthoughTheCoilWasAlreadyOn) {
    Circuit c;
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({k});
    c.Start(grid);
    c.PowerOn();
    while (c.StepToNext()) {}
    const std::uint32_t onStep = g_currentStep;
    k->RequestOperation(grid, kOpOvercurrentSet, false);
    while (c.StepToNext()) {}
    const std::uint32_t tripStep = g_currentStep;
    ASSERT_GT(tripStep, onStep);
    g_previousStep = tripStep;
    g_currentStep = onStep;
    k->ShowStateAt(grid, onStep);
    EXPECT_EQ(page.State(At(0, 0)), "ON");
    EXPECT_EQ(page.StateBack(At(0, 0)), kWhite);
    g_previousStep = onStep;
    g_currentStep = tripStep;
    k->ShowStateAt(grid, tripStep);
    EXPECT_EQ(page.State(At(0, 0)), "TRIP");
    EXPECT_EQ(page.StateBack(At(0, 0)), kYellow);
}

TEST_F(GridWrites, KeepRelaySetHalfDrawsBothHalves) {
    CKeepCoil set("KR", SymKey{}, true);
    CKeepCoil reset("KR", SymKey{}, false);
    set.partner = &reset;
    reset.partner = &set;
    set.cells = {At(0, 0)};
    reset.cells = {At(0, 1)};
    set.ClearCells(grid);
    reset.ClearCells(grid);
    set.keepHistory.push_back(StateStepRecord{1, 4});
    g_previousStep = 0;
    reset.ShowStateAt(grid, 4); // the RESET half leaves the drawing to the SET half
    EXPECT_EQ(page.State(At(0, 1)), "OFF");
    EXPECT_EQ(page.State(At(0, 0)), "OFF");
    set.ShowStateAt(grid, 4);
    EXPECT_EQ(page.State(At(0, 0)), "ON");
    EXPECT_EQ(page.State(At(0, 1)), "OFF");
    g_previousStep = 4;
    set.ShowStateAt(grid, 0);
    EXPECT_EQ(page.State(At(0, 0)), "OFF");
    EXPECT_EQ(page.State(At(0, 1)), "ON");
    g_previousStep = 0;

    CKeepCoil alone("KR2", SymKey{}, false); // a RESET half without partner draws itself
    alone.cells = {At(1, 1)};
    alone.keepHistory.push_back(StateStepRecord{0, 3});
    alone.ShowStateAt(grid, 3);
    EXPECT_EQ(page.State(At(1, 1)), "OFF");
    g_previousStep = 3;
    alone.ShowStateAt(grid, 0);
    EXPECT_EQ(page.State(At(1, 1)), "ON");
    g_previousStep = 0;
}

TEST_F(GridWrites, ChangeMarksBeforeTheNextStop) {
    GridCircuit t(grid);
    t.ls->ApplyKeepTypeCellClick(grid);
    while (t.c.StepToNext()) {}
    for (CSymbolState* e : t.c.elements) e->RefreshIfChanged(grid, 1, 4);
    EXPECT_EQ(page.NameBack(At(1, 0)), kMagenta); // the coil changes between 1 and 4
    EXPECT_EQ(page.NameBack(At(0, 1)), kMagenta); // its contact too
    EXPECT_EQ(page.NameBack(At(0, 0)), kMagenta); // and the switch
    grid->SetCellColor(At(1, 0).NameColumn(), At(1, 0).Row(), kWhite);
    t.k->RefreshIfChanged(grid, 3, 4); // ON at both
    t.k->RefreshIfChanged(grid, 4, 1); // only forwards
    EXPECT_EQ(page.NameBack(At(1, 0)), kWhite);
}

// The same run with a grid, with a wrapper that has no window, and with none.
TEST(GridlessRun, StatesAreTheSameWithAndWithoutAGridWindow) {
    auto run = [](CSpreadSheet* grid) {
        GridCircuit t(grid);
        std::string states;
        t.ls->ApplyKeepTypeCellClick(grid);
        while (t.c.StepToNext())
            states += std::to_string(t.k->phase) + std::to_string(t.k->GetState()) + std::to_string(t.a->GetState()) + " ";
        t.ls->ApplyKeepTypeCellClick(grid);
        while (t.c.StepToNext())
            states += std::to_string(t.k->phase) + std::to_string(t.k->GetState()) + std::to_string(t.a->GetState()) + " ";
        return states;
    };
    std::string withGrid;
    {
        GridPage page(14, 8);
        withGrid = run(page.grid.get());
    }
    CSpreadSheet windowless;
    EXPECT_EQ(run(&windowless), withGrid);
    EXPECT_EQ(run(nullptr), withGrid);
    // The contact holds the coil through its second route once the switch
    // opens.
    EXPECT_EQ(withGrid, "010 210 411 411 ");
}

} // namespace
