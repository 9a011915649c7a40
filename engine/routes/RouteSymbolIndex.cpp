#include "engine/routes/RouteSymbolIndex.h"

#include <algorithm>

namespace {

// The key of an entry of a store table: a set's entry, a map entry's key, a
// pin node's symbol.
const SymKey& EntryKey(const SymKey& key) { return key; }
template <class V>
const SymKey& EntryKey(const std::pair<const SymKey, V>& entry) {
    return entry.first;
}
const SymKey& EntryKey(const PinNodeTable::Entry& entry) { return entry.first.key; }

} // namespace

RouteSymbolIndex::RouteSymbolIndex(const CHelper& store, const PinPointMap* pinPoints, unsigned parts)
    : m_store(store), m_parts(parts & (kSearchFacts | kElementFacts)) {
    if (pinPoints) m_parts |= kPinPoints;
    const bool search = Holds(kSearchFacts), element = Holds(kElementFacts);
    // Nearly every symbol has a display name and pin points: room for them
    // all at once rather than growing through them, and for the few symbols
    // that have neither (a power source, a symbol known only by its pins),
    // so that the records are not all copied for the last of them. Room
    // never filed is never touched.
    const std::size_t most = std::max({store.displayNames.size(), element ? store.symbolTexts.size() : 0,
                                       pinPoints ? pinPoints->size() : 0});
    m_facts.Reserve(most, most / 8 + 64);
    // Every table is walked in the order of its keys, the order in which
    // the first walk files the records: each walk finds its records near
    // the last one it found.
    auto walk = [this](const auto& table, auto&& set) {
        std::uint32_t cursor = 0;
        for (const auto& entry : table) set(m_facts.At(m_facts.FiledNumberNear(cursor, EntryKey(entry))), entry);
    };
    walk(store.displayNames, [](RouteSymbolFacts& f, const auto& e) { f.displayName = e.second; });
    walk(store.unitThroughLinks, [](RouteSymbolFacts& f, const auto& e) { f.unitThroughLinks = &e.second; });
    walk(store.terminals, [](RouteSymbolFacts& f, const SymKey&) { f.terminal = true; });
    walk(store.ioOutputs, [](RouteSymbolFacts& f, const SymKey&) { f.ioOutput = true; });
    walk(store.ioInputs, [](RouteSymbolFacts& f, const SymKey&) {
        f.endsRoute = true;
        f.ioInput = true;
    });
    if (search) {
        walk(store.throughPinPairs, [](RouteSymbolFacts& f, const auto& e) { f.HoldPairs(e.second); });
        // A make contact counts before any other kind (as ConvContactKind
        // asks); its number is that of its kind and name, known by now.
        auto contact = [this](RouteSymbolFacts& f, std::uint8_t kind) {
            if (f.convContactKind != 0) return; // a make contact in the other set too
            f.convContactKind = kind;
            f.contact = f.displayName ? ContactNumber(kind, f.displayName) : RouteSymbolFacts::kNoContact;
        };
        walk(store.convMakeContacts, [&contact](RouteSymbolFacts& f, const SymKey&) { contact(f, 1); });
        walk(store.convOtherContacts, [&contact](RouteSymbolFacts& f, const SymKey&) { contact(f, 2); });
        walk(store.unpairedSymbols, [](RouteSymbolFacts& f, const SymKey&) { f.endsRoute = true; });
        walk(store.sequenceSymbols, [](RouteSymbolFacts& f, const SymKey&) { f.sequence = true; });
        // Each pin's net by its number, read from the pin node beside its
        // entry: the nets are numbered first.
        NumberNets(store);
        // A symbol's next pin mostly lies on the net of the pin before it
        // (the net between two symbols of a rung): that net's number is kept
        // and the table asked only for another net.
        const char* lastNet = nullptr;
        std::uint32_t lastNumber = RouteSymbolFacts::kNoNet;
        walk(store.pinNodes.Items(), [this, &lastNet, &lastNumber](RouteSymbolFacts& f, const auto& e) {
            if (e.first.pin < 1 || e.first.pin > RouteSymbolFacts::kIndexedPins) return;
            f.pins[e.first.pin - 1] = e.second;
            if (!e.second) {
                f.nets[e.first.pin - 1] = RouteSymbolFacts::kNoNet;
                return;
            }
            if (e.second->net != lastNet || !lastNet) {
                lastNet = e.second->net;
                lastNumber = NetNumber(lastNet);
            }
            f.nets[e.first.pin - 1] = lastNumber;
        });
    }
    if (element) {
        walk(store.symbolTexts, [](RouteSymbolFacts& f, const auto& e) { f.texts = &e.second; });
        walk(store.relayValues, [](RouteSymbolFacts& f, const auto& e) { f.relay = &e.second; });
        walk(store.convSymbols, [](RouteSymbolFacts& f, const SymKey&) { f.conv = true; });
        walk(store.keepSetPins, [](RouteSymbolFacts& f, const auto&) { f.keepSet = true; });
        walk(store.bypassSymbols, [](RouteSymbolFacts& f, const SymKey&) { f.bypass = true; });
    }
    if (pinPoints) HoldPinPoints(*pinPoints);
    // Every symbol is filed: the net lists can give each pin its symbol's number.
    if (search) GatherNets(store);
}

void RouteSymbolIndex::HoldPinPoints(const PinPointMap& pinPoints) {
    // The last walk that files records: the arrays are made for the records
    // filed so far and grow for the few that it files.
    constexpr std::size_t kPins = RouteSymbolFacts::kIndexedPins;
    m_heldPointPins.assign(m_facts.Size(), 0);
    m_heldPoints.resize(m_facts.Size() * kPins);
    std::uint32_t cursor = 0;
    for (const auto& [key, list] : pinPoints) {
        const std::uint32_t number = m_facts.FiledNumberNear(cursor, key);
        m_facts.At(number).pinPoints = &list;
        if (number >= m_heldPointPins.size()) {
            m_heldPointPins.resize(std::size_t{number} + 1, 0);
            m_heldPoints.resize(m_heldPointPins.size() * kPins);
        }
        // A list holds each pin once, in the order of the pins.
        std::uint8_t held = 0;
        for (const auto& [pin, point] : list) {
            if (pin > static_cast<int>(kPins)) break;
            if (pin < 1) continue;
            held |= static_cast<std::uint8_t>(1u << (pin - 1));
            m_heldPoints[std::size_t{number} * kPins + static_cast<std::size_t>(pin - 1)] = point;
        }
        m_heldPointPins[number] = held;
    }
}

void RouteSymbolIndex::NumberNets(const CHelper& store) {
    // Numbered in the order of the store's pin lists, the order their lists
    // are gathered in.
    // The same walk counts the lists' pins, for the room GatherNets makes.
    m_netNumbers.Reserve(store.netPins.Count());
    m_listedPins = 0;
    for (const auto& [net, list] : store.netPins.Items()) {
        m_netNumbers.File(net, static_cast<std::uint32_t>(m_netNumbers.Size()));
        m_listedPins += list->size();
    }
}

void RouteSymbolIndex::GatherNets(const CHelper& store) {
    m_netRanges.reserve(store.netPins.Count());
    m_netPins.reserve(m_listedPins);
    // Every net is numbered before the lists are read: a pin of a list of
    // nets joined through terminals may lie on another net of the list.
    std::uint32_t cursor = 0;
    for (const auto& [net, list] : store.netPins.Items()) {
        const std::uint32_t number = static_cast<std::uint32_t>(m_netRanges.size());
        NetRange& range = m_netRanges.emplace_back();
        range.name = net;
        range.begin = static_cast<std::uint32_t>(m_netPins.size());
        for (const _SymPin* pin : *list)
            m_netPins.push_back(RouteNetPin{pin, m_facts.NumberNear(cursor, pin->key), pin->pin,
                                            pin->net == net ? number : NetNumber(pin->net)});
        range.end = static_cast<std::uint32_t>(m_netPins.size());
    }
}

std::span<RouteHighlightData::NetTables* const> RouteSymbolIndex::HighlightTables(RouteHighlightData& data) const {
    if (m_highlightSerial != data.Serial()) {
        std::vector<const char*> names;
        names.reserve(m_netRanges.size());
        for (const NetRange& range : m_netRanges) names.push_back(range.name);
        m_highlightTables.assign(names.size(), nullptr);
        data.TablesOfNets(names, m_highlightTables);
        m_highlightSerial = data.Serial();
    }
    return m_highlightTables;
}

std::uint32_t RouteSymbolIndex::ContactNumber(int kind, const char* displayName) {
    PooledTextTable<std::uint32_t>& numbers = m_contactNumbers[kind - 1];
    if (const std::uint32_t* known = numbers.Find(displayName)) return *known;
    return numbers.File(displayName, m_contactCount++);
}

std::uint32_t RouteSymbolIndex::NetNumber(const char* net) const {
    const std::uint32_t* number = m_netNumbers.Find(net);
    return number ? *number : RouteSymbolFacts::kNoNet;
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
