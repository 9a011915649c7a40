/*
 * Checks how a message finds its handler: through the map of the derived class, then that of the
 * base, and finally the window class. In the first tests SendMessage drives one window whose
 * handlers append a line to a shared log, and the log is compared with the expected lines. The
 * later tests build a parent with controls and use counters to follow a notification that is
 * offered to the control before the parent. The last one passes a message on to the class from
 * inside its handler.
 */
#include "GuiFixture.h"

#include <string>
#include <vector>

using namespace xq::gui;

namespace {

// Shared by the handlers of BaseWnd and DerivedWnd. Being global it outlives a test, so it has to
// be cleared before each use.
std::vector<std::string> g_log;

class BaseWnd : public CWnd {
public:
    void OnBaseCommand() { g_log.push_back("base 100"); }
    void OnBaseOnly() { g_log.push_back("base 200"); }
    // The return value travels back through SendMessage, where the test expects the 7.
    LRESULT OnCustom(WPARAM w, LPARAM l) {
        g_log.push_back("base custom " + std::to_string(w) + "," + std::to_string(l));
        return 7;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
    ON_COMMAND(100, OnBaseCommand)
    ON_COMMAND(200, OnBaseOnly)
    ON_MESSAGE(WM_APP + 5, OnCustom)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
public:
    void OnRange(UINT id) { g_log.push_back("range " + std::to_string(id)); }
    void OnFirst() { g_log.push_back("first 305"); }
    void OnDerived100() { g_log.push_back("derived 100"); }
    void OnClicked() { g_log.push_back("clicked 400"); }
    void OnChanged() { g_log.push_back("changed 400"); }
    void OnControlRange(UINT id) { g_log.push_back("control range " + std::to_string(id)); }
    // A notify handler returns nothing itself; what it writes to result becomes the value of
    // SendMessage.
    void OnTab(NMHDR* h, LRESULT* result) {
        g_log.push_back("notify " + std::to_string(h->idFrom));
        *result = 5;
    }
    void OnSize(UINT type, int cx, int cy) {
        g_log.push_back("size " + std::to_string(type) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnTimer(UINT_PTR id) { g_log.push_back("timer " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};
// Entries are tried from top to bottom, so moving one can change which handler runs. Id 400
// appears twice without conflict because the notification codes differ.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
    ON_COMMAND_RANGE(300, 310, OnRange)
    ON_COMMAND(305, OnFirst)           // never reached: the range comes first
    ON_COMMAND(100, OnDerived100)      // before the base's entry for 100
    ON_BN_CLICKED(400, OnClicked)
    ON_EN_CHANGE(400, OnChanged)
    ON_CONTROL_RANGE(BN_CLICKED, 500, 502, OnControlRange)
    ON_NOTIFY(TCN_SELCHANGE, 600, OnTab)
    ON_WM_SIZE()
    ON_WM_TIMER()
END_MESSAGE_MAP()

LRESULT command(CWnd& w, UINT id, UINT code = 0) { return w.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0); }

} // namespace

class MessageMapTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g_log.clear();
        ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "map", WS_OVERLAPPED, CRect(0, 0, 50, 40), nullptr, 0));
        // Cleared again because creating the window can already run handlers such as OnSize.
        g_log.clear();
    }
    DerivedWnd wnd;
};

TEST_F(MessageMapTest, FirstMatchingEntryWinsInDeclarationOrderThenTheBaseMap) {
    struct Case {
        UINT id;
        UINT code;
        // Null means that no handler may run for this id and code.
        const char* expected;
    };
    const Case cases[] = {
        {300, 0, "range 300"},
        {305, 0, "range 305"},      // range declared before the single entry
        {310, 0, "range 310"},
        {311, 0, nullptr},          // outside every entry
        {100, 0, "derived 100"},    // derived map first
        {200, 0, "base 200"},       // falls back to the base map
        {200, 1, "base 200"},       // accelerators count as commands
        {200, EN_CHANGE, nullptr},  // a command entry is not a notification entry
        {400, BN_CLICKED, "clicked 400"},
        {400, EN_CHANGE, "changed 400"},
        {501, BN_CLICKED, "control range 501"},
        {503, BN_CLICKED, nullptr},
    };
    for (const Case& c : cases) {
        g_log.clear();
        command(wnd, c.id, c.code);
        if (c.expected) {
            // Exactly one line shows that the search stopped at the first match: for id 100 the
            // base handler must not run after the derived one. It also guards the access to
            // element 0.
            ASSERT_EQ(g_log.size(), 1u) << c.id;
            EXPECT_EQ(g_log[0], c.expected) << c.id;
        } else {
            EXPECT_TRUE(g_log.empty()) << c.id;
        }
    }
}

TEST_F(MessageMapTest, MessagesNotifySizeAndTimerEntriesGetTheirParameters) {
    EXPECT_EQ(wnd.SendMessage(WM_APP + 5, 3, 4), 7);
    NMHDR nm;
    nm.idFrom = 600;
    nm.code = TCN_SELCHANGE;
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 600, reinterpret_cast<LPARAM>(&nm)), 5);
    nm.code = TCN_SELCHANGING;
    // The code has no entry, so OnTab is not called. The result is 0 and the log below holds a
    // single notify line.
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 600, reinterpret_cast<LPARAM>(&nm)), 0);
    wnd.MoveWindow(0, 0, 80, 60);
    wnd.SendMessage(WM_TIMER, 1234);
    // The size line has type 0, a plain resize, and the full 80x60, so this window loses nothing
    // to a frame.
    std::vector<std::string> expected = {"base custom 3,4", "notify 600", "size 0 80x60", "timer 1234"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(MessageMapTest, UnhandledMessagesReachTheWindowClass) {
    wnd.SetWindowText("新しい題名");
    EXPECT_EQ(wnd.GetWindowTextString(), "新しい題名");
    EXPECT_EQ(wnd.SendMessage(WM_NCHITTEST), HTCLIENT);
}

namespace {

// An edit that cleans its own text on the reflected EN_CHANGE and lets the
// parent see the change too.
class CleaningEdit : public CEdit {
public:
    // Counts the notifications that came back to the control; the text is left unchanged.
    int reflected = 0;
    // The result decides what happens next: FALSE lets the notification go on to the parent, TRUE
    // would end it here.
    BOOL OnReflectedChange() {
        ++reflected;
        return FALSE;  // the parent handles it as well
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CleaningEdit, CEdit)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnReflectedChange)
END_MESSAGE_MAP()

class SwallowingButton : public CButton {
public:
    int clicks = 0;
    // Reflected without the _EX form, so there is no result to pass it on with and the
    // notification counts as handled.
    void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SwallowingButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class ParentWnd : public CWnd {
public:
    int editChanges = 0;
    int buttonClicks = 0;
    void OnEditChange() { ++editChanges; }
    void OnButton() { ++buttonClicks; }
    DECLARE_MESSAGE_MAP()
};
// The ids 10 and 11 must match those given to the edit and the button when a test creates them.
BEGIN_MESSAGE_MAP(ParentWnd, CWnd)
    ON_EN_CHANGE(10, OnEditChange)
    ON_BN_CLICKED(11, OnButton)
END_MESSAGE_MAP()

} // namespace

TEST_F(MessageMapTest, ReflectedNotificationsReachTheControlFirst) {
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    CleaningEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 10));
    SwallowingButton button;
    ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 30, 50, 50), &parent, 11));

    // The change is sent to the parent as a command, which offers it to the edit first. The edit
    // counts it and returns FALSE, and then the parent's own map runs, so both counters reach 1.
    edit.SetWindowText("x");
    EXPECT_EQ(edit.reflected, 1);
    EXPECT_EQ(parent.editChanges, 1);   // _EX returned FALSE

    button.Click();
    EXPECT_EQ(button.clicks, 1);
    EXPECT_EQ(parent.buttonClicks, 0);  // swallowed by the reflect entry
}

TEST_F(MessageMapTest, SubclassedControlKeepsItsClassBehaviour) {
    ParentWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, CRect(0, 0, 200, 100), nullptr, 0));
    // Created directly from the window class, so no CleaningEdit is attached until SubclassDlgItem
    // finds it by its id 10.
    HWND raw = CreateWindowEx(0, "Edit", "abc", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent.m_hWnd, 10);
    ASSERT_NE(raw, nullptr);
    CleaningEdit edit;
    ASSERT_TRUE(edit.SubclassDlgItem(10, &parent));
    EXPECT_EQ(CWnd::FromHandle(raw), &edit);
    edit.SetSel(1, 3);
    int a = 0, b = 0;
    edit.GetSel(a, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    // The selection from 1 to 3 covers "bc", so "abc" becomes "aZ". That single change is also
    // reflected once, which shows that the object's map and the class behaviour work together.
    edit.ReplaceSel("Z");
    EXPECT_EQ(edit.GetWindowTextString(), "aZ");
    EXPECT_EQ(edit.reflected, 1);
    // Unsubclassing gives the handle back and ends the link: the window goes on without the
    // object.
    EXPECT_EQ(edit.UnsubclassWindow(), raw);
    EXPECT_NE(CWnd::FromHandle(raw), &edit);
}

namespace {
// Records the text it is given and passes it on; no letter is changed.
class UpperCaseTitle : public CWnd {
public:
    LRESULT OnSetText(WPARAM, LPARAM lParam) {
        std::string t = reinterpret_cast<const char*>(lParam);
        seen = t;
        // Default repeats the message being handled, with its own parameters, for the window
        // class. Without this call the new title would be seen here but not stored.
        return Default();  // the class stores the text as given
    }
    std::string seen;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UpperCaseTitle, CWnd)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()
} // namespace

TEST_F(MessageMapTest, DefaultRunsTheClassHandlingOfTheCurrentMessage) {
    UpperCaseTitle w;
    ASSERT_TRUE(w.CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    w.SetWindowText("abc");
    EXPECT_EQ(w.seen, "abc");
    EXPECT_EQ(w.GetWindowTextString(), "abc");
}
