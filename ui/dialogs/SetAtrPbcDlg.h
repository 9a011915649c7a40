#pragma once
// The contact form of a push button or a limit switch: A (make), B (break)
// or C (changeover). Modal; the caller reads the radio after OK (0 A, 1 B,
// 2 C).

#include "ui/dialogs/SetAtrDialogBase.h"

class CSetAtrPbcDlg : public CSetAtrDialogBase {
    DECLARE_DYNAMIC(CSetAtrPbcDlg)
public:
    CSetAtrPbcDlg(int isPushButton, CWnd* parent = nullptr, HINSTANCE resources = nullptr);
    ~CSetAtrPbcDlg() override;

    int m_isPushButton;
    int m_radio = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override;
};
