// The grid control as a window class ("fpUSpread80"): a window of that class
// gets its grid model when it is created and loses it when it is destroyed.
// A notification of the grid goes first to the grid window's own message map
// (a class wrapping the grid handles some itself), and what that map leaves
// goes on to the grid's parent.

#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Window.h"
#include "platform/gui/Wnd.h"

#include <string>

namespace {

constexpr const char* kSpreadClassName = "fpUSpread80";

LRESULT SpreadWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE: {
        SpreadGrid& grid = CreateSpreadGrid(hwnd);
        grid.SetControlId(hwnd->id);
        grid.SetNotifyHandler([](HWND from, UINT code, WPARAM w, LPARAM l) -> LRESULT {
            if (CWnd* own = CWnd::FromHandlePermanent(from)) {
                LRESULT result = 0;
                if (own->OnWndMsg(code, w, l, &result)) return result;
            }
            HWND parent = GetParent(from);
            return parent ? SendMessage(parent, code, w, l) : 0;
        });
        break;
    }
    case WM_NCDESTROY:
        DestroySpreadGrid(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

struct SpreadClassRegistration {
    SpreadClassRegistration() {
        xq::gui::WindowClass cls;
        cls.name = kSpreadClassName;
        cls.proc = &SpreadWindowProc;
        cls.describe = [](HWND hwnd) {
            SpreadGrid* grid = SpreadGridFromWindow(hwnd);
            return grid ? std::string("grid") : std::string("grid (no model)");
        };
        xq::gui::RegisterWindowClass(std::move(cls));
    }
};

const SpreadClassRegistration g_spreadClassRegistration;

} // namespace
