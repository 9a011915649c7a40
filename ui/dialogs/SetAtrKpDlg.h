#pragma once
// The pins of a keep relay: two pins of the SET coil and two of the RESET
// coil. Modal; the caller reads the four pins (trimmed) after OK. OK is
// enabled only when no pin is empty, each coil's two pins differ and the two
// coils do not name the same two pins (they may share one, a common pin).

#include "ui/dialogs/SetAtrDialogBase.h"

#include <array>
#include <string>

// The OK rule on the four trimmed pins.
bool KeepPinsAcceptable(const std::array<std::string, 4>& pins);

class CSetAtrKpDlg : public CSetAtrDialogBase {
    DECLARE_DYNAMIC(CSetAtrKpDlg)
public:
    explicit CSetAtrKpDlg(CWnd* parent = nullptr, HINSTANCE resources = nullptr);
    ~CSetAtrKpDlg() override;

    std::array<std::string, 4> m_pins;  // SET pin 0 and 1, RESET pin 2 and 3

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnPinChanged(UINT id);
    // Reads the edits into the pins and enables OK by the rule; returns it.
    bool CheckPins();
};
