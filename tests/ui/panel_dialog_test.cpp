// The panel-operation dialog over a main window with a cam switch SS
// (OFF, AUTO, MAN) and a momentary push button PB, each on a panel group of
// its own: which groups open it, the main and compact windows hidden and
// given back, the dial's labels clicked, the button pressed and held, and
// the close that lets a held button go.

#include "MainWindowFixture.h"

#include "engine/elements/ButtonCoil.h"
#include "platform/gui/Dump.h"
#include "engine/elements/CamSwitch.h"
#include "ui/dialogs/SmallDlg.h"
#include "ui/drawingdisplay/DrawingDisplay.h"
#include "ui/mainwindow/PanelDialogSlot.h"
#include "ui/panel/CBanzuDlg.h"
#include "ui/panel/PanelGroups.h"

namespace {

class PanelDialogTest : public MainWindowTest {
protected:
    void TearDown() override {
        CancelPanelDialog();
        if (g_smallWindow) {
            g_smallWindow->DestroyWindow();
            delete g_smallWindow;
            g_smallWindow = nullptr;
        }
        MainWindowTest::TearDown();
    }
    // Route 0: SS and lamp L1; route 1: PB and lamp L2. Groups: SS with L1,
    // PB with L2, and a lamp-only group that the dialog does not show.
    CDlg1* OpenPanel(bool withOperable = true) {
        cam = new CCamSwitch("SS", Key(1, "SS"), kCamAlternate, "OFF\tAUTO\tMAN");
        auto* l1 = new CFuka("L1", Key(2, "L1"));
        button = new CButtonCoil("PB", Key(3, "PB"), true, false, kButtonAsContact);
        auto* l2 = new CFuka("L2", Key(4, "L2"));
        CDlg1* w = OpenWith({{cam, l1}, {button, l2}}, {Source("PS2 P-N", 0, 1)});
        if (withOperable) {
            w->m_panelGroups.push_back(new PanelSymbolGroup{Key(10, "BAN1"), {cam, l1}});
            w->m_panelGroups.push_back(new PanelSymbolGroup{Key(11, "BAN2"), {button, l2}});
        }
        w->m_panelGroups.push_back(new PanelSymbolGroup{Key(12, "BAN3"), {l1}});
        return w;
    }
    CBanzuDlg* Panel() {
        ShowPanelDialog();
        xq::gui::PumpMessages();
        return g_panelDialog;
    }
    void Choose(int index) { xq::gui::ChooseItem(g_panelDialog, panel::kGroups, index); xq::gui::PumpMessages(); }
    // A click in the middle of a label of the dial.
    void ClickLabel(int label) {
        CBanzuDlg* d = g_panelDialog;
        const DialBox box = d->LabelBoxes().at(static_cast<std::size_t>(label));
        const RECT dial = d->DialArea();
        const double scale = (dial.bottom - dial.top) / 1000.0;
        const int x = dial.left + (dial.right - dial.left) / 2 + static_cast<int>((box.left + box.right) / 2.0 * scale);
        const int y = dial.top + (dial.bottom - dial.top) / 2 - static_cast<int>((box.bottom + box.top) / 2.0 * scale);
        d->SendMessage(WM_LBUTTONDOWN, 1, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        xq::gui::PumpMessages();
    }
    void PressFace() {
        xq::gui::ClickButton(g_panelDialog, panel::kButtonFace);
        xq::gui::PumpMessages();
    }
    std::string FaceText() { return itemText(g_panelDialog, panel::kButtonFace); }
    bool Enabled(int id) { return g_panelDialog->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    bool Shown(int id) { return g_panelDialog->GetDlgItem(id)->IsWindowVisible() != FALSE; }

    CCamSwitch* cam = nullptr;
    CButtonCoil* button = nullptr;
};

TEST_F(PanelDialogTest, AWindowWithoutACamSwitchOrButtonGroupOpensNothing) {
    CDlg1* w = OpenPanel(false);
    std::vector<PanelSymbolGroup*> groups;
    w->CollectPanelSymbols(groups);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
}

TEST_F(PanelDialogTest, OpensOnTheOperableGroupsAndHidesTheMainWindowUntilItCloses) {
    CDlg1* w = OpenPanel();
    CBanzuDlg* d = Panel();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsWindowVisible());
    EXPECT_FALSE(w->IsWindowVisible());
    auto* combo = static_cast<CComboBox*>(d->GetDlgItem(panel::kGroups));
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(d->SelectedGroup(), 0);
    EXPECT_EQ(d->OperatingElement(), cam);
    // A second open while one is there does nothing.
    ShowPanelDialog();
    EXPECT_EQ(g_panelDialog, d);
    d->SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    d->OnCancel();
    EXPECT_EQ(g_panelDialog, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(stored("banzu_X"), 40);
    EXPECT_EQ(stored("banzu_Y"), 30);
    EXPECT_GT(stored("banzu_W").value_or(0), 0);
}

// Behind the compact window (Esc on the main window) both stay as they were:
// the compact window comes back, the main window stays hidden.
TEST_F(PanelDialogTest, TheCompactWindowIsHiddenAndGivenBackAsItWas) {
    CDlg1* w = OpenPanel();
    w->OnCancel();
    ASSERT_NE(g_smallWindow, nullptr);
    ASSERT_TRUE(g_smallWindow->IsWindowVisible());
    CBanzuDlg* d = Panel();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(g_smallWindow->IsWindowVisible());
    EXPECT_FALSE(w->IsWindowVisible());
    d->OnCancel();
    EXPECT_TRUE(g_smallWindow->IsWindowVisible());
    EXPECT_FALSE(w->IsWindowVisible());
}

TEST_F(PanelDialogTest, TheDialShowsTheCamSwitchAndTheButtonFaceTheButton) {
    OpenPanel();
    CBanzuDlg* d = Panel();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Shown(panel::kDial));
    EXPECT_FALSE(Shown(panel::kButtonFace));
    ASSERT_EQ(d->LabelBoxes().size(), 3u);
    // The frame is laid round the dial: as far from it on the right and
    // bottom as on the left and top.
    CRect frame, dial;
    d->GetDlgItem(panel::kFrame)->GetWindowRect(&frame);
    d->GetDlgItem(panel::kDial)->GetWindowRect(&dial);
    EXPECT_EQ(frame.right - dial.right, dial.left - frame.left);
    EXPECT_EQ(frame.bottom - dial.bottom, dial.top - frame.top);
    Choose(1);
    EXPECT_FALSE(Shown(panel::kDial));
    EXPECT_TRUE(Shown(panel::kButtonFace));
    EXPECT_NE(xq::gui::DumpWindow(d->m_hWnd).find("bitmap 1001"), std::string::npos);  // released
}

TEST_F(PanelDialogTest, ALabelClickedTurnsTheSwitchAndTheGridFollows) {
    CDlg1* w = OpenPanel();
    ASSERT_NE(Panel(), nullptr);
    const std::size_t steps = w->m_stepHistory.size();
    ClickLabel(0);  // OFF, the position shown: nothing runs
    EXPECT_EQ(w->m_stepHistory.size(), steps);
    EXPECT_EQ(cam->transition, kCamIdle);
    ClickLabel(1);  // AUTO
    EXPECT_EQ(cam->position, 1);
    EXPECT_EQ(cam->transition, kCamIdle);
    EXPECT_GT(w->m_stepHistory.size(), steps);
    EXPECT_EQ(Grid()->ComboIndex(5, 2), 1);
}

TEST_F(PanelDialogTest, AClickWhileTheSwitchMovesRunsOnWithoutANewRequest) {
    CDlg1* w = OpenPanel();
    ASSERT_NE(Panel(), nullptr);
    cam->requested = 2;
    cam->transition = kCamReturn;
    const std::size_t steps = w->m_stepHistory.size();
    ClickLabel(1);
    EXPECT_NE(cam->requested, 1);
    EXPECT_NE(cam->position, 1);
    EXPECT_GT(w->m_stepHistory.size(), steps);
}

TEST_F(PanelDialogTest, AHeldMomentaryButtonLocksTheGroupAndTheCloseLetsItGo) {
    CDlg1* w = OpenPanel();
    CBanzuDlg* d = Panel();
    ASSERT_NE(d, nullptr);
    Choose(1);
    PressFace();
    EXPECT_TRUE(IsButtonGroupLatched(*w->m_panelGroups[1]));
    EXPECT_FALSE(Enabled(panel::kGroups));
    EXPECT_EQ(FaceText(), "復帰");
    d->OnCancel();
    // The close ran once more: the button is back at rest.
    EXPECT_FALSE(IsButtonGroupLatched(*w->m_panelGroups[1]));
    EXPECT_EQ(button->GetState(), 0);
}

TEST_F(PanelDialogTest, AButtonThatStaysIsPutBackByTheNextPress) {
    CDlg1* w = OpenPanel();
    button->stays = 1;
    CBanzuDlg* d = Panel();
    ASSERT_NE(d, nullptr);
    Choose(1);
    PressFace();
    EXPECT_TRUE(IsButtonGroupLatched(*w->m_panelGroups[1]));
    // Not held: the group can be left.
    EXPECT_TRUE(Enabled(panel::kGroups));
    PressFace();
    EXPECT_FALSE(IsButtonGroupLatched(*w->m_panelGroups[1]));
}

TEST_F(PanelDialogTest, TheCircuitButtonWithoutAPathDoesNothing) {
    OpenPanel();
    CBanzuDlg* d = Panel();
    ASSERT_NE(d, nullptr);
    XqApDocument* before = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    const SymKey saved = cam->key;
    cam->key = SymKey{};
    xq::gui::ClickButton(d, panel::kCircuit);
    cam->key = saved;
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), before);
    EXPECT_EQ(g_panelDialog, d);
}

TEST_F(PanelDialogTest, TheCloseCommandCancelsThePanelFirst) {
    OpenPanel();
    ASSERT_NE(Panel(), nullptr);
    CancelPanelDialog();
    EXPECT_EQ(g_panelDialog, nullptr);
    EXPECT_TRUE(g_mainDialog->IsWindowVisible());
}

} // namespace
