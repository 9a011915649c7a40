/*
 * Collects the symbols that count as loads: every readable coil, and those sequence symbols that
 * no exclusion pattern matches. CollectLoadSymbols chooses the source, either the included
 * drawings of the open project or the current model space, and passes each symbol to
 * FileLoadSymbol, which decides by kind and appends. CollectCoilSymbols is the entry that supplies
 * the patterns.
 */
#include "checks/LoadSymbols.h"

#include "checks/RouteSearchContext.h"
#include "extraction/SymbolAttributes.h"
#include "foundation/IncludedDrawings.h"
#include "foundation/ProjectSettings.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <strings.h>

namespace {
bool EqualsNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
} // namespace

void FileLoadSymbol(EntityRefArray& loads, const KarvoQueryItem& item, const std::vector<std::string>& symbolPatterns,
                    const std::vector<std::string>& namePatterns) {
    SymbolReader reader;
    if (!KARVOSYT_BindToQueryItem(reader, item, "*")) return;
    std::string kind;
    const bool hasKind = GetSymbolKindName(reader, kind);
    // Closed before the kind is judged, so no return below leaves the reader open.
    KARVOSYT_CloseReader(reader);
    if (!hasKind) return;
    EntityRef ref;
    if (!KARVOCMG_ItemEntityRef(item, ref)) return;
    if (EqualsNoCase(kind, "COIL")) {
        // Coils are taken before the patterns are looked at, so these cannot exclude them.
        loads.append(ref);
        return;
    }
    if (!EqualsNoCase(kind, "SEQ")) return;
    if (MatchesAnyPattern(GetSymbolNameUpper(item), symbolPatterns)) return;
    std::string device;
    // A symbol without a device name cannot be excluded by name and is kept.
    if (KARVOCMG_ItemDeviceName(item, device) && MatchesAnyPattern(device, namePatterns)) return;
    loads.append(ref);
}

EntityRefArray CollectLoadSymbols(const std::vector<std::string>& symbolPatterns,
                                  const std::vector<std::string>& namePatterns) {
    EntityRefArray loads;
    if (QBPRJ_ProjectIsOpen()) {
        WelkoProject* project = KARVOPJT_CurrentProject();
        if (!project) return loads;
        for (const WelkoProjectDrawing* drawing : IncludedProjectDrawings(project)) {
            KarvoQueryResultList items;
            if (!KARVOCMG_QuerySymbols(project, kKarvoQueryDrawingSymbols, WELKOPJM_DrawingPath(drawing), "*", "*",
                                       items))
                return loads;
            for (const KarvoQueryItem& item : items) FileLoadSymbol(loads, item, symbolPatterns, namePatterns);
        }
        return loads;
    }
    std::vector<XqDbObjectId> ids;
    if (!CurrentModelSpaceIds(ids)) return loads;
    for (XqDbObjectId id : ids) {
        KarvoQueryItem item;
        // Model space also holds entities that are no symbols; those that do not resolve are
        // passed over.
        if (ResolveSymbolBlockRef(KARVOACS_EntityRefFromId(id), item)) FileLoadSymbol(loads, item, symbolPatterns, namePatterns);
    }
    return loads;
}

void CollectCoilSymbols(EntityRefArray& out, bool useShortSettings) {
    std::vector<std::string> symbols, names, layers;
    // Without the short settings both pattern lists stay empty.
    if (useShortSettings) ReadShortCheckSettings(symbols, names, layers);
    out = CollectLoadSymbols(symbols, names);
}
