/*
 * Hands one route fault first to the check framework and then to the result store as an item.
 */
#include "checks/RouteFault.h"

#include "checks/CheckCallbacks.h"
#include "checks/CheckResultStore.h"
#include "checks/ShortRouteSegments.h"

void ReportRouteFault(CMyZoom& store, int checkId, const std::string& drawing, const std::string& text,
                      const SegmentList& segments) {
    // Must run before Add: with three items stored the size is 3, the index the new item gets.
    QBDCK_ReportFault(drawing.c_str(), checkId, text.c_str(), store.GetSize(), g_checkFramework);
    CChkDat item;
    CheckItemExtents(segments, item.extMin, item.extMax);
    item.segments = segments;
    item.reported = 1;
    item.drawing = drawing;
    store.Add(item);
}
