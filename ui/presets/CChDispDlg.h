#pragma once
// CChDispDlg: the display-preset dialog. The page selection of the main
// window (per page, the symbols picked in the drawings) is stored under a
// name, applied again later, or deleted; the presets live in "TORVIK.disp"
// of the drawing folder. The main window opens it modally from its menu
// with a copy of its page selection.

#include "platform/gui/WelkoUi.h"
#include "ui/mainwindow/CDlg1.h"

#include <map>
#include <string>
#include <vector>

namespace chdisp {
inline constexpr UINT kTemplate = 1864;
inline constexpr int kName = 4805;     // editable combo box: the preset name
inline constexpr int kStore = 4804;
inline constexpr int kApply = 4803;
inline constexpr int kDelete = 4777;
// Messages: something stored; nothing stored.
inline constexpr UINT kTextStored = 9020;
inline constexpr UINT kTextNothingStored = 7928;
} // namespace chdisp

using PageSelection = std::map<std::string, EntityRefArray, torvik::ui::NoCaseLess>;

class CChDispDlg : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CChDispDlg)
public:
    // The window whose page filter the apply button sets; the drawing folder
    // ends with a path separator.
    CChDispDlg(const std::string& drawingFolder, PageSelection selection, CDlg1* window);

    // The section names known to the dialog ("PAGE::PRESET").
    const std::vector<std::string>& KnownSections() const { return m_sections; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnStore();
    void OnApply();
    void OnDelete();

private:
    std::string ComboText() const;

    std::string m_presetName;
    std::string m_drawingFolder;
    std::string m_presetFile;
    PageSelection m_selection;
    std::vector<std::string> m_sections;
    CDlg1* m_window = nullptr;
};
