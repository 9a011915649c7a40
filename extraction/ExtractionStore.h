#pragma once
// The extraction store: the in-memory picture of the chosen drawings from
// which the simulation engine works. One store at a time is current
// (g_extractionStore); temporary stores serve the drawing checks and the
// power-source command.
//
// Texts that key the store (drawing paths, handle texts, net names, device
// keys) are pooled once per store and compared and ordered as pointers; no
// pooled pointer, SymKey or _SymPin outlives its store.

#include "extraction/AllocHelper.h"
#include "extraction/FlatStoreTable.h"
#include "extraction/NetGeometryTable.h"
#include "extraction/NetJumpLinkTable.h"
#include "extraction/NetPinLists.h"
#include "extraction/PinNodeTable.h"
#include "extraction/PinPointList.h"
#include "extraction/SourceTerminalRecords.h"
#include "extraction/StoreTable.h"
#include "extraction/StoreText.h"
#include "extraction/StoreTextPool.h"
#include "extraction/SymKey.h"
#include "extraction/WildcardPatternList.h"
#include "platform/cad/core/XqGeometry.h"
#include "platform/product/symbols/EntityRef.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class KarvoQueryItem;
class WireNetwork;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// The settings of one operable symbol.
struct SymbolSetting {
    std::string option1;
    std::string option2;
    std::string setting1;
    std::string kindLabel;
    SymKey key;
    std::string panelNo;
    std::string deviceName;
    std::string unitNo;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
};

// The symbol conducts between these two pins.
struct ThroughPinPair {
    short fromPin = 0;
    short toPin = 0;
    friend bool operator==(const ThroughPinPair&, const ThroughPinPair&) = default;
};

// The through-pin pairs of one symbol. Filed in throughPinPairs, a list lies
// in the table's blocks beside its entry and goes with them at once.
using ThroughPinPairList = std::pmr::vector<ThroughPinPair>;

// The two pins of the SET coil of a keep relay.
struct KeepSetPins {
    short first = 0;
    short second = 0;
    friend bool operator==(const KeepSetPins&, const KeepSetPins&) = default;
};

// The texts of a symbol's attributes; the walk pools them in the store's
// symbolTextPool.
struct SymbolTexts {
    StoreText option1;
    StoreText option2;
    StoreText setting1;
    StoreText kindLabel;
};

// Panel, unit and device texts of a symbol (for a terminal whose IDENT
// matches "TB*" the device text is device name, "/" and PIN1); the walk
// pools them in the store's symbolTextPool.
struct DeviceNameParts {
    StoreText panelNo;
    StoreText unitNo;
    StoreText deviceName;
    StoreText extra; // always empty
};

// The texts of a table of symbol texts or name parts hold nothing beyond
// the table's blocks while no text of the program owns a copy (the walk
// pools every text; only texts given by hand own one).
template <>
struct storetable::HeldInBlocksNow<SymbolTexts> {
    static bool Now() { return StoreText::OwnedCopies() == 0; }
};
template <>
struct storetable::HeldInBlocksNow<DeviceNameParts> {
    static bool Now() { return StoreText::OwnedCopies() == 0; }
};

// The jumps that carry one NX_REF_CODE.
struct CrossReferenceEntry {
    SymKey source;                // IDENT "NXFR" or "NXFRP"
    std::set<SymKey> targets;     // IDENT "NXTO"
};

// Maps keyed by pooled texts compare pointers.
template <class V>
using PooledTextMap = std::map<const char*, V, std::less<const char*>>;

// ---------------------------------------------------------------------------
// The drawing-level tables, the store's last member
// ---------------------------------------------------------------------------
struct HelperDrawingTables {
    // net name -> the sheet-jump symbols on the net
    NetJumpLinkTable jumpLinksByNet;
    // net name -> drawing path -> connection points of the symbols on the net
    NetGeometryTable<XqGePoint2d> pinPointsByNet;
    // net name -> drawing path -> the net's wires and the bridges through terminals
    NetGeometryTable<XqGeLineSeg2d> wireSegmentsByNet;
    // symbol -> pin number -> connection point (the pins' lists in the same blocks)
    StoreMap<SymKey, PinPointList> pinPositions;
    // NX_REF_CODE -> the jumps that carry it
    StoreMap<std::string, CrossReferenceEntry> crossReferences;
    std::vector<PowerSourceTerminal> ps2Terminals; // in reading order
    std::vector<PowerSourceTerminal> ps3Terminals;
    StoreSet<SymKey> jumpSymbols;                  // IDENT NXFR, NXFRP or NXTO
    // unit key ("panel/unit/device/") of a unit symbol -> its PIN_THRU text
    StoreMap<std::string, std::string> unitPinThru;
    // terminal key text -> terminal symbol
    StoreMap<std::string, SymKey> terminalKeys;
};

// The store's pattern lists, each pattern read once when the store is made.
struct HelperPatterns {
    WildcardPatternList termSymbols;       // termSymbolNames
    WildcardPatternList indexSymbols;      // indexSymbolNames
    WildcardPatternList shortCheckSymbols; // shortCheckSymbolPatterns
    WildcardPatternList shortCheckNames;   // shortCheckNamePatterns
    WildcardPatternList lampSymbols;       // lampSymbolPatterns
    WildcardPatternList sequenceSymbols;   // sequenceSymbolNames
    XqWildcardPattern units;               // unitPatterns
};

// ---------------------------------------------------------------------------
// The store
// ---------------------------------------------------------------------------
class CHelper {
public:
    explicit CHelper(bool interactive);
    CHelper(const CHelper&) = delete;
    CHelper& operator=(const CHelper&) = delete;
    // Frees the pools, the pin nodes, the route lists and every map, and
    // releases currentSymbol.
    virtual ~CHelper();

    // ---- keys and names ----
    // {pooled path, pooled handle} in this store.
    SymKey MakeSymKey(std::string_view drawingPath, std::string_view handleText);
    // The key of a reference: its drawing path and its handle as text.
    SymKey SymKeyOfEntity(const EntityRef& ref);
    // Files the display name, bookmark and title of one drawing that is read.
    void RegisterDrawingNames(const std::string& drawingPath);

    // ---- pin nodes ----
    // Files a copy of the node when no node of the same key and pin is
    // filed: the store's node, which lives as long as the store, or null
    // (nothing filed) otherwise.
    _SymPin* AddPinNode(const _SymPin& node);
    std::vector<_SymPin*>* NodePins(const char* net) const;
    _SymPin* PinNode(const SymKey& key, int pin) const;

    // ---- members, in declaration order ----
    std::vector<std::vector<RouteElement>*> routes; // owned route lists
    std::map<SymKey, std::set<SymKey>> unitThroughLinks;
    FlatStoreSet<SymKey> ioInputs;
    FlatStoreSet<SymKey> ioOutputs;
    FlatStoreSet<SymKey> ioCommons;
    FlatStoreSet<SymKey> bypassSymbols;
    FlatStoreSet<SymKey> sequenceSymbols;
    std::set<SymKey> terminals;
    FlatStoreSet<SymKey> unpairedSymbols;
    FlatStoreSet<SymKey> convSymbols;
    FlatStoreSet<SymKey> convMakeContacts;
    FlatStoreSet<SymKey> convOtherContacts;
    std::map<std::string, std::string> drawingDisplayNames;
    std::map<std::string, std::string> drawingPathsByDisplayName;
    std::map<std::string, std::string> drawingBookmarks;
    std::map<std::string, std::string> drawingPathsByTitle;
    CStringHelper namePool;
    CStringHelper netNamePool;
    CStringHelper pathPool;
    CStringHelper handlePool;
    PinNodeTable pinNodes;
    NetPinLists netPins;
    // The texts of symbolTexts and deviceNameParts; declared before them,
    // so that it outlives them.
    StoreTextPool symbolTextPool;
    StoreMap<SymKey, ThroughPinPairList> throughPinPairs;
    FlatStoreMap<SymKey, KeepSetPins> keepSetPins;
    FlatStoreMap<SymKey, const char*> displayNames;     // pooled in namePool
    StoreMap<SymKey, SymbolTexts> symbolTexts;
    StoreMap<SymKey, std::string> relayValues;
    StoreMap<SymKey, std::string> identValues;
    StoreMap<SymKey, DeviceNameParts> deviceNameParts;
    FlatStoreMap<SymKey, int> lampColours;
    std::vector<PowerSourceDefinition> twoTerminalSources;
    std::vector<PowerSourceDefinition> threeTerminalSources;
    std::vector<std::string> indexSymbolNames;
    std::vector<std::string> shortCheckSymbolPatterns;
    std::vector<std::string> shortCheckNamePatterns;
    std::vector<std::string> termSymbolNames;
    std::map<std::string, std::string> pinThruBySymbol; // upper-case block name -> pin-through text
    std::map<std::string, int> lampColourCodes;         // upper-case colour code -> colour index
    std::set<std::string> lampSymbolPatterns;
    std::set<std::string> sequenceSymbolNames;
    std::string unitPatterns;                           // "QX7_UNIT" joined with ","
    HelperPatterns patterns;                            // the lists above, read once
    int sourceDialogCheck = 0;
    bool interactive = true;
    StoreMap<const char*, SymbolSetting> camSwitches;         // pooled device key -> cam switch
    StoreMap<const char*, SymbolSetting> buttonsWithContacts; // push button / limit switch with contacts
    StoreMap<const char*, SymbolSetting> coilSettings;        // coil with two or more pins
    EntityRef currentSymbol;                            // null between reads
    HelperDrawingTables drawingTables;
};

// The store bound to the CAD host.
class CCadHelper : public CHelper {
public:
    explicit CCadHelper(bool interactive);
    // Releases a wiring network still open, empties netRepresentative, then
    // the CHelper part goes.
    ~CCadHelper() override;

    // Reads every symbol of the chosen drawings into the store (symbol
    // classification).
    void CollectProjectSymbols();
    // Releases the wiring network opened for the chosen drawings (when one is
    // open); wireNetwork is null afterwards.
    void ReleaseWireNetwork();

    // pooled net name -> the pooled net that represents its joined group
    PooledTextMap<const char*> netRepresentative;
    WireNetwork* wireNetwork = nullptr;
};

// The current store; null when there is none.
extern CCadHelper* g_extractionStore;

// Makes the current store: reads the symbols, lets the user choose the power
// sources and builds the nets. A store that was current is released first.
// False (store freed, g_extractionStore null) when the power-source choice
// gives anything but 0.
bool BuildExtractionStore(bool interactive);
// Frees the current store, when there is one; g_extractionStore is null
// afterwards in every case.
void ReleaseExtractionStore();

// ---- the steps of the build that lie beside the store ----
// The power-source choice: 0 when sources are chosen, -2 scope question
// cancelled, -3 no power source, 254 source dialog cancelled.
int SelectPowerSources(CCadHelper& store);
// The nets and pin nodes of the store's wiring network; releases the network.
void BuildNetConnectivity(CCadHelper& store);
// Reads a power-source pole (IDENT "LNO") while symbols are classified.
void ReadPowerSourceAttribute(CHelper& store, const KarvoQueryItem& item);

// ---- keys in the current store (null keys without a store) ----
SymKey MakeSymKey(const std::string& drawingPath, const std::string& handleText);
SymKey SymKeyOfEntity(const EntityRef& ref);

// ---- lookups on the current store; the neutral value without one ----
std::string DrawingDisplayName(const std::string& drawingPath);  // the path itself
std::string DrawingPathFromName(const std::string& name);        // the name itself
std::string DrawingBookmark(const std::string& drawingPath);     // ""
std::string GetSymbolPanelNo(const SymKey& key);                 // ""
std::string GetSymbolUnitNo(const SymKey& key);                  // ""
std::string GetSymbolDeviceNo(const SymKey& key);                // ""
int LookupSymbolFilterValue(const SymKey& key);                  // -1
std::vector<_SymPin*>* FindNodePins(const char* net);            // null
_SymPin* FindPinNode(const SymKey& key, int pin);                // null
// AddPinNode on the current store; null without one.
_SymPin* AddPinNode(const _SymPin& node);
