#include "foundation/TSpread.h"

#include "platform/grid/Spread.h"
#include "platform/gui/Window.h"

IMPLEMENT_DYNAMIC(TSpread, CWnd)

WNDPROC TSpread::s_superWndProc = nullptr;

TSpread::~TSpread() {
    // Destroy the window while this object is still a TSpread, so that the
    // last messages find the grid's procedure.
    if (m_hWnd && ::IsWindow(m_hWnd) && CWnd::FromHandlePermanent(m_hWnd) == this) ::DestroyWindow(m_hWnd);
}

WNDPROC* TSpread::GetSuperWndProcAddr() {
    if (!s_superWndProc) {
        if (const xq::gui::WindowClass* cls = xq::gui::FindWindowClass(kSpreadControlClass)) s_superWndProc = cls->proc;
    }
    return &s_superWndProc;
}

