#pragma once
// The globals of the simulator window: the one main window, the compact
// window that stands in for it while it is hidden, the pick that the window
// asked the start command to run, and the window of a running add-in tool.

#include "platform/gui/WinTypes.h"

class CDlg1;
class CSmallDlg;

// The open main window; null when no simulation is open.
extern CDlg1* g_mainDialog;
// The compact window, made on the first Esc of the main window.
extern CSmallDlg* g_smallWindow;
// The pick the start command runs while the main window is open:
// 0 none, 1 locate a symbol in the grid, 2 take a symbol's NAME into the
// find box, 3 select symbols for the page's row filter.
extern int g_pendingPickMode;
// The window of the running add-in tool; null when none.
extern HWND g_addinToolWindow;
