#pragma once
// The positions of a cam switch: momentary or alternate (coil only), the
// break order (alternate coil only), a list of position lists kept in the
// user settings, and the positions of the chosen list, one per line, which
// the user edits in place. Modal; the caller reads the chosen list (names
// separated by ","), momentary and make before break after OK. OK without a
// chosen list, or with the placeholder of a new list, keeps the dialog open.

#include "ui/dialogs/SetAtrDialogBase.h"

#include <string>

class CSetAtrCamDlg : public CSetAtrDialogBase {
    DECLARE_DYNAMIC(CSetAtrCamDlg)
public:
    CSetAtrCamDlg(int isContact, CWnd* parent = nullptr, HINSTANCE resources = nullptr);
    ~CSetAtrCamDlg() override;

    int m_busy = 1;
    int m_isContact;
    int m_breakIndex = 0;
    int m_itemIndex = -1;
    std::string m_chosenText;
    bool m_momentary = true;
    bool m_makeBeforeBreak = false;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnModeChosen(UINT id);
    void OnListChanged();
    void OnPositionsChanged();
    void OnListButton(UINT id);
    void UpdateControls();
    // Shows the positions of a list item in the edit, one per line.
    void ShowPositions(int index);
    void AddList();
    void DeleteList();
    void SaveLists();
};
