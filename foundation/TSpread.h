#pragma once
// TSpread: a window of the grid control ("fpUSpread80") owned by a CWnd.
// Every message the derived classes do not handle reaches the grid control's
// own window procedure, kept in one static location shared by all grids.

#include "platform/gui/Wnd.h"

class TSpread : public CWnd {
    DECLARE_DYNAMIC(TSpread)
public:
    TSpread() = default;
    ~TSpread() override;

    // The location of the grid class's window procedure.
    WNDPROC* GetSuperWndProcAddr() override;

private:
    static WNDPROC s_superWndProc;
};
