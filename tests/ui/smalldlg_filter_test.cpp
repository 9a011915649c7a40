/*
 * Exercises dialog 1857, a list of three kinds with check boxes, and the ticks and position it
 * keeps. Scripted actions toggle items and close the dialog. The tests then compare three views of
 * the result: the ticks on screen, the list of unticked indices returned to the caller, and the
 * stored keys. OK writes a key for each item, while cancelling neither writes a key nor fills the
 * returned list.
 */
#include "SmallDlgFixture.h"

#include "ui/dialogs/FilterDlg.h"

using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

namespace {

CCheckListBox* kinds(CWnd* d) { return static_cast<CCheckListBox*>(d->GetDlgItem(IDC_FILTER_LIST)); }
// Copies the MFC array into a vector so that a test can compare it with a literal list in one
// step.
std::vector<UINT> unchecked(const CFilterDlg& dlg) {
    std::vector<UINT> out;
    for (INT_PTR i = 0; i < dlg.GetUncheckedKinds().GetSize(); ++i) out.push_back(dlg.GetUncheckedKinds()[i]);
    return out;
}
// Reads the live list box, so it has to be called from inside an action.
std::vector<int> ticks(CWnd* d) {
    std::vector<int> out;
    for (int i = 0; i < kinds(d)->GetCount(); ++i) out.push_back(kinds(d)->GetCheck(i));
    return out;
}

} // namespace

TEST_F(SmallDlgTest, FilterKeysAreNamedWithThePercentSignAndTheIndex) {
    EXPECT_EQ(CFilterDlg::CheckKey(0), "FILTER_CHECK%0");
    EXPECT_EQ(CFilterDlg::CheckKey(2), "FILTER_CHECK%2");
}

TEST_F(SmallDlgTest, FilterStartsAllTickedAndOkWithAllTickedGivesNothing) {
    CFilterDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        ASSERT_EQ(kinds(d)->GetCount(), 3);
        CString t;
        kinds(d)->GetText(1, t);
        EXPECT_EQ(t.GetString(), WELKORES_LoadString(7933));
        EXPECT_EQ(ticks(d), (std::vector<int>{1, 1, 1}));
        d->MoveWindow(700, 100, 260, 160);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(unchecked(dlg).empty());
    EXPECT_EQ(stored("FILTER_X"), 700);
    EXPECT_EQ(stored("FILTER_Y"), 100);
    // Ticked items are stored as 1 too, not just the unticked ones.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(stored(CFilterDlg::CheckKey(i)), 1) << i;
}

TEST_F(SmallDlgTest, FilterStoredTicksDecideEachItem) {
    // 1 ticks, any other value unticks, a missing key leaves the tick.
    store("FILTER_CHECK%0", 2);
    store("FILTER_CHECK%1", 0);
    store("FILTER_X", 10);
    store("FILTER_Y", 20);
    CFilterDlg dlg;
    std::vector<int> shown;
    CPoint at;
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        shown = ticks(d);
        at = windowRect(d).TopLeft();
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Item 0 has 2 and item 1 has 0, so both are unticked. Item 2 has no key and keeps its initial
    // tick.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(at, CPoint(10, 20));
    EXPECT_EQ(unchecked(dlg), (std::vector<UINT>{0, 1}));
    // The 2 read at the start is written back as 0: OK stores the tick itself, not the value that
    // led to it.
    EXPECT_EQ(stored("FILTER_CHECK%0"), 0);
    EXPECT_EQ(stored("FILTER_CHECK%1"), 0);
    EXPECT_EQ(stored("FILTER_CHECK%2"), 1);
}

TEST_F(SmallDlgTest, FilterUntickedItemsAreReturnedAndKept) {
    CFilterDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        // Item 2 is toggled before item 0, yet the result is 0, 2: it follows the list, not the
        // clicks.
        ToggleCheckItem(d, IDC_FILTER_LIST, 2);
        ToggleCheckItem(d, IDC_FILTER_LIST, 0);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(unchecked(dlg), (std::vector<UINT>{0, 2}));

    // The next use starts from the kept ticks.
    CFilterDlg again;
    std::vector<int> shown;
    // This is a new dialog object, so the ticks it shows can only have come through the store.
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) { shown = ticks(d); }));
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 0}));
}

TEST_F(SmallDlgTest, FilterMaximisedKeepsTheTicksButNotThePlace) {
    CFilterDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        ToggleCheckItem(d, IDC_FILTER_LIST, 1);
        d->ShowWindow(SW_MAXIMIZE);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(unchecked(dlg), (std::vector<UINT>{1}));
    // Unlike the scope dialog, which stores nothing when maximised, this one leaves out only the
    // position.
    EXPECT_FALSE(stored("FILTER_X"));
    EXPECT_EQ(stored("FILTER_CHECK%1"), 0);
}

TEST_F(SmallDlgTest, FilterCancelKeepsNothing) {
    CFilterDlg dlg;
    // The action's own answer is IDOK, so the cancel seen below is the button's doing.
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        ToggleCheckItem(d, IDC_FILTER_LIST, 1);
        ClickButton(d, IDCANCEL);
    }, IDOK));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(unchecked(dlg).empty());
    EXPECT_FALSE(stored("FILTER_CHECK%1"));
    EXPECT_FALSE(stored("FILTER_X"));
}

TEST_F(SmallDlgTest, FilterWithoutAUsableStoreStartsAllTicked) {
    makeStoreUnusable();
    CFilterDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1857", act([&](CWnd* d) {
        EXPECT_EQ(ticks(d), (std::vector<int>{1, 1, 1}));
        ToggleCheckItem(d, IDC_FILTER_LIST, 0);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The result comes from the ticks on screen and does not need the store.
    EXPECT_EQ(unchecked(dlg), (std::vector<UINT>{0}));
}
