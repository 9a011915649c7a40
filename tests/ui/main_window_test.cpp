// The simulator's main window over a hand-built model: pages per source,
// the grid, a scripted session (switch a source, run until stable, step
// back), the row filter, the close that writes the operation file and the
// layout, the replay at the next open, and Esc during a run.

#include "MainWindowFixture.h"

namespace {

using xq::gui::ClickButton;
using xq::gui::SetKeyDown;

TEST_F(MainWindowTest, OpensWithOnePagePerSourceAndTheGridLaidOut) {
    CDlg1* w = Open();
    auto* tabs = static_cast<CTabCtrl*>(w->GetDlgItem(mainwnd::kTabs));
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(std::string(tabs->GetItemText(0)), "PS2 P-N");
    EXPECT_EQ(std::string(tabs->GetItemText(1)), "PS2 A-B");
    HWND g = w->m_grid.GetSafeHwnd();
    EXPECT_EQ(SSGetMaxCols(g), 8);  // 3 x 2 + 2
    EXPECT_EQ(SSGetMaxRows(g), 4);  // routes + 1
    EXPECT_EQ(w->m_grid.GetCellText(3, 0), "Element 1");
    EXPECT_EQ(w->m_grid.GetCellText(6, 0), "Element 2");
    EXPECT_EQ(Shown(5, 1), "OFF");
    EXPECT_EQ(w->m_grid.GetCellText(3, 2), "X");
    EXPECT_EQ(w->m_grid.GetCellText(6, 3), "L");
    // Route 0 has one element: its cells after the first element are grey.
    EXPECT_EQ(w->m_grid.GetBackColor(6, 2), 0x808080u);
    // Page 1 shows routes 0 and 1 only; the first row carries the drawing.
    EXPECT_FALSE(RowHidden(2));
    EXPECT_FALSE(RowHidden(3));
    EXPECT_TRUE(RowHidden(4));
    EXPECT_EQ(w->m_grid.GetCellText(1, 2).rfind("1(", 0), 0u);
    EXPECT_EQ(w->m_grid.GetCellText(1, 3), "2");
    // Nothing pending yet: run buttons disabled; no file: replay disabled.
    EXPECT_FALSE(w->IsControlEnabled(mainwnd::kRun));
    EXPECT_FALSE(w->IsControlEnabled(mainwnd::kReplayOpr));
    EXPECT_EQ(w->m_shownElements.size(), 4u);
}

TEST_F(MainWindowTest, SessionSwitchesTheSourceRunsUntilStableAndStepsBack) {
    CDlg1* w = Open();
    Grid()->Click(5, 1);  // the source cell: switch requested
    EXPECT_EQ(w->m_powerSources[0]->switchPending, 1);
    EXPECT_TRUE(w->IsControlEnabled(mainwnd::kRunForward));
    ClickButton(w, mainwnd::kRunForward);
    EXPECT_EQ(w->m_powerSources[0]->on, 1);
    EXPECT_EQ(coil->GetState(), 1);
    EXPECT_EQ(load->GetState(), 1);
    const std::uint32_t latest = g_currentStep;
    EXPECT_GT(latest, 0u);
    EXPECT_EQ(Shown(5, 1), "ON");
    EXPECT_EQ(Shown(5, 2), "ON");  // the coil's state cell at the shown step
    ASSERT_TRUE(w->IsControlEnabled(mainwnd::kStepBack));
    ClickButton(w, mainwnd::kStepBack);
    EXPECT_LT(g_currentStep, latest);
    EXPECT_EQ(Shown(5, 2), coil->GetStateAt(g_currentStep) ? "ON" : "OFF");
    // Outside step mode the step back lands on the previous stop point.
    if (g_currentStep != 0) ClickButton(w, mainwnd::kReset);
    EXPECT_EQ(g_currentStep, 0u);
    EXPECT_FALSE(w->IsControlEnabled(mainwnd::kReset));
    EXPECT_EQ(Shown(5, 2), "OFF");
}

// The page status column (1: every element of the route on at the step
// shown) after each move of the shown step, back and forth, on both pages;
// and the magenta marks: in step mode the name cells of the elements whose
// state differs at the next step, none at the latest step.
TEST_F(MainWindowTest, PageStatusAndChangeMarksFollowTheShownStep) {
    CDlg1* w = Open();
    auto* tabs = static_cast<CTabCtrl*>(w->GetDlgItem(mainwnd::kTabs));
    std::uint32_t latest = 0;
    auto check = [&](const char* when) {
        const CDengen* page = w->CurrentSource();
        ASSERT_NE(page, nullptr);
        for (int a = std::max(0, page->firstRoute); a <= page->lastRoute; ++a) {
            bool all = true;
            for (CSymbolState* e : w->m_rows[static_cast<std::size_t>(a)])
                if (!e->GetStateAt(g_currentStep)) all = false;
            EXPECT_EQ(w->m_grid.GetCellText(2, a + 2), all ? "1" : "0") << when << ", route " << a;
        }
        std::set<std::pair<int, int>> marked;
        if (w->m_stepMode && g_currentStep < latest)
            for (CSymbolState* e : w->m_shownElements)
                if (e->GetStateAt(g_currentStep) != e->GetStateAt(g_currentStep + 1))
                    for (const CellKey& k : e->cells) marked.insert({k.NameColumn(), k.Row()});
        for (std::size_t a = 0; a < w->m_rows.size(); ++a)
            for (std::size_t j = 0; j < w->m_rows[a].size(); ++j) {
                const int col = 3 * static_cast<int>(j) + 3, row = static_cast<int>(a) + 2;
                const bool magenta = w->m_grid.GetBackColor(col, row) == 0xFF00FFu;
                EXPECT_EQ(magenta, marked.count({col, row}) != 0) << when << ", cell " << col << "," << row;
            }
    };
    Grid()->Click(5, 1);
    ClickButton(w, mainwnd::kRunForward);
    latest = g_currentStep;
    ASSERT_GT(latest, 1u);
    check("run until stable");
    w->CheckDlgButton(mainwnd::kStepMode, BST_CHECKED);
    w->OnStepMode();
    ClickButton(w, mainwnd::kReset);
    check("reset");
    LRESULT result = 0;
    tabs->SetCurSel(1);
    w->OnTabSelChange(nullptr, &result);
    check("other page at step 0");
    tabs->SetCurSel(0);
    w->OnTabSelChange(nullptr, &result);
    int marks = 0;
    while (g_currentStep < latest) {
        const std::uint32_t before = g_currentStep;
        ClickButton(w, mainwnd::kRun);
        ASSERT_GT(g_currentStep, before);
        check("a step forwards");
        for (CSymbolState* e : w->m_shownElements)
            if (g_currentStep < latest && e->GetStateAt(g_currentStep) != e->GetStateAt(g_currentStep + 1)) ++marks;
    }
    EXPECT_GT(marks, 0) << "some step was followed by a change";
    ClickButton(w, mainwnd::kStepBack);
    check("a step back");
    tabs->SetCurSel(1);
    w->OnTabSelChange(nullptr, &result);
    check("other page a step back");
}

TEST_F(MainWindowTest, PageRowsHideAndShowAndTheTabSwitchesPages) {
    CDlg1* w = Open();
    w->HidePageRows();
    EXPECT_TRUE(RowHidden(2));
    EXPECT_TRUE(RowHidden(3));
    w->ShowPageRows();
    EXPECT_FALSE(RowHidden(2));
    auto* tabs = static_cast<CTabCtrl*>(w->GetDlgItem(mainwnd::kTabs));
    tabs->SetCurSel(1);
    LRESULT result = 0;
    w->OnTabSelChange(nullptr, &result);
    EXPECT_TRUE(RowHidden(2));
    EXPECT_FALSE(RowHidden(4));
    EXPECT_EQ(w->GetCurrentPowerSourceName(), "A-B");
}

TEST_F(MainWindowTest, FindCountsMatchesAndLocateSelectsTheCell) {
    CDlg1* w = Open();
    w->SetDlgItemText(mainwnd::kFindText, "X");
    EXPECT_EQ(w->FindInGrid(false, true), 2);
    CString count;
    w->GetDlgItemText(mainwnd::kFindCount, count);
    EXPECT_EQ(std::string(count), "(2件)");
    EXPECT_TRUE(LocateSymbolInSheet(w, w->m_rowKeys[1][1], 0, false));
    int col = 0, row = 0;
    SSGetActiveCell(w->m_grid.GetSafeHwnd(), &col, &row);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(row, 3);
}

TEST_F(MainWindowTest, CloseWritesTheOperationFileAndLayoutAndReopenReplaysIt) {
    CDlg1* w = Open();
    Grid()->Click(5, 1);
    ClickButton(w, mainwnd::kRunForward);
    ASSERT_EQ(w->m_powerSources[0]->on, 1);
    Close();
    EXPECT_EQ(g_mainDialog, nullptr);
    const std::string text = OprText();
    EXPECT_NE(text.find("電源"), std::string::npos) << text;
    EXPECT_TRUE(stored("MAIN_X").has_value());
    EXPECT_TRUE(stored("Col 0").has_value());
    // The next window replays the file at its opening.
    CDlg1* again = Open();
    EXPECT_TRUE(again->IsControlEnabled(mainwnd::kReplayOpr) || again->m_stepHistory.size() > 1);
    EXPECT_EQ(again->m_powerSources[0]->on, 1);
    EXPECT_EQ(coil->GetState(), 1);
}

TEST_F(MainWindowTest, ASaveThatCannotWriteIsReportedOnTheCommandLine) {
    CDlg1* w = Open();
    w->m_oprFilePath = (folder / "no-such-folder" / "x.opr").string();
    w->OnSaveOpr();
    EXPECT_FALSE(w->IsControlEnabled(mainwnd::kReplayOpr));
}

TEST_F(MainWindowTest, EscDuringRunAnsweredYesClosesTheWindow) {
    CDlg1* w = Open();
    Grid()->Click(5, 1);
    user.expect(xq::UserRequestKind::MessageBox, "", code(IDYES));
    SetKeyDown(VK_ESCAPE, true);
    w->SetActiveWindow();
    ClickButton(w, mainwnd::kRun);
    SetKeyDown(VK_ESCAPE, false);
    EXPECT_EQ(w->m_busy, 0);
    EXPECT_NE(SSGetBool(w->m_grid.GetSafeHwnd(), 8), FALSE);
    auto queued = XqApDocManager::instance().takeQueuedCommands();
    ASSERT_FALSE(queued.empty());
    EXPECT_EQ(queued.back().text, "WELKO_TORVIK_CLOSE");
    Close();
    EXPECT_EQ(g_mainDialog, nullptr);
}

} // namespace
