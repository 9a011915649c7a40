#pragma once
// The route search of the shorted-bus check: wiring that joins two poles of
// a power source without passing a load. The first phase walks the wiring
// of each pole over nets, terminals, sheet jumps and automatic sheet links
// without crossing any other symbol; the poles are shorted when the from
// pole's walk reaches the to pole's net. Otherwise the symbols at the edge of
// the from pole's walk are crossed one at a time by their through-pin pairs,
// level by level, until a crossing touches the to pole's wiring. Loads and
// "other" symbols end a route.
//
// Each crossing of a symbol from one entry pin is computed once per search
// and the chains are bounded by kShortSearchStepLimit: a search that passes
// the bound stops there, keeps what it found and says so.

#include "checks/RouteSearchContext.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One stretch of a route inside one net; afterJump is 1 when the stretch
// begins at the partner of a sheet jump symbol.
struct RouteHop {
    XqGePoint2d from;
    XqGePoint2d to;
    WireNetItem net;
    std::string drawingPath;
    std::uint8_t afterJump = 0;
};
using HopList = std::vector<RouteHop>;

// A symbol reached, with the hops that lead to it.
struct PathStep {
    PinKey step;
    HopList hops;
};

// What crossing one symbol from one entry pin gives: found when a net at an
// exit pin is one of the to pole's nets (where: the exit point, exitPin: its
// pin); else the nets visited and the symbols reached behind the exit pins,
// each with step {symbol, pin reached, 0, exit pin} and the hops to it.
struct CrossingExpansion {
    bool found = false;
    std::set<WireNetItem> visited;
    std::vector<PathStep> reached;
    NamedPoint where;
    int exitPin = 0;
};
// The crossings of one search, under {symbol, entry pin}.
using CrossingMemo = std::map<std::pair<EntityRef, int>, CrossingExpansion>;

// Crosses the symbol, leaving it at any of the exit pins: from-side nets are
// passed over, terminals, sheet jumps and automatic links lead on, the
// third pole's nets are not entered.
void CrossSymbolForRoutes(RouteSearchContext& context, const EntityRef& symbol, const std::vector<int>& exitPins,
                          CrossingExpansion& out);
// The exit pins of a symbol entered at a pin by its through-pin pairs (both
// directions); empty when the symbol has no pairs.
std::vector<int> ThroughPairExitPins(const RouteSearchContext& context, const EntityRef& symbol, int entry);
// True when the crossing visited one of the nets (the entry nets of a route:
// the route would come back on itself).
bool CrossingReturnsTo(const CrossingExpansion& crossing, const std::set<WireNetItem>& entryNets);
// True when the symbol has through-pin pairs.
bool HasThroughPairs(const RouteSearchContext& context, const EntityRef& symbol);

// A route as highlight data: stretches of wire pieces, a new stretch at
// every sheet jump.
using RouteStretch = std::vector<NamedPoint>;
using ShortRoute = std::vector<RouteStretch>;
using ShortRouteList = std::vector<ShortRoute>;

// The most chain elements one search looks at.
constexpr std::size_t kShortSearchStepLimit = 200000;

// The outcome of one search besides its routes.
struct ShortSearchStats {
    std::size_t chainSteps = 0;
    bool limitReached = false;
};

// Appends the routes found between the context's endpoints. True when bare
// wiring joins the poles or both walks listed symbols.
bool ShortCheckSearch(RouteSearchContext& context, ShortRouteList& routes, const EntityRefArray& loads,
                      ShortSearchStats* stats = nullptr, std::size_t stepLimit = kShortSearchStepLimit);

// The nets of the three poles in the from pole's drawing (none for a pole
// elsewhere or without a net).
struct PoleNets {
    WireNetItem from, to, third;
};
// The start of both drawing-level searches: the drawing scan, the automatic
// sheet links when due, the three side net sets cleared and the poles' nets
// found; false when the from pole's drawing has no network.
bool BeginRouteSearch(RouteSearchContext& context, PoleNets& nets);

// The first phase; true when the from pole's walk reached the to pole's net.
bool PrepareShortSearch(RouteSearchContext& context, HopList& direct, std::vector<PathStep>& fromPartials,
                        std::vector<PathStep>& toPartials, const EntityRefArray& loads);

// The highlight data of a route given as hop lists.
ShortRoute RoutesToPointArrays(const RouteSearchContext& context, const std::vector<HopList>& route);
