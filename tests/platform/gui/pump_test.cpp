/*
 * Checks how the message pump orders, filters, drops and times messages. A window that writes down
 * what reaches it is the common witness: tests post messages, set timers or simulate input, move a
 * clock by hand, pump, and compare the list. Nothing reaches the window from the queue until
 * PumpMessages or a peek loop runs, so expectations placed before the pump are as telling as those
 * after it. Time stands still unless a test advances it, which makes timer limits and pump budgets
 * exact to the millisecond.
 */
#include "GuiFixture.h"
#include "platform/os/OsClock.h"

#include <string>
#include <vector>

using namespace xq::gui;

namespace {

// Notes the message first and then passes it on, so default handling still takes place. Key
// releases and other unlisted messages below WM_APP leave no entry, which matters when entries are
// compared with message counts.
class Recorder : public CWnd {
public:
    std::vector<std::string> got;
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == WM_TIMER) got.push_back("timer " + std::to_string(w));
        else if (msg == WM_KEYDOWN) got.push_back("key " + std::to_string(w));
        else if (msg == WM_MOUSEMOVE) got.push_back("mouse");
        else if (msg == WM_PAINT) got.push_back("paint");
        else if (msg >= WM_APP) got.push_back("app " + std::to_string(msg - WM_APP));
        return CWnd::WindowProc(msg, w, l);
    }
};

} // namespace

class PumpTest : public GuiTest {
protected:
    // The window is created without WS_VISIBLE, so no paint is pending to disturb the counts until
    // a test shows it. The clock starts at 1000 ms.
    void SetUp() override {
        GuiTest::SetUp();
        UseManualClock(1000);
        ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "r", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    }
    Recorder wnd;
};

TEST_F(PumpTest, TimersFireWhenTheClockPassesTheirTime) {
    ASSERT_EQ(wnd.SetTimer(1234, 500), 1234u);
    PumpMessages();
    EXPECT_TRUE(wnd.got.empty());
    // One millisecond short of the interval; the next step of 1 ms reaches it exactly, and that is
    // enough to fire.
    AdvanceClock(499);
    PumpMessages();
    EXPECT_TRUE(wnd.got.empty());
    AdvanceClock(1);
    PumpMessages();
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"timer 1234"}));
    // Once per pass even when several intervals went by; then due one interval later.
    AdvanceClock(2000);
    // The clock goes from 1500 to 3500, four intervals, yet one message arrives. The next is due
    // at 4000, so 3999 brings nothing and 4000 does.
    PumpMessages();
    EXPECT_EQ(wnd.got.size(), 2u);
    AdvanceClock(499);
    PumpMessages();
    EXPECT_EQ(wnd.got.size(), 2u);
    AdvanceClock(1);
    PumpMessages();
    EXPECT_EQ(wnd.got.size(), 3u);
    EXPECT_TRUE(wnd.KillTimer(1234));
    // The timer is already gone, and the second call says so.
    EXPECT_FALSE(wnd.KillTimer(1234));
    AdvanceClock(5000);
    PumpMessages();
    EXPECT_EQ(wnd.got.size(), 3u);
}

TEST_F(PumpTest, TimersOfADestroyedWindowStop) {
    wnd.SetTimer(7, 10);
    wnd.PostMessage(WM_APP + 1);
    wnd.DestroyWindow();
    AdvanceClock(100);
    // Destroying the window took both its posted message and its timer along, so the pump finds
    // nothing to count.
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_TRUE(wnd.got.empty());
}

TEST_F(PumpTest, PostedMessagesArriveInOrderOnlyWhenPumped) {
    wnd.PostMessage(WM_APP + 1);
    wnd.PostMessage(WM_APP + 2);
    EXPECT_TRUE(wnd.got.empty());
    EXPECT_EQ(QueuedMessageCount(), 2u);
    MSG m;
    // PM_NOREMOVE looks at the oldest message and leaves it queued, so both are still there for
    // PumpMessages.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_APP + 1);
    EXPECT_EQ(QueuedMessageCount(), 2u);
    EXPECT_EQ(PumpMessages(), 2);
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"app 1", "app 2"}));
}

TEST_F(PumpTest, InputIsDroppedWhenAskedAndEverythingElseIsDispatched) {
    // Keyboard 0x100-0x109 and mouse 0x200-0x20D are input; their neighbours are not.
    for (UINT msg : {0x100u, 0x109u, 0x200u, 0x20Du}) EXPECT_TRUE(IsInputMessage(msg)) << msg;
    for (UINT msg : {0xFFu, 0x10Au, 0x1FFu, 0x20Eu}) EXPECT_FALSE(IsInputMessage(msg)) << msg;

    PostKey(wnd.m_hWnd, VK_ESCAPE);
    MoveMouse(wnd.m_hWnd, 3, 4);
    wnd.PostMessage(WM_APP + 3);
    // The window was hidden until now; showing it adds the one paint counted below.
    wnd.ShowWindow(SW_SHOW);  // needs a paint
    PumpOptions drop;
    drop.dropInput = true;
    // Dropped input counts as pumped: two for the key, one for the mouse, one posted, one paint.
    // Two of the five reach the window.
    EXPECT_EQ(PumpMessages(drop), 5);  // key down, key up, mouse move, app, paint
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"app 3", "paint"}));
    EXPECT_EQ(QueuedMessageCount(), 0u);

    wnd.got.clear();
    PostKey(wnd.m_hWnd, 'A');
    PumpMessages();
    // Without the option the same kind of key arrives; 65 is the code of 'A', and its release is
    // not recorded.
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"key 65"}));
}

TEST_F(PumpTest, PumpWithABudgetStopsAfterTheMessageThatExceedsIt) {
    for (int i = 0; i < 10; ++i) wnd.PostMessage(WM_APP + i);
    PumpOptions budget;
    budget.budgetMs = 50;
    int n = 0;
    // Each message takes 20 ms, as a slow handler would.
    struct Slow {
        // Runs once for each message pumped, which makes it a handy place to let time pass; FALSE
        // lets the message go on to its window.
        static BOOL filter(MSG*) {
            AdvanceClock(20);
            return FALSE;
        }
    };
    InstallMessageFilter(&Slow::filter);
    n = PumpMessages(budget);
    RemoveMessageFilter(&Slow::filter);
    // 40 ms is still within the budget of 50 and 60 is not. The limit is tested after a message,
    // so the third is completed and seven of the ten remain.
    EXPECT_EQ(n, 3);  // 20, 40, 60 ms: stops after the third
    EXPECT_EQ(QueuedMessageCount(), 7u);
}

TEST_F(PumpTest, FiltersSeeEveryDispatchedMessageAndCanSwallowIt) {
    // Static because a member function of a local class cannot use the ordinary variables of the
    // test around it.
    static int seen = 0;
    struct F {
        static BOOL swallowMouse(MSG* m) {
            ++seen;
            // The position is packed into lParam, so a move to (5, 5) is not zero. TRUE keeps the
            // message from being dispatched.
            if (m->message == WM_MOUSEMOVE && m->lParam != 0) {
                ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
                return TRUE;
            }
            return FALSE;
        }
    };
    seen = 0;
    QBMFC_InstallMessageFilter(&F::swallowMouse);
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    MoveMouse(wnd.m_hWnd, 5, 5);
    // Checked before pumping: the move itself has already set the arrow, and the filter has not
    // run yet.
    EXPECT_EQ(CurrentCursorName(), "arrow");  // the window's own cursor while the mouse moves
    wnd.PostMessage(WM_APP + 9);
    PumpMessages();
    // The filter saw the mouse move and the posted message; the count stays at 2 after it is
    // removed.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(CurrentCursorName(), "wait");
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"app 9"}));  // the mouse move was swallowed
    QBMFC_RemoveMessageFilter(&F::swallowMouse);
    MoveMouse(wnd.m_hWnd, 6, 6);
    PumpMessages();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(wnd.got.back(), "mouse");
}

TEST_F(PumpTest, RawPeekAndDispatchLoopLikeTheProgressWindow) {
    // Remove everything, drop input, dispatch the rest, stop after 50 ms.
    PostKey(wnd.m_hWnd, 'X');
    wnd.PostMessage(WM_APP + 4);
    DWORD start = GuiTickCount();
    MSG m;
    int removed = 0;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        ++removed;
        if (!IsInputMessage(m.message)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        if (GuiTickCount() - start > 50) break;
    }
    // Key down, key up and the posted message. The clock does not move here, so the loop ends on
    // the empty queue and not on the 50 ms limit.
    EXPECT_EQ(removed, 3);
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"app 4"}));
}

TEST_F(PumpTest, KeyStateAndTickCount) {
    EXPECT_EQ(GuiTickCount(), 1000u);
    AdvanceClock(250);
    EXPECT_EQ(GuiTickCount(), 1250u);
    // A key that is down shows as a negative state, because the top bit of the signed value is
    // set.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    SetKeyDown(VK_SHIFT, true);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    ReleaseAllKeys();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // A key is down while its press is handled.
    struct KeyWatcher : CWnd {
        bool escapeDown = false;
        LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
            // Read inside the handler, since PressKey has let the key go again by the time it
            // returns.
            if (msg == WM_KEYDOWN) escapeDown = GetKeyState(VK_ESCAPE) < 0;
            return CWnd::WindowProc(msg, w, l);
        }
    } watcher;
    ASSERT_TRUE(watcher.CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, CRect(0, 0, 1, 1), nullptr, 0));
    PressKey(watcher.m_hWnd, VK_ESCAPE);
    EXPECT_TRUE(watcher.escapeDown);
    EXPECT_GE(GetKeyState(VK_ESCAPE), 0);
}

TEST_F(PumpTest, PreTranslateMessageSeesQueuedKeysFirst) {
    struct F3Watcher : CWnd {
        int f3 = 0;
        // Called on the parent for keys queued for its child, before they are dispatched. TRUE
        // uses the key up, so F3 never gets to the child, while FALSE lets F4 through.
        BOOL PreTranslateMessage(MSG* m) override {
            if (m->message == WM_KEYDOWN && m->wParam == static_cast<WPARAM>(VK_F3)) {
                ++f3;
                return TRUE;
            }
            return FALSE;
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    Recorder child;
    ASSERT_TRUE(child.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 5));
    ::PostMessage(child.m_hWnd, WM_KEYDOWN, VK_F3, 0);
    ::PostMessage(child.m_hWnd, WM_KEYDOWN, VK_F4, 0);
    PumpMessages();
    EXPECT_EQ(parent.f3, 1);
    EXPECT_EQ(child.got, (std::vector<std::string>{"key " + std::to_string(VK_F4)}));
}

TEST_F(PumpTest, ATestClockOfTheOperatingSystemDrivesTheTimers) {
    os::TestOsClock clock(50000);
    // Installed over the fixture's manual clock; being declared after the clock, the scope ends
    // before the clock is destroyed.
    os::OsClockScope scope(clock);
    EXPECT_EQ(GuiTickCount(), 50000u);
    EXPECT_EQ(GetTickCount(), 50000u);
    wnd.SetTimer(1, 100);
    // Moves the clock from 50000 to 50100, just where the timer set at 50000 with 100 ms falls
    // due.
    Sleep(100);  // the test clock moves by the time slept
    PumpMessages();
    EXPECT_EQ(wnd.got, (std::vector<std::string>{"timer 1"}));
}
