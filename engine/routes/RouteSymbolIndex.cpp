#include "engine/routes/RouteSymbolIndex.h"

#include <algorithm>

namespace {

const RouteSymbolFacts kNoFacts{};

} // namespace

RouteSymbolIndex::RouteSymbolIndex(const CHelper& store, const PinPointMap* pinPoints, unsigned parts)
    : m_store(store), m_parts(parts & (kSearchFacts | kElementFacts)) {
    if (pinPoints) m_parts |= kPinPoints;
    const bool search = Holds(kSearchFacts), element = Holds(kElementFacts);
    // Nearly every symbol has a display name: room for them all at once
    // rather than growing through them.
    m_facts.Reserve(std::max(store.displayNames.size(), element ? store.symbolTexts.size() : 0));
    for (const auto& [key, name] : store.displayNames) m_facts.Filed(key).displayName = name;
    for (const auto& [key, links] : store.unitThroughLinks) m_facts.Filed(key).unitThroughLinks = &links;
    for (const SymKey& key : store.terminals) m_facts.Filed(key).terminal = true;
    for (const SymKey& key : store.ioOutputs) m_facts.Filed(key).ioOutput = true;
    for (const SymKey& key : store.ioInputs) {
        RouteSymbolFacts& facts = m_facts.Filed(key);
        facts.endsRoute = true;
        facts.ioInput = true;
    }
    if (search) {
        for (const auto& [key, pairs] : store.throughPinPairs) m_facts.Filed(key).throughPinPairs = &pairs;
        // A make contact counts before any other kind (as ConvContactKind asks).
        for (const SymKey& key : store.convOtherContacts) m_facts.Filed(key).convContactKind = 2;
        for (const SymKey& key : store.convMakeContacts) m_facts.Filed(key).convContactKind = 1;
        for (const SymKey& key : store.unpairedSymbols) m_facts.Filed(key).endsRoute = true;
        for (const SymKey& key : store.sequenceSymbols) m_facts.Filed(key).sequence = true;
        for (const auto& [node, pin] : store.pinNodes.Items())
            if (node.pin >= 1 && node.pin <= RouteSymbolFacts::kIndexedPins)
                m_facts.Filed(node.key).pins[node.pin - 1] = pin;
    }
    if (element) {
        for (const auto& [key, texts] : store.symbolTexts) m_facts.Filed(key).texts = &texts;
        for (const auto& [key, relay] : store.relayValues) m_facts.Filed(key).relay = &relay;
        for (const SymKey& key : store.convSymbols) m_facts.Filed(key).conv = true;
        for (const auto& [key, pins] : store.keepSetPins) m_facts.Filed(key).keepSet = true;
        for (const SymKey& key : store.bypassSymbols) m_facts.Filed(key).bypass = true;
    }
    if (pinPoints)
        for (const auto& [key, points] : *pinPoints) m_facts.Filed(key).pinPoints = &points;
    // Every symbol is filed: the net lists can give each pin its symbol's number.
    if (search) GatherNets(store);
}

namespace {

std::size_t NetHash(const char* net) {
    std::uint64_t h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(net)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

} // namespace

std::size_t RouteSymbolIndex::NetSlotOf(const char* net) const {
    const std::size_t mask = m_netSlots.size() - 1;
    std::size_t i = NetHash(net) & mask;
    while (m_netSlots[i].net && m_netSlots[i].net != net) i = (i + 1) & mask;
    return i;
}

void RouteSymbolIndex::GatherNets(const CHelper& store) {
    const std::size_t nets = store.netPins.Count();
    std::size_t slots = 16;
    while (slots < nets * 2) slots *= 2;
    m_netSlots.assign(slots, NetSlot{});
    m_netRanges.reserve(nets);
    std::size_t pins = 0;
    for (const auto& [net, list] : store.netPins.Items()) pins += list->size();
    m_netPins.reserve(pins);
    for (const auto& [net, list] : store.netPins.Items()) {
        NetSlot& slot = m_netSlots[NetSlotOf(net)];
        slot = NetSlot{net, static_cast<std::uint32_t>(m_netRanges.size())};
        NetRange& range = m_netRanges.emplace_back();
        range.begin = static_cast<std::uint32_t>(m_netPins.size());
        for (const _SymPin* pin : *list) m_netPins.push_back(RouteNetPin{pin, m_facts.NumberOf(pin->key)});
        range.end = static_cast<std::uint32_t>(m_netPins.size());
    }
    for (std::size_t r = 0; r < m_facts.Size(); ++r) {
        RouteSymbolFacts& facts = m_facts.At(static_cast<std::uint32_t>(r));
        for (int k = 0; k < RouteSymbolFacts::kIndexedPins; ++k)
            if (facts.pins[k]) facts.nets[k] = NetNumber(facts.pins[k]->net);
    }
}

std::uint32_t RouteSymbolIndex::NetNumber(const char* net) const {
    if (!net || m_netSlots.empty()) return RouteSymbolFacts::kNoNet;
    const NetSlot& slot = m_netSlots[NetSlotOf(net)];
    return slot.net ? slot.number : RouteSymbolFacts::kNoNet;
}

const RouteSymbolFacts& RouteSymbolIndex::FactsAt(std::uint32_t symbol) const {
    return symbol == kNoSymbol ? kNoFacts : m_facts.At(symbol);
}

const RouteSymbolFacts& RouteSymbolIndex::Facts(const SymKey& key) const {
    const RouteSymbolFacts* facts = m_facts.Find(key);
    return facts ? *facts : kNoFacts;
}

_SymPin* RouteSymbolIndex::PinNode(const SymKey& key, int pin) const {
    if (pin >= 1 && pin <= RouteSymbolFacts::kIndexedPins) return Facts(key).pins[pin - 1];
    return m_store.PinNode(key, pin);
}

bool RouteSymbolIndex::PinPoint(const RouteSymbolFacts& facts, int pin, XqGePoint2d& point) {
    if (!facts.pinPoints) return false;
    auto it = facts.pinPoints->find(pin);
    if (it == facts.pinPoints->end()) return false;
    point = it->second;
    return true;
}

RouteSymbolIndexScope::RouteSymbolIndexScope(BuildContext& context, const CHelper& store, unsigned parts)
    : m_context(context), m_previous(context.symbolIndex) {
    if (m_previous && m_previous->Holds(parts)) return;
    const PinPointMap* points = nullptr;
    if (parts & RouteSymbolIndex::kPinPoints) points = context.pinPointSource ? context.pinPointSource : &context.pinPoints;
    m_own = std::make_unique<RouteSymbolIndex>(store, points, parts);
    context.symbolIndex = m_own.get();
}

RouteSymbolIndexScope::~RouteSymbolIndexScope() {
    if (m_own) m_context.symbolIndex = m_previous;
}
