/*
 * Finds the routes between the poles of power sources by running RouteSearch on the pole nets, and
 * gathers them into one list with a page record per source. TraceAllPowerRoutes walks the sources
 * of the current store and hands each to the two-wire or three-wire tracer, which checks the pole
 * nets first and adds their geometry after a completed search. Route lists hold raw pointers, so a
 * source's routes stay with a local owner until they are handed on. The export functions search
 * without highlights or the shorted-bus check.
 */
#include "engine/routes/PowerRouteTracing.h"

#include "engine/routes/RouteSymbolIndex.h"

#include "extraction/SymbolAttributes.h"
#include "foundation/FeatureFlags.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// An empty net name counts as no net, just like null.
bool HasNet(const PowerSourceTerminal& pole) { return pole.net && pole.net[0] != '\0'; }

bool SameNet(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

// Route lists that go with the object unless handed on.
struct OwnedRoutes {
    RouteLists lists;
    ~OwnedRoutes() { FreeRouteLists(lists); }
    void MoveTo(RouteLists& target) {
        target.insert(target.end(), lists.begin(), lists.end());
        // Clearing leaves the destructor nothing to delete, since the target now holds the same
        // pointers.
        lists.clear();
    }
};

std::string FormatSourceName(const PowerSourceDefinition& source) {
    const auto& p = source.poles;
    // Two poles with the texts 11 and 12 give "PS2 11-12"; a pole count other than two gets the
    // PS3 prefix.
    std::string name = p.size() == 2 ? "PS2 " : "PS3 ";
    for (std::size_t i = 0; i < p.size(); ++i) name += (i ? "-" : "") + p[i].lineNumberText;
    return name;
}

} // namespace

bool IsShortCheckInForce() { return IsProjectVersion21OrLater() || ReadFeatureFlag("ChkElShort"); }

void AppendNamedGroup(const BuildContext& context, const std::string& net, PoleNetGroups& groups) {
    if (!context.routeHighlight) return;
    const NetDrawings<XqGeLineSeg2d> segments = context.routeHighlight->WireSegments(net);
    // A net without segments adds no entry, so the groups can be fewer than the poles and an index
    // need not match a pole number.
    if (segments.empty()) return;
    PoleNetGeometry& group = groups.emplace_back();
    for (const auto& [path, wires] : segments)
        group.emplace_hint(group.end(), std::string(path), std::vector<XqGeLineSeg2d>(wires.begin(), wires.end()));
}

int TracePs2Routes(BuildContext& context, const PowerSourceTerminal& a, const PowerSourceTerminal& b,
                   RouteLists& routes, RouteHighlightLists* highlights, PoleNetGroups& groups) {
    FreeRouteLists(routes);
    if (highlights) highlights->clear();
    if (!HasNet(a) || !HasNet(b)) return kRoutePoleWithoutNet;
    if (SameNet(a.net, b.net)) return kRoutePolesOnOneNet;
    const bool checkShort = IsShortCheckInForce();
    const int result = RouteSearch(context, a.net, b.net, nullptr, routes, highlights, checkShort);
    // On a cancel the routes stored before the question stay in the list; the caller decides what
    // becomes of them. The groups are left untouched.
    if (result != kRouteSearchDone) return result;
    AppendNamedGroup(context, a.net, groups);
    AppendNamedGroup(context, b.net, groups);
    return kRouteSearchDone;
}

int TracePs3Routes(BuildContext& context, const PowerSourceTerminal& r, const PowerSourceTerminal& s,
                   const PowerSourceTerminal& t, RouteLists& routes, RouteHighlightLists* highlights,
                   PoleNetGroups& groups) {
    FreeRouteLists(routes);
    if (highlights) highlights->clear();
    if (!HasNet(r) || !HasNet(s) || !HasNet(t)) return kRoutePoleWithoutNet;
    if (SameNet(r.net, s.net) || SameNet(s.net, t.net) || SameNet(t.net, r.net)) return kRoutePolesOnOneNet;
    const bool checkShort = IsShortCheckInForce();
    std::optional<RouteSymbolIndexScope> symbolIndex; // one for the three searches
    // The scope needs a store to refer to; without one each search returns at once with no routes,
    // and the result is still 0.
    if (g_extractionStore)
        symbolIndex.emplace(context, *g_extractionStore, RouteSymbolIndex::SearchParts(highlights != nullptr));
    // Each row is start, target and excluded pole, the previous row rotated by one, so every pole
    // is left out once.
    const PowerSourceTerminal* order[3][3] = {{&r, &s, &t}, {&s, &t, &r}, {&t, &r, &s}};
    for (const auto& search : order) {
        const int result =
            RouteSearch(context, search[0]->net, search[1]->net, search[2]->net, routes, highlights, checkShort);
        if (result != kRouteSearchDone) return result;
    }
    AppendNamedGroup(context, r.net, groups);
    AppendNamedGroup(context, s.net, groups);
    AppendNamedGroup(context, t.net, groups);
    return kRouteSearchDone;
}

int TraceAllPowerRoutes(BuildContext& context, RouteLists& routes, std::vector<std::string>& names,
                        std::vector<PowerSourceRoutes>& records, RouteHighlightLists* highlights,
                        std::vector<std::string>* unroutedSources) {
    CHelper* store = g_extractionStore;
    if (!store || (store->twoTerminalSources.empty() && store->threeTerminalSources.empty()))
        return kRouteNoPowerSource;
    // One symbol index for the searches of every source.
    const RouteSymbolIndexScope symbolIndex(context, *store, RouteSymbolIndex::SearchParts(highlights != nullptr));

    // Works on local lists and a local record, so a source that fails or has no routes changes
    // none of the shared lists except unroutedSources.
    auto traceOne = [&](const PowerSourceDefinition& source, bool threeWire) {
        const std::size_t poles = threeWire ? 3 : 2;
        auto unrouted = [&] {
            if (unroutedSources) unroutedSources->push_back(FormatSourceName(source));
        };
        // Also guards the indexing of p[0] to p[2] below. The -1 returned here ends the whole
        // tracing, not just this source.
        if (source.poles.size() < poles) {
            unrouted();
            return kRoutePoleWithoutNet;
        }
        OwnedRoutes found;
        RouteHighlightLists foundHighlights;
        PowerSourceRoutes record;
        const auto& p = source.poles;
        const int result =
            threeWire ? TracePs3Routes(context, p[0], p[1], p[2], found.lists, highlights ? &foundHighlights : nullptr,
                                       record.poleGroups)
                      : TracePs2Routes(context, p[0], p[1], found.lists, highlights ? &foundHighlights : nullptr,
                                       record.poleGroups);
        if (result == kRoutePoleWithoutNet) unrouted();
        if (result != kRouteSearchDone) return result;
        record.name = FormatSourceName(source);
        // Taken before the routes are appended: with 5 routes already listed and 3 found, the
        // range becomes 5 to 7.
        record.firstRoute = static_cast<std::int32_t>(routes.size());
        record.switchOnAtStart = store->sourceDialogCheck != 0 ? 1 : 0;
        record.colourIndex = p[0].colour;
        record.key = store->MakeSymKey(p[0].drawingPath, p[0].handle);
        // Returning 0 lets the loops go on to the next source; going on here would record an empty
        // range.
        if (found.lists.empty()) {
            unrouted();
            return kRouteSearchDone;
        }
        // Must come before lastRoute is computed, which reads the grown size.
        found.MoveTo(routes);
        if (highlights) highlights->Append(std::move(foundHighlights));
        record.lastRoute = static_cast<std::int32_t>(routes.size()) - 1;
        // The name is copied before the record is moved from; both pushes together keep names and
        // records index for index.
        names.push_back(record.name);
        records.push_back(std::move(record));
        return kRouteSearchDone;
    };

    // A non-zero result stops here, but what earlier sources added to the lists stays.
    for (const PowerSourceDefinition& source : store->twoTerminalSources)
        if (const int result = traceOne(source, false); result != kRouteSearchDone) return result;
    for (const PowerSourceDefinition& source : store->threeTerminalSources)
        if (const int result = traceOne(source, true); result != kRouteSearchDone) return result;
    return kRouteSearchDone;
}

bool DescribeSourceRoutes(BuildContext& context, const PowerSourceDefinition& definition, RouteLists& routes) {
    const auto& p = definition.poles;
    if (p.size() == 2) {
        FreeRouteLists(routes);
        // The search result is not needed: poles that fail the check leave the list empty, which
        // already gives false.
        if (HasNet(p[0]) && HasNet(p[1]) && !SameNet(p[0].net, p[1].net))
            RouteSearch(context, p[0].net, p[1].net, nullptr, routes, nullptr, false);
        return !routes.empty();
    }
    if (p.size() == 3) return TracePs3RoutePair(context, p[0], p[1], p[2], routes);
    return false;
}

bool TracePs3RoutePair(BuildContext& context, const PowerSourceTerminal& p1, const PowerSourceTerminal& p2,
                       const PowerSourceTerminal& p3, RouteLists& routes) {
    FreeRouteLists(routes);
    if (!HasNet(p1) || !HasNet(p2) || !HasNet(p3)) return false;
    if (SameNet(p1.net, p2.net) || SameNet(p2.net, p3.net) || SameNet(p3.net, p1.net)) return false;
    // The scope below dereferences the store, so this check must stand before it.
    if (!g_extractionStore) return false;
    const RouteSymbolIndexScope symbolIndex(context, *g_extractionStore, RouteSymbolIndex::SearchParts(false));
    // RouteSearch appends without emptying, so the three searches add up in one list.
    RouteSearch(context, p1.net, p2.net, p3.net, routes, nullptr, false);
    RouteSearch(context, p1.net, p3.net, p2.net, routes, nullptr, false);
    RouteSearch(context, p2.net, p3.net, p1.net, routes, nullptr, false);
    return !routes.empty();
}
