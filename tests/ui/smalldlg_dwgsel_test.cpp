/*
 * Exercises dialog 1860, a combo box with three scopes, together with the settings it keeps
 * between uses. Tests seed the position and choice keys before DoModal, act on the live window
 * from the queued action, and read the keys back afterwards. Taken together they fix the rules: a
 * stored choice is used only when both position keys exist and it lies within the list, and
 * cancelling writes nothing. What OK writes depends on the state and width of the window.
 */
#include "SmallDlgFixture.h"

#include "ui/dialogs/DlgDwgSel.h"

using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

namespace {
CComboBox* combo(CWnd* d) { return static_cast<CComboBox*>(d->GetDlgItem(IDC_DWG_SEL_COMBO)); }
} // namespace

TEST_F(SmallDlgTest, DwgSelOffersTheThreeScopesAndReturnsTheChosenOne) {
    CDlgDwgSel dlg;
    CRect created;
    // This action returns its own code. As that code is IDCANCEL, an IDOK from DoModal can only
    // come from the button.
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", xq::ScriptedUser::Action([&](const xq::UserRequest& r) {
        CWnd* d = dialogOf(r);
        CComboBox* c = combo(d);
        EXPECT_EQ(c->GetCount(), 3);
        CString t;
        c->GetLBText(0, t);
        EXPECT_EQ(t.GetString(), WELKORES_LoadString(4972));
        c->GetLBText(2, t);
        EXPECT_EQ(t.GetString(), WELKORES_LoadString(4974));
        // With nothing stored, the first entry is selected.
        EXPECT_EQ(c->GetCurSel(), 0);
        created = windowRect(d);
        d->MoveWindow(120, 80, created.Width(), created.Height());  // the person drags it
        ChooseItem(d, IDC_DWG_SEL_COMBO, 2);
        ClickButton(d, IDOK);
        return code(IDCANCEL);  // not used: OK ended the dialog
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosenIndex, 2);
    EXPECT_TRUE(user.done());
    // Kept for the next time: position and choice.
    EXPECT_EQ(created.TopLeft(), CPoint(0, 0));
    EXPECT_EQ(stored("dwgSel_X"), 120);
    EXPECT_EQ(stored("dwgSel_Y"), 80);
    EXPECT_EQ(stored("dwgSel_Combo"), 2);
}

TEST_F(SmallDlgTest, DwgSelOpensAtTheStoredPlaceWithTheStoredChoice) {
    store("dwgSel_X", 500);
    store("dwgSel_Y", 300);
    store("dwgSel_Combo", 1);
    CDlgDwgSel dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        CRect r = windowRect(d);
        EXPECT_EQ(r.left, 500);
        EXPECT_EQ(r.top, 300);
        // Only the corner is stored, so the size is the one the dialog was made with.
        EXPECT_EQ(r.Size(), CSize(300, 100));
        EXPECT_EQ(combo(d)->GetCurSel(), 1);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetChosenIndex(), 1);
}

TEST_F(SmallDlgTest, DwgSelStoredChoiceCountsOnlyWithThePositionAndWithinRange) {
    struct Case {
        bool position;
        int combo;
        int shown;
    };
    // Valid choices are 0 to 2. The values 3, 5 and -1 fall back to 0, and so do the valid 2 and 1
    // when the position is missing.
    for (Case c : {Case{true, 2, 2}, Case{true, 3, 0}, Case{true, 5, 0}, Case{true, -1, 0}, Case{false, 2, 0},
                   Case{false, 1, 0}}) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " combo " << c.combo);
        // Each case needs a fresh store. Otherwise the position keys of an earlier case would
        // still be there for the cases without a position.
        std::filesystem::remove(storeFile);
        if (c.position) {
            store("dwgSel_X", 40);
            store("dwgSel_Y", 50);
        }
        store("dwgSel_Combo", c.combo);
        CDlgDwgSel dlg;
        // A value GetCurSel does not return, so an action that never ran would fail the
        // comparison.
        int shown = -2;
        // The script presses no button, so the session ends as a cancel.
        user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) { shown = combo(d)->GetCurSel(); }));
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(SmallDlgTest, DwgSelStoredPlaceIsFittedToTheWorkAreaKeepingTheSize) {
    store("dwgSel_X", 1900);
    store("dwgSel_Y", 1020);
    CDlgDwgSel dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        CRect r = windowRect(d);
        // The stored corner would put the right edge at 1900 + 300 = 2200 and the bottom at 1020 +
        // 100 = 1120. The window is moved back to end at 1920 and 1040, which gives 1920 - 300 =
        // 1620 and 1040 - 100 = 940.
        EXPECT_EQ(r, CRect(1620, 940, 1920, 1040));
    }));
    dlg.DoModal();
}

TEST_F(SmallDlgTest, DwgSelOneMissingPositionKeyLeavesTheWindowWhereItWasMade) {
    store("dwgSel_X", 500);
    CDlgDwgSel dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        // The stored X of 500 is ignored without its Y. The position is applied as a pair or not
        // at all.
        EXPECT_EQ(windowRect(d).TopLeft(), CPoint(0, 0));
    }));
    dlg.DoModal();
}

TEST_F(SmallDlgTest, DwgSelCancelSavesNothing) {
    CDlgDwgSel dlg;
    dlg.m_chosenIndex = 0;
    // The answer passed to act is IDOK, the opposite of the expected result, so the IDCANCEL must
    // come from the button.
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        ChooseItem(d, IDC_DWG_SEL_COMBO, 1);
        ClickButton(d, IDCANCEL);
    }, IDOK));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_chosenIndex, 0);
    // A key that was never written reads as an empty optional.
    EXPECT_FALSE(stored("dwgSel_X"));
    EXPECT_FALSE(stored("dwgSel_Combo"));
}

TEST_F(SmallDlgTest, DwgSelMaximisedOrMinimisedSavesNothingButStillAnswers) {
    // Neither pass writes a key, so the second can run on the same store without clearing it.
    for (int how : {SW_MAXIMIZE, SW_MINIMIZE}) {
        SCOPED_TRACE(how);
        CDlgDwgSel dlg;
        user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
            ChooseItem(d, IDC_DWG_SEL_COMBO, 1);
            d->ShowWindow(how);
            // Sends the OK command straight to the dialog instead of clicking the button, so the
            // step does not depend on how the window is shown.
            d->SendMessage(WM_COMMAND, IDOK);
        }));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_chosenIndex, 1);
        EXPECT_FALSE(stored("dwgSel_X"));
        EXPECT_FALSE(stored("dwgSel_Combo"));
    }
}

TEST_F(SmallDlgTest, DwgSelWorksWithoutAUsableSettingsStore) {
    makeStoreUnusable();
    CDlgDwgSel dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        // A store that cannot be used counts as one without values: the choice starts at 0 and OK
        // still returns the new one.
        EXPECT_EQ(combo(d)->GetCurSel(), 0);
        ChooseItem(d, IDC_DWG_SEL_COMBO, 2);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosenIndex, 2);
}

TEST_F(SmallDlgTest, DwgSelRunsThroughTheProductLayerModalCall) {
    CDlgDwgSel dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        ChooseItem(d, IDC_DWG_SEL_COMBO, 1);
        // Enter in the combo box confirms the dialog like OK.
        PressKey(d->GetDlgItem(IDC_DWG_SEL_COMBO)->m_hWnd, VK_RETURN);
    }));
    EXPECT_EQ(QBMFC_UiDialogDoModal(&dlg), IDOK);
    EXPECT_EQ(dlg.m_chosenIndex, 1);
}

TEST_F(SmallDlgTest, DwgSelNarrowWindowKeepsItsChoiceButNotItsPlace) {
    CDlgDwgSel dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", act([&](CWnd* d) {
        // A window only 10 pixels wide does not get its place stored, but unlike a maximised one
        // it still stores the choice. With no position keys beside it, that choice would not be
        // used at the next opening.
        d->MoveWindow(200, 200, 10, 100);
        ChooseItem(d, IDC_DWG_SEL_COMBO, 1);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(stored("dwgSel_X"));
    EXPECT_FALSE(stored("dwgSel_Y"));
    EXPECT_EQ(stored("dwgSel_Combo"), 1);
}
