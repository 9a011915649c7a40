#pragma once
// What the route search asks about each symbol, gathered from the
// extraction store's tables once per search into one hash table keyed by
// SymKey: the sets the symbol is in, its display name, its pin nodes 1 to 4,
// its ways through (unit through links, terminal, through-pin pairs) and its
// pin connection points. One probe then answers what took a lookup into each
// of the store's ordered tables. The index only reads: every answer is the
// one the store's tables give (it holds pointers into them), so the index
// must not outlive them nor be kept across a change of the store.

#include "engine/modelbuild/BuildContext.h"
#include "engine/modelbuild/SymKeyHashTable.h"
#include "extraction/ExtractionStore.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// One symbol's facts; a symbol the store knows nothing of has the empty
// record (every flag false, every pointer null).
struct RouteSymbolFacts {
    static constexpr int kIndexedPins = 4;

    const char* displayName = nullptr;                         // displayNames
    const std::set<SymKey>* unitThroughLinks = nullptr;        // unitThroughLinks
    const std::vector<ThroughPinPair>* throughPinPairs = nullptr; // throughPinPairs
    const std::pmr::map<int, XqGePoint2d>* pinPoints = nullptr; // the context's pin points
    _SymPin* pins[kIndexedPins] = {};                          // pin nodes 1 to 4
    std::uint8_t convContactKind = 0;                          // 1 make, 2 other (RouteChain::ConvContactKind)
    bool endsRoute = false;                                    // unpairedSymbols or ioInputs
    bool ioOutput = false;                                     // ioOutputs
    bool sequence = false;                                     // sequenceSymbols
    bool terminal = false;                                     // terminals
};

class RouteSymbolIndex {
public:
    // The facts of every symbol of the store, with the pin points of
    // pinPoints (none when null).
    RouteSymbolIndex(const CHelper& store, const PinPointMap* pinPoints);

    const RouteSymbolFacts& Facts(const SymKey& key) const;
    // The pin node as store.PinNode gives it.
    _SymPin* PinNode(const SymKey& key, int pin) const;
    std::size_t Size() const { return m_facts.Size(); }

private:
    const CHelper& m_store;
    SymKeyHashTable<RouteSymbolFacts> m_facts;
};
