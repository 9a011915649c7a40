/*
 * Searches one drawing's wiring breadth first for routes from the start records to the target
 * wiring. Each round takes every open record one symbol further: it looks up what the last symbol
 * reaches, tests for loops, then for the source and target wiring, and otherwise copies the record
 * once per new symbol. Reaches, wired point pairs and end points are kept for the length of one
 * call, because many records pass the same symbols. The network is opened once at the start and
 * released after the last round.
 */
#include "checks/PinThruRoutes.h"

#include "checks/SymbolQueries.h"
#include "checks/WireNetQueries.h"
#include "foundation/WaitDlg.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/wiring/WireNetwork.h"

#include <map>
#include <optional>
#include <utility>

namespace {

// What one step from a symbol reaches.
struct Reach {
    // Entries of symbols, pointLists and pinLists with the same index belong together; wireLists
    // has its own index, by net.
    EntityRefArray symbols;                 // the symbols reached
    std::vector<SegmentList> wireLists;     // one per net met
    std::vector<PointList> pointLists;      // per reached symbol
    std::vector<std::vector<int>> pinLists; // per reached symbol
};

// Reach per (symbol, entry point); points equal within the host's default
// tolerance are one key.
class ReachCache {
public:
    const Reach* find(const EntityRef& symbol, const XqGePoint2d& entry) const {
        auto it = m_bySymbol.find(symbol);
        if (it == m_bySymbol.end()) return nullptr;
        const XqGeTol tol = XQRX10_DefaultTolerance();
        // Equality within a tolerance gives no ordering a map could use, so the entry points of a
        // symbol are searched one by one.
        for (const auto& [point, reach] : it->second)
            if (XQRX10_PointsEqual(point, entry, tol)) return &reach;
        return nullptr;
    }
    const Reach& add(const EntityRef& symbol, const XqGePoint2d& entry, Reach reach) {
        auto& list = m_bySymbol[symbol];
        list.emplace_back(entry, std::move(reach));
        // The reference points into the symbol's vector and may dangle after the next add for that
        // symbol. The route search uses it only until it goes on to the next record.
        return list.back().second;
    }

private:
    std::map<EntityRef, std::vector<std::pair<XqGePoint2d, Reach>>> m_bySymbol;
};

// Per symbol: the point pairs found wired to each other and found not wired.
struct LoopPoints {
    // Points are added two at a time, the new point and then the first one.
    PointList wired;
    PointList notWired;
};

bool HoldsBoth(const PointList& list, const XqGePoint2d& u, const XqGePoint2d& v) {
    const XqGeTol tol = PointTolerance();
    return XQRX10_PointArrayContains(list, u, tol) && XQRX10_PointArrayContains(list, v, tol);
}

int IndexOf(const EntityRefArray& list, const EntityRef& ref) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == ref) return static_cast<int>(i);
    return -1;
}

} // namespace

std::vector<PinThruRoute> BuildPinThruRoutes(const WelkoProjectDrawing* drawing, const SegmentList& sourceWiring,
                                             const SegmentList& targetWiring,
                                             const std::vector<PinThruRouteRecord>& startRecords) {
    WireNetwork* network = nullptr;
    if (drawing) {
        network = KARVONT_OpenDrawingNetwork(drawing, kNetworkModeNets);
    } else if (XqApDocument* document = XqApDocManager::instance().curDocument()) {
        network = KARVONT_OpenDatabaseNetwork(document->database(), kNetworkModeNets);
    }
    if (g_progressDialog) g_progressDialog->SetProgress(g_progressDialog->GetPosition() + 1, nullptr);

    std::vector<PinThruRoute> routes;
    ReachCache cache;
    std::map<EntityRef, LoopPoints> loopPoints;
    EntityRefArray withoutPin3;
    std::map<EntityRef, std::map<std::vector<int>, std::optional<XqGePoint2d>>> endPoints;

    // The caller's start records are copied and stay as they were. The rounds come to an end
    // because a record never takes in a symbol it already holds.
    std::vector<PinThruRouteRecord> queue = startRecords;
    while (!queue.empty()) {
        // Extended records go to a list of their own, so the references into queue stay valid
        // during the round.
        std::vector<PinThruRouteRecord> next;
        for (const PinThruRouteRecord& record : queue) {
            // A step needs a last symbol and a last point to start from; a record without them is
            // dropped.
            if (record.symbols.empty() || record.pointLists.empty() || record.pointLists.back().empty()) continue;
            const EntityRef& s = record.symbols[record.symbols.size() - 1];
            const XqGePoint2d entry = record.pointLists.back().back();

            const Reach* reach = cache.find(s, entry);
            if (!reach) {
                Reach r;
                CollectPinThruWires(network, s, r.symbols, r.wireLists, entry, r.pointLists, record.allowedPins,
                                    r.pinLists);
                reach = &cache.add(s, entry, std::move(r));
            }

            // Loop test: a reached symbol already on the route.
            bool dropped = false;
            for (std::size_t k = 0; k < reach->symbols.size() && !dropped; ++k) {
                const EntityRef& r = reach->symbols[k];
                const int first = IndexOf(record.symbols, r);
                if (first < 0) continue;
                // The list saves reading the attribute again for a symbol already known to have no
                // third pin. Meeting such a symbol twice ends the whole record, even if the same
                // step also reached new symbols.
                if (withoutPin3.contains(r)) {
                    dropped = true;
                    break;
                }
                if (!GetPin3Attribute(r)) {
                    withoutPin3.append(r);
                    dropped = true;
                    break;
                }
                const PointList& newPoints = reach->pointLists[k];
                // This relies on pointLists running parallel to symbols in every record, including
                // the start records.
                const PointList& firstPoints = record.pointLists[static_cast<std::size_t>(first)];
                // Without a point on both sides nothing can be compared, and the symbol does not
                // count as a loop.
                if (newPoints.empty() || firstPoints.empty()) continue;
                const XqGePoint2d u = newPoints.front();
                const XqGePoint2d v = firstPoints.front();
                LoopPoints& known = loopPoints[r];
                if (HoldsBoth(known.notWired, u, v)) continue;
                if (HoldsBoth(known.wired, u, v)) {
                    dropped = true;
                } else if (ConnectionWiredToPoint(network, r, v, u)) {
                    known.wired.push_back(u);
                    known.wired.push_back(v);
                    dropped = true;
                } else {
                    known.notWired.push_back(u);
                    known.notWired.push_back(v);
                }
            }
            if (dropped) continue;

            // The source is tested before the target, so a step that touches both gives no route.
            if (IndexOfTouchingList(sourceWiring, reach->wireLists) >= 0) continue;
            const int target = IndexOfTouchingList(targetWiring, reach->wireLists);
            if (target >= 0) {
                auto& ends = endPoints[s];
                auto known = ends.find(record.allowedPins);
                if (known == ends.end()) {
                    XqGePoint2d at;
                    std::optional<XqGePoint2d> end;
                    // A failed search is stored as an empty optional, so it is not repeated for
                    // the same symbol and pins.
                    if (FindSymbolConnectionOnWires(network, s, reach->wireLists[static_cast<std::size_t>(target)], at,
                                                    record.allowedPins))
                        end = at;
                    known = ends.emplace(record.allowedPins, end).first;
                }
                PinThruRoute route = record.pointLists;
                // A record of two steps gives three lists with the end point, or two when none was
                // found; the route is kept either way.
                if (known->second) route.push_back(PointList{*known->second});
                routes.push_back(std::move(route));
                continue;
            }

            for (std::size_t k = 0; k < reach->symbols.size(); ++k) {
                const EntityRef& r = reach->symbols[k];
                // A symbol met again without being a loop is not entered a second time, but the
                // other symbols of the step still are.
                if (record.symbols.contains(r)) continue;
                // Each new symbol gets its own copy: a step that reaches three new symbols turns
                // one record into three. The allowed pins are replaced, not added to, since they
                // concern the last symbol only.
                PinThruRouteRecord extended = record;
                extended.symbols.append(r);
                extended.pointLists.push_back(reach->pointLists[k]);
                extended.allowedPins = reach->pinLists[k];
                next.push_back(std::move(extended));
            }
        }
        queue.swap(next);
    }

    KARVONT_ReleaseNetwork(network);
    return routes;
}
