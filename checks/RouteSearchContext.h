#pragma once
// The state of one evaluation of the drawing-level route searches (the
// shorted-bus and sneak-circuit checks): the wiring network of every
// drawing, the sorting of the symbols for routing made by the drawing scan
// (terminals, sheet jumps and their partners, the terminals a unit joins,
// through-pin pairs, "other" symbols), and the endpoints of the power source
// being searched. Also the small net queries the searches share.

#include "extraction/ExtractionStore.h" // ThroughPinPair: the symbol conducts from one pin to the other and back
#include "platform/cad/core/XqGeometry.h"
#include "platform/product/symbols/EntityRef.h"
#include "platform/product/wiring/WireNetwork.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// A symbol with pins: in a route a = entry pin, b = exit pin, c = the pin at
// which the route left the previous symbol.
struct PinKey {
    EntityRef symbol;
    std::int16_t a = 0;
    std::int16_t b = 0;
    std::int16_t c = 0;
};
PinKey MakePinKey(const EntityRef& symbol, int a, int b, int c);

// A wire piece or a single point of one drawing.
struct NamedPoint {
    std::string drawingPath;
    std::vector<XqGePoint2d> points;
};

// A symbol reached by a search, with where it was reached.
struct PinPointRecord {
    PinKey key;
    NamedPoint where;
};

// One free end of a named net, for the automatic links between equally
// named wires: forward 1 is the end that leads on to the next net of the
// name, 0 the end that comes from the previous one.
struct WireEndRecord {
    bool forward = false;
    XqGePoint2d point;
    WireNetItem net;
    std::string drawingPath;
};

// Drawing paths compared ignoring case.
struct DrawingPathLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct RouteSearchContext {
    std::vector<std::string> exclusionLayers;
    std::map<std::string, std::string> pinThruBySymbol; // upper-case block name -> "a:b,c:d"
    bool threeTerminal = false;
    EntityRef fromSymbol, toSymbol, thirdSymbol;
    std::set<WireNetItem> fromNets, toNets, thirdNets;
    std::map<EntityRef, std::vector<ThroughPinPair>> throughPairs;
    std::map<EntityRef, EntityRef> jumpPartner; // NXFR -> NXTO
    std::map<EntityRef, EntityRef> jumpBack;    // NXTO -> NXFR
    std::map<EntityRef, EntityRefArray> unitTerminalLinks;
    std::map<WireNetItem, std::vector<WireEndRecord>> freeEnds;
    std::map<WireNetItem, WireEndRecord> forwardLinks;
    std::map<WireNetItem, WireEndRecord> backwardLinks;
    std::map<std::string, WireNetwork*, DrawingPathLess> networks; // owned
    EntityRefArray terminals;
    EntityRefArray otherSymbols;
    EntityRefArray jumpSymbols;
    EntityRefArray loads;
    std::string unitPatterns; // the "QX7_UNIT" items joined with ","

    RouteSearchContext() = default;
    RouteSearchContext(const RouteSearchContext&) = delete;
    RouteSearchContext& operator=(const RouteSearchContext&) = delete;
};

// Loads the pin-through table and the unit patterns and opens the network
// of every project drawing (included or not), or of the current document
// without a project, and fills the load list (with the short-check
// exclusions when shortCheck).
void ConstructRouteSearchContext(RouteSearchContext& context, bool shortCheck = false);
// Releases every network and empties the context.
void DestroyRouteSearchContext(RouteSearchContext& context);

void AppendExclusionLayers(RouteSearchContext& context, const std::vector<std::string>& patterns);
void SetEndpoints(RouteSearchContext& context, const EntityRef& from, const EntityRef& to);
void SetEndpoints3(RouteSearchContext& context, const EntityRef& from, const EntityRef& to, const EntityRef& third,
                   bool threeTerminal);

// The network of a drawing path; null when the context has none.
WireNetwork* ContextNetwork(const RouteSearchContext& context, const std::string& drawingPath);
// The net that holds the symbol's node; none without node, net or network.
WireNetItem FindNetNodeForSymbol(const RouteSearchContext& context, const WireNetwork* network,
                                 const EntityRef& symbol);
// The first net of the network's groups whose nodes include the node.
WireNetItem FindNetNodeParent(const RouteSearchContext& context, const WireNetwork* network,
                              const WireNetItem& node);

std::vector<XqGeLineSeg2d> NetSegments(const WireNetItem& net);
std::vector<std::pair<XqGeLineSeg2d, std::string>> NetSegmentsWithLabels(const WireNetItem& net);

// The symbol attached at a connection item, with its address, pin and
// point (hasPoint false when the item gives none).
struct AttachedSymbol {
    EntityRef symbol;
    std::string address;
    int pin = 0;
    XqGePoint2d point;
    bool hasPoint = false;
};
// False when the item's pin, address or symbol cannot be read.
bool ReadAttachedSymbol(const WireNetItem& item, AttachedSymbol& out);
// The sheet-jump partner of the symbol, from the jump partner map, else the
// jump back map; null when it has none.
const EntityRef* JumpPartnerOf(const RouteSearchContext& context, const EntityRef& symbol);

// The ids of the entities of the current document's model space, in order;
// false when its block table or model space cannot be opened.
bool CurrentModelSpaceIds(std::vector<XqDbObjectId>& ids);

// The project folder with a project open, else the host's "DWGPREFIX".
std::string GetDrawingFolder();
