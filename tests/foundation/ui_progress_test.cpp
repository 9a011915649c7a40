// The progress window: opened by a progress scope from the product's
// template, moved by SetProgress, which serves queued messages for at most
// 50 ms and drops keyboard and mouse input, and closed at the scope's final
// position.

#include "foundation/WaitDlg.h"
#include "ui_fixture.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Dump.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/WelkoUi.h"

#include <stdexcept>

namespace {

constexpr UINT WM_TEST_PROBE = WM_APP + 7;
constexpr UINT WM_TEST_TICK = WM_APP + 8;

// A window that counts what reaches it.
class Target : public CWnd {
public:
    int keys = 0;
    int clicks = 0;
    int paints = 0;
    int ticks = 0;
    std::function<void()> onProbe;
    os::TestOsClock* clock = nullptr;
    ULONGLONG tickMs = 20;

    void OnKeyDown(UINT, UINT, UINT) { ++keys; }
    void OnLButtonDown(UINT, CPoint) { ++clicks; }
    void OnPaint() {
        CPaintDC dc(this);
        ++paints;
    }
    LRESULT OnProbe(WPARAM, LPARAM) {
        if (onProbe) onProbe();
        return 0;
    }
    // Each tick takes tickMs.
    LRESULT OnTick(WPARAM, LPARAM) {
        ++ticks;
        if (clock) clock->Advance(tickMs);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Target, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_MESSAGE(WM_TEST_PROBE, OnProbe)
    ON_MESSAGE(WM_TEST_TICK, OnTick)
END_MESSAGE_MAP()

int BarPosition(CWaitDlg* dialog) {
    return static_cast<int>(dialog->SendDlgItemMessage(kWaitDlgProgressBarId, PBM_GETPOS));
}
int BarMaximum(CWaitDlg* dialog) {
    return static_cast<int>(dialog->SendDlgItemMessage(kWaitDlgProgressBarId, PBM_GETRANGE, FALSE));
}
std::string LineText(CWaitDlg* dialog) {
    return GetWindowTextString(::GetDlgItem(dialog->m_hWnd, kWaitDlgTextId));
}

int WaitDialogsAlive() {
    int n = 0;
    for (HWND h : xq::gui::TopLevelWindows())
        if (h->cwnd && h->cwnd->IsKindOf(RUNTIME_CLASS(CWaitDlg))) ++n;
    return n;
}

class ProgressTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        setString(kWaitDlgCaptionStringId, "Building the circuit model");
        ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
        target.clock = &clock;
        xq::gui::PumpMessages();
        target.paints = 0;
    }
    void TearDown() override {
        ProgressDialogScope scope;
        CloseProgressDialog(&scope);
        target.DestroyWindow();
        UiTest::TearDown();
    }
    Target target;
};

} // namespace

TEST_F(ProgressTest, ScopeOpensTheWindowAtThirtyAndClosesItAtTheFinalPosition) {
    g_progressCount = 12;
    ProgressDialogScope scope;
    ShowProgressDialog(&scope, true, 99);
    ASSERT_NE(g_progressDialog, nullptr);
    EXPECT_EQ(g_progressCount, 0);
    EXPECT_EQ(scope.finalPosition, 99);

    CWaitDlg* dialog = g_progressDialog;
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(::GetParent(dialog->m_hWnd), QBMFC_HostMainWindow()->m_hWnd);
    EXPECT_EQ(dialog->GetOwnerWindow(), QBMFC_HostMainWindow());
    EXPECT_EQ(dialog->GetTemplateId(), 573u);
    EXPECT_EQ(GetWindowTextString(dialog->m_hWnd), "Building the circuit model");
    EXPECT_EQ(dialog->GetPosition(), 30);
    EXPECT_EQ(BarPosition(dialog), 30);
    EXPECT_EQ(BarMaximum(dialog), 100);
    EXPECT_EQ(dialog->GetMaximum(), 100);
    EXPECT_STREQ(dialog->GetRuntimeClass()->m_lpszClassName, "CWaitDlg");
    // The resource module that was current before is current again.
    EXPECT_NE(AfxGetResourceHandle(), module);

    dialog->SetProgress(60, "1200 / ...");
    EXPECT_EQ(BarPosition(dialog), 60);
    EXPECT_EQ(LineText(dialog), "1200 / ...");
    dialog->SetProgress(70, nullptr);  // no text: the line keeps its text
    EXPECT_EQ(LineText(dialog), "1200 / ...");
    dialog->SetText("50 / ...");       // the text alone: the bar stays
    EXPECT_EQ(LineText(dialog), "50 / ...");
    EXPECT_EQ(BarPosition(dialog), 70);

    // While it closes, the window shows the final position and still serves
    // the messages that wait.
    int positionWhileClosing = -1;
    int barWhileClosing = -1;
    target.onProbe = [&] {
        ASSERT_NE(g_progressDialog, nullptr);
        positionWhileClosing = g_progressDialog->GetPosition();
        barWhileClosing = BarPosition(g_progressDialog);
    };
    ::PostMessage(target.m_hWnd, WM_TEST_PROBE);
    HWND window = dialog->m_hWnd;
    g_progressCount = 5;
    CloseProgressDialog(&scope);
    EXPECT_EQ(positionWhileClosing, 99);
    EXPECT_EQ(barWhileClosing, 99);
    EXPECT_EQ(g_progressDialog, nullptr);
    EXPECT_EQ(g_progressCount, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(WaitDialogsAlive(), 0);
}

TEST_F(ProgressTest, ScopeWithoutShowMakesNoWindowAndClosingOnlyResetsTheCount) {
    const size_t windowsBefore = xq::gui::TopLevelWindows().size();
    g_progressCount = 7;
    {
        CProgressDialogScope scope(false, 80);
        EXPECT_EQ(g_progressDialog, nullptr);
        EXPECT_EQ(g_progressCount, 7);
        EXPECT_EQ(xq::gui::TopLevelWindows().size(), windowsBefore);
    }
    EXPECT_EQ(g_progressCount, 0);
    EXPECT_EQ(g_progressDialog, nullptr);
}

TEST_F(ProgressTest, ScopeClosesTheWindowWhenTheWorkThrows) {
    try {
        CProgressDialogScope scope(true);
        ASSERT_NE(g_progressDialog, nullptr);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(g_progressDialog, nullptr);
    EXPECT_EQ(WaitDialogsAlive(), 0);
}

TEST_F(ProgressTest, SecondOpeningReplacesTheWindowThatIsStillOpen) {
    ProgressDialogScope first, second;
    ShowProgressDialog(&first, true, 99);
    ShowProgressDialog(&second, true, 99);
    EXPECT_EQ(WaitDialogsAlive(), 1);
    CloseProgressDialog(&second);
    EXPECT_EQ(WaitDialogsAlive(), 0);
}

TEST_F(ProgressTest, WithoutItsTemplateNoWindowIsOpened) {
    const xq::gui::DialogTemplate saved = *xq::gui::FindDialogTemplate(module, kWaitDlgTemplateId);
    module->dialogs.erase(kWaitDlgTemplateId);
    ProgressDialogScope scope;
    ShowProgressDialog(&scope, true, 99);
    module->addDialog(saved);
    EXPECT_EQ(g_progressDialog, nullptr);
    EXPECT_EQ(WaitDialogsAlive(), 0);
    CloseProgressDialog(&scope);
    EXPECT_EQ(g_progressCount, 0);
}

TEST_F(ProgressTest, SetProgressDropsKeyboardAndMouseInputAndServesPaint) {
    CProgressDialogScope scope(true);
    ASSERT_NE(g_progressDialog, nullptr);
    const int sleepsBefore = clock.SleepCount();

    xq::gui::PostKey(target.m_hWnd, 'A');
    xq::gui::PostClick(target.m_hWnd, 5, 5);
    ::PostMessage(target.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    target.Invalidate();
    g_progressDialog->SetProgress(40, "12");

    EXPECT_EQ(target.keys, 0);    // the key press is lost
    EXPECT_EQ(target.clicks, 0);  // and so is the click
    EXPECT_EQ(target.paints, 1);  // the paint was served
    EXPECT_EQ(xq::gui::QueuedMessageCount(), 0u);  // the input was removed, not left waiting
    EXPECT_EQ(clock.SleepCount(), sleepsBefore + 1);  // the processor was yielded once

    // After the progress window pumped, input reaches the window again.
    xq::gui::PostKey(target.m_hWnd, 'B');
    xq::gui::PumpMessages();
    EXPECT_EQ(target.keys, 1);
}

TEST_F(ProgressTest, SetProgressServesMessagesForAtMostFiftyMilliseconds) {
    CProgressDialogScope scope(true);
    ASSERT_NE(g_progressDialog, nullptr);
    for (int i = 0; i < 10; ++i) ::PostMessage(target.m_hWnd, WM_TEST_TICK);

    // Each message takes 20 ms: after the third, more than 50 ms have passed.
    g_progressDialog->SetProgress(50, nullptr);
    EXPECT_EQ(target.ticks, 3);
    EXPECT_EQ(xq::gui::QueuedMessageCount(), 7u);

    // Exactly 50 ms is not yet more than 50 ms: the third message of 25 ms ends the slice.
    target.tickMs = 25;
    g_progressDialog->SetProgress(60, nullptr);
    EXPECT_EQ(target.ticks, 6);
    EXPECT_EQ(xq::gui::QueuedMessageCount(), 4u);

    // Messages that take no time are served until the queue is empty.
    target.tickMs = 0;
    g_progressDialog->SetProgress(70, nullptr);
    EXPECT_EQ(target.ticks, 10);
    EXPECT_EQ(xq::gui::QueuedMessageCount(), 0u);
}

TEST_F(ProgressTest, DumpShowsTheWindowAsTheUserSeesIt) {
    CProgressDialogScope scope(true);
    ASSERT_NE(g_progressDialog, nullptr);
    g_progressDialog->SetProgress(45, "route 3");
    const std::string dump = xq::gui::DumpWindow(g_progressDialog->m_hWnd);
    EXPECT_NE(dump.find("\"Building the circuit model\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("2063 progress 45 range=0..100"), std::string::npos) << dump;
    EXPECT_NE(dump.find("2066 static \"route 3\""), std::string::npos) << dump;
}
