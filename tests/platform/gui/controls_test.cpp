/*
 * Tests the dialog controls both as the program uses them, through their classes, and as a person
 * does, through helpers such as ClickButton, TypeText and ChooseItem. The fixture builds one
 * dialog from a template with a control of each tested kind. LoggingDlg turns the WM_COMMAND and
 * WM_NOTIFY messages it gets into lines of g_events, which the tests compare in order. Since that
 * log is shared by the whole file, it is emptied wherever earlier steps may have filled it.
 */
#include "GuiFixture.h"

#include <string>
#include <vector>

using namespace xq::gui;

namespace {

std::vector<std::string> g_events;

// A dialog that logs every notification it gets.
class LoggingDlg : public CDialog {
public:
    LoggingDlg() : CDialog(700) {}
    // Takes WM_COMMAND as a whole instead of mapping single ids, so no notification escapes the
    // log. The low word of wParam is the control's id, the high word the notification code.
    LRESULT OnCommandMessage(WPARAM w, LPARAM) {
        g_events.push_back("cmd " + std::to_string(LOWORD(w)) + " code " + std::to_string(HIWORD(w)));
        return 0;
    }
    // The code is logged as a signed number, since tab codes are negative when read as int.
    // Returning TRUE for TCN_SELCHANGING refuses the change of tab; any other result lets it go
    // on.
    LRESULT OnNotifyMessage(WPARAM, LPARAM l) {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(l);
        g_events.push_back("notify " + std::to_string(h->idFrom) + " code " + std::to_string(static_cast<int>(h->code)));
        return refuseTabChange && h->code == TCN_SELCHANGING ? TRUE : 0;
    }
    bool refuseTabChange = false;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LoggingDlg, CDialog)
    ON_MESSAGE(WM_COMMAND, OnCommandMessage)
    ON_MESSAGE(WM_NOTIFY, OnNotifyMessage)
END_MESSAGE_MAP()

std::string ev(int id, UINT code) { return "cmd " + std::to_string(id) + " code " + std::to_string(code); }

} // namespace

class ControlsTest : public GuiTest {
protected:
    // The base SetUp comes first because it clears the module the template is added to, and the
    // template must be there before Create looks up 700. WS_GROUP on 20 and 23 splits the radio
    // buttons into 20 to 22 and 23 alone.
    void SetUp() override {
        GuiTest::SetUp();
        DialogTemplate t;
        t.id = 700;
        t.caption = "controls";
        t.size = SIZE{400, 300};
        t.add(1, ControlKind::DefaultButton, "OK", RECT{0, 0, 50, 20})
            .add(10, ControlKind::CheckBox, "check", RECT{0, 30, 50, 50})
            .add(20, ControlKind::Radio, "r1", RECT{0, 60, 50, 80}, WS_GROUP)
            .add(21, ControlKind::Radio, "r2", RECT{0, 90, 50, 110})
            .add(22, ControlKind::Radio, "r3", RECT{0, 120, 50, 140})
            .add(23, ControlKind::Radio, "other group", RECT{0, 150, 50, 170}, WS_GROUP)
            .add(30, ControlKind::Edit, "", RECT{60, 0, 160, 20})
            .add(31, ControlKind::Edit, "fixed", RECT{60, 30, 160, 50}, ES_READONLY)
            .add(40, ControlKind::ComboDropList, "", RECT{60, 60, 160, 160})
            .add(41, ControlKind::ComboDropDown, "", RECT{60, 90, 160, 190})
            .add(50, ControlKind::ListBox, "", RECT{170, 0, 270, 100})
            .add(51, ControlKind::ListBoxMultiple, "", RECT{170, 110, 270, 200})
            .add(52, ControlKind::CheckListBox, "", RECT{280, 0, 380, 100})
            .add(60, ControlKind::Tab, "", RECT{0, 200, 300, 290})
            .add(70, ControlKind::Progress, "", RECT{280, 110, 380, 130})
            .add(80, ControlKind::Static, "label", RECT{280, 140, 380, 160});
        module->addDialog(t);
        g_events.clear();
        ASSERT_TRUE(dlg.Create(700));
        dlg.ShowWindow(SW_SHOW);
        // Emptied again so that nothing logged while the dialog was created and shown reaches a
        // test's expectations.
        g_events.clear();
    }
    LoggingDlg dlg;
};

TEST_F(ControlsTest, ButtonsCheckBoxesAndRadioGroups) {
    ClickButton(&dlg, 10);
    EXPECT_EQ(dlg.IsDlgButtonChecked(10), 1u);
    ClickButton(&dlg, 10);
    EXPECT_EQ(dlg.IsDlgButtonChecked(10), 0u);

    // 21 and 23 are checked first so that the click on 20 has one button to clear in its own group
    // and one to leave alone in the next.
    ClickButton(&dlg, 21);
    ClickButton(&dlg, 23);
    ClickButton(&dlg, 20);
    EXPECT_EQ(dlg.IsDlgButtonChecked(20), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(21), 0u);  // cleared by its group
    EXPECT_EQ(dlg.IsDlgButtonChecked(23), 1u);  // another group keeps its state
    EXPECT_EQ(dlg.GetCheckedRadioButton(20, 22), 20);
    // Only the clicked button notifies: 21 losing its check when 20 is clicked adds no line.
    std::vector<std::string> expected = {ev(10, BN_CLICKED), ev(10, BN_CLICKED), ev(21, BN_CLICKED),
                                         ev(23, BN_CLICKED), ev(20, BN_CLICKED)};
    EXPECT_EQ(g_events, expected);

    // Programmatic checks notify nobody; a disabled button cannot be clicked.
    g_events.clear();
    dlg.CheckRadioButton(20, 22, 22);
    EXPECT_EQ(dlg.GetCheckedRadioButton(20, 22), 22);
    dlg.GetDlgItem(10)->EnableWindow(FALSE);
    // The helper for the person throws on a disabled button, while BM_CLICK sent by the program is
    // just ignored.
    EXPECT_THROW(ClickButton(&dlg, 10), GuiUsageError);
    dlg.GetDlgItem(10)->SendMessage(BM_CLICK);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ControlsTest, EditTextSelectionLimitAndReadOnly) {
    auto* edit = static_cast<CEdit*>(dlg.GetDlgItem(30));
    ASSERT_TRUE(edit->IsKindOf(RUNTIME_CLASS(CEdit)));
    edit->SetWindowText("abc");
    // On an edit control even text set by the program notifies, first EN_UPDATE, then EN_CHANGE.
    EXPECT_EQ(g_events, (std::vector<std::string>{ev(30, EN_UPDATE), ev(30, EN_CHANGE)}));
    g_events.clear();
    edit->SetLimitText(4);
    // Typing replaces the whole "abc" and then stops at the limit of four, giving "1234" and not
    // "abc1".
    TypeText(&dlg, 30, "123456");
    EXPECT_EQ(edit->GetWindowTextString(), "1234");  // the person cannot type past the limit
    EXPECT_EQ(g_events.back(), ev(30, EN_MAXTEXT));
    edit->SetWindowText("a longer text than the limit");  // the program can
    EXPECT_EQ(edit->GetWindowTextString(), "a longer text than the limit");

    // The read-only edit refuses the person and keeps its text; once the style is lifted, typing
    // replaces it.
    EXPECT_THROW(TypeText(&dlg, 31, "x"), GuiUsageError);
    EXPECT_EQ(dlg.GetDlgItem(31)->GetWindowTextString(), "fixed");
    static_cast<CEdit*>(dlg.GetDlgItem(31))->SetReadOnly(FALSE);
    TypeText(&dlg, 31, "x");
    EXPECT_EQ(dlg.GetDlgItem(31)->GetWindowTextString(), "x");
}

TEST_F(ControlsTest, ComboBoxItemsSelectionAndFind) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(40));
    EXPECT_EQ(combo->AddString("Alpha"), 0);
    EXPECT_EQ(combo->AddString("beta"), 1);
    // Inserting at 0 moves the others up, so the order is Zeta, Alpha, beta, and "BE" is found at
    // 2 below.
    EXPECT_EQ(combo->InsertString(0, "Zeta"), 0);
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    // A start of -1 searches from the first item.
    EXPECT_EQ(combo->FindString(-1, "BE"), 2);       // prefix, ignoring case
    EXPECT_EQ(combo->FindString(-1, "Gamma"), CB_ERR);
    EXPECT_EQ(combo->FindStringExact(-1, "alpha"), 1);
    EXPECT_EQ(combo->SetCurSel(1), 1);
    EXPECT_EQ(combo->GetWindowTextString(), "Alpha");  // a drop list shows its selection
    EXPECT_TRUE(g_events.empty());                     // no notification for the program's choice

    ChooseItem(&dlg, 40, 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(g_events, (std::vector<std::string>{ev(40, CBN_SELCHANGE), ev(40, CBN_SELENDOK)}));
    CString text;
    combo->GetLBText(2, text);
    EXPECT_EQ(text, "beta");

    // Deleting the selected item leaves nothing selected, and the drop list's text becomes empty
    // with it.
    combo->DeleteString(2);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->GetWindowTextString(), "");
    // Only two items remain, so index 5 cannot be chosen.
    EXPECT_THROW(ChooseItem(&dlg, 40, 5), GuiUsageError);

    auto* dropDown = static_cast<CComboBox*>(dlg.GetDlgItem(41));
    dropDown->AddString("one");
    g_events.clear();
    // Typed text does not select an item and sends only CBN_EDITCHANGE, without the selection
    // codes.
    TypeText(&dlg, 41, "typed");
    EXPECT_EQ(dropDown->GetWindowTextString(), "typed");
    EXPECT_EQ(dropDown->GetCurSel(), CB_ERR);
    EXPECT_EQ(g_events, (std::vector<std::string>{ev(41, CBN_EDITCHANGE)}));
}

TEST_F(ControlsTest, ListBoxesSingleAndMultipleSelection) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(50));
    for (const char* s : {"a", "b", "c"}) list->AddString(s);
    list->SetCurSel(1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetSelCount(), LB_ERR);  // single selection has no count
    ChooseItem(&dlg, 50, 2);
    EXPECT_EQ(list->GetCurSel(), 2);
    DoubleClickItem(&dlg, 50, 0);
    // The program's SetCurSel left no line, and the double click adds LBN_DBLCLK without another
    // LBN_SELCHANGE.
    EXPECT_EQ(g_events, (std::vector<std::string>{ev(50, LBN_SELCHANGE), ev(50, LBN_DBLCLK)}));

    auto* multi = static_cast<CListBox*>(dlg.GetDlgItem(51));
    for (const char* s : {"p", "q", "r", "s"}) multi->AddString(s);
    multi->SetSel(0, TRUE);
    multi->SetSel(3, TRUE);
    // From items 0 and 3, toggling 2 adds it and toggling 0 removes it, leaving 2 and 3, which
    // GetSelItems returns in ascending order.
    ToggleItem(&dlg, 51, 2);
    ToggleItem(&dlg, 51, 0);
    EXPECT_EQ(multi->GetSelCount(), 2);
    int items[4] = {};
    ASSERT_EQ(multi->GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 2);
    EXPECT_EQ(items[1], 3);
    // Index -1 applies to all items at once.
    multi->SetSel(-1, FALSE);
    EXPECT_EQ(multi->GetSelCount(), 0);

    // The list is now p, inserted, q, r, s.
    multi->InsertString(1, "inserted");
    multi->SetTopIndex(3);
    EXPECT_EQ(multi->GetTopIndex(), 3);
    CString t;
    multi->GetText(1, t);
    EXPECT_EQ(t, "inserted");
    // An index past the end changes nothing, so the valid delete after it returns 4, the number of
    // items left of five.
    EXPECT_EQ(multi->DeleteString(9), LB_ERR);
    EXPECT_EQ(multi->DeleteString(1), 4);
}

TEST_F(ControlsTest, CheckListBoxTicks) {
    auto* checks = dynamic_cast<CCheckListBox*>(dlg.GetDlgItem(52));
    ASSERT_NE(checks, nullptr);
    for (const char* s : {"x", "y", "z"}) checks->AddString(s);
    checks->SetCheck(0, BST_CHECKED);
    checks->SetCheck(1, BST_CHECKED);
    // Takes the tick off item 1 again. This is the only logged change, as SetCheck does not
    // notify.
    ToggleCheckItem(&dlg, 52, 1);
    EXPECT_EQ(checks->GetCheck(0), BST_CHECKED);
    EXPECT_EQ(checks->GetCheck(1), BST_UNCHECKED);
    // An index without an item gives -1, which differs from both checked and unchecked.
    EXPECT_EQ(checks->GetCheck(7), -1);
    EXPECT_EQ(g_events, (std::vector<std::string>{ev(52, CLBN_CHKCHANGE)}));
    // Items can be disabled one by one; the list itself stays enabled, yet the person cannot tick
    // item 2.
    checks->Enable(2, FALSE);
    EXPECT_THROW(ToggleCheckItem(&dlg, 52, 2), GuiUsageError);
}

TEST_F(ControlsTest, TabControlNotifiesChangingThenChangeAndCanBeRefused) {
    auto* tab = static_cast<CTabCtrl*>(dlg.GetDlgItem(60));
    tab->InsertItem(0, "PS2 a-b");
    tab->InsertItem(1, "PS3 c-d-e");
    EXPECT_EQ(tab->GetItemCount(), 2);
    // The first tab became the current one without a call to SetCurSel.
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_EQ(tab->GetItemText(1), "PS3 c-d-e");
    tab->SetCurSel(1);
    EXPECT_TRUE(g_events.empty());
    ChooseItem(&dlg, 60, 0);
    // The same cast to int as in the dialog's handler, or the texts would not match.
    std::string changing = "notify 60 code " + std::to_string(static_cast<int>(TCN_SELCHANGING));
    std::string change = "notify 60 code " + std::to_string(static_cast<int>(TCN_SELCHANGE));
    EXPECT_EQ(g_events, (std::vector<std::string>{changing, change}));
    EXPECT_EQ(tab->GetCurSel(), 0);

    g_events.clear();
    dlg.refuseTabChange = true;
    // The dialog refuses at TCN_SELCHANGING, so the tab stays, TCN_SELCHANGE is never sent and the
    // helper reports the failed choice by throwing.
    EXPECT_THROW(ChooseItem(&dlg, 60, 1), GuiUsageError);
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{changing}));
}

TEST_F(ControlsTest, ProgressBarRangePositionAndStep) {
    auto* bar = static_cast<CProgressCtrl*>(dlg.GetDlgItem(70));
    // The range in the high word of lParam, as the progress window sets it.
    bar->SendMessage(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // SetPos returns the position before the call: 0 here, then 30.
    EXPECT_EQ(bar->SetPos(30), 0);
    EXPECT_EQ(bar->SetPos(130), 30);
    EXPECT_EQ(bar->GetPos(), 100);  // kept in range
    // A smaller range pulls the position along, from 100 down to 50.
    bar->SetRange(0, 50);
    EXPECT_EQ(bar->GetPos(), 50);
    bar->SetPos(0);
    bar->SetStep(20);
    bar->StepIt();
    bar->StepIt();
    EXPECT_EQ(bar->GetPos(), 40);
    // From 40 a step of 20 would reach 60; the 10 past the end of 50 are counted on from the
    // start.
    bar->StepIt();
    EXPECT_EQ(bar->GetPos(), 10);  // past the end it wraps to the start
    int lo = -1, hi = -1;
    bar->GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
}

TEST_F(ControlsTest, HiddenControlsCannotBeUsedByThePerson) {
    dlg.GetDlgItem(30)->ShowWindow(SW_HIDE);
    EXPECT_THROW(TypeText(&dlg, 30, "x"), GuiUsageError);
    // An id that belongs to no control raises the same error as a hidden one.
    EXPECT_THROW(ClickButton(&dlg, 999), GuiUsageError);
    // The program still can.
    dlg.SetDlgItemText(30, "x");
    CString t;
    dlg.GetDlgItemText(30, t);
    EXPECT_EQ(t, "x");
}

TEST_F(ControlsTest, DialogItemIntegersAndWindowTextBuffers) {
    // The value passes through UINT but is written with its sign, so reading it back and casting
    // gives -12.
    dlg.SetDlgItemInt(30, static_cast<UINT>(-12));
    BOOL ok = FALSE;
    EXPECT_EQ(static_cast<int>(dlg.GetDlgItemInt(30, &ok)), -12);
    EXPECT_TRUE(ok);
    dlg.SetDlgItemText(30, "12a");
    // Trailing letters make the conversion fail. ok was TRUE from the call before, so FALSE shows
    // that it was written again.
    dlg.GetDlgItemInt(30, &ok);
    EXPECT_FALSE(ok);
    // UTF-8 text is cut at a character boundary to fit the buffer.
    dlg.SetDlgItemText(30, "あいう");
    char buffer[8];
    // Of the 8 bytes one is for the terminator; two characters take 6, and the third would need 9.
    EXPECT_EQ(::GetDlgItemText(dlg.m_hWnd, 30, buffer, sizeof(buffer)), 6u);
    EXPECT_STREQ(buffer, "あい");
}
