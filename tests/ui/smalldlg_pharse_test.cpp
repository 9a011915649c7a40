/*
 * Exercises dialog 1855, a multiple-selection list of text lines with a check box. The caller puts
 * the lines into m_inputLines before DoModal and afterwards reads the chosen indices and the state
 * of the box from the same object. Position and box are also kept in the store, and here
 * cancelling writes them as well, although it returns nothing to the caller. Several tests
 * therefore check the members and the stored keys separately.
 */
#include "SmallDlgFixture.h"

#include "ui/dialogs/DlgPharse.h"

using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

namespace {

CListBox* list(CWnd* d) { return static_cast<CListBox*>(d->GetDlgItem(IDC_PHARSE_LIST)); }
bool okEnabled(CWnd* d) { return d->GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }
std::vector<UINT> chosen(const CDlgPharse& dlg) {
    std::vector<UINT> out;
    for (INT_PTR i = 0; i < dlg.m_chosenIndices.GetSize(); ++i) out.push_back(dlg.m_chosenIndices[i]);
    return out;
}

// Has to run before DoModal, since the dialog fills its list from these lines when it opens.
void fill(CDlgPharse& dlg) {
    for (const char* line : {"PS2 S1-D1", "PS2 S2-D2", "PS3 R1-S1-T1"}) dlg.m_inputLines.Add(CString(line));
}

} // namespace

TEST_F(SmallDlgTest, PharseShowsEveryLineSelectedAndReturnsTheChosenOnesAscending) {
    CDlgPharse dlg;
    fill(dlg);
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
        CListBox* l = list(d);
        ASSERT_EQ(l->GetCount(), 3);
        CString t;
        l->GetText(2, t);
        EXPECT_EQ(t, "PS3 R1-S1-T1");
        // Every line starts selected, so the first toggle of a line deselects it.
        EXPECT_EQ(l->GetSelCount(), 3);
        EXPECT_TRUE(okEnabled(d));
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_PHARSE_CHECK), static_cast<UINT>(BST_CHECKED));
        d->MoveWindow(300, 200, 320, 300);
        ToggleItem(d, IDC_PHARSE_LIST, 1);
        // Deselect and select again: the order of the result is the lines' order.
        ToggleItem(d, IDC_PHARSE_LIST, 0);
        ToggleItem(d, IDC_PHARSE_LIST, 0);
        SetCheckBox(d, IDC_PHARSE_CHECK, false);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(chosen(dlg), (std::vector<UINT>{0, 2}));
    EXPECT_EQ(dlg.m_checkState, 0);
    EXPECT_EQ(stored("PHARSE_X"), 300);
    EXPECT_EQ(stored("PHARSE_Y"), 200);
    // The box is stored under a key with a different prefix from the position keys, so tests have
    // to name it exactly.
    EXPECT_EQ(stored("Phase_Check"), 0);
}

TEST_F(SmallDlgTest, PharseCheckBoxComesFromTheStoreOnlyWithThePosition) {
    struct Case {
        bool position;
        std::optional<int> check;
        UINT shown;
    };
    // The third case has a position but no key for the box, and the fourth a key but no position.
    // Both show the box ticked, its default.
    for (Case c : {Case{true, 0, BST_UNCHECKED}, Case{true, 1, BST_CHECKED}, Case{true, std::nullopt, BST_CHECKED},
                   Case{false, 0, BST_CHECKED}}) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " check " << c.check.value_or(-1));
        // Clears the keys of the previous case, which would otherwise supply a position to the
        // last one.
        std::filesystem::remove(storeFile);
        if (c.position) {
            store("PHARSE_X", 600);
            store("PHARSE_Y", 400);
        }
        if (c.check) store("Phase_Check", *c.check);
        CDlgPharse dlg;
        fill(dlg);
        // Not a button state, so an action that did not run would be noticed.
        UINT shown = 99;
        CPoint at;
        user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
            shown = d->IsDlgButtonChecked(IDC_PHARSE_CHECK);
            at = windowRect(d).TopLeft();
        }));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(at, c.position ? CPoint(600, 400) : CPoint(0, 0));
    }
}

TEST_F(SmallDlgTest, PharseWithNothingSelectedCannotBeConfirmed) {
    CDlgPharse dlg;
    fill(dlg);
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
        for (int i = 0; i < 3; ++i) ToggleItem(d, IDC_PHARSE_LIST, i);
        EXPECT_FALSE(okEnabled(d));
        // The click helper throws on a disabled button. The double-click and the Enter key below
        // are the other ways to confirm, and they must have no effect either.
        EXPECT_THROW(ClickButton(d, IDOK), GuiUsageError);
        DoubleClickItem(d, IDC_PHARSE_LIST, 1);
        PressKey(d->GetDlgItem(IDC_PHARSE_LIST)->m_hWnd, VK_RETURN);
        EXPECT_FALSE(static_cast<CDialog*>(d)->HasEnded());
        // Selecting one line enables OK again; a double-click confirms.
        ToggleItem(d, IDC_PHARSE_LIST, 2);
        EXPECT_TRUE(okEnabled(d));
        DoubleClickItem(d, IDC_PHARSE_LIST, 2);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(chosen(dlg), (std::vector<UINT>{2}));
    EXPECT_EQ(dlg.m_checkState, 1);
}

TEST_F(SmallDlgTest, PharseWithoutLinesStartsWithOkDisabled) {
    CDlgPharse dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
        EXPECT_EQ(list(d)->GetCount(), 0);
        // With no lines nothing can be selected, so OK is disabled from the start and the session
        // can only end as a cancel.
        EXPECT_FALSE(okEnabled(d));
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_chosenIndices.IsEmpty());
}

TEST_F(SmallDlgTest, PharseCancelKeepsPlaceAndBoxButReturnsNothing) {
    CDlgPharse dlg;
    fill(dlg);
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
        d->MoveWindow(50, 60, 320, 300);
        ToggleItem(d, IDC_PHARSE_LIST, 0);
        SetCheckBox(d, IDC_PHARSE_CHECK, false);
        ClickButton(d, IDCANCEL);
    }, IDOK));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_chosenIndices.IsEmpty());
    // The member keeps its initial 1 after a cancel, while the store below receives the 0 that was
    // on screen.
    EXPECT_EQ(dlg.m_checkState, 1);
    EXPECT_EQ(stored("PHARSE_X"), 50);
    EXPECT_EQ(stored("PHARSE_Y"), 60);
    EXPECT_EQ(stored("Phase_Check"), 0);
}

TEST_F(SmallDlgTest, PharseEscAndTheCloseBoxCancel) {
    // Neither way of closing presses a button. The action's own answer is IDOK, so the cancel must
    // come from the key or the close box.
    for (bool closeBox : {false, true}) {
        CDlgPharse dlg;
        fill(dlg);
        user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
            if (closeBox) CloseBox(d);
            else PressKey(d->GetDlgItem(IDC_PHARSE_LIST)->m_hWnd, VK_ESCAPE);
        }, IDOK));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(dlg.m_chosenIndices.IsEmpty());
    }
}

TEST_F(SmallDlgTest, PharseMaximisedSavesNothing) {
    // Seeded with the opposite of what the script sets: if the maximised dialog wrote its box, the
    // final check would find 0 instead of 1.
    store("Phase_Check", 1);
    CDlgPharse dlg;
    fill(dlg);
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", act([&](CWnd* d) {
        SetCheckBox(d, IDC_PHARSE_CHECK, false);
        d->ShowWindow(SW_MAXIMIZE);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_checkState, 0);
    // Nothing was toggled, so all three lines are returned. Being maximised affects what is
    // stored, not what the caller gets.
    EXPECT_EQ(chosen(dlg), (std::vector<UINT>{0, 1, 2}));
    EXPECT_FALSE(stored("PHARSE_X"));
    EXPECT_EQ(stored("Phase_Check"), 1);
}
