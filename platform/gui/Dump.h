#pragma once
// Text dumps of windows, for a person to read and for golden tests: one line
// for the window, then one line per control (indented per level):
//   <id> <kind> "<caption or text>" <state> [hidden] [disabled]
// e.g.  dialog "Simulator" 800x600
//         4762 button "Run" disabled
//         4790 check "Step" checked
//         4774 edit "K1" sel=0-2
//         4782 tab ["PS2 a-b","PS3 c-d-e"] cur=0

#include "platform/gui/WinTypes.h"

#include <string>

namespace xq::gui {

struct DumpOptions {
    bool rectangles = false;   // append each control's rectangle
    bool hiddenControls = true;
};

std::string DumpWindow(HWND window, const DumpOptions& options = {});
// The kind and state part of one window's line.
std::string DescribeWindow(HWND window);

} // namespace xq::gui
