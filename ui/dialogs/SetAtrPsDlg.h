#pragma once
// The type of a new power source (two-wire "PS2" or three-wire "PS3") and
// whether its first pole carries a colour index (1 to 255), chosen in the
// edit or with the colour-index picker and shown in a swatch. Modal; the
// caller reads the type, the colour mode and the colour index after OK. OK
// is disabled in colour mode while the index is not 1 to 255.

#include "ui/dialogs/SetAtrDialogBase.h"

class CSetAtrPsDlg : public CSetAtrDialogBase {
    DECLARE_DYNAMIC(CSetAtrPsDlg)
public:
    explicit CSetAtrPsDlg(CWnd* parent = nullptr, HINSTANCE resources = nullptr);
    ~CSetAtrPsDlg() override;

    int m_busy = 1;
    int m_type = 0;         // 0 two-wire, 1 three-wire
    int m_colourMode = 0;   // 0 no colour, 1 the colour index
    int m_colourIndex = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnColourModeChosen(UINT id);
    void OnIndexChanged();
    void OnPickColour();
    void OnPaint();
    void UpdateControls();

private:
    // The index in the edit; 0 when it holds no number.
    int EditIndex() const;
};
