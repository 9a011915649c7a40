#pragma once
// Queries on the product's wiring network of a drawing: the net of a
// symbol, the wires connected to a symbol, the symbols at the other ends of
// its wires, the connection of a symbol on given wires, and the wires and
// symbols reached from a pin-through symbol; and the insertion point of a
// symbol.
//
// "drawing" is a project drawing, or null for the current document. Each
// call that takes a drawing opens the drawing's network and releases it
// before it returns.

#include "checks/WireSegments.h"
#include "platform/cad/core/XqGeometry.h"
#include "platform/product/symbols/EntityRef.h"
#include "platform/product/wiring/WireNetwork.h"

#include <string>
#include <vector>

class WelkoProjectDrawing;

// Network modes of the two kinds of query.
constexpr int kNetworkModeNets = -1;
constexpr int kNetworkModeConnections = 7;

// The first net (wire-group member) whose nodes hold the node; none when
// no net does.
WireNetItem FindNetOfWire(const WireNetwork* network, const WireNetItem& node);

// Appends the segments of every wire of the net that holds the symbol.
void CollectNetWires(const WelkoProjectDrawing* drawing, const std::string& handleText, SegmentList& segments);
// Appends the segments of the wires at the symbol's connections
// (symbolConnections 1) or at the first connection point of its net that
// has wiring (0). True when any segment was collected.
bool CollectConnectedWires(const WelkoProjectDrawing* drawing, const std::string& handleText, SegmentList& segments,
                           int symbolConnections);
// The symbols at the other ends of the wires met as in
// CollectConnectedWires: each reached connection (a symbol other than the
// start symbol, with a pin, at a point not yet listed) gives the symbol,
// its point and its pin-through partners of that pin ([0] when it has none).
void TraceConnectedWires(const WelkoProjectDrawing* drawing, const std::string& handleText, EntityRefArray& symbols,
                         PointList& points, std::vector<std::vector<int>>& pins, int symbolConnections);

// The point of the first connection of the symbol (with a pin among the
// allowed ones, when any are given) that lies on one of the segments.
bool FindSymbolConnectionOnWires(const WireNetwork* network, const EntityRef& symbol, const SegmentList& segments,
                                 XqGePoint2d& point, const std::vector<int>& allowedPins);
// A connection of the symbol lies at p, and a net at p has a connection
// point at q (host default tolerance).
bool ConnectionWiredToPoint(const WireNetwork* network, const EntityRef& symbol, const XqGePoint2d& p,
                            const XqGePoint2d& q);

// From each connection of the symbol other than at the entry point, with an
// allowed pin (every pin when none are given): the wires of every net there
// (one wire list per net) and every symbol on such a net that is not yet
// visited. A reached symbol is appended to visited, with the wire path to
// it appended to pointLists and its partner pins to pinLists.
void CollectPinThruWires(const WireNetwork* network, const EntityRef& symbol, EntityRefArray& visited,
                         std::vector<SegmentList>& wireLists, const XqGePoint2d& entryPoint,
                         std::vector<PointList>& pointLists, const std::vector<int>& allowedPins,
                         std::vector<std::vector<int>>& pinLists);

// The insertion point of the symbol of the handle in the drawing (the
// current document without one).
bool GetSymbolPosition(const WelkoProjectDrawing* drawing, const std::string& handleText, XqGePoint3d& point);
// The insertion point of the symbol behind the reference.
bool GetSymbolPoint(const EntityRef& symbol, XqGePoint3d& point);
