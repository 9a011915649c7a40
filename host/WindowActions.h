#pragma once
// What a person does on the system's windows, as host lines: choosing the
// window to work on, clicking its buttons, choosing its menu items, tabs and
// grid cells, typing into its controls, and showing what it holds. The same
// actions answer a modal dialog ("answer dialog ...", DialogAnswer.h) and
// work one at the terminal.
//
// Windows, controls, menu items, tabs and list items are named by number (a
// dialog's template id, a control id, a menu command id, an item's index from
// 0) or by their text, compared ignoring case and the "&" of mnemonics (a
// menu item's text up to its TAB). Grid cells are given as row and column,
// from 1; the column may also be its letters (A, B, ... AA); or, in the
// simulator's grid, by what they show: "element NAME KIND" is the state cell
// of the first shown element of that name and kind.

#include "host/ScriptLine.h"
#include "platform/gui/WinTypes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

using Print = std::function<void(std::string_view)>;

// One action: its name (the first word), how many words follow it, and its
// usage and help for "help".
struct WindowActionInfo {
    const char* name;
    std::size_t words;
    const char* usage;
    const char* help;
};
const std::vector<WindowActionInfo>& WindowActionTable();
// The action of that name (lower case), null when there is none.
const WindowActionInfo* FindWindowAction(const std::string& name);

// Runs the action whose name is words[pos] on the window, with the words the
// table gives it, and moves pos past them. Messages the action posts are
// delivered before it returns. Throws ScriptError when a person could not do
// it (no such control, a hidden or disabled one, no such item...).
void RunWindowAction(HWND window, const std::vector<std::string>& words, std::size_t& pos, const Print& print);

// Finders; each throws ScriptError naming what it did not find.
HWND FindTopWindow(const std::string& spec);               // template id or caption
HWND FindControl(HWND window, const std::string& spec);    // control id or text
UINT FindMenuCommand(HWND window, const std::string& spec);// command id or caption, enabled
UINT FindPopupMenuItem(HMENU menu, const std::string& spec);  // caption, enabled
HWND FindGridControl(HWND window, const std::string& spec = std::string()); // "" : the first shown grid
// The virtual-key code of a key name (esc, enter, tab, delete, left, up,
// right, down, space, f1-f12); throws ScriptError for another name.
int VirtualKeyOfName(const std::string& name);

// A window for a person to read: its controls (DumpWindow), its menu, and a
// line for each grid it holds.
std::string ShowWindowText(HWND window);
// One line naming a top-level window: its template id (or "-"), what it is.
std::string WindowTitleLine(HWND window);

// The session's lines over windows: "windows", "window SPEC", and every action
// of the table on the chosen window -- or, while none is chosen (or the
// chosen one was closed before another was chosen), the window in front: the
// last opened top-level window that is shown, other than the host's main window.
class WindowLines {
public:
    bool handles(const std::string& lowerName) const;
    void run(const ScriptLine& line, const Print& print);
    // The window the actions go to; throws ScriptError when there is none.
    HWND target() const;

private:
    HWND m_window = nullptr;
    std::string m_title;   // what the chosen window was called, for messages after it closed
    // What the chosen window is, so that another window made later at the
    // same handle is not taken for it.
    std::string m_className;
    unsigned m_templateId = 0;
    bool m_chosen = false;
};

} // namespace host
