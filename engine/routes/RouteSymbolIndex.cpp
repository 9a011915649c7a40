#include "engine/routes/RouteSymbolIndex.h"

#include <cstdint>

namespace {

const RouteSymbolFacts kNoFacts{};

std::size_t HashOf(const SymKey& key) {
    const auto a = reinterpret_cast<std::uintptr_t>(key.drawingPath);
    const auto b = reinterpret_cast<std::uintptr_t>(key.handle);
    std::uint64_t h = (static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(b);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

} // namespace

RouteSymbolIndex::RouteSymbolIndex(const CHelper& store, const PinPointMap* pinPoints) : m_store(store) {
    m_slots.resize(64);
    for (const auto& [key, name] : store.displayNames) Filed(key).displayName = name;
    for (const auto& [key, links] : store.unitThroughLinks) Filed(key).unitThroughLinks = &links;
    for (const auto& [key, pairs] : store.throughPinPairs) Filed(key).throughPinPairs = &pairs;
    // A make contact counts before any other kind (as ConvContactKind asks).
    for (const SymKey& key : store.convOtherContacts) Filed(key).convContactKind = 2;
    for (const SymKey& key : store.convMakeContacts) Filed(key).convContactKind = 1;
    for (const SymKey& key : store.unpairedSymbols) Filed(key).endsRoute = true;
    for (const SymKey& key : store.ioInputs) Filed(key).endsRoute = true;
    for (const SymKey& key : store.ioOutputs) Filed(key).ioOutput = true;
    for (const SymKey& key : store.sequenceSymbols) Filed(key).sequence = true;
    for (const SymKey& key : store.terminals) Filed(key).terminal = true;
    for (const auto& [node, pin] : store.pinNodes.Items())
        if (node.pin >= 1 && node.pin <= RouteSymbolFacts::kIndexedPins) Filed(node.key).pins[node.pin - 1] = pin;
    if (pinPoints)
        for (const auto& [key, points] : *pinPoints) Filed(key).pinPoints = &points;
}

std::size_t RouteSymbolIndex::Probe(const SymKey& key) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = HashOf(key) & mask;
    while (m_slots[i].used && m_slots[i].key != key) i = (i + 1) & mask;
    return i;
}

void RouteSymbolIndex::Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (Slot& slot : old)
        if (slot.used) m_slots[Probe(slot.key)] = slot;
}

RouteSymbolFacts& RouteSymbolIndex::Filed(const SymKey& key) {
    std::size_t i = Probe(key);
    if (!m_slots[i].used) {
        if ((m_size + 1) * 4 > m_slots.size() * 3) {
            Grow();
            i = Probe(key);
        }
        m_slots[i].key = key;
        m_slots[i].used = true;
        ++m_size;
    }
    return m_slots[i].facts;
}

const RouteSymbolFacts& RouteSymbolIndex::Facts(const SymKey& key) const {
    const Slot& slot = m_slots[Probe(key)];
    return slot.used ? slot.facts : kNoFacts;
}

_SymPin* RouteSymbolIndex::PinNode(const SymKey& key, int pin) const {
    if (pin >= 1 && pin <= RouteSymbolFacts::kIndexedPins) return Facts(key).pins[pin - 1];
    return m_store.PinNode(key, pin);
}
