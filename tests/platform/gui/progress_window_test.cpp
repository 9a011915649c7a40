// The progress window as the foundation builds it: a modeless dialog of the
// product's module, owned by the host main window, with a bar and a text
// line, that pumps messages while it shows progress.

#include "GuiFixture.h"
#include "platform/os/OsClock.h"

using namespace xq::gui;

namespace {

constexpr int IDC_BAR = 2063;
constexpr int IDC_TEXT = 2066;

// Shows the pattern under test: each progress update also serves the message queue, so windows
// repaint during long work while keys and mouse input are thrown away.
class ProgressDlg : public CDialog {
    DECLARE_DYNCREATE(ProgressDlg)
public:
    // Needed by DECLARE_DYNCREATE, whose CreateObject makes the dialog without arguments.
    ProgressDlg() = default;
    ProgressDlg(CWnd* owner, int maximum) : m_owner(owner), m_maximum(maximum) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // The range is packed into one value, the minimum in the low word and the maximum in the
        // high word, so the maximum has to fit 16 bits.
        SendDlgItemMessage(IDC_BAR, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(m_maximum)));
        ShowWindow(SW_SHOW);
        UpdateWindow();
        return TRUE;
    }
    // Moves the bar, then pumps for a short while. A null text leaves the line as it was.
    void SetProgress(int position, const char* text) {
        m_position = position;
        SendDlgItemMessage(IDC_BAR, PBM_SETPOS, static_cast<WPARAM>(position));
        if (text) SetDlgItemText(IDC_TEXT, text);
        UpdateWindow();
        Sleep(0);
        DWORD start = GetTickCount();
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // PM_REMOVE has already taken the message from the queue, so input skipped here is
            // lost, not postponed.
            if (!IsInputMessage(m.message)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            // Checked after each message, so at least one is served. What is left after 50 ms
            // waits for the next call. The unsigned difference stays right when the tick count
            // wraps.
            if (GetTickCount() - start > 50) break;
        }
    }
    CWnd* m_owner = nullptr;
    int m_maximum = 100;
    int m_position = 0;
};
IMPLEMENT_DYNCREATE(ProgressDlg, CDialog)

class KeyTarget : public CWnd {
public:
    int keys = 0;
    int paints = 0;
    void OnKeyDown(UINT, UINT, UINT) { ++keys; }
    void OnPaint() {
        // Constructing the paint context validates the window; without it the window would go on
        // asking for WM_PAINT.
        CPaintDC dc(this);
        ++paints;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(KeyTarget, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(GuiTest, ProgressWindowOfTheProductModuleShowsProgressAndLosesKeys) {
    HINSTANCE product = ProductResourceModule();
    DialogTemplate t;
    t.id = 573;
    t.caption = "";
    t.size = SIZE{300, 80};
    t.add(IDC_BAR, ControlKind::Progress, "", RECT{10, 10, 290, 30}).add(IDC_TEXT, ControlKind::Static, "", RECT{10, 40, 290, 60});
    product->addDialog(t);

    // A clock under the test's control: Sleep(0) does not move it, and it counts the sleeps.
    os::TestOsClock clock(0);
    os::OsClockScope clockScope(clock);
    KeyTarget target;
    ASSERT_TRUE(target.CreateEx(0, "AfxWnd", "target", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    PumpMessages();
    // Creating the visible window caused a paint of its own; from here on the count belongs to
    // SetProgress.
    target.paints = 0;

    ProgressDlg* dlg = new ProgressDlg(QBMFC_HostMainWindow(), 100);
    {
        QBMFC_ResourceScope scope;
        QBMFC_ResourceScopeConstruct(&scope);
        // Template 573 is in the product's module, not in the test's, so the resource scope has to
        // surround Create. The dialog lives on after the scope ends.
        ASSERT_TRUE(dlg->Create(573, QBMFC_HostMainWindow()));
        QBMFC_ResourceScopeDestroy(&scope);
    }
    dlg->SetWindowText("構築中");
    EXPECT_EQ(::GetParent(dlg->m_hWnd), QBMFC_HostMainWindow()->m_hWnd);
    EXPECT_TRUE(dlg->IsWindowVisible());

    // Both the key and the paint are pending for another window when SetProgress runs; its loop
    // peeks with a null window and so reaches them.
    PostKey(target.m_hWnd, 'A');
    target.Invalidate();
    dlg->SetProgress(30, "12");
    EXPECT_EQ(target.keys, 0);    // the key was lost
    EXPECT_EQ(target.paints, 1);  // the paint was served
    EXPECT_EQ(clock.SleepCount(), 1);
    auto* bar = static_cast<CProgressCtrl*>(dlg->GetDlgItem(IDC_BAR));
    EXPECT_EQ(bar->GetPos(), 30);
    EXPECT_EQ(DumpWindow(dlg->m_hWnd),
              "dialog \"構築中\" 300x80\n"
              "  2063 progress 30 range=0..100\n"
              "  2066 static \"12\"\n");

    // The runtime class names the dialog and can make one.
    EXPECT_STREQ(dlg->GetRuntimeClass()->m_lpszClassName, "ProgressDlg");
    EXPECT_TRUE(dlg->IsKindOf(RUNTIME_CLASS(CDialog)));
    const CRuntimeClass* byName = CRuntimeClass::FromName("ProgressDlg");
    ASSERT_EQ(byName, RUNTIME_CLASS(ProgressDlg));
    // CreateObject hands over a new object, which the unique_ptr frees.
    std::unique_ptr<CObject> made(byName->CreateObject());
    EXPECT_NE(dynamic_cast<ProgressDlg*>(made.get()), nullptr);

    // Kept aside because dlg cannot be asked once it is deleted.
    HWND h = dlg->m_hWnd;
    delete dlg;  // destroys the window that still exists
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(GuiTest, MessageBoxFromADialogHandlerIsTheNextRequest) {
    DialogTemplate t;
    t.id = 800;
    t.caption = "確認";
    t.add(IDOK, ControlKind::DefaultButton, "OK", RECT{0, 0, 50, 20}).add(IDCANCEL, ControlKind::Button, "Cancel", RECT{60, 0, 110, 20});
    module->addDialog(t);
    struct AskingDlg : CDialog {
        AskingDlg() : CDialog(800) {}
        void OnOK() override {
            // The base OnOK, which closes the dialog, is reached on Yes alone; any other answer
            // leaves it open.
            if (AfxMessageBox("保存しますか？", MB_YESNO | MB_ICONQUESTION) == IDYES) CDialog::OnOK();
        }
    } dlg;
    // The script runs while DoModal is waiting. Each click on OK opens a message box, which takes
    // the next expectation below: No first, then Yes.
    user.expect(xq::UserRequestKind::ModalDialog, "800", xq::ScriptedUser::Action([](const xq::UserRequest& r) {
        ClickButton(dialogOf(r), IDOK);   // asks; the person says no: still open
        EXPECT_TRUE(dialogOf(r)->IsWindowVisible());
        ClickButton(dialogOf(r), IDOK);   // asks again; yes
        // Comes too late to count: the second click has already ended the dialog with IDOK, which
        // is what DoModal returns.
        return code(IDCANCEL);
    }));
    user.expect(xq::UserRequestKind::MessageBox, "保存しますか？", code(IDNO));
    user.expect(xq::UserRequestKind::MessageBox, "保存しますか？", code(IDYES));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(user.done());
}
