/*
 * Puts the symbol services' questions to the product's project library and settings, so that a
 * project, drawing or setting that is not there comes back as null or false. The text answers are
 * copied into the caller's strings, while a database is handed out as a pointer that has to go
 * back through the release call.
 */
#include "platform/product/symbols/SymbolProjectLink.h"

#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"

XqDbDatabase* SymProjectLoadedDatabase(const std::string& drawingPath) {
    if (!QBPRJ_ProjectIsOpen()) return nullptr;
    return KARVOPJT_LoadedDatabase(drawingPath);
}

void SymProjectReleaseDatabase(XqDbDatabase* database) { KARVOPJT_ReleaseDatabase(database); }

bool SymProjectSheetTitle(const std::string& drawingPath, std::string& title) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) return false;
    WelkoProjectDrawing* drawing = KARVOPJT_DrawingByName(project, drawingPath);
    if (!drawing) return false;
    std::string text = KARVOPJT_DrawingSheetTitle(drawing);
    if (text.empty()) return false;
    title = text;
    return true;
}

bool SymProjectSettingsFolder(std::string& folder) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) return false;
    WelkoPath path;
    if (!WELKOPM_ProjectSettingsFolder(project, path) || !path.known) return false;
    folder = path.text;
    return !folder.empty();
}

bool SymProjectUnitPatterns(std::string& patterns) {
    const WelkoSettingList* list = WELKOPSM_NamedList("QX7_UNIT");
    if (!list) return false;
    std::string joined;
    for (int i = 0; i < WELKOPSM_ItemCount(list); ++i) {
        std::string item;
        WELKOPSM_ItemText(list, i, item);
        // The comma goes before every item but the first: items A, B and C give "A,B,C".
        if (i > 0) joined += ",";
        joined += item;
    }
    if (joined.empty()) return false;
    patterns = joined;
    return true;
}
