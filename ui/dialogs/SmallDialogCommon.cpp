/*
 * Wraps the user settings store for the dialogs and builds the restoring and saving of window
 * positions on it. A DialogSettings holds the store open for its lifetime, so its scope decides
 * when the store is closed. If opening fails, the null section makes reads return false and writes
 * do nothing, and callers need no check of their own.
 */
#include "ui/dialogs/SmallDialogCommon.h"

#include "foundation/ResourceText.h"
#include "platform/gui/Resource.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/project/WelkoSettings.h"

#include <vector>

namespace torvik::ui {

namespace res = xq::product::res;

DialogSettings::DialogSettings(const char* section) {
    m_path = WELKOCLD_StorePath();
    m_store = WELKOCLD_StoreConstruct();
    if (m_store) m_section = WELKOCLD_OpenSection(m_store, section);
}

DialogSettings::~DialogSettings() {
    // The writes reach the file when the store is closed; a failure there is
    // told on the command line (the file stays as it was).
    if (m_store && !WELKOCLD_StoreClose(m_store))
        PrintResourceMessageArg(res::IDS_USER_SETTINGS_SAVE_FAILED, m_path.c_str());
}

bool DialogSettings::ReadInt(const std::string& key, int& value) const {
    return m_section && WELKOCLD_ReadInt(m_section, key, value);
}

void DialogSettings::WriteInt(const std::string& key, int value) {
    if (m_section) WELKOCLD_WriteInt(m_section, key, value);
}

bool DialogSettings::ReadText(const std::string& key, std::string& value) const {
    return m_section && WELKOCLD_ReadText(m_section, key, value);
}

void DialogSettings::WriteText(const std::string& key, const std::string& value) {
    if (m_section) WELKOCLD_WriteText(m_section, key, value);
}

bool RestoreWindowPosition(CWnd* window, DialogSettings& settings, const char* keyX, const char* keyY) {
    if (!window || !window->m_hWnd || !settings.IsOpen()) return false;
    int x = 0;
    int y = 0;
    // Both keys are read before anything moves, so a lone X or Y leaves the window where it is.
    if (!settings.ReadInt(keyX, x) || !settings.ReadInt(keyY, y)) return false;
    CRect rect;
    window->GetWindowRect(&rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // A 300 x 200 window stored at (100, 50) gives the rectangle 100, 50, 400, 250.
    RECT placed{x, y, x + width, y + height};
    WELKOUIM_FitRectToWorkArea(placed, 1);
    // Only the fitted left and top are used; SWP_NOSIZE makes the two zeros for the size ignored.
    window->SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return true;
}

bool RestoreWindowPosition(CWnd* window, const char* keyX, const char* keyY) {
    DialogSettings settings;
    return RestoreWindowPosition(window, settings, keyX, keyY);
}

bool IsWindowRestored(const CWnd* window) {
    return window && window->m_hWnd && !window->IsZoomed() && !window->IsIconic();
}

void SaveWindowPosition(const CWnd* window, DialogSettings& settings, const char* keyX, const char* keyY) {
    if (!window || !window->m_hWnd || !settings.IsOpen()) return;
    CRect rect;
    window->GetWindowRect(&rect);
    if (rect.right - rect.left <= 10) return;
    settings.WriteInt(keyX, rect.left);
    settings.WriteInt(keyY, rect.top);
}

std::string LoadResourceText(UINT id, int bufferSize) {
    // At least one byte, so a size of zero or less gives an empty text. The zero fill also makes a
    // text that fails to load come back empty.
    std::vector<char> buffer(static_cast<size_t>(bufferSize > 0 ? bufferSize : 1), '\0');
    ::LoadString(AfxGetResourceHandle(), id, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

} // namespace torvik::ui
