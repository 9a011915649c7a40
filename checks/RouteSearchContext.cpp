/*
 * Builds, empties and queries the state that the route searches share. Construction opens the
 * networks into a map keyed by drawing path, and the lookups go from a path to a network, then
 * from a symbol to its node and to the net holding it. The context owns the raw network pointers,
 * so destruction has to run before the map is refilled or dropped. The helpers signal failure by
 * an empty item, an empty list, null or false, and callers have to test for that.
 */
#include "checks/RouteSearchContext.h"

#include "checks/LoadSymbols.h"
#include "extraction/TextCompare.h"
#include "foundation/PinThruTable.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/KarvoAccess.h"

#include <strings.h>

// The pins are narrowed to 16 bits, so a number beyond 32767 does not survive; keys compare equal
// only for pins within that range.
PinKey MakePinKey(const EntityRef& symbol, int a, int b, int c) {
    PinKey key;
    key.symbol = symbol;
    key.a = static_cast<std::int16_t>(a);
    key.b = static_cast<std::int16_t>(b);
    key.c = static_cast<std::int16_t>(c);
    return key;
}

// As the map order, this makes "A.dwg" and "a.DWG" one key, so both spellings share a single
// network entry.
bool DrawingPathLess::operator()(const std::string& a, const std::string& b) const {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

void ConstructRouteSearchContext(RouteSearchContext& context, bool shortCheck) {
    // Emptying first lets a used context be built again: old networks are released, and the unit
    // patterns, which are appended to below, start from an empty string.
    DestroyRouteSearchContext(context);
    LoadPinThruSymbolMap(context.pinThruBySymbol);

    CollectCoilSymbols(context.loads, shortCheck);
    const WelkoSettingList* units = WELKOPSM_NamedList("QX7_UNIT");
    const int count = WELKOPSM_ItemCount(units);
    for (int i = 0; i < count; ++i) {
        std::string item;
        WELKOPSM_ItemText(units, i, item, 256);
        // The comma goes in front of every item but the first, so items A and B give "A,B", a
        // single list for the wildcard match in the scan.
        if (i > 0) context.unitPatterns += ",";
        context.unitPatterns += item;
    }

    // With a project open but no current project object, neither branch below runs and the context
    // stays without networks.
    WelkoProject* project = QBPRJ_ProjectIsOpen() ? KARVOPJT_CurrentProject() : nullptr;
    if (project) {
        const int drawings = WELKOPJM_DrawingCount(project);
        for (int i = 0; i < drawings; ++i) {
            const WelkoProjectDrawing* drawing = WELKOPJM_DrawingAt(project, i);
            const std::string path = WELKOPJM_DrawingPath(drawing);
            // A path already in the map is skipped before opening; a second open would overwrite
            // the stored pointer, and the first network could then no longer be released.
            if (path.empty() || context.networks.count(path)) continue;
            if (WireNetwork* network = KARVONT_OpenDrawingNetwork(drawing, -1)) context.networks[path] = network;
        }
    } else if (!QBPRJ_ProjectIsOpen()) {
        XqApDocument* document = XQRX10_CurrentDocument(XQRX10_DocumentManager());
        XqDbDatabase* database = XQRX10_WorkingDatabase();
        if (document && database) {
            const std::string path = XQRX10_DocumentFileName(document);
            if (WireNetwork* network = KARVONT_OpenDatabaseNetwork(database, -1)) context.networks[path] = network;
        }
    }
}

void DestroyRouteSearchContext(RouteSearchContext& context) {
    // The map holds plain pointers, so each network is released here before clear() forgets them.
    for (auto& [path, network] : context.networks) KARVONT_ReleaseNetwork(network);
    context.networks.clear();
    context.exclusionLayers.clear();
    context.pinThruBySymbol.clear();
    context.threeTerminal = false;
    context.fromSymbol = context.toSymbol = context.thirdSymbol = EntityRef();
    context.fromNets.clear();
    context.toNets.clear();
    context.thirdNets.clear();
    context.throughPairs.clear();
    context.jumpPartner.clear();
    context.jumpBack.clear();
    context.unitTerminalLinks.clear();
    context.freeEnds.clear();
    context.forwardLinks.clear();
    context.backwardLinks.clear();
    context.terminals.clear();
    context.otherSymbols.clear();
    context.jumpSymbols.clear();
    context.loads.clear();
    context.unitPatterns.clear();
}

void AppendExclusionLayers(RouteSearchContext& context, const std::vector<std::string>& patterns) {
    context.exclusionLayers.insert(context.exclusionLayers.end(), patterns.begin(), patterns.end());
}

void SetEndpoints(RouteSearchContext& context, const EntityRef& from, const EntityRef& to) {
    context.fromSymbol = from;
    context.toSymbol = to;
    // Resetting the third symbol and the flag keeps a preceding three-pole setting out of a
    // two-pole search. The net sets of the endpoints are left as they are.
    context.thirdSymbol = EntityRef();
    context.threeTerminal = false;
}

void SetEndpoints3(RouteSearchContext& context, const EntityRef& from, const EntityRef& to, const EntityRef& third,
                   bool threeTerminal) {
    context.fromSymbol = from;
    context.toSymbol = to;
    context.thirdSymbol = third;
    context.threeTerminal = threeTerminal;
}

WireNetwork* ContextNetwork(const RouteSearchContext& context, const std::string& drawingPath) {
    auto it = context.networks.find(drawingPath);
    if (it != context.networks.end()) return it->second;
    // A reference names a ".dwg" drawing by its ".dxf" file and the reverse.
    if (drawingPath.size() > 4) {
        // Swaps only the last four characters: "P1.DWG" is looked up again as "P1.dxf", and the
        // map order ignores case. With any other ending the second lookup repeats the first and
        // misses too.
        std::string other = drawingPath;
        const std::string ext = tvkext::UpperCase(other.substr(other.size() - 4));
        if (ext == ".DWG") other.replace(other.size() - 4, 4, ".dxf");
        else if (ext == ".DXF") other.replace(other.size() - 4, 4, ".dwg");
        it = context.networks.find(other);
        if (it != context.networks.end()) return it->second;
    }
    return nullptr;
}

// Walks group, net, node and returns the middle level, the net, not the node passed in. A group or
// net whose list cannot be read is skipped. Each call scans from the start, so its cost grows with
// the whole network.
WireNetItem FindNetNodeParent(const RouteSearchContext&, const WireNetwork* network, const WireNetItem& node) {
    if (!network || !node) return WireNetItem();
    WireNetList groups;
    if (!KARVONT_WireGroups(network, groups)) return WireNetItem();
    for (const WireNetItem& group : groups) {
        WireNetList nets;
        if (!KARVONT_GroupMembers(group, nets)) continue;
        for (const WireNetItem& net : nets) {
            WireNetList nodes;
            if (!KARVONT_MemberNodes(net, nodes)) continue;
            for (const WireNetItem& n : nodes)
                if (n == node) return net;
        }
    }
    return WireNetItem();
}

WireNetItem FindNetNodeForSymbol(const RouteSearchContext& context, const WireNetwork* network,
                                 const EntityRef& symbol) {
    if (!network || symbol.isNull()) return WireNetItem();
    // Networks know symbols by drawing path and handle text, hence the conversion. An empty node
    // needs no test here, since FindNetNodeParent returns an empty item for it.
    const WireNetItem node = KARVONT_SymbolNode(KARVOACS_EntityRefDrawingPath(symbol),
                                                KARVOACS_HandleToText(KARVOACS_EntityRefHandle(symbol)), network);
    return FindNetNodeParent(context, network, node);
}

std::vector<XqGeLineSeg2d> NetSegments(const WireNetItem& net) {
    std::vector<XqGeLineSeg2d> out;
    WireNetList wires;
    if (KARVONT_ItemWires(net, wires) != 1) return out;
    for (const WireNetItem& wire : wires) {
        XqGeLineSeg2d segment;
        // A wire without a readable segment is left out, so the result can be shorter than the
        // wire list and its positions do not match the wires.
        if (KARVONT_WireSegment(wire, segment)) out.push_back(segment);
    }
    return out;
}

std::vector<std::pair<XqGeLineSeg2d, std::string>> NetSegmentsWithLabels(const WireNetItem& net) {
    std::vector<std::pair<XqGeLineSeg2d, std::string>> out;
    WireNetList wires;
    if (KARVONT_ItemWires(net, wires) != 1) return out;
    for (const WireNetItem& wire : wires) {
        XqGeLineSeg2d segment;
        if (!KARVONT_WireSegment(wire, segment)) continue;
        // The label is declared anew for each wire, so one wire's text cannot carry over to the
        // next; the segment is kept whatever the label read returns.
        std::string label;
        KARVONT_ItemLabel(wire, label, 128);
        out.emplace_back(segment, label);
    }
    return out;
}

std::string GetDrawingFolder() {
    // An open project without a current project object falls through to the system variable.
    if (QBPRJ_ProjectIsOpen())
        if (const WelkoProject* project = KARVOPJT_CurrentProject()) return WELKOPJM_ProjectFolder(project);
    XqResultBuffer value;
    if (XQCORE10_GetSystemVariable("DWGPREFIX", value) == RTNORM && value.restype == 5005) return value.text;
    return std::string();
}

bool CurrentModelSpaceIds(std::vector<XqDbObjectId>& ids) {
    XqDbDatabase* database = XQRX10_WorkingDatabase();
    if (!database) return false;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, kForRead, table) != eOk) return false;
    XqDbBlockTableRecord* model = nullptr;
    const XqStatus opened = XQRX10_SymbolTableOpenRecord(table, "*Model_Space", kForRead, model);
    // Closed before the status is tested, so that the table is also closed when the model space
    // record fails to open.
    XQRX10_CloseObject(table);
    if (opened != eOk) return false;
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(model);
    // Ids are appended to what the caller passes in. Without an iterator nothing is added, yet the
    // result is still true.
    for (; it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it))
        ids.push_back(XQRX10_ObjectIteratorObjectId(it));
    if (it) XQRX10_DeleteObject(it);
    XQRX10_CloseObject(model);
    return true;
}

// Fills the output step by step, so after false it may hold a pin or address of the failed item. A
// missing point is no failure and only shows in hasPoint.
bool ReadAttachedSymbol(const WireNetItem& item, AttachedSymbol& out) {
    if (!KARVONT_ItemPinOrSide(item, out.pin)) return false;
    if (!KARVONT_AttachedSymbolAddress(item, out.address)) return false;
    std::string path, handle;
    if (!KARVONT_SplitSymbolAddress(out.address, path, handle)) return false;
    out.symbol = EntityRef(path, KARVOACS_HandleFromText(handle));
    if (out.symbol.isNull()) return false;
    out.hasPoint = KARVONT_ConnectionPoint(item, out.point);
    return true;
}

// The result points into the context's map: it stays valid while that entry exists and dangles
// once the context is destroyed or rebuilt.
const EntityRef* JumpPartnerOf(const RouteSearchContext& context, const EntityRef& symbol) {
    auto it = context.jumpPartner.find(symbol);
    if (it != context.jumpPartner.end()) return &it->second;
    it = context.jumpBack.find(symbol);
    return it != context.jumpBack.end() ? &it->second : nullptr;
}
