/*
 * Finds settings files that exist but do not load, by trying each one and collecting the error
 * texts. Each trial is made only when something stands at the path, so a missing file is not
 * reported. The reporting function repeats the trials on each call and prints one line per text.
 */
#include "foundation/SettingsFileReport.h"

#include "foundation/CadPrintf.h"
#include "foundation/PinThruTable.h"
#include "foundation/ProjectSettings.h"
#include "platform/os/FileSystem.h"
#include "platform/os/IniFile.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/SymbolLibrary.h"

namespace {

// Whether something (a file, a folder, anything) stands at path.
bool SomethingAt(const std::string& path) { return !path.empty() && PathFileExistsW(path.c_str()); }

} // namespace

bool SymbolLibraryFileIsThere() { return SomethingAt(WELKOSM_LibraryPath()); }

std::vector<std::string> UnreadableSettingsFiles() {
    std::vector<std::string> problems;

    const std::string projectSettings = ProjectSettingsPath();
    if (SomethingAt(projectSettings)) {
        SettingsDocument* document = WELKOPM_SettingsDocConstruct();
        // The error text belongs to the document, so it is fetched before the document is
        // destroyed.
        if (document && !WELKOPM_SettingsDocLoad(document, projectSettings)) problems.push_back(document->lastError());
        WELKOPM_SettingsDocDestroy(document);
    }

    const std::string pinThru = GetPinThruIniPath();
    if (SomethingAt(pinThru)) {
        try {
            (void)os::IniFile::Load(pinThru);
        } catch (const os::TextFileError& e) {
            // Only TextFileError becomes a report; another exception would leave the function.
            problems.push_back(e.what());
        }
    }

    if (SymbolLibraryFileIsThere() && !WELKOSM_OpenLibrary()) problems.push_back(WELKOSM_LastError());
    return problems;
}

void ReportUnreadableSettingsFiles() {
    for (const std::string& problem : UnreadableSettingsFiles())
        CadPrintf("\n%s (the file is passed over)", problem.c_str());
}
