/*
 * Makes, holds and frees the current extraction store and answers lookups on it.
 * BuildExtractionStore fixes the order: the old store goes, the new one loads its settings,
 * symbols are collected, power sources chosen, and only then are the nets built. Keys are pairs of
 * pooled pointers, so a key from one store means nothing in another. The free functions forward to
 * the current store and give a neutral value when there is none.
 */
#include "extraction/ExtractionStore.h"

#include "extraction/AddinSymbolLists.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/PinThruTable.h"
#include "foundation/ProjectSettings.h"
#include "foundation/SequenceSymbolNames.h"
#include "foundation/SettingsFileReport.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SheetData.h"
#include "platform/product/wiring/WireNetwork.h"


CCadHelper* g_extractionStore = nullptr;

namespace {
// The digits of a handle as keys hold it.
constexpr std::size_t kHandleDigits = 16;
} // namespace

// ---------------------------------------------------------------------------
// Pools
// ---------------------------------------------------------------------------
const char* InternString(CStringHelper& pool, std::string_view text) { return pool.Intern(text); }

// ---------------------------------------------------------------------------
// CHelper
// ---------------------------------------------------------------------------
CHelper::CHelper(bool interactiveMode) : interactive(interactiveMode) {
    ReadIndexSymbolList(indexSymbolNames);
    ReadTermSymbolList(termSymbolNames);
    std::vector<std::string> exclusiveLayers; // not kept
    ReadShortCheckSettings(shortCheckSymbolPatterns, shortCheckNamePatterns, exclusiveLayers);
    LoadPinThruSymbolMap(pinThruBySymbol);
    ReadLampSettings(lampSymbolPatterns, lampColourCodes);
    LoadSequenceSymbolNames(sequenceSymbolNames);
    ReportUnreadableSettingsFiles();
    JoinUnitNames(unitPatterns, ',');
    // The patterns are made from the lists as they stand now, so this block must follow the
    // loading above. A list changed later does not change its pattern.
    patterns.termSymbols = WildcardPatternList(termSymbolNames);
    patterns.indexSymbols = WildcardPatternList(indexSymbolNames);
    patterns.shortCheckSymbols = WildcardPatternList(shortCheckSymbolPatterns);
    patterns.shortCheckNames = WildcardPatternList(shortCheckNamePatterns);
    patterns.lampSymbols = WildcardPatternList(lampSymbolPatterns);
    patterns.sequenceSymbols = WildcardPatternList(sequenceSymbolNames);
    patterns.units = XqWildcardPattern(unitPatterns);
}

CHelper::~CHelper() {
    // Once the pools are freed, the keys still held in the maps point at freed texts, so nothing
    // may look up a key from here on.
    pathPool.FreeAll();
    handlePool.FreeAll();
    namePool.FreeAll();
    netNamePool.FreeAll();
    pinNodes.FreeAll();
    netPins.FreeAll();
    // The vector holds plain pointers and owns the lists, so each has to be deleted by hand;
    // clearing alone would leak them.
    for (std::vector<RouteElement>* route : routes) delete route;
    routes.clear();
    KARVOACS_EntityRefRelease(currentSymbol);
}

SymKey CHelper::MakeSymKey(std::string_view drawingPath, std::string_view handleText) {
    // Equal texts give the same pooled pointer, which is what lets two keys of one symbol compare
    // equal. A handle is pooled as spelled: "1A2" and its form padded to 16 digits make different
    // keys.
    const char* path = pathPool.Intern(drawingPath);
    // Handles are written with all 16 digits: pooled by the fixed-size way.
    const char* handle = handleText.size() == kHandleDigits ? handlePool.InternOfSize<kHandleDigits>(handleText.data())
                                                            : handlePool.Intern(handleText);
    return SymKey{path, handle};
}

SymKey CHelper::SymKeyOfEntity(const EntityRef& ref) {
    // The buffer has room for the 16 digits and no terminator, so it must go through the
    // fixed-size way and never be used as a C string.
    char handle[kHandleDigits];
    KARVOACS_HandleDigits(KARVOACS_EntityRefHandle(ref), handle);
    return SymKey{pathPool.Intern(ref.drawingPath()), handlePool.InternOfSize<kHandleDigits>(handle)};
}

void CHelper::RegisterDrawingNames(const std::string& drawingPath) {
    std::string sheetTitle;
    std::string drawingTitle;
    const bool hasDrawingTitle = KARVOZWT_DrawingTitle(drawingPath, drawingTitle);
    // Titles are cut to 256 before they become keys, so a longer name handed to a lookup later
    // does not match.
    drawingTitle = tvkext::CutUtf8(drawingTitle, 256);
    if (KARVOZWT_SheetTitle(drawingPath, sheetTitle) && !sheetTitle.empty()) {
        sheetTitle = tvkext::CutUtf8(sheetTitle, 256);
        drawingDisplayNames[drawingPath] = sheetTitle;
        // When two drawings share a title, the later one takes over this entry, while the display
        // names, keyed by path, keep both.
        drawingPathsByDisplayName[sheetTitle] = drawingPath;
    } else if (hasDrawingTitle) {
        drawingDisplayNames[drawingPath] = drawingTitle;
        drawingPathsByDisplayName[drawingTitle] = drawingPath;
    }
    // An empty title is kept out, otherwise DrawingPathFromName would answer an empty name with
    // some drawing's path.
    if (hasDrawingTitle && !drawingTitle.empty()) drawingPathsByTitle[drawingTitle] = drawingPath;
    std::string bookmark;
    if (KARVOZWT_DrawingProperty(drawingPath, "BOOKMARK", bookmark))
        drawingBookmarks[drawingPath] = tvkext::CutUtf8(bookmark, 256);
}

_SymPin* CHelper::AddPinNode(const _SymPin& node) { return pinNodes.File(node); }

std::vector<_SymPin*>* CHelper::NodePins(const char* net) const { return netPins.Lookup(net); }

_SymPin* CHelper::PinNode(const SymKey& key, int pin) const {
    // Key and pin are what identify a node, so the probe needs no other field filled.
    _SymPin probe;
    probe.key = key;
    probe.pin = pin;
    return pinNodes.Lookup(probe);
}

// ---------------------------------------------------------------------------
// CCadHelper
// ---------------------------------------------------------------------------
CCadHelper::CCadHelper(bool interactiveMode) : CHelper(interactiveMode) {}

CCadHelper::~CCadHelper() {
    // This part is torn down before ~CHelper frees the pools, so the pooled names in
    // netRepresentative are dropped while their texts still exist.
    ReleaseWireNetwork();
    netRepresentative.clear();
}

void CCadHelper::ReleaseWireNetwork() {
    if (wireNetwork) KARVONT_ReleaseNetwork(wireNetwork);
    // Setting null makes a second call harmless: the build releases the network and the destructor
    // calls this again.
    wireNetwork = nullptr;
}

// ---------------------------------------------------------------------------
// The current store
// ---------------------------------------------------------------------------
bool BuildExtractionStore(bool interactive) {
    // An earlier store goes before the new one takes its place, so that no
    // store is left behind unreachable.
    ReleaseExtractionStore();
    // The store becomes current before it is filled, so the free functions of this file already
    // reach it while symbols are collected and sources chosen.
    g_extractionStore = new CCadHelper(interactive);
    g_extractionStore->CollectProjectSymbols();
    if (SelectPowerSources(*g_extractionStore) != 0) {
        // Destroying the store releases the wiring network opened for it.
        delete g_extractionStore;
        g_extractionStore = nullptr;
        return false;
    }
    BuildNetConnectivity(*g_extractionStore);
    // The nets are built; a network the net building left open goes now.
    g_extractionStore->ReleaseWireNetwork();
    return true;
}

void ReleaseExtractionStore() {
    CCadHelper* store = g_extractionStore;
    // The global is cleared before anything is freed, so a lookup made during the teardown finds
    // no store instead of a half-freed one.
    g_extractionStore = nullptr;
    if (!store) return;
    // ~CHelper repeats these six calls on the way out, so FreeAll has to accept being called on
    // something already emptied.
    store->pathPool.FreeAll();
    store->handlePool.FreeAll();
    store->namePool.FreeAll();
    store->netNamePool.FreeAll();
    store->pinNodes.FreeAll();
    store->netPins.FreeAll();
    delete store;
}

SymKey MakeSymKey(const std::string& drawingPath, const std::string& handleText) {
    return g_extractionStore ? g_extractionStore->MakeSymKey(drawingPath, handleText) : SymKey();
}

SymKey SymKeyOfEntity(const EntityRef& ref) {
    return g_extractionStore ? g_extractionStore->SymKeyOfEntity(ref) : SymKey();
}

// ---------------------------------------------------------------------------
// Lookups
// ---------------------------------------------------------------------------
std::string DrawingDisplayName(const std::string& drawingPath) {
    if (!g_extractionStore) return drawingPath;
    auto it = g_extractionStore->drawingDisplayNames.find(drawingPath);
    return it == g_extractionStore->drawingDisplayNames.end() ? drawingPath : it->second;
}

std::string DrawingPathFromName(const std::string& name) {
    if (!g_extractionStore) return name;
    // The map is ordered with case, so a search that ignores case has to walk it. With "PANEL A"
    // and "Panel A" both filed, "panel a" finds "PANEL A", the first in map order. Only drawing
    // titles are searched; a display name taken from a sheet title comes back unchanged unless it
    // also matches one of these.
    for (const auto& [title, path] : g_extractionStore->drawingPathsByTitle)
        if (tvkext::EqualsNoCase(title, name)) return path;
    return name;
}

std::string DrawingBookmark(const std::string& drawingPath) {
    if (!g_extractionStore) return std::string();
    auto it = g_extractionStore->drawingBookmarks.find(drawingPath);
    return it == g_extractionStore->drawingBookmarks.end() ? std::string() : it->second;
}

namespace {
// Null stands for both no store and no entry. The pointer leads into the store's table, so the
// getters below turn the text into a std::string at once, and their results can outlive the store.
const DeviceNameParts* PartsOf(const SymKey& key) {
    if (!g_extractionStore) return nullptr;
    auto it = g_extractionStore->deviceNameParts.find(key);
    return it == g_extractionStore->deviceNameParts.end() ? nullptr : &it->second;
}
} // namespace

std::string GetSymbolPanelNo(const SymKey& key) {
    const DeviceNameParts* parts = PartsOf(key);
    return parts ? parts->panelNo.str() : std::string();
}

std::string GetSymbolUnitNo(const SymKey& key) {
    const DeviceNameParts* parts = PartsOf(key);
    return parts ? parts->unitNo.str() : std::string();
}

std::string GetSymbolDeviceNo(const SymKey& key) {
    const DeviceNameParts* parts = PartsOf(key);
    return parts ? parts->deviceName.str() : std::string();
}

int LookupSymbolFilterValue(const SymKey& key) {
    if (!g_extractionStore) return -1;
    auto it = g_extractionStore->lampColours.find(key);
    // The -1 does not tell a symbol without a filed colour from a missing store.
    return it == g_extractionStore->lampColours.end() ? -1 : it->second;
}

std::vector<_SymPin*>* FindNodePins(const char* net) {
    return g_extractionStore ? g_extractionStore->NodePins(net) : nullptr;
}

_SymPin* FindPinNode(const SymKey& key, int pin) {
    return g_extractionStore ? g_extractionStore->PinNode(key, pin) : nullptr;
}

// Null has two meanings here: there is no store, or a node with the same key and pin is already
// filed; FindPinNode gives that earlier node.
_SymPin* AddPinNode(const _SymPin& node) { return g_extractionStore ? g_extractionStore->AddPinNode(node) : nullptr; }
