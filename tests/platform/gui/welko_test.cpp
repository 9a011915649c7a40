/*
 * Checks the layer that product dialogs and extension libraries rest on: control layout, the
 * current resource module, window placement, and the ownership of images. Two modules play a part:
 * the test's own, which is current by default, and the product's, which holds dialog 1899 and is
 * reached through a resource scope or by naming it. The fixture fills the product module anew for
 * each test, and several tests then switch modules and check that the former one is current again.
 * The image tests follow who may free a loaded image and how long a shared one lasts.
 */
#include "GuiFixture.h"

#include <cstdlib>

using namespace xq::gui;

class WelkoTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        product = ProductResourceModule();
        // The module outlives a single test, so whatever an earlier one put there is removed
        // before the template is added.
        ClearResourceModule(product);
        DialogTemplate t;
        t.id = 1899;
        t.caption = "監視";
        t.size = SIZE{300, 200};
        t.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        t.add(4761, ControlKind::Static, "", RECT{10, 10, 290, 150})        // grows both ways
            .add(2, ControlKind::Button, "閉じる", RECT{230, 170, 290, 190})  // keeps bottom right
            .add(4782, ControlKind::Tab, "", RECT{10, 155, 200, 165})        // grows in width
            .add(4769, ControlKind::CheckBox, "all", RECT{10, 170, 80, 190}); // not anchored
        product->addDialog(t);
    }
    HINSTANCE product = nullptr;
};

namespace {
class AnchoredDlg : public CWelkoUiDialog {
public:
    AnchoredDlg() : CWelkoUiDialog(1899) {}
    BOOL OnInitDialog() override {
        CWelkoUiDialog::OnInitDialog();
        // The effect of the three entries shows in the test below: 4761 grows both ways, 2 moves
        // with the bottom right corner, and 4782 grows in width. Control 4769 is left out on
        // purpose, to stay put.
        const WelkoLayoutAnchor anchors[] = {{4761, 12, 100}, {2, 2, 100}, {4782, 4, 100}};
        // Called after the base class has run, while the dialog still has its template size; later
        // sizes are laid out relative to that. The last argument has to match the length of the
        // array.
        QBMFC_DialogLayoutAnchors(this, anchors, 3);
        return TRUE;
    }
};
} // namespace

TEST_F(WelkoTest, AnchorsMoveAndSizeControlsWithTheDialog) {
    AnchoredDlg dlg;
    {
        // The scope is needed for finding the template, so it covers Create alone; the dialog goes
        // on without it.
        CWelkoResourceScope scope;
        ASSERT_TRUE(dlg.Create(1899));
    }
    EXPECT_EQ(AfxGetResourceHandle(), module);  // the switch ended with its scope
    EXPECT_EQ(::GetParent(dlg.m_hWnd), QBMFC_HostMainWindow()->m_hWnd);
    EXPECT_EQ(dlg.LayoutAnchorCount(), 3u);
    // From 300x200 to 400x260 is 100 more in width and 60 in height. The right edge of 4761 goes
    // from 290 to 390 and its bottom from 150 to 210, while the button keeps its size and shifts
    // by both amounts.
    dlg.SetWindowPos(nullptr, 0, 0, 400, 260, SWP_NOMOVE | SWP_NOZORDER);
    auto rectOf = [&](int id) { return RectText(::GetDlgItem(dlg.m_hWnd, id)->rect); };
    EXPECT_EQ(rectOf(4761), "[10,10,390,210]");
    EXPECT_EQ(rectOf(2), "[330,230,390,250]");
    EXPECT_EQ(rectOf(4782), "[10,155,300,165]");
    EXPECT_EQ(rectOf(4769), "[10,170,80,190]");
    // Back to the template size: everything where it started.
    dlg.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    // Growing and shrinking again must not leave rounding or offsets behind.
    EXPECT_EQ(rectOf(4761), "[10,10,290,150]");
    EXPECT_EQ(rectOf(2), "[230,170,290,190]");
    // Minimising lays nothing out.
    dlg.ShowWindow(SW_MINIMIZE);
    // The tiny size of a minimised window must not reach the controls, or they would be squeezed
    // together.
    EXPECT_EQ(rectOf(2), "[230,170,290,190]");
    EXPECT_TRUE(dlg.IsIconic());
}

TEST_F(WelkoTest, ProductDialogComesFromItsResourceModuleAndTheHostMainWindowOwnsIt) {
    CWelkoUiDialog notThere(1899);
    EXPECT_EQ(notThere.DoModal(), -1);  // the test's module is current, not the product's
    // Naming the module lets the dialog find its template although the test's module stays
    // current.
    CWelkoUiDialog dlg(1899, nullptr, product);
    user.expect(xq::UserRequestKind::ModalDialog, "1899", xq::ScriptedUser::Action([](const xq::UserRequest& r) {
        CWnd* d = dialogOf(r);
        EXPECT_EQ(::GetParent(d->m_hWnd), QBMFC_HostMainWindow()->m_hWnd);
        EXPECT_EQ(r.caption, "監視");
        ClickButton(d, 2);  // the close button is IDCANCEL
        // The dialog was already closed by the click on button 2, so this answer does not count
        // and the result is IDCANCEL.
        return code(IDOK);
    }));
    EXPECT_EQ(QBMFC_UiDialogDoModal(&dlg), IDCANCEL);
}

TEST_F(WelkoTest, HostMainWindowIsOneWindowMadeAgainAfterAReset) {
    CWnd* a = QBMFC_HostMainWindow();
    CWnd* b = AfxGetMainWnd();
    EXPECT_EQ(a, b);
    // The plain handle is kept so that it can still be tested after the reset has taken the window
    // away.
    HWND h = a->m_hWnd;
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(a->IsWindowVisible());
    EXPECT_EQ(a->GetWindowTextString(), "XQCAD");
    a->SendMessage(WM_CLOSE);  // the host decides when it closes
    EXPECT_TRUE(IsWindow(h));
    // Destroys the window; the next call to QBMFC_HostMainWindow makes another.
    ResetWindowSystem();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(IsWindow(QBMFC_HostMainWindow()->m_hWnd));
}

TEST_F(WelkoTest, ResourceScopesNestAndRestore) {
    QBMFC_ResourceScope outer;
    // Begin and end are explicit calls on a plain object, so each start needs its end;
    // CResourceScope below does the same through its lifetime.
    QBMFC_ResourceScopeConstruct(&outer);
    EXPECT_EQ(AfxGetResourceHandle(), product);
    {
        CResourceScope own(module);
        EXPECT_EQ(AfxGetResourceHandle(), module);
    }
    // The inner scope restores what was current when it began, the product's module, and not the
    // default.
    EXPECT_EQ(AfxGetResourceHandle(), product);
    QBMFC_ResourceScopeDestroy(&outer);
    QBMFC_ResourceScopeDestroy(&outer);  // a second end changes nothing
    EXPECT_EQ(AfxGetResourceHandle(), module);
}

TEST_F(WelkoTest, WindowPlacementStates) {
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, "AfxWnd", "w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 60, 250, 160), nullptr, 0));
    w.ShowWindow(SW_MAXIMIZE);
    EXPECT_TRUE(w.IsZoomed());
    // Posted, so the window stays maximised until the pump runs; it then returns to the rectangle
    // it had before.
    w.PostMessage(WM_SYSCOMMAND, SC_RESTORE);
    PumpMessages();
    EXPECT_FALSE(w.IsZoomed());
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(RectText(r), "[50,60,250,160]");
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, "AfxWnd", "c", WS_CHILD | WS_VISIBLE, CRect(10, 20, 30, 40), &w, 9));
    child.GetWindowRect(&r);
    // The child is placed relative to its parent: (10, 20) plus the parent's origin (50, 60) gives
    // (60, 80) on the screen. ScreenToClient takes the same offset off again.
    EXPECT_EQ(RectText(r), "[60,80,80,100]");
    w.ScreenToClient(&r);
    EXPECT_EQ(RectText(r), "[10,20,30,40]");
    EXPECT_EQ(w.GetDlgItem(9), &child);
    EXPECT_EQ(child.GetParent(), &w);
    w.ShowWindow(SW_HIDE);
    EXPECT_FALSE(child.IsWindowVisible());  // a child of a hidden window is not visible
}

TEST_F(WelkoTest, ExtensionModuleInitialisationCanFail) {
    AFX_EXTENSION_MODULE ext;
    SetExtensionModuleInitFails(true);
    EXPECT_FALSE(AfxInitExtensionModule(ext, module));
    // The failure switch is not tied to ext and would make later initialisations fail too, so it
    // is turned off at once.
    SetExtensionModuleInitFails(false);
    ASSERT_TRUE(AfxInitExtensionModule(ext, module));
    {
        // Joins the list of libraries when constructed and leaves it when destroyed, which the
        // inner block makes visible.
        CDynLinkLibrary library(ext);
        ASSERT_EQ(DynLinkLibraries().size(), 1u);
        EXPECT_EQ(DynLinkLibraries()[0]->m_hResource, module);
    }
    EXPECT_TRUE(DynLinkLibraries().empty());
    AfxTermExtensionModule(ext);
    EXPECT_FALSE(ext.bInitialized);
}

TEST_F(WelkoTest, RegisteredMessagesAndButtonImages) {
    UINT a = RegisterWindowMessage("TN_TORVIK_STEP");
    // Registered messages are numbered from 0xC000 up, apart from the WM_APP range; the same name
    // gives the same number again.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("TN_TORVIK_STEP"), a);
    EXPECT_NE(RegisterWindowMessage("other"), a);

    module->addBitmap(1000, 32, 32, "pressed").addIcon(1770, 32, 32, "pick");
    EXPECT_EQ(LoadBitmap(module, 1001), nullptr);
    CButton button;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "p", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(button.Create("押", WS_CHILD | WS_VISIBLE | BS_PUSHLIKE | BS_AUTORADIOBUTTON, CRect(0, 0, 20, 20), &parent, 326));
    HBITMAP pressed = static_cast<HBITMAP>(LoadImage(module, MAKEINTRESOURCE(1000), IMAGE_BITMAP, 20, 20, LR_CREATEDIBSECTION));
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->width, 20);  // loaded at the button's size
    // SetBitmap returns the image it replaces, null the first time. The button does not free it,
    // so the caller takes it back further down and deletes it.
    EXPECT_EQ(button.SetBitmap(pressed), nullptr);
    EXPECT_EQ(button.GetBitmap(), pressed);
    EXPECT_NE(DumpWindow(parent.m_hWnd).find("326 radio \"押\" unchecked bitmap"), std::string::npos);
    EXPECT_EQ(button.SetBitmap(nullptr), pressed);
    DeleteObject(pressed);
    HICON icon = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_NE(icon, nullptr);
    button.SetIcon(icon);
    EXPECT_EQ(button.GetIcon(), icon);
    // The bitmap was taken off before the icon was set, so the icon is the one image left.
    EXPECT_EQ(button.GetBitmap(), nullptr);
    DestroyIcon(icon);
}

TEST_F(WelkoTest, SharedImagesBelongToTheModule) {
    module->addBitmap(1873, 16, 16, "off").addIcon(1770, 32, 32, "pick");
    HICON shared = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 16, 16, LR_SHARED));
    ASSERT_NE(shared, nullptr);
    // The resource is 32 wide; the shared image has the size asked for.
    EXPECT_EQ(shared->width, 16);
    // Every load gives the one image, which no caller frees.
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 16, 16, LR_SHARED), shared);
    // The refusal is the point: the handle stays valid for others who loaded it, as the next lines
    // show.
    EXPECT_FALSE(DestroyIcon(shared));
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 16, 16, LR_SHARED), shared);
    EXPECT_EQ(shared->width, 16);
    // Another size is another shared image.
    HICON large = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 0, 0, LR_SHARED));
    ASSERT_NE(large, nullptr);
    EXPECT_NE(large, shared);
    // A size of 0 by 0 means the size of the resource itself.
    EXPECT_EQ(large->width, 32);

    // Without LR_SHARED each load is the caller's own.
    HICON own = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_TRUE(DestroyIcon(own));
    HBITMAP sharedBitmap = static_cast<HBITMAP>(LoadImage(module, MAKEINTRESOURCE(1873), IMAGE_BITMAP, 0, 0, LR_SHARED));
    ASSERT_NE(sharedBitmap, nullptr);
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(1873), IMAGE_BITMAP, 0, 0, LR_SHARED), sharedBitmap);
    EXPECT_FALSE(DeleteObject(sharedBitmap));
    // LoadBitmap gives the caller a copy of its own even though a shared image of the same
    // resource exists, so deleting it succeeds.
    HBITMAP ownBitmap = LoadBitmap(module, 1873);
    ASSERT_NE(ownBitmap, nullptr);
    EXPECT_NE(ownBitmap, sharedBitmap);
    EXPECT_TRUE(DeleteObject(ownBitmap));
}

namespace {
// A plain pointer has no destructor, so the exit handler can still read it after static objects
// are gone.
CDynLinkLibrary* g_lateLibrary = nullptr;
}

// A library detaches (and deletes its CDynLinkLibrary) after the static
// objects of the process are destroyed; the list of libraries is still there.
// Under AddressSanitizer a list destroyed before it is a use after free.
TEST(DynLinkLibraryTest, DetachesAfterTheStaticDestructionAtExit) {
    // This style starts the test program afresh for the child, so its static objects and exit
    // handlers are not inherited from tests that ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static AFX_EXTENSION_MODULE ext;
            // Registered before the first library exists, so it runs after
            // everything created since is destroyed.
            std::atexit([] { delete g_lateLibrary; });
            AfxInitExtensionModule(ext, ResourceModuleNamed("late-detach"));
            g_lateLibrary = new CDynLinkLibrary(ext);
            std::exit(DynLinkLibraries().size() == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WelkoTest, AnEmptiedModuleLoadsItsSharedImagesAfresh) {
    module->addIcon(1770, 32, 32, "pick");
    HICON before = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 0, 0, LR_SHARED));
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->width, 32);
    // Emptying the module also forgets its shared images, so the load below finds neither the
    // resource nor an image kept from before.
    ClearResourceModule(module);
    EXPECT_EQ(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 0, 0, LR_SHARED), nullptr);
    module->addIcon(1770, 48, 48, "pick");
    HICON after = static_cast<HICON>(LoadImage(module, MAKEINTRESOURCE(1770), IMAGE_ICON, 0, 0, LR_SHARED));
    ASSERT_NE(after, nullptr);
    // A leftover image under the same id would still be 32 wide; 48 proves that the new icon was
    // loaded.
    EXPECT_EQ(after->width, 48);
}
