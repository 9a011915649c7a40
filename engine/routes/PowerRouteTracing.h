#pragma once
// The routes of the chosen power sources: every route between the poles of
// each two-wire and three-wire source of the current store, gathered into
// one route list with one page record per source that has routes; and the
// same searches for the route-list export.

#include "engine/modelbuild/BuildContext.h"
#include "engine/routes/PowerSourceRoutes.h"
#include "engine/routes/RouteSearch.h"
#include "extraction/SourceTerminalRecords.h"

#include <string>
#include <vector>

// The routes between the poles A (S) and B (D) of a two-wire source. The
// routes (and highlights, when given) are emptied first. -1 when a pole has
// no net, -4 when both poles lie on one net, 254 when the user cancelled at
// the shorted-bus question, 0 otherwise; on 0 the groups receive the
// geometry of A's net, then of B's.
int TracePs2Routes(BuildContext& context, const PowerSourceTerminal& a, const PowerSourceTerminal& b,
                   RouteLists& routes, RouteHighlightLists* highlights, PoleNetGroups& groups);

// The routes of a three-wire source: R to S without entering T, S to T
// without R, T to R without S, in this order. The routes (and highlights)
// are emptied first. -1 when a pole has no net, -4 when two poles share one,
// 254 on a cancel at the shorted-bus question, 0 otherwise; on 0 the groups
// receive the geometry of R's, S's and T's net.
int TracePs3Routes(BuildContext& context, const PowerSourceTerminal& r, const PowerSourceTerminal& s,
                   const PowerSourceTerminal& t, RouteLists& routes, RouteHighlightLists* highlights,
                   PoleNetGroups& groups);

// Every source of the current store, the two-wire sources first, each list in
// its order. The routes of a source with routes are appended to routes (their
// highlight lists to highlights when given), its name to names and its page
// record to records; a source without routes leaves no trace but its name in
// unroutedSources (when given), and so does a source whose tracing ended
// with a pole that no wire joins (-1). -3 when the
// store has no source; the first non-zero result of a source ends the
// tracing with that result.
int TraceAllPowerRoutes(BuildContext& context, RouteLists& routes, std::vector<std::string>& names,
                        std::vector<PowerSourceRoutes>& records, RouteHighlightLists* highlights,
                        std::vector<std::string>* unroutedSources = nullptr);

// The export's routes of one source (no highlights, no shorted-bus check);
// the routes are emptied first. True when a route was found.
bool DescribeSourceRoutes(BuildContext& context, const PowerSourceDefinition& definition, RouteLists& routes);
// The export's routes of a three-wire source: pole 1 to 2 without 3, 1 to 3
// without 2, 2 to 3 without 1; false when a pole has no net or two share
// one. True when a route was found.
bool TracePs3RoutePair(BuildContext& context, const PowerSourceTerminal& p1, const PowerSourceTerminal& p2,
                       const PowerSourceTerminal& p3, RouteLists& routes);

// Adds the wire geometry of the net, as the context's route highlight data
// holds it, to the groups; nothing when the net is not there (or there is
// no highlight data).
void AppendNamedGroup(const BuildContext& context, const std::string& net, PoleNetGroups& groups);

// Whether the shorted-bus check is in force: the project's data version is
// 21.0 or later, or the registry switch "ChkElShort" is 1.
bool IsShortCheckInForce();
