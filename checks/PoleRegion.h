#pragma once
// The region of wiring that belongs to one pole of a power source: every net
// reached from the pole's net through terminals, sheet jumps and the
// automatic links between equally named wires, without crossing any other
// symbol; optionally with the symbols at the edge of the region (the first
// symbols that a route from the pole crosses).
//
// The walk keeps its own stack of steps instead of recursing, so that a long
// row of terminals takes no call stack; every net enters the visited set
// once, which ends every walk over rings of nets, links and terminals.

#include "checks/RouteSearchContext.h"

#include <set>
#include <string>
#include <vector>

// From the pole's own net N of drawing D. At N a sheet jump is passed only
// from NXFR to its NXTO partner, and only forward automatic links are taken;
// from every later net both directions are followed. Symbols that are no
// terminal or jump are listed when recording, with the pin and point at
// which the region touches them. N is re-read from the network at its first
// connection point.
void ReachThirdPoint(RouteSearchContext& context, const std::string& drawingPath, WireNetItem& net,
                     std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited, bool recording);

// Continues on the nets at every connection of the symbol (a terminal or a
// jump partner), other than the net it was reached from.
void ReachThirdPointAcross(RouteSearchContext& context, const EntityRef& symbol, const WireNetItem& from,
                           std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited, bool recording);

// Continues at the net of an automatically linked wire end.
void ReachThirdPointStep(RouteSearchContext& context, const WireEndRecord& end, const WireNetItem& from,
                         std::vector<PinPointRecord>& reached, std::set<WireNetItem>& visited, bool recording);
