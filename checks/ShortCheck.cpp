/*
 * Searches for short routes between power sources and reports the wiring they run through as
 * faults. Collection loads the sources, prepares one search context, runs the searches of each
 * source and files the routes under the source's key. The check then regroups the points of those
 * routes by drawing, turns them into segment groups and reports each group. Searches that stopped
 * at their limit are noted on the way and printed before the faults.
 */
#include "checks/ShortCheck.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/LoadSymbols.h"
#include "checks/RouteFault.h"
#include "checks/ShortRouteSegments.h"
#include "checks/SourceSearches.h"
#include "extraction/PowerSource.h"
#include "foundation/CadPrintf.h"
#include "foundation/ProjectSettings.h"
#include "foundation/ResourceText.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <cstdio>

namespace {

constexpr UINT kShortFaultMessage = 8265;
// Printed once per source whose search passed its bound.
constexpr const char* kShortSearchBounded =
    "%s: the short route search stopped at its limit; only the routes found so far are reported.";

std::string Format(const char* format, const std::string& a) {
    // The first call only measures. The buffer gets one more byte for the terminator, which the
    // final resize drops; an empty or failed result returns the format itself.
    const int n = std::snprintf(nullptr, 0, format, a.c_str());
    if (n <= 0) return format;
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, a.c_str());
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Keeps the routes of a source under its key, after those of an earlier
// source with the same key.
void File(ShortRouteMap& map, const std::string& key, ShortRouteList& routes) {
    // Returning early keeps sources without routes out of the map, as map[key] would create an
    // entry.
    if (routes.empty()) return;
    ShortRouteList& entry = map[key];
    for (ShortRoute& r : routes) entry.push_back(std::move(r));
}

void NoteBound(const ShortSearchStats& search, const std::string& key, ShortCollectStats* stats) {
    if (!search.limitReached) return;
    // Comparing with the last key is enough for the searches of one source, which run one after
    // another: three bounded searches in a row give one entry.
    if (stats && (stats->boundedSources.empty() || stats->boundedSources.back() != key))
        stats->boundedSources.push_back(key);
}

} // namespace

void CollectShortRoutes(ShortRouteMap& map, ShortCollectStats* stats, std::size_t stepLimit) {
    std::vector<PowerSourceTerminal> two, three;
    // Leaves before the context is constructed, so this path has nothing to destroy.
    if (!LoadPowerSourceGroups(two, three) || (two.size() < 2 && three.size() < 3)) return;
    ResetPointTolerance();
    std::vector<std::string> symbols, names, layers;
    ReadShortCheckSettings(symbols, names, layers);
    const EntityRefArray loads = CollectLoadSymbols(symbols, names);
    RouteSearchContext context;
    ConstructRouteSearchContext(context, true);
    AppendExclusionLayers(context, layers);

    for (const SourceSearches& source : PowerSourceSearches(two, three, false)) {
        // One list serves all searches of the source and is filed once after the last of them.
        ShortRouteList routes;
        for (const SourceEndpoints& endpoints : source.searches) {
            SetSourceEndpoints(context, endpoints);
            // Fresh for each search, so a limit reached in one is not counted for the next.
            ShortSearchStats search;
            ShortCheckSearch(context, routes, loads, &search, stepLimit);
            NoteBound(search, source.key, stats);
        }
        File(map, source.key, routes);
    }
    DestroyRouteSearchContext(context);
}

int RunShortCheck(CMyZoom& store, std::size_t stepLimit) {
    ShortRouteMap map;
    ShortCollectStats stats;
    CollectShortRoutes(map, &stats, stepLimit);
    for (const std::string& key : stats.boundedSources) {
        CadPrintf("\n%s", Format(kShortSearchBounded, key).c_str());
    }
    const std::string message = LoadResourceText(kShortFaultMessage, 256);
    int faults = 0;
    for (const auto& [key, routes] : map) {
        // Per drawing the trimmed lists; when trimming would drop every list
        // of a drawing, its lists are shown untrimmed.
        std::map<std::string, std::pair<std::vector<PointList>, std::vector<PointList>>> pieces;
        for (const ShortRoute& route : routes)
            for (const RouteStretch& stretch : route)
                for (const NamedPoint& piece : stretch) {
                    auto& [trimmed, whole] = pieces[piece.drawingPath];
                    // Trimming works on a copy, because the untrimmed points may still be needed
                    // for the fallback list.
                    PointList points = piece.points;
                    if (TrimWirePolyline(points)) trimmed.push_back(std::move(points));
                    if (piece.points.size() >= 2) whole.push_back(piece.points);
                }
        std::map<std::string, std::vector<PointList>> byDrawing;
        for (auto& [drawing, lists] : pieces) {
            // Decided per drawing: if one of two lists survives trimming, only that one is shown,
            // and the untrimmed ones are used when none survives.
            std::vector<PointList>& shown = lists.first.empty() ? lists.second : lists.first;
            if (!shown.empty()) byDrawing[drawing] = std::move(shown);
        }
        // The resource text serves as the format and takes the source's key as its argument.
        const std::string text = Format(message.c_str(), key);
        for (const auto& [drawing, lists] : byDrawing) {
            for (const SegmentList& group : BuildShortRouteSegments(lists)) {
                ReportRouteFault(store, kCheckShort, drawing, text, group);
                // Counts segment groups, not routes: one route with wiring in two drawings gives
                // at least two faults if each yields a group.
                ++faults;
            }
        }
    }
    // The counts are indexed from kCheckSwitchOption. The value is set even when it is zero,
    // replacing that of an earlier run.
    store.m_faultCounts[kCheckShort - kCheckSwitchOption] = faults;
    return faults;
}

int RunShortCheck() {
    CMyZoom* store = CheckResultStore();
    // Without a result store no search is run and the count is 0.
    return store ? RunShortCheck(*store) : 0;
}

void EvaluateShortCheck(CMyZoom& store) { RunShortCheck(store); }
