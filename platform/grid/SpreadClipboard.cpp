#include "platform/grid/SpreadClipboard.h"

#include <optional>

namespace {
SpreadClipboardAccess g_access;
std::optional<std::string> g_store;
}  // namespace

void SetSpreadClipboardAccess(SpreadClipboardAccess access) { g_access = std::move(access); }

bool SpreadClipboardGetText(std::string& text) {
    if (g_access.getText) return g_access.getText(text);
    if (!g_store) return false;
    text = *g_store;
    return true;
}

bool SpreadClipboardSetText(const std::string& text) {
    if (g_access.setText) return g_access.setText(text);
    g_store = text;
    return true;
}

void ResetSpreadClipboard() {
    g_access = {};
    g_store.reset();
}
