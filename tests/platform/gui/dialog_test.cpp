/*
 * Runs dialogs built from an in-memory template against a scripted user and checks what is left
 * behind when they end. The fixture registers template 500 in the test module, and the dialog
 * classes create their windows from that id. A modal test queues its script with user.expect
 * first, DoModal then runs the script against the live dialog, and the assertions after DoModal
 * read the members that OnOK and the data exchange filled. Modeless tests create, show and destroy
 * the window themselves and queue nothing.
 */
#include "GuiFixture.h"

using namespace xq::gui;

namespace {

constexpr int IDC_NAME = 1001;
constexpr int IDC_ENABLE = 1002;
constexpr int IDC_MODE_A = 1003;
constexpr int IDC_MODE_B = 1004;

// WS_GROUP on the first radio button opens the group and WS_GROUP on OK closes it, so the group is
// exactly A and B. DDX_Radio counts within that group: A is 0 and B is 1.
DialogTemplate settingsTemplate() {
    DialogTemplate t;
    t.id = 500;
    t.caption = "設定";
    t.size = SIZE{300, 200};
    t.add(IDC_NAME, ControlKind::Edit, "", RECT{10, 10, 200, 30})
        .add(IDC_ENABLE, ControlKind::CheckBox, "有効", RECT{10, 40, 200, 60})
        .add(IDC_MODE_A, ControlKind::Radio, "A", RECT{10, 70, 100, 90}, WS_GROUP)
        .add(IDC_MODE_B, ControlKind::Radio, "B", RECT{110, 70, 200, 90})
        .add(IDOK, ControlKind::DefaultButton, "OK", RECT{10, 160, 90, 185}, WS_GROUP)
        .add(IDCANCEL, ControlKind::Button, "キャンセル", RECT{100, 160, 190, 185});
    return t;
}

// Besides the usual bound members it records what the controls held when OnOK began, so a test can
// tell the control contents from the values saved by the exchange.
class SettingsDlg : public CDialog {
public:
    explicit SettingsDlg(CWnd* parent = nullptr) : CDialog(500, parent) {}
    CString name = "initial";
    int enabled = 0;
    // Index within the radio group, not a control id.
    int mode = 0;
    bool initRan = false;
    CString nameSeenInOnOK;
    // -1 is no button state, so it stays recognisable when OnOK never ran.
    int checkSeenInOnOK = -1;

    BOOL OnInitDialog() override {
        initRan = true;
        return CDialog::OnInitDialog();
    }
    // Serves both directions: dx says whether members go to the controls, as on opening, or
    // controls to the members, as on OK. The radio group is bound once, through its first button.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, IDC_NAME, name);
        DDX_Check(dx, IDC_ENABLE, enabled);
        DDX_Radio(dx, IDC_MODE_A, mode);
    }
    // The controls are read before CDialog::OnOK, because that call saves the members and ends the
    // dialog.
    void OnOK() override {
        GetDlgItemText(IDC_NAME, nameSeenInOnOK);
        checkSeenInOnOK = static_cast<int>(IsDlgButtonChecked(IDC_ENABLE));
        CDialog::OnOK();
    }
};

// Ends itself while it is still being initialised, which leaves DoModal no reason to ask the user
// anything.
class ClosesItselfDlg : public CDialog {
public:
    ClosesItselfDlg() : CDialog(500) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        EndDialog(42);
        return TRUE;
    }
};

} // namespace

class DialogTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // DoModal and Create look the template up when they are called, so it has to be registered
        // before a test body starts.
        module->addDialog(settingsTemplate());
    }
};

TEST_F(DialogTest, ScriptErrorInsideTheDialogDestroysItAndReachesTheCaller) {
    SettingsDlg dlg;
    HWND seen = nullptr;
    user.expect(xq::UserRequestKind::ModalDialog, "dialog 500", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
        CWnd* d = dialogOf(r);
        // Kept outside the lambda because dlg.m_hWnd is null again after the throw and could no
        // longer show that the window is gone.
        seen = d->m_hWnd;
        // OnInitDialog has put the members into the controls.
        EXPECT_EQ(d->GetWindowTextString(), "設定");
        CString shown;
        d->GetDlgItemText(IDC_NAME, shown);
        EXPECT_EQ(shown, "initial");
        ChooseItem(d, IDC_MODE_A, 0);  // a radio button has no items: refused
        // Not reached: the refusal above throws out of the script and on through DoModal.
        return code(IDCANCEL);
    }));
    EXPECT_THROW(dlg.DoModal(), GuiUsageError);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(user.done());
}

// The click on OK runs OnOK, which copies the control contents, then the base saves them through
// DoDataExchange and DoModal returns IDOK. Button B is the second of its group, so mode becomes 1.
TEST_F(DialogTest, OkPressedByTheUserEndsTheDialogWithIdOk) {
    SettingsDlg dlg;
    user.expect(xq::UserRequestKind::ModalDialog, "500", xq::ScriptedUser::Action([](const xq::UserRequest& r) {
        CWnd* d = dialogOf(r);
        TypeText(d, IDC_NAME, "K1 リレー");
        SetCheckBox(d, IDC_ENABLE, true);
        ClickButton(d, IDC_MODE_B);
        ClickButton(d, IDOK);
        return code(IDCANCEL);  // ignored: the dialog ended itself
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.initRan);
    EXPECT_EQ(dlg.nameSeenInOnOK, "K1 リレー");
    EXPECT_EQ(dlg.checkSeenInOnOK, BST_CHECKED);
    EXPECT_EQ(dlg.name, "K1 リレー");
    EXPECT_EQ(dlg.enabled, 1);
    EXPECT_EQ(dlg.mode, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);  // destroyed before DoModal returned
}

TEST_F(DialogTest, AnswerCodeIsReturnedWhenTheDialogDidNotEndItself) {
    SettingsDlg dlg;
    // The answer is a bare code with no action, so the dialog is still open when it arrives and
    // the code becomes the result of DoModal.
    user.expect(xq::UserRequestKind::ModalDialog, "", code(IDCANCEL));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.name, "initial");  // OnOK never ran, nothing saved
}

TEST_F(DialogTest, DialogThatEndsInOnInitDialogAsksNobody) {
    ClosesItselfDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_TRUE(user.received().empty());
}

// The two ways of opening report a missing template differently: DoModal returns -1, Create
// returns FALSE.
TEST_F(DialogTest, MissingTemplateFailsWithoutAskingTheUser) {
    CDialog dlg(999);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(999));
    EXPECT_TRUE(user.received().empty());
}

TEST_F(DialogTest, TemplateOfAnotherModuleIsNotFound) {
    HINSTANCE other = ResourceModuleNamed("gui-test-other");
    // While the scope lives, resources are looked up in the other module, and 500 was registered
    // only in the fixture's module.
    CResourceScope scope(other);
    SettingsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, ModalDialogDisablesItsParentMeanwhile) {
    CWnd* host = QBMFC_HostMainWindow();
    SettingsDlg dlg(host);
    // Starts as true so that the check after DoModal fails if the script never ran.
    bool hostEnabledDuring = true;
    user.expect(xq::UserRequestKind::ModalDialog, "", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
        hostEnabledDuring = host->IsWindowEnabled() != FALSE;
        EXPECT_EQ(::GetParent(dialogOf(r)->m_hWnd), host->m_hWnd);
        return code(IDCANCEL);
    }));
    dlg.DoModal();
    EXPECT_FALSE(hostEnabledDuring);
    EXPECT_TRUE(host->IsWindowEnabled());
}

// The first two cases press a key in the edit control rather than in the dialog itself, so they
// also cover the way from a focused child up to the dialog.
TEST_F(DialogTest, EscapeEnterAndCloseBoxReachOnCancelAndTheDefaultButton) {
    struct Case {
        const char* name;
        std::function<void(CWnd*)> act;
        int expected;
    };
    std::vector<Case> cases = {
        {"escape", [](CWnd* d) { PressKey(::GetDlgItem(d->m_hWnd, IDC_NAME), VK_ESCAPE); }, IDCANCEL},
        {"enter", [](CWnd* d) { PressKey(::GetDlgItem(d->m_hWnd, IDC_NAME), VK_RETURN); }, IDOK},
        {"close box", [](CWnd* d) { CloseBox(d); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SettingsDlg dlg;
        user.expect(xq::UserRequestKind::ModalDialog, "", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
            c.act(dialogOf(r));
            // Equal to none of the expected results. If the action failed to end the dialog,
            // DoModal would return 5100 and the case would fail.
            return code(5100);
        }));
        EXPECT_EQ(dlg.DoModal(), c.expected) << c.name;
    }
}

namespace {
// Counts the two teardown steps. OnDestroy is reached through the message map and PostNcDestroy as
// a virtual call. The objects live on the stack, so PostNcDestroy must not delete them.
class ModelessDlg : public CDialog {
public:
    int destroyed = 0;
    int ncDestroyed = 0;
    void OnDestroy() {
        ++destroyed;
        CDialog::OnDestroy();
    }
    void PostNcDestroy() override { ++ncDestroyed; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ModelessDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()
} // namespace

TEST_F(DialogTest, ModelessCreateShowDestroy) {
    ModelessDlg dlg;
    ASSERT_TRUE(dlg.Create(500, QBMFC_HostMainWindow()));
    HWND h = dlg.m_hWnd;
    ASSERT_TRUE(IsWindow(h));
    EXPECT_FALSE(dlg.IsWindowVisible());  // the template is not WS_VISIBLE
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_NE(dlg.GetDlgItem(IDC_NAME), nullptr);
    EXPECT_TRUE(user.received().empty());
    // OK of a modeless dialog hides it but keeps the window.
    ClickButton(&dlg, IDOK);
    EXPECT_TRUE(IsWindow(h));
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Fetched while the dialog exists, since a destroyed parent can no longer be searched for its
    // children.
    HWND edit = ::GetDlgItem(h, IDC_NAME);
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // Exactly one of each: destroying the window must not run either handler twice.
    EXPECT_EQ(dlg.destroyed, 1);
    EXPECT_EQ(dlg.ncDestroyed, 1);
}

TEST_F(DialogTest, DestroyingTheOwnerDestroysOwnedModelessDialogs) {
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "AfxWnd", "owner", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    ModelessDlg dlg;
    ASSERT_TRUE(dlg.Create(500, &owner));
    // Only the windows go. The dlg object itself outlives them, so its handle and counter can
    // still be read.
    owner.DestroyWindow();
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.destroyed, 1);
}

TEST_F(DialogTest, FailedNumberExchangeKeepsTheDialogOpen) {
    // Binds an int to the edit control, so the exchange has to parse the text. 7 is shown as "7";
    // "12x" fails and OnOK leaves the dialog open; "12" parses, is stored and ends the dialog with
    // IDOK.
    struct NumberDlg : CDialog {
        NumberDlg() : CDialog(500) {}
        int value = 7;
        void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_NAME, value); }
    } dlg;
    user.expect(xq::UserRequestKind::ModalDialog, "", xq::ScriptedUser::Action([](const xq::UserRequest& r) {
        CWnd* d = dialogOf(r);
        CString shown;
        d->GetDlgItemText(IDC_NAME, shown);
        EXPECT_EQ(shown, "7");
        TypeText(d, IDC_NAME, "12x");
        ClickButton(d, IDOK);
        EXPECT_TRUE(d->IsWindowVisible());  // still open: the text is no number
        TypeText(d, IDC_NAME, "12");
        ClickButton(d, IDOK);
        return code(IDCANCEL);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.value, 12);
}
