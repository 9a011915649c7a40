/*
 * Finds the panel-layout symbols by full device name and ties the simulated elements to them.
 * MapBanSymbolsByDeviceName fills the name map from the open project or, without one, from the
 * current model space; BuildPanelGroups looks up the shown elements in it and gathers the matches
 * per symbol. CollectPanelSymbols then hands out the groups that can be operated. The predicates
 * judge a group by its first element alone, so the order of m_shownElements decides how a mixed
 * group is treated.
 */
#include "ui/panel/PanelGroups.h"

#include "checks/RouteSearchContext.h"
#include "engine/elements/ButtonCoil.h"
#include "engine/elements/SymbolState.h"
#include "foundation/IncludedDrawings.h"
#include "foundation/StringListUtil.h"
#include "extraction/TextCompare.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/symbols/SymbolReader.h"
#include "ui/drawingdisplay/DrawingDisplay.h"
#include "ui/mainwindow/CDlg1.h"

#include <set>

namespace {
constexpr const char* kPanelKind = "BAN";

// Whether a class of the library has the panel-layout kind, as the symbol
// query compares kinds (ignoring case). A symbol is of a kind only through
// its library definition: without such a class no symbol of the drawings is
// a panel-layout symbol.
bool LibraryHasPanelKind() {
    // Without a library the answer is false, so the caller leaves its map as it was.
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    if (!library) return false;
    const XqWildcardPattern kind(kPanelKind);
    for (const WelkoSymbolClass& c : library->classes())
        if (kind.matches(c.kind, true)) return true;
    return false;
}
} // namespace

void MapBanSymbolsByDeviceName(std::map<std::string, EntityRef>& map) {
    // One look at the library for the whole walk, which is left out when
    // the library has no panel-layout class.
    const WelkoSymbolLibraryHold library;
    if (!LibraryHasPanelKind()) return;
    if (QBPRJ_ProjectIsOpen()) {
        WelkoProject* project = KARVOPJT_CurrentProject();
        for (const WelkoProjectDrawing* drawing : IncludedProjectDrawings(project)) {
            KarvoQueryResultList items;
            // A query that fails skips this drawing only; the walk goes on with the next one.
            if (!KARVOCMG_QuerySymbols(project, kKarvoQueryDrawingSymbols, WELKOPJM_DrawingPath(drawing), kPanelKind,
                                       "*", items))
                continue;
            for (const KarvoQueryItem& item : items) {
                std::string panel, unit, device;
                // A part that cannot be read is emptied, so the name is formed from the remaining
                // parts.
                if (!KARVOCMG_ItemPanelNumber(item, panel)) panel.clear();
                if (!KARVOCMG_ItemUnitNumber(item, unit)) unit.clear();
                if (!KARVOCMG_ItemDeviceName(item, device)) device.clear();
                const std::string name = FormatDeviceName(device, panel, unit);
                EntityRef ref;
                if (!name.empty() && KARVOCMG_ItemEntityRef(item, ref)) map[name] = ref;
            }
        }
        // An open project settles the source: the model space is not read as well, even when the
        // project gave no symbol.
        return;
    }
    std::vector<XqDbObjectId> ids;
    if (!CurrentModelSpaceIds(ids)) return;
    for (XqDbObjectId id : ids) {
        SymbolReader reader;
        if (!KARVOSYT_BindToBlockRefId(reader, id, "*")) continue;
        // The library definition is tested first, so the kind text is asked only of a symbol that
        // has one.
        const bool panelSymbol =
            KARVOSYT_LibraryDefinition(reader) && tvkext::EqualsNoCase(WELKOSM_SymbolKindText(reader), kPanelKind);
        std::string device;
        if (panelSymbol && !KARVOSYT_AttributeByTag(reader, "NAME", device)) device.clear();
        // The identity and the second name part come from the reader, so the name has to be
        // complete before the reader is closed.
        const std::string name =
            panelSymbol ? FormatDeviceName(device, KARVOSYT_DeviceIdentity(reader), KARVOSYT_SecondNamePart(reader))
                        : std::string();
        // Closed ahead of the name test, so a symbol that is skipped for its empty name releases
        // its reader too.
        KARVOSYT_CloseReader(reader);
        if (name.empty()) continue;
        const EntityRef ref = KARVOACS_EntityRefFromId(id);
        if (!ref.isNull()) map[name] = ref;
    }
}

bool IsOperablePanelGroup(const PanelSymbolGroup& group) {
    // The emptiness test must come first, because front() of an empty vector is undefined. A null
    // first element makes the group inoperable.
    if (group.elements.empty() || !group.elements.front()) return false;
    const std::uint16_t kind = group.elements.front()->kind;
    return kind == kKindCamSwitch || kind == kKindButton;
}

bool IsButtonGroupLatched(const PanelSymbolGroup& group) {
    if (group.elements.empty()) return false;
    // The cast of a null pointer, or of an element of another class, gives null, which the next
    // line turns into false. Latched means that restOpen and the state are equal: a button with
    // restOpen true is latched while its state is true.
    auto* button = dynamic_cast<CButtonCoil*>(group.elements.front());
    return button && button->kind == kKindButton && button->restOpen == button->GetState();
}

void CDlg1::BuildPanelGroups() {
    std::map<std::string, EntityRef> panels;
    MapBanSymbolsByDeviceName(panels);
    if (panels.empty()) return;
    struct RefLess {
        bool operator()(const EntityRef& a, const EntityRef& b) const { return KARVOACS_EntityRefLess(a, b); }
    };
    // Keyed by the symbol, so the groups are later appended in the order of KARVOACS_EntityRefLess
    // and not in that of the elements.
    std::map<EntityRef, PanelSymbolGroup, RefLess> groups;
    for (CSymbolState* element : m_shownElements) {
        auto panel = panels.find(element->name);
        if (panel == panels.end()) continue;
        // The group comes into being with the first element whose name matches, even one of a kind
        // not collected below. A group that gets no element this way is dropped at the end.
        PanelSymbolGroup& group = groups[panel->second];
        if (group.elements.empty()) group.panelSymbol = SymKeyOfEntity(panel->second);
        if (element->kind == kKindCamSwitch || element->kind == kKindButton || element->kind == kKindLoad)
            group.elements.push_back(element);
    }
    // Each group kept moves to the heap and m_panelGroups holds the raw pointer. The elements in
    // it remain the same objects that m_shownElements points to.
    for (auto& [ref, group] : groups)
        if (!group.elements.empty()) m_panelGroups.push_back(new PanelSymbolGroup(std::move(group)));
}

// The pointers are those held in m_panelGroups, not copies, and they are appended to what `out`
// already holds.
void CDlg1::CollectPanelSymbols(std::vector<PanelSymbolGroup*>& out) const {
    for (PanelSymbolGroup* group : m_panelGroups)
        if (group && IsOperablePanelGroup(*group)) out.push_back(group);
}
