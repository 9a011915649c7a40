#pragma once
// Where the grid's clipboard text goes. By default an in-process store; the
// GUI stand-in connects the window system's clipboard with
// SetSpreadClipboardAccess. Texts are UTF-8.

#include <functional>
#include <string>

struct SpreadClipboardAccess {
    std::function<bool(std::string& text)> getText;        // false: no text on the clipboard
    std::function<bool(const std::string& text)> setText;  // false: the clipboard could not be written
};

// Empty functions fall back to the in-process store.
void SetSpreadClipboardAccess(SpreadClipboardAccess access);
bool SpreadClipboardGetText(std::string& text);
bool SpreadClipboardSetText(const std::string& text);
// The in-process store itself (empties it and disconnects any access).
void ResetSpreadClipboard();
