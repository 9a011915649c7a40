#include "engine/routes/RouteSearch.h"

#include "engine/routes/RouteSymbolIndex.h"

#include "foundation/WaitDlg.h"
#include "platform/gui/CommonDialogs.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <deque>
#include <span>
#include <string_view>
#include <unordered_map>

// ---------------------------------------------------------------------------
// Route lists
// ---------------------------------------------------------------------------
void FreeRouteLists(RouteLists& routes) {
    for (Route* route : routes) delete route;
    routes.clear();
}

// ---------------------------------------------------------------------------
// The chain being expanded
// ---------------------------------------------------------------------------
int RouteChain::ConvContactKind(const CHelper& store, const SymKey& key) {
    if (store.convMakeContacts.count(key)) return 1;
    if (store.convOtherContacts.count(key)) return 2;
    return 0;
}

const char* RouteChain::DisplayName(const CHelper& store, const SymKey& key) {
    auto it = store.displayNames.find(key);
    return it == store.displayNames.end() ? nullptr : it->second;
}

void RouteChain::Count(const RoutePathNode* node, int delta) {
    const _SymPin* pin = node->pin;
    if (node->net != RoutePathNode::kNoNet) {
        if (node->net >= m_netNumberCounts.size()) m_netNumberCounts.resize(std::size_t{node->net} + 1, 0);
        m_netNumberCounts[node->net] += static_cast<std::uint32_t>(delta);
    } else if (pin->net) {
        int& n = m_netCounts[pin->net];
        n += delta;
        if (n == 0) m_netCounts.erase(pin->net);
    }
    if (node->contact != RoutePathNode::kNoContact) {
        if (node->contact >= m_contactCounts.size()) m_contactCounts.resize(std::size_t{node->contact} + 1, 0);
        m_contactCounts[node->contact] += static_cast<std::uint32_t>(delta);
        return;
    }
    int kind = node->contactKind;
    const char* name = node->contactName;
    if (kind == RoutePathNode::kContactUnread) {
        kind = ConvContactKind(m_store, pin->key);
        name = kind == 0 ? nullptr : DisplayName(m_store, pin->key);
    }
    if (kind == 0 || !name) return;
    const auto slot = std::make_pair(kind, name);
    int& n = m_convCounts[slot];
    n += delta;
    if (n == 0) m_convCounts.erase(slot);
}

void RouteChain::Push(const RoutePathNode* node) {
    m_nodes.push_back(node);
    Count(node, +1);
}

void RouteChain::Pop() {
    if (m_nodes.empty()) return;
    Count(m_nodes.back(), -1);
    m_nodes.pop_back();
}

void RouteChain::Enter(const RoutePathNode* node) {
    const RoutePathNode* parent = node->parent;
    // A parent still on the chain (a sibling's chain is left) stays there:
    // the chain's counts are those of the nodes on it, whatever the order
    // they came on in.
    if (parent && m_nodes.size() > parent->depth && m_nodes[parent->depth] == parent) {
        while (m_nodes.size() > std::size_t{parent->depth} + 1) Pop();
        Push(node);
        return;
    }
    // Keep the chain up to the grandparent, then add the parent and the node.
    const std::size_t keep = parent ? parent->depth : 0;
    while (m_nodes.size() > keep) Pop();
    if (parent) {
        assert(parent->parent == nullptr ? keep == 0 : (!m_nodes.empty() && m_nodes.back() == parent->parent));
        Push(parent);
    }
    Push(node);
}

bool RouteChain::HoldsNet(const char* net) const { return net && m_netCounts.count(net) != 0; }

bool RouteChain::HoldsConvContact(int kind, const char* displayName) const {
    return m_convCounts.count(std::make_pair(kind, displayName)) != 0;
}

// ---------------------------------------------------------------------------
// Steps of the search
// ---------------------------------------------------------------------------
bool IsRouteStepAllowed(const BuildContext& /*context*/, const _SymPin* pin, const RouteChain& chain) {
    const CHelper* store = g_extractionStore;
    if (!store || !pin) return true;
    const int kind = RouteChain::ConvContactKind(*store, pin->key);
    return IsRouteStepAllowed(kind, kind == 0 ? nullptr : RouteChain::DisplayName(*store, pin->key), chain);
}

bool IsRouteStepAllowed(int contactKind, const char* contactName, const RouteChain& chain) {
    return contactKind == 0 || !contactName || !chain.HoldsConvContact(contactKind, contactName);
}

bool IsRouteStepAllowed(const RoutePathNode& step, const RouteChain& chain) {
    if (step.contact != RoutePathNode::kNoContact) return !chain.HoldsContactNumber(step.contact);
    return IsRouteStepAllowed(step.contactKind, step.contactName, chain);
}

void CollectFoundRoute(const RoutePathNode* node, const _SymPin* lastPin, std::vector<PinChain>& found) {
    PinChain chain;
    chain.reserve(node ? node->depth + 2 : 1);
    for (const RoutePathNode* n = node; n; n = n->parent) chain.push_back(n->pin);
    std::reverse(chain.begin(), chain.end());
    if (lastPin) chain.push_back(lastPin);
    found.push_back(std::move(chain));
}

namespace {

// A way out of a symbol: the symbol left (its key and its number in the
// index) and the pin by which the route leaves it.
struct RouteExitPin {
    const SymKey* key;
    std::uint32_t symbol;
    int pin;
};

// A pin of a node as the index's lists give it.
RouteNetPin NetPinOf(const RoutePathNode& node) { return RouteNetPin{node.pin, node.symbol, node.pinNumber, node.net}; }

// The pins by which a route that entered a symbol through `entry` may leave
// it, in order: pin 1 of every symbol joined to it through a unit's
// through-pin items; for a terminal its pins 1 to 4 but the entry; otherwise
// the other pin of every through-pin pair that holds the entry. None for a
// dead end.
void ExitPins(const RouteSymbolIndex& index, const RouteSymbolFacts& facts, const RouteNetPin& entry,
              std::vector<RouteExitPin>& exits) {
    exits.clear();
    const std::uint32_t symbol = entry.symbol;
    const SymKey& s = index.KeyOf(entry);
    const int entryPin = entry.pinNumber;
    if (facts.unitThroughLinks) {
        for (const SymKey& other : *facts.unitThroughLinks) exits.push_back({&other, index.SymbolNumber(other), 1});
        return;
    }
    if (facts.terminal) {
        for (int pin = 1; pin <= 4; ++pin)
            if (pin != entryPin) exits.push_back({&s, symbol, pin});
        return;
    }
    for (const ThroughPinPair& pair : facts.ThroughPairs()) {
        if (pair.fromPin == entryPin) exits.push_back({&s, symbol, pair.toPin});
        else if (pair.toPin == entryPin) exits.push_back({&s, symbol, pair.fromPin});
    }
}

// The exit's pin node and the number of its net's pin list; false when the
// symbol has no such pin or the store keeps no pin list of its net.
bool ExitNet(const RouteSymbolIndex& index, const RouteExitPin& exit, const _SymPin*& pin, std::uint32_t& net) {
    if (exit.pin >= 1 && exit.pin <= RouteSymbolFacts::kIndexedPins) {
        const RouteSymbolFacts& facts = index.FactsAt(exit.symbol);
        pin = facts.pins[exit.pin - 1];
        net = facts.nets[exit.pin - 1];
    } else {
        pin = index.PinNode(*exit.key, exit.pin);
        net = pin ? index.NetNumber(pin->net) : RouteSymbolFacts::kNoNet;
    }
    return pin && net != RouteSymbolFacts::kNoNet;
}

} // namespace

// ---------------------------------------------------------------------------
// Storing the routes
// ---------------------------------------------------------------------------
namespace {

// Highlight items by pin pair (the second null for a pin's own item): open
// addressing over one array, so that a search's items cost no node each.
class PinPairItems {
public:
    // Room for this many items without growing.
    void Reserve(std::size_t items) {
        std::size_t slots = 16;
        while (items * 4 > slots * 3) slots *= 2;
        if (slots > m_slots.size()) Rehash(slots);
    }
    // The pair's item; fresh is set when the pair had none (its item is
    // then for the caller to set). The reference holds until the next pair
    // is filed.
    RouteHighlightBuilder::ItemId& Filed(const _SymPin* a, const _SymPin* b, bool& fresh) {
        if ((m_used + 1) * 4 > m_slots.size() * 3) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        Slot& slot = m_slots[Probe(a, b)];
        fresh = slot.a == nullptr;
        if (fresh) {
            slot.a = a;
            slot.b = b;
            ++m_used;
        }
        return slot.item;
    }

private:
    struct Slot {
        const _SymPin* a = nullptr; // null: unused (a step's first pin is never null)
        const _SymPin* b = nullptr;
        RouteHighlightBuilder::ItemId item = 0;
    };
    std::size_t Probe(const _SymPin* a, const _SymPin* b) const {
        const std::size_t mask = m_slots.size() - 1;
        std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(a)) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(b));
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (m_slots[i].a && !(m_slots[i].a == a && m_slots[i].b == b)) i = (i + 1) & mask;
        return i;
    }
    void Rehash(std::size_t slots) {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        for (Slot& slot : old)
            if (slot.a) m_slots[Probe(slot.a, slot.b)] = std::move(slot);
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// The highlight items of the routes of one search; a wire step's item is made
// once per pin pair and a pin's point item once per pin, each shared by every
// route that passes it.
class HighlightItemMaker {
public:
    HighlightItemMaker(const BuildContext& context, const RouteSymbolIndex& index, RouteHighlightBuilder& builder)
        : m_context(context), m_index(index), m_builder(builder) {}

    // The pin's point in its drawing (no point when it is not known).
    RouteHighlightBuilder::ItemId PointItem(const RouteNetPin& pin) {
        bool fresh = false;
        RouteHighlightBuilder::ItemId& known = PointSlot(pin, fresh);
        if (!fresh) return known;
        XqGePoint2d point;
        const bool has = PinPoint(pin, point);
        m_builder.BeginItem();
        m_builder.AddPiece(DrawingOf(pin), std::span<const XqGePoint2d>(&point, has ? 1 : 0));
        return known = m_builder.EndItem();
    }

    // A straight line between the two pins of a unit's through link.
    RouteHighlightBuilder::ItemId LinkItem(const RouteNetPin& a, const RouteNetPin& b) {
        XqGePoint2d p[2];
        const bool hasA = PinPoint(a, p[0]), hasB = PinPoint(b, p[1]);
        const std::string_view da = DrawingOf(a), db = DrawingOf(b);
        m_builder.BeginItem();
        if (da == db) {
            if (!hasA) p[0] = p[1];
            m_builder.AddPiece(da, std::span<const XqGePoint2d>(p, (hasA ? 1 : 0) + (hasB ? 1 : 0)));
        } else {
            // No line across drawings: each pin's point in its own drawing.
            m_builder.AddPiece(da, std::span<const XqGePoint2d>(&p[0], hasA ? 1 : 0));
            m_builder.AddPiece(db, std::span<const XqGePoint2d>(&p[1], hasB ? 1 : 0));
        }
        return m_builder.EndItem();
    }

    // Room for this many wire steps.
    void Reserve(std::size_t wireSteps, std::size_t routes) {
        // Wire steps and pins' own items mostly go by symbol (StepSlot,
        // PointSlot).
        m_steps.reserve(wireSteps);
        m_builder.Reserve(wireSteps + routes * 2, routes);
    }

    // The wire's path from pin a to pin b along their net; empty when there
    // is no highlight geometry or a pin's point is not known.
    RouteHighlightBuilder::ItemId WireItem(const RouteNetPin& a, const RouteNetPin& b) {
        bool fresh = false;
        RouteHighlightBuilder::ItemId& known = StepSlot(a, b, fresh);
        if (!fresh) return known;
        m_builder.BeginItem();
        XqGePoint2d pa, pb;
        RouteHighlightData* data = m_context.routeHighlight;
        const char* net = data ? m_index.NetName(a) : nullptr;
        if (net && PinPoint(a, pa) && PinPoint(b, pb)) {
            BuilderPieces pieces(m_builder);
            if (a.net != RouteSymbolFacts::kNoNet)
                data->AppendStepHighlight(NetTablesOf(*data, a.net), net, pa, pb, DrawingOf(a), DrawingOf(b),
                                          pieces);
            else
                data->AppendStepHighlight(net, pa, pb, DrawingOf(a), DrawingOf(b), pieces);
        }
        return known = m_builder.EndItem();
    }

private:
    static constexpr RouteHighlightBuilder::ItemId kNoItem = 0xFFFFFFFFu;

    // A wire step's pieces go straight into the item being made.
    class BuilderPieces final : public RouteStepPieces {
    public:
        explicit BuilderPieces(RouteHighlightBuilder& builder) : m_builder(builder) {}
        void Piece(std::string_view drawingPath, std::span<const XqGePoint2d> points) override {
            m_builder.AddPiece(drawingPath, points);
        }

    private:
        RouteHighlightBuilder& m_builder;
    };

    // Whether the pin is pin 1 to 4 of a symbol of the index (the index's
    // own pin node); its slot number by the symbol's number then.
    bool IndexedPin(const RouteNetPin& pin, std::size_t& slot) const {
        const int k = pin.pinNumber - 1;
        if (pin.symbol == RouteSymbolIndex::kNoSymbol || k < 0 || k >= RouteSymbolFacts::kIndexedPins ||
            m_index.FactsAt(pin.symbol).pins[k] != pin.pin)
            return false;
        slot = std::size_t{pin.symbol} * RouteSymbolFacts::kIndexedPins + static_cast<std::size_t>(k);
        return true;
    }

    // The slot of a wire step's item: a step from pin 1 to 4 of a symbol of
    // the index among the steps from that pin, found by the symbol's number
    // (the symbols of routes one after another lie near one another in
    // their numbers, so that the steps' heads are met in the cache); every
    // other step in the pin pairs' table. fresh is set when the step had no
    // item. The reference holds until the next step is filed.
    RouteHighlightBuilder::ItemId& StepSlot(const RouteNetPin& a, const RouteNetPin& b, bool& fresh) {
        std::size_t slot = 0;
        if (!IndexedPin(a, slot)) return m_items.Filed(a.pin, b.pin, fresh);
        if (m_stepHeads.empty()) m_stepHeads.assign(m_index.Size() * RouteSymbolFacts::kIndexedPins, kNoStep);
        std::uint32_t& head = m_stepHeads[slot];
        for (std::uint32_t at = head; at != kNoStep; at = m_steps[at].next)
            if (m_steps[at].to == b.pin) {
                fresh = false;
                return m_steps[at].item;
            }
        fresh = true;
        m_steps.push_back(FiledStep{b.pin, head, kNoItem});
        head = static_cast<std::uint32_t>(m_steps.size() - 1);
        return m_steps.back().item;
    }

    // The slot of a pin's own item: pins 1 to 4 of a symbol of the index
    // (the index's own pin nodes) by the symbol's number, in the order of
    // the symbols in their drawings; every other pin in the pin pairs'
    // table. fresh is set when the pin had no item.
    RouteHighlightBuilder::ItemId& PointSlot(const RouteNetPin& pin, bool& fresh) {
        std::size_t at = 0;
        if (IndexedPin(pin, at)) {
            if (m_points.empty()) m_points.assign(m_index.Size() * RouteSymbolFacts::kIndexedPins, kNoItem);
            RouteHighlightBuilder::ItemId& slot = m_points[at];
            fresh = slot == kNoItem;
            return slot;
        }
        return m_items.Filed(pin.pin, nullptr, fresh);
    }

    // The highlight data's entry of the net of the index's number, as the
    // index holds the data's entries of all its nets.
    RouteHighlightData::NetTables* NetTablesOf(RouteHighlightData& data, std::uint32_t number) {
        if (m_netTablesData != &data) {
            m_netTablesData = &data;
            m_netTables = m_index.HighlightTables(data);
        }
        return m_netTables[number];
    }

    // A key's drawing path is pooled: it stays in place unchanged while the
    // store lives, so the path last measured is known again by its address.
    std::string_view DrawingOf(const RouteNetPin& pin) {
        const char* path = m_index.KeyOf(pin).drawingPath;
        if (path != m_lastPath.data()) m_lastPath = path ? std::string_view(path) : std::string_view();
        return m_lastPath;
    }

    bool PinPoint(const RouteNetPin& pin, XqGePoint2d& point) const {
        return m_index.PinPointAt(pin.symbol, pin.pinNumber, point);
    }

    const BuildContext& m_context;
    const RouteSymbolIndex& m_index;
    RouteHighlightBuilder& m_builder;
    PinPairItems m_items;     // other wire steps by their pins, other pins' own items by (pin, null)
    std::vector<RouteHighlightBuilder::ItemId> m_points; // pins' own items by symbol and pin (PointSlot)
    // Wire steps from pins of the index's symbols (StepSlot): by symbol and
    // pin the last step filed from the pin (kNoStep: none), each step the
    // one filed from the pin before it.
    struct FiledStep {
        const _SymPin* to;
        std::uint32_t next;
        RouteHighlightBuilder::ItemId item;
    };
    static constexpr std::uint32_t kNoStep = 0xFFFFFFFFu;
    std::vector<std::uint32_t> m_stepHeads;
    std::vector<FiledStep> m_steps;
    // The highlight data's entries of the nets by the index's numbers, for
    // the data they were asked of (none asked yet when null).
    const RouteHighlightData* m_netTablesData = nullptr;
    std::span<RouteHighlightData::NetTables* const> m_netTables;
    std::string_view m_lastPath; // DrawingOf's last path (none: null)
};

void ShowRouteProgress() {
    if (!g_progressDialog) return;
    ++g_progressCount;
    if (g_progressCount % kRouteProgressInterval != 0) return;
    char text[64];
    std::snprintf(text, sizeof text, kRouteProgressFormat, static_cast<int>(g_progressCount));
    g_progressDialog->SetText(text);
}

// Turns paths into routes one at a time, in the order they are given: asks
// the shorted-bus question for the first shorted route (while the context
// allows it), appends each route and, when highlights are made, its
// highlight list. The search hands each path over as soon as it finds it,
// while what it read of the path's symbols is still at hand.
class RouteStorer {
public:
    RouteStorer(BuildContext& context, const RouteSymbolIndex& index, RouteLists& routes,
                RouteHighlightLists* highlights, bool checkShort)
        : m_context(context), m_index(index), m_routes(routes), m_highlights(highlights), m_checkShort(checkShort),
          m_maker(context, index, m_builder) {}
    RouteStorer(const RouteStorer&) = delete;
    RouteStorer& operator=(const RouteStorer&) = delete;

    // Room for this many wire steps and routes.
    void Reserve(std::size_t wireSteps, std::size_t routes) {
        if (m_highlights) m_maker.Reserve(wireSteps, routes);
    }

    // Stores the path's route; false when the user cancelled at the
    // shorted-bus question (the route is not stored then, nor any after it).
    bool Store(std::span<const RouteNetPin> chain);

    // The highlight lists made go to the lists given; the result of the
    // search: 0, or 254 when the user cancelled.
    int Finish() {
        if (m_highlights) m_builder.MoveTo(*m_highlights);
        return m_cancelled ? kRouteShortCancelled : kRouteSearchDone;
    }

private:
    BuildContext& m_context;
    const RouteSymbolIndex& m_index;
    RouteLists& m_routes;
    RouteHighlightLists* m_highlights;
    const bool m_checkShort;
    bool m_cancelled = false;
    RouteHighlightBuilder m_builder;
    HighlightItemMaker m_maker;
};

bool RouteStorer::Store(std::span<const RouteNetPin> chain) {
    if (m_cancelled) return false;
    const RouteSymbolIndex& index = m_index;
    ShowRouteProgress();
    const RouteNetPin* first = chain.empty() ? nullptr : &chain.front();
    const RouteNetPin* last = chain.empty() ? nullptr : &chain.back();
    const bool endsOpen = last && index.FactsAt(last->symbol).endsRoute;
    const bool startsAtIoOutput = first && index.FactsAt(first->symbol).ioOutput;

    // Elements: the pins in pairs (entry, exit); a pair whose pins lie on
    // two symbols is a step through a unit's through link and gives both.
    // The route is made at its size: one element a pair, two for a pair
    // across a through link.
    std::size_t elements = 0;
    for (std::size_t i = 0; i < chain.size(); i += 2)
        elements += i + 1 < chain.size() && !RouteSymbolIndex::SameSymbol(chain[i], chain[i + 1]) ? 2 : 1;
    auto route = std::make_unique<Route>();
    route->reserve(elements);
    bool passesSequence = endsOpen;
    for (std::size_t i = 0; i < chain.size(); i += 2) {
        const RouteNetPin& a = chain[i];
        const RouteNetPin* b = i + 1 < chain.size() ? &chain[i + 1] : nullptr;
        if (b && !RouteSymbolIndex::SameSymbol(a, *b)) {
            route->push_back(RouteElement{index.KeyOf(a), 1, 1});
            route->push_back(RouteElement{index.KeyOf(*b), 1, 1});
            if (index.FactsAt(a.symbol).sequence || index.FactsAt(b->symbol).sequence) passesSequence = true;
        } else {
            route->push_back(RouteElement{index.KeyOf(a), static_cast<std::int16_t>(a.pinNumber),
                                          static_cast<std::int16_t>(b ? b->pinNumber : 0)});
            if (index.FactsAt(a.symbol).sequence) passesSequence = true;
        }
    }

    // A shorted bus: asked about once per build.
    if (route->empty() || (m_checkShort && !passesSequence)) {
        if (m_context.askShort == 1) {
            m_context.askShort = 0;
            if (AfxMessageBox(kShortedBusQuestion, MB_OKCANCEL) == IDCANCEL) {
                m_cancelled = true;
                return false;
            }
        }
    }

    if (m_highlights) {
        if (first && !startsAtIoOutput) m_builder.AddToList(m_maker.PointItem(*first));
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            if (i % 2 == 0) {
                // Inside a symbol; a unit's through link is drawn straight.
                if (!RouteSymbolIndex::SameSymbol(chain[i], chain[i + 1]))
                    m_builder.AddToList(m_maker.LinkItem(chain[i], chain[i + 1]));
            } else {
                m_builder.AddToList(m_maker.WireItem(chain[i], chain[i + 1]));
            }
        }
        if (last && !endsOpen) m_builder.AddToList(m_maker.PointItem(*last));
        m_builder.EndList();
    }
    m_routes.push_back(route.release());
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// The search
// ---------------------------------------------------------------------------
int RouteSearch(BuildContext& context, const char* startNet, const char* targetNet, const char* excludedNet,
                RouteLists& routes, RouteHighlightLists* highlights, bool checkShort) {
    const CHelper* store = g_extractionStore;
    if (!store) return kRouteSearchDone;
    const std::vector<_SymPin*>* startPins = startNet ? store->NodePins(startNet) : nullptr;
    if (!startPins && store->ioOutputs.empty()) return kRouteSearchDone;

    const RouteSymbolIndexScope scope(context, *store, RouteSymbolIndex::SearchParts(highlights != nullptr));
    const RouteSymbolIndex& index = scope.Index();
    // The nodes of the search, by number. Every node on the stack was made
    // after every node below it, and a node's parent before the node, so
    // when a node comes off the stack no node made after it is held by
    // anything: its number + 1 becomes the count of nodes in use, and the
    // later ones are made over. The nodes' addresses stay put.
    std::deque<RoutePathNode> nodes;
    std::size_t used = 0;
    // A node with its pin's symbol number, net number, contact kind and
    // name read once, for the chain to count them and for the step check; a
    // pin of the parent's own symbol has the parent's kind and name.
    auto makeNode = [&nodes, &used, &index](RoutePathNode* parent, const RouteNetPin& pin) {
        RoutePathNode node;
        if (parent && RouteSymbolIndex::SameSymbol(NetPinOf(*parent), pin)) {
            node = RoutePathNode{parent, pin.pin, parent->depth + 1, parent->contactKind, parent->contactName,
                                 parent->symbol, pin.net, pin.pinNumber, parent->contact};
        } else {
            const RouteSymbolFacts& facts = index.FactsAt(pin.symbol);
            const int kind = facts.convContactKind;
            const char* name = kind == 0 ? nullptr : facts.displayName;
            node = RoutePathNode{parent, pin.pin, parent ? parent->depth + 1 : 0, kind, name, pin.symbol, pin.net,
                                 pin.pinNumber, facts.contact};
        }
        if (used == nodes.size()) nodes.push_back(node);
        else nodes[used] = node;
        return &nodes[used++];
    };
    // Nets are told apart by their numbers: a net the store keeps no pin
    // list of is never stepped onto, so it is never the target nor excluded.
    auto numberOf = [&index](const char* net) { return net ? index.NetNumber(net) : RouteSymbolFacts::kNoNet; };
    const std::uint32_t targetNumber = numberOf(targetNet), excludedNumber = numberOf(excludedNet);

    RouteStorer storer(context, index, routes, highlights, checkShort);
    RouteChain chain(*store);
    std::vector<RouteNetPin> found; // the path being stored, root first
    auto storePath = [&storer, &found](const RoutePathNode* node, const RouteNetPin* last) {
        found.clear();
        for (const RoutePathNode* n = node; n; n = n->parent) found.push_back(NetPinOf(*n));
        std::reverse(found.begin(), found.end());
        if (last) found.push_back(*last);
        return storer.Store(found);
    };

    // Depth first from one start node; false when the user cancelled.
    std::vector<std::size_t> stack; // node numbers
    std::vector<RouteExitPin> exits;
    auto searchFrom = [&](const RouteNetPin& start) {
        // Nothing of the last start's search is held any more.
        while (chain.Size() > 0) chain.Pop();
        used = 0;
        makeNode(nullptr, start);
        stack.assign(1, 0);
        while (!stack.empty()) {
            const std::size_t number = stack.back();
            stack.pop_back();
            RoutePathNode* node = &nodes[number];
            chain.Enter(node);
            used = number + 1;

            // A route ends in an unpaired symbol or an IO input.
            const RouteSymbolFacts& facts = index.FactsAt(node->symbol);
            if (facts.endsRoute) {
                if (!storePath(node, nullptr)) return false;
                continue;
            }

            ExitPins(index, facts, NetPinOf(*node), exits);
            for (const RouteExitPin& way : exits) {
                const _SymPin* exit = nullptr;
                std::uint32_t netNumber = RouteSymbolFacts::kNoNet;
                if (!ExitNet(index, way, exit, netNumber)) continue;
                const RouteNetPin exitPin{exit, way.symbol, way.pin, netNumber};
                if (netNumber == targetNumber) {
                    if (!storePath(node, &exitPin)) return false;
                    continue;
                }
                // The excluded pole and any net already on the path are never
                // entered; the symbol's other exits are still followed.
                if (netNumber == excludedNumber || chain.HoldsNetNumber(netNumber)) continue;

                RoutePathNode* out = makeNode(node, exitPin);
                chain.Push(out);
                for (const RouteNetPin& next : index.NetPinsAt(netNumber)) {
                    if (next.pin == exit) continue;
                    // The step check on the kind and name read for the node; a
                    // refused step leaves no node.
                    const RoutePathNode* step = makeNode(out, next);
                    if (IsRouteStepAllowed(*step, chain))
                        stack.push_back(used - 1);
                    else
                        --used;
                }
                chain.Pop();
            }
        }
        return true;
    };

    // Start nodes: the pins of the start net, then pin 1 of every IO output,
    // searched from the last to the first (as a stack holding them all
    // would give them), each made only when its turn comes.
    const std::uint32_t startNumber = startPins ? index.NetNumber(startNet) : RouteSymbolFacts::kNoNet;
    const std::span<const RouteNetPin> starts =
        startNumber != RouteSymbolFacts::kNoNet ? index.NetPinsAt(startNumber) : std::span<const RouteNetPin>();
    // Room for about a route from every start, with two wire steps each.
    const std::size_t startCount = starts.size() + store->ioOutputs.size();
    storer.Reserve(startCount * 2, startCount);
    bool going = true;
    for (auto output = store->ioOutputs.rbegin(); going && output != store->ioOutputs.rend(); ++output) {
        const std::uint32_t symbol = index.SymbolNumber(*output);
        const RouteSymbolFacts& facts = index.FactsAt(symbol);
        if (const _SymPin* pin = facts.pins[0]) going = searchFrom(RouteNetPin{pin, symbol, pin->pin, facts.nets[0]});
    }
    for (auto start = starts.rbegin(); going && start != starts.rend(); ++start) going = searchFrom(*start);
    return storer.Finish();
}

int CheckBusShortAndStoreRoutes(BuildContext& context, const std::vector<PinChain>& chains, RouteLists& routes,
                                RouteHighlightLists* highlights, bool checkShort) {
    const CHelper* store = g_extractionStore;
    if (!store) return kRouteSearchDone;
    const RouteSymbolIndexScope scope(context, *store, RouteSymbolIndex::SearchParts(highlights != nullptr));
    const RouteSymbolIndex& index = scope.Index();
    RouteStorer storer(context, index, routes, highlights, checkShort);
    std::size_t wireSteps = 0;
    for (const PinChain& chain : chains) wireSteps += chain.size() / 2;
    storer.Reserve(wireSteps, chains.size());
    std::vector<RouteNetPin> path;
    for (const PinChain& chain : chains) {
        path.clear();
        for (const _SymPin* pin : chain)
            path.push_back(RouteNetPin{pin, index.SymbolNumber(pin->key), pin->pin, index.NetNumber(pin->net)});
        if (!storer.Store(path)) break;
    }
    return storer.Finish();
}
