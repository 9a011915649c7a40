#pragma once
// What the attribute dialogs share: each keeps its last input and its
// position in a section of its own of the user settings store. The position
// ("X", "Y") is restored when the dialog opens and written whenever its
// window is destroyed.

#include "platform/gui/WelkoUi.h"

#include <string>

class CSetAtrDialogBase : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CSetAtrDialogBase)
public:
    CSetAtrDialogBase(UINT templateId, const char* section, CWnd* parent, HINSTANCE resources);

    // The section the dialog keeps its state in.
    const std::string& SettingsSection() const { return m_section; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override;
    void OnDestroy();
    // Moves the window to the stored position (see SmallDialogCommon.h).
    void RestorePosition();
    // Changes the section (the delay dialog's depends on coil or contact).
    void SetSettingsSection(const char* section) { m_section = section; }

private:
    std::string m_section;
};
