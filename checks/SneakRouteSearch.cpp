#include "checks/SneakRouteSearch.h"

#include "checks/PairedContacts.h"
#include "checks/PoleRegion.h"
#include "checks/WirePath.h"

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

// A crossing of one symbol from one entry pin, with what every chain that
// takes it needs of each reached record: the wire pieces that lead to it
// and whether its symbol is a load or an "other" symbol. Computed once per
// search.
struct SneakCrossing {
    CrossingExpansion expansion;
    std::vector<std::vector<NamedPoint>> reachedPieces;
    std::vector<char> reachedLoad, reachedOther;
    std::vector<NamedPoint> exitPieces; // a found crossing's exit point
};

// Under {symbol, entry pin}; looked up without copying the symbol.
struct SymbolPinKey {
    const EntityRef* symbol;
    int pin;
};
struct SymbolPinLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        if (Symbol(a) < Symbol(b)) return true;
        if (Symbol(b) < Symbol(a)) return false;
        return Pin(a) < Pin(b);
    }
    static const EntityRef& Symbol(const std::pair<EntityRef, int>& k) { return k.first; }
    static const EntityRef& Symbol(const SymbolPinKey& k) { return *k.symbol; }
    static int Pin(const std::pair<EntityRef, int>& k) { return k.second; }
    static int Pin(const SymbolPinKey& k) { return k.pin; }
};
using SneakCrossingMemo = std::map<std::pair<EntityRef, int>, SneakCrossing, SymbolPinLess>;

// One step of a route under construction. The chains that branch from one
// route share its steps: each step names the step before it (an index into
// the search's step store) and points at its key and wire pieces where they
// are kept (the start routes, the memo, the unit links), so a longer route
// costs one step, not a copy of the route.
struct ChainStep {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t previous = kNone;
    const PinKey* key = nullptr;
    const std::vector<NamedPoint>* pieces = nullptr; // none for a unit-linked terminal
    WireNetItem entryNet;                            // the net at which the step was reached (none at the start)
    bool passesLoad = false;                         // this or an earlier step is a load
};

class ChainSteps {
public:
    std::uint32_t Add(const ChainStep& step) {
        m_steps.push_back(step);
        return static_cast<std::uint32_t>(m_steps.size() - 1);
    }
    const ChainStep& operator[](std::uint32_t i) const { return m_steps[i]; }
    void Clear() { m_steps.clear(); }
    // The entry nets of the route that ends at the step.
    void EntryNets(std::uint32_t last, std::vector<WireNetItem>& out) const {
        out.clear();
        for (std::uint32_t i = last; i != ChainStep::kNone; i = m_steps[i].previous)
            if (m_steps[i].entryNet) out.push_back(m_steps[i].entryNet);
    }
    // The route that ends at the step, in order from its first step.
    SneakRoute Route(std::uint32_t last) const {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t i = last; i != ChainStep::kNone; i = m_steps[i].previous) chain.push_back(i);
        SneakRoute route;
        route.steps.reserve(chain.size());
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const ChainStep& step = m_steps[*it];
            route.steps.push_back(*step.key);
            if (step.pieces) route.pieces.push_back(*step.pieces);
        }
        return route;
    }

private:
    std::vector<ChainStep> m_steps;
};

// The wire pieces of the hops of a crossing: one per hop, along the wiring
// of its net (empty when no path joins its ends).
std::vector<NamedPoint> HopPieces(const HopList& hops) {
    std::vector<NamedPoint> out;
    for (const RouteHop& hop : hops) {
        NamedPoint piece{hop.drawingPath, {}};
        BuildWirePathPoints(NetSegments(hop.net), hop.from, hop.to, piece.points);
        out.push_back(std::move(piece));
    }
    return out;
}

void CompleteCrossing(const RouteSearchContext& context, SneakCrossing& crossing) {
    const CrossingExpansion& x = crossing.expansion;
    if (x.found) {
        crossing.exitPieces = {x.where};
        return;
    }
    for (const PathStep& r : x.reached) {
        crossing.reachedPieces.push_back(r.hops.empty() ? std::vector<NamedPoint>() : HopPieces(r.hops));
        crossing.reachedLoad.push_back(context.loads.contains(r.step.symbol));
        crossing.reachedOther.push_back(context.otherSymbols.contains(r.step.symbol));
    }
}

// What the search looked up for one step key (a start route's first step,
// a reached record of a crossing, a unit link): its unit links and its
// crossing as a step present at the start of its level and as one appended
// within it (null: the step's route ends there). The keys live as long as
// the search, so the lookups by symbol are made once per key.
struct StepLookups {
    bool linksKnown = false;
    const EntityRefArray* links = nullptr;
    bool crossingKnown[2] = {false, false};
    const SneakCrossing* crossing[2] = {nullptr, nullptr};
};

bool Contains(const std::vector<WireNetItem>& nets, const WireNetItem& net) {
    for (const WireNetItem& n : nets)
        if (n == net) return true;
    return false;
}

using CrossingKey = std::tuple<EntityRef, int, int>;

} // namespace

bool PrepareSneakSearch(RouteSearchContext& context, std::vector<SneakRoute>& starts,
                        std::vector<SneakRoute>& routes) {
    PoleNets nets;
    if (!BeginRouteSearch(context, nets) || !nets.from) return false;
    WireNetItem fromNet = nets.from, toNet = nets.to, thirdNet = nets.third;
    std::vector<PinPointRecord> records, none;
    ReachThirdPoint(context, context.fromSymbol.drawingPath(), fromNet, records, context.fromNets, true);
    if (toNet) ReachThirdPoint(context, context.toSymbol.drawingPath(), toNet, none, context.toNets, false);
    if (thirdNet) ReachThirdPoint(context, context.thirdSymbol.drawingPath(), thirdNet, none, context.thirdNets, false);
    context.fromNets.insert(fromNet);
    if (toNet) context.toNets.insert(toNet);
    if (thirdNet) context.thirdNets.insert(thirdNet);
    SortRouteResultsByDrawing(records);
    for (const PinPointRecord& r : records) {
        if (context.otherSymbols.contains(r.key.symbol))
            routes.push_back({{r.key}, {}});
        else
            starts.push_back({{r.key}, {{r.where}}});
    }
    return true;
}

void EnumerateSneakPaths(RouteSearchContext& context, std::vector<SneakRoute>& routes, SneakSearchStats* stats,
                         std::size_t stepLimit) {
    SneakSearchStats local;
    SneakSearchStats& st = stats ? *stats : local;
    std::vector<SneakRoute> starts;
    if (!PrepareSneakSearch(context, starts, routes)) {
        st.routes = routes.size();
        return;
    }
    EntityRefArray paired;
    PairConvSymbolsByNode(context, paired);

    // Crossings of elements present at the start of their level, and of
    // those appended within it (a terminal reached through a unit, which a
    // symbol without pairs leaves at pin 1 whatever its entry pin).
    SneakCrossingMemo memo, appendedMemo;
    // The steps {T, 1, 1, 1} of the terminals that units join, and whether T
    // is a load.
    std::map<EntityRef, std::pair<PinKey, bool>> linkSteps;
    ChainSteps steps;
    std::unordered_map<const PinKey*, StepLookups> lookups;
    std::vector<WireNetItem> entryNets;
    for (const SneakRoute& start : starts) {
        steps.Clear();
        const PinKey& first = start.steps.front();
        std::vector<std::uint32_t> level{steps.Add(
            {ChainStep::kNone, &first, &start.pieces.front(), WireNetItem(), context.loads.contains(first.symbol)})};
        while (!level.empty() && !st.limitReached) {
            std::vector<std::uint32_t> next;
            const std::size_t atStart = level.size();
            for (std::size_t i = 0; i < level.size(); ++i) {
                if (st.chainSteps >= stepLimit) {
                    st.limitReached = true;
                    break;
                }
                ++st.chainSteps;
                const bool present = i < atStart;
                const std::uint32_t at = level[i];
                const ChainStep& element = steps[at];
                const PinKey& last = *element.key;
                StepLookups& lookup = lookups[&last];
                if (!lookup.linksKnown) {
                    auto links = context.unitTerminalLinks.find(last.symbol);
                    lookup.links = links == context.unitTerminalLinks.end() ? nullptr : &links->second;
                    lookup.linksKnown = true;
                }
                if (present && lookup.links) {
                    const bool passesLoad = element.passesLoad;
                    for (const EntityRef& t : *lookup.links) {
                        auto link = linkSteps.find(t);
                        if (link == linkSteps.end())
                            link = linkSteps.emplace(t, std::make_pair(MakePinKey(t, 1, 1, 1), context.loads.contains(t)))
                                       .first;
                        level.push_back(
                            steps.Add({at, &link->second.first, nullptr, WireNetItem(), passesLoad || link->second.second}));
                    }
                    continue;
                }
                const int entry = last.a;
                if (!lookup.crossingKnown[present]) {
                    lookup.crossingKnown[present] = true;
                    SneakCrossingMemo& cache = present ? memo : appendedMemo;
                    auto it = cache.find(SymbolPinKey{&last.symbol, entry});
                    if (it == cache.end()) {
                        std::vector<int> exits;
                        if (HasThroughPairs(context, last.symbol)) {
                            exits = ThroughPairExitPins(context, last.symbol, entry);
                        } else if (!(entry == 2 && paired.contains(last.symbol))) {
                            exits.push_back(entry == 1 && present ? 2 : 1);
                        }
                        if (!exits.empty()) {
                            SneakCrossing crossing;
                            CrossSymbolForRoutes(context, last.symbol, exits, crossing.expansion);
                            CompleteCrossing(context, crossing);
                            it = cache.emplace(std::make_pair(last.symbol, entry), std::move(crossing)).first;
                        }
                    }
                    lookup.crossing[present] = it == cache.end() ? nullptr : &it->second;
                }
                if (!lookup.crossing[present]) continue;
                const SneakCrossing& crossing = *lookup.crossing[present];
                const CrossingExpansion& x = crossing.expansion;
                if (x.found) {
                    if (!element.passesLoad) {
                        // A short: the shorted-bus check reports it.
                        ++st.routesWithoutLoad;
                        continue;
                    }
                    SneakRoute done = steps.Route(at);
                    for (std::size_t j = 0; j + 1 < done.steps.size(); ++j) done.steps[j].b = done.steps[j + 1].c;
                    done.steps.back().b = static_cast<std::int16_t>(x.exitPin);
                    done.pieces.push_back(crossing.exitPieces);
                    routes.push_back(std::move(done));
                    continue;
                }
                steps.EntryNets(at, entryNets);
                bool returns = false;
                for (const WireNetItem& net : entryNets) returns = returns || x.visited.count(net) > 0;
                if (returns) continue;
                for (std::size_t r = 0; r < x.reached.size(); ++r) {
                    const PathStep& reached = x.reached[r];
                    if (reached.hops.empty()) continue;
                    const WireNetItem net = reached.hops.back().net;
                    if (Contains(entryNets, net)) continue;
                    const bool passesLoad = steps[at].passesLoad || crossing.reachedLoad[r];
                    const std::uint32_t longer =
                        steps.Add({at, &reached.step, &crossing.reachedPieces[r], net, passesLoad});
                    if (crossing.reachedOther[r]) {
                        routes.push_back(steps.Route(longer));
                        continue;
                    }
                    next.push_back(longer);
                }
            }
            if (st.limitReached) break;
            level = std::move(next);
        }
        if (st.limitReached) break;
    }
    st.memoEntries = memo.size() + appendedMemo.size();
    st.routes = routes.size();
}

bool SneakSearchOneSource(RouteSearchContext& context, SneakCrossings& crossings, SneakSearchStats* stats,
                          std::size_t stepLimit) {
    std::vector<SneakRoute> routes;
    EnumerateSneakPaths(context, routes, stats, stepLimit);
    if (context.fromNets == context.toNets || context.fromNets == context.thirdNets ||
        context.toNets == context.thirdNets)
        return false;
    std::set<CrossingKey> seen, reported;
    for (const SneakRoute& route : routes) {
        for (std::size_t j = 1; j + 1 < route.steps.size(); ++j) {
            const PinKey& s = route.steps[j];
            if (s.symbol.isNull() || s.a <= 0 || s.b <= 0) continue;
            const CrossingKey reverse{s.symbol, s.b, s.a};
            if (reported.count(reverse)) continue;
            if (!seen.count(reverse)) {
                seen.insert({s.symbol, s.a, s.b});
                continue;
            }
            PointList points;
            if (j < route.pieces.size() && !route.pieces[j].empty() && !route.pieces[j].back().points.empty())
                points.push_back(route.pieces[j].back().points.back());
            if (j + 1 < route.pieces.size() && !route.pieces[j + 1].empty() &&
                !route.pieces[j + 1].front().points.empty())
                points.push_back(route.pieces[j + 1].front().points.front());
            crossings[s.symbol.drawingPath()].push_back(std::move(points));
            reported.insert(reverse);
        }
    }
    return !crossings.empty();
}
