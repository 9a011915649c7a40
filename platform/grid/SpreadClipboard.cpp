#include "platform/grid/SpreadClipboard.h"

#include "platform/gui/Window.h"

// Without other access the grid uses the window system's clipboard, as the
// real control does.

namespace {
SpreadClipboardAccess g_access;
}  // namespace

void SetSpreadClipboardAccess(SpreadClipboardAccess access) { g_access = std::move(access); }

bool SpreadClipboardGetText(std::string& text) {
    if (g_access.getText) return g_access.getText(text);
    if (!xq::gui::ClipboardHasText()) return false;
    text = xq::gui::ClipboardContent();
    return true;
}

bool SpreadClipboardSetText(const std::string& text) {
    if (g_access.setText) return g_access.setText(text);
    xq::gui::SetClipboardContent(text);
    return true;
}

void ResetSpreadClipboard() {
    g_access = {};
    xq::gui::ClearClipboard();
}
