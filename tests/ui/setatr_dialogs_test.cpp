// The attribute dialogs: the delay dialog's numeric edits and OK rule, the
// keep-pin dialog's OK rule, the contact-form dialog, the cam dialog's
// position lists, and the last input and position each keeps in its own
// section of the user settings.

#include "SmallDlgFixture.h"

#include "platform/gui/GdiRecord.h"
#include "ui/dialogs/ColorIndexPalette.h"
#include "ui/dialogs/MyEB.h"
#include "ui/dialogs/SetAtrCamDlg.h"
#include "ui/dialogs/SetAtrDlyDlg.h"
#include "ui/dialogs/SetAtrKpDlg.h"
#include "ui/dialogs/SetAtrPbcDlg.h"
#include "ui/dialogs/SetAtrPsDlg.h"

#include <functional>
#include <memory>

using namespace xq::product::res;
using xq::UserRequestKind;
using namespace xq::gui;

namespace {

// Drives the attribute dialogs through whole modal runs, then checks what the dialog object and
// the user settings hold. A test queues its action with user.expect, calls DoModal, during which
// the action works the open dialog, and looks at members and stored keys once DoModal has
// returned. The settings helpers open the store, touch one key of a named section and close it
// again, so a checked value comes from the store and not from the dialog. Later dialogs in a test
// start from what earlier ones kept, so the order of the runs matters.
class SetAtrDialogTest : public SmallDlgTest {
protected:
    // Seeds a value before a dialog is opened. It returns void because gtest's ASSERT macros can
    // only be used in functions without a result.
    void storeIn(const std::string& section, const std::string& key, int value) {
        WelkoUserStore* s = WELKOCLD_StoreConstruct();
        ASSERT_TRUE(WELKOCLD_WriteInt(WELKOCLD_OpenSection(s, section), key, value));
        WELKOCLD_StoreClose(s);
    }
    void storeTextIn(const std::string& section, const std::string& key, const std::string& value) {
        WelkoUserStore* s = WELKOCLD_StoreConstruct();
        ASSERT_TRUE(WELKOCLD_WriteText(WELKOCLD_OpenSection(s, section), key, value));
        WELKOCLD_StoreClose(s);
    }
    // A missing key gives nullopt, so a stored 0 and no entry at all stay distinct: EXPECT_EQ(...,
    // 0) demands a written zero, while EXPECT_FALSE on the result demands that nothing was
    // written.
    std::optional<int> storedIn(const std::string& section, const std::string& key) {
        WelkoUserStore* s = WELKOCLD_StoreConstruct();
        int value = 0;
        const bool found = WELKOCLD_ReadInt(WELKOCLD_OpenSection(s, section), key, value);
        WELKOCLD_StoreClose(s);
        return found ? std::optional<int>(value) : std::nullopt;
    }
    // As with the numbers, a key found with an empty text is an engaged optional holding "", not
    // nullopt.
    std::optional<std::string> storedTextIn(const std::string& section, const std::string& key) {
        WelkoUserStore* s = WELKOCLD_StoreConstruct();
        std::string value;
        const bool found = WELKOCLD_ReadText(WELKOCLD_OpenSection(s, section), key, value);
        WELKOCLD_StoreClose(s);
        return found ? std::optional<std::string>(value) : std::nullopt;
    }
    static bool enabled(CWnd* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled(); }
    // Messages are pumped after the text is set, so that what the change has queued is handled
    // before the caller looks at OK, the filtered text or the list.
    static void type(CWnd* d, int id, const std::string& text) {
        TypeText(d, id, text);
        PumpMessages();
    }
    // Only for the cam dialog: the control is cast and used without a check, so a dialog without
    // IDC_SETATR_CAM_LIST would give a null pointer here.
    static std::vector<std::string> listItems(CWnd* d) {
        auto* list = static_cast<CListBox*>(d->GetDlgItem(IDC_SETATR_CAM_LIST));
        std::vector<std::string> items;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString t;
            list->GetText(i, t);
            items.push_back(t.GetString());
        }
        return items;
    }
    // Gives the zero-based row, or LB_ERR (-1) when no row is chosen.
    static int listSelection(CWnd* d) {
        return static_cast<CListBox*>(d->GetDlgItem(IDC_SETATR_CAM_LIST))->GetCurSel();
    }
};

// ---------------------------------------------------------------------------
// Delay dialog
// ---------------------------------------------------------------------------

TEST(NumericEdit, KeepsTheDigitsAndTheFirstPoint) {
    // Characters are dropped one by one, never the whole input: "1a2.3.4" loses the a and the
    // second point and becomes "12.34". So a sign or exponent changes the value ("-3" gives 3,
    // "1e-9" gives 19), a comma is no point ("2,5" gives 25), and full-width digits do not count
    // as digits. The result may be empty or start with the point.
    for (auto [typed, kept] : std::vector<std::pair<std::string, std::string>>{
             {"1a2.3.4", "12.34"}, {"", ""}, {"abc", ""}, {"..5", ".5"}, {"-3", "3"}, {"1e-9", "19"},
             {"2,5", "25"}, {"0.5", "0.5"}, {"１２", ""}}) {
        EXPECT_EQ(NumericEditText(typed), kept) << typed;
    }
}

// Constructor argument 0 is the coil, 1 the contact; they share one template but store in
// different sections.
TEST_F(SetAtrDialogTest, DelayEditsKeepOnlyNumbersAndOkFollowsTheChosenType) {
    CSetAtrDlyDlg dlg(0);
    // The action must be queued before DoModal, which does not return until the dialog has ended.
    // It captures by reference, which holds because the captured objects outlive that call.
    user.expect(UserRequestKind::ModalDialog, "dialog 1867", act([&](CWnd* d) {
        EXPECT_EQ(itemText(d, 0), "");
        CString caption;
        d->GetWindowText(caption);
        EXPECT_EQ(caption.GetString(), WELKORES_LoadString(7896));
        // The template's 4802 is the both-off edit 4801.
        EXPECT_EQ(d->GetDlgItem(IDC_SETATR_EDIT5), nullptr);
        // Asserted before the cases below, since enabled() dereferences the control it looks up.
        ASSERT_NE(d->GetDlgItem(IDC_SETATR_EDIT4), nullptr);
        // On opening, the first type is chosen and its edit is empty, so OK is off; only the
        // controls of the chosen type can be used.
        EXPECT_FALSE(enabled(d, IDOK));
        EXPECT_TRUE(enabled(d, IDC_SETATR_EDIT1));
        EXPECT_FALSE(enabled(d, IDC_SETATR_EDIT2));
        EXPECT_FALSE(enabled(d, IDC_SETATR_COMBO3));
        type(d, IDC_SETATR_EDIT1, "1a2.3.4");
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "12.34");
        EXPECT_TRUE(enabled(d, IDOK));
        // The type is the offset from the first radio button. The off text is typed only for type
        // 2, which needs two times; for type 1 it is ignored.
        struct Case {
            int type;
            const char* on;
            const char* off;
            bool ok;
        };
        // The cases run on one open dialog, so texts stay until overwritten. Type 2 needs both
        // times, and being above zero is not enough: 0.000000001 is refused, 0.00000002 accepted.
        // The accepted pair must remain the last one of type 2, because the type 1 cases write
        // another edit and leave it in place for the checks after DoModal.
        for (Case c : {Case{2, "1", "", false}, Case{2, "", "1", false}, Case{2, "1", "0.000000001", false},
                       Case{2, "0.00000002", "3", true}, Case{1, "", "", false}, Case{1, "0", "", false}}) {
            SCOPED_TRACE(std::to_string(c.type) + " " + c.on + " " + c.off);
            // Relies on the radio buttons having consecutive ids: type 1 is IDC_SETATR_RADIO2,
            // type 2 is IDC_SETATR_RADIO3.
            ClickButton(d, IDC_SETATR_RADIO1 + c.type);
            const int first = c.type == 2 ? IDC_SETATR_EDIT3 : IDC_SETATR_EDIT2;
            type(d, first, c.on);
            if (c.type == 2) type(d, IDC_SETATR_EDIT4, c.off);
            EXPECT_EQ(enabled(d, IDOK), c.ok);
            EXPECT_EQ(enabled(d, IDC_SETATR_EDIT4), c.type == 2);
            EXPECT_EQ(enabled(d, IDC_SETATR_EDIT1), false);
        }
        // Back to the first type, whose edit still holds 12.34. That makes OK available again,
        // although the last case, a zero for type 1, had turned it off.
        ClickButton(d, IDC_SETATR_RADIO1);
        // Item 1 of the unit list is minutes: it comes back as m_minutes[0] being true and as
        // TimeUnit0 being 1.
        ChooseItem(d, IDC_SETATR_COMBO1, 1);
        d->MoveWindow(140, 60, 380, 170);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_delayType, 0);
    EXPECT_EQ(dlg.m_values[0], "12.34");
    // Texts of the types not chosen are handed back too: these two come from the accepted type 2
    // pair, although type 0 was confirmed.
    EXPECT_EQ(dlg.m_values[2], "0.00000002");
    EXPECT_EQ(dlg.m_values[3], "3");
    EXPECT_EQ(dlg.m_minutes, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(storedTextIn("ITVK_SetAtrDly_Coil", "TimeVal0"), "12.34");
    EXPECT_EQ(storedIn("ITVK_SetAtrDly_Coil", "TimeUnit0"), 1);
    EXPECT_EQ(storedIn("ITVK_SetAtrDly_Coil", "DelayType"), 0);
    EXPECT_EQ(storedIn("ITVK_SetAtrDly_Coil", "X"), 140);
    EXPECT_EQ(storedIn("ITVK_SetAtrDly_Coil", "Y"), 60);
    // The contact keeps its input apart.
    EXPECT_FALSE(storedTextIn("ITVK_SetAtr_Dlg_Mom", "TimeVal0"));
}

TEST_F(SetAtrDialogTest, DelayDialogOpensWithTheLastInputOfCoilOrContact) {
    // Stored keys count from 0 and controls from 1, so TimeVal2 and TimeVal3 fill edits 3 and 4,
    // TimeUnit2 sets the third unit list, and DelayType 2 checks the third radio button.
    storeTextIn("ITVK_SetAtr_Dlg_Mom", "TimeVal3", "7");
    storeTextIn("ITVK_SetAtr_Dlg_Mom", "TimeVal2", "4");
    storeIn("ITVK_SetAtr_Dlg_Mom", "TimeUnit2", 1);
    storeIn("ITVK_SetAtr_Dlg_Mom", "DelayType", 2);
    storeIn("ITVK_SetAtr_Dlg_Mom", "X", 300);
    storeIn("ITVK_SetAtr_Dlg_Mom", "Y", 200);
    CSetAtrDlyDlg contact(1);
    user.expect(UserRequestKind::ModalDialog, "dialog 1867", act([&](CWnd* d) {
        EXPECT_EQ(windowRect(d).TopLeft(), CPoint(300, 200));
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_RADIO3), BST_CHECKED);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT3), "4");
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT4), "7");
        EXPECT_EQ(static_cast<CComboBox*>(d->GetDlgItem(IDC_SETATR_COMBO3))->GetCurSel(), 1);
        // Nothing has been typed yet: the OK rule must also be applied to the loaded values, here
        // 4 and 7, when the dialog opens.
        EXPECT_TRUE(enabled(d, IDOK));
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(contact.DoModal(), IDOK);
    EXPECT_EQ(contact.m_minutes[2], true);
    // The position is kept also after Cancel, and a coil starts from its own
    // (here empty) section.
    CSetAtrDlyDlg coil(0);
    // This action presses no button, and the run is expected to end as IDCANCEL; other tests here
    // use the same way to look at a dialog without accepting it.
    user.expect(UserRequestKind::ModalDialog, "dialog 1867", act([&](CWnd* d) {
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT3), "");
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_RADIO1), BST_CHECKED);
        d->MoveWindow(20, 30, 380, 170);
    }));
    EXPECT_EQ(coil.DoModal(), IDCANCEL);
    EXPECT_EQ(storedIn("ITVK_SetAtrDly_Coil", "X"), 20);
    // Cancel keeps the position but not the input. The key must be absent, not merely 0, which
    // would be the stored form of the first type.
    EXPECT_FALSE(storedIn("ITVK_SetAtrDly_Coil", "DelayType"));
}

// ---------------------------------------------------------------------------
// Keep-pin dialog
// ---------------------------------------------------------------------------

TEST(KeepPinRule, PairsMayShareOnePinButNotBoth) {
    // Pins 0 and 1 form the first pair, pins 2 and 3 the second.
    struct Case {
        std::array<std::string, 4> pins;
        bool ok;
    };
    // The two pins of a pair must differ, none may be empty, and the pairs may have one pin in
    // common. Order within a pair does not count, so 1,2 against 2,1 is the same pair and refused.
    // Names are compared with case: A1 and a1 are two pins.
    for (const Case& c : {Case{{"1", "2", "1", "3"}, true}, Case{{"1", "2", "2", "1"}, false},
                          Case{{"1", "1", "2", "3"}, false}, Case{{"1", "2", "3", "3"}, false},
                          Case{{"1", "2", "1", "2"}, false}, Case{{"1", "2", "3", "4"}, true},
                          Case{{"1", "2", "3", ""}, false}, Case{{"A1", "a1", "B1", "B2"}, true}}) {
        EXPECT_EQ(KeepPinsAcceptable(c.pins), c.ok) << c.pins[0] << "," << c.pins[1] << "/" << c.pins[2] << ","
                                                    << c.pins[3];
    }
}

TEST_F(SetAtrDialogTest, KeepDialogEnablesOkByTheRuleAndKeepsThePinsTrimmed) {
    CSetAtrKpDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1868", act([&](CWnd* d) {
        EXPECT_FALSE(enabled(d, IDOK));
        type(d, IDC_SETATR_EDIT1, " 1 ");
        type(d, IDC_SETATR_EDIT2, "2");
        type(d, IDC_SETATR_EDIT3, "2");
        // The fourth pin sits in edit 5, not edit 4. The input is now 1,2 against 2,1, the swapped
        // pair the rule refuses; the next two edits turn it into 1,2 against 1,3, which shares
        // only pin 1.
        type(d, IDC_SETATR_EDIT5, "1");
        EXPECT_FALSE(enabled(d, IDOK));
        type(d, IDC_SETATR_EDIT3, "1");
        type(d, IDC_SETATR_EDIT5, "3 ");
        EXPECT_TRUE(enabled(d, IDOK));
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The blanks typed around "1" and after "3" are gone both here and in the stored texts.
    EXPECT_EQ(dlg.m_pins, (std::array<std::string, 4>{"1", "2", "1", "3"}));
    EXPECT_EQ(storedTextIn("ITVK_SetAtrFlt", "Pin0"), "1");
    EXPECT_EQ(storedTextIn("ITVK_SetAtrFlt", "Pin3"), "3");
    // The next dialog starts from them, OK already enabled.
    CSetAtrKpDlg next;
    user.expect(UserRequestKind::ModalDialog, "dialog 1868", act([&](CWnd* d) {
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT5), "3");
        EXPECT_TRUE(enabled(d, IDOK));
    }));
    EXPECT_EQ(next.DoModal(), IDCANCEL);
}

// ---------------------------------------------------------------------------
// Contact-form dialog
// ---------------------------------------------------------------------------

TEST_F(SetAtrDialogTest, ContactFormDialogNamesTheFormsOfItsKindAndKeepsTheChoice) {
    // The order matters: both kinds keep their choice under the same Radio key. The first run
    // finds nothing stored and opens on form A; it stores 2, and so the second run opens on form
    // C.
    for (int push : {1, 0}) {
        SCOPED_TRACE(push);
        CSetAtrPbcDlg dlg(push);
        user.expect(UserRequestKind::ModalDialog, "dialog 1872", act([&](CWnd* d) {
            CString caption;
            d->GetWindowText(caption);
            EXPECT_EQ(caption.GetString(), WELKORES_LoadString(push ? 8008 : 8009));
            EXPECT_EQ(itemText(d, IDC_SETATR_FORM_C), WELKORES_LoadString(push ? 8247 : 8248));
            EXPECT_EQ(itemText(d, IDC_SETATR_FORM_A), WELKORES_LoadString(push ? 8004 : 8006));
            EXPECT_EQ(d->IsDlgButtonChecked(push ? IDC_SETATR_FORM_A : IDC_SETATR_FORM_C),
                      BST_CHECKED);
            ClickButton(d, IDC_SETATR_FORM_C);
            ClickButton(d, IDOK);
        }));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_radio, 2);
        EXPECT_EQ(storedIn("ITVK_SetAtrPbc", "Radio"), 2);
    }
}

// ---------------------------------------------------------------------------
// Cam dialog
// ---------------------------------------------------------------------------

TEST_F(SetAtrDialogTest, CamDialogStartsWithTheThreeDefaultListsAndEditsTheChosenOne) {
    CSetAtrCamDlg dlg(0);
    user.expect(UserRequestKind::ModalDialog, "dialog 1866", act([&](CWnd* d) {
        // With a usable store that holds no lists yet, three defaults are offered. A list is one
        // row with its positions joined by commas, while the edit shows one position per line,
        // each ended by CR LF.
        EXPECT_EQ(listItems(d), (std::vector<std::string>{"停止,運転", "手動,自動", "開,閉"}));
        EXPECT_EQ(listSelection(d), 0);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "停止\r\n運転\r\n");
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_RADIO1), BST_CHECKED);
        EXPECT_FALSE(enabled(d, IDC_SETATR_COMBO1));  // momentary: no break order
        ClickButton(d, IDC_SETATR_RADIO2);
        EXPECT_TRUE(enabled(d, IDC_SETATR_COMBO1));
        // Item 1 is make-before-break; it comes back as m_makeBeforeBreak and is stored as
        // BreakIndex 1.
        ChooseItem(d, IDC_SETATR_COMBO1, 1);
        ChooseItem(d, IDC_SETATR_CAM_LIST, 1);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "手動\r\n自動\r\n");
        // Two lines, blank ones dropped.
        type(d, IDC_SETATR_EDIT1, " A \r\n\r\nB\r\n");
        // The row follows the edit as it is typed, without any button. Blanks around a position
        // are trimmed as well, so " A " becomes A.
        EXPECT_EQ(listItems(d)[1], "A,B");
        // A Win32 list box cannot change the text of a row in place; the row has to be removed and
        // inserted again, which loses the selection unless it is set once more.
        EXPECT_EQ(listSelection(d), 1);
        // Cleared: the placeholder, and OK keeps the dialog open.
        type(d, IDC_SETATR_EDIT1, "");
        EXPECT_EQ(listItems(d)[1], WELKORES_LoadString(7914));
        ClickButton(d, IDOK);
        // The window must still exist after the refused OK, since the typing that follows needs
        // it.
        EXPECT_TRUE(::IsWindow(d->GetSafeHwnd()));
        type(d, IDC_SETATR_EDIT1, "X\r\nY");
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosenText, "X,Y");
    EXPECT_FALSE(dlg.m_momentary);
    EXPECT_TRUE(dlg.m_makeBeforeBreak);
    // Alternate was chosen, so a written 0 is expected here, not a missing key.
    EXPECT_EQ(storedIn("ITVK_SetAtrCamDlg", "IsMomentary"), 0);
    EXPECT_EQ(storedIn("ITVK_SetAtrCamDlg", "ItemIndex"), 1);
    EXPECT_EQ(storedIn("ITVK_SetAtrCamDlg", "BreakIndex"), 1);
    // The lists are kept only by the save button.
    EXPECT_FALSE(storedIn("ITVK_SetAtrCamDlg", "Items"));
}

TEST_F(SetAtrDialogTest, CamListsAreAddedDeletedAndSaved) {
    CSetAtrCamDlg dlg(1);
    user.expect(UserRequestKind::ModalDialog, "dialog 1866", act([&](CWnd* d) {
        // A contact: momentary or alternate is the coil's; no break order.
        EXPECT_FALSE(enabled(d, IDC_SETATR_RADIO1));
        EXPECT_FALSE(enabled(d, IDC_SETATR_COMBO1));
        // Adding to a non-empty list leaves the selection where it was.
        ClickButton(d, IDC_SETATR_CAM_ADD);
        EXPECT_EQ(listItems(d).size(), 4u);
        EXPECT_EQ(listSelection(d), 0);
        // Deleting the chosen list chooses the one now in its place, and the
        // edit shows it.
        ClickButton(d, IDC_SETATR_CAM_DELETE);
        EXPECT_EQ(listItems(d)[0], "手動,自動");
        EXPECT_EQ(listSelection(d), 0);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "手動\r\n自動\r\n");
        // Three defaults, one added and one deleted leave three rows, so three more deletions
        // empty the list.
        for (int i = 0; i < 3; ++i) ClickButton(d, IDC_SETATR_CAM_DELETE);
        EXPECT_TRUE(listItems(d).empty());
        EXPECT_FALSE(enabled(d, IDC_SETATR_EDIT1));
        EXPECT_FALSE(enabled(d, IDC_SETATR_CAM_DELETE));
        // Nothing to save.
        user.expect(UserRequestKind::MessageBox, WELKORES_LoadString(3051), code(IDOK));
        ClickButton(d, IDC_SETATR_CAM_SAVE);
        // Adding to an empty list chooses the new one.
        ClickButton(d, IDC_SETATR_CAM_ADD);
        EXPECT_EQ(listSelection(d), 0);
        type(d, IDC_SETATR_EDIT1, "低\r\n高");
        // This second row gets no positions. The list is not empty, so the selection stays on the
        // first row, and saving counts just the one list that has positions.
        ClickButton(d, IDC_SETATR_CAM_ADD);
        user.expect(UserRequestKind::MessageBox, "1 position lists have been saved.", code(IDOK));
        ClickButton(d, IDC_SETATR_CAM_SAVE);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosenText, "低,高");
    EXPECT_TRUE(user.done());
    // Items holds the number of saved lists and the texts follow as Item0 onwards; the row without
    // positions takes no number.
    EXPECT_EQ(storedIn("ITVK_SetAtrCamDlg", "Items"), 1);
    EXPECT_EQ(storedTextIn("ITVK_SetAtrCamDlg", "Item0"), "低,高");
    // The next dialog offers the saved list.
    CSetAtrCamDlg next(1);
    user.expect(UserRequestKind::ModalDialog, "dialog 1866", act([&](CWnd* d) {
        EXPECT_EQ(listItems(d), (std::vector<std::string>{"低,高"}));
    }));
    next.DoModal();
}

// Unlike a first run, where the store works but is empty, a store that cannot be used brings no
// default lists. With no row to choose, OK has nothing to accept and the run ends as Cancel.
TEST_F(SetAtrDialogTest, CamDialogWithoutAUsableStoreStartsEmpty) {
    makeStoreUnusable();
    CSetAtrCamDlg dlg(0);
    user.expect(UserRequestKind::ModalDialog, "dialog 1866", act([&](CWnd* d) {
        EXPECT_TRUE(listItems(d).empty());
        ClickButton(d, IDOK);  // nothing chosen: stays open
        EXPECT_TRUE(::IsWindow(d->GetSafeHwnd()));
    }));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace

// ---------------------------------------------------------------------------
// Power-source dialog
// ---------------------------------------------------------------------------

namespace {

TEST_F(SetAtrDialogTest, PowerSourceDialogNeedsAColourIndexInColourMode) {
    CSetAtrPsDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1870", act([&](CWnd* d) {
        // First run: two-wire, no colour, the index 6 shown but not in use.
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_RADIO1), BST_CHECKED);
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_PS_NO_COLOUR), BST_CHECKED);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "6");
        EXPECT_TRUE(enabled(d, IDOK));
        EXPECT_FALSE(enabled(d, IDC_SETATR_EDIT1));
        EXPECT_FALSE(enabled(d, IDC_SETATR_PS_PICK));
        // The index is checked only in colour mode, so from here on OK depends on the edit.
        ClickButton(d, IDC_SETATR_PS_COLOUR);
        EXPECT_TRUE(enabled(d, IDC_SETATR_EDIT1));
        // Accepted are the whole numbers 1 to 255, tried at both ends and just outside. The minus
        // sign is not filtered away as in the delay edits: "-3" is refused rather than read as 3.
        for (auto [text, ok] : std::vector<std::pair<std::string, bool>>{
                 {"", false}, {"0", false}, {"256", false}, {"-3", false}, {"x", false}, {"1", true}, {"255", true}}) {
            type(d, IDC_SETATR_EDIT1, text);
            EXPECT_EQ(enabled(d, IDOK), ok) << text;
        }
        // The picker's ByLayer (256) keeps OK disabled; a colour enables it.
        user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([](CWnd* picker) {
                        ClickButton(picker, IDC_COLOR_BYLAYER);
                    }, IDOK));
        ClickButton(d, IDC_SETATR_PS_PICK);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "256");
        EXPECT_FALSE(enabled(d, IDOK));
        user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([](CWnd* picker) {
                        TypeText(picker, IDC_COLOR_EDIT, "3");
                        ClickButton(picker, IDOK);
                    }));
        ClickButton(d, IDC_SETATR_PS_PICK);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "3");
        EXPECT_TRUE(enabled(d, IDOK));
        ClickButton(d, IDC_SETATR_RADIO2);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(dlg.m_type, 1);
    EXPECT_EQ(dlg.m_colourMode, 1);
    EXPECT_EQ(dlg.m_colourIndex, 3);
    // The stored type is the member plus 2: the second radio button is m_type 1 and Phase_type 3,
    // the first is stored as 2. The colour mode and index are stored unchanged.
    EXPECT_EQ(stored("Phase_type"), 3);
    EXPECT_EQ(stored("Phase_color"), 1);
    EXPECT_EQ(stored("Phase_colorIndex"), 3);
    // The next dialog starts from them.
    CSetAtrPsDlg next;
    user.expect(UserRequestKind::ModalDialog, "dialog 1870", act([&](CWnd* d) {
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_RADIO2), BST_CHECKED);
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_PS_COLOUR), BST_CHECKED);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "3");
    }));
    next.DoModal();
}

TEST_F(SetAtrDialogTest, PowerSourceDialogTakesOddSettingsAndPaintsItsSwatch) {
    store("Phase_type", 7);         // not a type: two-wire
    store("Phase_colorIndex", 300); // kept as it is, shown
    CSetAtrPsDlg dlg;
    user.expect(UserRequestKind::ModalDialog, "dialog 1870", act([&](CWnd* d) {
        EXPECT_EQ(d->IsDlgButtonChecked(IDC_SETATR_RADIO1), BST_CHECKED);
        EXPECT_EQ(itemText(d, IDC_SETATR_EDIT1), "300");
        CRect swatch;
        d->GetDlgItem(IDC_SETATR_PS_SWATCH)->GetWindowRect(&swatch);
        // GetWindowRect gives screen coordinates, while the recorded painting is compared in the
        // dialog's client coordinates.
        d->ScreenToClient(&swatch);
        // Picks the recorded operations of one kind whose rectangle is exactly the swatch, so that
        // painting elsewhere in the dialog does not count.
        auto paint = [&](GdiOp op) {
            std::vector<GdiPrimitive> out;
            for (const GdiPrimitive& p : d->m_hWnd->painted)
                if (p.op == op && CRect(p.rect) == swatch) out.push_back(p);
            return out;
        };
        // Index 300 is no colour: the swatch is only framed.
        ClearPainting(d->m_hWnd);
        d->Invalidate();
        d->UpdateWindow();
        EXPECT_TRUE(paint(GdiOp::FillSolidRect).empty());
        EXPECT_EQ(paint(GdiOp::DrawEdge).size(), 1u);
        ClickButton(d, IDC_SETATR_PS_COLOUR);
        type(d, IDC_SETATR_EDIT1, "1");
        ClearPainting(d->m_hWnd);
        d->Invalidate();
        d->UpdateWindow();
        const auto fills = paint(GdiOp::FillSolidRect);
        // Asserted, not just expected, because the next line reads the first element.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].brushColor, torvik::ui::ColorIndexRgb(1));
        EXPECT_EQ(paint(GdiOp::DrawEdge).size(), 1u);
        ClickButton(d, IDC_SETATR_PS_NO_COLOUR);
        ClickButton(d, IDOK);
    }));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(stored("Phase_type"), 2);
    EXPECT_EQ(stored("Phase_color"), 0);
    // Without colour the index is not in use but is still stored, so the 1 typed earlier replaces
    // the 300.
    EXPECT_EQ(stored("Phase_colorIndex"), 1);
}

// ---------------------------------------------------------------------------
// Position
// ---------------------------------------------------------------------------

// Every attribute dialog opens where it was left (its section's X and Y) and
// keeps where it is when it closes, also after Cancel; each in its own
// section, so that moving one moves no other.
TEST_F(SetAtrDialogTest, EveryAttributeDialogOpensWhereItWasLeft) {
    // The dialog is made through a function so that it is built only when its turn comes, after
    // its section has been filled.
    struct Case {
        const char* section;
        int templateId;
        std::function<std::unique_ptr<CSetAtrDialogBase>()> make;
    };
    // The two delay rows share template 1867 and differ only in the constructor argument, which
    // selects the section.
    const std::vector<Case> cases = {
        {"ITVK_SetAtrCamDlg", 1866, [] { return std::make_unique<CSetAtrCamDlg>(0); }},
        {"ITVK_SetAtrDly_Coil", 1867, [] { return std::make_unique<CSetAtrDlyDlg>(0); }},
        {"ITVK_SetAtr_Dlg_Mom", 1867, [] { return std::make_unique<CSetAtrDlyDlg>(1); }},
        {"ITVK_SetAtrFlt", 1868, [] { return std::make_unique<CSetAtrKpDlg>(); }},
        {"ITVK_SetAtrPbc", 1872, [] { return std::make_unique<CSetAtrPbcDlg>(1); }},
        {"WELKO_TORVIK_CHECK", 1870, [] { return std::make_unique<CSetAtrPsDlg>(); }},
    };
    // Three separate passes: fill all sections, run all dialogs, then check all sections. Checking
    // only at the end shows a dialog that wrote into another's section. The positions differ per
    // row: the third (n = 2) opens at 220,120 and is left at 32,42.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        storeIn(c.section, "X", 200 + 10 * n);
        storeIn(c.section, "Y", 100 + 10 * n);
        ++n;
    }
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        const auto dlg = c.make();
        // n is captured by reference and read during DoModal, before the increment, so the action
        // sees the number of its own row.
        user.expect(UserRequestKind::ModalDialog, "dialog " + std::to_string(c.templateId), act([&](CWnd* d) {
            const CRect rect = windowRect(d);
            EXPECT_EQ(rect.TopLeft(), CPoint(200 + 10 * n, 100 + 10 * n));
            // Only the corner moves; the size is passed back unchanged.
            d->MoveWindow(30 + n, 40 + n, rect.Width(), rect.Height());
        }));
        EXPECT_EQ(dlg->DoModal(), IDCANCEL);
        ++n;
    }
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        EXPECT_EQ(storedIn(c.section, "X"), 30 + n);
        EXPECT_EQ(storedIn(c.section, "Y"), 40 + n);
        ++n;
    }
    EXPECT_TRUE(user.done());
}

} // namespace
