// The dialogs of the attribute-setting commands, installed for the
// extraction when the library is loaded: cam positions (CSetAtrCamDlg),
// timer delay (CSetAtrDlyDlg), keep-relay pins (CSetAtrKpDlg) and contact
// form (CSetAtrPbcDlg), each modal under the product's resource module with
// the host's main window as parent.

#include "extraction/AttributeDialogs.h"

#include "platform/gui/WelkoUi.h"
#include "ui/dialogs/SetAtrCamDlg.h"
#include "ui/dialogs/SetAtrDlyDlg.h"
#include "ui/dialogs/SetAtrKpDlg.h"
#include "ui/dialogs/SetAtrPbcDlg.h"

namespace {

bool AskCamPositionsDialog(bool isContact, CamDialogAnswer& answer) {
    CWelkoResourceScope resources;
    CSetAtrCamDlg dialog(isContact ? 1 : 0, QBMFC_HostMainWindow());
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    answer.chosen = dialog.m_chosenText;
    answer.momentary = dialog.m_momentary;
    answer.makeBeforeBreak = dialog.m_makeBeforeBreak;
    return true;
}

bool AskDelayDialog(bool isContact, DelayDialogAnswer& answer) {
    CWelkoResourceScope resources;
    CSetAtrDlyDlg dialog(isContact ? 1 : 0, QBMFC_HostMainWindow());
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    answer.delayType = dialog.m_delayType;
    answer.values = dialog.m_values;
    answer.minutes = dialog.m_minutes;
    return true;
}

bool AskKeepPinsDialog(KeepDialogAnswer& answer) {
    CWelkoResourceScope resources;
    CSetAtrKpDlg dialog(QBMFC_HostMainWindow());
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    answer.pins = dialog.m_pins;
    return true;
}

bool AskButtonFormDialog(bool isPushButton, int& form) {
    CWelkoResourceScope resources;
    CSetAtrPbcDlg dialog(isPushButton ? 1 : 0, QBMFC_HostMainWindow());
    if (QBMFC_UiDialogDoModal(&dialog) != IDOK) return false;
    form = dialog.m_radio;
    return true;
}

// Installed once, when the library's objects are initialised.
const bool g_attributeDialogsInstalled = [] {
    InstallAttributeDialogs(
        AttributeDialogHooks{AskCamPositionsDialog, AskDelayDialog, AskKeepPinsDialog, AskButtonFormDialog});
    return true;
}();

} // namespace
