/*
 * Searches each power source of the project for symbols crossed in opposite directions and turns
 * the finds into faults. CollectSneakRoutes runs the searches one after another on a single shared
 * context and files the crossings by source key and drawing. RunSneakCircuitCheck then walks that
 * map, reports one fault per key and drawing, and leaves the count in the store.
 */
#include "checks/SneakCheck.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/RouteFault.h"
#include "checks/ShortRouteSegments.h"
#include "checks/SourceSearches.h"
#include "extraction/PowerSource.h"
#include "foundation/CadPrintf.h"
#include "platform/product/symbols/KarvoAccess.h"

namespace {

// Printed once per source whose search passed its bound.
constexpr const char* kSneakSearchBounded =
    ": the sneak route search stopped at its limit; only the crossings of the routes found so far are reported.";
constexpr const char* kSneakFaultSuffix = "：回り込み回路";

// Searches of one source run back to back, so comparing with the last key is enough to list a
// three-pole source once when several of its three searches stop early.
void NoteSearch(const SneakSearchStats& search, const std::string& key, SneakCollectStats* stats) {
    if (!stats) return;
    stats->chainSteps += search.chainSteps;
    stats->routes += search.routes;
    stats->memoEntries += search.memoEntries;
    if (!search.limitReached) return;
    if (stats->boundedSources.empty() || stats->boundedSources.back() != key) stats->boundedSources.push_back(key);
}

} // namespace

void CollectSneakRoutes(SneakCrossingMap& map, SneakCollectStats* stats, std::size_t stepLimit) {
    std::vector<PowerSourceTerminal> two, three;
    // One full pair or one full triple is the least that can be searched. This return comes before
    // the context is constructed, so there is nothing to destroy.
    if (!LoadPowerSourceGroups(two, three) || (two.size() < 2 && three.size() < 3)) return;
    ResetPointTolerance();
    RouteSearchContext context;
    ConstructRouteSearchContext(context);

    for (const SourceSearches& source : PowerSourceSearches(two, three, true)) {
        SneakCrossings crossings;
        for (const SourceEndpoints& endpoints : source.searches) {
            SetSourceEndpoints(context, endpoints);
            SneakSearchStats search;
            SneakSearchOneSource(context, crossings, &search, stepLimit);
            NoteSearch(search, source.key, stats);
        }
        // A source with the key of an earlier one (one supply drawn on each
        // sheet) adds its crossings to the earlier ones.
        if (crossings.empty()) continue;
        // The lookup creates the key, hence the test for empty crossings before it: a filed key
        // always yields at least one fault.
        SneakCrossings& filed = map[source.key];
        for (auto& [drawing, lists] : crossings) {
            std::vector<PointList>& into = filed[drawing];
            for (PointList& points : lists) into.push_back(std::move(points));
        }
    }
    DestroyRouteSearchContext(context);
}

int RunSneakCircuitCheck(CMyZoom& store, std::size_t stepLimit) {
    SneakCrossingMap map;
    SneakCollectStats stats;
    CollectSneakRoutes(map, &stats, stepLimit);
    for (const std::string& key : stats.boundedSources) CadPrintf("\n%s%s", key.c_str(), kSneakSearchBounded);
    int faults = 0;
    for (const auto& [key, byDrawing] : map) {
        const std::string text = key + kSneakFaultSuffix;
        for (const auto& [drawing, lists] : byDrawing) {
            SegmentList segments;
            // Two points give one segment; a list with one point or none gives no segment, yet its
            // drawing is still reported.
            for (const PointList& points : lists)
                for (std::size_t i = 1; i < points.size(); ++i) segments.push_back({points[i - 1], points[i]});
            ReportRouteFault(store, kCheckSneakCircuit, drawing, text, segments);
            ++faults;
        }
    }
    // Assigned, not added, so a repeated run replaces the earlier count. The array starts at
    // kCheckSwitchOption.
    store.m_faultCounts[kCheckSneakCircuit - kCheckSwitchOption] = faults;
    return faults;
}

int RunSneakCircuitCheck() {
    CMyZoom* store = CheckResultStore();
    return store ? RunSneakCircuitCheck(*store) : 0;
}

void EvaluateSneakCircuitCheck(CMyZoom& store) { RunSneakCircuitCheck(store); }
