/*
 * Edits a list box of position lists, each row holding names joined by ",", next to an edit that
 * shows the selected row with one name per line. OnInitDialog loads the rows from the settings
 * store, OnPositionsChanged writes typed text back into the selected row, and SaveLists stores the
 * rows. m_busy guards the handlers: it is 1 from construction until OnInitDialog ends and again
 * whenever code fills the edit, so a notification caused by the dialog itself changes no row.
 * m_itemIndex follows the row whose text the edit shows.
 */
#include "ui/dialogs/SetAtrCamDlg.h"

#include "extraction/TextCompare.h"
#include "foundation/ResourceText.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/SmallDialogCommon.h"

#include <cstdio>
#include <vector>

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {
constexpr const char* kSection = "ITVK_SetAtrCamDlg";
constexpr UINT kTextCoilCaption = 7898;
constexpr UINT kTextContactCaption = 7899;
constexpr UINT kTextPlaceholder = 7914;
constexpr UINT kTextBreakFirst = 8002;
constexpr UINT kTextMakeFirst = 8003;
constexpr UINT kTextListsSaved = 8076;
constexpr UINT kTextListsNotSaved = 3051;
// Each entry has the form of a stored row, the position names separated by ",".
constexpr const char* kDefaultLists[] = {"停止,運転", "手動,自動", "開,閉"};

std::string Placeholder() { return torvik::ui::LoadResourceText(kTextPlaceholder, 256); }

std::string ItemKey(int i) { return "Item" + std::to_string(i); }

// A missing list, a negative index or a failed read all give the empty string, so callers can pass
// a selection of -1.
std::string ListText(CListBox* list, int index) {
    CString text;
    if (!list || index < 0 || list->GetText(index, text) < 0) return std::string();
    return text.GetString();
}

// The lines of the edit's text joined by ",", each trimmed, blank ones left out.
std::string JoinPositionLines(const std::string& text) {
    std::string joined;
    std::size_t start = 0;
    for (;;) {
        // For "A\r\n \r\nB" the passes yield "A", a blank that is dropped, and "B", so the result
        // is "A,B". The last line has no line end and is taken before the loop breaks.
        const std::size_t end = text.find("\r\n", start);
        const std::string line = tvkext::Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (!line.empty()) {
            if (!joined.empty()) joined += ",";
            joined += line;
        }
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return joined;
}

// The message of the saved lists, from the resource text when it is a
// format for one number.
std::string SavedMessage(int count) {
    std::string format = LoadResourceTextOr(kTextListsSaved, "%d件の候補を保存しました。");
    // The text comes from a resource, so it is used as a format only when it takes exactly one
    // integer. Otherwise it is shown as it is, without the count.
    if (!IsSingleArgumentFormat(format.c_str(), 'd')) return format;
    // The 32 extra bytes leave room for the number. snprintf is given the buffer size, so a wider
    // result would be cut, not written past the end.
    std::vector<char> buffer(format.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), count);
    return buffer.data();
}
} // namespace

IMPLEMENT_DYNAMIC(CSetAtrCamDlg, CSetAtrDialogBase)

BEGIN_MESSAGE_MAP(CSetAtrCamDlg, CSetAtrDialogBase)
    ON_EN_CHANGE(res::IDC_SETATR_EDIT1, OnPositionsChanged)
    ON_LBN_SELCHANGE(res::IDC_SETATR_CAM_LIST, OnListChanged)
    ON_CONTROL_RANGE(BN_CLICKED, res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO3, OnModeChosen)
    ON_CONTROL_RANGE(BN_CLICKED, res::IDC_SETATR_CAM_ADD, res::IDC_SETATR_CAM_SAVE, OnListButton)
END_MESSAGE_MAP()

CSetAtrCamDlg::CSetAtrCamDlg(int isContact, CWnd* parent, HINSTANCE resources)
    : CSetAtrDialogBase(res::IDD_SETATR_CAM, kSection, parent, resources), m_isContact(isContact) {}

CSetAtrCamDlg::~CSetAtrCamDlg() = default;

BOOL CSetAtrCamDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    SetWindowText(LoadResourceText(m_isContact ? kTextContactCaption : kTextCoilCaption, 256).c_str());
    m_momentary = true;
    m_itemIndex = 0;
    std::vector<std::string> items;
    {
        // This object's scope ends before RestorePosition opens its own settings on the same
        // section.
        DialogSettings settings(kSection);
        if (settings.IsOpen()) {
            int value = 0;
            if (settings.ReadInt("IsMomentary", value)) m_momentary = value != 0;
            if (settings.ReadInt("ItemIndex", value)) m_itemIndex = value;
            if (settings.ReadInt("BreakIndex", value)) m_breakIndex = value;
            int count = 0;
            if (settings.ReadInt("Items", count)) {
                for (int i = 0; i < count; ++i) {
                    std::string item;
                    // The keys run without gaps from Item0, so the first missing one ends the list
                    // even if the count is higher.
                    if (!settings.ReadText(ItemKey(i), item)) break;
                    items.push_back(item);
                }
            }
            // With the store open but no row read, the built-in lists fill the box.
            if (items.empty()) items.assign(std::begin(kDefaultLists), std::end(kDefaultLists));
        }
    }
    RestorePosition();
    // The stored index may come from a dialog that held rows never saved, so it can lie past the
    // rows now read. With 3 rows an index of 5 falls back to 0.
    if (m_itemIndex < 0 || m_itemIndex >= static_cast<int>(items.size())) m_itemIndex = 0;
    if (m_breakIndex < 0 || m_breakIndex > 1) m_breakIndex = 0;
    CheckRadioButton(res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO2,
                     m_momentary ? res::IDC_SETATR_RADIO1 : res::IDC_SETATR_RADIO2);
    // A contact can't change its mode, so both radio buttons are greyed and m_momentary keeps the
    // loaded value.
    if (m_isContact) {
        for (int id : {res::IDC_SETATR_RADIO1, res::IDC_SETATR_RADIO2})
            if (CWnd* radio = GetDlgItem(id)) radio->EnableWindow(FALSE);
    }
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    if (list) {
        for (const std::string& item : items) list->AddString(item.c_str());
        list->SetCurSel(m_itemIndex);
    }
    ShowPositions(m_itemIndex);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(res::IDC_SETATR_COMBO1))) {
        combo->AddString(LoadResourceText(kTextBreakFirst, 256).c_str());
        combo->AddString(LoadResourceText(kTextMakeFirst, 256).c_str());
        combo->SetCurSel(m_breakIndex);
    }
    // The controls are filled, and from here on the handlers act on notifications.
    m_busy = 0;
    UpdateControls();
    return TRUE;
}

// Must run with m_busy set, as setting the edit's text can raise the change notification. An index
// of -1 or a placeholder row empties the edit.
void CSetAtrCamDlg::ShowPositions(int index) {
    const std::string item = ListText(static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST)), index);
    std::string text;
    if (item != Placeholder()) {
        std::size_t start = 0;
        while (!item.empty()) {
            const std::size_t comma = item.find(',', start);
            // "A,B" becomes "A\r\nB\r\n". The closing line end does no harm, because
            // JoinPositionLines leaves out blank lines when the text is read back.
            text += item.substr(start, comma == std::string::npos ? std::string::npos : comma - start) + "\r\n";
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    SetDlgItemText(res::IDC_SETATR_EDIT1, text.c_str());
}

void CSetAtrCamDlg::UpdateControls() {
    if (CWnd* combo = GetDlgItem(res::IDC_SETATR_COMBO1)) combo->EnableWindow(!m_momentary && !m_isContact);
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    // GetCurSel gives a negative value when no row is selected. The edit and the delete button are
    // then disabled, as both work on the selected row.
    const BOOL selected = list && list->GetCurSel() >= 0;
    if (CWnd* edit = GetDlgItem(res::IDC_SETATR_EDIT1)) edit->EnableWindow(selected);
    if (CWnd* remove = GetDlgItem(res::IDC_SETATR_CAM_DELETE)) remove->EnableWindow(selected);
}

void CSetAtrCamDlg::OnModeChosen(UINT id) {
    if (m_busy) return;
    m_momentary = static_cast<int>(id) == res::IDC_SETATR_RADIO1;
    UpdateControls();
}

void CSetAtrCamDlg::OnListChanged() {
    if (m_busy) return;
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    const int selection = list ? list->GetCurSel() : -1;
    // Choosing the same row again leaves the edit alone, so its text and caret are not reset.
    if (selection != m_itemIndex) {
        // The edit shows the new list; its change notification must not
        // write the text back into the list.
        m_busy = 1;
        ShowPositions(selection);
        m_busy = 0;
    }
    m_itemIndex = selection;
    UpdateControls();
}

void CSetAtrCamDlg::OnPositionsChanged() {
    if (m_busy) return;
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    const int selection = list ? list->GetCurSel() : -1;
    if (selection < 0) return;
    CString raw;
    GetDlgItemText(res::IDC_SETATR_EDIT1, raw);
    std::string joined = JoinPositionLines(tvkext::Trim(raw.GetString()));
    // An emptied edit turns the row into a placeholder instead of a blank row. OnOK and SaveLists
    // both refuse that text.
    if (joined.empty()) joined = Placeholder();
    const int top = list->GetTopIndex();
    // A list box can't change a row's text in place, so the row is deleted and inserted again at
    // the same index. That loses the selection and may scroll the list, hence both are put back,
    // and drawing is off meanwhile to avoid flicker.
    list->SendMessage(WM_SETREDRAW, FALSE);
    list->DeleteString(static_cast<UINT>(selection));
    list->InsertString(selection, joined.c_str());
    list->SetCurSel(selection);
    list->SetTopIndex(top);
    list->SendMessage(WM_SETREDRAW, TRUE);
}

void CSetAtrCamDlg::OnListButton(UINT id) {
    if (m_busy) return;
    // Adding and deleting refill the edit through ShowPositions, so the flag is held for the whole
    // action. UpdateControls comes afterwards because the selection may have changed.
    m_busy = 1;
    switch (static_cast<int>(id)) {
    case res::IDC_SETATR_CAM_ADD: AddList(); break;
    case res::IDC_SETATR_CAM_DELETE: DeleteList(); break;
    case res::IDC_SETATR_CAM_SAVE: SaveLists(); break;
    default: break;
    }
    m_busy = 0;
    UpdateControls();
}

void CSetAtrCamDlg::AddList() {
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    if (!list) return;
    list->AddString(Placeholder().c_str());
    // Only the first row of an empty list is selected at once. Otherwise the current selection and
    // the text in the edit stay as they are.
    if (list->GetCount() == 1) {
        list->SetCurSel(0);
        m_itemIndex = 0;
        ShowPositions(0);
    }
}

void CSetAtrCamDlg::DeleteList() {
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    const int selection = list ? list->GetCurSel() : -1;
    if (selection < 0) return;
    list->DeleteString(static_cast<UINT>(selection));
    const int count = list->GetCount();
    if (count > 0) {
        // The row that moves up into the gap is selected, or the new last row if the last one was
        // deleted: deleting row 2 of 3 leaves 2 rows, so row 1 is selected.
        m_itemIndex = selection < count ? selection : count - 1;
        list->SetCurSel(m_itemIndex);
    } else {
        m_itemIndex = -1;
    }
    // The edit shows the list now chosen, so that typing changes what is shown.
    ShowPositions(m_itemIndex);
}

void CSetAtrCamDlg::SaveLists() {
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    const std::string placeholder = Placeholder();
    std::vector<std::string> kept;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        const std::string item = tvkext::Trim(ListText(list, i));
        // Placeholder rows are not stored, so a row's stored number can be lower than its index in
        // the box.
        if (!item.empty() && item != placeholder) kept.push_back(item);
    }
    DialogSettings settings(kSection);
    // With no row worth keeping, nothing is written and the lists stored earlier remain.
    if (kept.empty() || !settings.IsOpen()) {
        AfxMessageBox(LoadResourceTextOr(kTextListsNotSaved, "保存に失敗しました。").c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) settings.WriteText(ItemKey(static_cast<int>(i)), kept[i]);
    // The count bounds what OnInitDialog reads. After a save of 3 rows over 5 older ones, Item3
    // and Item4 may remain but are ignored.
    settings.WriteInt("Items", static_cast<int>(kept.size()));
    AfxMessageBox(SavedMessage(static_cast<int>(kept.size())).c_str(), MB_OK | MB_ICONINFORMATION);
}

void CSetAtrCamDlg::OnOK() {
    auto* list = static_cast<CListBox*>(GetDlgItem(res::IDC_SETATR_CAM_LIST));
    auto* combo = static_cast<CComboBox*>(GetDlgItem(res::IDC_SETATR_COMBO1));
    m_itemIndex = list ? list->GetCurSel() : -1;
    m_breakIndex = combo ? combo->GetCurSel() : 0;
    if (m_breakIndex < 0) m_breakIndex = 0;
    m_makeBeforeBreak = m_breakIndex != 0;
    // Returning without calling the base OnOK is what keeps the dialog open. Nothing has been
    // stored at this point.
    if (m_itemIndex < 0) return;
    const std::string chosen = ListText(list, m_itemIndex);
    if (chosen.empty() || chosen == Placeholder()) return;
    // The text is taken from the row itself, so a list edited here is returned even if it was
    // never saved with the save button.
    m_chosenText = chosen;
    DialogSettings settings(kSection);
    settings.WriteInt("IsMomentary", m_momentary ? 1 : 0);
    settings.WriteInt("ItemIndex", m_itemIndex);
    settings.WriteInt("BreakIndex", m_breakIndex);
    CWelkoUiDialog::OnOK();
}
