/*
 * Finds a definition file for the current project and reads numbered name lists from it. The two
 * list readers at the end each pass a section name, wrapped in a callback, to the folder search,
 * which opens one settings document per folder and hands it to the callback. The callback's result
 * steers the search: true ends it, false sends it on to the next folder.
 */
#include "extraction/AddinSymbolLists.h"

#include "extraction/TextCompare.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"

#include <functional>

namespace {

constexpr const char* kAddinFilePattern = "TvkAdd_*.ini";

// Parses the first definition file of a folder; false when the folder has
// none or the parser finds nothing in it.
bool ParseFolder(const WelkoPath& folder, const std::function<bool(SettingsDocument*)>& parser) {
    if (!folder.known || !WELKOPM_PathExists(folder)) return false;
    SettingsDocument* document = WELKOPM_SettingsDocConstruct();
    bool result = false;
    // Just one matching file per folder reaches the parser; if it returns false, the search moves
    // on to another folder.
    if (WELKOPM_FindFirstMatchingFile(document, folder, kAddinFilePattern)) result = parser(document);
    // The document ends here, so a parser must copy whatever it wants to keep.
    WELKOPM_SettingsDocDestroy(document);
    return result;
}

} // namespace

bool ForEachAddinIni(const std::function<bool(SettingsDocument*)>& parser) {
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    if (!WELKOPM_HandleIsValid(manager)) return false;
    WelkoProject* project = WELKOPM_CurrentProject(manager);
    if (!WELKOPM_ProjectIsValid(project)) return false;
    const std::string projectName = WELKOPM_ProjectName(project);

    WelkoPath folder;
    if (WELKOPM_ProjectFolderToPath(project, folder) && ParseFolder(folder, parser)) return true;

    WelkoFolderWalk entries = WELKOPM_FileSearchBegin(manager);
    for (WELKOPM_FolderWalkBegin(entries); !WELKOPM_FolderWalkDone(entries); WELKOPM_FolderWalkNext(entries)) {
        const WelkoPmHandle* entry = WELKOPM_FileSearchCurrent(entries);
        // Several entries may match the name, since the walk goes on after one whose items yield
        // nothing.
        if (!WELKOPM_HandleIsValid(entry) || !tvkext::EqualsNoCase(WELKOPM_ProjectName(entry), projectName)) continue;
        WelkoFolderWalk items = WELKOPM_FileSearchBegin(entry);
        for (WELKOPM_FolderWalkBegin(items); !WELKOPM_FolderWalkDone(items); WELKOPM_FolderWalkNext(items)) {
            const WelkoPmHandle* item = WELKOPM_FileSearchCurrent(items);
            if (!WELKOPM_HandleIsValid(item)) continue;
            WelkoPath itemFolder;
            WELKOPM_PathReset(itemFolder);
            if (WELKOPM_ProjectFolder(item, itemFolder) && ParseFolder(itemFolder, parser)) return true;
        }
    }
    return false;
}

// Names are appended, so entries already in the vector count towards the result.
bool ReadCountedNameList(const std::string& section, SettingsDocument* document, std::vector<std::string>& names) {
    if (!document || !WELKOPM_SettingsSelectSection(document, section)) return false;
    const int count = WELKOPM_SettingsReadInt(document, "Count", 0);
    // A Count of zero or less reads nothing. With Count=3 and keys 0 and 2 present, the missing
    // key 1 ends the loop after one name.
    for (int i = 0; i < count; ++i) {
        char* text = WELKOPM_SettingsReadString(document, std::to_string(i));
        if (!text) break;
        names.emplace_back(text);
        WELKOPM_SettingsPostProcessString(text);
    }
    return !names.empty();
}

bool ReadIndexSymbolList(std::vector<std::string>& names) {
    return ForEachAddinIni(
        [&names](SettingsDocument* document) { return ReadCountedNameList("IndexSymbol", document, names); });
}

bool ReadTermSymbolList(std::vector<std::string>& names) {
    return ForEachAddinIni(
        [&names](SettingsDocument* document) { return ReadCountedNameList("TermSymbol", document, names); });
}
