#pragma once
// The route search of the sneak-circuit check: routes from one pole of a
// power source to another that pass a load, crossing one symbol at a time
// by its through-pin pairs, and the symbols that two such routes cross in
// opposite directions (current could flow through them the wrong way).
//
// The crossings are those of the short route search (one computation per
// symbol and entry pin and search). A route that reaches the other pole
// without passing a load is a short: it is left to the shorted-bus check
// and the enumeration goes on, so the result does not depend on the order
// in which the routes are met. The number of routes grows with the ways
// through series groups of parallel contacts, so one search looks at no
// more than kSneakSearchStepLimit chain elements; a search that passes the
// bound stops there, judges what it found and says so.

#include "checks/RouteSearchContext.h"
#include "checks/ShortRouteSearch.h"
#include "checks/WireSegments.h"

#include <map>
#include <string>
#include <vector>

// A route: its steps {symbol, entry pin a, exit pin b, pin c at which the
// route left the previous symbol}, and per step the wire pieces that lead to
// that step's symbol (for the first step, the point where the from pole's
// wiring touches it); a route that reached the other pole has one more
// piece list, the point where it leaves its last symbol.
struct SneakRoute {
    std::vector<PinKey> steps;
    std::vector<std::vector<NamedPoint>> pieces;
};

// Drawing path -> one point list (at most two points: where the routes
// enter and leave the symbol) per reported crossing of a symbol there.
using SneakCrossings = std::map<std::string, std::vector<PointList>>;

constexpr std::size_t kSneakSearchStepLimit = kShortSearchStepLimit;

// The outcome of one search besides its routes.
struct SneakSearchStats {
    std::size_t chainSteps = 0;
    bool limitReached = false;
    // Routes that reached the other pole without passing a load (shorts,
    // left to the shorted-bus check).
    std::size_t routesWithoutLoad = 0;
    // Crossings computed and kept for the search ({symbol, entry pin}).
    std::size_t memoEntries = 0;
    // Routes that count (through a load, or ending at an "other" symbol).
    std::size_t routes = 0;
};

// The drawing scan and the wiring regions of the three poles; the symbols
// at the edge of the from pole's region as one-step start routes ("other"
// symbols go to the finished routes at once). False without a network for
// the from pole's drawing or a net for the from pole.
bool PrepareSneakSearch(RouteSearchContext& context, std::vector<SneakRoute>& starts,
                        std::vector<SneakRoute>& routes);

// The routes between the context's endpoints that count: those that reach
// the to pole through a load (exit pins filled in) and those that end at an
// "other" symbol.
void EnumerateSneakPaths(RouteSearchContext& context, std::vector<SneakRoute>& routes,
                         SneakSearchStats* stats = nullptr, std::size_t stepLimit = kSneakSearchStepLimit);

// Files the crossings of the context's source into the map; true when the
// map holds any entry afterwards (also of earlier calls). Nothing is filed
// when two of the poles' regions are the same wiring.
bool SneakSearchOneSource(RouteSearchContext& context, SneakCrossings& crossings, SneakSearchStats* stats = nullptr,
                          std::size_t stepLimit = kSneakSearchStepLimit);
