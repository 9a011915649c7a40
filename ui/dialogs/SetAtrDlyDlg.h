#pragma once
// The delay of a timer: on delay, off delay or both, each value with its
// unit (seconds or minutes). Modal; the caller reads the delay type, the
// four value texts and the three unit flags after OK. OK is enabled only
// while the value of the chosen type (both values for type 2) is above 1e-8.
// Coils and contacts keep their last input apart.

#include "ui/dialogs/MyEB.h"
#include "ui/dialogs/SetAtrDialogBase.h"

#include <array>
#include <string>

class CSetAtrDlyDlg : public CSetAtrDialogBase {
    DECLARE_DYNAMIC(CSetAtrDlyDlg)
public:
    CSetAtrDlyDlg(int isContact, CWnd* parent = nullptr, HINSTANCE resources = nullptr);
    ~CSetAtrDlyDlg() override;

    int m_isContact;
    int m_delayType = 0;                       // 0 on delay, 1 off delay, 2 both
    std::array<std::string, 4> m_values;       // on, off, both-on, both-off
    std::array<bool, 3> m_minutes{false, false, false};
    bool m_busy = true;

    // Whether OK may be pressed for the values now in the edits.
    bool CanAccept() const;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTypeChosen(UINT id);
    LRESULT OnValueChanged(WPARAM, LPARAM);
    void UpdateControls();

private:
    std::array<CMyEB, 4> m_edits;
};
