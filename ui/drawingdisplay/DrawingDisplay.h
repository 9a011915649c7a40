#pragma once
// The drawing display: while the main window is open the drawings show the
// circuit at the step shown in the grid -- the wires of energised routes
// overdrawn in the colour of their power source, closed elements bridged,
// lit lamps carrying the "LAMP_ON" marker and watch hits annotated beside
// their symbols. A refresh erases the marks of one drawing and draws them
// again; the zoom button opens the drawing of a symbol and zooms to it.
//
// The display reads the main window through DrawingDisplayWindow, which the
// window implements (and tests implement without a window); the marker maps
// and the list of bridged symbols that a refresh refills live in it.

#include "checks/CheckMarkers.h"
#include "engine/conduction/RowStateTable.h"
#include "engine/routes/RouteSearch.h"
#include "extraction/SymKey.h"
#include "foundation/MarkerBlockFiles.h"
#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"
#include "platform/product/symbols/EntityRef.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class CDengen;
class CSymbolState;
class XqApDocument;

// A panel-layout symbol and the elements placed on it.
struct PanelSymbolGroup {
    SymKey panelSymbol;
    std::vector<CSymbolState*> elements;
};

// What the display reads of the main window, and its bookkeeping.
class DrawingDisplayWindow {
public:
    virtual ~DrawingDisplayWindow() = default;

    virtual const std::vector<CDengen*>& DisplaySources() const = 0;
    // Per route, its elements in route order.
    virtual const RouteRows& DisplayRows() const = 0;
    // Per route, its highlight items in order.
    virtual const RouteHighlightLists& DisplayRouteHighlights() const = 0;
    virtual const std::vector<CSymbolState*>& DisplayShownElements() const = 0;
    virtual const std::vector<CSymbolState*>& DisplayLinkedElements() const = 0;
    virtual const std::vector<PanelSymbolGroup*>& DisplayPanelGroups() const;

    // The watch window: whether it exists and is visible, its hit messages
    // of one drawing (handle text -> message) and its annotation style.
    virtual bool WatchWindowVisible() const { return false; }
    virtual void CollectWatchHitMessages(const std::string& drawingPath,
                                         std::map<std::string, std::string>& messages) const {
        (void)drawingPath;
        (void)messages;
    }
    virtual AnnotationStyle WatchAnnotationStyle() const { return {}; }

    // The zoom button: the main grid's active cell (false when none), the
    // selected page, the step mode and the stop points.
    virtual bool DisplayActiveCell(int& col, int& row) const {
        (void)col;
        (void)row;
        return false;
    }
    virtual int DisplayCurrentTab() const { return 0; }
    virtual bool DisplayStepMode() const { return false; }
    virtual const std::vector<int>& DisplayStopPoints() const;

    // Check box 4769 is checked (the grid shows the rows of every drawing);
    // when it is clear, a switch of drawing re-applies the view filter: with
    // the grid's redraw off all rows and columns shown, the filter applied,
    // redraw on.
    virtual bool ShowsAllDrawings() const { return true; }
    virtual void ReapplyViewFilterForCurrentDrawing() {}

    // Refilled by every refresh: the horizontal, vertical and other marker
    // segments, and the keys of the bridged symbols (in the order bridged,
    // with repeats, also those that did not resolve in their drawings).
    RouteMarkerMap horizontalMarkers;
    RouteMarkerMap verticalMarkers;
    RouteMarkerMap otherMarkers;
    std::vector<SymKey> bridgedSymbols;
};

// The drawing of symbols' references, and the open document of its path
// (OpenDocumentOf, looked up when first asked).
struct SymbolDrawing {
    KarvoRefDrawing drawing;
    XqApDocument* open = nullptr;
    bool openKnown = false;
};

// One refresh: the open documents met so far by drawing path, the drawings
// of the symbols' references by pooled path, the document the marks are
// drawn into, the marker block files looked up so far and, beside the
// window's bridged symbols, the ids of those that resolve in their open
// documents.
struct DrawingDisplayContext {
    std::map<std::string, XqApDocument*> documents;
    std::unordered_map<const char*, SymbolDrawing> symbolDrawings;
    XqApDocument* target = nullptr;
    MarkerBlockFiles blockFiles;
    // The open document found to lack the lamp marker block with no file
    // named for it (InsertCheckMarker's NoBlockFile), or null.
    XqApDocument* lampBlockMissingIn = nullptr;
    std::vector<XqDbObjectId> bridgedIds;
    // While the maps are filled: the drawing path asked about last (by the
    // address of its text, which stays put through a refresh) and whether
    // it is the target's, and per map of the window the list the last
    // segment went to, by colour and path address.
    const std::string* lastAskedPath = nullptr;
    bool lastAskedIsTarget = false;
    struct MarkerList {
        const RouteMarkerMap* map = nullptr;
        int colour = 0;
        const std::string* path = nullptr;
        MarkerSegmentList* segments = nullptr;
    };
    MarkerList lastLists[3];
    // The room the first list of each map gets when a filler files into it
    // (none: it grows as it is filled).
    std::size_t segmentRoom = 0;
    // The handles of the symbols of rows read ahead of their drawing (by
    // route number, one slot per route of kRowHandleSlots in turn), by
    // place in the row; a null handle was not read.
    struct RowHandles {
        const std::vector<CSymbolState*>* row = nullptr;
        std::vector<XqDbHandle> handles;
    };
    static constexpr std::size_t kRowHandleSlots = 8;
    RowHandles rowHandles[kRowHandleSlots];
};

// Redraws the marks of one drawing (null: the current document). With
// `restoreCurrent` the document current before is made current again.
// A refresh asked for while one is running is not started (the document
// switches a refresh makes call the reactor).
void RefreshDrawingDisplay(DrawingDisplayWindow* window, XqApDocument* document, bool restoreCurrent);
bool IsDrawingDisplayRefreshing();

// Files one segment into the window's maps: vertical (ordered by rising y)
// when its x differ by less than g_pointTolerance, else horizontal (ordered
// by rising x) when its y do, else unchanged among the others.
void AddWireSegmentByOrientation(DrawingDisplayWindow* window, const XqGePoint2d& start, const XqGePoint2d& end,
                                 int colorIndex, const std::string& drawingPath);
// The same, filing into the list of the segment before when it goes to the
// same map, colour and path text (a refresh's fillers; the path must live
// through the refresh, not be a temporary).
void AddWireSegmentByOrientation(DrawingDisplayWindow* window, DrawingDisplayContext& context, const XqGePoint2d& start,
                                 const XqGePoint2d& end, int colorIndex, const std::string& drawingPath);

// The colour of a route: that of the first source whose range holds it; 6
// when none does.
int RouteColor(const std::vector<CDengen*>& sources, std::int64_t route);

// The fillers of a refresh.
void DrawRouteWires(DrawingDisplayWindow* window, const CDengen& source, DrawingDisplayContext& context);
void DrawRouteConnections(DrawingDisplayWindow* window, std::int64_t route, const RouteHighlightList& highlights,
                          const std::vector<CSymbolState*>& row, DrawingDisplayContext& context);
void DrawSymbolThrough(DrawingDisplayWindow* window, const CSymbolState& element, DrawingDisplayContext& context);

// The open document of the path (null when none), looked up once per refresh.
XqApDocument* OpenDocumentOf(DrawingDisplayContext& context, const std::string& drawingPath);
// The path's open document is the refresh's target.
bool IsDrawingOfCachedDatabase(DrawingDisplayContext& context, const std::string& drawingPath);

// Lamp markers on lit lamps and on the panel-layout symbols of lit loads,
// each only into the context's target when it has one; the watch
// annotations, only into `document` when one is given.
void ShowLampMarkersOfElements(DrawingDisplayWindow* window, DrawingDisplayContext& context);
void ShowPanelLampMarkers(DrawingDisplayWindow* window, DrawingDisplayContext& context);
void ShowWatchHighlight(DrawingDisplayWindow* window, XqApDocument* document);

// The symbol's object id in its open drawing; `id` is left as it is when
// the drawing is not open or the handle names no object.
void ResolveSymbolEntityId(const EntityRef& symbol, XqDbObjectId& id);
// The product's reference of an element's symbol; the second form works out
// the drawing of each path once per refresh (no document opens or closes
// while a refresh draws).
EntityRef SymbolRefOf(const SymKey& key);
EntityRef SymbolRefOf(const SymKey& key, DrawingDisplayContext& context);

// Opens (or activates) the drawing of the symbol and zooms to it. Nothing
// happens when the key is incomplete or the symbol does not resolve.
void ZoomToSymbol(DrawingDisplayWindow* window, const SymKey& key);
// The zoom button (4763): without Ctrl, zooms to the symbol (or page
// source) of the active cell; with Ctrl, shows the drawings of the symbols
// whose state changed since the reference step.
void ZoomToSelectedSymbols(DrawingDisplayWindow* window, bool ctrlHeld);
// Shows the drawings of the symbols, each zoomed to its symbols, the others
// minimised, and tiles the windows.
void ShowSymbolDrawings(DrawingDisplayWindow* window, const EntityRefArray& symbols);
