#pragma once
// Marks drawn into the user's drawings: lines along faulty or energised
// wiring, arrows and short texts beside watched symbols. Every mark is an
// ordinary model-space entity on the layer "WARNING" carrying the extended
// data {1001 "DWG_CHECK", 1000 ""}, so that it can be found and erased
// before new marks are drawn. Marker blocks (the lamp marker) are inserted
// by foundation/CheckMarker.h under the same conventions.

#include "checks/MarkerSegmentAllocator.h"
#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"

#include <map>
#include <string>
#include <vector>

class XqApDocument;
class XqDbDatabase;

// One marker line in drawing units (start point, end point).
struct MarkerSegment {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    friend bool operator==(const MarkerSegment&, const MarkerSegment&) = default;
};
// A large list lies on huge pages (MarkerSegmentAllocator.h).
using MarkerSegmentList = std::vector<MarkerSegment, MarkerSegmentAllocator<MarkerSegment>>;

// colour index -> drawing path (ordinal order) -> its segments.
using RouteMarkerMap = std::map<int, std::map<std::string, MarkerSegmentList>>;

// How annotations beside symbols look.
struct AnnotationStyle {
    std::string textStyle = "Standard";
    double textHeight = 2.5;
    int textColor = 1;
    int backgroundColor = 2;
};

// A line of width 1.0 from start to end on the check layer in the colour
// index; false (nothing drawn) when the check layer cannot be had.
bool DrawCheckSegment(XqDbDatabase* database, const XqGePoint2d& start, const XqGePoint2d& end, int colorIndex,
                      XqDbObjectId& id);

// Draws every segment of the map unchanged into the open documents of its
// drawings (only into `document` when one is given). Drawings without an
// open document are passed over. The document current before is current
// again afterwards. The map is consumed (left empty).
void DrawRouteMarkers(XqApDocument* document, RouteMarkerMap& map);
// As DrawRouteMarkers, each drawing's vertical (horizontal) segments merged
// per line first.
void DrawMergedVerticalMarkers(XqApDocument* document, RouteMarkerMap& map);
void DrawMergedHorizontalMarkers(XqApDocument* document, RouteMarkerMap& map);

// The merge of the lines above, on their own. Vertical segments are grouped
// by x (keys within g_pointTolerance are one line, keyed by the first x
// seen); in each line the segments' [y1, y2] intervals (y1 <= y2) that
// overlap or touch (directly or through others) become one segment at the
// line's key, standing where the first of them stood. Segments that never
// merged keep their coordinates. Groups come out in rising key order.
MarkerSegmentList MergeVerticalMarkerSegments(const MarkerSegmentList& segments);
// The same with the axes exchanged: lines keyed by y, intervals [x1, x2].
MarkerSegmentList MergeHorizontalMarkerSegments(const MarkerSegmentList& segments);

// An arrow from one unit left of the middle of the text box's left edge to
// the target, with two head lines of length 5 pointing back from the target
// at +-45 degrees. A tail point that equals the target gives no direction:
// nothing is drawn and the id stays null.
void DrawCheckArrow(XqDbObjectId& id, XqDbDatabase* database, const XqGePoint2d& textMin,
                    const XqGePoint2d& textMax, const XqGePoint2d& target, XqDbObjectId layerId, int colorIndex);

// A multi-line text at the maximum corner of the symbol with that handle and
// an arrow to its insertion point. False when the text is empty or the handle
// names no block reference.
bool DrawAnnotation(XqDbDatabase* database, const std::pair<std::string, std::string>& entry,
                    const AnnotationStyle& style, XqDbObjectId layerId);
// Every annotation of the map (handle text -> text), in handle order.
bool DrawAnnotations(XqDbDatabase* database, const std::map<std::string, std::string>& annotations,
                     const AnnotationStyle& style);

// Erases every mark of the drawing: each model-space entity carrying the
// "DWG_CHECK" data.
void EraseCheckMarkers(XqDbDatabase* database);
// Erases the marks of every open drawing of the project (without a project:
// of the current drawing), or only of `document` when one is given.
void EraseCheckMarkersInProject(XqApDocument* document);

// Remembers the current document and makes it current again (not activated)
// when it goes out of scope, unless it was closed meanwhile.
class CurrentDocumentScope {
public:
    CurrentDocumentScope();
    ~CurrentDocumentScope();
    CurrentDocumentScope(const CurrentDocumentScope&) = delete;
    CurrentDocumentScope& operator=(const CurrentDocumentScope&) = delete;
    XqApDocument* document() const { return m_document; }

private:
    XqApDocument* m_document;
};
