/*
 * Reads power source poles from symbol attributes, groups them into two-wire and three-wire
 * sources, and lets the user narrow the sources down. ReadPowerSourceAttribute files single poles
 * in the tables of a store; GroupPowerSourceTerminals pairs them there and makes definitions of
 * them; SelectPowerSources then filters these by drawing and by the user's choice. Callers without
 * a filled store go through a temporary one, which replaces g_extractionStore while it lives. The
 * dialogs are reached through installed hooks, and a missing hook counts as a cancelled dialog.
 * EnsureLayer stands apart and adds a layer to a drawing.
 */
#include "extraction/PowerSource.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <set>
#include <utility>

// ---------------------------------------------------------------------------
// The dialog hooks
// ---------------------------------------------------------------------------
PowerSourceDialogHooks& InstalledPowerSourceDialogs() {
    // A function-local object, so that an installer running during static
    // initialisation of another file finds it made.
    static PowerSourceDialogHooks hooks;
    // The object goes out by reference, so what InstallPowerSourceDialogs assigns is what the
    // dialog calls below use from then on.
    return hooks;
}

// The caller gets the hooks that were in force and can put them back by installing them again.
PowerSourceDialogHooks InstallPowerSourceDialogs(PowerSourceDialogHooks hooks) {
    PowerSourceDialogHooks previous = std::move(InstalledPowerSourceDialogs());
    InstalledPowerSourceDialogs() = std::move(hooks);
    return previous;
}

namespace {

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }
bool StartsWith(const std::string& text, char c) { return !text.empty() && text[0] == c; }

// The pole letter followed by the base's number, compared ignoring case.
bool IsPartner(const PowerSourceTerminal& pole, char letter, const std::string& number,
               const PowerSourceTerminal& base) {
    // The label is compared ignoring case but the drawing path exactly, so poles pair up just
    // within one drawing: S1 and D1 of different drawings stay apart.
    return tvkext::EqualsNoCase(pole.label, std::string(1, letter) + number) && pole.drawingPath == base.drawingPath;
}

// The first pole from position `from` that is the base's partner of that
// letter; the list's size when there is none.
std::size_t FindPartner(const std::vector<PowerSourceTerminal>& poles, std::size_t from, char letter,
                        const std::string& number, const PowerSourceTerminal& base) {
    for (std::size_t k = from; k < poles.size(); ++k)
        if (IsPartner(poles[k], letter, number, base)) return k;
    return poles.size();
}

// Replaces the list by complete pairs, each S pole directly followed by its D pole; poles without
// a partner are dropped. S1, D1, S2, D3 of one drawing are sorted to S1, S2, D1, D3; S1 takes D1,
// S2 finds no D2, and the result is S1, D1.
void PairTwoWire(std::vector<PowerSourceTerminal>& p) {
    if (p.size() < 2) {
        p.clear();
        return;
    }
    // S poles to the front, D poles behind.
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        for (std::size_t k = i + 1; k < p.size(); ++k)
            if (Contains(p[i].label, 'D') && Contains(p[k].label, 'S')) std::swap(p[i], p[k]);

    std::vector<PowerSourceTerminal> result;
    // m is the position after the base, where the search for its partner starts. The size is read
    // anew on each pass because a match removes a pole from the list.
    for (std::size_t m = 1; m + 1 <= p.size(); ++m) {
        const PowerSourceTerminal& base = p[m - 1];
        // The S poles stand in front after the sort, so the first other label ends the search for
        // bases.
        if (!StartsWith(base.label, 'S')) break;
        const std::string number = base.label.substr(1);
        std::size_t k = FindPartner(p, m, 'D', number, base);
        if (k == p.size()) continue;
        result.push_back(base);
        result.push_back(p[k]);
        // The D pole is taken out so that a second S pole of the same number cannot use it again.
        // It lies behind the base, so the positions up to m do not shift.
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(k));
    }
    p = std::move(result);
}

// Replaces the list by complete triples in the order R, S, T. R1, S1, T1, S2 of one drawing are
// sorted to R1, S1, S2, T1; R1 takes S1 and then T1, S2 is left over, and the result is R1, S1,
// T1.
void PairThreeWire(std::vector<PowerSourceTerminal>& t) {
    if (t.size() < 2) {
        t.clear();
        return;
    }
    // R poles, then S poles, then T poles.
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        for (std::size_t k = i + 1; k < t.size(); ++k)
            if ((!StartsWith(t[i].label, 'R') && StartsWith(t[k].label, 'R')) ||
                (Contains(t[i].label, 'T') && Contains(t[k].label, 'S')))
                std::swap(t[i], t[k]);

    std::vector<PowerSourceTerminal> result;
    for (std::size_t m = 1; m + 1 <= t.size(); ++m) {
        const PowerSourceTerminal base = t[m - 1];
        if (!StartsWith(base.label, 'R')) break;
        const std::string number = base.label.substr(1);
        std::size_t s = FindPartner(t, m, 'S', number, base);
        if (s == t.size()) continue;
        // The S pole is copied before the erase, because the position s holds the next pole
        // afterwards. That pole is where the search for T begins, as T poles stand behind the S
        // poles.
        PowerSourceTerminal sPole = t[s];
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(s));
        // The T pole is searched from where the S pole stood.
        std::size_t k = FindPartner(t, s, 'T', number, base);
        if (k == t.size()) continue;
        result.push_back(base);
        result.push_back(std::move(sPole));
        result.push_back(t[k]);
        t.erase(t.begin() + static_cast<std::ptrdiff_t>(k));
    }
    t = std::move(result);
}

bool InDrawingList(const std::string& path, const std::vector<std::string>& drawings) {
    for (const std::string& d : drawings)
        if (tvkext::EqualsNoCase(d, path)) return true;
    return false;
}

// The file name of the host's current document; "" when there is none.
std::string CurrentDocumentFileName() {
    XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager());
    return document ? XQRX10_DocumentFileName(document) : std::string();
}

// The display line of one source: its poles' line-number texts.
std::string SourceLine(const PowerSourceDefinition& source) {
    // Two poles with the texts 10 and 11 give "PS2 10-11"; a source of three poles starts with
    // "PS3".
    std::string line = source.poles.size() == 3 ? "PS3 " : "PS2 ";
    for (std::size_t i = 0; i < source.poles.size(); ++i) {
        if (i) line += "-";
        line += source.poles[i].lineNumberText;
    }
    return line;
}

// A store made for one grouping of the poles: current while the symbols are
// read and the poles grouped; the store that was current comes back and the
// temporary one goes (with its wiring network) on every path.
class TemporaryStoreScope {
public:
    // m_previous is declared before m_store and so is set first: the current store is noted before
    // the new one is constructed.
    TemporaryStoreScope() : m_previous(g_extractionStore), m_store(std::make_unique<CCadHelper>(true)) {
        g_extractionStore = m_store.get();
    }
    ~TemporaryStoreScope() {
        // The network is released while the temporary store is still the current one. The store
        // itself is destroyed after this body, when g_extractionStore already points to the
        // previous one again.
        m_store->ReleaseWireNetwork();
        g_extractionStore = m_previous;
    }
    TemporaryStoreScope(const TemporaryStoreScope&) = delete;
    TemporaryStoreScope& operator=(const TemporaryStoreScope&) = delete;
    CCadHelper& store() { return *m_store; }

private:
    CCadHelper* m_previous;
    std::unique_ptr<CCadHelper> m_store;
};

// Reads the symbols of the chosen drawings into a temporary store. The nets
// are not built: the network opened for the symbol walk goes now.
void CollectSymbols(CCadHelper& store) {
    store.CollectProjectSymbols();
    store.ReleaseWireNetwork();
}

// The definitions hold copies of the poles, so they stay valid after the scope has destroyed its
// store. They are added to the caller's lists.
void GroupInTemporaryStore(std::vector<PowerSourceDefinition>& twoWire,
                           std::vector<PowerSourceDefinition>& threeWire) {
    TemporaryStoreScope scope;
    CollectSymbols(scope.store());
    GroupPowerSourceTerminals(scope.store().drawingTables, twoWire, threeWire);
}

} // namespace

// ---------------------------------------------------------------------------
// Reading and pairing
// ---------------------------------------------------------------------------
void ReadPowerSourceAttribute(CHelper& store, const KarvoQueryItem& item) {
    bool threeWire = false;
    // PS2 goes first; PS3 is read just when PS2 is empty, so a symbol that carries both counts as
    // two-wire.
    std::string value = GetAttributeText(item, "PS2");
    if (value.empty()) {
        value = GetAttributeText(item, "PS3");
        threeWire = true;
    }
    if (value.empty()) return;
    const char first = value[0];
    // The first letter must be a pole letter of its kind in upper case: D or S for two wires, R, S
    // or T for three. The pairing relies on this when it sorts by letter.
    if (threeWire ? (first != 'R' && first != 'S' && first != 'T') : (first != 'D' && first != 'S')) return;

    PowerSourceTerminal pole;
    ExtractDelimitedField(",", value, 0, pole.label);
    if (!KARVOCMG_ItemFurtherText(item, pole.lineNumberText)) pole.lineNumberText.clear();
    pole.drawingPath = KARVOACS_EntityRefDrawingPath(store.currentSymbol);
    pole.handle = KARVOACS_HandleToText(KARVOACS_EntityRefHandle(store.currentSymbol));
    std::string colour;
    // The value is the label and, after a comma, the colour number: "S1,3" gives the label S1 and
    // colour 3, while "S1" alone falls back to 6.
    pole.colour = ExtractDelimitedField(",", value, 1, colour) ? static_cast<int>(tvkext::LeadingInteger(colour)) : 6;
    pole.net = nullptr;
    (threeWire ? store.drawingTables.ps3Terminals : store.drawingTables.ps2Terminals).push_back(std::move(pole));
}

void PairPowerSourceTerminals(std::vector<PowerSourceTerminal>& twoWire, std::vector<PowerSourceTerminal>& threeWire) {
    PairTwoWire(twoWire);
    PairThreeWire(threeWire);
}

// A source goes as soon as one of its poles lies in a drawing that is not listed. Paths are
// compared ignoring case, and an empty list drops each source that has poles.
void DropSourcesOutsideDrawings(std::vector<PowerSourceDefinition>& sources, const std::vector<std::string>& drawings) {
    std::erase_if(sources, [&](const PowerSourceDefinition& source) {
        return std::any_of(source.poles.begin(), source.poles.end(), [&](const PowerSourceTerminal& pole) {
            return !InDrawingList(pole.drawingPath, drawings);
        });
    });
}

// The pole lists in the tables are changed too: afterwards they hold only poles of complete
// sources. The definitions are added to the output lists, which are not cleared.
void GroupPowerSourceTerminals(HelperDrawingTables& tables, std::vector<PowerSourceDefinition>& twoWire,
                               std::vector<PowerSourceDefinition>& threeWire) {
    PairPowerSourceTerminals(tables.ps2Terminals, tables.ps3Terminals);
    // The pairing leaves the poles of one source side by side, so steps of two, and of three
    // below, cut out whole sources. Adding to i, not subtracting from the size, keeps an empty
    // list from wrapping around.
    for (std::size_t i = 0; i + 1 < tables.ps2Terminals.size(); i += 2)
        twoWire.push_back(PowerSourceDefinition{{tables.ps2Terminals[i], tables.ps2Terminals[i + 1]}});
    for (std::size_t i = 0; i + 2 < tables.ps3Terminals.size(); i += 3)
        threeWire.push_back(
            PowerSourceDefinition{{tables.ps3Terminals[i], tables.ps3Terminals[i + 1], tables.ps3Terminals[i + 2]}});
}

// ---------------------------------------------------------------------------
// The choice
// ---------------------------------------------------------------------------
bool IsDrawingOpenable(const WelkoProjectDrawing* drawing, const std::string& name) {
    if (WELKOPJM_DrawingIsUsable(drawing)) return true;
    std::string message;
    FormatResourceMessage(message, 128, kMsgDrawingNotUsable, name);
    CadPrintf("\n%s", message.c_str());
    return false;
}

// On true, filter tells whether the list counts: with false the list is empty and means no
// restriction. On false the caller must use neither output.
bool AskDrawingScope(std::vector<std::string>& drawings, bool& filter) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project || WELKOPJM_DrawingCount(project) < 1) return false;
    const DrawingScopeQuestion& ask = InstalledPowerSourceDialogs().askDrawingScope;
    int choice = 0;
    if (!ask || !ask(choice)) return false;
    drawings.clear();
    switch (choice) {
    case 2:
        filter = false;
        return true;
    case 0: {
        filter = true;
        const std::string name = CurrentDocumentFileName();
        drawings.push_back(name);
        // The current drawing is already in the list here, but if it is not usable the false
        // result makes the caller stop.
        return IsDrawingOpenable(name.empty() ? nullptr : KARVOPJT_DrawingByName(project, name), name);
    }
    case 1: {
        filter = true;
        QbprjDrawingList* picked = QBPRJ_DrawingList(16, 1);
        if (!picked) return false;
        if (picked->names.empty()) {
            QBPRJ_FreeDrawingList(picked);
            return false;
        }
        // Unusable drawings are reported and left out. The answer is still true if none remains,
        // and the filter then drops the sources of all drawings.
        for (const std::string& name : picked->names)
            if (IsDrawingOpenable(KARVOPJT_DrawingByName(project, name), name)) drawings.push_back(name);
        QBPRJ_FreeDrawingList(picked);
        return true;
    }
    default:
        return false;
    }
}

// Groups the poles, filters by drawing, then asks which sources to use; the result code tells at
// which step it ended. The store's source lists are narrowed in place, so after a cancelled source
// dialog they still hold the sources left by the drawing filter.
int SelectPowerSources(CCadHelper& store) {
    GroupPowerSourceTerminals(store.drawingTables, store.twoTerminalSources, store.threeTerminalSources);

    if (store.interactive && QBPRJ_ProjectIsOpen()) {
        std::vector<std::string> drawings;
        bool filter = false;
        if (!AskDrawingScope(drawings, filter)) return kDrawingScopeCancelled;
        if (filter) {
            DropSourcesOutsideDrawings(store.twoTerminalSources, drawings);
            DropSourcesOutsideDrawings(store.threeTerminalSources, drawings);
        }
    }

    // This test comes after the filter, so the message also appears when sources exist but none
    // lies in the chosen drawings.
    if (store.twoTerminalSources.empty() && store.threeTerminalSources.empty()) {
        std::string text = LoadResourceText(kMsgNoPowerSource);
        if (text.empty()) text = kNoPowerSourceFallbackText;
        AfxMessageBox(text.c_str(), MB_OK);
        return kNoPowerSource;
    }

    store.sourceDialogCheck = 1;
    // Without a user the sources found are all kept, and the check state stays at the 1 set above.
    if (!store.interactive) return kPowerSourcesChosen;

    // Two-wire lines come first, then three-wire ones. The indices the dialog returns rely on this
    // order.
    std::vector<std::string> lines;
    for (const PowerSourceDefinition& source : store.twoTerminalSources) lines.push_back(SourceLine(source));
    for (const PowerSourceDefinition& source : store.threeTerminalSources) lines.push_back(SourceLine(source));

    const PowerSourceQuestion& choose = InstalledPowerSourceDialogs().chooseSources;
    std::vector<unsigned> chosen;
    int checkState = 1;
    if (!choose || !choose(lines, chosen, checkState)) return kPowerSourceChoiceCancelled;

    const std::size_t twoCount = store.twoTerminalSources.size();
    std::vector<PowerSourceDefinition> two, three;
    // Indices beyond the two-wire count go on into the three-wire list: with 3 two-wire and 2
    // three-wire sources, index 4 is the second three-wire one, and index 5 is passed over.
    for (unsigned index : chosen) {
        if (index < twoCount) two.push_back(store.twoTerminalSources[index]);
        else if (index - twoCount < store.threeTerminalSources.size())
            three.push_back(store.threeTerminalSources[index - twoCount]);
    }
    store.twoTerminalSources = std::move(two);
    store.threeTerminalSources = std::move(three);
    store.sourceDialogCheck = checkState;
    return kPowerSourcesChosen;
}

// ---------------------------------------------------------------------------
// Groupings through temporary stores
// ---------------------------------------------------------------------------
bool HasPowerSources(std::vector<PowerSourceDefinition>& twoWire, std::vector<PowerSourceDefinition>& threeWire) {
    GroupInTemporaryStore(twoWire, threeWire);
    return !twoWire.empty() || !threeWire.empty();
}

// Gives the poles as flat lists, two or three in a row for each source. The output lists are
// cleared only once a source was found; on false they keep their contents.
bool LoadPowerSourceGroups(std::vector<PowerSourceTerminal>& twoWirePoles,
                           std::vector<PowerSourceTerminal>& threeWirePoles) {
    std::vector<PowerSourceDefinition> two, three;
    GroupInTemporaryStore(two, three);
    if (two.empty() && three.empty()) return false;
    twoWirePoles.clear();
    threeWirePoles.clear();
    for (const PowerSourceDefinition& source : two)
        twoWirePoles.insert(twoWirePoles.end(), source.poles.begin(), source.poles.end());
    for (const PowerSourceDefinition& source : three)
        threeWirePoles.insert(threeWirePoles.end(), source.poles.begin(), source.poles.end());
    return true;
}

// "R12" gives 12, and a label without digits at its end gives 0. The limit is tested before the
// multiplication, so the int cannot overflow: 2147483647 is still read, 2147483648 gives 0.
int TrailingNumber(const std::string& label) {
    std::size_t start = label.size();
    while (start > 0 && label[start - 1] >= '0' && label[start - 1] <= '9') --start;
    int number = 0;
    for (std::size_t i = start; i < label.size(); ++i) {
        const int digit = label[i] - '0';
        // A number beyond what an int holds names no source that a new one
        // could collide with: it reads as none.
        if (number > (std::numeric_limits<int>::max() - digit) / 10) return 0;
        number = number * 10 + digit;
    }
    return number;
}

int NextFreePowerSourceNumber() {
    // Every pole read counts, also one of an incomplete source: a new source
    // of its number would pair with it.
    std::set<int> used;
    {
        // The tables are read straight after the symbol walk, without grouping, since grouping
        // would remove the incomplete sources. The inner block ends the temporary store before the
        // number is sought.
        TemporaryStoreScope scope;
        CollectSymbols(scope.store());
        const HelperDrawingTables& tables = scope.store().drawingTables;
        for (const auto* poles : {&tables.ps2Terminals, &tables.ps3Terminals})
            for (const PowerSourceTerminal& pole : *poles) used.insert(TrailingNumber(pole.label));
    }
    // Counting starts at 1, so the 0 of labels without a number blocks nothing. With 1, 2 and 4
    // used the result is 3.
    int n = 1;
    while (used.count(n)) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Layers
// ---------------------------------------------------------------------------
bool EnsureLayer(const std::string& name, int colorIndex, bool frozen, XqDbDatabase* database) {
    XqDbLayerTable* table = nullptr;
    if (!database || XQRX10_LayerTable(database, kForRead, table) != eOk || !table) return false;
    if (XQRX10_SymbolTableHas(table, name)) {
        XQRX10_CloseObject(table);
        return true;
    }
    XqDbLayerTableRecord* layer = XQRX10_LayerRecordConstruct();
    XQRX10_RecordSetName(layer, name);
    // A colour index outside 1 to 255 is not set, and the layer keeps the colour it was
    // constructed with.
    if (colorIndex >= 1 && colorIndex <= 255) XQRX10_LayerSetColorIndex(layer, colorIndex);
    XQRX10_LayerSetFrozen(layer, frozen);
    XQRX10_LayerSetOff(layer, false);
    XQRX10_LayerSetLocked(layer, false);
    XqDbObjectId id;
    // The table open for writing: upgraded, or (while others read it) opened
    // again for writing.
    bool writable = XQRX10_UpgradeOpen(table) == eOk;
    if (!writable) {
        // The read opening held here has to end before the table can be opened for write.
        XQRX10_CloseObject(table);
        table = nullptr;
        writable = XQRX10_LayerTable(database, kForWrite, table) == eOk && table;
    }
    const bool added = writable && XQRX10_LayerTableAddGetId(table, layer, id) == eOk;
    // An added layer belongs to the table and is just closed; one that was not added is still
    // owned here and must be deleted.
    if (added) XQRX10_CloseObject(layer);
    else XQRX10_DeleteObject(layer);
    // The table can be null here when opening it again for write failed.
    if (table) XQRX10_CloseObject(table);
    return added;
}
