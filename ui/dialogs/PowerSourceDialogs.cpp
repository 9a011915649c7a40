// The dialogs of the power-source choice, installed for the extraction when
// the library is loaded: the drawing scope (CDlgDwgSel) and the source list
// (CDlgPharse), each modal under the product's resource module.

#include "extraction/PowerSourceDialogs.h"

#include "platform/gui/WelkoUi.h"
#include "ui/dialogs/DlgDwgSel.h"
#include "ui/dialogs/DlgPharse.h"

namespace {

bool AskDrawingScopeDialog(int& choice) {
    CWelkoResourceScope resources;
    CDlgDwgSel dialog;
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    choice = dialog.m_chosenIndex;
    return true;
}

bool ChoosePowerSourcesDialog(const std::vector<std::string>& lines, std::vector<unsigned>& chosen,
                              int& checkState) {
    CWelkoResourceScope resources;
    CDlgPharse dialog;
    for (const std::string& line : lines) dialog.m_inputLines.Add(CString(line.c_str()));
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    chosen.clear();
    for (INT_PTR i = 0; i < dialog.m_chosenIndices.GetSize(); ++i) chosen.push_back(dialog.m_chosenIndices[i]);
    checkState = dialog.m_checkState;
    return true;
}

// Installed once, when the library's objects are initialised.
const bool g_powerSourceDialogsInstalled = [] {
    InstallPowerSourceDialogs(PowerSourceDialogHooks{AskDrawingScopeDialog, ChoosePowerSourcesDialog});
    return true;
}();

} // namespace
