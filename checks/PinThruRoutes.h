#pragma once
// Routes through pin-through symbols: from start records, step from symbol
// to symbol over the wiring of one drawing until a step reaches the target
// wiring; a step that reaches the source wiring, or loops back through a
// symbol that cannot be crossed twice, ends its record.

#include "checks/WireSegments.h"
#include "platform/product/symbols/EntityRef.h"

#include <vector>

class WelkoProjectDrawing;

// One partial route.
struct PinThruRouteRecord {
    EntityRefArray symbols;              // the symbols crossed, in order
    std::vector<PointList> pointLists;   // one per step (per symbol)
    std::vector<int> allowedPins;        // pins of the last symbol that may lead on; empty: every pin
};

// A route: the point lists of the steps of one record, and the end point
// on the target wiring as a one-point list when it was found.
using PinThruRoute = std::vector<PointList>;

// The routes from the start records to the target wiring over the wire
// network of the drawing (the current document without one).
std::vector<PinThruRoute> BuildPinThruRoutes(const WelkoProjectDrawing* drawing, const SegmentList& sourceWiring,
                                             const SegmentList& targetWiring,
                                             const std::vector<PinThruRouteRecord>& startRecords);
