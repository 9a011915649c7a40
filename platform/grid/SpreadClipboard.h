#pragma once
// Where the grid's clipboard text goes: the window system's clipboard, unless
// a test connects other access with SetSpreadClipboardAccess. Texts are UTF-8.

#include <functional>
#include <string>

struct SpreadClipboardAccess {
    std::function<bool(std::string& text)> getText;        // false: no text on the clipboard
    std::function<bool(const std::string& text)> setText;  // false: the clipboard could not be written
};

// Empty functions fall back to the window system's clipboard.
void SetSpreadClipboardAccess(SpreadClipboardAccess access);
bool SpreadClipboardGetText(std::string& text);
bool SpreadClipboardSetText(const std::string& text);
// Empties the clipboard and disconnects any other access.
void ResetSpreadClipboard();
