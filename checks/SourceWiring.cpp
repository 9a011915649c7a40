/*
 * Collects the wires around a power source and stores them as records under small integer keys:
 * those at each pole and those found by following the wiring through the symbols. TracePinThruStep
 * advances by one symbol, FollowWireFromPin repeats it until no new pin is reached, and the two
 * gathering functions call that for their poles. For a two-pole source the gathering also goes on
 * into other drawings through pairs of jump symbols; for a three-pole source it stays in one
 * drawing.
 */
#include "checks/SourceWiring.h"

#include "checks/PinThruPartners.h"
#include "checks/RouteSearchContext.h"
#include "checks/SegmentBoxes.h"
#include "checks/SegmentIndex.h"
#include "checks/SymbolQueries.h"
#include "checks/WireNetQueries.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "foundation/IncludedDrawings.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqSelection.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/wiring/WireNetwork.h"

#include <utility>

using tvkext::EqualsNoCase;

namespace {

// Keys 0 and up hold the wires at the poles, and the followed wires come right after them. Key 2
// therefore means followed wires for a two-pole source but the third pole's wires for a three-pole
// one.
constexpr int kEntryKey = 0;
constexpr int kExitKey = 1;
constexpr int kFollowedKey2 = 2;
constexpr int kFollowedKey3 = 3;

// One drawing to examine for a two-pole source: the jump symbol by which
// the wiring enters it and the one by which it leaves. The first item has
// neither and stands for the source's own poles.
struct GatheringWorkItem {
    std::string entryHandle;
    std::string exitHandle;
    std::string drawingPath;
};

EntityRef RefOf(const std::string& drawingPath, const std::string& handleText) {
    return KARVOACS_EntityRefFromPathHandle(drawingPath, KARVOACS_HandleFromText(handleText));
}

// Only the records of followed wires are given end handles; those of the wires at a pole leave the
// list empty.
WireGroupRecord Record(SegmentList segments, const std::string& drawingPath,
                       std::vector<std::string> endHandles = {}) {
    RemoveDuplicateSegments(segments);
    return WireGroupRecord{std::move(segments), drawingPath, std::move(endHandles)};
}

// The wires at a symbol, without the one at the symbol's own position.
bool WiresAt(const WelkoProjectDrawing* drawing, const std::string& handle, int symbolConnections,
             SegmentList& wires) {
    if (handle.empty() || !CollectConnectedWires(drawing, handle, wires, symbolConnections)) return false;
    XqGePoint3d at;
    if (GetSymbolPosition(drawing, handle, at)) RemoveSegmentAtPoint(wires, XqGePoint2d(at.x, at.y));
    return true;
}

// The three lists belong together by index: FollowWireFromPin reads symbol i with point i and pin
// list i.
WiringStartSet TraceStart(const WelkoProjectDrawing* drawing, const std::string& handle, int symbolConnections) {
    WiringStartSet start;
    TraceConnectedWires(drawing, handle, start.symbols, start.points, start.pins, symbolConnections);
    return start;
}

// A partner text "file:handle" split at its first ':'; false without one.
bool SplitPartner(const std::string& text, std::string& file, std::string& handle) {
    // With "a:b:c" the file is "a" and the handle "b:c". On false both outputs keep their old
    // values.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    file = text.substr(0, colon);
    handle = text.substr(colon + 1);
    return true;
}

// The drawing a partner text's file part names, as the project knows it
// (the text itself when the project does not).
std::string PartnerDrawing(const std::string& folder, const std::string& file) {
    // No separator is put between folder and file, and the extension is added here, so the partner
    // text has to come without it.
    const std::string named = folder + file + ".dwg";
    if (const WelkoProjectDrawing* drawing = IncludedProjectDrawing(named)) return WELKOPJM_DrawingPathText(drawing);
    return named;
}

bool SameDrawing(const std::string& a, const std::string& b) { return EqualsNoCase(a, b); }

} // namespace

// Looks up and files in one step: the first call for a symbol gives false, each later one true. An
// empty path or handle gives false and is not filed, which lets the first work item, which has no
// handles, through.
bool FindSymbolInRefMap(VisitedSymbolSet& visited, const std::string& drawingPath, const std::string& handleText) {
    if (drawingPath.empty() || handleText.empty()) return false;
    return !visited.insert(RefOf(drawingPath, handleText)).second;
}

// Leaves the symbol by each permitted pin except the one at the entry point, gathers the wires of
// the net there and lists the symbols that net reaches. pinUse is shared by all steps and holds
// the pins already left or arrived at, so no pin is handled twice. The three next lists must grow
// together, since they are read by one index.
void TracePinThruStep(const WireNetwork* network, const EntityRef& symbol, const XqGePoint2d& entryPoint,
                      const std::vector<int>& allowedPins, PinUseMap& pinUse, SegmentList& segments,
                      std::vector<std::vector<int>>& nextPins, PointList& nextPoints, EntityRefArray& nextSymbols,
                      SegmentIndex* index) {
    // Enters the symbol even if none of its pins can be left, because FollowWireFromPin takes the
    // keys of this map as the symbols it met.
    pinUse.try_emplace(symbol);
    const WireNetItem node =
        KARVONT_SymbolNode(symbol.drawingPath(), KARVOACS_HandleToText(symbol.handle()), network);
    WireNetList connections;
    if (!KARVONT_NodeSymbolConnections(node, connections)) return;
    const XqGeTol defaultTol = XQRX10_DefaultTolerance();
    for (const WireNetItem& connection : connections) {
        XqGePoint2d at;
        int pin = 0;
        if (!KARVONT_ConnectionPoint(connection, at) || XQRX10_PointsEqual(at, entryPoint, defaultTol)) continue;
        if (!KARVONT_ItemPinOrSide(connection, pin)) continue;
        // An empty list means no restriction, not that no pin is allowed.
        if (!allowedPins.empty() && !ContainsInt(pin, allowedPins)) continue;
        std::vector<int>& used = pinUse[symbol];
        if (ContainsInt(pin, used)) continue;
        used.push_back(pin);

        for (const WireNetItem& item : KARVONT_PointTestItem(network, at)) {
            const WireNetItem net = KARVONT_ItemForEntry(item);
            WireNetList wires;
            if (KARVONT_ItemWires(net, wires) == 1)
                for (const WireNetItem& wire : wires) {
                    XqGeLineSeg2d segment;
                    if (!KARVONT_WireSegment(wire, segment)) continue;
                    // The caller builds the index over the same list it passes as segments; the
                    // index then takes the place of the linear search for duplicates.
                    if (index) {
                        if (!index->contains(segment)) index->add(segment);
                    } else if (!HasSegment(segment, segments)) {
                        segments.push_back(segment);
                    }
                }
            WireNetList others;
            if (!KARVONT_ConnectionPoints(net, others)) continue;
            for (const WireNetItem& other : others) {
                std::string path, handle;
                if (!KARVONT_SplitSymbolAddress(other, path, handle)) continue;
                const EntityRef reached = RefOf(path, handle);
                int otherPin = 0;
                XqGePoint2d point;
                if (reached.isNull() || reached == symbol || !KARVONT_ItemPinOrSide(other, otherPin) ||
                    !KARVONT_ConnectionPoint(other, point))
                    continue;
                // The arrival pin is noted before the partner test, so a symbol at which the
                // wiring ends still counts as met. If symbol B is reached at pin 1 and its
                // partners are {2}, the next step may leave B by pin 2 only, and pin 1 stays
                // closed to later arrivals.
                std::vector<int>& reachedUsed = pinUse[reached];
                if (ContainsInt(otherPin, reachedUsed)) continue;
                reachedUsed.push_back(otherPin);
                std::vector<int> partners;
                if (GetPinThruPartners(reached, otherPin, partners, false) == kPinThruNoPartner) continue;
                nextSymbols.append(reached);
                nextPoints.push_back(point);
                nextPins.push_back(std::move(partners));
            }
        }
    }
}

// Works in rounds: the symbols reached in one round are the starting points of the next. Without a
// drawing it uses the current document's database. Segments and symbols are added to what the
// caller's lists already hold.
void FollowWireFromPin(const WelkoProjectDrawing* drawing, const WiringStartSet& start, SegmentList& segments,
                       EntityRefArray& symbols) {
    WireNetwork* network = nullptr;
    if (drawing) {
        network = KARVONT_OpenDrawingNetwork(drawing, kNetworkModeNets);
    } else if (XqApDocument* document = XqApDocManager::instance().curDocument()) {
        network = KARVONT_OpenDatabaseNetwork(document->database(), kNetworkModeNets);
    }
    static const std::vector<int> kEveryPin;
    PinUseMap pinUse;
    SegmentIndex index(segments);
    WiringStartSet frontier = start;
    // Ends even on wiring that forms a loop, since a symbol enters the next round only through an
    // arrival pin not yet in pinUse.
    while (!frontier.symbols.empty()) {
        WiringStartSet next;
        for (std::size_t i = 0; i < frontier.symbols.size(); ++i) {
            // The start set may have fewer points or pin lists than symbols; a missing pin list
            // leaves every pin open.
            const XqGePoint2d entry = i < frontier.points.size() ? frontier.points[i] : XqGePoint2d();
            const std::vector<int>& allowed = i < frontier.pins.size() ? frontier.pins[i] : kEveryPin;
            TracePinThruStep(network, frontier.symbols[i], entry, allowed, pinUse, segments, next.pins, next.points,
                             next.symbols, &index);
        }
        frontier = std::move(next);
    }
    // pinUse starts afresh with each call while the symbol list may be carried over from earlier
    // ones, so symbols already listed are left out here.
    std::set<EntityRef, SymbolOrder> listed(symbols.begin(), symbols.end());
    for (const auto& [symbol, pins] : pinUse)
        if (listed.insert(symbol).second) symbols.append(symbol);
    KARVONT_ReleaseNetwork(network);
}

// Goes from drawing to drawing in rounds: the first collects at the two poles, each later one at
// the jump symbol pairs queued by the round before. Records go into the map as they are found, so
// an early end keeps those already stored.
void GatherSourceWiring2(const PowerSourceTerminal& t0, const PowerSourceTerminal& t1, SourceWiringMap& map,
                         EntityRefArray& symbols) {
    const std::string folder = GetDrawingFolder();
    const WelkoProjectDrawing* startDrawing = IncludedProjectDrawing(t0.drawingPath);
    const std::string start = startDrawing ? WELKOPJM_DrawingPathText(startDrawing) : t0.drawingPath;
    std::string current = start;
    std::string exitHandle;
    bool firstPass = true;
    VisitedSymbolSet visited;
    std::vector<GatheringWorkItem> work;

    for (;;) {
        // Only included drawings of the project are examined; any other
        // ends this source's gathering with what it stored.
        if (!IncludedProjectDrawing(current)) break;
        if (firstPass) work = {GatheringWorkItem{"", "", current}};
        std::vector<GatheringWorkItem> queued;
        for (const GatheringWorkItem& item : work) {
            const WelkoProjectDrawing* drawing = IncludedProjectDrawing(item.drawingPath);
            if (!drawing) continue;
            const std::string path = WELKOPJM_DrawingPathText(drawing);
            // Either jump symbol having been met before drops the item. This is what ends the
            // gathering when drawings refer back to each other.
            if (FindSymbolInRefMap(visited, path, item.entryHandle)) continue;
            if (FindSymbolInRefMap(visited, path, item.exitHandle)) continue;

            const bool jumped = !item.entryHandle.empty() && !item.exitHandle.empty();
            if (!jumped && !firstPass) continue; // nothing to collect the wires of
            const std::string entry = jumped ? item.entryHandle : t0.handle;
            const std::string exit = jumped ? item.exitHandle : t1.handle;
            const int flag = jumped ? 1 : 0;
            SegmentList entryWires, exitWires;
            // Both ends must give wires; otherwise the item stores nothing and its jumps are not
            // followed.
            if (!WiresAt(drawing, entry, flag, entryWires) || !WiresAt(drawing, exit, flag, exitWires)) continue;

            const WiringStartSet startSet = TraceStart(drawing, entry, flag);
            EntityRefArray jumps;
            CollectCrossRefSymbols(startSet.symbols, jumps);

            // Tested before anything of this item is stored. A hit ends the whole gathering, not
            // just this item.
            if (AnyEndOnSegmentsBoxed(entryWires, exitWires)) {
                ShowResourceMessage(kMsgPolesJoinedDirectly);
                XQCORE10_RefreshAfterScan();
                return;
            }

            SegmentList followed;
            FollowWireFromPin(drawing, startSet, followed, symbols);
            // The three records are pushed together, so in a map that started empty the same
            // position under keys 0, 1 and 2 belongs to one item. The wire lists may be moved now
            // because their last use was the test above.
            map[kFollowedKey2].push_back(Record(std::move(followed), path, {entry, exit}));
            map[kEntryKey].push_back(Record(std::move(entryWires), path));
            map[kExitKey].push_back(Record(std::move(exitWires), path));

            if (jumps.empty()) continue;
            const WiringStartSet exitSet = TraceStart(drawing, exit, flag);
            EntityRef exitJump;
            std::string partner, file, handle;
            if (!FindCrossRefSymbol(exitSet.symbols, exitJump) || !GetPartnerAttribute(exitJump, partner) ||
                !SplitPartner(partner, file, handle))
                continue;
            // The next round first tests this drawing, so a partner outside the included drawings
            // ends the gathering there.
            current = PartnerDrawing(folder, file);
            exitHandle = handle;
            // Pairs the entry side's jumps with the exit side's partner. If the exit leads to
            // handle 2F in drawing B, a jump with partner "B:1C" queues entry 1C and exit 2F in B;
            // a jump into a drawing that is neither B nor the start drawing is passed over.
            for (const EntityRef& jump : jumps) {
                std::string jumpPartner, jumpFile, jumpHandle;
                if (!GetPartnerAttribute(jump, jumpPartner) || !SplitPartner(jumpPartner, jumpFile, jumpHandle) ||
                    jumpHandle.empty())
                    continue;
                const std::string partnerDrawing = PartnerDrawing(folder, jumpFile);
                if (SameDrawing(partnerDrawing, start) && !SameDrawing(current, start)) {
                    queued.push_back({jumpHandle, item.exitHandle, start});
                } else if (SameDrawing(partnerDrawing, current)) {
                    queued.push_back({jumpHandle, exitHandle, current});
                }
            }
            firstPass = false;
        }
        if (queued.empty()) break;
        work = std::move(queued);
        firstPass = false;
    }
    XQCORE10_RefreshAfterScan();
}

// All three handles are looked up in the drawing of t0, and jumps to other drawings are not
// followed. If that drawing is not included, the map and the symbols stay as they were.
void GatherSourceWiring3(const PowerSourceTerminal& t0, const PowerSourceTerminal& t1,
                         const PowerSourceTerminal& t2, SourceWiringMap& map, EntityRefArray& symbols) {
    const WelkoProjectDrawing* drawing = IncludedProjectDrawing(t0.drawingPath);
    if (!drawing) return;
    const std::string path = WELKOPJM_DrawingPathText(drawing);
    const PowerSourceTerminal* poles[] = {&t0, &t1, &t2};
    SegmentList netWires[3];
    for (int i = 0; i < 3; ++i) CollectNetWires(drawing, poles[i]->handle, netWires[i]);
    // One list serves all three poles: each call indexes the segments already in it, so a wire
    // reached from two poles is kept once.
    SegmentList followed;
    for (const PowerSourceTerminal* pole : poles)
        FollowWireFromPin(drawing, TraceStart(drawing, pole->handle, 0), followed, symbols);
    // Pole i goes under key i, and a pole for which no wires were collected still gets its record.
    for (int i = 0; i < 3; ++i) map[i].push_back(Record(std::move(netWires[i]), path));
    map[kFollowedKey3].push_back(Record(std::move(followed), path, {t0.handle, t1.handle, t2.handle}));
}
