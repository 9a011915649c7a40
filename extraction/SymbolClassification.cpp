#include "extraction/SymbolClassification.h"

#include "extraction/SymbolAttributes.h"
#include "extraction/SymbolKinds.h"
#include "extraction/TextCompare.h"
#include "foundation/FeatureFlags.h"
#include "foundation/IncludedDrawings.h"
#include "foundation/StringListUtil.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SheetData.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/wiring/WireNetwork.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

using tvkext::EqualsNoCase;

namespace {

std::string g_ioInputPrefix;
std::string g_ioOutputPrefix;

std::string ReadPrefix(const char* listName, const char* fallback) {
    std::string value;
    const WelkoSettingList* list = WELKOPSM_NamedList(listName);
    if (list) WELKOPSM_ListValue(list, value, 256);
    value = tvkext::CutUtf8(value, 255);
    return value.empty() ? std::string(fallback) : value;
}

std::string Format3(const char* format, const std::string& a, const std::string& b, const std::string& c) {
    const int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str(), c.c_str());
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str(), c.c_str());
    return out;
}

void ReplaceChar(std::string& text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
}

// Keys of one walk ascend as they are made (the drawings' paths and each
// drawing's handles are pooled one after another), so a new key goes at the
// end of a table: a hint there spares the search, and where it is wrong (a
// key made before) the search is made as without it.
template <class Map>
typename Map::mapped_type& SlotOf(Map& table, const typename Map::key_type& key) {
    return table.try_emplace(table.end(), key)->second;
}

// The key's text, made in place where the key is new.
template <class Map>
std::string& FileText(Map& table, const SymKey& key, std::string_view text) {
    const std::size_t before = table.size();
    auto it = table.try_emplace(table.end(), key, text);
    if (table.size() == before) it->second = text;
    return it->second;
}

template <class Set>
void FileKey(Set& keys, const SymKey& key) {
    keys.emplace_hint(keys.end(), key);
}

// What a store's pattern lists, its through-pin table and the symbol library
// tell of one block name: the same for every symbol of the block.
struct BlockFacts {
    bool terminal = false;   // termSymbols
    bool index = false;      // indexSymbols
    bool unit = false;       // unitPatterns
    bool lamp = false;       // lampSymbols, with colour codes to find
    bool shortCheck = false; // shortCheckSymbols
    std::string kind;        // the library definition's kind, "" without one
    const std::string* pinThru = nullptr; // the store's through-pin text of the block
};

BlockFacts ReadBlockFacts(CHelper& store, const std::string& blockName) {
    BlockFacts facts;
    facts.terminal = store.patterns.termSymbols.matchesAny(blockName);
    facts.index = store.patterns.indexSymbols.matchesAny(blockName);
    facts.unit = !store.unitPatterns.empty() && store.patterns.units.matches(blockName, true);
    facts.lamp = !store.patterns.lampSymbols.empty() && !store.lampColourCodes.empty() && !blockName.empty() &&
                 store.patterns.lampSymbols.matchesAny(blockName);
    facts.shortCheck = store.patterns.shortCheckSymbols.matchesAny(blockName);
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    if (const WelkoSymbolItem* definition = library ? library->definitionOfBlock(blockName) : nullptr)
        facts.kind = WELKOSM_SymbolKindText(definition);
    // The product's table files its block names in upper case.
    auto it = store.pinThruBySymbol.find(tvkext::UpperCase(blockName));
    if (it != store.pinThruBySymbol.end()) facts.pinThru = &it->second;
    return facts;
}

// The facts of the block names met while one drawing of one store is read,
// by the address of the name's text: the drawing's references hold their
// names, so an address names one text while the drawing is read.
struct DrawingBlockFacts {
    const CHelper* store = nullptr;
    std::unordered_map<const std::string*, BlockFacts> byName;
    // The pin count by the block definition the pins are read from.
    std::unordered_map<const XqDbBlockTableRecord*, int> pinCounts;
};
DrawingBlockFacts* g_drawingBlockFacts = nullptr;

// Makes the facts of a drawing's blocks kept while it lives.
class DrawingBlockFactsScope {
public:
    explicit DrawingBlockFactsScope(const CHelper& store) : m_outer(g_drawingBlockFacts) {
        m_facts.store = &store;
        g_drawingBlockFacts = &m_facts;
    }
    ~DrawingBlockFactsScope() { g_drawingBlockFacts = m_outer; }
    DrawingBlockFactsScope(const DrawingBlockFactsScope&) = delete;
    DrawingBlockFactsScope& operator=(const DrawingBlockFactsScope&) = delete;

private:
    DrawingBlockFacts m_facts;
    DrawingBlockFacts* m_outer;
};

// The facts of the symbol's block: read once per block name while a drawing
// is read, else read now. ref is the item's live reference (item.blockRef(),
// read once for the symbol).
const BlockFacts& BlockFactsOf(CHelper& store, const KarvoQueryItem& item, const XqDbBlockReference* ref,
                               BlockFacts& own) {
    if (ref && g_drawingBlockFacts && g_drawingBlockFacts->store == &store) {
        const std::string& name = ref->blockName();
        auto [it, added] = g_drawingBlockFacts->byName.try_emplace(&name);
        if (added) it->second = ReadBlockFacts(store, name);
        return it->second;
    }
    std::string blockName;
    KARVOCMG_ItemBlockName(item, blockName);
    own = ReadBlockFacts(store, blockName);
    return own;
}

// KARVOCMG_SymbolPinCount of the symbol: counted once per block definition
// while a drawing is read.
int PinCountOf(const CHelper& store, const KarvoQueryItem& item, const XqDbBlockReference* ref) {
    if (!g_drawingBlockFacts || g_drawingBlockFacts->store != &store) return KARVOCMG_SymbolPinCount(item);
    // The items of a drawing's walk are live symbols.
    const XqDbBlockTableRecord* block = SymbolPinBlock(ref);
    if (!block) return -1;
    auto [it, added] = g_drawingBlockFacts->pinCounts.try_emplace(block);
    if (added) it->second = SymbolPinCountOfBlock(block);
    return it->second;
}

// Through-pin pairs of a symbol with K pins.
void FileThroughPinPairs(CHelper& store, const KarvoQueryItem& item, const XqDbBlockReference* ref,
                         const SymKey& key, int pinCount, const std::string& relay, const SymbolSetting& setting) {
    if (pinCount == 2) {
        SlotOf(store.throughPinPairs, key) = {ThroughPinPair{1, 2}};
        return;
    }
    if (pinCount < 2) return;
    BlockFacts own;
    const BlockFacts& block = BlockFactsOf(store, item, ref, own);
    std::vector<ThroughPinPair> pairs =
        ParseThroughPinText(block.pinThru ? *block.pinThru : std::string(AttributeView(item, "PIN_THRU")));
    if (pinCount == 3 && IsCContactSuffix(relay)) {
        pairs.push_back(ThroughPinPair{2, 3});
        pairs.push_back(ThroughPinPair{2, 1});
    }
    if (pairs.empty()) {
        if (!ParseKeepCoilPins(store, key, setting.option1, setting.option2, relay)) FileKey(store.unpairedSymbols, key);
    } else {
        SlotOf(store.throughPinPairs, key).assign(pairs.begin(), pairs.end());
    }
}

// The sequence-symbol steps (IDENT "SQ").
// The name parts are the symbol's slot in deviceNameParts; a terminal's
// device text is put there last.
void ExtractSequenceSymbol(CHelper& store, const KarvoQueryItem& item, const SymKey& key, const std::string& relay,
                           DeviceNameParts& parts) {
    // Pooled texts: they stay as they are when the parts are given others.
    const std::string& device = parts.deviceName;
    const std::string& panel = parts.panelNo;
    const std::string& unit = parts.unitNo;
    // The key is made in one buffer for the walk, then pooled.
    static std::string keyText;
    FormatDeviceNameInto(keyText, device, panel, unit);
    const char* deviceKey = InternString(store.namePool, keyText);
    const char* display = deviceKey;

    // Nothing changes the symbol while it is read: its live reference is
    // read once.
    const XqDbBlockReference* live = item.blockRef();
    const int pinCount = std::max(PinCountOf(store, item, live), 0);

    SymbolSetting s;
    s.option1 = GetAttributeTextParts(item, "OPTION1");
    s.option2 = GetAttributeTextParts(item, "OPTION2");
    s.key = key;
    // Only a setting that is filed carries the name parts.
    auto fileSetting = [&](StoreMap<const char*, SymbolSetting>& settings) {
        SymbolSetting& filed = SlotOf(settings, deviceKey);
        filed = s;
        filed.panelNo = panel;
        filed.deviceName = device;
        filed.unitNo = unit;
    };

    bool pairs = false; // whether the through-pin step runs
    if (pinCount == 0 && (EqualsNoCase(relay, "coil") || EqualsNoCase(relay, "sw"))) {
        if (EqualsNoCase(s.option1, "ALT") || EqualsNoCase(s.option1, "MOM") || EqualsNoCase(s.option1, "ALT_MBB")) {
            ReplaceChar(s.option2, ',', '\t');
            const int n = std::snprintf(nullptr, 0, kCamSwitchLabelFormat, s.option1.c_str());
            s.kindLabel.assign(static_cast<std::size_t>(n), '\0');
            std::snprintf(s.kindLabel.data(), s.kindLabel.size() + 1, kCamSwitchLabelFormat, s.option1.c_str());
            fileSetting(store.camSwitches);
        } else if (s.option1.rfind("PSW", 0) == 0 || s.option1.rfind("LSW", 0) == 0) {
            s.kindLabel = kButtonWithContactsLabel;
            fileSetting(store.buttonsWithContacts);
        }
    } else if (pinCount >= 2 && EqualsNoCase(relay, "coil")) {
        s.setting1 = GetAttributeTextParts(item, "SETTING1");
        s.kindLabel = kCoilLabel;
        fileSetting(store.coilSettings);
        FileKey(store.sequenceSymbols, key);
        pairs = true;
    } else {
        BlockFacts own;
        const BlockFacts& block = BlockFactsOf(store, item, live, own);
        pairs = true;
        if (block.terminal) {
            FileKey(store.terminals, key);
            parts.deviceName = store.symbolTextPool.Pool(TerminalDeviceText(item));
            display = TerminalDisplayKey(store, item);
        } else if (block.index) {
            FileKey(store.bypassSymbols, key);
        } else if (block.unit) {
            const std::string_view pinThru = AttributeView(item, "PIN_THRU");
            if (!pinThru.empty()) store.drawingTables.unitPinThru[Format3("%s/%s/%s/", panel, unit, device)] = pinThru;
            // A unit symbol gets no through-pin pairs, texts or display name.
            return;
        } else {
            // A symbol that is no live reference has no kind.
            const std::string_view kind = live ? std::string_view(block.kind) : std::string_view();
            if (EqualsNoCase(kind, "SEQ")) {
                // A live symbol of a lamp block: its colour is read from
                // the attributes the walk indexed (none when they cannot be
                // read).
                if (block.lamp)
                    if (const int colour = LampColourOf(item, store.lampColourCodes, store.patterns.sequenceSymbols);
                        colour >= 0)
                        SlotOf(store.lampColours, key) = colour;
                if (!block.shortCheck && !store.patterns.shortCheckNames.matchesAny(device))
                    FileKey(store.sequenceSymbols, key);
            } else if (EqualsNoCase(kind, "CONV")) {
                s.setting1 = GetAttributeTextParts(item, "SETTING1");
                FileKey(store.convSymbols, key);
                if (pinCount == 2) {
                    if (IsAContactSuffix(relay)) FileKey(store.convMakeContacts, key);
                    else FileKey(store.convOtherContacts, key);
                }
            }
        }
    }
    if (pairs) FileThroughPinPairs(store, item, live, key, pinCount, relay, s);
    StoreTextPool& pool = store.symbolTextPool;
    SlotOf(store.symbolTexts, key) =
        SymbolTexts{pool.Pool(s.option1), pool.Pool(s.option2), pool.Pool(s.setting1), pool.Pool(s.kindLabel)};
    SlotOf(store.displayNames, key) = display;
}

} // namespace

// ---------------------------------------------------------------------------
// IO terminal prefixes
// ---------------------------------------------------------------------------
void SettleIoTerminalPrefixes() {
    const bool inForce = IsProjectVersion21OrLater() || ReadFeatureFlag("TvkUseOPC");
    if (!inForce) {
        ResetIoTerminalPrefixes();
        return;
    }
    if (!g_ioInputPrefix.empty()) return;
    g_ioInputPrefix = ReadPrefix("QX7_IOTANSHI_II", "IO_DEFIN");
    g_ioOutputPrefix = ReadPrefix("QX7_IOTANSHI_IO", "IO_DEFOUT");
}

const std::string& IoInputPrefix() { return g_ioInputPrefix; }
const std::string& IoOutputPrefix() { return g_ioOutputPrefix; }

void ResetIoTerminalPrefixes() {
    g_ioInputPrefix.clear();
    g_ioOutputPrefix.clear();
}

// ---------------------------------------------------------------------------
// The walks
// ---------------------------------------------------------------------------
void CCadHelper::CollectProjectSymbols() {
    // One look at the symbol library for the whole walk.
    const WelkoSymbolLibraryHold library;
    SettleIoTerminalPrefixes();
    const bool projectOpen = QBPRJ_ProjectIsOpen();
    WelkoProject* project = projectOpen ? KARVOPJT_CurrentProject() : nullptr;
    if (project) {
        const std::vector<WelkoProjectDrawing*> drawings = IncludedProjectDrawings(project);
        for (std::size_t d = 0; d < drawings.size(); ++d) {
            WelkoProjectDrawing* drawing = drawings[d];
            std::string fileName;
            if (!KARVOZWT_DrawingFileName(drawing, fileName)) continue;
            const std::string path = WELKOPJM_DrawingPath(drawing);
            // The drawing's handles in one block: its keys ascend as they are
            // made, and each goes at the end of the tables it is filed in.
            // The display names, an entry for nearly every symbol, have room
            // for all of the drawing's, and for as many in each drawing still
            // to come (a project's sheets are mostly alike, and a table that
            // grows moves every entry it holds), up to a bound.
            const std::size_t drawingsAfter = drawings.size() - 1 - d;
            auto reserveHandles = [this, &path, drawingsAfter](std::size_t most) {
                RegisterDrawingNames(path);
                handlePool.Reserve(most, 16);
                constexpr std::size_t kMostRoomAhead = std::size_t{1} << 18;
                const std::size_t room =
                    most + (drawingsAfter > kMostRoomAhead / (most + 1) ? kMostRoomAhead : most * drawingsAfter);
                displayNames.reserve(displayNames.size() + room);
            };
            // Nothing changes a symbol while it is read; the reference keeps
            // the room of its path from symbol to symbol.
            auto read = [this](const KarvoQueryItem& item) {
                if (KARVOCMG_ItemEntityRef(item, currentSymbol) && !currentSymbol.isNull()) ExtractSymbol(*this, item);
                currentSymbol.assign(std::string(), XqDbHandle());
            };
            const DrawingBlockFactsScope blocks(*this);
            if (!KARVOCMG_VisitSymbols(path, "*", "*", reserveHandles, read)) continue;
            KARVOACS_EntityRefRelease(currentSymbol);
        }
        // A network of an earlier walk is released before the new one is kept.
        ReleaseWireNetwork();
        wireNetwork = KARVONT_OpenNetworkVariant(project, -1);
    } else if (!projectOpen && interactive) {
        // Without a project the current drawing is read, and only for a
        // simulation start; an open project whose data cannot be had gives
        // nothing to read.
        CollectCurrentDrawingSymbols(*this);
    }
    BuildTerminalConnections(drawingTables, terminals, unitThroughLinks);
    BuildDisplayNames(*this);
}

void CollectCurrentDrawingSymbols(CCadHelper& store) {
    XqDbDatabase* database = XQRX10_WorkingDatabase();
    if (!database) return;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, kForRead, table) != eOk) return;
    XqDbBlockTableRecord* model = nullptr;
    if (XQRX10_SymbolTableOpenRecord(table, "*Model_Space", kForRead, model) != eOk) {
        XQRX10_CloseObject(table);
        return;
    }
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(model);
    for (; it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_ObjectIteratorOpenEntity(it, kForRead, entity) != eOk || !entity) continue;
        if (XQRX10_CastBlockReference(entity)) {
            store.currentSymbol = KARVOACS_EntityRefFromEntity(entity);
            KarvoQueryItem item;
            if (ResolveSymbolBlockRef(store.currentSymbol, item)) {
                item.indexAttributes();
                ExtractSymbol(store, item);
            }
            KARVOACS_EntityRefRelease(store.currentSymbol);
        }
        XQRX10_CloseObject(entity);
    }
    if (it) XQRX10_DeleteObject(it);
    XQRX10_CloseObject(model);
    XQRX10_CloseObject(table);

    store.ReleaseWireNetwork();
    store.wireNetwork = KARVONT_OpenDatabaseNetwork(database, -1);
    store.RegisterDrawingNames(XQRX10_DocumentFileName(XQRX10_CurrentDocument(XQRX10_DocumentManager())));
}

// ---------------------------------------------------------------------------
// One symbol
// ---------------------------------------------------------------------------
void ExtractSymbol(CHelper& store, const KarvoQueryItem& item) {
    const SymKey key = store.SymKeyOfEntity(store.currentSymbol);
    const std::string_view ident = AttributeView(item, "IDENT");

    if (EqualsNoCase(ident, "LNO")) {
        ReadPowerSourceAttribute(store, item);
        return;
    }
    if (EqualsNoCase(ident, "NXFR") || EqualsNoCase(ident, "NXFRP")) {
        RecordCrossReferenceCode(store.drawingTables, item, key, true);
        return;
    }
    if (EqualsNoCase(ident, "NXTO")) {
        RecordCrossReferenceCode(store.drawingTables, item, key, false);
        return;
    }

    FileText(store.identValues, key, ident);
    // The stored copy is the one the steps below read.
    const std::string& relay = FileText(store.relayValues, key, AttributeView(item, "RELAY"));
    // The name parts go into the symbol's slot, each read into one buffer
    // for the walk and pooled.
    DeviceNameParts& parts = SlotOf(store.deviceNameParts, key);
    static std::string partText;
    auto pooledPart = [&store, &item](bool (*read)(const KarvoQueryItem&, std::string&)) {
        return read(item, partText) ? store.symbolTextPool.Pool(partText) : StoreText();
    };
    parts.panelNo = pooledPart(KARVOCMG_ItemPanelNumber);
    parts.unitNo = pooledPart(KARVOCMG_ItemUnitNumber);
    parts.deviceName = pooledPart(KARVOCMG_ItemDeviceName);
    parts.extra = StoreText();

    if (EqualsNoCase(ident, "IO")) {
        ClassifyIoTerminal(store, item, key);
        SlotOf(store.displayNames, key) = InternString(
            store.namePool,
            Format3("%s/%s/%s", GetDeviceNoText(item), GetAttributeText(item, "PIN1"), GetAttributeText(item, "IOADRS")));
    } else if (tvkext::StartsWithNoCase(ident, "TB")) { // the pattern "TB*"
        SlotOf(store.displayNames, key) = TerminalDisplayKey(store, item);
        FileKey(store.terminals, key);
        AddTerminalKey(store.drawingTables, item, parts.panelNo, parts.unitNo, parts.deviceName, key);
        parts.deviceName = store.symbolTextPool.Pool(TerminalDeviceText(item));
    } else if (EqualsNoCase(ident, "SQ")) {
        ExtractSequenceSymbol(store, item, key, relay, parts);
    }
}

void RecordCrossReferenceCode(HelperDrawingTables& tables, const KarvoQueryItem& item, const SymKey& key,
                              bool source) {
    const std::string_view code = AttributeView(item, "NX_REF_CODE");
    if (!code.empty()) {
        CrossReferenceEntry& entry = tables.crossReferences[std::string(code)];
        if (source) entry.source = key;
        else entry.targets.insert(key);
    }
    FileKey(tables.jumpSymbols, key);
}

void ClassifyIoTerminal(CHelper& store, const KarvoQueryItem& item, const SymKey& key) {
    std::string blockName;
    KARVOCMG_ItemBlockName(item, blockName);
    blockName = tvkext::UpperCase(blockName);
    if (tvkext::StartsWithNoCase(blockName, g_ioInputPrefix)) FileKey(store.ioInputs, key);
    else if (tvkext::StartsWithNoCase(blockName, g_ioOutputPrefix)) FileKey(store.ioOutputs, key);
    else FileKey(store.ioCommons, key);
}

void AddTerminalKey(HelperDrawingTables& tables, const KarvoQueryItem& item, const std::string& panel,
                    const std::string& unit, const std::string& device, const SymKey& key) {
    const std::string_view pin1 = AttributeView(item, "PIN1");
    if (pin1.empty()) return;
    const std::string_view connector = AttributeView(item, "CN_NAME");
    std::string terminalKey = panel + "/" + unit + "/" + device + "/";
    if (!connector.empty()) {
        terminalKey += connector;
        terminalKey += '^';
    }
    terminalKey += pin1;
    tables.terminalKeys[terminalKey] = key;
}

bool ParseKeepCoilPins(CHelper& store, const SymKey& key, const std::string& option1, const std::string& option2,
                       const std::string& relay) {
    if (!EqualsNoCase(relay, "COIL")) return false;
    if (!EqualsNoCase(option1, "KEEP") && !XQCORE10_WildcardMatch(option2, "S(*:*), R(*:*)", true)) return false;

    auto between = [&option2](std::size_t open, std::size_t close) {
        if (open == std::string::npos || close == std::string::npos || close <= open) return std::string();
        return option2.substr(open + 1, close - open - 1);
    };
    auto splitPins = [](const std::string& text) {
        const std::size_t colon = text.find(':');
        const short a = static_cast<short>(tvkext::LeadingInteger(text));
        const short b = colon == std::string::npos ? 0 : static_cast<short>(tvkext::LeadingInteger(text.substr(colon + 1)));
        return ThroughPinPair{a, b};
    };
    const ThroughPinPair set = splitPins(between(option2.find('('), option2.find(')')));
    const ThroughPinPair reset = splitPins(between(option2.rfind('('), option2.rfind(')')));
    SlotOf(store.keepSetPins, key) = KeepSetPins{set.fromPin, set.toPin};
    SlotOf(store.throughPinPairs, key) = {set, reset};
    return true;
}

std::string TerminalDeviceText(const KarvoQueryItem& item) {
    std::string text = GetDeviceNoText(item);
    const std::string_view pin1 = AttributeView(item, "PIN1");
    if (!pin1.empty()) {
        text += '/';
        text += pin1;
    }
    return text;
}

const char* TerminalDisplayKey(CHelper& store, const KarvoQueryItem& item) {
    return InternString(store.namePool,
                        FormatDeviceName(TerminalDeviceText(item), GetPanelNoText(item), GetUnitNoText(item)));
}

std::vector<ThroughPinPair> ParseThroughPinText(const std::string& text) {
    std::vector<ThroughPinPair> pairs;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t colon = piece.find(':');
        if (colon != std::string::npos) {
            const short a = static_cast<short>(tvkext::LeadingInteger(piece));
            const short b = static_cast<short>(tvkext::LeadingInteger(piece.substr(colon + 1)));
            if (a > 0 && b > 0) pairs.push_back(ThroughPinPair{a, b});
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return pairs;
}

void BuildTerminalConnections(HelperDrawingTables& tables, std::set<SymKey>& terminals,
                              std::map<SymKey, std::set<SymKey>>& unitThroughLinks) {
    for (const auto& [unitKey, pinThru] : tables.unitPinThru) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = pinThru.find(',', start);
            const std::string piece =
                pinThru.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            const std::size_t colon = piece.find(':');
            if (colon != std::string::npos) {
                auto a = tables.terminalKeys.find(unitKey + tvkext::Trim(piece.substr(0, colon)));
                auto b = tables.terminalKeys.find(unitKey + tvkext::Trim(piece.substr(colon + 1)));
                if (a != tables.terminalKeys.end() && b != tables.terminalKeys.end()) {
                    unitThroughLinks[a->second].insert(b->second);
                    unitThroughLinks[b->second].insert(a->second);
                    terminals.erase(a->second);
                    terminals.erase(b->second);
                }
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
}

void BuildDisplayNames(CHelper& store) {
    for (const auto& entry : store.unitThroughLinks) {
        const SymKey& key = entry.first;
        KarvoQueryItem item;
        if (!ResolveRecordBlockRef(SymbolRecord{key.drawingPath, key.handle}, item)) continue;
        const std::string name = FormatDeviceName(GetDeviceNoText(item), GetPanelNoText(item), GetUnitNoText(item));
        const std::string connector = GetAttributeText(item, "CN_NAME");
        const std::string pin1 = GetAttributeText(item, "PIN1");
        const std::string display =
            connector.empty() ? name + "(" + pin1 + ")" : name + "(" + connector + "-" + pin1 + ")";
        store.displayNames[key] = InternString(store.namePool, display);
    }
}
