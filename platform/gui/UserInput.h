#pragma once
// What a person does to windows, for the actions of a HostUser (scripts,
// tests, the host's terminal): each call checks that a person could do it
// (the control exists, is visible and enabled, the edit is not read-only)
// and otherwise throws GuiUsageError; then it goes through the control's
// real message handling, so the dialog's handlers run as they would for a
// click or a keystroke.

#include "platform/gui/Window.h"

#include <string>
#include <vector>

class CWnd;

namespace xq::gui {

// The control of a dialog that a person can reach.
HWND UserControl(CWnd* dialog, int id);

void ClickButton(CWnd* dialog, int id);
void SetCheckBox(CWnd* dialog, int id, bool checked);   // clicks when the state differs
void TypeText(CWnd* dialog, int id, const std::string& text);  // replaces the text (edit, drop-down combo)
void ChooseItem(CWnd* dialog, int id, int index);       // list box, combo box, tab control
void ChooseItemText(CWnd* dialog, int id, const std::string& text);  // list or combo item by exact text
void ToggleItem(CWnd* dialog, int id, int index);       // multiple-selection list box
void DoubleClickItem(CWnd* dialog, int id, int index);  // list box
void ToggleCheckItem(CWnd* dialog, int id, int index);  // check list box
// A key press on a window: offered to PreTranslateMessage of the window and
// its parents (Esc, Enter in dialogs), otherwise WM_KEYDOWN / WM_KEYUP are
// sent to it. The key is down meanwhile (GetKeyState).
void PressKey(HWND target, int virtualKey);
// Queues a key press (WM_KEYDOWN, WM_KEYUP) for the pump.
void PostKey(HWND target, int virtualKey);
// Moves the mouse over a window (client coordinates): the window's cursor
// (the arrow) becomes current and WM_MOUSEMOVE is queued.
void MoveMouse(HWND target, int x, int y);
// Queues a left click (WM_LBUTTONDOWN, WM_LBUTTONUP) at a client point.
void PostClick(HWND target, int x, int y);
// The window's close box.
void CloseBox(CWnd* window);

} // namespace xq::gui
