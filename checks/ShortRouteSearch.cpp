/*
 * Looks for wiring that joins two poles and turns what it finds into point lists for highlighting.
 * A walk from a pole leaves behind the set of nets it covered and the symbols at its edge, each
 * with the hops that lead there. Chains then grow from the from side's symbols by crossing them,
 * and a chain is a short when a net behind a crossed symbol is in the to side's set. These net
 * sets live in the shared RouteSearchContext, so the walks must run before a crossing is computed.
 * At the end the to side's hops are turned round and joined on.
 */
#include "checks/ShortRouteSearch.h"

#include "checks/AutoSheetLinks.h"
#include "checks/PoleRegion.h"
#include "checks/RoutingScan.h"
#include "checks/WireNetQueries.h"
#include "checks/WirePath.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <map>
#include <set>
#include <utility>

namespace {

// The symbol at a connection item, with its point.
bool ReadAttached(const WireNetItem& item, AttachedSymbol& out) {
    // A symbol without a point is refused because its point becomes the end of a hop.
    return ReadAttachedSymbol(item, out) && out.hasPoint;
}

// Two paths count as one when DrawingPathLess orders neither before the other, so this test agrees
// with containers sorted by it.
bool SamePath(const std::string& a, const std::string& b) {
    DrawingPathLess less;
    return !less(a, b) && !less(b, a);
}

// Appends the point unless it repeats the last one.
void AppendPoint(std::vector<XqGePoint2d>& points, const XqGePoint2d& p) {
    // Only the last point is compared, so a route may still pass the same place twice.
    if (!points.empty() && XQRX10_PointsEqual(points.back(), p, PointTolerance())) return;
    points.push_back(p);
}

// One end of a walk. The net may be empty, in which case the walk from this pole ends at once.
struct Pole {
    WireNetItem net;
    XqGePoint2d point;
    std::string drawingPath;
};

// A route under construction: the symbol to cross next with its entry pin in step.a, one hop list
// for each stretch between crossings, and the nets by which the chain entered the symbols after
// its first one.
struct ChainElement {
    PinKey step;
    std::vector<HopList> hops;
    std::set<WireNetItem> entryNets;
};

// Holds references to the context and the loads, so both must outlive it. The walks and the
// crossings report through their arguments; the one thing kept between calls is the symbol being
// crossed.
class ShortSearch {
public:
    ShortSearch(RouteSearchContext& context, const EntityRefArray& loads) : m_context(context), m_loads(loads) {}

    // ---- phase one ----
    bool reachFromNode(const Pole& start, const Pole& target, HopList& hops, std::vector<PathStep>& partials,
                       std::set<WireNetItem>& visited) {
        // A pole without a net ends here, and so does a net already walked, which keeps rings of
        // linked sheets from recursing without end.
        if (!start.net || visited.count(start.net)) return false;
        visited.insert(start.net);
        if (start.net == target.net) {
            hops.push_back({start.point, target.point, start.net, start.drawingPath, 0});
            return true;
        }
        WireNetList items;
        if (KARVONT_ConnectionPoints(start.net, items)) {
            for (const WireNetItem& item : items) {
                AttachedSymbol s;
                if (!ReadAttached(item, s)) continue;
                // Each symbol is tried on its own copy of the hops, and only a copy that reaches
                // the target replaces the caller's list. A false result therefore leaves hops
                // unchanged, while partials and visited keep what the failed branches added.
                HopList h = hops;
                h.push_back({start.point, s.point, start.net, s.symbol.drawingPath(), 0});
                if (handleReached(s, target, h, partials, visited)) {
                    hops = std::move(h);
                    return true;
                }
            }
        }
        return followLinks(start.net, target, hops, partials, visited);
    }

    // Carries a pole's walk out of a terminal or jump partner through the nets at its connection
    // points. Nets in visited are passed over, among them the one by which the walk came to a
    // terminal. The flag marks only the hop that leaves this symbol; later hops get their own.
    bool reachThroughSymbol(const Pole& target, HopList& hops, const EntityRef& symbol,
                            std::vector<PathStep>& partials, std::set<WireNetItem>& visited, std::uint8_t flag) {
        const WireNetwork* network = ContextNetwork(m_context, symbol.drawingPath());
        const WireNetItem node =
            KARVONT_SymbolNode(symbol.drawingPath(), KARVOACS_HandleToText(symbol.handle()), network);
        WireNetList connections;
        if (!node || !KARVONT_NodeSymbolConnections(node, connections)) return false;
        for (const WireNetItem& c : connections) {
            XqGePoint2d pt;
            if (!KARVONT_ConnectionPoint(c, pt)) continue;
            for (const WireNetItem& at : KARVONT_PointTestItem(network, pt)) {
                const WireNetItem g = KARVONT_ItemForEntry(at);
                if (!g || visited.count(g)) continue;
                visited.insert(g);
                if (g == target.net) {
                    hops.push_back({pt, target.point, g, symbol.drawingPath(), flag});
                    return true;
                }
                WireNetList items;
                if (KARVONT_ConnectionPoints(g, items)) {
                    // Items that no wire path from pt reaches are skipped;
                    // what pt reaches is read once for all of them.
                    const SegmentList segments = NetSegments(g);
                    const std::vector<bool> reached = WireSegmentsReachedFrom(segments, pt);
                    for (const WireNetItem& item : items) {
                        AttachedSymbol t;
                        if (!ReadAttached(item, t) || t.symbol == symbol) continue;
                        if (!ReachedSegmentsHold(segments, reached, t.point)) continue;
                        HopList h = hops;
                        h.push_back({pt, t.point, g, t.symbol.drawingPath(), flag});
                        if (handleReached(t, target, h, partials, visited)) {
                            hops = std::move(h);
                            return true;
                        }
                    }
                }
                if (followLinks(g, target, hops, partials, visited)) return true;
            }
        }
        return false;
    }

    // ---- phase two ----
    void crossSymbol(const EntityRef& symbol, const std::vector<int>& exitPins, CrossingExpansion& out) {
        const WireNetwork* network = ContextNetwork(m_context, symbol.drawingPath());
        const WireNetItem node =
            KARVONT_SymbolNode(symbol.drawingPath(), KARVOACS_HandleToText(symbol.handle()), network);
        WireNetList connections;
        if (!node || !KARVONT_NodeSymbolConnections(node, connections)) return;
        // atWireNode is given a wire end but no symbol, so the crossed symbol is remembered here
        // for it to leave out of what lies behind a sheet link.
        m_crossing = symbol;
        // One set serves all exit pins: a symbol with unit terminal links enters it when first
        // reached, so its further connections met here are not listed again.
        std::set<std::string> skip;
        for (const WireNetItem& c : connections) {
            XqGePoint2d pt;
            int p = 0;
            if (!KARVONT_ConnectionPoint(c, pt) || !KARVONT_ItemPinOrSide(c, p)) continue;
            bool exit = false;
            for (int x : exitPins) exit = exit || x == p;
            if (!exit) continue;
            for (const WireNetItem& at : KARVONT_PointTestItem(network, pt)) {
                const WireNetItem d = KARVONT_ItemForEntry(at);
                // The order of the tests matters. Nets of the from side are passed over, since the
                // chain came from there. A net of the to side ends the crossing at once, and what
                // was already put into reached is then not used, because search looks at found
                // first.
                if (!d || m_context.fromNets.count(d)) continue;
                if (m_context.toNets.count(d)) {
                    out.found = true;
                    out.where = {symbol.drawingPath(), {pt}};
                    out.exitPin = p;
                    return;
                }
                if (out.visited.count(d) || m_context.thirdNets.count(d)) continue;
                out.visited.insert(d);
                netItems(d, pt, symbol, p, {}, 0, skip, out);
                auto ends = m_context.freeEnds.find(d);
                if (ends == m_context.freeEnds.end()) continue;
                for (const WireEndRecord& r : ends->second) {
                    const auto& map = r.forward ? m_context.forwardLinks : m_context.backwardLinks;
                    auto link = map.find(d);
                    if (link == map.end()) continue;
                    // This hop runs along d from the exit pin to the free wire end. The next one
                    // starts at the linked end's point in the other net.
                    HopList h{{pt, r.point, d, r.drawingPath, 0}};
                    atWireNode(link->second, p, h, out);
                }
            }
        }
    }

    bool search(std::vector<ShortRoute>& routes, ShortSearchStats& stats, std::size_t stepLimit) {
        HopList direct;
        std::vector<PathStep> fromPartials, toPartials;
        // Bare wiring settles the search without any crossing. The result is true even when no
        // points could be built for the route, and routes then stays as it was.
        if (PrepareShortSearch(m_context, direct, fromPartials, toPartials, m_loads)) {
            ShortRoute route = RoutesToPointArrays(m_context, {direct});
            if (!route.empty()) routes.push_back(std::move(route));
            return true;
        }
        // A chain needs a listed symbol on both sides, one to start from and one to end at. A
        // preparation that stopped early, for want of a network or a symbol point, also leaves
        // through here with empty lists.
        if (fromPartials.empty() || toPartials.empty()) return false;

        struct Short {
            PinKey step;
            std::vector<HopList> hops;
        };
        std::vector<Short> shorts;
        // A crossing depends on the symbol and its entry pin, not on the chain, and its hops begin
        // at the exit pin. One result can therefore serve every chain that enters there, whichever
        // from partial it started at.
        CrossingMemo memo;
        for (const PathStep& f : fromPartials) {
            // The chains of one level have crossed the same number of symbols, so from each
            // starting symbol the routes with fewer crossings are found first.
            std::vector<ChainElement> level{{f.step, {f.hops}, {}}};
            while (!level.empty() && !stats.limitReached) {
                std::vector<ChainElement> next;
                for (const ChainElement& e : level) {
                    // Tested before counting: with a stepLimit of 3 the fourth element sets
                    // limitReached, and a search that needs just three is not marked. The flag
                    // also stops the remaining from partials, while the shorts found so far still
                    // become routes below. Counts already in stats are carried on, not reset.
                    if (stats.chainSteps >= stepLimit) {
                        stats.limitReached = true;
                        break;
                    }
                    ++stats.chainSteps;
                    const auto key = std::make_pair(e.step.symbol, static_cast<int>(e.step.a));
                    auto it = memo.find(key);
                    if (it == memo.end()) {
                        const std::vector<int> exits = exitPins(e.step.symbol, e.step.a);
                        // Reached when the symbol has through-pin pairs but none names the entry
                        // pin: with pairs 1-2 and 3-4, entry at 5 leads nowhere.
                        if (exits.empty()) continue;
                        CrossingExpansion x;
                        crossSymbol(e.step.symbol, exits, x);
                        it = memo.emplace(key, std::move(x)).first;
                    }
                    const CrossingExpansion& x = it->second;
                    if (x.found) {
                        PinKey s = e.step;
                        // Up to here b is 0. It now takes the pin that touched the to side, by
                        // which the loop over shorts finds the matching end.
                        s.b = static_cast<std::int16_t>(x.exitPin);
                        shorts.push_back({s, e.hops});
                        continue;
                    }
                    // The whole chain is given up when any net behind this symbol is one it
                    // already entered by, not just the branch that leads there.
                    if (CrossingReturnsTo(x, e.entryNets)) continue;
                    for (const PathStep& r : x.reached) {
                        if (r.hops.empty()) continue;
                        const WireNetItem lastNet = r.hops.back().net;
                        if (e.entryNets.count(lastNet)) continue;
                        // Crossings list loads and "other" symbols like the rest, so a chain is
                        // kept from passing through them here.
                        if (m_loads.contains(r.step.symbol) || m_context.otherSymbols.contains(r.step.symbol))
                            continue;
                        ChainElement n{r.step, e.hops, e.entryNets};
                        // Each crossing adds a separate hop list, because RoutesToPointArrays
                        // draws the line across a symbol where one list ends and the next begins.
                        // The net added below is new to the chain, so no chain can grow longer
                        // than the number of nets.
                        n.hops.push_back(r.hops);
                        n.entryNets.insert(lastNet);
                        next.push_back(std::move(n));
                    }
                }
                level = std::move(next);
            }
        }

        for (Short& s : shorts) {
            for (const PathStep& t : toPartials) {
                // The to pole's walk must have listed the same symbol at the pin by which the
                // chain leaves it. Without such a partial the route is still built, but it ends at
                // the crossed symbol.
                if (s.step.b <= 0 || !(t.step.symbol == s.step.symbol) || t.step.a != s.step.b) continue;
                HopList reversed;
                std::uint8_t flag = 0;
                // The to pole's hops lead from the pole to the symbol and are needed the other way
                // round. A jump lies before the hop that carries the flag, so in reverse the flag
                // moves to the neighbouring hop: flags 0, 1, 0 become 0, 0, 1.
                for (auto h = t.hops.rbegin(); h != t.hops.rend(); ++h) {
                    RouteHop r = *h;
                    std::swap(r.from, r.to);
                    r.afterJump = flag;
                    flag = h->afterJump;
                    reversed.push_back(std::move(r));
                }
                s.hops.push_back(std::move(reversed));
            }
            ShortRoute route = RoutesToPointArrays(m_context, s.hops);
            if (!route.empty()) routes.push_back(std::move(route));
        }
        return true;
    }

private:
    // A symbol met by a pole's walk: terminals and jump partners lead on,
    // loads, "other" symbols and jumps without partner end the branch, every
    // other symbol is listed.
    bool handleReached(const AttachedSymbol& s, const Pole& target, HopList& h, std::vector<PathStep>& partials,
                       std::set<WireNetItem>& visited) {
        if (m_context.terminals.contains(s.symbol))
            return reachThroughSymbol(target, h, s.symbol, partials, visited, 0);
        // The walk goes on from the partner's connection points, and the 1 makes the next hop open
        // a new stretch.
        if (const EntityRef* partner = JumpPartnerOf(m_context, s.symbol))
            return reachThroughSymbol(target, h, *partner, partials, visited, 1);
        if (!m_context.jumpSymbols.contains(s.symbol) && !m_loads.contains(s.symbol) &&
            !m_context.otherSymbols.contains(s.symbol))
            partials.push_back({MakePinKey(s.symbol, s.pin, 0, 0), h});
        return false;
    }

    // Continues a pole's walk over automatic sheet links, from the free wire ends of the net to
    // the net each is linked with. Links are looked up by net, so two free ends of the same
    // direction give the same link, and the second try stops at the visited set.
    bool followLinks(const WireNetItem& net, const Pole& target, HopList& hops, std::vector<PathStep>& partials,
                     std::set<WireNetItem>& visited) {
        auto ends = m_context.freeEnds.find(net);
        if (ends == m_context.freeEnds.end()) return false;
        for (const WireEndRecord& r : ends->second) {
            const auto& map = r.forward ? m_context.forwardLinks : m_context.backwardLinks;
            auto link = map.find(net);
            if (link == map.end()) continue;
            HopList copy = hops;
            if (reachFromNode({link->second.net, link->second.point, link->second.drawingPath}, target, copy,
                              partials, visited)) {
                hops = std::move(copy);
                return true;
            }
        }
        return false;
    }

    // A symbol without pairs is treated as having two pins: entered at 1 it is left at 2, entered
    // at any other pin it is left at 1.
    std::vector<int> exitPins(const EntityRef& symbol, int entry) const {
        if (HasThroughPairs(m_context, symbol)) return ThroughPairExitPins(m_context, symbol, entry);
        return {entry == 1 ? 2 : 1};
    }

    // The connection items of net d entered at pt: terminals and partners
    // lead on, other symbols are reached.
    void netItems(const WireNetItem& d, const XqGePoint2d& pt, const EntityRef& self, int exitPin,
                  const HopList& hops, std::uint8_t flag, std::set<std::string>& skip, CrossingExpansion& out) {
        WireNetList items;
        if (!KARVONT_ConnectionPoints(d, items)) return;
        for (const WireNetItem& item : items) {
            AttachedSymbol t;
            if (!ReadAttached(item, t) || skip.count(t.address) || t.symbol == self) continue;
            HopList h = hops;
            h.push_back({pt, t.point, d, t.symbol.drawingPath(), flag});
            if (m_context.terminals.contains(t.symbol)) {
                throughSymbol(t.symbol, exitPin, h, 0, out);
            } else if (const EntityRef* partner = JumpPartnerOf(m_context, t.symbol)) {
                throughSymbol(*partner, exitPin, h, 1, out);
            } else if (!m_context.jumpSymbols.contains(t.symbol)) {
                if (m_context.unitTerminalLinks.count(t.symbol)) skip.insert(t.address);
                // exitPin belongs to the symbol being crossed and is handed on unchanged through
                // terminals and jumps, so each step tells by which pin the crossing was left.
                out.reached.push_back({MakePinKey(t.symbol, t.pin, 0, exitPin), std::move(h)});
            }
        }
    }

    // Carries a crossing on behind a terminal or jump partner. It calls netItems, which may call
    // it again for the next terminal, with the hops growing by one each time.
    void throughSymbol(const EntityRef& symbol, int exitPin, const HopList& hops, std::uint8_t flag,
                       CrossingExpansion& out) {
        const WireNetwork* network = ContextNetwork(m_context, symbol.drawingPath());
        const WireNetItem node =
            KARVONT_SymbolNode(symbol.drawingPath(), KARVOACS_HandleToText(symbol.handle()), network);
        WireNetList connections;
        if (!node || !KARVONT_NodeSymbolConnections(node, connections)) return;
        std::set<std::string> skip;
        for (const WireNetItem& c : connections) {
            XqGePoint2d pt;
            if (!KARVONT_ConnectionPoint(c, pt)) continue;
            for (const WireNetItem& at : KARVONT_PointTestItem(network, pt)) {
                const WireNetItem d = KARVONT_ItemForEntry(at);
                // A net is marked before its items are read. This ends the recursion with netItems
                // when terminals are wired in a ring.
                if (!d || out.visited.count(d) || m_context.thirdNets.count(d)) continue;
                out.visited.insert(d);
                netItems(d, pt, symbol, exitPin, hops, flag, skip, out);
                auto ends = m_context.freeEnds.find(d);
                if (ends == m_context.freeEnds.end()) continue;
                for (const WireEndRecord& r : ends->second) {
                    const auto& map = r.forward ? m_context.forwardLinks : m_context.backwardLinks;
                    auto link = map.find(d);
                    if (link != map.end()) atWireNode(link->second, exitPin, hops, out);
                }
            }
        }
    }

    // Enters the net at the far end of a sheet link, with the hops continuing from that end's
    // point. A net already visited or belonging to the third pole is not entered.
    void atWireNode(const WireEndRecord& end, int exitPin, const HopList& hops, CrossingExpansion& out) {
        const WireNetItem d = end.net;
        if (!d || out.visited.count(d) || m_context.thirdNets.count(d)) return;
        out.visited.insert(d);
        WireNetList items;
        if (!KARVONT_ConnectionPoints(d, items)) return;
        std::set<std::string> skip;
        netItems(d, end.point, m_crossing, exitPin, hops, 0, skip, out);
    }

    RouteSearchContext& m_context;
    const EntityRefArray& m_loads;
    EntityRef m_crossing; // the symbol being crossed
};

XqGePoint2d Point2d(const XqGePoint3d& p) { return XqGePoint2d(p.x, p.y); }

} // namespace

// The drawing scan and the link preparation run even when there is no network. In that case the
// side sets keep their old contents and nets is not filled, so a caller must not use either after
// false.
bool BeginRouteSearch(RouteSearchContext& context, PoleNets& nets) {
    const WireNetwork* network = ContextNetwork(context, context.fromSymbol.drawingPath());
    ScanDrawingsForRouting(context);
    PrepareAutoFromTo(context);
    if (!network) return false;
    context.fromNets.clear();
    context.toNets.clear();
    context.thirdNets.clear();
    nets.from = FindNetNodeForSymbol(context, network, context.fromSymbol);
    nets.to = FindNetNodeForSymbol(context, network, context.toSymbol);
    nets.third = FindNetNodeForSymbol(context, network, context.thirdSymbol);
    return true;
}

bool PrepareShortSearch(RouteSearchContext& context, HopList& direct, std::vector<PathStep>& fromPartials,
                        std::vector<PathStep>& toPartials, const EntityRefArray& loads) {
    PoleNets nets;
    if (!BeginRouteSearch(context, nets)) return false;
    const WireNetItem fromNet = nets.from;
    const WireNetItem toNet = nets.to;
    WireNetItem thirdNet = nets.third;
    XqGePoint3d fromPoint, toPoint;
    if (!GetSymbolPoint(context.fromSymbol, fromPoint) || !GetSymbolPoint(context.toSymbol, toPoint)) return false;
    const Pole start{fromNet, Point2d(fromPoint), context.fromSymbol.drawingPath()};
    const Pole target{toNet, Point2d(toPoint), context.toSymbol.drawingPath()};
    ShortSearch search(context, loads);
    // The context's own set serves as the visited set, so the walk leaves in fromNets the nets
    // that crossSymbol later passes over. The second walk fills toNets in the same way.
    if (search.reachFromNode(start, target, direct, fromPartials, context.fromNets)) return true;
    direct.clear();
    // Run for its partials and nets; the result is not needed, and the hops it may leave in direct
    // are cleared below.
    if (!fromPartials.empty()) search.reachFromNode(target, start, direct, toPartials, context.toNets);
    if (!fromPartials.empty() && !toPartials.empty()) {
        direct.clear();
        if (fromNet) context.fromNets.insert(fromNet);
        if (toNet) context.toNets.insert(toNet);
        std::vector<PinPointRecord> none;
        // Without a third net the set stays empty and blocks nothing. It is filled only when
        // chains can follow, as the pole walks do not consult it.
        if (thirdNet) {
            ReachThirdPoint(context, context.thirdSymbol.drawingPath(), thirdNet, none, context.thirdNets, false);
            context.thirdNets.insert(thirdNet);
        }
    }
    return false;
}

// The context's from, to and third net sets must be filled beforehand. Crossing does not consult
// the loads, so an empty list will do, and the caller has to sort out loads among the symbols
// reached.
void CrossSymbolForRoutes(RouteSearchContext& context, const EntityRef& symbol, const std::vector<int>& exitPins,
                          CrossingExpansion& out) {
    const EntityRefArray none;
    ShortSearch(context, none).crossSymbol(symbol, exitPins, out);
}

bool CrossingReturnsTo(const CrossingExpansion& crossing, const std::set<WireNetItem>& entryNets) {
    for (const WireNetItem& n : crossing.visited)
        if (entryNets.count(n)) return true;
    return false;
}

// An entry with an empty list counts as no pairs, so exitPins then falls back to its two-pin rule.
bool HasThroughPairs(const RouteSearchContext& context, const EntityRef& symbol) {
    auto pairs = context.throughPairs.find(symbol);
    return pairs != context.throughPairs.end() && !pairs->second.empty();
}

// With pairs 1-2, 1-4 and 3-4, entry at 1 gives 2 and 4, and entry at 4 gives 1 and 3. Repeated
// pins are not removed, since crossSymbol only tests whether a pin is in the list.
std::vector<int> ThroughPairExitPins(const RouteSearchContext& context, const EntityRef& symbol, int entry) {
    std::vector<int> out;
    auto pairs = context.throughPairs.find(symbol);
    if (pairs == context.throughPairs.end()) return out;
    for (const ThroughPinPair& p : pairs->second) {
        if (p.fromPin == entry) out.push_back(p.toPin);
        if (p.toPin == entry) out.push_back(p.fromPin);
    }
    return out;
}

bool ShortCheckSearch(RouteSearchContext& context, ShortRouteList& routes, const EntityRefArray& loads,
                      ShortSearchStats* stats, std::size_t stepLimit) {
    // Stands in when the caller wants no stats, because the step bound is counted there.
    ShortSearchStats local;
    ShortSearch search(context, loads);
    const bool result = search.search(routes, stats ? *stats : local, stepLimit);
    return result;
}

ShortRoute RoutesToPointArrays(const RouteSearchContext& context, const std::vector<HopList>& route) {
    ShortRoute out;
    RouteStretch current;
    // Tells whether the last wire path really arrived at its hop's end. Only then may the next
    // points be added to the same piece.
    bool endReached = false;
    const RouteHop* previous = nullptr;
    for (std::size_t i = 0; i < route.size(); ++i) {
        for (std::size_t k = 0; k < route[i].size(); ++k) {
            const RouteHop& hop = route[i][k];
            if (i > 0 && k == 0 && previous) {
                // The crossing of a symbol: a straight line from its entry to its exit.
                if (endReached && !current.empty() && !current.back().points.empty() &&
                    SamePath(current.back().drawingPath, hop.drawingPath)) {
                    // The last piece ends at the symbol's entry, so adding the exit point draws
                    // the line across it.
                    AppendPoint(current.back().points, hop.from);
                } else {
                    // Otherwise the line across the symbol becomes a piece of its own, from the
                    // end of the previous hop to the start of this one.
                    NamedPoint crossing{hop.drawingPath, {previous->to}};
                    AppendPoint(crossing.points, hop.from);
                    current.push_back(std::move(crossing));
                }
            }
            previous = &hop;
            LabelledSegmentList segments;
            for (auto& [segment, label] : NetSegmentsWithLabels(hop.net)) segments.push_back({segment, label});
            std::vector<PointList> pieces;
            BuildNamedWirePathPoints(segments, hop.from, hop.to, pieces, context.exclusionLayers);
            if (pieces.empty()) {
                // No wire path was found for this hop. The stretch is closed so that the points
                // before and after the gap are not joined.
                if (!current.empty()) out.push_back(std::move(current));
                current.clear();
                endReached = false;
                continue;
            }
            bool continues = false;
            if (hop.afterJump) {
                out.push_back(std::move(current));
                current.clear();
            } else {
                // The hop extends the last piece when that piece arrived, lies in the same drawing
                // and the new path begins at the hop's start. AppendPoint drops the shared point:
                // (0,0), (5,0) followed by (5,0), (5,3) gives three points.
                continues = endReached && !current.empty() && SamePath(current.back().drawingPath, hop.drawingPath) &&
                            XQRX10_PointsEqual(pieces.front().front(), hop.from, PointTolerance());
            }
            for (std::size_t p = 0; p < pieces.size(); ++p) {
                if (p == 0 && continues) {
                    for (const XqGePoint2d& q : pieces[p]) AppendPoint(current.back().points, q);
                } else {
                    NamedPoint piece{hop.drawingPath, {}};
                    for (const XqGePoint2d& q : pieces[p]) AppendPoint(piece.points, q);
                    current.push_back(std::move(piece));
                }
            }
            endReached = XQRX10_PointsEqual(pieces.back().back(), hop.to, PointTolerance());
        }
    }
    // A route without any wire path ends up with no stretches, which search tests for before it
    // adds the route.
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}
