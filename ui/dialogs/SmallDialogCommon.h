#pragma once
// What the small dialogs share: the settings section they keep their state
// in, the placing of a dialog at its stored position and the saving of that
// position, and the loading of numbered texts.

#include "platform/gui/Wnd.h"

#include <string>

struct WelkoUserStore;
struct WelkoUserSection;

namespace torvik::ui {

// The user settings section of the simulator's dialogs.
inline constexpr const char* kDialogSettingsSection = "WELKO_TORVIK_CHECK";

// One use of a section of the user settings store ("WELKO_TORVIK_CHECK"
// unless named): opened on construction, the store closed on destruction.
// IsOpen() is false when the store cannot be used; reads then find nothing
// and writes are dropped. The writes reach the file when the last open
// store of it closes; a failure then is told on the command line.
class DialogSettings {
public:
    explicit DialogSettings(const char* section = kDialogSettingsSection);
    ~DialogSettings();
    DialogSettings(const DialogSettings&) = delete;
    DialogSettings& operator=(const DialogSettings&) = delete;

    bool IsOpen() const { return m_section != nullptr; }
    // True and the value when the key is present and holds a number.
    bool ReadInt(const std::string& key, int& value) const;
    void WriteInt(const std::string& key, int value);
    bool ReadText(const std::string& key, std::string& value) const;
    void WriteText(const std::string& key, const std::string& value);

private:
    std::string m_path;
    WelkoUserStore* m_store = nullptr;
    WelkoUserSection* m_section = nullptr;
};

// Moves the window to the stored (X, Y) keeping its size, fitted to the
// visible work area, when both keys are present. Returns whether both were.
bool RestoreWindowPosition(CWnd* window, DialogSettings& settings, const char* keyX, const char* keyY);
bool RestoreWindowPosition(CWnd* window, const char* keyX, const char* keyY);

// True when the window is neither maximised nor minimised.
bool IsWindowRestored(const CWnd* window);

// Saves the window's left and top edges under the keys when the window is
// wider than 10 pixels (the caller decides about maximised and minimised).
void SaveWindowPosition(const CWnd* window, DialogSettings& settings, const char* keyX, const char* keyY);

// A numbered text of the current resource module, cut to fit a buffer of
// that many bytes (with its terminating zero).
std::string LoadResourceText(UINT id, int bufferSize);

} // namespace torvik::ui
