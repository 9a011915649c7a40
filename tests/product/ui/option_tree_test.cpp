/*
 * Exercises the option-page registry and the dialog that drives its pages, using pages that log
 * operations instead of holding real options. A FakePage enters the tree under its path when
 * constructed and leaves it when destroyed. The dialog finds pages by path, creates them when
 * first shown and passes on load, validate, save, discard and destroy. These calls land in the
 * vector behind g_ops as path, colon and operation, so a test can check their order as well as the
 * result. The page list outlives a single test, so the fixture expects it empty at the start and
 * removes its pages at the end.
 */
#include "platform/product/ui/OptionTree.h"

#include "platform/gui/Controls.h"
#include "platform/gui/WelkoUi.h"
#include "platform/product/ui/WelkoResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

LRESULT stubGridProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProc(h, msg, wParam, lParam); }

// The grid control belongs to another library; a plain window of its class
// name lets the page templates be created here.
void registerStubGrid() {
    // The setup of each test comes through here, so a class that is already registered is left as
    // it is.
    if (xq::gui::FindWindowClass(xq::product::res::kGridClassName)) return;
    xq::gui::WindowClass cls;
    cls.name = xq::product::res::kGridClassName;
    cls.proc = stubGridProc;
    xq::gui::RegisterWindowClass(cls);
}

std::vector<std::string>* g_ops = nullptr;  // every page's operations, in order

// A page made the way the simulator makes its pages: the page window comes
// from a template of the product's resource module.
class FakePage : public WelkoOptionPage {
public:
    FakePage(const char* path, UINT templateId) : WelkoOptionPage(path), m_path(path), m_template(templateId) {}
    // The base destructor can no longer reach this override, so the window is destroyed here while
    // m_page still exists. Nothing is logged if the dialog has already destroyed the page.
    ~FakePage() override { FakePage::DestroyPage(); }

    bool CreatePage(CWnd* parent) override {
        if (m_page) return true;
        // Makes the product's resource module current while the template is looked up. The
        // previous module returns when the scope ends, on the failure path too.
        CWelkoResourceScope scope;
        m_page = std::make_unique<CDialog>(m_template, parent);
        if (!m_page->Create(m_template, parent)) {
            m_page.reset();
            return op("create", false);
        }
        return op("create", true);
    }
    bool HasPage() const override { return m_page != nullptr; }
    // Can be called repeatedly: the operation is logged only when a page existed, but the answer
    // is true either way.
    bool DestroyPage() override {
        if (m_page) {
            m_page->DestroyWindow();
            m_page.reset();
            op("destroy", true);
        }
        return true;
    }
    HWND PageWindow() const override { return m_page ? m_page->m_hWnd : nullptr; }
    bool ShowPage(bool show) override {
        if (!HasPage()) return false;
        m_page->ShowWindow(show ? SW_SHOW : SW_HIDE);
        return op(show ? "show" : "hide", true);
    }
    // The && stops before op when there is no page, so such a call leaves no trace in the log.
    // Validate has no such test and is logged regardless.
    bool Save() override { return HasPage() && op("save", saveResult); }
    bool Load() override { return HasPage() && op("load", loadResult); }
    bool Validate() override { return op("validate", validateResult); }
    bool Discard() override {
        op("discard", true);
        return WelkoOptionPage::Discard();
    }
    void Edit() { WELKOOPT_PageSetModified(this); }

    bool validateResult = true;
    bool loadResult = true;
    bool saveResult = true;

private:
    // Logs the operation and hands back result, so an override can record and answer in one
    // expression.
    bool op(const char* what, bool result) {
        if (g_ops) g_ops->push_back(m_path + ":" + what);
        return result;
    }
    std::string m_path;
    UINT m_template;
    std::unique_ptr<CDialog> m_page;
};

const char* kLamp = "Simulator\\Lamps";
const char* kShort = "Simulator\\Short check";

class OptionTree : public ::testing::Test {
protected:
    void SetUp() override {
        registerStubGrid();
        WELKORES_ResourceModule();
        g_ops = &ops;
        ASSERT_TRUE(WELKOOPT_ListPages().empty());
    }
    // The dialog goes before the pages it drives. g_ops is cleared last because the page
    // destructors may still log to ops.
    void TearDown() override {
        dialog.reset();
        lamp.reset();
        shortPage.reset();
        g_ops = nullptr;
    }
    // Creation order fixes the order the tests rely on: Lamps is entry 0 in the tree and the list
    // box, Short check entry 1.
    void makePages() {
        lamp = std::make_unique<FakePage>(kLamp, 1865);
        shortPage = std::make_unique<FakePage>(kShort, 1923);
    }
    std::vector<std::string> ops;
    std::unique_ptr<FakePage> lamp, shortPage;
    std::unique_ptr<WelkoOptionDialog> dialog;
};

TEST_F(OptionTree, PagesAreAddedAndRemovedUnderTheirPaths) {
    makePages();
    auto pages = WELKOOPT_ListPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].path, kLamp);
    EXPECT_EQ(pages[1].entry, shortPage.get());
    EXPECT_EQ(WELKOOPT_FindPage(kShort), shortPage.get());
    EXPECT_EQ(WELKOOPT_PagePath(lamp.get()), kLamp);
    EXPECT_EQ(WELKOOPT_TreeChildren(""), std::vector<std::string>{"Simulator"});
    EXPECT_EQ(WELKOOPT_TreeChildren("Simulator"), (std::vector<std::string>{"Lamps", "Short check"}));
    EXPECT_TRUE(WELKOOPT_TreeChildren("Simulator\\Lamps").empty());

    // A second entry cannot take a path in use; it stays out of the tree.
    FakePage twin(kLamp, 1865);
    EXPECT_EQ(WELKOOPT_PagePath(&twin), "");
    EXPECT_EQ(WELKOOPT_FindPage(kLamp), lamp.get());
    EXPECT_FALSE(WELKOOPT_PageConstruct(nullptr, "X"));
    EXPECT_FALSE(WELKOOPT_PageConstruct(&twin, ""));
    // The refused object can still be entered later under a free path. Top-level names come in
    // order of arrival, so Other follows Simulator, and the two Simulator pages share one node.
    EXPECT_TRUE(WELKOOPT_PageConstruct(&twin, "Other\\Page"));
    EXPECT_EQ(WELKOOPT_TreeChildren(""), (std::vector<std::string>{"Simulator", "Other"}));

    // Paths in the product's own language split at the same separator.
    FakePage japanese("トルヴィク\\ランプ", 1865);
    EXPECT_EQ(WELKOOPT_TreeChildren("トルヴィク"), std::vector<std::string>{"ランプ"});

    shortPage.reset();  // the destructor removes the entry
    EXPECT_EQ(WELKOOPT_FindPage(kShort), nullptr);
    // Lamps, the twin under Other and the Japanese page remain: 2 + 2 - 1 = 3.
    EXPECT_EQ(WELKOOPT_ListPages().size(), 3u);
}

// Short check is created and loaded before Lamps is hidden. Going back to Lamps then takes just a
// hide and a show, since a hidden page keeps its window.
TEST_F(OptionTree, ShowingAPageCreatesItAsAChildOfTheDialogAndLoadsIt) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    EXPECT_FALSE(dialog->ShowPage(kLamp));  // not open yet
    ASSERT_TRUE(dialog->Open());
    CListBox* list = static_cast<CListBox*>(dialog->PageParent()->GetDlgItem(WELKOOPT_IDC_PAGE_LIST));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);

    ASSERT_TRUE(dialog->ShowPage(kLamp));
    HWND page = lamp->PageWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parent, dialog->PageParent()->m_hWnd);
    EXPECT_NE(page->style & WS_CHILD, 0u);
    EXPECT_TRUE(page->visible());
    EXPECT_NE(::GetDlgItem(page, 4815), nullptr);
    EXPECT_EQ(page->rect.left, WELKOOPT_PAGE_LEFT);
    EXPECT_EQ(list->GetCurSel(), 0);

    ASSERT_TRUE(dialog->ShowPage(kShort));
    EXPECT_FALSE(page->visible());
    EXPECT_TRUE(shortPage->PageWindow()->visible());
    EXPECT_NE(::GetDlgItem(shortPage->PageWindow(), 4782), nullptr);

    // Shown again: not created or loaded a second time.
    ASSERT_TRUE(dialog->ShowPage(kLamp));
    const std::vector<std::string> expected = {
        "Simulator\\Lamps:create", "Simulator\\Lamps:load", "Simulator\\Lamps:show",
        "Simulator\\Short check:create", "Simulator\\Short check:load", "Simulator\\Lamps:hide",
        "Simulator\\Short check:show",
        "Simulator\\Short check:hide", "Simulator\\Lamps:show"};
    EXPECT_EQ(ops, expected);
    EXPECT_EQ(dialog->CurrentPath(), kLamp);
    EXPECT_FALSE(dialog->ShowPage("Simulator\\Missing"));
}

TEST_F(OptionTree, ChoosingAPathInTheListShowsItsPage) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    CWnd* window = dialog->PageParent();
    CListBox* list = static_cast<CListBox*>(window->GetDlgItem(WELKOOPT_IDC_PAGE_LIST));
    // SetCurSel sends no notification by itself in Win32, so the test sends the WM_COMMAND that a
    // user's choice would cause. Index 1 is Short check.
    list->SetCurSel(1);
    window->SendMessage(WM_COMMAND, MAKEWPARAM(WELKOOPT_IDC_PAGE_LIST, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(list->m_hWnd));
    EXPECT_EQ(dialog->CurrentPath(), kShort);
    EXPECT_TRUE(shortPage->HasPage());
}

// The pages are shown in reverse tree order, so the expected validation order cannot come from
// creation order. Short check is validated although unmodified, but not saved.
TEST_F(OptionTree, ApplyValidatesEveryCreatedPageAndSavesTheModifiedOnes) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    dialog->ShowPage(kShort);
    dialog->ShowPage(kLamp);
    lamp->Edit();
    EXPECT_TRUE(WELKOOPT_PageIsModified(lamp.get()));
    ops.clear();
    EXPECT_TRUE(dialog->Apply());
    // Tree order for validation; only the modified page is saved.
    const std::vector<std::string> expected = {"Simulator\\Lamps:validate", "Simulator\\Short check:validate",
                                               "Simulator\\Lamps:save"};
    EXPECT_EQ(ops, expected);
    EXPECT_FALSE(WELKOOPT_PageIsModified(lamp.get()));
}

// Lamps is validated first and passes, yet is not saved: the validations must all pass before the
// first save. The failing page replaces Lamps as the current one.
TEST_F(OptionTree, AFailedValidationShowsThePageAndSavesNothing) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    dialog->ShowPage(kShort);
    dialog->ShowPage(kLamp);
    lamp->Edit();
    shortPage->Edit();
    shortPage->validateResult = false;
    ops.clear();
    EXPECT_FALSE(dialog->Apply());
    for (const std::string& op : ops) EXPECT_EQ(op.find(":save"), std::string::npos) << op;
    EXPECT_EQ(dialog->CurrentPath(), kShort);
    EXPECT_TRUE(WELKOOPT_PageIsModified(lamp.get()));

    // A save that fails is reported; the page stays modified.
    shortPage->validateResult = true;
    shortPage->saveResult = false;
    // Saves are not all or nothing: Lamps is saved and loses its modified mark, although Short
    // check then fails and makes Apply answer false.
    EXPECT_FALSE(dialog->Apply());
    EXPECT_FALSE(WELKOOPT_PageIsModified(lamp.get()));
    EXPECT_TRUE(WELKOOPT_PageIsModified(shortPage.get()));
}

TEST_F(OptionTree, SingleOperationsOnACreatedPage) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    EXPECT_FALSE(dialog->LoadPage(kLamp));  // not created yet
    dialog->ShowPage(kLamp);
    ops.clear();
    EXPECT_TRUE(dialog->LoadPage(kLamp));
    EXPECT_TRUE(dialog->ValidatePage(kLamp));
    lamp->Edit();
    // SavePage validates by itself, which accounts for the second validate entry before the save.
    EXPECT_TRUE(dialog->SavePage(kLamp));
    EXPECT_EQ(ops, (std::vector<std::string>{"Simulator\\Lamps:load", "Simulator\\Lamps:validate",
                                             "Simulator\\Lamps:validate", "Simulator\\Lamps:save"}));
    EXPECT_FALSE(WELKOOPT_PageIsModified(lamp.get()));
    // Save never runs without a passing validation.
    lamp->validateResult = false;
    ops.clear();
    EXPECT_FALSE(dialog->SavePage(kLamp));
    EXPECT_EQ(ops, std::vector<std::string>{"Simulator\\Lamps:validate"});
}

TEST_F(OptionTree, CancelDiscardsAndCloseDestroysThePages) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    dialog->ShowPage(kLamp);
    lamp->Edit();
    ops.clear();
    // Short check was never shown, so it has no page to discard. Cancel keeps the window of Lamps;
    // Close is what destroys it.
    dialog->Cancel();
    EXPECT_EQ(ops, std::vector<std::string>{"Simulator\\Lamps:discard"});
    EXPECT_FALSE(WELKOOPT_PageIsModified(lamp.get()));
    ops.clear();
    dialog->Close();
    EXPECT_EQ(ops, std::vector<std::string>{"Simulator\\Lamps:destroy"});
    EXPECT_FALSE(lamp->HasPage());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->Log().back(), "close");
}

TEST_F(OptionTree, TheOkButtonAppliesAndEndsTheDialog) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    dialog->ShowPage(kLamp);
    lamp->Edit();
    CWnd* window = dialog->PageParent();
    // SendMessage returns after the handler has run, so the outcome can be checked at once. OK
    // hides the window, and its handle can still be read.
    window->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(WELKOOPT_PageIsModified(lamp.get()));
    EXPECT_FALSE(window->m_hWnd->visible());
}

TEST_F(OptionTree, AnEntryRemovedWhileTheDialogIsOpenIsNoLongerDriven) {
    makePages();
    dialog = std::make_unique<WelkoOptionDialog>();
    ASSERT_TRUE(dialog->Open());
    dialog->ShowPage(kShort);
    // The destructor takes the entry out of the tree, and the open dialog has to drop its created
    // state, current path and list line with it. Apply and Close then deal with what is left.
    shortPage.reset();
    EXPECT_FALSE(dialog->IsCreated(kShort));
    EXPECT_EQ(dialog->CurrentPath(), "");
    CListBox* list = static_cast<CListBox*>(dialog->PageParent()->GetDlgItem(WELKOOPT_IDC_PAGE_LIST));
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(dialog->Apply());
    dialog->Close();
}

} // namespace
