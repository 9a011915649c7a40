#include "ui/drawingdisplay/DrawingDisplay.h"

#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "extraction/SymbolAttributes.h"
#include "foundation/CheckMarker.h"
#include "foundation/HostCommand.h"
#include "foundation/HostDocument.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/gui/Wnd.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"
#include "platform/product/symbols/SymbolReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <strings.h>

// The drawing paths of the project, or the current drawing without one
// (with the main window).
void CollectProjectDrawingPaths(std::vector<std::string>& paths);

namespace {

bool g_refreshing = false;

struct RefreshingScope {
    RefreshingScope() { g_refreshing = true; }
    ~RefreshingScope() { g_refreshing = false; }
};

bool SameTextNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The load is a lamp (mode 3 with the lamp colour the grid set-up gave it);
// its colour, else -1.
int LampColorOf(const CSymbolState& element) {
    if (element.kind != kKindLoad) return -1;
    const auto* load = dynamic_cast<const CFuka*>(&element);
    if (!load || load->mode != 3 || load->lampColour < 0) return -1;
    return load->lampColour;
}

// The insertion point of the symbol's block reference; false when it does
// not resolve.
bool SymbolInsertionPoint(const SymKey& key, DrawingDisplayContext& context, XqGePoint3d& point) {
    KarvoQueryItem item;
    if (!ResolveSymbolBlockRef(SymbolRefOf(key, context), item)) return false;
    return KARVOCMG_ItemInsertionPoint(item, point);
}

// The lamp marker on the symbol, in its open document (only the context's
// target when it has one).
void MarkSymbol(const SymKey& key, DrawingDisplayContext& context, int colour, bool scaled) {
    if (key.isNull()) return;
    XqApDocument* open = OpenDocumentOf(context, key.drawingPath);
    if (!open || (context.target && open != context.target)) return;
    // The marker block is missing there and no file is named for it: no
    // symbol of that drawing gets a marker in this refresh.
    if (open == context.lampBlockMissingIn) return;
    XqGePoint3d point;
    if (!SymbolInsertionPoint(key, context, point)) return;
    CurrentDocumentScope restore;
    XQRX10_MakeDocumentCurrent(open, false);
    XqDocLock lock(open);
    if (InsertCheckMarker(XQRX10_DocumentDatabase(open), kLampMarkerBlock, point, colour, scaled,
                          context.blockFiles) == MarkerInsertion::NoBlockFile)
        context.lampBlockMissingIn = open;
}

const CDengen* SourceOfRoute(const std::vector<CDengen*>& sources, std::int64_t route) {
    for (const CDengen* s : sources)
        if (s && s->HoldsRoute(route)) return s;
    return nullptr;
}

// The window title the host gives a document: its file name, with the
// extension only when the file exists on disk.
std::string DocumentWindowTitle(const XqApDocument* document) {
    const std::filesystem::path path(XQRX10_DocumentFileName(document));
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path.filename().string();
    return path.stem().string();
}

void UpdateHostDisplay() { XQRX10_HostServiceUpdate(XQRX10_HostServiceObject()); }

// The id of the object with that handle in the open document; `id` is left
// as it is when the handle names no object or an erased one.
void ResolveHandleIn(XqApDocument* open, XqDbHandle handle, XqDbObjectId& id) {
    XqDbObjectId found;
    if (XQRX10_IdFromHandle(XQRX10_DocumentDatabase(open), handle, found) != XQCORE10_StatusOk) return;
    if (found.isNull() || found.isErased()) return;
    id = found;
}

} // namespace

const std::vector<PanelSymbolGroup*>& DrawingDisplayWindow::DisplayPanelGroups() const {
    static const std::vector<PanelSymbolGroup*> none;
    return none;
}

const std::vector<int>& DrawingDisplayWindow::DisplayStopPoints() const {
    static const std::vector<int> start{0};
    return start;
}

bool IsDrawingDisplayRefreshing() { return g_refreshing; }

int RouteColor(const std::vector<CDengen*>& sources, std::int64_t route) {
    const CDengen* source = SourceOfRoute(sources, route);
    return source ? source->colourIndex : 6;
}

EntityRef SymbolRefOf(const SymKey& key) {
    if (key.isNull()) return EntityRef();
    return KARVOACS_EntityRefFromPathHandle(key.drawingPath, KARVOACS_HandleFromText(key.handle));
}

namespace {

// The drawing of the key's path, looked up once per refresh.
SymbolDrawing& SymbolDrawingOf(const SymKey& key, DrawingDisplayContext& context) {
    auto it = context.symbolDrawings.find(key.drawingPath);
    if (it == context.symbolDrawings.end())
        it = context.symbolDrawings.emplace(key.drawingPath, SymbolDrawing{KARVOACS_RefDrawingOfPath(key.drawingPath)})
                 .first;
    return it->second;
}

// Whether the key's reference (as SymbolRefOf gives it) is not null, with
// the drawing it lies in (null when the key names none), its handle and the
// object of its handle when that drawing is open (null otherwise). `read`
// is the handle of the key's text when it was read already (else null).
bool SymbolIn(const SymKey& key, DrawingDisplayContext& context, SymbolDrawing*& drawing, XqDbHandle& handle,
              const XqDbObject*& object, XqDbHandle read = XqDbHandle()) {
    drawing = nullptr;
    object = nullptr;
    handle = XqDbHandle();
    if (key.isNull() || !*key.drawingPath) return false;
    handle = read.isNull() ? KARVOACS_HandleFromText(key.handle) : read;
    if (handle.isNull()) return false;
    drawing = &SymbolDrawingOf(key, context);
    return KARVOACS_EntityInDrawing(drawing->drawing, handle, object);
}

// The reference SymbolRefOf gives, with the drawing it lies in and the
// object of its handle when that drawing is open (null otherwise).
EntityRef SymbolRefIn(const SymKey& key, DrawingDisplayContext& context, SymbolDrawing*& drawing,
                      const XqDbObject*& object) {
    XqDbHandle handle;
    if (!SymbolIn(key, context, drawing, handle, object)) return EntityRef();
    return EntityRef(drawing->drawing.path, handle);
}

// A bridged symbol: the window's list takes its key; the refresh's ids
// take the object of its reference's handle in the open document of its
// drawing, when there is one and the object is not erased. `resolved` is
// whether the reference is not null (SymbolIn; its drawing is then given).
// The object the reference was made from stands for that lookup when it
// lies in that document.
void AppendBridged(DrawingDisplayWindow* window, DrawingDisplayContext& context, const SymKey& key, bool resolved,
                   SymbolDrawing* drawing, XqDbHandle handle, const XqDbObject* object) {
    if (resolved && drawing) {
        if (!drawing->openKnown) {
            drawing->open = OpenDocumentOf(context, drawing->drawing.path);
            drawing->openKnown = true;
        }
        if (XqApDocument* open = drawing->open) {
            XqDbObjectId id;
            if (object && open == drawing->drawing.document) id = XqDbObjectId(const_cast<XqDbObject*>(object));
            else ResolveHandleIn(open, handle, id);
            if (!id.isNull()) context.bridgedIds.push_back(id);
        }
    }
    window->bridgedSymbols.push_back(key);
}

// Routes ahead of the one drawn whose symbols' objects are fetched into the
// cache (PrefetchSymbolObjects).
constexpr std::size_t kPrefetchRoutesAhead = 4;

static_assert(kPrefetchRoutesAhead < DrawingDisplayContext::kRowHandleSlots);

// Starts fetching the objects of the row's symbols that lie in the target
// drawing, which DrawRouteConnections reads a few routes later: the objects
// lie far apart in memory, and fetched one at a time each would wait. The
// handles read go to the route's slot of the context for that later read.
void PrefetchSymbolObjects(std::size_t route, const std::vector<CSymbolState*>& row, DrawingDisplayContext& context) {
    DrawingDisplayContext::RowHandles& slot = context.rowHandles[route % DrawingDisplayContext::kRowHandleSlots];
    slot.row = &row;
    slot.handles.assign(row.size(), XqDbHandle());
    const char* lastPath = nullptr;
    const XqDbDatabase* database = nullptr;
    for (std::size_t place = 0; place < row.size(); ++place) {
        const CSymbolState* e = row[place];
        if (!e || e->key.isNull() || !*e->key.drawingPath) continue;
        if (e->key.drawingPath != lastPath) {
            lastPath = e->key.drawingPath;
            // Only the target drawing's symbols are bridged in it.
            XqApDocument* document = SymbolDrawingOf(e->key, context).drawing.document;
            database = document && document == context.target ? document->database() : nullptr;
        }
        if (!database) continue;
        const XqDbHandle handle = KARVOACS_HandleFromText(e->key.handle);
        if (handle.isNull()) continue;
        slot.handles[place] = handle;
        if (const XqDbObject* object = database->objectFromHandle(handle)) __builtin_prefetch(object);
    }
}

} // namespace

EntityRef SymbolRefOf(const SymKey& key, DrawingDisplayContext& context) {
    SymbolDrawing* drawing = nullptr;
    const XqDbObject* object = nullptr;
    return SymbolRefIn(key, context, drawing, object);
}

XqApDocument* OpenDocumentOf(DrawingDisplayContext& context, const std::string& drawingPath) {
    auto it = context.documents.find(drawingPath);
    if (it == context.documents.end()) it = context.documents.emplace(drawingPath, FindOpenDocument(drawingPath)).first;
    return it->second;
}

bool IsDrawingOfCachedDatabase(DrawingDisplayContext& context, const std::string& drawingPath) {
    XqApDocument* open = OpenDocumentOf(context, drawingPath);
    return open != nullptr && open == context.target;
}

namespace {

// IsDrawingOfCachedDatabase for a path text that lives through the refresh
// (the route data's and the sources' paths, not a temporary): asked again
// for the same text, the answer before is given.
bool IsTargetDrawing(DrawingDisplayContext& context, const std::string& lastingPath) {
    if (context.lastAskedPath == &lastingPath) return context.lastAskedIsTarget;
    context.lastAskedIsTarget = IsDrawingOfCachedDatabase(context, lastingPath);
    context.lastAskedPath = &lastingPath;
    return context.lastAskedIsTarget;
}

// Which of the window's maps a segment goes to (0 vertical, 1 horizontal,
// 2 other), and the segment as filed there.
[[gnu::always_inline]] inline int OrientSegment(const XqGePoint2d& start, const XqGePoint2d& end,
                                               MarkerSegment& segment) {
    if (std::fabs(start.x - end.x) < g_pointTolerance) {
        const bool rising = start.y <= end.y;
        const XqGePoint2d& a = rising ? start : end;
        const XqGePoint2d& b = rising ? end : start;
        segment = {a.x, a.y, b.x, b.y};
        return 0;
    }
    if (std::fabs(start.y - end.y) < g_pointTolerance) {
        const bool rising = start.x <= end.x;
        const XqGePoint2d& a = rising ? start : end;
        const XqGePoint2d& b = rising ? end : start;
        segment = {a.x, a.y, b.x, b.y};
        return 1;
    }
    segment = {start.x, start.y, end.x, end.y};
    return 2;
}

RouteMarkerMap& MarkerMapOf(DrawingDisplayWindow* window, int orientation) {
    if (orientation == 0) return window->verticalMarkers;
    if (orientation == 1) return window->horizontalMarkers;
    return window->otherMarkers;
}

// AddWireSegmentByOrientation with the context, made inline in the fillers'
// loops (a refresh files a segment for every piece of every energised wire).
// The first list of each map gets the room of the refresh's segments (the
// lists of the target drawing in the colour of the first source on, as a
// rule the one list of its map): it does not grow by copies, and the room
// its segments do not take is never touched.
[[gnu::always_inline]] inline void FileSegment(DrawingDisplayWindow* window, DrawingDisplayContext& context,
                                               const XqGePoint2d& start, const XqGePoint2d& end, int colorIndex,
                                               const std::string& drawingPath) {
    MarkerSegment segment;
    const int orientation = OrientSegment(start, end, segment);
    RouteMarkerMap& map = MarkerMapOf(window, orientation);
    DrawingDisplayContext::MarkerList& last = context.lastLists[orientation];
    if (!(last.segments && last.map == &map && last.colour == colorIndex && last.path == &drawingPath)) [[unlikely]] {
        const bool firstOfMap = map.empty();
        MarkerSegmentList& list = map[colorIndex][drawingPath];
        if (firstOfMap) list.reserve(context.segmentRoom);
        last = {&map, colorIndex, &drawingPath, &list};
    }
    last.segments->push_back(segment);
}

// The most segments the fillers of a refresh can file through the context:
// a piece of k points gives k - 1 segments and at most one across the
// element before it; a source's wires one each.
std::size_t SegmentsAtMost(const DrawingDisplayWindow& window) {
    std::size_t count = 0;
    for (const CDengen* source : window.DisplaySources())
        if (source)
            for (const PoleNetGeometry& group : source->poleGroups)
                for (const auto& drawing : group) count += drawing.second.size();
    for (const RouteHighlightList& list : window.DisplayRouteHighlights())
        for (const RouteHighlightPieces* item : list)
            if (item)
                for (const RouteHighlightPiece& piece : *item) count += piece.points.size();
    return count;
}

} // namespace

void AddWireSegmentByOrientation(DrawingDisplayWindow* window, const XqGePoint2d& start, const XqGePoint2d& end,
                                 int colorIndex, const std::string& drawingPath) {
    MarkerSegment segment;
    const int orientation = OrientSegment(start, end, segment);
    MarkerMapOf(window, orientation)[colorIndex][drawingPath].push_back(segment);
}

void AddWireSegmentByOrientation(DrawingDisplayWindow* window, DrawingDisplayContext& context, const XqGePoint2d& start,
                                 const XqGePoint2d& end, int colorIndex, const std::string& drawingPath) {
    FileSegment(window, context, start, end, colorIndex, drawingPath);
}

void DrawRouteWires(DrawingDisplayWindow* window, const CDengen& source, DrawingDisplayContext& context) {
    if (!source.GetStateAt(g_currentStep)) return;
    for (const PoleNetGeometry& group : source.poleGroups)
        for (const auto& [path, segments] : group) {
            if (!IsTargetDrawing(context, path)) continue;
            for (const XqGeLineSeg2d& s : segments)
                FileSegment(window, context, s.start, s.end, source.colourIndex, path);
        }
}

void DrawRouteConnections(DrawingDisplayWindow* window, std::int64_t route, const RouteHighlightList& highlights,
                          const std::vector<CSymbolState*>& row, DrawingDisplayContext& context) {
    const CDengen* source = SourceOfRoute(window->DisplaySources(), route);
    if (!source || !source->GetStateAt(g_currentStep) || highlights.size() < 2) return;
    const int colour = RouteColor(window->DisplaySources(), route);
    // The row's handles when they were read ahead.
    const DrawingDisplayContext::RowHandles& read =
        context.rowHandles[static_cast<std::size_t>(route) % DrawingDisplayContext::kRowHandleSlots];
    const bool readAhead = read.row == &row && read.handles.size() == row.size();
    bool blocked = false;
    for (std::size_t i = 1; i < highlights.size(); ++i) {
        if (i - 1 >= row.size() || !row[i - 1]) continue;
        const CSymbolState* e = row[i - 1];
        if (!e->GetStateAt(g_currentStep)) {
            blocked = true;
            continue;
        }
        if (e->kind == kKindCoil) {
            const auto* coil = dynamic_cast<const CCoil*>(e);
            const OpStepRecord* record = coil ? RecordAtStep(coil->history, g_currentStep) : nullptr;
            if (record && record->code == kOpOvercurrentSet) continue;
        }
        static const RouteHighlightPieces kEmpty;
        const RouteHighlightPieces& before = highlights[i - 1] ? *highlights[i - 1] : kEmpty;
        const RouteHighlightPieces& after = highlights[i] ? *highlights[i] : kEmpty;
        if (!before.empty() && !after.empty() && !before.back().points.empty() && !after.front().points.empty() &&
            IsTargetDrawing(context, before.back().drawingPath)) {
            SymbolDrawing* drawing = nullptr;
            const XqDbObject* object = nullptr;
            XqDbHandle handle;
            const bool resolved =
                SymbolIn(e->key, context, drawing, handle, object, readAhead ? read.handles[i - 1] : XqDbHandle());
            AppendBridged(window, context, e->key, resolved, drawing, handle, object);
            FileSegment(window, context, before.back().points.back(), after.front().points.front(), colour,
                        before.back().drawingPath);
        }
        if (blocked) continue;
        for (const RouteHighlightPiece& entry : after) {
            if (entry.points.size() < 2 || !IsTargetDrawing(context, entry.drawingPath)) continue;
            for (std::size_t k = 1; k < entry.points.size(); ++k)
                FileSegment(window, context, entry.points[k - 1], entry.points[k], colour, entry.drawingPath);
        }
    }
}

void DrawSymbolThrough(DrawingDisplayWindow* window, const CSymbolState& element, DrawingDisplayContext& context) {
    if (element.kind != kKindContact || !element.cells.empty() || !element.GetStateAt(g_currentStep)) return;
    const auto* contact = dynamic_cast<const CCont*>(&element);
    if (!contact) return;
    const CCoil* driver = contact->coil ? contact->coil : contact->coil2;
    if (!driver || driver->cells.empty()) return;
    const int colour = RouteColor(window->DisplaySources(), driver->cells.begin()->route);
    if (element.key.isNull() || !IsDrawingOfCachedDatabase(context, element.key.drawingPath)) return;

    KarvoQueryItem item;
    SymbolDrawing* drawing = nullptr;
    const XqDbObject* object = nullptr;
    EntityRef ref = SymbolRefIn(element.key, context, drawing, object);
    if (!ResolveSymbolBlockRef(ref, item)) return;
    KarvoPinPositionList pins;
    if (!KARVOCMG_SymbolPinPositions(item, pins) || KARVOCMG_PinListCount(pins) < 2) return;
    std::size_t a = 1, b = 2; // pins counted from 1
    if (pins.size() == 2) {
        a = 0;
        b = 1;
    } else if (pins.size() == 3 && driver->kind == kKindCoil && contact->form == 1) {
        a = 0;
        b = 1;
    }
    AddWireSegmentByOrientation(window, pins[a].point.to2d(), pins[b].point.to2d(), colour, element.key.drawingPath);
    AppendBridged(window, context, element.key, !ref.isNull(), drawing, ref.handle(), object);
}

void ShowLampMarkersOfElements(DrawingDisplayWindow* window, DrawingDisplayContext& context) {
    for (const CSymbolState* e : window->DisplayShownElements()) {
        if (!e) continue;
        const int colour = LampColorOf(*e);
        if (colour < 0 || !e->GetStateAt(g_currentStep)) continue;
        MarkSymbol(e->key, context, colour, false);
    }
}

void ShowPanelLampMarkers(DrawingDisplayWindow* window, DrawingDisplayContext& context) {
    for (const PanelSymbolGroup* group : window->DisplayPanelGroups()) {
        if (!group || group->elements.empty() || !group->elements.front()) continue;
        const CSymbolState& first = *group->elements.front();
        if (first.kind != kKindLoad || !first.GetStateAt(g_currentStep)) continue;
        const int lamp = LampColorOf(first);
        MarkSymbol(group->panelSymbol, context, lamp >= 0 ? lamp : 6, true);
    }
}

void ShowWatchHighlight(DrawingDisplayWindow* window, XqApDocument* document) {
    if (!window->WatchWindowVisible()) return;
    std::vector<std::string> paths;
    CollectProjectDrawingPaths(paths);
    const AnnotationStyle style = window->WatchAnnotationStyle();
    for (const std::string& path : paths) {
        XqApDocument* open = FindOpenDocument(path);
        if (!open || (document && open != document)) continue;
        std::map<std::string, std::string> messages;
        window->CollectWatchHitMessages(path, messages);
        CurrentDocumentScope restore;
        XQRX10_MakeDocumentCurrent(open, false);
        XqDocLock lock(open);
        DrawAnnotations(XQRX10_DocumentDatabase(open), messages, style);
    }
}

void RefreshDrawingDisplay(DrawingDisplayWindow* window, XqApDocument* document, bool restoreCurrent) {
    if (!window || g_refreshing) return;
    XqApDocument* target = document ? document : XQRX10_CurrentDocument(XQRX10_DocumentManager());
    if (!target) return;
    RefreshingScope refreshing;
    EraseCheckMarkersInProject(target);

    window->horizontalMarkers.clear();
    window->verticalMarkers.clear();
    window->otherMarkers.clear();
    window->bridgedSymbols.clear();
    XqApDocument* before = XQRX10_CurrentDocument(XQRX10_DocumentManager());

    DrawingDisplayContext context;
    context.target = target;
    context.segmentRoom = SegmentsAtMost(*window);
    for (const CDengen* source : window->DisplaySources())
        if (source) DrawRouteWires(window, *source, context);
    const RouteRows& rows = window->DisplayRows();
    const RouteHighlightLists& highlights = window->DisplayRouteHighlights();
    static const std::vector<CSymbolState*> kNoRow;
    for (std::size_t r = 0; r < highlights.size(); ++r) {
        if (r + kPrefetchRoutesAhead < rows.size())
            PrefetchSymbolObjects(r + kPrefetchRoutesAhead, rows[r + kPrefetchRoutesAhead], context);
        DrawRouteConnections(window, static_cast<std::int64_t>(r), highlights[r], r < rows.size() ? rows[r] : kNoRow,
                             context);
    }
    for (const CSymbolState* linked : window->DisplayLinkedElements())
        if (linked) DrawSymbolThrough(window, *linked, context);

    // The maps go to the drawing now: the lists filed into last go with them.
    for (DrawingDisplayContext::MarkerList& last : context.lastLists) last = {};
    DrawMergedHorizontalMarkers(target, window->horizontalMarkers);
    DrawMergedVerticalMarkers(target, window->verticalMarkers);
    DrawRouteMarkers(target, window->otherMarkers);

    KARVOSYT_ApplyToReferencedIds(context.bridgedIds);

    ShowLampMarkersOfElements(window, context);
    ShowPanelLampMarkers(window, context);
    ShowWatchHighlight(window, target);

    XqApDocManager* manager = XQRX10_DocumentManager();
    if (restoreCurrent && before && manager->isOpen(before) && XQRX10_CurrentDocument(manager) != before)
        XQRX10_MakeDocumentCurrent(before, false);
    UpdateHostDisplay();
}

void ResolveSymbolEntityId(const EntityRef& symbol, XqDbObjectId& id) {
    if (symbol.isNull()) return;
    if (XqApDocument* open = FindOpenDocument(symbol.drawingPath())) ResolveHandleIn(open, symbol.handle(), id);
}

void ZoomToSymbol(DrawingDisplayWindow* window, const SymKey& key) {
    (void)window;
    if (!key.drawingPath || !key.handle || !*key.drawingPath || !*key.handle) return;
    const EntityRef ref = SymbolRefOf(key);
    XqApDocument* open = QBPRJ_FindDrawingDocument(key.drawingPath);
    XqDbObjectId id;
    // A symbol that does not resolve in its open drawing is not zoomed to,
    // and nothing else changes.
    if (open) {
        ResolveSymbolEntityId(ref, id);
        if (id.isNull()) return;
    }
    CWnd* host = QBMFC_HostMainWindow();
    HWND hostWindow = host ? host->GetSafeHwnd() : nullptr;
    if (hostWindow && IsIconic(hostWindow)) ShowWindow(hostWindow, SW_RESTORE);
    if (open) {
        XQRX10_MakeDocumentCurrent(open, true);
    } else {
        if (!QBPRJ_OpenProjectDrawing(key.drawingPath)) return;
        ResolveSymbolEntityId(ref, id);
        if (id.isNull()) return;
    }
    QBPRJ_ZoomExtents(id, 0.2);
    if (hostWindow) SetFocus(hostWindow);
}

void ZoomToSelectedSymbols(DrawingDisplayWindow* window, bool ctrlHeld) {
    if (!window) return;
    if (!ctrlHeld) {
        int col = 0, row = 0;
        if (!window->DisplayActiveCell(col, row)) return;
        const auto& sources = window->DisplaySources();
        if ((col == 3 || col == 4) && row == 1) {
            const int tab = window->DisplayCurrentTab();
            if (tab < 0 || static_cast<std::size_t>(tab) >= sources.size() || !sources[tab]) return;
            ZoomToSymbol(window, sources[tab]->key);
        } else if (row >= 2 && col >= 3) {
            const RouteRows& rows = window->DisplayRows();
            const std::size_t route = static_cast<std::size_t>(row - 2);
            const std::size_t position = static_cast<std::size_t>(col / 3 - 1);
            if (route >= rows.size() || position >= rows[route].size() || !rows[route][position]) return;
            ZoomToSymbol(window, rows[route][position]->key);
        }
        return;
    }
    const std::int64_t shown = g_currentStep;
    std::int64_t reference = 0;
    if (window->DisplayStepMode()) {
        reference = shown - 1;
    } else {
        for (int stop : window->DisplayStopPoints())
            if (stop < shown) reference = std::max<std::int64_t>(reference, stop);
    }
    if (reference < 0 || reference >= shown) return;
    EntityRefArray symbols;
    for (const CSymbolState* e : window->DisplayShownElements()) {
        std::uint8_t state = 0;
        if (e && e->StateChangedBetween(static_cast<std::uint32_t>(reference), static_cast<std::uint32_t>(shown),
                                        state))
            symbols.append(SymbolRefOf(e->key));
    }
    if (!symbols.empty()) ShowSymbolDrawings(window, symbols);
}

void ShowSymbolDrawings(DrawingDisplayWindow* window, const EntityRefArray& symbols) {
    std::map<std::string, std::vector<EntityRef>> byDrawing;
    for (const EntityRef& ref : symbols)
        if (!ref.isNull()) byDrawing[ref.drawingPath()].push_back(ref);

    XqApDocManager* manager = XQRX10_DocumentManager();
    XqApDocument* before = XQRX10_CurrentDocument(manager);
    std::vector<XqApDocument*> shown;
    for (const auto& [path, refs] : byDrawing) {
        XqApDocument* open = QBPRJ_FindDrawingDocument(path);
        if (!open) {
            QBPRJ_OpenProjectDrawing(path);
            open = QBPRJ_FindDrawingDocument(path);
        }
        if (!open) continue;
        XqDbExtents box;
        bool found = false;
        for (const EntityRef& ref : refs) {
            XqDbObjectId id;
            ResolveSymbolEntityId(ref, id);
            XqDbObject* object = nullptr;
            if (id.isNull() || XQRX10_OpenObject(id, XQCORE10_OpenForRead, object) != XQCORE10_StatusOk) continue;
            if (const XqDbBlockReference* reference = XQRX10_CastBlockReference(object)) {
                box.addPoint(XQRX10_BlockRefPosition(reference));
                found = true;
            }
            XQRX10_CloseObject(object);
        }
        if (!found) continue;
        box.expandBy(XqGeVector3d{48, 48, 0});
        RefreshDrawingDisplay(window, open, false);
        XQRX10_MakeDocumentCurrent(open, true);
        QBPRJ_OpenDrawingZoomBox(path, box, 1.0);
        if (std::find(shown.begin(), shown.end(), open) == shown.end()) shown.push_back(open);
    }
    if (!shown.empty()) {
        XqApDocument* activate = nullptr;
        if (std::find(shown.begin(), shown.end(), before) != shown.end()) {
            activate = before;
        } else {
            activate = *std::min_element(shown.begin(), shown.end(), [](const XqApDocument* a, const XqApDocument* b) {
                return a->serial() < b->serial();
            });
        }
        XQRX10_MakeDocumentCurrent(activate, true);
        UpdateHostDisplay();
    }
    for (XqApDocument* document : std::vector<XqApDocument*>(manager->documents())) {
        const std::string title = DocumentWindowTitle(document);
        HWND frame = XQRX10_DocumentWindow(document);
        while (frame && !SameTextNoCase(GetWindowTextString(frame), title)) frame = GetParent(frame);
        if (!frame) continue;
        const bool isShown = std::find(shown.begin(), shown.end(), document) != shown.end();
        if (isShown && IsIconic(frame)) PostMessage(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
        else if (!isShown && !IsIconic(frame)) PostMessage(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
    SendCommandToHost("_wvtile\n");
}
