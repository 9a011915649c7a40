// The host's lines over windows (window, click, menu, tab, grid-click,
// grid-choose, show-window, show-grid...) and the answers to modal dialogs,
// over a modeless window and a modal dialog made by the test.

#include "host/DialogAnswer.h"
#include "host/GridDump.h"
#include "host/SessionUser.h"
#include "host/WindowActions.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace xq::gui;

namespace {

// These ids are also written out in the script lines and expected texts below, so changing a
// number here means changing those strings. 9003 is taken by the painting window further down.
constexpr UINT kSimTemplate = 9001;
constexpr UINT kFindTemplate = 9002;
constexpr UINT kSourcesTemplate = 9004;
// Run has to stay the lowest and Zoom the highest of these ids: SimWindow's ON_COMMAND_RANGE runs
// from one to the other, and a command outside it would not reach OnMenu.
constexpr UINT kMenuRun = 40380;
constexpr UINT kMenuStop = 40381;
constexpr UINT kMenuZoom = 40390;

// Fills in a control known by its window class. The caption is left unset, and the result is
// pushed straight onto the template's controls.
DialogControl Custom(int id, const char* cls, RECT rect, bool hidden = false) {
    DialogControl c;
    c.id = id;
    c.kind = ControlKind::Custom;
    c.className = cls;
    c.rect = rect;
    c.hidden = hidden;
    return c;
}

// A modeless window of the simulator's kind: buttons, a check box, a find
// box, a combo box, a tab per power source, a grid (and a hidden one), a menu.
class SimWindow : public CDialog {
public:
    // The handlers append one entry per call, in the order they run, so the tests can check what a
    // script line reached and how often.
    std::vector<std::string> log;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Red becomes item 0 and Green item 1. Nothing is selected, so the dump shows sel=-1 until
        // a line chooses an item.
        HWND combo = ::GetDlgItem(m_hWnd, 14);
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Red"));
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Green"));
        // The insert position 9 lies past the end, so the tabs are appended in order: "PS2 a-b" is
        // tab 0 and "PS3 c-d-e" tab 1.
        HWND tab = ::GetDlgItem(m_hWnd, 15);
        for (const char* text : {"PS2 a-b", "PS3 c-d-e"}) {
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(text);
            ::SendMessage(tab, TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&item));
        }
        // The grid's calls take the column first and then the row, while the script lines and the
        // log give the row first. SetText(1, 2, "K1") fills the cell that a line calls "2 1" or "2
        // A".
        SpreadGrid* grid = SpreadGridFromWindow(::GetDlgItem(m_hWnd, 16));
        grid->SetMaxCols(3);
        grid->SetMaxRows(3);
        grid->SetText(0, 1, "route");
        grid->SetText(1, 2, "K1");
        grid->SetText(1, 3, "K2");
        SpreadCellType button;
        button.Type = kSpreadTypeButton;
        button.Caption = "OFF";
        // Column 2, row 3: the cell shown as [OFF] in the dump and clicked by "grid-click 3 2".
        grid->SetCellType(2, 3, button);
        SpreadCellType combo2;
        combo2.Type = kSpreadTypeComboBox;
        combo2.Items = {"keep", "restore"};
        // Column 3, row 2: the cell a line calls "2 C". It starts on item 0, "keep", so choosing
        // "restore" is a real change.
        grid->SetCellType(3, 2, combo2);
        grid->SetComboIndex(3, 2, 0);
        // A COLORREF keeps red in its low byte, so this red is 0x0000FF and the dump reads
        // bg=0000FF.
        grid->SetColor(1, 2, RGB(255, 0, 0), kSpreadColorKeep);
        // Hiding row 1 keeps "route" out of the dump and gives the error cases a cell that lies
        // within the grid but cannot be clicked.
        grid->ShowRow(1, false);
        HMENU menu = ::CreateMenu();
        ::AppendMenu(menu, MF_STRING, kMenuRun, "&Run\tF5");
        ::AppendMenu(menu, MF_STRING | MF_GRAYED, kMenuStop, "&Stop");
        HMENU view = ::CreatePopupMenu();
        ::AppendMenu(view, MF_STRING, kMenuZoom, "&Zoom...");
        ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
        ::SetMenu(m_hWnd, menu);
        return TRUE;
    }
    void OnRun() { log.push_back("run"); }
    // Buttons 18 and 19 share both this handler and the caption "Same", so the caption alone
    // cannot pick one of them.
    void OnSame() { log.push_back("same"); }
    // Reads the box after it has taken the click: it starts unchecked, so a first click logs "step
    // on".
    void OnStep() { log.push_back(std::string("step ") + (IsDlgButtonChecked(12) ? "on" : "off")); }
    void OnCombo() { log.push_back("combo " + std::to_string(::SendDlgItemMessage(m_hWnd, 14, CB_GETCURSEL))); }
    void OnFind() { log.push_back("find " + ::GetWindowTextString(::GetDlgItem(m_hWnd, 13))); }
    void OnTab(NMHDR*, LRESULT*) { log.push_back("tab " + std::to_string(::SendDlgItemMessage(m_hWnd, 15, TCM_GETCURSEL))); }
    void OnMenu(UINT id) { log.push_back("menu " + std::to_string(id)); }
    // Two messages, 0x50A and 0x501, are mapped to this handler, and both log "cell". The entry
    // does not tell which one arrived.
    LRESULT OnCellClick(WPARAM, LPARAM l) { return cell("cell", l); }
    LRESULT OnComboClosed(WPARAM, LPARAM l) { return cell("combo-closed", l); }
    LRESULT OnRightClick(WPARAM, LPARAM l) { return cell("right", l); }
    // Logs the cell's text as it stands when the notice arrives, so the tests also prove that the
    // new value is stored before the window is told.
    LRESULT OnDataChange(WPARAM, LPARAM l) {
        auto* c = reinterpret_cast<const SpreadCellCoord*>(l);
        SpreadGrid* grid = SpreadGridFromWindow(::GetDlgItem(m_hWnd, 16));
        log.push_back("changed " + std::to_string(c->Row) + "," + std::to_string(c->Col) + " " + std::string(grid->Text(c->Col, c->Row)));
        return 0;
    }

private:
    // The LPARAM carries a pointer to the cell's coordinates. They are logged row first, as the
    // script lines write them.
    LRESULT cell(const char* what, LPARAM l) {
        auto* c = reinterpret_cast<const SpreadCellCoord*>(l);
        log.push_back(std::string(what) + " " + std::to_string(c->Row) + "," + std::to_string(c->Col));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SimWindow, CDialog)
    ON_BN_CLICKED(10, OnRun)
    ON_BN_CLICKED(12, OnStep)
    ON_BN_CLICKED(18, OnSame)
    ON_BN_CLICKED(19, OnSame)
    ON_EN_CHANGE(13, OnFind)
    ON_CBN_SELCHANGE(14, OnCombo)
    ON_NOTIFY(TCN_SELCHANGE, 15, OnTab)
    ON_COMMAND_RANGE(kMenuRun, kMenuZoom, OnMenu)
    ON_MESSAGE(0x50A, OnCellClick)
    ON_MESSAGE(0x501, OnCellClick)
    ON_MESSAGE(0x517, OnComboClosed)
    ON_MESSAGE(0x50D, OnRightClick)
    ON_MESSAGE(0x508, OnDataChange)
END_MESSAGE_MAP()

// A modal dialog that keeps what was typed and ticked when OK ends it.
class FindDialog : public CDialog {
public:
    FindDialog() : CDialog(kFindTemplate) {}
    std::string text;
    bool whole = false;
    // The controls are read before CDialog::OnOK ends the dialog. Cancel does not come through
    // here, so after it text is still empty and whole still false.
    void OnOK() override {
        text = ::GetWindowTextString(::GetDlgItem(m_hWnd, 21));
        whole = IsDlgButtonChecked(22) == BST_CHECKED;
        CDialog::OnOK();
    }
};

// A modal dialog with a multiple-selection list whose items start chosen
// (as the power sources to simulate): OK keeps the chosen indexes; every
// selection change the list notifies is counted.
class SourcesDialog : public CDialog {
public:
    SourcesDialog() : CDialog(kSourcesTemplate) {}
    std::vector<int> chosen;
    int changes = 0;
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        HWND list = ::GetDlgItem(m_hWnd, 31);
        for (const char* text : {"P24-N24", "P100-N100", "R-S-T"}) {
            // The item is selected by the index the list returned for it, so the selection would
            // follow the item even if the list placed it elsewhere. Selecting by LB_SETSEL sends
            // no LBN_SELCHANGE, so changes is still 0 when the dialog opens.
            LRESULT at = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            ::SendMessage(list, LB_SETSEL, TRUE, at);
        }
        return TRUE;
    }
    void OnSelChange() { ++changes; }
    void OnOK() override {
        // The selection has to be collected while the list still exists, before CDialog::OnOK.
        // LB_GETSEL gives a positive value for a selected item, 0 for one that is not and a
        // negative one on error, so the test for > 0 also leaves errors out.
        HWND list = ::GetDlgItem(m_hWnd, 31);
        const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT));
        for (int i = 0; i < count; ++i)
            if (::SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i)) > 0) chosen.push_back(i);
        CDialog::OnOK();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SourcesDialog, CDialog)
    ON_LBN_SELCHANGE(31, OnSelChange)
END_MESSAGE_MAP()

class WindowLinesTest : public ::testing::Test {
protected:
    // Starts from an empty window system and a module holding just these three templates. The
    // module has to be the resource handle before a dialog is created, since the dialogs are given
    // nothing but a template id.
    void SetUp() override {
        ResetWindowSystem();
        module = ResourceModuleNamed("host-window-test");
        // The tests ask for the module by the same name, so templates left by an earlier one, such
        // as the painting window's, are cleared before new ones are added.
        ClearResourceModule(module);
        XqModule* m = module;
        DialogTemplate sim;
        sim.id = kSimTemplate;
        sim.caption = "Simulator";
        sim.size = {600, 400};
        sim.add(10, ControlKind::DefaultButton, "&Run", {10, 10, 80, 30});
        // Disabled from the start, for the refusal "control 11: disabled".
        sim.add(11, ControlKind::Button, "Stop", {90, 10, 160, 30}, WS_DISABLED);
        sim.add(12, ControlKind::CheckBox, "Step mode", {170, 10, 260, 30});
        sim.add(13, ControlKind::Edit, "", {270, 10, 360, 30});
        sim.add(14, ControlKind::ComboDropList, "", {370, 10, 460, 30});
        sim.add(15, ControlKind::Tab, "", {10, 40, 590, 60});
        sim.controls.push_back(Custom(16, "fpUSpread80", {10, 60, 590, 360}));
        // The second grid is hidden, so lines that name no grid work on 16. It can still be dumped
        // by its id.
        sim.controls.push_back(Custom(17, "fpUSpread80", {10, 60, 590, 360}, true));
        sim.add(18, ControlKind::Button, "Same", {10, 370, 80, 390});
        sim.add(19, ControlKind::Button, "Same", {90, 370, 160, 390});
        m->addDialog(sim);
        // No size is given for this template, and its dumps show 300x200.
        DialogTemplate find;
        find.id = kFindTemplate;
        find.caption = "Find";
        find.add(21, ControlKind::Edit, "", {10, 10, 200, 30});
        find.add(22, ControlKind::CheckBox, "Whole word", {10, 40, 200, 60});
        // IDOK is 1 and IDCANCEL is 2, which is how the two buttons are numbered in the dumps and
        // messages.
        find.add(IDOK, ControlKind::DefaultButton, "OK", {10, 70, 90, 90});
        find.add(IDCANCEL, ControlKind::Button, "Cancel", {100, 70, 180, 90});
        m->addDialog(find);
        DialogTemplate sources;
        sources.id = kSourcesTemplate;
        sources.caption = "Sources";
        sources.add(31, ControlKind::ListBoxMultiple, "", {10, 10, 200, 100});
        sources.add(IDOK, ControlKind::DefaultButton, "OK", {10, 110, 90, 130});
        sources.add(IDCANCEL, ControlKind::Button, "Cancel", {100, 110, 180, 130});
        m->addDialog(sources);
        previousModule = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
        // The former user is kept so that TearDown can put it back.
        previousUser = xq::SetHostUser(&user);
    }
    // The installed user is a member of this fixture, so it has to be taken out before the fixture
    // is destroyed, or a dangling pointer would stay installed.
    void TearDown() override {
        xq::SetHostUser(previousUser);
        AfxSetResourceHandle(previousModule);
        ResetWindowSystem();
    }

    // Creates the window and shows it, as lines refuse to work a hidden one. The check is an
    // EXPECT because gtest's ASSERT macros need a function that returns void.
    SimWindow& openSim() {
        EXPECT_TRUE(sim.Create(kSimTemplate));
        sim.ShowWindow(SW_SHOW);
        return sim;
    }

    // Runs one line as the session does; returns what it printed.
    std::string run(const std::string& text) {
        // The counter goes up before it is used, so a test's first line is t.tvk:1, the position
        // the expected messages name. If the line throws, what it had printed is lost with the
        // exception.
        std::string printed;
        lines.run(host::ParseScriptLine("t.tvk", ++number, text), [&](std::string_view t) { printed += t; });
        return printed;
    }
    // Gives the message of a refused line, or "(no error)" for a line that went through. Just
    // ScriptError is caught; another kind of exception passes on and fails the test.
    std::string errorOf(const std::string& text) {
        try {
            run(text);
        } catch (const host::ScriptError& e) {
            return e.what();
        }
        return "(no error)";
    }
    // Queues an answer for a dialog that is not open yet. It has to be called before DoModal,
    // which does not return until the dialog has ended. The answer keeps its line's position, so a
    // later failure can name it.
    void giveDialogAnswer(const std::string& text) {
        host::ScriptLine line = host::ParseScriptLine("t.tvk", ++number, text);
        user.giveAction(xq::UserRequestKind::ModalDialog, host::MakeDialogAnswer(line, 2), line.where());
    }

    HINSTANCE module = nullptr;
    HINSTANCE previousModule = nullptr;
    xq::HostUser* previousUser = nullptr;
    // The two streams are declared before user, which is built from them: members are initialised
    // in the order of declaration.
    std::istringstream terminalIn;
    std::ostringstream terminalOut;
    host::SessionUser user{false, terminalIn, terminalOut};
    // Kept for the whole test, since the window chosen by a "window" line stays chosen for the
    // lines that follow.
    host::WindowLines lines;
    SimWindow sim;
    int number = 0;
};

} // namespace

TEST_F(WindowLinesTest, ShowWindowGivesControlsMenuAndGrids) {
    openSim();
    EXPECT_EQ(run("show-window"),
              "dialog template 9001: dialog \"Simulator\" 600x400\n"
              "  10 default-button \"&Run\"\n"
              "  11 button \"Stop\" disabled\n"
              "  12 check \"Step mode\" unchecked\n"
              "  13 edit \"\"\n"
              "  14 combo-droplist \"\" [\"Red\",\"Green\"] sel=-1\n"
              "  15 tab [\"PS2 a-b\",\"PS3 c-d-e\"] cur=0\n"
              "  16 grid\n"
              "  17 grid hidden\n"
              "  18 button \"Same\"\n"
              "  19 button \"Same\"\n"
              "menu\n"
              "  40380 \"&Run\tF5\"\n"
              "  40381 \"&Stop\" grayed\n"
              "  popup \"&View\"\n"
              "    40390 \"&Zoom...\"\n"
              "grid 16: sheet 1 of 1 \"Sheet1\", 3 rows x 3 columns, no active cell\n"
              "grid 17: sheet 1 of 1 \"Sheet1\", 10 rows x 10 columns, no active cell\n");
}

TEST_F(WindowLinesTest, ShowGridGivesTheShownPageWithColoursAndActiveCell) {
    openSim();
    // Row 3, column 2, so the heading of the dump below reads "active cell 3,2".
    run("grid-click 3 2");
    // Row 1 is hidden; column 0 shows the row numbers, row 0 the letters
    // (its text "route" in column 1... is in row 1, hidden).
    EXPECT_EQ(run("show-grid"),
              "grid 16: sheet 1 of 1 \"Sheet1\", 3 rows x 3 columns, active cell 3,2\n"
              "  | A              | B     | C\n"
              "2 | K1 {bg=0000FF} |       | <keep>\n"
              "3 | K2             | [OFF] |\n");
    // Just the first 8 characters are compared, the length of "grid 17:". The point is that a
    // hidden grid can be named, not what it holds.
    EXPECT_EQ(run("show-grid 17").substr(0, 8), "grid 17:");
    EXPECT_EQ(errorOf("show-grid 13"), "control 13: not a grid");
}

struct ActionCase {
    const char* line;
    const char* logged;   // the window's handler's record
};

class WindowActionCases : public WindowLinesTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(WindowActionCases, ReachTheWindowsHandlers) {
    openSim();
    run(GetParam().line);
    // Exactly one entry is asked for, so a handler called twice fails the test as surely as one
    // not called.
    ASSERT_EQ(sim.log.size(), 1u) << GetParam().line;
    EXPECT_EQ(sim.log[0], GetParam().logged);
}

// The cases show how names are matched: "run" finds "&Run" and "zoom" finds "&Zoom...", without
// regard to case, the ampersand or the dots. A control, item, tab or menu entry can also be given
// by number: item "green" is index 1, and column B is column 2. "choose" works on the tab control
// as "tab" does.
INSTANTIATE_TEST_SUITE_P(
    Lines, WindowActionCases,
    ::testing::Values(ActionCase{"click 10", "run"}, ActionCase{"click run", "run"},
                      ActionCase{"click \"Step mode\"", "step on"}, ActionCase{"check 12 on", "step on"},
                      ActionCase{"set 13 K1", "find K1"}, ActionCase{"choose 14 green", "combo 1"},
                      ActionCase{"choose 14 0", "combo 0"}, ActionCase{"tab 1", "tab 1"},
                      ActionCase{"tab \"PS3 c-d-e\"", "tab 1"}, ActionCase{"choose 15 1", "tab 1"},
                      ActionCase{"menu Run", "menu 40380"}, ActionCase{"menu 40390", "menu 40390"},
                      ActionCase{"menu zoom", "menu 40390"}, ActionCase{"grid-click 3 2", "cell 3,2"},
                      ActionCase{"grid-click 3 B", "cell 3,2"}, ActionCase{"grid-right-click 2 1", "right 2,1"},
                      ActionCase{"grid-type 2 1 K9", "changed 2,1 K9"}));

TEST_F(WindowLinesTest, GridChooseSelectsTheComboItemAndNotifies) {
    openSim();
    // Row 2, column C, which is column 3, holds "keep" and "restore"; "restore" is index 1. The
    // window hears that the list closed first and of the changed data after it, and the cell
    // becomes the active one.
    run("grid-choose 2 C restore");
    EXPECT_EQ(sim.log, (std::vector<std::string>{"combo-closed 2,3", "changed 2,3 restore"}));
    SpreadGrid* grid = SpreadGridFromWindow(::GetDlgItem(sim.m_hWnd, 16));
    EXPECT_EQ(grid->ComboIndex(3, 2), 1);
    EXPECT_EQ(grid->Active().Row, 2);
    EXPECT_EQ(grid->Active().Col, 3);
}

TEST_F(WindowLinesTest, DoubleClickOnAStateCellReachesTheSameHandler) {
    openSim();
    run("grid-double-click 3 2");
    // A double click reaches the handler twice, so code that toggles a cell's state in this
    // handler would toggle it twice.
    EXPECT_EQ(sim.log, (std::vector<std::string>{"cell 3,2", "cell 3,2"}));
}

struct ErrorCase {
    const char* line;
    const char* error;
};

class WindowErrorCases : public WindowLinesTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(WindowErrorCases, AreRefusedWithAMessage) {
    openSim();
    EXPECT_EQ(errorOf(GetParam().line), GetParam().error);
    // The empty log shows that a line is refused before the window is touched, not halfway through
    // the action.
    EXPECT_TRUE(sim.log.empty());
}

// The limits tested lie just past the valid values: tabs 0 and 1 exist, so "tab 2" fails; the grid
// has 3 rows, so row 4 fails; cells count from 1, so the header row 0 cannot be clicked. Cell 1,1
// is inside the grid but hidden, which has its own message. "off" is no item of the combo cell at
// 2,3; it is not taken for the button's caption OFF.
INSTANTIATE_TEST_SUITE_P(
    Lines, WindowErrorCases,
    ::testing::Values(
        ErrorCase{"click Nope", "no control \"Nope\" in the window \"Simulator\""},
        ErrorCase{"click 4762", "no control \"4762\" in the window \"Simulator\""},
        ErrorCase{"click Stop", "control 11: disabled"},
        ErrorCase{"click 13", "control 13: not a button"},
        ErrorCase{"click Same", "several controls of the window \"Simulator\" read \"Same\" (18, 19); name one by its id"},
        ErrorCase{"check 12 maybe", "check: on or off"},
        ErrorCase{"choose 14 Blue", "control 14 has no item \"Blue\""},
        ErrorCase{"unchoose 14 Red", "control 14: not a multiple-selection list"},
        ErrorCase{"tab 2", "the tab control 15 has no tab \"2\""},
        ErrorCase{"menu Stop", "the menu item \"Stop\" is greyed"},
        ErrorCase{"menu Print", "no menu item \"Print\" in the window \"Simulator\""},
        ErrorCase{"grid-click 4 1", "grid 16: cell 4,1 is outside the grid (3 rows x 3 columns)"},
        ErrorCase{"grid-click 1 1", "grid 16: cell 1,1 is hidden"},
        ErrorCase{"grid-click 0 1", "a grid cell is a row and a column from 1 (the column may be its letters)"},
        ErrorCase{"grid-choose 3 1 x", "grid 16: cell 3,1 is not a combo cell"},
        ErrorCase{"grid-choose 2 3 off", "grid 16: cell 2,3 has no item \"off\" (items: \"keep\", \"restore\")"},
        ErrorCase{"grid-type 3 2 x", "grid 16: cell 3,2 does not take typing"},
        ErrorCase{"key f13", "unknown key 'f13' (esc, enter, tab, delete, left, up, right, down, space, f1-f12)"},
        ErrorCase{"click", "usage: click CONTROL"},
        ErrorCase{"grid-click 1", "usage: grid-click ROW COL|element NAME KIND"},
        ErrorCase{"grid-click element K1 Coil", "grid 16: no shown element \"K1\" of kind \"Coil\""},
        ErrorCase{"window Watch", "no window \"Watch\" is open"}));

TEST_F(WindowLinesTest, TheWindowIsChosenByCaptionOrTemplateIdElseTheOneInFront) {
    EXPECT_EQ(errorOf("click 10"), "no window is open; choose one with 'window TITLE|ID'");
    EXPECT_EQ(run("windows"), "No window is open\n");
    openSim();
    // With no window chosen yet, the line goes to the one in front. The second click goes to the
    // window chosen by name, and together they make the two "run" entries.
    run("click 10");   // the window in front
    EXPECT_EQ(run("window 9001"), "Window: 9001 dialog \"Simulator\"\n");
    EXPECT_EQ(run("window simulator"), "Window: 9001 dialog \"Simulator\"\n");
    run("click 10");
    EXPECT_EQ(sim.log, (std::vector<std::string>{"run", "run"}));
    const std::string listed = run("windows");
    EXPECT_NE(listed.find("* 9001 dialog \"Simulator\"\n"), std::string::npos) << listed;
}

TEST_F(WindowLinesTest, AHiddenOrClosedWindowCannotBeWorked) {
    openSim();
    // The window is chosen by name first. Once it is hidden or destroyed, a line reports that
    // state instead of saying that no window is open.
    run("window Simulator");
    sim.ShowWindow(SW_HIDE);
    EXPECT_EQ(errorOf("click 10"), "the window \"Simulator\" is hidden");
    EXPECT_NE(run("show-window").find("hidden"), std::string::npos);  // a dump is no person's action
    // The window is gone, yet the message still names it, so the caption has to be known from
    // before.
    sim.DestroyWindow();
    EXPECT_EQ(errorOf("click 10"), "the window \"Simulator\" was closed");
}

TEST_F(WindowLinesTest, EscClosesAModelessDialogsViewThroughItsCancel) {
    openSim();
    run("key esc");
    // CDialog's OnCancel of a modeless dialog hides it.
    EXPECT_FALSE(::IsWindowVisible(sim.m_hWnd));
}

// ---------------------------------------------------------------------------
// Modal dialogs.

TEST_F(WindowLinesTest, ADialogAnswerWorksTheControlsAndEndsTheDialog) {
    // The actions run from left to right, so the click that ends the dialog comes last. The
    // caption "whole word" matches "Whole word" whatever its case.
    giveDialogAnswer("answer dialog 9002 set 21 \"K1 K2\" check \"whole word\" on click OK");
    FindDialog find;
    EXPECT_EQ(find.DoModal(), IDOK);
    EXPECT_EQ(find.text, "K1 K2");
    EXPECT_TRUE(find.whole);
    // The answer was used up; one left over would be taken by the next dialog.
    EXPECT_EQ(user.pending(), 0u);
}

TEST_F(WindowLinesTest, ADialogAnswerByCaptionOrAnyAndCancel) {
    // Answers are used in the order they were given: the first dialog takes the one for "find",
    // the second the one for "*", which fits any dialog.
    giveDialogAnswer("answer dialog find click Cancel");
    giveDialogAnswer("answer dialog * key esc");
    FindDialog first;
    EXPECT_EQ(first.DoModal(), IDCANCEL);
    FindDialog second;
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.text, "");
}

// unchoose takes an item out of a multiple-selection list, as a second click
// on it does (the list notifies); an item not chosen stays so, unnotified;
// choose puts it back.
TEST_F(WindowLinesTest, UnchooseTakesAnItemOutOfAMultipleSelection) {
    struct Case {
        const char* answer;
        std::vector<int> chosen;
        int changes;
    };
    // All three items start chosen. First case: index 1 is taken out, which leaves {0, 2} after
    // one notice. Second: 0 goes out, asking again changes nothing and sends no notice, then index
    // 2 goes out, which leaves {1} after two notices. Third: 1 goes out and comes back, so the set
    // is whole again but two notices were sent.
    for (const Case& c : {Case{"answer dialog sources unchoose 31 p100-n100 click OK", {0, 2}, 1},
                          Case{"answer dialog sources unchoose 31 0 unchoose 31 0 unchoose 31 R-S-T click OK", {1}, 2},
                          Case{"answer dialog sources unchoose 31 1 choose 31 1 click OK", {0, 1, 2}, 2}}) {
        giveDialogAnswer(c.answer);
        SourcesDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.answer;
        EXPECT_EQ(dialog.chosen, c.chosen) << c.answer;
        EXPECT_EQ(dialog.changes, c.changes) << c.answer;
    }
}

TEST_F(WindowLinesTest, UnchooseRefusesAnyControlButAMultipleSelectionList) {
    SourcesDialog dialog;
    // Opened modeless, so that the test can run single lines on it; DoModal would not return until
    // the dialog ended.
    ASSERT_TRUE(dialog.Create(kSourcesTemplate));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_EQ(errorOf("unchoose 31 Nope"), "control 31 has no item \"Nope\"");
    // The OK button's id is 1, which is the number in the message.
    EXPECT_EQ(errorOf("unchoose OK 0"), "control 1: not a multiple-selection list");
    run("unchoose 31 0");
    ::EnableWindow(::GetDlgItem(dialog.m_hWnd, 31), FALSE);
    EXPECT_EQ(errorOf("unchoose 31 0"), "control 31: disabled");   // though item 0 is no longer chosen
    // The one unchoose that went through is counted; the refused lines sent no notice.
    EXPECT_EQ(dialog.changes, 1);
}

struct DialogErrorCase {
    const char* answer;
    const char* error;
};

class DialogAnswerErrors : public WindowLinesTest, public ::testing::WithParamInterface<DialogErrorCase> {};

TEST_P(DialogAnswerErrors, NameTheAnswersLine) {
    giveDialogAnswer(GetParam().answer);
    FindDialog find;
    try {
        find.DoModal();
        // Reached when DoModal returns normally, which would mean the bad answer had been
        // accepted.
        ADD_FAILURE() << "no error";
    } catch (const host::UnansweredRequest& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
    EXPECT_FALSE(::IsWindow(find.m_hWnd));   // the dialog is gone all the same
}

// A new fixture starts its line counter at 0, so each answer here stands at t.tvk:1. The cases are
// a wrong id, a wrong caption, actions that leave the dialog open, an action that fails, and an
// action left over after the dialog has ended.
INSTANTIATE_TEST_SUITE_P(
    Answers, DialogAnswerErrors,
    ::testing::Values(
        DialogErrorCase{"answer dialog 9003 click OK",
                        "the system opens dialog 9002 \"Find\", but the answer at t.tvk:1 is for dialog 9003"},
        DialogErrorCase{"answer dialog Replace click OK",
                        "the system opens dialog 9002 \"Find\", but the answer at t.tvk:1 is for dialog \"Replace\""},
        DialogErrorCase{"answer dialog 9002 set 21 x",
                        "dialog 9002 \"Find\" is still open after the answer at t.tvk:1; its last action should end "
                        "it (click OK, click Cancel...)"},
        DialogErrorCase{"answer dialog 9002 click Apply",
                        "the answer at t.tvk:1, 'click' on dialog 9002 \"Find\": no control \"Apply\" in the window "
                        "\"Find\""},
        DialogErrorCase{"answer dialog 9002 click OK set 21 x",
                        "dialog 9002 \"Find\" ended before 'set 21 x' of the answer at t.tvk:1"}));

TEST_F(WindowLinesTest, MalformedDialogAnswersAreRefusedAtTheirLine) {
    for (const char* text : {"answer dialog", "answer dialog 9002", "answer dialog 9002 frob", "answer dialog 9002 set 21",
                             "answer dialog 9002 window Find"}) {
        // Parsing stands outside the EXPECT_THROW: the texts are well-formed lines, and it is
        // making the answer that refuses them, before a dialog is opened. "window" is a valid line
        // elsewhere, but not as an action inside an answer.
        host::ScriptLine line = host::ParseScriptLine("t.tvk", 1, text);
        EXPECT_THROW(host::MakeDialogAnswer(line, 2), host::ScriptError) << text;
    }
}

TEST_F(WindowLinesTest, AtTheTerminalTheDialogIsShownAndWorkedLineByLine) {
    // Four lines are read: the edit is set, the click on Apply fails, the blank line does nothing,
    // and OK ends the dialog. That makes the four prompts in the expected output. An error is
    // printed and the dialog stays open for the next line.
    std::istringstream in("set 21 abc\nclick Apply\n\nclick OK\nnot read\n");
    std::ostringstream out;
    host::SessionUser terminal(true, in, out);
    // Replaces the fixture's user until the test ends. It comes after terminal, so it is undone
    // before terminal is destroyed.
    xq::ScopedHostUser scope(terminal);
    FindDialog find;
    EXPECT_EQ(find.DoModal(), IDOK);
    EXPECT_EQ(find.text, "abc");
    EXPECT_EQ(out.str(),
              "\ndialog 9002 \"Find\" is open; work it with window actions ('help' lists them)\n"
              "dialog template 9002: dialog \"Find\" 300x200\n"
              "  21 edit \"\"\n"
              "  22 check \"Whole word\" unchecked\n"
              "  1 default-button \"OK\"\n"
              "  2 button \"Cancel\"\n"
              "Dialog> Dialog> error: no control \"Apply\" in the window \"Find\"\n"
              "Dialog> Dialog> ");
    // Reading stops at the line that ended the dialog, so the next one is still in the stream for
    // whoever reads it after.
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "not read");
}

TEST_F(WindowLinesTest, AtTheTerminalTheEndOfInputCancelsTheDialog) {
    // The input ends without a click. The dialog must then be cancelled, or DoModal would wait for
    // ever; "abc" reached the edit, but OnOK did not run to keep it.
    std::istringstream in("set 21 abc\n");
    std::ostringstream out;
    host::SessionUser terminal(true, in, out);
    xq::ScopedHostUser scope(terminal);
    FindDialog find;
    EXPECT_EQ(find.DoModal(), IDCANCEL);
    EXPECT_EQ(find.text, "");
}

TEST_F(WindowLinesTest, AWindowWithoutGridOrTabsRefusesTheirLines) {
    FindDialog find;
    ASSERT_TRUE(find.Create(kFindTemplate));
    find.ShowWindow(SW_SHOW);
    EXPECT_EQ(errorOf("show-grid"), "the window \"Find\" shows no grid");
    EXPECT_EQ(errorOf("grid-click 1 1"), "the window \"Find\" shows no grid");
    EXPECT_EQ(errorOf("tab 0"), "the window \"Find\" shows no tab control");
    EXPECT_EQ(errorOf("menu 1"), "the window \"Find\" has no menu");
}

TEST_F(WindowLinesTest, WhatADialogAnswerShowsGoesToTheCommandLine) {
    // show-window comes after the set, so the dump already holds "K1". Inside an answer its text
    // goes to the command line, which the capture has to be collecting before DoModal starts.
    giveDialogAnswer("answer dialog 9002 set 21 K1 show-window click OK");
    XqCommandLineCapture capture;
    FindDialog find;
    EXPECT_EQ(find.DoModal(), IDOK);
    EXPECT_EQ(capture.text(),
              "dialog template 9002: dialog \"Find\" 300x200\n"
              "  21 edit \"K1\"\n"
              "  22 check \"Whole word\" unchecked\n"
              "  1 default-button \"OK\"\n"
              "  2 button \"Cancel\"\n");
}

// ---- a drawing area: clicks at a point or on a painted text, and what the
// area's last drawing pass painted

namespace {

// The number is the one that an error case above uses for a dialog that does not fit; that fixture
// does not register this template.
constexpr UINT kPaintTemplate = 9003;

class PaintWindow : public CDialog {
public:
    std::vector<std::string> log;
    void OnLButtonDown(UINT, CPoint p) { log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    // One drawing pass on the area: the texts, each in a box 40 x 16 from x.
    void Paint(const std::vector<std::pair<std::string, int>>& texts) {
        // The device context lives as long as this call, which makes one call one pass. It belongs
        // to control 30, so the boxes are measured from that control's top left.
        CClientDC dc(GetDlgItem(30));
        for (const auto& [text, x] : texts) {
            // For x = 20 the box is [20,2,60,18], as the dump prints it.
            RECT r{x, 2, x + 40, 18};
            dc.DrawText(text.c_str(), &r, DT_CENTER);
        }
    }

private:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintWindow, CDialog)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

} // namespace

class PaintLinesTest : public WindowLinesTest {
protected:
    // Adds its template to the module that SetUp has made the resource handle, so it can run just
    // after SetUp and before the window is created.
    PaintWindow& openPaint() {
        DialogTemplate t;
        t.id = kPaintTemplate;
        t.caption = "Panel";
        // 300 to 400 by 370 to 390 makes an area of 100 x 20 pixels. Its top left, 300,370, is
        // what a point in the control is shifted by to become a point in the window.
        t.add(30, ControlKind::Static, "", {300, 370, 400, 390});
        t.add(31, ControlKind::Button, "Face", {10, 10, 80, 30});
        module->addDialog(t);
        EXPECT_TRUE(paint.Create(kPaintTemplate));
        paint.ShowWindow(SW_SHOW);
        return paint;
    }
    PaintWindow paint;
};

TEST_F(PaintLinesTest, AClickOnAStaticAreaReachesTheWindowAtThatPoint) {
    openPaint();
    // The point 10,5 in the control is 310,375 in the window: a plain static control does not take
    // mouse clicks itself, so the window behind it gets the button message in its own coordinates.
    run("click-at 30 10 5");
    EXPECT_EQ(paint.log, (std::vector<std::string>{"down 310,375"}));
    // Valid x values run from 0 to 99, so 100 is the first one outside. A negative number is
    // refused earlier, as not being a point at all.
    EXPECT_EQ(errorOf("click-at 30 100 5"), "the point 100,5 is outside control 30 (100 x 20 pixels)");
    EXPECT_EQ(errorOf("click-at 30 -1 5"),
              "click-at: a point is two whole numbers of pixels from the control's top left");
    EXPECT_EQ(errorOf("click-at 30 5"), "usage: click-at CONTROL X Y");
    // Still the one entry from the first click: the refused lines sent nothing to the window.
    EXPECT_EQ(paint.log.size(), 1u);
}

TEST_F(PaintLinesTest, TheLastPassIsShownAndItsTextsAreClicked) {
    openPaint();
    EXPECT_EQ(run("show-painting 30"), "painting of control 30: nothing\n");
    paint.Paint({{"AUTO", 20}, {"MAN", 60}});
    EXPECT_EQ(run("show-painting 30"), "painting of control 30:\n"
                                       "  DrawText [20,2,60,18] \"AUTO\" format=1 color=#000000\n"
                                       "  DrawText [60,2,100,18] \"MAN\" format=1 color=#000000\n");
    // The click lands in the middle of the text's box: [60,2,100,18] has its centre at 80,10, and
    // adding the area's corner 300,370 gives 380,380. The text is matched without regard to case.
    run("click-text 30 man");
    EXPECT_EQ(paint.log, (std::vector<std::string>{"down 380,380"}));
    // A new pass that draws MAN only: AUTO is no longer shown.
    paint.Paint({{"MAN", 0}});
    EXPECT_EQ(errorOf("click-text 30 AUTO"), "control 30 shows no text \"AUTO\"");
    // "Face" is the button's caption, but it was not drawn in a recorded pass, so click-text does
    // not find it.
    EXPECT_EQ(errorOf("click-text 31 Face"), "control 31 shows no text \"Face\"");
}
