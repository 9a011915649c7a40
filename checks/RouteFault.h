#pragma once
// One fault of a route check (shorted bus, sneak circuit): reported to the
// check framework and kept in the result store as a route item.

#include "checks/WireSegments.h"

#include <string>

class CMyZoom;

// Reports the fault under the index its item then takes in the store, and
// appends the item: its segments, their extents, reported, on the drawing.
void ReportRouteFault(CMyZoom& store, int checkId, const std::string& drawing, const std::string& text,
                      const SegmentList& segments);
