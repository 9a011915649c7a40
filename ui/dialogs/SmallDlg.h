#pragma once
// The compact window shown in place of the hidden main window: a small
// modeless window that the whole surface drags, with one button that hides it
// and brings the main window back at the compact window's place. Esc does not
// close it. Its left and top are kept as "MAIN_X" / "MAIN_Y" when it is
// destroyed while visible.

#include "platform/gui/WelkoUi.h"

class CSmallDlg : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CSmallDlg)
public:
    // mainWindow: the window that the button brings back (may be set later).
    explicit CSmallDlg(CWnd* parent = nullptr, CWnd* mainWindow = nullptr);
    ~CSmallDlg() override;

    void SetMainWindow(CWnd* mainWindow) { m_mainWindow = mainWindow; }

    // Keeps the place (see SavePlace) before the window goes.
    BOOL DestroyWindow() override;
    CWnd* GetMainWindow() const { return m_mainWindow; }

    // Where the grip's raised edges are drawn (client coordinates).
    static constexpr int kGripWidth = 5;
    static constexpr int kGripOffsets[3] = {10, 18, 26};

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnRestoreMain();
    void OnDestroy();
    LRESULT OnNcHitTest(CPoint point);
    void OnPaint();

private:
    // "MAIN_X" / "MAIN_Y" from the left and top, when the window is visible
    // and neither maximised nor minimised.
    void SavePlace();

    CWnd* m_mainWindow = nullptr;
};
