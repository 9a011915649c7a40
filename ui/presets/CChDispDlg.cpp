/*
 * Stores, applies and deletes named page selections. OnInitDialog reads the section names into
 * m_sections and offers their preset parts in the combo box; each button takes the name from the
 * box afresh. Apply and delete walk m_sections for a matching preset part, so one name acts on
 * several pages at once. m_selection is the selection handed over at construction: store writes
 * it, and apply puts it back into the window afterwards.
 */
#include "ui/presets/CChDispDlg.h"

#include "extraction/TextCompare.h"
#include "foundation/ResourceText.h"
#include "foundation/StringListUtil.h"
#include "platform/gui/Controls.h"
#include "platform/os/PrivateProfile.h"
#include "ui/dialogs/SmallDialogCommon.h"
#include "ui/presets/DisplayPresets.h"

using namespace chdisp;
using torvik::ui::DialogSettings;

namespace {
constexpr const char* kKeyX = "CH_DISP_X";
constexpr const char* kKeyY = "CH_DISP_Y";
constexpr const char* kKeyName = "CD_DISP_SECT";
} // namespace

IMPLEMENT_DYNAMIC(CChDispDlg, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CChDispDlg, CWelkoUiDialog)
    ON_BN_CLICKED(kApply, OnApply)
    ON_BN_CLICKED(kStore, OnStore)
    ON_BN_CLICKED(kDelete, OnDelete)
END_MESSAGE_MAP()

CChDispDlg::CChDispDlg(const std::string& drawingFolder, PageSelection selection, CDlg1* window)
    : CWelkoUiDialog(kTemplate, window),
      m_drawingFolder(drawingFolder),
      m_presetFile(drawingFolder + kDisplayPresetFile),
      m_selection(std::move(selection)),
      m_window(window) {}

void CChDispDlg::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

std::string CChDispDlg::ComboText() const {
    CString text;
    GetDlgItemText(kName, text);
    return text.GetString();
}

BOOL CChDispDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    torvik::ui::RestoreWindowPosition(this, kKeyX, kKeyY);
    ListDisplaySets(m_drawingFolder, m_sections);
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kName))) {
        // A preset has one section per page, so one stored for three pages turns up three times
        // here but gets a single entry.
        for (const std::string& section : m_sections) {
            std::string page, preset;
            if (!SplitDisplaySetSection(section, page, preset)) continue;
            // Whole names: "Morn" is a preset of its own beside "Morning".
            if (combo->FindStringExact(-1, preset.c_str()) < 0) combo->AddString(preset.c_str());
        }
        if (combo->GetCount() > 0) combo->SetCurSel(0);
    }
    return TRUE;
}

void CChDispDlg::OnStore() {
    m_presetName = ComboText();
    bool stored = false;
    if (!m_presetName.empty()) {
        for (const auto& [page, symbols] : m_selection) {
            // One page written is enough for the success message. A page without symbols returns
            // false, yet its old section is removed from the file.
            if (SaveDisplaySet(m_drawingFolder, m_presetName, page, symbols)) stored = true;
            const std::string section = DisplaySetSection(page, m_presetName);
            // Added at once, so that apply and delete find the new preset without the file being
            // listed again.
            if (!StringInArrayNoCase(section, m_sections)) m_sections.push_back(section);
        }
    }
    // An empty name also arrives here and is answered with the message for nothing stored.
    ShowResourceMessage(stored ? kTextStored : kTextNothingStored);
    if (m_presetName.empty()) return;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kName));
    // AddString returns the index the entry really got, which need not be the last one in a sorted
    // box.
    if (combo && combo->FindStringExact(-1, m_presetName.c_str()) < 0)
        combo->SetCurSel(combo->AddString(m_presetName.c_str()));
}

void CChDispDlg::OnApply() {
    m_presetName = ComboText();
    PageSelection chosen;
    for (const std::string& section : m_sections) {
        std::string page, preset;
        // The typed name is compared without regard to case, but the loading uses the section's
        // own spelling.
        if (!SplitDisplaySetSection(section, page, preset) || !tvkext::EqualsNoCase(preset, m_presetName)) continue;
        EntityRefArray symbols;
        LoadDisplaySet(m_drawingFolder, preset, page, symbols);
        // A page none of whose symbols could be resolved gets no entry in the filter.
        if (!symbols.empty()) chosen[page] = symbols;
    }
    if (!m_window) return;
    // The window's selection is only lent to the filter: the preset goes in,
    // SelectSymbolsForPageFilter works with it, and then the dialog's copy is put back. The three
    // steps must keep this order.
    m_window->m_pageSelection = std::move(chosen);
    SelectSymbolsForPageFilter(m_window, false);
    m_window->m_pageSelection = m_selection;
}

void CChDispDlg::OnDelete() {
    m_presetName = ComboText();
    for (const std::string& section : m_sections) {
        std::string page, preset;
        // A null key removes the whole section, not a single value.
        if (SplitDisplaySetSection(section, page, preset) && tvkext::EqualsNoCase(preset, m_presetName))
            WritePrivateProfileStringW(section.c_str(), nullptr, nullptr, m_presetFile.c_str());
    }
    auto* combo = static_cast<CComboBox*>(GetDlgItem(kName));
    if (!combo) return;
    // The entry of the name deleted, not whichever entry happens to be
    // selected while another name is typed.
    const int index = combo->FindStringExact(-1, m_presetName.c_str());
    if (index < 0) return;
    combo->DeleteString(static_cast<UINT>(index));
    const int left = combo->GetCount();
    // The entry that moved into the gap is selected, or the new last one: of three entries,
    // deleting index 0 selects 0 again, deleting index 2 selects 1.
    if (left > 0) combo->SetCurSel(index < left ? index : left - 1);
}

void CChDispDlg::OnOK() { CWelkoUiDialog::OnOK(); }

void CChDispDlg::OnCancel() {
    // The position is written under the same keys OnInitDialog restores it from, and only while
    // IsWindowRestored holds. Leaving through OnOK saves neither position nor name.
    if (torvik::ui::IsWindowRestored(this)) {
        DialogSettings settings;
        if (settings.IsOpen()) {
            torvik::ui::SaveWindowPosition(this, settings, kKeyX, kKeyY);
            settings.WriteText(kKeyName, ComboText());
        }
    }
    CWelkoUiDialog::OnCancel();
}
