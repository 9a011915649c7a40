#pragma once
// What a start asks about each symbol, gathered from the extraction store's
// tables once into one hash table keyed by SymKey. For the route search: the
// sets the symbol is in, its display name, its pin nodes 1 to 4, its ways
// through (unit through links, terminal, through-pin pairs) and its pin
// connection points; for the element making of the model build: its relay
// value, its texts and the kind sets it is in. One probe then answers what
// took a lookup into each of the store's ordered tables. The index only
// reads: every answer is the one the store's tables give (it holds pointers
// into them), so the index must not outlive them nor be kept across a
// change of the store.

#include "engine/modelbuild/BuildContext.h"
#include "engine/modelbuild/SymKeyHashTable.h"
#include "extraction/ExtractionStore.h"
#include "extraction/PooledTextTable.h"
#include "ui/drawingdisplay/RouteHighlightData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

// One symbol's facts; a symbol the store knows nothing of has the empty
// record (every flag false, every pointer null, no net). A record fills two
// cache lines: the first holds what only the route search reads, the
// second what the element making reads (and the search's flags), so that
// making an element reads one line of its symbol's record.
struct alignas(64) RouteSymbolFacts {
    static constexpr int kIndexedPins = 4;
    static constexpr std::uint32_t kNoNet = 0xFFFFFFFFu;
    static constexpr std::size_t kHeldPairs = 4;
    static constexpr std::uint8_t kPairsApart = 0xFF;
    static constexpr std::uint32_t kNoContact = 0xFFFFFFFFu;

    // ---- read by the route search ----
    _SymPin* pins[kIndexedPins] = {};                          // pin nodes 1 to 4
    // The number of the net of each of pins 1 to 4 in the index
    // (RouteSymbolIndex::NetPinsAt); kNoNet for no pin, or a net the store
    // keeps no pin list of.
    std::uint32_t nets[kIndexedPins] = {kNoNet, kNoNet, kNoNet, kNoNet};
    const ThroughPinPairList* throughPinPairs = nullptr;       // throughPinPairs
    const PinPointList* pinPoints = nullptr; // the context's pin points

    // ---- read by the element making (and the search's flags) ----
    alignas(64) const std::set<SymKey>* unitThroughLinks = nullptr; // unitThroughLinks
    const char* displayName = nullptr;                         // displayNames
    const std::string* relay = nullptr;                        // relayValues
    const SymbolTexts* texts = nullptr;                        // symbolTexts
    std::uint8_t convContactKind = 0;                          // 1 make, 2 other (RouteChain::ConvContactKind)
    bool endsRoute = false;                                    // unpairedSymbols or ioInputs
    bool ioInput = false;                                      // ioInputs
    bool ioOutput = false;                                     // ioOutputs
    bool sequence = false;                                     // sequenceSymbols
    bool terminal = false;                                     // terminals
    bool conv = false;                                         // convSymbols
    bool keepSet = false;                                      // keepSetPins
    bool bypass = false;                                       // bypassSymbols
    // The through-pin pairs, in their order, copied beside the flags when
    // there are at most kHeldPairs (heldPairCount of them), so that a step
    // through the symbol reads them with the line it reads already;
    // kPairsApart when there are more (read from throughPinPairs then).
    std::uint8_t heldPairCount = 0;
    ThroughPinPair heldPairs[kHeldPairs] = {};
    // With kSearchFacts, for a CONV contact with a display name: the number
    // of its kind and display name among those of the index
    // (RouteSymbolIndex::ContactCount), alike for the contacts of one device
    // and kind; kNoContact for every other symbol.
    std::uint32_t contact = kNoContact;

    // The symbol's through-pin pairs as throughPinPairs holds them (none
    // when it is null).
    std::span<const ThroughPinPair> ThroughPairs() const {
        if (heldPairCount != kPairsApart) return std::span<const ThroughPinPair>(heldPairs, heldPairCount);
        return std::span<const ThroughPinPair>(throughPinPairs->data(), throughPinPairs->size());
    }
    // Files the list as the symbol's throughPinPairs.
    void HoldPairs(const ThroughPinPairList& pairs) {
        throughPinPairs = &pairs;
        if (pairs.size() > kHeldPairs) {
            heldPairCount = kPairsApart;
            return;
        }
        heldPairCount = static_cast<std::uint8_t>(pairs.size());
        std::copy(pairs.begin(), pairs.end(), heldPairs);
    }
};
static_assert(sizeof(RouteSymbolFacts) == 128, "two cache lines a record");
static_assert(offsetof(RouteSymbolFacts, heldPairs) + sizeof(RouteSymbolFacts::heldPairs) <= 128,
              "the held pairs in the second line");
static_assert(offsetof(RouteSymbolFacts, contact) >= 64, "the contact number beside the flags");

// A pin of a net's pin list as the index holds it: the pin node, the
// number of its symbol's record (RouteSymbolIndex::kNoSymbol when the
// symbol has none), the pin's number (pin->pin) and the number of the pin's
// own net (RouteSymbolFacts::kNoNet when it has none; a list of nets joined
// through terminals holds the pins of each), so that a walk along the lists
// tells symbols, pins and nets apart without reading the pin nodes.
struct RouteNetPin {
    const _SymPin* pin = nullptr;
    std::uint32_t symbol = 0;
    std::int32_t pinNumber = 0;
    std::uint32_t net = RouteSymbolFacts::kNoNet;
};

class RouteSymbolIndex {
public:
    static constexpr std::uint32_t kNoSymbol = SymKeyHashTable<RouteSymbolFacts>::kNone;

    // What an index holds beside the display names, unit through links,
    // terminals and IO sets, which every index holds.
    enum Parts : unsigned {
        kSearchFacts = 1u,  // pin nodes, through-pin pairs, CONV contact kinds, unpaired and sequence sets
        kPinPoints = 2u,    // the pin points given
        kElementFacts = 4u, // relay values, texts, CONV, keep-set and bypass sets
    };

    // The facts of every symbol of the store, those of the parts asked for,
    // with the pin points of pinPoints (none when null; kPinPoints is held
    // only when they are given).
    RouteSymbolIndex(const CHelper& store, const PinPointMap* pinPoints,
                     unsigned parts = kSearchFacts | kElementFacts);

    // What the route search asks for: its facts, and the pin points when it
    // makes highlights.
    static unsigned SearchParts(bool withPinPoints) { return kSearchFacts | (withPinPoints ? kPinPoints : 0u); }
    // Whether the index holds every one of the parts.
    bool Holds(unsigned parts) const { return (m_parts & parts) == parts; }

    const RouteSymbolFacts& Facts(const SymKey& key) const;
    // Symbols by number: the number of a symbol's record (kNoSymbol when
    // it has none), and the record of a number (the empty record for
    // kNoSymbol). A walk that keeps the numbers asks no key again.
    std::uint32_t SymbolNumber(const SymKey& key) const { return m_facts.NumberOf(key); }
    // Facts for a walk in the order of the symbols in their drawings (the
    // elements of routes one after another): the records just after the
    // last one found (cursor, which becomes the number found) are looked at
    // before the table is probed.
    const RouteSymbolFacts& FactsNear(std::uint32_t& cursor, const SymKey& key) const {
        return FactsAt(m_facts.NumberNear(cursor, key));
    }
    std::uint32_t SymbolNumberNear(std::uint32_t& cursor, const SymKey& key) const {
        return m_facts.NumberNear(cursor, key);
    }
    const RouteSymbolFacts& FactsAt(std::uint32_t symbol) const {
        return symbol == kNoSymbol ? kNoFacts : m_facts.At(symbol);
    }
    // The key of a symbol's record (symbol must not be kNoSymbol).
    const SymKey& KeyAt(std::uint32_t symbol) const { return m_facts.KeyAt(symbol); }
    // The key of the pin's symbol, read from the index when the symbol has
    // a record, from the pin node otherwise.
    const SymKey& KeyOf(const RouteNetPin& pin) const {
        return pin.symbol == kNoSymbol ? pin.pin->key : m_facts.KeyAt(pin.symbol);
    }
    // Whether two pins lie on one symbol: by their records' numbers, by
    // their keys when neither symbol has a record.
    static bool SameSymbol(const RouteNetPin& a, const RouteNetPin& b) {
        if (a.symbol != kNoSymbol || b.symbol != kNoSymbol) return a.symbol == b.symbol;
        return a.pin->key == b.pin->key;
    }

    // Nets by number, with kSearchFacts: the number of a pooled net
    // (RouteSymbolFacts::kNoNet when the store keeps no pin list of it), and
    // the net's pin list in the order of store.NodePins, each pin with its
    // symbol's number. The lists of one index lie in one array, net after
    // net in the order of the store's pin lists.
    std::uint32_t NetNumber(const char* net) const;
    std::span<const RouteNetPin> NetPinsAt(std::uint32_t net) const {
        const NetRange& range = m_netRanges[net];
        return std::span<const RouteNetPin>(m_netPins.data() + range.begin, range.end - range.begin);
    }
    // The nets numbered (0 to this - 1); none without kSearchFacts.
    std::size_t NetCount() const { return m_netRanges.size(); }
    // The route highlight data's entries of the nets by number (what
    // data.TablesOfNet gives each net's pooled name), looked up all at once
    // at the first ask for the data and kept for the later asks, as every
    // search over the index asks for them again.
    std::span<RouteHighlightData::NetTables* const> HighlightTables(RouteHighlightData& data) const;
    // The pooled name of the pin's net (pin->net): read from the index by
    // the net's number, from the pin node when it has none.
    const char* NetName(const RouteNetPin& pin) const {
        return pin.net == RouteSymbolFacts::kNoNet ? pin.pin->net : m_netRanges[pin.net].name;
    }
    // The pin node as store.PinNode gives it.
    _SymPin* PinNode(const SymKey& key, int pin) const;
    // The pin's point as the pin points given hold it; false when they hold
    // none (or none were given).
    static bool PinPoint(const RouteSymbolFacts& facts, int pin, XqGePoint2d& point);
    // The same for the pin of the symbol of that number (none for
    // kNoSymbol): pins 1 to 4 read from the index's own copy of their
    // points, which lie by the symbols' numbers in one array, so that the
    // points of a route's symbols, near one another in their numbers, are
    // read without the pin points' lists; every other pin from its list.
    bool PinPointAt(std::uint32_t symbol, int pin, XqGePoint2d& point) const {
        const unsigned k = static_cast<unsigned>(pin - 1);
        if (k < RouteSymbolFacts::kIndexedPins && symbol < m_heldPointPins.size()) {
            if ((m_heldPointPins[symbol] >> k & 1u) == 0) return false;
            point = m_heldPoints[std::size_t{symbol} * RouteSymbolFacts::kIndexedPins + k];
            return true;
        }
        return PinPoint(FactsAt(symbol), pin, point);
    }
    std::size_t Size() const { return m_facts.Size(); }
    // The contact numbers given (RouteSymbolFacts::contact): 0 to this - 1.
    std::size_t ContactCount() const { return m_contactCount; }

private:
    static inline const RouteSymbolFacts kNoFacts{}; // the record of a symbol without one
    struct NetRange {
        std::uint32_t begin = 0, end = 0;
        const char* name = nullptr; // pooled, the key of the store's pin list
    };
    void NumberNets(const CHelper& store);
    void GatherNets(const CHelper& store);
    void HoldPinPoints(const PinPointMap& pinPoints);

    const CHelper& m_store;
    unsigned m_parts = 0;
    SymKeyHashTable<RouteSymbolFacts> m_facts;
    std::vector<RouteNetPin> m_netPins;
    std::vector<NetRange> m_netRanges;
    PooledTextTable<std::uint32_t> m_netNumbers; // pooled net -> its number
    std::size_t m_listedPins = 0;                // pins of the store's lists, counted by NumberNets
    // With kPinPoints, by symbol number: the points of pins 1 to 4 (four a
    // symbol) and which of them the symbol's list holds (bit k for pin
    // k + 1); a symbol's entries are those of its list, none without one.
    std::vector<XqGePoint2d> m_heldPoints;
    std::vector<std::uint8_t> m_heldPointPins;
    // HighlightTables of the data of the serial (0: none asked yet).
    mutable std::vector<RouteHighlightData::NetTables*> m_highlightTables;
    mutable std::uint64_t m_highlightSerial = 0;
    // Pooled display name -> contact number, one table per contact kind.
    PooledTextTable<std::uint32_t> m_contactNumbers[2];
    std::uint32_t m_contactCount = 0;
    std::uint32_t ContactNumber(int kind, const char* displayName);
};

// While it lives, the context has a symbol index over the store that holds
// the parts asked for: the one it had already when that one holds them, else
// one gathered for the scope with those parts -- kPinPoints from the
// context's pin point source, else its own copy -- which stands on the
// context until the scope ends and the index it had comes back.
class RouteSymbolIndexScope {
public:
    RouteSymbolIndexScope(BuildContext& context, const CHelper& store, unsigned parts);
    ~RouteSymbolIndexScope();
    RouteSymbolIndexScope(const RouteSymbolIndexScope&) = delete;
    RouteSymbolIndexScope& operator=(const RouteSymbolIndexScope&) = delete;

    const RouteSymbolIndex& Index() const { return *m_context.symbolIndex; }

private:
    BuildContext& m_context;
    const RouteSymbolIndex* m_previous = nullptr;
    std::unique_ptr<RouteSymbolIndex> m_own;
};
