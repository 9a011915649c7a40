/*
 * Answers the drawing-check framework's requests for six checks through one dispatcher. Each
 * callback passes its own check id to Guarded, Answer picks the handler by request code, and the
 * handlers share g_store and keep an enabled flag and a rule for each check. A check has to be
 * selected after it is registered before it will run, show or zoom. A run or prepare request
 * creates the store, the installed rule works on it, and show and zoom then read its items by
 * index. Ending one check drops the store under the others while their enabled flags stay set.
 */
#include "checks/CheckCallbacks.h"

#include "checks/CheckMarkers.h"
#include "extraction/NetConnectivity.h"
#include "foundation/DrawingDatabaseHolder.h"
#include "foundation/HostDocument.h"
#include "foundation/ModelSpaceEntities.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <cmath>
#include <exception>

CheckerContext* g_checkFramework = nullptr;

namespace {

// The ids are consecutive from the first, and the arrays below are indexed by the distance from
// it, so a new check needs the next id, a higher count and one more entry in both initialisers.
constexpr int kFirstCheckId = kCheckSwitchOption;
constexpr int kCheckCount = 6;
constexpr UINT kTextGroupTitle = 7886;
constexpr std::size_t kTitleBufferSize = 256;
constexpr int kItemCapabilities = 6;
constexpr int kMarkerColor = 6;
constexpr double kZoomEnlargement = 5.0;

// Owned here and replaced during use: a pointer got from CheckResultStore dangles after the next
// register, end or abandon request of any check.
CMyZoom* g_store = nullptr;
int g_enabled[kCheckCount] = {0, 0, 0, 0, 0, 0};
// Rules stay installed when a check is registered again or ended; only the flags and the store are
// cleared then.
CheckEvaluator g_evaluators[kCheckCount] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
SwitchItemRecorder g_switchRecorder = nullptr;

// Does no range check: id 7004 gives slot 3, but an id outside 7001 to 7006 would index past the
// arrays, so ids from outside go through IsCheckId first.
int Slot(int checkId) { return checkId - kFirstCheckId; }
bool IsCheckId(int checkId) { return checkId >= kFirstCheckId && checkId < kFirstCheckId + kCheckCount; }

// The pointer is nulled because the handlers take a non-null g_store as a live one.
void DeleteStore() {
    delete g_store;
    g_store = nullptr;
}

std::string ItemTitle(int checkId) {
    switch (checkId) {
    case kCheckSwitchOption: return LoadResourceText(7887, kTitleBufferSize);
    case kCheckCrossSourceWiring: return LoadResourceText(7891, kTitleBufferSize);
    case kCheckContact: return LoadResourceText(7893, kTitleBufferSize);
    case kCheckCoil: return LoadResourceText(8025, kTitleBufferSize);
    case kCheckShort: return "ショートチェック";
    default: return "回り込み回路チェック";
    }
}

// The drawing an item is shown in: a route item of the wiring checks names
// its own; every other item is in its symbol's drawing.
std::string DrawingOfItem(int checkId, const CChkDat& item) {
    const bool routeCheck = checkId == kCheckCrossSourceWiring || checkId == kCheckShort || checkId == kCheckSneakCircuit;
    if (routeCheck && !item.isSymbolItem()) return item.drawing;
    return KARVOACS_EntityRefDrawingPath(item.symbol);
}

// Dereferences g_store, so the caller must have made sure that a store exists; a check without a
// rule is passed over silently.
void RunEvaluator(int checkId) {
    if (CheckEvaluator evaluator = g_evaluators[Slot(checkId)]) evaluator(*g_store);
}

// Clears the flag as well as the store, so the check stays idle until a select request follows.
std::int32_t Register(int checkId) {
    g_enabled[Slot(checkId)] = 0;
    DeleteStore();
    const std::string group = LoadResourceText(kTextGroupTitle, kTitleBufferSize);
    const std::string title = ItemTitle(checkId);
    return QBDCK_RegisterCheckItem(group.c_str(), title.c_str(), checkId, kItemCapabilities, g_checkFramework) != 0
               ? QBDCK_DONE
               : QBDCK_REFUSED;
}

// Tells the two ways of starting a run apart by m_initialised. On a fresh store it resets, sets
// the flag and, for the switch check, scans the drawing list given by value. After prepare the
// flag is already set, so value is not read and the drawings added since then are kept. A check
// that is not enabled answers done here, whereas show, zoom and re-run refuse.
std::int32_t Run(int checkId, std::int64_t value) {
    if (!g_enabled[Slot(checkId)]) return QBDCK_DONE;
    if (!g_store) g_store = new CMyZoom;
    if (!g_store->m_initialised) {
        g_store->Reset();
        g_store->m_initialised = 1;
        if (checkId == kCheckSwitchOption && value != 0) {
            // The framework passes an address as a 64-bit integer; going through intptr_t brings
            // it to pointer width first.
            const auto* list = reinterpret_cast<const QBDCK_DrawingList*>(static_cast<std::intptr_t>(value));
            if (!ScanDrawingsForZoom(*g_store, *list)) return QBDCK_REFUSED;
        }
    }
    RunEvaluator(checkId);
    return QBDCK_DONE;
}

// The stored item that a show or zoom request names, copied out of the
// store: false when the check is not enabled, no store exists or the index
// lies outside the items.
bool RequestedItem(int checkId, std::int64_t index, CChkDat& item) {
    if (!g_enabled[Slot(checkId)] || !g_store) return false;
    const CChkDat* stored = g_store->ItemAt(index);
    if (!stored) return false;
    item = *stored;
    return true;
}

// Marks an item only in a drawing that is already open; otherwise it answers done with nothing
// drawn, since opening is left to the zoom request. Symbol items are highlighted by their box,
// route items are drawn as marker lines.
std::int32_t ShowItem(int checkId, std::int64_t index) {
    CChkDat item;
    if (!RequestedItem(checkId, index, item)) return QBDCK_REFUSED;
    XqApDocument* document = FindOpenDocument(DrawingOfItem(checkId, item));
    if (!document) return QBDCK_DONE;
    XqDbDatabase* database = XQRX10_DocumentDatabase(document);
    if (item.isSymbolItem()) {
        QBDCK_HighlightItem(nullptr, database, item.extMin[0], item.extMin[1], item.extMin[2], item.extMax[0],
                            item.extMax[1], item.extMax[2], g_checkFramework);
        return QBDCK_DONE;
    }
    if (checkId == kCheckCrossSourceWiring) {
        RouteMarkerMap lines;
        MarkerSegmentList& list = lines[kMarkerColor][item.drawing];
        for (const XqGeLineSeg2d& s : item.segments) list.push_back({s.start.x, s.start.y, s.end.x, s.end.y});
        DrawRouteMarkers(document, lines);
        return QBDCK_DONE;
    }
    if (checkId == kCheckShort || checkId == kCheckSneakCircuit) {
        // Sorted by direction because merging works only along an axis; slanted segments are drawn
        // one by one. Each draw call empties its map, so h, v and o must not be used once drawing
        // has begun.
        RouteMarkerMap horizontal, vertical, other;
        MarkerSegmentList& h = horizontal[kMarkerColor][item.drawing];
        MarkerSegmentList& v = vertical[kMarkerColor][item.drawing];
        MarkerSegmentList& o = other[kMarkerColor][item.drawing];
        for (const XqGeLineSeg2d& s : item.segments) {
            const MarkerSegment m{s.start.x, s.start.y, s.end.x, s.end.y};
            // The vertical test comes first, so a segment shorter than the tolerance both ways
            // counts as vertical. Ends are put low to high because the merge reads them as an
            // interval: (5,9)-(5,2) is stored as (5,2)-(5,9).
            if (std::fabs(m.x1 - m.x2) < g_pointTolerance) {
                v.push_back(m.y1 <= m.y2 ? m : MarkerSegment{m.x2, m.y2, m.x1, m.y1});
            } else if (std::fabs(m.y1 - m.y2) < g_pointTolerance) {
                h.push_back(m.x1 <= m.x2 ? m : MarkerSegment{m.x2, m.y2, m.x1, m.y1});
            } else {
                o.push_back(m);
            }
        }
        DrawMergedHorizontalMarkers(document, horizontal);
        DrawMergedVerticalMarkers(document, vertical);
        DrawRouteMarkers(document, other);
    }
    return QBDCK_DONE;
}

std::int32_t ZoomToItem(int checkId, std::int64_t index) {
    CChkDat item;
    if (!RequestedItem(checkId, index, item)) return QBDCK_REFUSED;
    // An item whose place was never found has nothing to zoom to.
    if (!item.hasExtents()) return QBDCK_REFUSED;
    const std::string drawing = DrawingOfItem(checkId, item);
    // The limits are those of the drawing shown: a drawing that is not open
    // is opened first.
    XqApDocument* document = FindOpenDocument(drawing);
    if (!document && QBPRJ_OpenProjectDrawing(drawing)) document = QBPRJ_FindDrawingDocument(drawing);
    if (!document) return QBDCK_REFUSED;
    XqDbDatabase* database = XQRX10_DocumentDatabase(document);
    XqGePoint3d boxMin, boxMax;
    ZoomBoxOfItem(item, XQRX10_DatabaseMinPointB(database), XQRX10_DatabaseMaxPointB(database), boxMin, boxMax);
    return QBPRJ_OpenDrawingZoomBox(XQRX10_DocumentFileName(document), boxMin, boxMax, 1.0) ? QBDCK_DONE
                                                                                              : QBDCK_REFUSED;
}

// Only the switch check collects symbols per drawing; the other checks accept the request and
// ignore it. A store must exist already, so prepare has to come first. A name the store already
// holds is answered done without a second scan.
std::int32_t AddDrawing(int checkId, std::int64_t value) {
    if (!g_enabled[Slot(checkId)]) return QBDCK_REFUSED;
    if (checkId != kCheckSwitchOption) return QBDCK_DONE;
    if (!g_store || value == 0) return QBDCK_REFUSED;
    const auto* record = reinterpret_cast<const QBDCK_DrawingRecord*>(static_cast<std::intptr_t>(value));
    const std::string name = QBDCK_DrawingRecordName(record);
    if (g_store->HasName(name)) return QBDCK_DONE;
    g_store->AddName(name);
    return ScanModelSpaceSymbols(*g_store, record->database, name) ? QBDCK_DONE : QBDCK_REFUSED;
}

std::int32_t Answer(int checkId, std::int32_t request, std::int64_t value) {
    const int slot = Slot(checkId);
    switch (request) {
    case QBDCK_REQUEST_REGISTER: return Register(checkId);
    case QBDCK_REQUEST_SELECT:
        // A select request names the chosen check in value; any other id leaves the flag as it was
        // and is still answered done.
        if (value == checkId) g_enabled[slot] = 1;
        return QBDCK_DONE;
    case QBDCK_REQUEST_RUN: return Run(checkId, value);
    case QBDCK_REQUEST_SHOW_ITEM: return ShowItem(checkId, value);
    case QBDCK_REQUEST_ZOOM_ITEM: return ZoomToItem(checkId, value);
    case QBDCK_REQUEST_END:
    case QBDCK_REQUEST_ABANDON:
        DeleteStore();
        g_enabled[slot] = 0;
        return QBDCK_DONE;
    case QBDCK_REQUEST_MESSAGE:
        AfxMessageBox("！！", MB_OK);
        return QBDCK_DONE;
    case QBDCK_REQUEST_ADD_DRAWING: return AddDrawing(checkId, value);
    case QBDCK_REQUEST_RERUN:
        // Runs the rule again over what the store already holds; no drawing is scanned anew.
        if (!g_enabled[slot] || !g_store) return QBDCK_REFUSED;
        RunEvaluator(checkId);
        return QBDCK_DONE;
    case QBDCK_REQUEST_PREPARE:
        if (!g_enabled[slot]) return QBDCK_REFUSED;
        if (!g_store) {
            g_store = new CMyZoom;
            // Marked as initialised so that the run that follows does not reset the store and lose
            // what the add-drawing requests put in.
            g_store->m_initialised = 1;
        }
        return QBDCK_DONE;
    default: return QBDCK_DONE;
    }
}

// No exception leaves a callback: the framework gets -1 instead.
std::int32_t Guarded(int checkId, std::int32_t request, std::int64_t value) {
    try {
        return Answer(checkId, request, value);
    } catch (...) {
        return QBDCK_REFUSED;
    }
}

} // namespace

// Each callback only fixes the check id; the last two arguments are ignored.
std::int32_t SwitchOptionCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t) {
    return Guarded(kCheckSwitchOption, request, value);
}
std::int32_t CrossSourceWiringCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t) {
    return Guarded(kCheckCrossSourceWiring, request, value);
}
std::int32_t ContactCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t) {
    return Guarded(kCheckContact, request, value);
}
std::int32_t CoilCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t) {
    return Guarded(kCheckCoil, request, value);
}
std::int32_t ShortCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t) {
    return Guarded(kCheckShort, request, value);
}
std::int32_t SneakCircuitCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t) {
    return Guarded(kCheckSneakCircuit, request, value);
}

QBDCK_CheckCallback CheckCallbackOf(int checkId) {
    switch (checkId) {
    case kCheckSwitchOption: return &SwitchOptionCheckCallback;
    case kCheckCrossSourceWiring: return &CrossSourceWiringCheckCallback;
    case kCheckContact: return &ContactCheckCallback;
    case kCheckCoil: return &CoilCheckCallback;
    case kCheckShort: return &ShortCheckCallback;
    case kCheckSneakCircuit: return &SneakCircuitCheckCallback;
    default: return nullptr;
    }
}

CMyZoom* CheckResultStore() { return g_store; }

// The range test must stay first, as it guards the array access.
bool IsCheckEnabled(int checkId) { return IsCheckId(checkId) && g_enabled[Slot(checkId)] != 0; }

void InstallCheckEvaluator(int checkId, CheckEvaluator evaluator) {
    if (IsCheckId(checkId)) g_evaluators[Slot(checkId)] = evaluator;
}

void InstallSwitchItemRecorder(SwitchItemRecorder recorder) { g_switchRecorder = recorder; }

// Without a recorder the entities are not walked at all, and the result is still true so that
// callers do not report a refusal.
bool ScanModelSpaceSymbols(CMyZoom& store, XqDbDatabase* database, const std::string& drawingPath) {
    if (!g_switchRecorder) return true;
    ForEachModelSpaceEntity(database, [&](XqDbEntity* entity) { g_switchRecorder(store, entity, drawingPath); });
    return true;
}

bool ScanDrawingsForZoom(CMyZoom& store, const QBDCK_DrawingList& drawings) {
    for (const std::string& path : drawings.paths) {
        // A drawing that is neither open nor of the current project is not scanned.
        if (!FindOpenDocument(path) && !QBPRJ_ProjectIsOpen()) continue;
        // One holder per pass, so a database read for the scan is given back before the next
        // drawing is opened. A drawing that yields no database is skipped and the rest are still
        // scanned.
        DrawingDatabaseHolder holder;
        OpenDrawingDatabase(holder, path);
        if (!holder.database) continue;
        ScanModelSpaceSymbols(store, holder.database, path);
    }
    return true;
}

// For example, an item from 10 to 20 has its centre at 15 and grows to -10 to 40; limits of 0 to
// 30 cut that to 0 to 30.
void ZoomBoxOfItem(const CChkDat& item, const XqGePoint3d& limitsMin, const XqGePoint3d& limitsMax,
                   XqGePoint3d& boxMin, XqGePoint3d& boxMax) {
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        const double centre = (item.extMin[i] + item.extMax[i]) / 2.0;
        lo[i] = centre + kZoomEnlargement * (item.extMin[i] - centre);
        hi[i] = centre + kZoomEnlargement * (item.extMax[i] - centre);
    }
    // The comparisons are negated so that a NaN coordinate also falls back to the limit.
    if (!(lo[0] > limitsMin.x)) lo[0] = limitsMin.x;
    if (!(lo[1] > limitsMin.y)) lo[1] = limitsMin.y;
    if (!(hi[0] < limitsMax.x)) hi[0] = limitsMax.x;
    if (!(hi[1] < limitsMax.y)) hi[1] = limitsMax.y;
    boxMin = XqGePoint3d(lo[0], lo[1], lo[2]);
    boxMax = XqGePoint3d(hi[0], hi[1], hi[2]);
}
