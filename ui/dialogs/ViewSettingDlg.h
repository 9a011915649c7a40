#pragma once
// The watch condition of one element: a message, the states that stop the
// run (mode: 0 state 0, 1 state 1, 2 both) and the states whose message is
// drawn (polarity: 0 both, 1 state 0, 2 state 1). Modal; the caller reads the
// three after OK. OK with an empty message is refused.

#include "platform/gui/WelkoUi.h"

class CViewSettingDlg : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CViewSettingDlg)
public:
    explicit CViewSettingDlg(CWnd* parent = nullptr);
    ~CViewSettingDlg() override;

    CString m_message;
    short m_mode = 0;
    short m_polarity = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
