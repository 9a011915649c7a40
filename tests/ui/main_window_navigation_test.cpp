// The main window's navigation and controls: the picks in the drawing that
// the start command runs for the window (locate, take a NAME, select the
// page's symbols), the context menu and combo cells of the grid, the kind
// filter, the menu's enabled-button checks and its build, the layout restored
// from the user settings, the time-chart menu switch, the find's edge cases
// and the grid's row numbers, header and repeated cells.

#include "MainWindowFixture.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/CamSwitch.h"
#include "foundation/FeatureFlags.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqPrompts.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/gui/Menu.h"
#include "platform/os/FailedWrites.h"
#include "platform/os/Registry.h"
#include "ui/dialogs/FilterDlg.h"
#include "ui/dialogs/SmallDialogCommon.h"

#include <functional>
#include <optional>

namespace {

using xq::UserAnswer;
using xq::UserRequest;
using xq::UserRequestKind;
using xq::gui::ClickButton;
using xq::gui::SetKeyDown;

UserAnswer Code(int c) {
    UserAnswer a;
    a.code = c;
    return a;
}

bool Greyed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
bool Present(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1); }
bool Checked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

std::string Text(UINT id, const char* fallback) {
    std::string t = WELKORES_LoadString(id);
    return t.empty() ? fallback : t;
}

class MainWindowNavigationTest : public MainWindowTest {
protected:
    // The messages the user was shown, in order.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (const UserRequest& r : user.received())
            if (r.kind == UserRequestKind::MessageBox) out.push_back(r.prompt);
        return out;
    }
    int Requests(UserRequestKind kind) {
        int n = 0;
        for (const UserRequest& r : user.received()) n += r.kind == kind;
        return n;
    }
};

// ------------------------------------------------------------------ picks

TEST_F(MainWindowNavigationTest, LocatePickPromptsAgainOnAMissAndSelectsThePageOfThePickedSymbol) {
    CDlg1* w = Open();
    const std::string y = HandleOf(w->m_rowKeys[2][0]);  // coil Y, on the second page
    bool hiddenDuringPick = false;
    int osmode = -1;
    user.expect(UserRequestKind::PickEntity, "", Picked("FFFFF"));  // nothing there: asked again
    user.expect(UserRequestKind::PickEntity, "", [&](const UserRequest&) {
        hiddenDuringPick = !w->IsWindowVisible();
        XqResultBuffer value;
        if (XQCORE10_GetSystemVariable("OSMODE", value) == RTNORM) osmode = value.shortValue;
        return Picked(y);
    });
    g_pendingPickMode = 1;
    PickSymbolInDrawing(w);
    EXPECT_TRUE(user.done());
    EXPECT_TRUE(hiddenDuringPick);
    EXPECT_EQ(osmode, 0);
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(g_pendingPickMode, 0);
    EXPECT_EQ(ActiveCell(), std::make_pair(3, 4));
    EXPECT_EQ(w->CurrentTabIndex(), 1);
    EXPECT_FALSE(RowHidden(4));
    EXPECT_TRUE(RowHidden(2));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowNavigationTest, LocatePickEndsOnCancelAndOnAnEmptyInput) {
    CDlg1* w = Open();
    for (int cancel = 0; cancel < 2; ++cancel) {
        SetActiveCell(1, 1);
        if (cancel) user.expect(UserRequestKind::PickEntity, "", Code(RTCAN));
        else user.expect(UserRequestKind::PickEntity, "", Picked(""));  // ERRNO 52
        g_pendingPickMode = 1;
        PickSymbolInDrawing(w);
        EXPECT_TRUE(user.done()) << cancel;
        EXPECT_EQ(g_pendingPickMode, 0) << cancel;
        EXPECT_EQ(ActiveCell(), std::make_pair(1, 1)) << cancel;
        EXPECT_TRUE(w->IsWindowVisible()) << cancel;
    }
}

TEST_F(MainWindowNavigationTest, LocatePickOfAFilteredOutOrUnroutedSymbolOnlyTellsTheUser) {
    CDlg1* w = Open();
    const std::string lamp = HandleOf(w->m_rowKeys[1][1]);
    const std::string stray = HandleOf(Key(9, "Z"));  // stands in no route
    w->HidePageRows();
    SetActiveCell(1, 1);
    user.expect(UserRequestKind::PickEntity, "", Picked(lamp));
    user.expect(UserRequestKind::MessageBox, "", Code(IDOK));
    g_pendingPickMode = 1;
    PickSymbolInDrawing(w);
    user.expect(UserRequestKind::PickEntity, "", Picked(stray));
    user.expect(UserRequestKind::MessageBox, "", Code(IDOK));
    g_pendingPickMode = 1;
    PickSymbolInDrawing(w);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              Text(8077, "該当シンボルは非表示になっています。\n※全ての経路を表示してください。"),
                              Text(8075, "選択シンボルは、どの電源にも所属していません。")}));
    EXPECT_EQ(ActiveCell(), std::make_pair(1, 1));
    EXPECT_TRUE(RowHidden(3));
    EXPECT_FALSE(LocateSymbolInSheet(w, w->m_rowKeys[1][1], 0, false));
}

TEST_F(MainWindowNavigationTest, NamePickPutsTheSymbolsNameIntoTheFindBox) {
    CDlg1* w = Open();
    user.expect(UserRequestKind::PickEntity, "", Picked(HandleOf(w->m_rowKeys[1][1])));
    g_pendingPickMode = 2;
    PickSymbolInDrawing(w);
    EXPECT_EQ(ControlText(mainwnd::kFindText), "L");
    EXPECT_EQ(g_pendingPickMode, 0);
}

// One page: route 0 coil X; route 1 contact C1, coil Y; route 2 contact C1,
// contact C2, lamp; route 3 contact C2, coil Z; route 4 contact C3, coil Y;
// route 5 contact C3, lamp M.
class PageSelectionTest : public MainWindowNavigationTest {
protected:
    CDlg1* OpenPage() {
        auto* x = new CCoil("X", Key(1, "X"));
        auto* y = new CCoil("Y", Key(2, "Y"));
        auto* z = new CCoil("Z", Key(3, "Z"));
        auto* c1 = new CCont("C1", Key(4, "C1"), 1);
        auto* c2 = new CCont("C2", Key(5, "C2"), 1);
        auto* c3 = new CCont("C3", Key(6, "C3"), 1);
        auto* lamp = new CFuka("L", Key(7, "L"));
        auto* m = new CFuka("M", Key(8, "M"));
        yKey = y->key;
        lampKey = lamp->key;
        return OpenWith({{x}, {c1, y}, {c1, c2, lamp}, {c2, z}, {c3, y}, {c3, m}}, {Source("PS2 P-N", 0, 5)});
    }
    std::vector<int> VisibleRoutes() {
        std::vector<int> out;
        for (int a = 0; a < 6; ++a)
            if (!RowHidden(a + 2)) out.push_back(a);
        return out;
    }
    SymKey yKey, lampKey;
};

TEST_F(PageSelectionTest, PickedCoilShowsItsRoutesTheCoilsOtherRoutesAndContactLinksTransitively) {
    CDlg1* w = OpenPage();
    user.expect(UserRequestKind::SelectObjects, "", Selected({HandleOf(yKey)}));
    g_pendingPickMode = 3;
    SelectSymbolsForPageFilter(w, true);
    EXPECT_EQ(g_pendingPickMode, 0);
    // Y stands in routes 1 and 4; from its last route 4 the coil's other
    // route 1 is added (not followed) and contact C3 leads to route 5.
    EXPECT_EQ(VisibleRoutes(), (std::vector<int>{1, 4, 5}));
    ASSERT_EQ(w->m_pageSelection.count("p-n"), 1u);
    EXPECT_EQ(w->m_pageSelection["P-N"].size(), 1u);
    // The row numbers count the visible rows.
    EXPECT_EQ(w->m_grid.GetCellText(1, 6), "2");
    // A second pick adds to the page's symbols: the lamp's route 2 brings
    // C1's route 1 (already there) and C2's route 3.
    user.expect(UserRequestKind::SelectObjects, "", Selected({HandleOf(lampKey), HandleOf(yKey)}));
    SelectSymbolsForPageFilter(w, true);
    EXPECT_EQ(w->m_pageSelection["P-N"].size(), 2u);
    EXPECT_EQ(VisibleRoutes(), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(PageSelectionTest, CancelledSelectionKeepsThePendingModeAndTheRows) {
    CDlg1* w = OpenPage();
    user.expect(UserRequestKind::SelectObjects, "", Code(RTCAN));
    g_pendingPickMode = 3;
    SelectSymbolsForPageFilter(w, true);
    EXPECT_EQ(g_pendingPickMode, 3);
    EXPECT_TRUE(w->m_pageSelection.empty());
    EXPECT_EQ(VisibleRoutes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PageSelectionTest, HideAllKeepsThePagesEmptyAndShowAllForgetsThePage) {
    CDlg1* w = OpenPage();
    user.expect(UserRequestKind::SelectObjects, "", Selected({HandleOf(lampKey)}));
    SelectSymbolsForPageFilter(w, true);
    w->HidePageRows();
    EXPECT_TRUE(VisibleRoutes().empty());
    ASSERT_EQ(w->m_pageSelection.count("P-N"), 1u);
    EXPECT_EQ(w->m_pageSelection["P-N"].size(), 0u);
    // The presets' path (no pick): every bit set first, then the page's
    // (empty) selection clears the page's rows.
    SelectSymbolsForPageFilter(w, false);
    EXPECT_TRUE(VisibleRoutes().empty());
    w->ShowPageRows();
    EXPECT_TRUE(w->m_pageSelection.empty());
    EXPECT_EQ(VisibleRoutes(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PageSelectionTest, PresetSelectionWithoutAPickFiltersItsPage) {
    CDlg1* w = OpenPage();
    // The presets keep the page's name as the page shows it.
    w->m_pageSelection["P-N"].append(KARVOACS_EntityRefFromId(symbolIds[7]));  // lamp M
    SelectSymbolsForPageFilter(w, false);
    EXPECT_EQ(VisibleRoutes(), (std::vector<int>{4, 5}));
    EXPECT_TRUE(user.received().empty());
}

// ------------------------------------------------------------ context menu

TEST_F(MainWindowNavigationTest, ContextMenuGreysTheCurrentOperationAndItsChoiceOperatesTheElement) {
    Open();
    HMENU shown = nullptr;
    std::vector<bool> greyed;
    user.expect(UserRequestKind::PopupMenu, "", [&](const UserRequest& r) {
        HMENU m = static_cast<HMENU>(r.subject);
        greyed = {Greyed(m, 40387), Greyed(m, 40389), Greyed(m, 40391)};
        shown = m;
        EXPECT_TRUE(Present(m, 40491));
        EXPECT_FALSE(Present(m, 40594));  // no project of data version 23.0
        EXPECT_FALSE(Present(m, 40592));  // the contact has its coil
        return Code(40387);
    });
    Grid()->RightClick(5, 3);  // contact X's state cell
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(greyed, (std::vector<bool>{false, false, true}));
    xq::gui::PumpMessages();
    EXPECT_EQ(contact->GetOperationCode() & 3, 1);
    // Kept closed now: that item is the greyed one.
    user.expect(UserRequestKind::PopupMenu, "", [&](const UserRequest& r) {
        HMENU m = static_cast<HMENU>(r.subject);
        greyed = {Greyed(m, 40387), Greyed(m, 40389), Greyed(m, 40391)};
        return Code(0);
    });
    Grid()->RightClick(5, 3);
    EXPECT_EQ(greyed, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(user.done());
}

// An operation chosen in the context menu makes the run buttons usable, as
// a cell click does: Run and "Run until stable" follow what is now pending.
TEST_F(MainWindowNavigationTest, ContextMenuOperationUpdatesTheRunButtons) {
    CDlg1* w = Open();
    ASSERT_FALSE(w->IsControlEnabled(mainwnd::kRun));
    ASSERT_FALSE(w->IsControlEnabled(mainwnd::kRunForward));
    user.expect(UserRequestKind::PopupMenu, "", Code(40387));  // CLOSEのまま維持
    Grid()->RightClick(5, 2);                                  // coil X's state cell
    xq::gui::PumpMessages();
    ASSERT_EQ(coil->GetOperationCode(), 1);
    EXPECT_TRUE(w->IsControlEnabled(mainwnd::kRun));
    EXPECT_TRUE(w->IsControlEnabled(mainwnd::kRunForward));
    EXPECT_TRUE(user.done());
    ClickButton(w, mainwnd::kRun);
    EXPECT_EQ(coil->GetState(), 1);
}

TEST_F(MainWindowNavigationTest, ContextMenuOfAContactWithoutCoilOffersTheParentCoilItems) {
    auto* lone = new CCont("Q", Key(1, "Q"), 1);
    auto* lamp = new CFuka("L", Key(2, "L"));
    OpenWith({{lone, lamp}}, {Source("PS2 P-N", 0, 0)});
    std::vector<bool> states;
    user.expect(UserRequestKind::PopupMenu, "", [&](const UserRequest& r) {
        HMENU m = static_cast<HMENU>(r.subject);
        states = {Present(m, 40592), Greyed(m, 40592), Present(m, 40593), Greyed(m, 40593)};
        return Code(40592);
    });
    Grid()->RightClick(4, 2);
    // De-energise mark (16): energise offered, restore greyed.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, true}));
    xq::gui::PumpMessages();
    EXPECT_NE(lone->GetOperationCode() & 8, 0);
}

TEST_F(MainWindowNavigationTest, ContextMenuNeedsAnElementAndOnAHistoryStepOffersOnlyTheWatch) {
    CDlg1* w = Open();
    // Column 2 and row 1 carry no element: no menu (the scripted user would
    // fail on any request).
    SetActiveCell(2, 3);
    EXPECT_FALSE(w->OnGridRightClick());
    SetActiveCell(5, 1);
    EXPECT_FALSE(w->OnGridRightClick());
    SetActiveCell(8, 2);  // grey: after route 0's only element
    EXPECT_FALSE(w->OnGridRightClick());
    // An earlier step shown: without the watch nothing is shown, but the
    // click counts as answered.
    w->m_stepHistory = {0.0, 1.0};
    g_currentStep = 0;
    SetActiveCell(5, 3);
    EXPECT_TRUE(w->OnGridRightClick());
    EXPECT_EQ(Requests(UserRequestKind::PopupMenu), 0);
}

// ------------------------------------------------------------- combo cells

class ComboTest : public MainWindowNavigationTest {
protected:
    CDlg1* OpenCam() {
        cam = new CCamSwitch("SS", Key(1, "SS"), kCamAlternate, "A\tB\tC");
        auto* lamp = new CFuka("L", Key(2, "L"));
        return OpenWith({{cam, lamp}}, {Source("PS2 P-N", 0, 0)});
    }
    CCamSwitch* cam = nullptr;
};

TEST_F(ComboTest, CamChoiceRequestsTheNewPositionAndMakesRunUsable) {
    CDlg1* w = OpenCam();
    ASSERT_EQ(CellTypeAt(5, 2), kSpreadTypeComboBox);
    EXPECT_FALSE(w->IsControlEnabled(mainwnd::kRun));
    // The position it already has: no request.
    SetActiveCell(5, 2);
    ASSERT_TRUE(Grid()->OpenComboList());
    ASSERT_TRUE(Grid()->CloseComboList(0));
    EXPECT_EQ(cam->transition, kCamIdle);
    ASSERT_TRUE(Grid()->OpenComboList());
    ASSERT_TRUE(Grid()->CloseComboList(2));
    EXPECT_EQ(cam->requested, 2);
    EXPECT_EQ(cam->transition, kCamRequested);
    EXPECT_TRUE(w->IsControlEnabled(mainwnd::kRun));
}

TEST_F(ComboTest, ComboOnAHistoryStepPutsTheIndexBackAndLeavesTheElement) {
    CDlg1* w = OpenCam();
    w->m_stepHistory = {0.0, 1.0};
    g_currentStep = 0;
    SetActiveCell(5, 2);
    ASSERT_TRUE(Grid()->OpenComboList());
    ASSERT_TRUE(Grid()->CloseComboList(1));
    EXPECT_EQ(Grid()->ComboIndex(5, 2), 0);
    EXPECT_EQ(cam->requested, 0);
    EXPECT_EQ(cam->transition, kCamIdle);
}

TEST_F(ComboTest, CamBusyInItsPhaseShowsTheRequestedPositionAgain) {
    OpenCam();
    cam->requested = 1;
    cam->transition = kCamRequested;
    cam->AdvanceTime(0.5);
    SetActiveCell(5, 2);
    ASSERT_TRUE(Grid()->OpenComboList());
    ASSERT_TRUE(Grid()->CloseComboList(2));
    EXPECT_EQ(cam->requested, 1);
    EXPECT_EQ(Grid()->ComboIndex(5, 2), 1);
}

// -------------------------------------------------------------- kind filter

TEST_F(MainWindowNavigationTest, KindFilterRecountsOnlyWhenTheUntickedKindsChange) {
    CDlg1* w = Open();
    w->SetDlgItemText(mainwnd::kFindText, "X");
    w->SetDlgItemText(mainwnd::kFindCount, "");
    // OK with nothing changed (no keys stored = all ticked): no recount.
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([](CWnd* d) { ClickButton(d, IDOK); }));
    w->OnFilter();
    EXPECT_EQ(ControlText(mainwnd::kFindCount), "");
    // Unticking a kind recounts; the hidden button's menu item still works.
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([](CWnd* d) {
        xq::gui::ToggleCheckItem(d, 4772, 1);
        ClickButton(d, IDOK);
    }));
    w->SendMessage(WM_COMMAND, 40377, 0);
    EXPECT_EQ(ControlText(mainwnd::kFindCount), "(2件)");
    // Cancel: nothing.
    w->SetDlgItemText(mainwnd::kFindCount, "");
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", Code(IDCANCEL));
    w->OnFilter();
    EXPECT_EQ(ControlText(mainwnd::kFindCount), "");
    EXPECT_TRUE(user.done());
}

// -------------------------------------------------------------------- menu

struct NeedCase {
    const char* name;
    UINT item;
    int button;                       // disabled for the first try
    std::function<bool()> acted;      // what the item did
};

TEST_F(MainWindowNavigationTest, MenuItemsActOnlyWhileTheirButtonIsEnabled) {
    CDlg1* w = Open();
    auto queued = [] {
        auto q = XqApDocManager::instance().takeQueuedCommands();
        return q.empty() ? std::string() : q.back().text;
    };
    const NeedCase cases[] = {
        {"pick and locate", 40376, mainwnd::kPickLocate,
         [&] { return g_pendingPickMode == 1 && queued() == "WELKO_TORVIK_DO"; }},
        {"all drawings", 40374, mainwnd::kAllDrawings,
         [&] { return w->IsDlgButtonChecked(mainwnd::kAllDrawings) == BST_CHECKED; }},
        {"step mode", 40384, mainwnd::kStepMode,
         [&] { return w->IsDlgButtonChecked(mainwnd::kStepMode) == BST_CHECKED && w->m_stepMode == 1; }},
    };
    for (const NeedCase& c : cases) {
        g_pendingPickMode = 0;
        w->EnableControl(c.button, false);
        w->SendMessage(WM_COMMAND, c.item, 0);
        EXPECT_FALSE(c.acted()) << c.name;
        w->EnableControl(c.button, true);
        w->SendMessage(WM_COMMAND, c.item, 0);
        EXPECT_TRUE(c.acted()) << c.name;
    }
    // Items that need no button act always.
    g_pendingPickMode = 0;
    w->SendMessage(WM_COMMAND, 40393, 0);
    EXPECT_EQ(g_pendingPickMode, 3);
    EXPECT_EQ(queued(), "WELKO_TORVIK_DO");
    w->SendMessage(WM_COMMAND, 40373, 0);
    EXPECT_EQ(queued(), "WELKO_TORVIK_CLOSE");
    // Run while its button is disabled does nothing, even with a switch
    // requested.
    Grid()->Click(5, 1);
    ASSERT_TRUE(w->IsControlEnabled(mainwnd::kRun));
    w->EnableControl(mainwnd::kRun, false);
    w->SendMessage(WM_COMMAND, 40380, 0);
    EXPECT_EQ(w->m_stepHistory.size(), 1u);
    w->EnableControl(mainwnd::kRun, true);
    w->SendMessage(WM_COMMAND, 40380, 0);
    EXPECT_GT(w->m_stepHistory.size(), 1u);
}

TEST_F(MainWindowNavigationTest, OpenOperationsDoesNothingUntilASaveCreatedTheFile) {
    CDlg1* w = Open();
    ASSERT_FALSE(w->IsControlEnabled(mainwnd::kReplayOpr));
    w->SendMessage(WM_COMMAND, 40371, 0);  // no file dialog is asked
    EXPECT_EQ(Requests(UserRequestKind::OpenFileDialog), 0);
    w->OnSaveOpr();
    EXPECT_TRUE(w->IsControlEnabled(mainwnd::kReplayOpr));
    UserAnswer chosen;
    chosen.text = (folder / "MERIX-TORVIK.opr").string();
    chosen.code = IDOK;
    user.expect(UserRequestKind::OpenFileDialog, "", chosen);
    w->SendMessage(WM_COMMAND, 40371, 0);
    EXPECT_TRUE(user.done());
}

TEST_F(MainWindowNavigationTest, MenuBuildFollowsTheButtonsAndTheSelectedElement) {
    CDlg1* w = Open();
    HMENU menu = GetMenu(w->m_hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Greyed(menu, 40380));  // run disabled at start
    EXPECT_TRUE(Greyed(menu, 40383));
    EXPECT_FALSE(Checked(menu, 40374));
    EXPECT_FALSE(Present(menu, 40432));
    EXPECT_FALSE(Present(menu, 40396));  // no watch without a project of 20.0
    // No operable element under the active cell: the four items before the
    // last of the run menu are gone.
    SetActiveCell(1, 1);
    w->UpdateCommandStates();
    menu = GetMenu(w->m_hWnd);
    HMENU run = GetSubMenu(menu, 2);
    EXPECT_EQ(GetMenuItemCount(run), 8);
    EXPECT_FALSE(Present(menu, 40386));
    EXPECT_FALSE(Present(menu, 40390));
    EXPECT_TRUE(Present(menu, 40385));
    // On contact X, kept closed: its keep-closed item greyed, the others not.
    Grid()->Click(5, 1);  // a switch requested: Run usable
    contact->RequestOperation(&w->m_grid, 1);
    SetActiveCell(5, 3);
    w->CheckDlgButton(mainwnd::kAllDrawings, BST_CHECKED);
    w->UpdateCommandStates();
    menu = GetMenu(w->m_hWnd);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 2)), 12);
    EXPECT_TRUE(Greyed(menu, 40386));
    EXPECT_FALSE(Greyed(menu, 40388));
    EXPECT_FALSE(Greyed(menu, 40390));
    EXPECT_TRUE(Checked(menu, 40374));
    EXPECT_FALSE(Greyed(menu, 40380));
}

// A cell click and an operate entry each leave the menu built for the
// states after them (the run buttons they enabled, the element operated).
TEST_F(MainWindowNavigationTest, AnOperationLeavesTheMenuOfTheStatesAfterIt) {
    CDlg1* w = Open();
    ASSERT_TRUE(Greyed(GetMenu(w->m_hWnd), 40380));
    auto rebuilt = [w] {
        w->UpdateCommandStates();
        return xq::gui::DescribeMenu(GetMenu(w->m_hWnd));
    };

    Grid()->Click(5, 1);  // a switch requested: Run usable
    ASSERT_TRUE(w->IsControlEnabled(mainwnd::kRun));
    HMENU menu = GetMenu(w->m_hWnd);
    EXPECT_FALSE(Greyed(menu, 40380));
    EXPECT_FALSE(Greyed(menu, 40381));
    const std::string afterClick = xq::gui::DescribeMenu(menu);
    EXPECT_EQ(afterClick, rebuilt());

    // Keep contact X closed from the menu: its keep-closed item greys.
    SetActiveCell(5, 3);
    w->UpdateCommandStates();
    ASSERT_FALSE(Greyed(GetMenu(w->m_hWnd), 40386));
    w->SendMessage(WM_COMMAND, 40386, 0);
    menu = GetMenu(w->m_hWnd);
    EXPECT_TRUE(Greyed(menu, 40386));
    EXPECT_FALSE(Greyed(menu, 40388));
    const std::string afterOperate = xq::gui::DescribeMenu(menu);
    EXPECT_EQ(afterOperate, rebuilt());
    EXPECT_NE(afterOperate, afterClick);
    EXPECT_FALSE(w->m_menuBuildDue);
}

// The menu is built again only when something it shows changed: after each
// change alone, the window's menu is the one a fresh build gives, and with
// nothing changed it stays as it is.
TEST_F(MainWindowNavigationTest, TheMenuFollowsEachStateItShows) {
    CDlg1* w = Open();
    auto fresh = [w] {
        BuildDialogMenu(w, w->m_menuId, w->m_watchAvailable != 0, w->WatchWindowVisible(),
                        GetSelectedCellSymbolKind(w));
        return xq::gui::DescribeMenu(GetMenu(w->m_hWnd));
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"time chart button", [w] { w->EnableControl(mainwnd::kTimeChart, true); }},
        {"run button", [w] { w->EnableControl(mainwnd::kRun, true); }},
        {"run forward button", [w] { w->EnableControl(mainwnd::kRunForward, true); }},
        {"step back button", [w] { w->EnableControl(mainwnd::kStepBack, true); }},
        {"reset button", [w] { w->EnableControl(mainwnd::kReset, true); }},
        {"all drawings", [w] { w->CheckDlgButton(mainwnd::kAllDrawings, BST_CHECKED); }},
        {"step mode", [w] { w->CheckDlgButton(mainwnd::kStepMode, BST_CHECKED); }},
        {"an operable element", [this] { SetActiveCell(5, 3); }},
        {"its operation", [this] { contact->RequestOperation(&g_mainDialog->m_grid, 1); }},
        {"a cell without element", [this] { SetActiveCell(1, 1); }},
        {"add-in tools", [w] {
             AddinMenuItem item;
             item.caption = "Probe";
             w->m_addinTools.items.push_back(item);
             w->m_addinTools.menuCaption = "Tools";
         }},
        {"an add-in caption", [w] { w->m_addinTools.items[0].caption = "Probe 2"; }},
        {"the watch menu", [w] { w->m_watchAvailable = 1; }},
        {"another menu", [w] { w->m_menuId = 2007; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        w->UpdateCommandStates();  // the window's own menu again after the fresh build
        const std::string before = xq::gui::DescribeMenu(GetMenu(w->m_hWnd));
        change();
        w->UpdateCommandStates();
        const std::string shown = xq::gui::DescribeMenu(GetMenu(w->m_hWnd));
        EXPECT_NE(shown, before);
        EXPECT_EQ(shown, fresh());
    }
    // A menu set by another hand is replaced by the window's own.
    const std::string own = xq::gui::DescribeMenu(GetMenu(w->m_hWnd));
    HMENU replaced = GetMenu(w->m_hWnd);
    SetMenu(w->m_hWnd, CreateMenu());
    DestroyMenu(replaced);
    w->UpdateCommandStates();
    EXPECT_EQ(xq::gui::DescribeMenu(GetMenu(w->m_hWnd)), own);
    w->m_addinTools = AddinToolConfig();
}

TEST_F(MainWindowNavigationTest, TimeChartSaveFlagChoosesTheMenuWithItsItem) {
    os::SetMachineSettingsPath((folder / "machine.ini").string());
    for (int flag : {1, 0}) {
        ASSERT_TRUE(os::SetMachineDword(kFeatureFlagKey, "TvkSaveTimechart", static_cast<DWORD>(flag)));
        CDlg1* w = Open();
        EXPECT_EQ(w->m_menuId, flag ? 2007u : 1861u);
        EXPECT_EQ(Present(GetMenu(w->m_hWnd), 40432), flag == 1);
        Close();
    }
    os::SetMachineSettingsPath("");
}

// ------------------------------------------------------------------ layout

TEST_F(MainWindowNavigationTest, RestoreAppliesEverySavedKey) {
    for (int c = 0; c < 8; ++c) store("Col " + std::to_string(c), c == 3 ? 0 : 40 + c);
    store("MAIN_X", 120);
    store("MAIN_Y", 60);
    store("MAIN_W", 900);
    store("MAIN_H", 500);
    store("CHECK_DISPLAY", 1);
    store("STEPMODE_DISPLAY", 1);
    CDlg1* w = Open();
    HWND g = GridHandle();
    EXPECT_EQ(SSGetColWidthInPixels(g, 1), 40);
    EXPECT_EQ(SSGetColWidthInPixels(g, 8), 47);
    const CRect r = windowRect(w);
    EXPECT_EQ(r, CRect(120, 60, 1020, 560));
    EXPECT_EQ(w->IsDlgButtonChecked(mainwnd::kAllDrawings), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(w->IsDlgButtonChecked(mainwnd::kStepMode), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(w->m_stepMode, 1);
}

TEST_F(MainWindowNavigationTest, RestoreStopsAtTheFirstMissingColumnKey) {
    // Template size and place first, for comparison.
    CDlg1* plain = Open();
    const CRect templateRect = windowRect(plain);
    const int defaultWidth = SSGetColWidthInPixels(GridHandle(), 7);
    Close();
    std::filesystem::remove(storeFile);
    for (int c = 0; c < 5; ++c) store("Col " + std::to_string(c), 55);
    store("MAIN_X", 300);
    store("MAIN_Y", 300);
    store("STEPMODE_DISPLAY", 1);
    CDlg1* w = Open();
    EXPECT_EQ(SSGetColWidthInPixels(GridHandle(), 5), 55);
    EXPECT_EQ(SSGetColWidthInPixels(GridHandle(), 7), defaultWidth);
    EXPECT_EQ(windowRect(w), templateRect);
    EXPECT_EQ(w->m_stepMode, 0);
}

TEST_F(MainWindowNavigationTest, ClosingMaximisedKeepsTheLastSavedPlace) {
    store("MAIN_X", 222);
    store("MAIN_W", 777);
    CDlg1* w = Open();
    w->ShowWindow(SW_MAXIMIZE);
    Close();
    EXPECT_EQ(stored("MAIN_X"), 222);
    EXPECT_EQ(stored("MAIN_W"), 777);
    EXPECT_TRUE(stored("Col 7").has_value());
    EXPECT_EQ(stored("CHECK_DISPLAY"), 0);
}

TEST_F(MainWindowNavigationTest, SettingsThatCannotBeSavedAtTheLastCloseAreToldAndKept) {
    CDlg1* w = Open();
    w->SetWindowPos(nullptr, 140, 70, 900, 500, SWP_NOZORDER);
    std::optional<torvik::ui::DialogSettings> held; // another dialog's use of the store
    held.emplace();
    ASSERT_TRUE(held->IsOpen());
    Close();
    // The window's writes wait for the last use of the store; they are read
    // at once all the same.
    int value = 0;
    ASSERT_TRUE(held->ReadInt("MAIN_X", value));
    EXPECT_EQ(value, 140);
    EXPECT_FALSE(std::filesystem::exists(storeFile));
    // The file's place is taken by a folder when the last use ends.
    std::filesystem::create_directories(storeFile);
    os::ClearFailedWrites();
    XqCommandLineCapture commandLine;
    held.reset();
    EXPECT_EQ(commandLine.text(), "The user settings could not be written to " + storeFile + ".");
    ASSERT_EQ(os::FailedWrites().size(), 1u); // one save for every key, not one per key
    EXPECT_EQ(os::FailedWrites()[0].path, storeFile);
    os::ClearFailedWrites();
    // The place is free again: the kept writes reach the file at the next close.
    std::filesystem::remove(storeFile);
    EXPECT_EQ(stored("MAIN_X"), 140);
    EXPECT_EQ(stored("MAIN_W"), 900);
    EXPECT_TRUE(std::filesystem::is_regular_file(storeFile));
}

// -------------------------------------------------------------------- find

// Route 0: K#1, K51; route 1: ab, axb (coils, all on one page).
class FindTest : public MainWindowNavigationTest {
protected:
    CDlg1* OpenNames() {
        std::vector<CSymbolState*> r0{new CCoil("K#1", Key(1)), new CCoil("K51", Key(2))};
        std::vector<CSymbolState*> r1{new CCoil("ab", Key(3)), new CCoil("axb", Key(4))};
        return OpenWith({r0, r1}, {Source("PS2 P-N", 0, 1)});
    }
    int Count(const std::string& text) {
        g_mainDialog->SetDlgItemText(mainwnd::kFindText, text.c_str());
        return g_mainDialog->FindInGrid(false, true);
    }
    void F3(bool shift) {
        MSG msg{};
        msg.hwnd = g_mainDialog->m_hWnd;
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_F3;
        SetKeyDown(VK_SHIFT, shift);
        g_mainDialog->PreTranslateMessage(&msg);
        SetKeyDown(VK_SHIFT, false);
    }
};

TEST_F(FindTest, SpacesAreDroppedAndTheMatchsSpecialCharactersAreTakenLiterally) {
    OpenNames();
    EXPECT_EQ(Count("#1"), 1);    // not K51: "#" is no digit wildcard here
    EXPECT_EQ(Count("a b"), 1);   // ab, not axb
    EXPECT_EQ(Count("*b"), 2);
    EXPECT_EQ(Count("K?1"), 0);   // "?" is literal
    EXPECT_EQ(ControlText(mainwnd::kFindCount), "(0件)");
}

TEST_F(FindTest, ForwardWrapsFromTheLastMatchAndBackwardFromTheFirst) {
    CDlg1* w = OpenNames();
    w->SetDlgItemText(mainwnd::kFindText, "K");
    SetActiveCell(1, 1);
    ClickButton(w, mainwnd::kFindNext);
    EXPECT_EQ(ActiveCell(), std::make_pair(3, 2));
    EXPECT_EQ(ControlText(mainwnd::kFindCount), "(2件)");
    F3(false);
    EXPECT_EQ(ActiveCell(), std::make_pair(6, 2));
    F3(false);  // at the last match: back to the first
    EXPECT_EQ(ActiveCell(), std::make_pair(3, 2));
    F3(true);   // at the first match backward: the last one
    EXPECT_EQ(ActiveCell(), std::make_pair(6, 2));
    F3(true);
    EXPECT_EQ(ActiveCell(), std::make_pair(3, 2));
}

TEST_F(FindTest, NoMatchTellsTheUserAndCountsZero) {
    CDlg1* w = OpenNames();
    SetActiveCell(4, 3);
    w->SetDlgItemText(mainwnd::kFindText, "nothing");
    user.expect(UserRequestKind::MessageBox, "", Code(IDOK));
    ClickButton(w, mainwnd::kFindNext);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(Messages(), (std::vector<std::string>{WELKORES_LoadString(7948)}));
    EXPECT_EQ(ControlText(mainwnd::kFindCount), "(0件)");
    EXPECT_EQ(ActiveCell(), std::make_pair(4, 3));
}

TEST_F(FindTest, HiddenRowsAreNotSearched) {
    CDlg1* w = OpenNames();
    EXPECT_EQ(Count("b"), 2);
    w->m_rowFilter[1] = false;
    w->ApplyViewFilter(true);
    EXPECT_EQ(Count("b"), 0);
}

// ------------------------------------------------- grid layout and numbers

// Route 0: button P, contact C, coil A; route 1: P, C, coil B (the same
// first two elements); route 2 in drawing b: coil D, contacts E, F, G;
// route 3: coil H.
class GridLayoutTest : public MainWindowNavigationTest {
protected:
    CDlg1* OpenLayout() {
        other = (folder / "b.dxf").string();
        auto* p = new CButtonCoil("PB7", Key(1, "PB7"), true, false, 0);
        auto* c = new CCont("CX9", Key(2, "CX9"), 1);
        auto* a = new CCoil("A", Key(3, "A"));
        auto* b = new CCoil("B", Key(4, "B"));
        auto* d = new CCoil("D", g_extractionStore->MakeSymKey(other, "00000000000000A1"));
        auto* e = new CCont("E", g_extractionStore->MakeSymKey(other, "00000000000000A2"), 1);
        auto* f = new CCont("F", g_extractionStore->MakeSymKey(other, "00000000000000A3"), 1);
        auto* g = new CCont("G", g_extractionStore->MakeSymKey(other, "00000000000000A4"), 1);
        auto* h = new CCoil("H", Key(5, "H"));
        CDlg1* w = OpenWith({{p, c, a}, {p, c, b}, {d, e, f, g}, {h}}, {Source("PS2 P-N", 0, 3)});
        // The rows of every drawing.
        w->CheckDlgButton(mainwnd::kAllDrawings, BST_CHECKED);
        w->OnViewFilterChanged();
        return w;
    }
    std::string other;
};

TEST_F(GridLayoutTest, LongestRouteOfFourGivesFourteenColumnsAndNumberedHeaders) {
    CDlg1* w = OpenLayout();
    EXPECT_EQ(SSGetMaxCols(GridHandle()), 14);
    const std::string format = WELKORES_LoadString(7987);
    for (int n = 1; n <= 4; ++n) {
        char expected[128];
        std::snprintf(expected, sizeof expected, format.c_str(), n);
        EXPECT_EQ(w->m_grid.GetCellText(3 * n, 0), expected) << n;
        EXPECT_EQ(w->m_grid.GetCellText(3 * n + 1, 0), WELKORES_LoadString(7988)) << n;
    }
    // Route 0 has three elements: columns 12 to 14 grey.
    EXPECT_EQ(w->m_grid.GetBackColor(12, 2), 0x808080u);
    EXPECT_NE(w->m_grid.GetBackColor(11, 2), 0x808080u);
}

TEST_F(GridLayoutTest, RepeatedLeadingElementsAreLightGreyTextCellsThatTheFindSkips) {
    CDlg1* w = OpenLayout();
    for (int col = 3; col <= 8; ++col) EXPECT_EQ(w->m_grid.GetBackColor(col, 3), 0xD3D3D3u) << col;
    EXPECT_NE(w->m_grid.GetBackColor(9, 3), 0xD3D3D3u);
    EXPECT_EQ(CellTypeAt(5, 2), kSpreadTypeButton);
    EXPECT_NE(CellTypeAt(5, 3), kSpreadTypeButton);
    EXPECT_EQ(w->m_grid.GetCellText(5, 3), Shown(5, 2));
    w->SetDlgItemText(mainwnd::kFindText, "PB7");
    EXPECT_EQ(w->FindInGrid(false, true), 1);
    w->SetDlgItemText(mainwnd::kFindText, "CX9");
    EXPECT_EQ(w->FindInGrid(false, true), 1);
}

// The types the build gives whole: the conducts column one check box type
// in every row, as the first row's cursor call made it; the repeated state
// and kind cells the edit type of SetEditCell(64, 0, 0, 0), locked, with
// the text shown in the row above.
TEST_F(GridLayoutTest, TheConductsColumnIsOneCheckBoxTypeAndRepeatedCellsAreLockedEditCells) {
    CDlg1* w = OpenLayout();
    const HWND hwnd = GridHandle();
    SpreadCellType first;
    ASSERT_TRUE(SSGetCellType(hwnd, 2, 2, &first));
    EXPECT_EQ(first.Type, kSpreadTypeCheckBox);
    EXPECT_NE(first.Pictures[0], nullptr);
    for (int row = 3; row <= 5; ++row) {
        SpreadCellType type;
        ASSERT_TRUE(SSGetCellType(hwnd, 2, row, &type));
        EXPECT_EQ(type, first) << row;
    }
    // A repeated combo cell, or a repeated button in a state column, becomes
    // an edit cell showing the text; the other repeated cells keep the type
    // they had. Route 1 repeats button P and contact C of route 0.
    SpreadCellType edit;
    SSSetTypeEdit(&edit, 0, 64, 0, 0);
    int edited = 0;
    for (int col : {4, 5, 7, 8}) {
        SpreadCellType above, type;
        ASSERT_TRUE(SSGetCellType(hwnd, col, 2, &above));
        ASSERT_TRUE(SSGetCellType(hwnd, col, 3, &type));
        EXPECT_NE(above, edit) << col;
        const bool becomesText =
            above.Type == kSpreadTypeComboBox || (above.Type == kSpreadTypeButton && (col == 5 || col == 8));
        if (!becomesText) continue;
        ++edited;
        EXPECT_EQ(type, edit) << col;
        EXPECT_TRUE(SSGetLock(hwnd, col, 3)) << col;
        EXPECT_EQ(w->m_grid.GetCellText(col, 3), Shown(col, 2)) << col;
    }
    EXPECT_GE(edited, 1);
}

TEST_F(GridLayoutTest, RowNumbersCountVisibleRowsAndNameTheDrawingWhereItChangesInTheList) {
    CDlg1* w = OpenLayout();
    const std::string a = DrawingDisplayName(drawing);
    const std::string b = DrawingDisplayName(other);
    EXPECT_EQ(w->m_grid.GetCellText(1, 2), "1(" + a + ")");
    EXPECT_EQ(w->m_grid.GetCellText(1, 3), "2");
    EXPECT_EQ(w->m_grid.GetCellText(1, 4), "3(" + b + ")");
    EXPECT_EQ(w->m_grid.GetCellText(1, 5), "4(" + a + ")");
    // With drawing b's row hidden, route 3 still follows it in the list.
    w->m_rowFilter[2] = false;
    w->ApplyViewFilter(true);
    EXPECT_EQ(w->m_grid.GetCellText(1, 5), "3(" + a + ")");
    // Only the current drawing's rows: drawing b's row goes, columns after
    // the widest remaining route (3 elements) are hidden.
    w->m_rowFilter[2] = true;
    w->CheckDlgButton(mainwnd::kAllDrawings, BST_UNCHECKED);
    w->SendMessage(WM_COMMAND, MAKEWPARAM(mainwnd::kAllDrawings, BN_CLICKED), 0);
    EXPECT_TRUE(RowHidden(4));
    EXPECT_FALSE(RowHidden(5));
    EXPECT_TRUE(ColHidden(12));
    EXPECT_FALSE(ColHidden(11));
}

} // namespace
