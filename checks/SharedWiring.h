#pragma once
// The stretch of wiring through which two power sources meet in one
// drawing: from the wires at the end symbols of the followed wiring of one
// source (A) and of the other (B), the wiring around the ends of the
// pin-through routes that lead from A's end symbols to B's wires.

#include "checks/PinThruRoutes.h"
#include "checks/WireSegments.h"

#include <string>
#include <vector>

class WelkoProjectDrawing;

// Where a symbol stands, when it could be read.
struct SymbolPosition {
    bool known = false;
    XqGePoint2d point;
};

// The wiring shared by the end symbols of A and of B in the drawing: empty
// when the drawing is no included project drawing, when the wires at the
// two sides meet directly, or when no pin-through route leads from A to B.
SegmentList BuildSharedWiringSegments(const std::string& drawingPath, const std::vector<std::string>& endHandlesA,
                                      const std::vector<std::string>& endHandlesB);

// Splits wires that A's and B's end symbols share (the first A wire is also
// a B wire) into A's side and B's side: the segments on which the symbols
// stand are taken out, the rest is grouped into pieces of wiring, and a
// piece that touches A's symbol segment goes to A (to the meeting list when
// it also touches B's), any other to B. Nothing changes when either list
// is empty, the lists share no first segment, or a symbol's position is not
// known or lies on none of the wires.
void SplitWiresBetweenSymbols(SegmentList& wiresA, SegmentList& wiresB, const SymbolPosition& pointA,
                              const SymbolPosition& pointB, SegmentList& meeting);

// The pin-through routes from the start records to the target wires over
// the drawing's network, the wiring given being the source side.
std::vector<PinThruRoute> PinThruRoutesForGroup(const WelkoProjectDrawing* drawing, const SegmentList& wiring,
                                                const SegmentList& targetWires,
                                                const std::vector<PinThruRouteRecord>& startRecords);
