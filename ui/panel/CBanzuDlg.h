#pragma once
// CBanzuDlg: the panel-operation dialog. The user works the circuit as at a
// control panel -- a rotary dial per cam switch, a push-button face per push
// button -- while the main window and the compact window are out of the way.
// One group (a panel-layout symbol and the elements on it) is shown at a
// time, chosen in the combo box; operating its element runs the simulation
// on at once, so the grid and the drawings follow the panel.
//
// Modeless and single (g_panelDialog). The groups and the main grid belong
// to the main window; the dialog only points to them and is cancelled before
// the main window goes.

#include "platform/gui/WelkoUi.h"
#include "ui/panel/PanelDial.h"

#include <string>
#include <vector>

class CDlg1;
class CSpreadSheet;
class CSymbolState;
struct PanelSymbolGroup;

namespace panel {
// Template 227 of the library's own resources and its controls.
inline constexpr UINT kTemplate = 227;
inline constexpr int kButtonFace = 326;
inline constexpr int kGroups = 327;
inline constexpr int kDial = 328;
inline constexpr int kFrame = 329;
inline constexpr int kCircuit = 330;
// The button faces (library's own resources).
inline constexpr UINT kFacePressed = 1000;
inline constexpr UINT kFaceReleased = 1001;
} // namespace panel

class CBanzuDlg : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CBanzuDlg)
public:
    // Hides the main window and the compact window, remembering whether
    // each was visible.
    CBanzuDlg(CSpreadSheet* mainGrid, const std::vector<PanelSymbolGroup*>& groups, CDlg1* mainWindow);
    // Clears g_panelDialog and gives the main and compact windows the
    // visibility they had when the dialog was made.
    ~CBanzuDlg() override;

    // Esc, the close box and the close command: lets a held momentary button
    // go (the main window runs once more), saves the window's rectangle, and
    // deletes the dialog.
    void OnCancel() override;

    // The group shown (its index in the list), -1 when none.
    int SelectedGroup() const;
    // The operating element of the group shown; null when none.
    CSymbolState* OperatingElement() const;
    // The label boxes of the dial last drawn, in dial units.
    const std::vector<DialBox>& LabelBoxes() const { return m_labelBoxes; }
    // The dial's drawing area in the dialog's client coordinates.
    RECT DialArea() const;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnLButtonDown(UINT flags, CPoint point);
    void OnPaint();
    void OnGroupChanged();
    void OnPressButton();
    void OnOpenCircuit();

private:
    void ShowSelectedGroup();
    void SetButtonFace();
    void ShowFace(UINT bitmap);
    void PaintDial();
    void SaveRectangle();

    std::vector<std::string> m_positionNames;
    // The position number of each label (empty position fields get none).
    std::vector<int> m_labelPositions;
    std::vector<DialBox> m_labelBoxes;
    // The label of the position shown; -1 when none.
    int m_shownPosition = -1;
    // The face loaded for the button; the dialog frees it.
    HBITMAP m_face = nullptr;
    std::vector<PanelSymbolGroup*> m_groups;
    CSpreadSheet* m_mainGrid = nullptr;
    CDlg1* m_mainWindow = nullptr;
    bool m_mainWasVisible = false;
    bool m_smallWasVisible = false;
};

// Opens the panel-operation dialog (library entry 1017 and the main
// window's command 5050): only while the main window is open and no panel
// dialog is; nothing when the main window holds no group with a cam switch
// or button actuator first. The circuit is run until stable first.
void ShowPanelDialog();
