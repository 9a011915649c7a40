#pragma once
// The route search: every simple path from one net of the extraction store
// to another through symbols and wire nets, found depth first over pin
// nodes. Each path found becomes a route (a list of RouteElement); a route
// that joins the two nets without passing a sequence symbol is a shorted
// bus, about which the user is asked once per build. For the main window
// each route also gets its list of highlight items.
//
// The search reads the current store (g_extractionStore).

#include "engine/modelbuild/BuildContext.h"
#include "extraction/ExtractionStore.h"
#include "ui/drawingdisplay/RouteHighlightData.h"
#include "ui/drawingdisplay/RouteHighlightLists.h"

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------
// Routes and their highlights
// ---------------------------------------------------------------------------

// One route: its elements in order from the starting pole.
using Route = std::vector<RouteElement>;
// A list of routes, each owned by the list's holder (as the store's routes).
using RouteLists = std::vector<Route*>;
// Deletes every route of the list and empties it.
void FreeRouteLists(RouteLists& routes);

// Each route's highlight list (RouteHighlightLists): an item is made once
// per search for every wire step and every pin's point, and every route
// that passes it holds it.

// Result codes of the searches and of their drivers.
constexpr int kRouteSearchDone = 0;
constexpr int kRoutePoleWithoutNet = -1;
constexpr int kRouteNoPowerSource = -3;
constexpr int kRoutePolesOnOneNet = -4;
constexpr int kRouteShortCancelled = 254;

// The shorted-bus question (OK and Cancel).
inline constexpr const char* kShortedBusQuestion = "2母線をショートしている配線があります。\n続行しますか？";
// The progress window's text, every 50th route stored.
inline constexpr const char* kRouteProgressFormat = "%d / ...";
constexpr int kRouteProgressInterval = 50;

// ---------------------------------------------------------------------------
// The search's nodes
// ---------------------------------------------------------------------------

// A node of the search: the pin it stands on and the node it came from (null
// at a start). A node's chain, read root first, is the path so far.
struct RoutePathNode {
    static constexpr std::int32_t kContactUnread = -1;

    RoutePathNode* parent = nullptr;
    const _SymPin* pin = nullptr;
    std::uint32_t depth = 0;  // 0 at a start; the parent's depth + 1 otherwise
    // The pin's symbol as RouteChain::ConvContactKind gives it and, for a
    // contact, its display name, as read once when the search made the node;
    // kContactUnread when they were not read (the chain reads them then).
    std::int32_t contactKind = kContactUnread;
    const char* contactName = nullptr;
    // The number of the pin's symbol in the search's symbol index
    // (RouteSymbolIndex::SymbolNumber), read with the contact kind.
    std::uint32_t symbol = 0xFFFFFFFFu;
    // The number of the pin's net in the search's symbol index
    // (RouteSymbolIndex::NetNumber); kNoNet when it has none or it was not
    // read, and the chain counts the net by its name then.
    std::uint32_t net = kNoNet;
    // The pin's number (pin->pin), read with the node.
    std::int32_t pinNumber = 0;
    // For a two-pin CONV contact with a display name, the number of its kind
    // and name in the search's symbol index (RouteSymbolFacts::contact);
    // kNoContact when it is not one or it was not read, and the chain
    // counts the contact by its kind and name then.
    std::uint32_t contact = kNoContact;

    static constexpr std::uint32_t kNoNet = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoContact = 0xFFFFFFFFu;
};

// A path found: its pins root first.
using PinChain = std::vector<const _SymPin*>;

// The chain of the node being expanded, kept as the search moves, with the
// nets on it and the two-pin CONV contacts on it by kind and display name, so
// that asking about the chain costs no walk along it.
class RouteChain {
public:
    explicit RouteChain(const CHelper& store) : m_store(store) {}

    // The chain becomes that of the node: the part below the node's parent
    // is dropped and the parent and the node are added. The node's
    // grandparent must be on the chain (the search's nodes come off the
    // stack in depth-first order, so it always is).
    void Enter(const RoutePathNode* node);
    void Push(const RoutePathNode* node);
    void Pop();

    std::size_t Size() const { return m_nodes.size(); }
    const RoutePathNode* Last() const { return m_nodes.empty() ? nullptr : m_nodes.back(); }
    // Whether a pin of the chain lies on the net: by the net's name for the
    // nodes without a net number, by its number for those with one.
    bool HoldsNet(const char* net) const;
    bool HoldsNetNumber(std::uint32_t net) const { return net < m_netNumberCounts.size() && m_netNumberCounts[net] != 0; }
    // Whether a pin of the chain belongs to a two-pin CONV contact of the
    // kind (1 make, 2 other) with that display name: among the nodes
    // without a contact number.
    bool HoldsConvContact(int kind, const char* displayName) const;
    // The same by the contact's number, among the nodes with one.
    bool HoldsContactNumber(std::uint32_t contact) const {
        return contact < m_contactCounts.size() && m_contactCounts[contact] != 0;
    }

    // 1 when the symbol is a two-pin CONV make contact, 2 for any other
    // two-pin CONV contact, 0 otherwise.
    static int ConvContactKind(const CHelper& store, const SymKey& key);
    // The symbol's pooled display name; null when it has none.
    static const char* DisplayName(const CHelper& store, const SymKey& key);

private:
    void Count(const RoutePathNode* node, int delta);

    const CHelper& m_store;
    std::vector<const RoutePathNode*> m_nodes;
    // The counts' entries come and go with every step: their nodes are
    // kept for reuse in a pool of the chain's own (declared before them,
    // which it outlives).
    std::pmr::unsynchronized_pool_resource m_entries;
    std::pmr::unordered_map<const char*, int> m_netCounts{&m_entries};
    std::vector<std::uint32_t> m_netNumberCounts; // by net number, grown on demand
    std::vector<std::uint32_t> m_contactCounts;   // by contact number, grown on demand
    std::pmr::map<std::pair<int, const char*>, int> m_convCounts{&m_entries};
};

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------

// Every route from the start net to the target net that does not enter the
// excluded net (none when null). The routes found are appended to routes (and
// their highlight lists to highlights when given). 0, or 254 when the user
// cancelled at the shorted-bus question.
int RouteSearch(BuildContext& context, const char* startNet, const char* targetNet, const char* excludedNet,
                RouteLists& routes, RouteHighlightLists* highlights, bool checkShort);

// Whether the search may step onto the pin from the chain: refused for a
// two-pin CONV contact when the chain already holds a contact of the same
// kind with the same display name (a route does not pass two contacts of
// one device and one kind).
bool IsRouteStepAllowed(const BuildContext& context, const _SymPin* pin, const RouteChain& chain);
// The same on the pin's contact kind (0: none) and display name, read before.
bool IsRouteStepAllowed(int contactKind, const char* contactName, const RouteChain& chain);
// The same for the node about to be stepped onto: by its contact number when
// it has one, by its contact kind and name otherwise.
bool IsRouteStepAllowed(const RoutePathNode& step, const RouteChain& chain);

// Appends the node's chain, root first, and then the last pin (when given) to
// the paths found.
void CollectFoundRoute(const RoutePathNode* node, const _SymPin* lastPin, std::vector<PinChain>& found);

// Turns the paths found into routes, in order: asks the shorted-bus question
// for the first shorted route (while the context allows it), appends each
// route and, when highlights is given, its highlight list. 0, or 254 when the
// user cancelled (nothing more is stored then).
int CheckBusShortAndStoreRoutes(BuildContext& context, const std::vector<PinChain>& chains, RouteLists& routes,
                                RouteHighlightLists* highlights, bool checkShort);
