#include "checks/SneakRouteSearch.h"

#include "checks/PairedContacts.h"
#include "checks/PoleRegion.h"
#include "checks/WirePath.h"

#include <set>
#include <tuple>
#include <utility>

namespace {

struct ChainElement {
    SneakRoute route;
    std::set<WireNetItem> entryNets; // the nets at which its symbols after the first were reached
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

bool PassesLoad(const RouteSearchContext& context, const SneakRoute& route) {
    for (const PinKey& step : route.steps)
        if (context.loads.contains(step.symbol)) return true;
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
    if (!PrepareSneakSearch(context, starts, routes)) return;
    EntityRefArray paired;
    PairConvSymbolsByNode(context, paired);

    // Crossings of elements present at the start of their level, and of
    // those appended within it (a terminal reached through a unit, which a
    // symbol without pairs leaves at pin 1 whatever its entry pin).
    CrossingMemo memo, appendedMemo;
    for (const SneakRoute& start : starts) {
        std::vector<ChainElement> level{{start, {}}};
        while (!level.empty() && !st.limitReached) {
            std::vector<ChainElement> next;
            const std::size_t atStart = level.size();
            for (std::size_t i = 0; i < level.size(); ++i) {
                if (st.chainSteps >= stepLimit) {
                    st.limitReached = true;
                    break;
                }
                ++st.chainSteps;
                const bool present = i < atStart;
                const PinKey last = level[i].route.steps.back();
                auto links = context.unitTerminalLinks.find(last.symbol);
                if (present && links != context.unitTerminalLinks.end()) {
                    for (const EntityRef& t : links->second) {
                        ChainElement linked = level[i];
                        linked.route.steps.push_back(MakePinKey(t, 1, 1, 1));
                        level.push_back(std::move(linked));
                    }
                    continue;
                }
                const int entry = last.a;
                CrossingMemo& cache = present ? memo : appendedMemo;
                const auto key = std::make_pair(last.symbol, entry);
                auto it = cache.find(key);
                if (it == cache.end()) {
                    std::vector<int> exits;
                    if (HasThroughPairs(context, last.symbol)) {
                        exits = ThroughPairExitPins(context, last.symbol, entry);
                    } else if (!(entry == 2 && paired.contains(last.symbol))) {
                        exits.push_back(entry == 1 && present ? 2 : 1);
                    }
                    if (exits.empty()) continue;
                    CrossingExpansion x;
                    CrossSymbolForRoutes(context, last.symbol, exits, x);
                    it = cache.emplace(key, std::move(x)).first;
                }
                const CrossingExpansion& x = it->second;
                const ChainElement& e = level[i];
                if (x.found) {
                    if (!PassesLoad(context, e.route)) {
                        // A short: the shorted-bus check reports it.
                        ++st.routesWithoutLoad;
                        continue;
                    }
                    SneakRoute done = e.route;
                    for (std::size_t j = 0; j + 1 < done.steps.size(); ++j) done.steps[j].b = done.steps[j + 1].c;
                    done.steps.back().b = static_cast<std::int16_t>(x.exitPin);
                    done.pieces.push_back({x.where});
                    routes.push_back(std::move(done));
                    continue;
                }
                if (CrossingReturnsTo(x, e.entryNets)) continue;
                for (const PathStep& r : x.reached) {
                    if (r.hops.empty()) continue;
                    const WireNetItem net = r.hops.back().net;
                    if (e.entryNets.count(net)) continue;
                    SneakRoute longer = e.route;
                    longer.steps.push_back(r.step);
                    longer.pieces.push_back(HopPieces(r.hops));
                    if (context.otherSymbols.contains(r.step.symbol)) {
                        routes.push_back(std::move(longer));
                        continue;
                    }
                    ChainElement n{std::move(longer), e.entryNets};
                    n.entryNets.insert(net);
                    next.push_back(std::move(n));
                }
            }
            if (st.limitReached) break;
            level = std::move(next);
        }
        if (st.limitReached) break;
    }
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
