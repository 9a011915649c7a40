#pragma once
// Automatic links between equally named wires: a free end of a named wire
// continues at a free end of the next wire of that name, over the drawings
// in project order. The links go into the free-end, forward and backward
// link maps of the route search context. A name that touches a sheet jump
// anywhere gets no link.

#include "checks/RouteSearchContext.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The free ends of one net (one or two), in the order its wires give them.
using WireEndList = std::vector<WireEndRecord>;
// Upper-case wire name -> the chain of that name, in chain order.
using WireNameTable = std::map<std::string, std::vector<WireEndList>>;

// Whether the links are built at all: from data version 21.0, or with the
// feature flag "TvkAutoFromTo".
bool AutoFromToEnabled();
// Builds the links when they are enabled and the forward link map is still
// empty (a build that gave no link is tried again next time).
void PrepareAutoFromTo(RouteSearchContext& context);

void BuildAutoFromTo(RouteSearchContext& context);
void ReadAllWireNetworks(RouteSearchContext& context, WireNameTable& table, std::set<std::string>& jumpNames);
void ReadDrawingWireNetwork(RouteSearchContext& context, const std::string& drawingPath, WireNetwork* network,
                            WireNameTable& table, std::set<std::string>& jumpNames);
std::vector<std::pair<WireNetItem, std::string>> ListNamedWireGroups(const WireNetwork* network);
// The free ends of a net: wire ends that are no connection point and lie on
// no other wire of the net; none at all for three or more.
void OrderWireEnds(const std::vector<XqGeLineSeg2d>& segments, const std::vector<XqGePoint2d>& connectionPoints,
                   const std::string& drawingPath, const WireNetItem& net, WireEndList& ends);
void MergeWireEndsByName(const WireNameTable& drawingTable, WireNameTable& projectTable);
