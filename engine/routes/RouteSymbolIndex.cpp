#include "engine/routes/RouteSymbolIndex.h"

namespace {

const RouteSymbolFacts kNoFacts{};

} // namespace

RouteSymbolIndex::RouteSymbolIndex(const CHelper& store, const PinPointMap* pinPoints) : m_store(store) {
    for (const auto& [key, name] : store.displayNames) m_facts.Filed(key).displayName = name;
    for (const auto& [key, links] : store.unitThroughLinks) m_facts.Filed(key).unitThroughLinks = &links;
    for (const auto& [key, pairs] : store.throughPinPairs) m_facts.Filed(key).throughPinPairs = &pairs;
    // A make contact counts before any other kind (as ConvContactKind asks).
    for (const SymKey& key : store.convOtherContacts) m_facts.Filed(key).convContactKind = 2;
    for (const SymKey& key : store.convMakeContacts) m_facts.Filed(key).convContactKind = 1;
    for (const SymKey& key : store.unpairedSymbols) m_facts.Filed(key).endsRoute = true;
    for (const SymKey& key : store.ioInputs) m_facts.Filed(key).endsRoute = true;
    for (const SymKey& key : store.ioOutputs) m_facts.Filed(key).ioOutput = true;
    for (const SymKey& key : store.sequenceSymbols) m_facts.Filed(key).sequence = true;
    for (const SymKey& key : store.terminals) m_facts.Filed(key).terminal = true;
    for (const auto& [node, pin] : store.pinNodes.Items())
        if (node.pin >= 1 && node.pin <= RouteSymbolFacts::kIndexedPins) m_facts.Filed(node.key).pins[node.pin - 1] = pin;
    if (pinPoints)
        for (const auto& [key, points] : *pinPoints) m_facts.Filed(key).pinPoints = &points;
}

const RouteSymbolFacts& RouteSymbolIndex::Facts(const SymKey& key) const {
    const RouteSymbolFacts* facts = m_facts.Find(key);
    return facts ? *facts : kNoFacts;
}

_SymPin* RouteSymbolIndex::PinNode(const SymKey& key, int pin) const {
    if (pin >= 1 && pin <= RouteSymbolFacts::kIndexedPins) return Facts(key).pins[pin - 1];
    return m_store.PinNode(key, pin);
}
