/*
 * Prepares a project settings section for a complete rewrite, and returns null at the first step
 * that fails.
 */
#include "ui/options/ProjectSettingsWriter.h"

#include "foundation/ProjectSettings.h"

namespace {
// Load the file, or start an empty one that saving creates.
constexpr unsigned kOpenOrCreate = 0xFF004;
} // namespace

SettingsDocumentHandle OpenProjectSettingsSection(const std::string& section) {
    const std::string path = ProjectSettingsPath();
    if (path.empty()) return nullptr;
    // The handle owns the document from here on, so each early return below also destroys it.
    SettingsDocumentHandle document(WELKOPM_SettingsDocConstruct());
    if (!document || !WELKOPM_SettingsDocOpenWithFlags(document.get(), path, kOpenOrCreate)) return nullptr;
    if (!WELKOPM_SettingsSelectSection(document.get(), section)) return nullptr;
    // Selecting comes first because the clear names no section.
    if (!WELKOPM_SettingsClearSection(document.get())) return nullptr;
    return document;
}
