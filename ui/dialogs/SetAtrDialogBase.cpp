/*
 * Links a dialog's window position to its settings section. A derived dialog calls RestorePosition
 * from its OnInitDialog, while OnDestroy saves without being asked, after OK and cancel alike.
 */
#include "ui/dialogs/SetAtrDialogBase.h"

#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;

IMPLEMENT_DYNAMIC(CSetAtrDialogBase, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CSetAtrDialogBase, CWelkoUiDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSetAtrDialogBase::CSetAtrDialogBase(UINT templateId, const char* section, CWnd* parent, HINSTANCE resources)
    : CWelkoUiDialog(templateId, parent, resources), m_section(section) {}

void CSetAtrDialogBase::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

void CSetAtrDialogBase::OnCancel() { QBMFC_UiDialogCancel(this); }

void CSetAtrDialogBase::RestorePosition() {
    DialogSettings settings(m_section.c_str());
    RestoreWindowPosition(this, settings, "X", "Y");
}

void CSetAtrDialogBase::OnDestroy() {
    DialogSettings settings(m_section.c_str());
    // The rectangle must be read while the window still exists, hence before the base class
    // handles the message.
    if (settings.IsOpen() && m_hWnd) {
        CRect rect;
        GetWindowRect(&rect);
        settings.WriteInt("X", rect.left);
        settings.WriteInt("Y", rect.top);
    }
    CWelkoUiDialog::OnDestroy();
}
