#pragma once
// The drawing-scope question before the power-source choice: simulate the
// current drawing, chosen drawings or all drawings of the project. Modal; the
// caller reads the chosen index after OK (0 current, 1 chosen, 2 all).

#include "platform/gui/WelkoUi.h"

class CDlgDwgSel : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CDlgDwgSel)
public:
    explicit CDlgDwgSel(CWnd* parent = nullptr);
    ~CDlgDwgSel() override;

    int GetChosenIndex() const { return m_chosenIndex; }

    // The chosen index: 0, 1 or 2 after OK.
    int m_chosenIndex = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
};
