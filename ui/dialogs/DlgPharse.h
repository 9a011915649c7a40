#pragma once
// The power-source choice: the caller fills the input lines ("PS2 ..." lines
// first, then "PS3 ..." lines), shows the dialog modally and after OK reads
// the chosen indices (ascending, into the input lines) and the state of the
// check box. Cancel leaves both results as they were.

#include "platform/gui/WelkoUi.h"

class CDlgPharse : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CDlgPharse)
public:
    explicit CDlgPharse(CWnd* parent = nullptr);
    ~CDlgPharse() override;

    const CStringArray& GetInputLines() const { return m_inputLines; }
    const CUIntArray& GetChosenIndices() const { return m_chosenIndices; }
    int GetCheckState() const { return m_checkState; }

    // Filled by the caller before DoModal.
    CStringArray m_inputLines;
    // After OK: the indices of the chosen lines, ascending.
    CUIntArray m_chosenIndices;
    // After OK: the check box, 1 ticked or 0.
    int m_checkState = 1;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnListSelChange();
    void OnListDblClk();

private:
    int SelectedCount() const;
    void SaveSettings();
};
