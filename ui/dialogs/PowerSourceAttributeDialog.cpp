// The type-and-colour dialog of the power-source command (CSetAtrPsDlg),
// installed for the extraction when the library is loaded, modal under the
// product's resource module with the host's main window as parent.

#include "extraction/PowerSourceCommand.h"

#include "platform/gui/WelkoUi.h"
#include "ui/dialogs/SetAtrPsDlg.h"

namespace {

bool AskPowerSourceAttributes(PowerSourceAttributeChoice& choice) {
    CWelkoResourceScope resources;
    CSetAtrPsDlg dialog(QBMFC_HostMainWindow());
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    choice.type = dialog.m_type;
    choice.colourMode = dialog.m_colourMode;
    choice.colourIndex = dialog.m_colourIndex;
    return true;
}

// Installed once, when the library's objects are initialised.
const bool g_powerSourceAttributeDialogInstalled = [] {
    InstallPowerSourceAttributeDialog(AskPowerSourceAttributes);
    return true;
}();

} // namespace
