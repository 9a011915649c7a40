#include "extraction/NetConnectivity.h"

#include "extraction/HandleText.h"
#include "extraction/SortByRuns.h"
#include "extraction/WireNetItemSet.h"

#include "platform/cad/core/XqGeometryOps.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/wiring/WireNetWalk.h"
#include "platform/product/wiring/WireNetwork.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <strings.h>
#include <utility>

double g_pointTolerance = 0.0001;

namespace {

// The entry of the key in an ordered table, made of args when the key is
// new. Keys are mostly filed in the table's order, each right after the one
// filed before it: last (the entry this gave last, or the table's end) is
// the hint for where the key goes, and a wrong one costs a search.
template <class Table, class Key, class... Args>
typename Table::iterator FileAfterLast(Table& table, typename Table::iterator& last, const Key& key, Args&&... args) {
    last = table.try_emplace(last == table.end() ? table.end() : std::next(last), key, std::forward<Args>(args)...);
    return last;
}

// What a build keeps of a symbol met, found again by the symbol's number in
// the network (KARVONT_SymbolCount) on each of its pins and nets. The
// walk's items are of one network: its connections of one symbol are told
// apart by their anchor's pin.
struct MetSymbol {
    bool read = false;      // its address is read (until then the rest is unset)
    bool metAsNode = false; // a node item of it was met
    bool jump = false;      // a sheet jump (gets no pin node)
    bool terminal = false;
    SymKey key;             // null for a symbol whose address is no address
    // The connection items met, by their anchor's pin, for pins 0 to 63
    // (the others go in the build's visitedConnections).
    std::uint64_t pinsMet = 0;
    // The symbol's pin positions in the drawing tables, once a pin of it is
    // read.
    PinPointList* positions = nullptr;
};

// Working data of one build.
struct NetBuildState {
    // The nets read, by number (KARVONT_NetCount).
    std::vector<char> visitedNets;
    WireNetItemSet visitedConnections; // of pins a symbol's pinsMet leaves out
    // (symbol, the net it is a node of) in the order met; a later entry of a
    // symbol replaces an earlier one.
    std::vector<std::pair<SymKey, const char*>> nodeNets;
    JumpPartnerMap partners;
    std::vector<std::string> drawings; // the network's drawing paths, by drawing index
    // What is kept of each symbol of the network, by its number: a symbol's
    // address is read, split and pooled once, not on each of its pins and
    // nets.
    std::vector<MetSymbol> symbols;
    // Texts read again for every item, kept so that reading takes no
    // allocation once they are long enough.
    std::string address, firstAddress, path, handle;
    // The drawing path of the symbol address last read, its pooled copy
    // and that copy's length; where the path lay when it lay in the
    // network's own text (else null).
    std::string lastPath;
    const char* lastPooledPath = nullptr;
    std::size_t lastPooledPathLength = 0;
    const char* lastPathPlace = nullptr;
    // The entry of the pin positions table filed last (FileAfterLast):
    // symbols are mostly met in the order of their keys.
    StoreMap<SymKey, PinPointList>::iterator lastPositions;
    // What is read of each member (the network's call refills its lists
    // in place).
    WireNetContents net;
    // The pins met on nets, in the order met. A terminal's pin is filed as
    // it is met (its number depends on the pins filed before it); the
    // others are filed after the walk, in the order of the pin nodes, so
    // that each goes in at the end of the pool rather than somewhere in the
    // middle, the first met of a pin winning as it would in the walk.
    // A pin's key is its symbol's (symbols[symbol].key): a record is 24
    // bytes, not the 48 of one that holds a whole pin node.
    struct PinMet {
        const char* net = nullptr;
        _SymPin* node = nullptr; // null: not filed (before the filing after the walk: left for it)
        int pin = 0;
        std::uint32_t symbol = 0; // the number of its symbol
    };
    std::vector<PinMet> pinsMet;
    // The connection points, wires and sheet jumps met, by net (and
    // drawing) in the order met, made into the drawing tables after the
    // walk.
    NetGeometryFiling<XqGePoint2d> points;
    NetGeometryFiling<XqGeLineSeg2d> segments;
    NetJumpLinkFiling links;
};

// Whether the connection item of the symbol is met for the first time.
bool FirstMeeting(NetBuildState& state, MetSymbol& symbol, const WireNetItem& connection) {
    const std::int32_t pin = connection.anchorSub();
    if (pin < 0 || pin > 63) return state.visitedConnections.insert(connection);
    const std::uint64_t bit = std::uint64_t{1} << pin;
    if (symbol.pinsMet & bit) return false;
    symbol.pinsMet |= bit;
    return true;
}

// The pooled copy of the drawing path of a symbol address. Addresses of one
// drawing follow one another: the path is pooled once while they do. A
// path that lies in the network's own text (stable: it stays in place,
// unchanged, through the walk) is known again by its place, its bytes not
// compared.
const char* PooledPath(CCadHelper& store, NetBuildState& state, std::string_view path, bool stable) {
    if (state.lastPooledPath) {
        if (stable && path.data() == state.lastPathPlace && path.size() == state.lastPath.size())
            return state.lastPooledPath;
        if (state.lastPath == path) {
            state.lastPathPlace = stable ? path.data() : nullptr;
            return state.lastPooledPath;
        }
    }
    state.lastPath.assign(path);
    state.lastPooledPath = InternString(store.pathPool, path);
    state.lastPooledPathLength = std::strlen(state.lastPooledPath);
    state.lastPathPlace = stable ? path.data() : nullptr;
    return state.lastPooledPath;
}

// The key of a symbol address ("<drawing path>|<handle>"); null when it is no
// address. Addresses of one drawing follow one another: the drawing's path
// is pooled once while they do. An address whose handle is not in the
// store's form is split by the wiring library.
SymKey KeyOfAddress(CCadHelper& store, NetBuildState& state, const std::string& address) {
    const std::string_view text(address);
    // An address in the store's form ends in its bar and 16 digits (no bar
    // among them): the text is not searched for the bar.
    constexpr std::size_t kDigits = 16;
    const std::size_t bar = text.size() > kDigits && text[text.size() - kDigits - 1] == '|' ? text.size() - kDigits - 1
                                                                                          : text.rfind('|');
    if (bar != std::string::npos && bar > 0 && IsStoreHandleText(text.substr(bar + 1))) {
        const char* path = PooledPath(store, state, text.substr(0, bar), false);
        return SymKey{path, store.handlePool.InternOfSize<16>(text.data() + bar + 1)};
    }
    if (!KARVONT_SplitSymbolAddress(address, state.path, state.handle)) return SymKey();
    return store.MakeSymKey(state.path, state.handle);
}

// The key of the symbol of an address's two parts, the path in the
// network's own text: the key KeyOfAddress gives for the address they make.
// The address is made only when its handle is not in the store's form (or
// its path is empty).
SymKey KeyOfAddressParts(CCadHelper& store, NetBuildState& state, std::string_view path, const char (&digits)[16]) {
    const std::string_view handle(digits, sizeof digits);
    if (path.empty() || !IsStoreHandleText(handle)) {
        state.address.assign(path).append(1, '|').append(handle);
        return KeyOfAddress(store, state, state.address);
    }
    const char* pooled = PooledPath(store, state, path, true);
    // A handle in the store's form has 16 digits: pooled by the look-up of
    // that fixed size, the same copy as the general one gives.
    return SymKey{pooled, store.handlePool.InternOfSize<16>(digits)};
}

// Reads the symbol's key and kind from the address of the symbol of the
// number; false when the network has no such symbol (it stays unread).
[[gnu::noinline]] bool ReadSymbol(CCadHelper& store, NetBuildState& state, MetSymbol& symbol, std::uint32_t number) {
    std::string_view path;
    char digits[16];
    if (!KARVONT_SymbolParts(store.wireNetwork, number, path, digits)) return false;
    symbol.read = true;
    symbol.key = KeyOfAddressParts(store, state, path, digits);
    if (!symbol.key.isNull()) {
        symbol.jump = store.drawingTables.jumpSymbols.count(symbol.key) != 0;
        symbol.terminal = store.terminals.count(symbol.key) != 0;
    }
    return true;
}

// The symbol of the number with its key, read from its address when it is
// not read yet; null when it has no symbol address. Most symbols are met
// again, read already: that answer is inline.
inline const MetSymbol* SymbolOf(CCadHelper& store, NetBuildState& state, MetSymbol& symbol, std::uint32_t number) {
    if (!symbol.read && !ReadSymbol(store, state, symbol, number)) return nullptr;
    return symbol.key.isNull() ? nullptr : &symbol;
}

// Connection points that all lie on one symbol (more than one): a member
// that is a wire whose every end is on the same symbol. A connection names
// its symbol by its anchor, the drawing and the symbol's handle: two of one
// drawing lie on one symbol when their handles are one. Only connections of
// two drawings are told apart by their symbols' addresses (two drawings of
// one path would hold the same symbols).
bool AllOnOneSymbol(NetBuildState& state, const std::vector<WireNetConnection>& connections) {
    if (connections.size() <= 1) return false;
    const WireNetItem& first = connections[0].item;
    bool firstRead = false;
    for (const WireNetConnection& connection : connections) {
        const WireNetItem& c = connection.item;
        if (c.drawingIndex() == first.drawingIndex()) {
            if (c.anchorHandle() != first.anchorHandle()) return false; // a second symbol
            continue;
        }
        if (!firstRead) {
            if (!KARVONT_AttachedSymbolAddress(first, state.firstAddress)) return false;
            firstRead = true;
        }
        if (KARVONT_AttachedSymbolAddress(c, state.address) && state.address != state.firstAddress) return false;
    }
    return true;
}

// A pin met on a net, noted in the order met.
void FileNetPin(CCadHelper& store, NetBuildState& state, _SymPin pinOnNet, bool terminal, std::uint32_t symbol) {
    if (!terminal) {
        state.pinsMet.push_back({pinOnNet.net, nullptr, pinOnNet.pin, symbol});
        return;
    }
    // A terminal reports its pins by side: the same number on another net
    // is the terminal's next pin.
    while (_SymPin* filed = store.PinNode(pinOnNet.key, pinOnNet.pin)) {
        if (filed->net == pinOnNet.net) return;
        ++pinOnNet.pin;
    }
    // Null: a pin already filed from an earlier net keeps that net.
    if (_SymPin* node = store.AddPinNode(pinOnNet)) state.pinsMet.push_back({pinOnNet.net, node, pinOnNet.pin, symbol});
}

// Files the pins left for after the walk, in pin-node order (a pin met
// twice keeps the net it was met on first), then lists every filed pin
// under its net in the order met.
void FilePinsMet(CCadHelper& store, NetBuildState& state) {
    // The symbols with pins left get their rank in key order (places of one
    // key share a rank), once.
    constexpr std::uint32_t kUnranked = ~std::uint32_t{0};
    std::vector<std::uint32_t> rankOf(state.symbols.size(), kUnranked);
    std::vector<std::pair<SymKey, std::uint32_t>> ranked; // key, symbol number
    for (const NetBuildState::PinMet& met : state.pinsMet) {
        if (met.node || rankOf[met.symbol] != kUnranked) continue;
        rankOf[met.symbol] = 0;
        ranked.emplace_back(state.symbols[met.symbol].key, met.symbol);
    }
    SortByRuns(ranked, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::uint32_t ranks = 0;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (i > 0 && ranked[i - 1].first != ranked[i].first) ++ranks;
        rankOf[ranked[i].second] = ranks;
    }
    if (!ranked.empty()) ++ranks;
    // The pins by rank in the order met (a counting sort), then each
    // symbol's few pins by pin number, the order met kept among equals:
    // the order of SymPinLess, a pin met twice first as met first.
    std::vector<std::size_t> start(ranks + 1, 0);
    for (const NetBuildState::PinMet& met : state.pinsMet)
        if (!met.node) ++start[rankOf[met.symbol] + 1];
    for (std::uint32_t r = 0; r < ranks; ++r) start[r + 1] += start[r];
    std::vector<std::size_t> order(start[ranks]); // places in pinsMet
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < state.pinsMet.size(); ++i)
            if (!state.pinsMet[i].node) order[next[rankOf[state.pinsMet[i].symbol]]++] = i;
    }
    const auto byPin = [&](std::size_t a, std::size_t b) { return state.pinsMet[a].pin < state.pinsMet[b].pin; };
    for (std::uint32_t r = 0; r < ranks; ++r) {
        if (start[r + 1] - start[r] > 16) { // a symbol of many pins
            std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start[r]),
                             order.begin() + static_cast<std::ptrdiff_t>(start[r + 1]), byPin);
            continue;
        }
        for (std::size_t i = start[r] + 1; i < start[r + 1]; ++i) {
            const std::size_t met = order[i];
            const int pin = state.pinsMet[met].pin;
            std::size_t j = i;
            for (; j > start[r] && state.pinsMet[order[j - 1]].pin > pin; --j) order[j] = order[j - 1];
            order[j] = met;
        }
    }
    // Room for them all at once: the nodes lie in one block in key order.
    store.pinNodes.Reserve(order.size());
    for (const std::size_t place : order) {
        NetBuildState::PinMet& met = state.pinsMet[place];
        met.node = store.AddPinNode(_SymPin{state.symbols[met.symbol].key, met.pin, met.net});
    }

    // A net's pins mostly follow one another: each run of them (the pins
    // not filed aside) goes on its net's list at once, the list grown once
    // for the run.
    // The nets come mostly in the order of their pooled names, which is the
    // table's: each is looked for right after the one before it. A filed
    // node is the pool's copy of the pin met, so that its net is read from
    // the pin at hand rather than from the node, wherever it lies.
    const std::vector<NetBuildState::PinMet>& met = state.pinsMet;
    for (std::size_t i = 0; i < met.size();) {
        if (!met[i].node) {
            ++i;
            continue;
        }
        const char* net = met[i].net;
        std::size_t end = i, count = 0;
        for (; end < met.size() && (!met[end].node || met[end].net == net); ++end) count += met[end].node ? 1 : 0;
        std::vector<_SymPin*>& list = store.netPins.ListOf(net);
        if (list.capacity() < list.size() + count) list.reserve(std::max(list.size() + count, 2 * list.capacity()));
        for (; i < end; ++i)
            if (met[i].node) list.push_back(met[i].node);
    }
    state.pinsMet.clear();
}

// Files what is read of a member (state.net).
void ReadMember(CCadHelper& store, NetBuildState& state) {
    const std::vector<WireNetSegment>& wires = state.net.wires;
    const std::vector<WireNetConnection>* connections = &state.net.connections;
    const char* net = InternString(store.netNamePool, state.net.name);
    const std::string_view netText(net); // measured once for every item filed under it
    HelperDrawingTables& tables = store.drawingTables;
    // The drawing path of the member's symbol last met.
    const char* lastPooledPath = nullptr;
    std::string_view lastPath;
    auto noteDrawing = [&](const SymKey& key) {
        if (key.drawingPath == lastPooledPath) return;
        lastPooledPath = key.drawingPath;
        // The path pooled last is measured already.
        lastPath = key.drawingPath == state.lastPooledPath
                       ? std::string_view(state.lastPooledPath, state.lastPooledPathLength)
                       : std::string_view(key.drawingPath);
    };

    // A wire lies on one net, and each net is read once: every wire of the
    // list is met here for the first time. A net joined over sheet jumps has
    // wires in several drawings: each wire goes under its own drawing; one
    // whose drawing the network does not list goes under the member's
    // drawing, the drawing of the member's symbol met last.
    // Wires of one drawing mostly follow one another: each run of them is
    // filed at once.
    auto fileWires = [&] {
        const std::size_t drawings = state.drawings.size();
        auto pathOf = [&](std::size_t drawing) {
            return drawing < drawings ? std::string_view(state.drawings[drawing]) : lastPath;
        };
        for (std::size_t i = 0; i < wires.size();) {
            const std::uint32_t drawing = wires[i].drawing;
            std::size_t end = i + 1;
            // A drawing the network does not list goes under lastPath, as
            // every other such one does.
            while (end < wires.size() && (wires[end].drawing == drawing ||
                                          (wires[end].drawing >= drawings && drawing >= drawings)))
                ++end;
            const WireNetSegment* run = wires.data() + i;
            state.segments.addRun(netText, pathOf(drawing), end - i,
                                  [run](std::size_t k) -> const XqGeLineSeg2d& { return run[k].segment; });
            i = end;
        }
    };
    // The wires are filed while their list is at hand (the network's wires
    // it names still in the cache), unless one of them waits for the
    // member's drawing, known once its symbols are met: the wires' filing
    // is apart from the points' and the links', so that only its own order
    // counts.
    const std::size_t drawings = state.drawings.size();
    const bool wiresFiled = std::all_of(wires.begin(), wires.end(),
                                        [drawings](const WireNetSegment& wire) { return wire.drawing < drawings; });
    if (wiresFiled) fileWires();

    const std::vector<std::uint32_t>& nodes = state.net.nodes;
    // What is kept of the member's symbols is fetched together rather than
    // waited for symbol by symbol.
    for (const std::uint32_t node : nodes) __builtin_prefetch(&state.symbols[node]);
    for (const std::uint32_t node : nodes) {
        MetSymbol& place = state.symbols[node];
        if (place.metAsNode) continue;
        place.metAsNode = true;
        const MetSymbol* symbol = SymbolOf(store, state, place, node);
        if (!symbol) continue;
        noteDrawing(symbol->key);
        state.nodeNets.emplace_back(symbol->key, net);
    }

    for (const WireNetConnection& met : *connections) {
        const WireNetItem& connection = met.item;
        MetSymbol& place = state.symbols[met.symbol];
        if (!FirstMeeting(state, place, connection)) continue;
        const MetSymbol* symbol = SymbolOf(store, state, place, met.symbol);
        if (!symbol) continue;
        const SymKey& key = symbol->key;
        noteDrawing(key);
        const int pin = met.pin;
        const XqGePoint2d& point = met.point;
        state.points.add(netText, lastPath, point);
        if (!place.positions) place.positions = &FileAfterLast(tables.pinPositions, state.lastPositions, key)->second;
        (*place.positions)[pin] = point;
        if (symbol->jump) {
            auto partner = state.partners.find(key);
            if (partner != state.partners.end()) state.links.file(netText, key, JumpLink{point, partner->second});
            continue; // a sheet jump gets no pin node
        }
        FileNetPin(store, state, _SymPin{key, pin, net}, symbol->terminal, met.symbol);
    }

    if (!wiresFiled) fileWires();
}

// Union-find over pooled net names.
class NetGroups {
public:
    const char* find(const char* net) {
        auto it = m_parent.find(net);
        if (it == m_parent.end()) return m_parent[net] = net;
        if (it->second == net) return net;
        const char* root = find(it->second);
        m_parent[net] = root;
        return root;
    }
    void unite(const char* a, const char* b) {
        const char* ra = find(a);
        const char* rb = find(b);
        if (ra != rb) m_parent[rb] = ra;
    }
    std::vector<const char*> nets() const {
        std::vector<const char*> out;
        for (const auto& entry : m_parent) out.push_back(entry.first);
        return out;
    }

private:
    PooledTextMap<const char*> m_parent;
};

bool NetNameLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// The net last filed for the symbol in a list sorted stably by symbol; null
// when the symbol has none.
const char* LastNetOf(const std::vector<std::pair<SymKey, const char*>>& nodeNets, const SymKey& key) {
    auto end = std::upper_bound(nodeNets.begin(), nodeNets.end(), key,
                                [](const SymKey& k, const auto& entry) { return k < entry.first; });
    if (end == nodeNets.begin() || (end - 1)->first != key) return nullptr;
    return (end - 1)->second;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry tables
// ---------------------------------------------------------------------------
void MergeLinkedConnectionSets(const HelperDrawingTables& tables, JumpPartnerMap& partners) {
    for (const auto& [code, entry] : tables.crossReferences) {
        if (entry.source.isNull() || entry.targets.empty()) continue;
        partners[entry.source] = entry.targets;
        for (const SymKey& target : entry.targets) partners[target].insert(entry.source);
    }
}

// ---------------------------------------------------------------------------
// Joining nets through terminals
// ---------------------------------------------------------------------------
void BridgeNetsThroughTerminals(CCadHelper& store, NetGeometryFiling<XqGeLineSeg2d>& segments) {
    HelperDrawingTables& tables = store.drawingTables;
    NetGroups groups;
    for (const SymKey& terminal : store.terminals) {
        _SymPin* first = nullptr;
        for (int pin = 1; pin <= 3; ++pin) {
            _SymPin* node = store.PinNode(terminal, pin);
            if (!node) continue;
            if (!first) {
                first = node;
                continue;
            }
            // The highlight runs through the terminal.
            auto positions = tables.pinPositions.find(terminal);
            if (positions != tables.pinPositions.end()) {
                auto from = positions->second.find(first->pin);
                auto to = positions->second.find(node->pin);
                if (from != positions->second.end() && to != positions->second.end() &&
                    XQRX10_PointDistance(from->second, to->second) > kTerminalBridgeMinLength)
                    segments.add(first->net, terminal.drawingPath, XqGeLineSeg2d(from->second, to->second));
            }
            groups.unite(first->net, node->net);
            break; // a third pin is not joined
        }
    }
    // Every net of a group maps to the group's first net in name order.
    std::map<const char*, const char*> representative; // root -> representative
    const std::vector<const char*> nets = groups.nets();
    for (const char* net : nets) {
        const char* root = groups.find(net);
        auto it = representative.find(root);
        if (it == representative.end()) representative[root] = net;
        else if (NetNameLess(net, it->second)) it->second = net;
    }
    for (const char* net : nets) store.netRepresentative[net] = representative[groups.find(net)];
}

void MergeBridgedNetPins(CCadHelper& store) {
    for (const auto& [net, rep] : store.netRepresentative) {
        if (net == rep) continue;
        std::vector<_SymPin*>* repPins = store.netPins.Lookup(rep);
        std::vector<_SymPin*>* netPins = store.netPins.Lookup(net);
        if (!repPins || !netPins) continue;
        std::vector<_SymPin*> merged;
        for (_SymPin* p : *repPins)
            if (!store.terminals.count(p->key)) merged.push_back(p);
        for (_SymPin* p : *netPins)
            if (!store.terminals.count(p->key) && std::find(repPins->begin(), repPins->end(), p) == repPins->end())
                merged.push_back(p);
        *repPins = merged;
        *netPins = std::move(merged);
    }
}

void MergeNetGeometry(HelperDrawingTables& tables, const PooledTextMap<const char*>& netRepresentative) {
    const XqGeTol tolerance(g_pointTolerance, g_pointTolerance);
    // What each joined net adds to its representative, filed after the
    // representative's own. A point is added unless the representative's
    // list of that drawing holds it already (its own points and those added
    // by the nets before).
    std::map<std::pair<std::string_view, std::string_view>, std::vector<XqGePoint2d>> added; // rep, path
    NetGeometryFiling<XqGeLineSeg2d> segments;
    NetJumpLinkFiling links;
    for (const auto& [net, rep] : netRepresentative) {
        if (net == rep) continue;
        const NetDrawings<XqGePoint2d> repPoints = tables.pinPointsByNet.find(rep);
        for (const auto& [path, list] : tables.pinPointsByNet.find(net)) {
            const std::span<const XqGePoint2d> own = repPoints.itemsOf(path);
            std::vector<XqGePoint2d>& target = added[{rep, path}];
            const std::size_t before = target.size();
            for (const XqGePoint2d& p : list) {
                bool known = false;
                for (std::size_t i = 0; i < own.size() && !known; ++i) known = XQRX10_PointsEqual(own[i], p, tolerance);
                for (std::size_t i = 0; i < before && !known; ++i) known = XQRX10_PointsEqual(target[i], p, tolerance);
                if (!known) target.push_back(p);
            }
        }
        for (const auto& [path, list] : tables.wireSegmentsByNet.find(net)) segments.file(rep, path, list);
        for (const NetJumpLink& link : tables.jumpLinksByNet.find(net)) links.file(rep, link.key, link.link);
    }
    if (!added.empty()) {
        NetGeometryFiling<XqGePoint2d> points;
        for (const auto& [place, list] : added) points.file(place.first, place.second, list);
        tables.pinPointsByNet = tables.pinPointsByNet.withAdded(points);
    }
    if (!segments.empty()) tables.wireSegmentsByNet = tables.wireSegmentsByNet.withAdded(segments);
    if (!links.empty()) tables.jumpLinksByNet = tables.jumpLinksByNet.withAdded(links);
}

bool CompareNamesNatural(const _SymPin* a, const _SymPin* b) {
    const int byPath = WELKONUM_NaturalCompare(a->key.drawingPath, b->key.drawingPath);
    if (byPath != 0) return byPath < 0;
    return strcasecmp(a->key.handle, b->key.handle) < 0;
}

void SortPinListsNaturally(const std::vector<std::vector<_SymPin*>*>& lists) {
    // Every pooled drawing path gets its place in the natural order once;
    // paths the natural compare finds equal share a place. The pins' paths
    // and handles are read once, list after list, into one array (the pins
    // lie all over the pool, in no order of the lists).
    struct ListedPin {
        const char* path;
        const char* handle;
        _SymPin* pin;
    };
    std::vector<ListedPin> listed;
    {
        std::size_t count = 0;
        for (const std::vector<_SymPin*>* list : lists) count += list->size();
        listed.reserve(count);
    }
    std::vector<const char*> paths;
    for (const std::vector<_SymPin*>* list : lists)
        for (_SymPin* p : *list) {
            listed.push_back({p->key.drawingPath, p->key.handle, p});
            if (paths.empty() || paths.back() != p->key.drawingPath) paths.push_back(p->key.drawingPath);
        }
    std::sort(paths.begin(), paths.end(), std::less<const char*>());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    std::vector<std::pair<const char*, std::string>> texts;
    texts.reserve(paths.size());
    for (const char* path : paths) texts.emplace_back(path, path);
    // Each text against the one before it. Paths pooled in the order of
    // their drawings mostly stand in the natural order already: then the
    // texts are compared once each, not sorted.
    std::vector<int> step(texts.size(), 0);
    bool inOrder = true;
    for (std::size_t i = 1; i < texts.size() && inOrder; ++i) {
        step[i] = WELKONUM_NaturalCompare(texts[i - 1].second, texts[i].second);
        inOrder = step[i] <= 0;
    }
    if (!inOrder) {
        std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
            return WELKONUM_NaturalCompare(a.second, b.second) < 0;
        });
        for (std::size_t i = 1; i < texts.size(); ++i)
            step[i] = WELKONUM_NaturalCompare(texts[i - 1].second, texts[i].second);
    }
    // Path -> place, by path pointer (the order of paths), for a binary
    // search; a list's pins mostly share a path, so the last answer is kept.
    std::vector<std::pair<const char*, std::size_t>> rank;
    rank.reserve(texts.size());
    std::size_t place = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && step[i] != 0) ++place;
        rank.emplace_back(texts[i].first, place);
    }
    std::sort(rank.begin(), rank.end(),
              [](const auto& a, const auto& b) { return std::less<const char*>()(a.first, b.first); });
    const char* lastPath = nullptr;
    std::size_t lastPlace = 0;
    auto placeOf = [&](const char* path) {
        if (path != lastPath) {
            auto it = std::lower_bound(rank.begin(), rank.end(), path, [](const auto& entry, const char* p) {
                return std::less<const char*>()(entry.first, p);
            });
            lastPath = path;
            lastPlace = it->second; // every path of the lists is ranked
        }
        return lastPlace;
    };

    struct Ranked {
        std::size_t path;
        const char* handle; // the pin's
        _SymPin* pin;
    };
    std::vector<Ranked> ranked;
    std::size_t next = 0; // the list's first pin in listed
    for (std::vector<_SymPin*>* list : lists) {
        ranked.clear();
        for (std::size_t i = 0; i < list->size(); ++i, ++next)
            ranked.push_back({placeOf(listed[next].path), listed[next].handle, listed[next].pin});
        const auto less = [](const Ranked& a, const Ranked& b) {
            if (a.path != b.path) return a.path < b.path;
            return strcasecmp(a.handle, b.handle) < 0;
        };
        if (ranked.size() > 16) { // met mostly in order: a few runs merged
            SortByRuns(ranked, less);
        } else { // a net of a few pins: sorted in place, equal pins kept in order
            for (std::size_t i = 1; i < ranked.size(); ++i) {
                const Ranked pin = ranked[i];
                std::size_t j = i;
                for (; j > 0 && less(pin, ranked[j - 1]); --j) ranked[j] = ranked[j - 1];
                ranked[j] = pin;
            }
        }
        for (std::size_t i = 0; i < ranked.size(); ++i) (*list)[i] = ranked[i].pin;
    }
}

// ---------------------------------------------------------------------------
// The build
// ---------------------------------------------------------------------------
void BuildNetConnectivity(CCadHelper& store) {
    // The members of every group in order.
    std::vector<WireNetItem> allMembers;
    if (!store.wireNetwork || !KARVONT_GroupedNets(store.wireNetwork, allMembers)) {
        // No nets, no pin nodes; the poles keep their empty nets. The network
        // goes all the same.
        store.ReleaseWireNetwork();
        return;
    }

    NetBuildState state;
    state.lastPositions = store.drawingTables.pinPositions.end();
    state.drawings = KARVONT_NetworkDrawings(store.wireNetwork);
    MergeLinkedConnectionSets(store.drawingTables, state.partners);

    state.visitedNets.assign(KARVONT_NetCount(store.wireNetwork), 0);
    state.symbols.resize(KARVONT_SymbolCount(store.wireNetwork));
    // Room for the most the walk files, made once: a wire is filed once, a
    // connection once as a point and as a pin met, a symbol with a pin on a
    // net once as a node; a net's items mostly lie in one drawing (one run
    // a net). Room not filled is never touched.
    const std::size_t wireCount = KARVONT_WireCount(store.wireNetwork);
    const std::size_t connectionCount = KARVONT_ConnectionCount(store.wireNetwork);
    state.segments.reserve(wireCount, allMembers.size());
    state.points.reserve(connectionCount, allMembers.size());
    state.pinsMet.reserve(connectionCount);
    state.nodeNets.reserve(connectionCount);
    // The nets, each member read once, all of it at once: the network's
    // elements it names are still at hand while it is filed. A member whose
    // connection points all lie on one symbol gives no net (on none of its
    // listings).
    for (const WireNetItem& member : allMembers) {
        if (!KARVONT_ReadNet(member, 255, state.net)) continue;
        char& visited = state.visitedNets[state.net.number];
        if (visited) continue;
        visited = 1;
        if (AllOnOneSymbol(state, state.net.connections)) continue;
        ReadMember(store, state);
    }

    FilePinsMet(store, state);
    store.ReleaseWireNetwork();

    if (store.interactive) BridgeNetsThroughTerminals(store, state.segments);
    {
        // The geometry of the walk and the terminals' bridges, each table
        // made at once.
        HelperDrawingTables& tables = store.drawingTables;
        tables.pinPointsByNet = tables.pinPointsByNet.withAdded(state.points);
        tables.wireSegmentsByNet = tables.wireSegmentsByNet.withAdded(state.segments);
        tables.jumpLinksByNet = tables.jumpLinksByNet.withAdded(state.links);
        state.points = {};
        state.segments = {};
        state.links = {};
    }

    if (store.interactive) {
        MergeBridgedNetPins(store);
        // Without a terminal's bridge no pin changes its net: the pin nodes
        // are not walked.
        if (!store.netRepresentative.empty()) {
            for (const auto& entry : store.pinNodes.Items()) {
                _SymPin* node = entry.second;
                auto rep = store.netRepresentative.find(node->net);
                if (rep != store.netRepresentative.end()) node->net = rep->second;
            }
        }
        MergeNetGeometry(store.drawingTables, store.netRepresentative);
    }

    // Met mostly in key order: a few runs merged.
    SortByRuns(state.nodeNets, [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto* sources : {&store.twoTerminalSources, &store.threeTerminalSources}) {
        for (PowerSourceDefinition& source : *sources) {
            for (PowerSourceTerminal& pole : source.poles) {
                const char* net = LastNetOf(state.nodeNets, store.MakeSymKey(pole.drawingPath, pole.handle));
                for (auto rep = net ? store.netRepresentative.find(net) : store.netRepresentative.end();
                     rep != store.netRepresentative.end() && rep->second != net;
                     rep = store.netRepresentative.find(net))
                    net = rep->second;
                pole.net = net;
            }
        }
    }

    std::vector<std::vector<_SymPin*>*> lists;
    lists.reserve(store.netPins.Count());
    for (const auto& entry : store.netPins.Items()) lists.push_back(entry.second);
    SortPinListsNaturally(lists);
}
