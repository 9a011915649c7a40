/*
 * Answers questions about the wiring around a symbol by walking the product's network from nodes
 * to nets, wires and connection points. The calls that start from a drawing and a handle open a
 * network through NetworkScope, find the symbol's node in it and finish all work before the scope
 * releases it. The calls that take a WireNetwork work on one the caller keeps open, so a search
 * can go from symbol to symbol in the same network. Results are appended to the caller's lists,
 * which are not cleared first. A lookup that fails skips that item or ends the call with nothing
 * found.
 */
#include "checks/WireNetQueries.h"

#include "checks/PinThruPartners.h"
#include "checks/WirePath.h"
#include "extraction/SymbolAttributes.h"
#include "extraction/TextCompare.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"

using tvkext::EqualsNoCase;

namespace {

// Null when no document is current; NetworkScope then opens no network.
XqDbDatabase* CurrentDocumentDatabase() {
    XqApDocument* document = XqApDocManager::instance().curDocument();
    return document ? document->database() : nullptr;
}

// The network of the drawing (or of the current document), released when
// the scope ends, and the node of one symbol in it.
class NetworkScope {
public:
    // With neither a drawing nor a current document m_network stays null, and node() then gives
    // none, so callers need to test only the node.
    NetworkScope(const WelkoProjectDrawing* drawing, int mode) : m_drawing(drawing) {
        if (drawing) {
            m_network = KARVONT_OpenDrawingNetwork(drawing, mode);
        } else {
            m_database = CurrentDocumentDatabase();
            if (m_database) m_network = KARVONT_OpenDatabaseNetwork(m_database, mode);
        }
    }
    ~NetworkScope() { KARVONT_ReleaseNetwork(m_network); }
    // A copy would hold the same network pointer, and both destructors would release it.
    NetworkScope(const NetworkScope&) = delete;
    NetworkScope& operator=(const NetworkScope&) = delete;

    const WireNetwork* network() const { return m_network; }
    // The node by drawing path and handle; without a drawing by the object
    // id of the handle in the current document (none without an id).
    WireNetItem node(const std::string& handleText) const {
        if (!m_network) return WireNetItem();
        // A project drawing is addressed by path, so this way needs no object id; m_database is
        // set only for the current document.
        if (m_drawing) return KARVONT_SymbolNode(WELKOPJM_DrawingPathText(m_drawing), handleText, m_network);
        XqDbObjectId id;
        if (!m_database || XQRX10_IdFromHandleText(m_database, handleText, id) != eOk || XQRX10_IdIsNull(id))
            return WireNetItem();
        return KARVONT_ItemLookup(m_network, id);
    }

private:
    const WelkoProjectDrawing* m_drawing;
    XqDbDatabase* m_database = nullptr;
    WireNetwork* m_network = nullptr;
};

void AppendWireSegments(const WireNetItem& net, SegmentList& segments) {
    WireNetList wires;
    // Only the result 1 counts as success here; any other value leaves the caller's list as it
    // was.
    if (KARVONT_ItemWires(net, wires) != 1) return;
    for (const WireNetItem& wire : wires) {
        XqGeLineSeg2d segment;
        if (KARVONT_WireSegment(wire, segment)) segments.push_back(segment);
    }
}

// The start connections: the node's own (symbolConnections 1) or those of
// the net that holds the node.
WireNetList StartConnections(const WireNetwork* network, const WireNetItem& node, int symbolConnections) {
    // Every value of symbolConnections other than 1 selects the net. An empty list makes the
    // callers' loops do nothing, so a missing node needs no handling of its own there.
    WireNetList connections;
    if (node.isNone()) return connections;
    if (symbolConnections == 1) KARVONT_NodeSymbolConnections(node, connections);
    else KARVONT_ConnectionPoints(FindNetOfWire(network, node), connections);
    return connections;
}

// The node is looked up by the path and handle in the reference, so the symbol may belong to a
// drawing other than the current document.
WireNetItem NodeOf(const WireNetwork* network, const EntityRef& symbol) {
    return KARVONT_SymbolNode(symbol.drawingPath(), KARVOACS_HandleToText(symbol.handle()), network);
}

EntityRef RefOf(const std::string& drawingPath, const std::string& handleText) {
    return KARVOACS_EntityRefFromPathHandle(drawingPath, KARVOACS_HandleFromText(handleText));
}

// Partner pins of a reached symbol's pin: none found gives [0].
std::vector<int> PartnerPins(const EntityRef& symbol, int pin) {
    std::vector<int> partners;
    // Only the result kPinThruNoPartner is replaced by [0]; after any other result the list stays
    // as GetPinThruPartners left it.
    if (GetPinThruPartners(symbol, pin, partners, false) == kPinThruNoPartner) partners = {0};
    return partners;
}

bool SameHandle(const std::string& a, const std::string& b) {
    // The handle values are compared first, so two spellings of one handle match even where the
    // texts differ; the text comparison is the second chance.
    return KARVOACS_HandleFromText(a) == KARVOACS_HandleFromText(b) || EqualsNoCase(a, b);
}

} // namespace

// Walks three levels, from group to member to node, and returns the member, not the group, at the
// first node equal to the given one. A group or member that cannot be read is passed over, so the
// rest are still searched. Each call scans from the start, at a cost that grows with the size of
// the network.
WireNetItem FindNetOfWire(const WireNetwork* network, const WireNetItem& node) {
    WireNetList groups;
    if (node.isNone() || !KARVONT_WireGroups(network, groups)) return WireNetItem();
    for (const WireNetItem& group : groups) {
        WireNetList members;
        if (!KARVONT_GroupMembers(group, members)) continue;
        for (const WireNetItem& member : members) {
            WireNetList nodes;
            if (!KARVONT_MemberNodes(member, nodes)) continue;
            for (const WireNetItem& n : nodes)
                if (n == node) return member;
        }
    }
    return WireNetItem();
}

void CollectNetWires(const WelkoProjectDrawing* drawing, const std::string& handleText, SegmentList& segments) {
    // The scope has to outlive node and net, which are items of its network; the segments are
    // plain geometry and stay valid after it.
    NetworkScope scope(drawing, kNetworkModeNets);
    const WireNetItem node = scope.node(handleText);
    if (node.isNone()) return;
    const WireNetItem net = FindNetOfWire(scope.network(), node);
    if (!net.isNone()) AppendWireSegments(net, segments);
}

bool CollectConnectedWires(const WelkoProjectDrawing* drawing, const std::string& handleText, SegmentList& segments,
                           int symbolConnections) {
    NetworkScope scope(drawing, kNetworkModeConnections);
    const WireNetItem node = scope.node(handleText);
    if (node.isNone()) return false;
    bool collected = false;
    // Goes from each start connection to its point, and from the point to the items that meet
    // there. Segments are not compared with those already listed, so two connections on one net
    // can add its wires twice.
    for (const WireNetItem& connection : StartConnections(scope.network(), node, symbolConnections)) {
        XqGePoint2d at;
        if (!KARVONT_ConnectionPoint(connection, at)) continue;
        const WireNetList items = KARVONT_PointTestItem(scope.network(), at);
        for (const WireNetItem& item : items) {
            // AppendWireSegments reports nothing, so growth of the list shows whether it added
            // wires. Segments the caller passed in do not count as collected.
            const std::size_t before = segments.size();
            AppendWireSegments(KARVONT_ItemForEntry(item), segments);
            if (segments.size() > before) collected = true;
        }
        // The points of a net lead to the same wiring, so the first one with items is enough. The
        // symbol's own connections may lie on different nets, so with symbolConnections 1 all of
        // them are visited.
        if (symbolConnections != 1 && !items.empty()) break;
    }
    return collected;
}

// Each accepted connection adds one entry to symbols, points and pins together, so lists that
// start empty stay matched by index. Every test that can reject a connection therefore comes
// before the first append.
void TraceConnectedWires(const WelkoProjectDrawing* drawing, const std::string& handleText, EntityRefArray& symbols,
                         PointList& points, std::vector<std::vector<int>>& pins, int symbolConnections) {
    NetworkScope scope(drawing, kNetworkModeConnections);
    const WireNetItem node = scope.node(handleText);
    if (node.isNone()) return;
    const XqGeTol tol = PointTolerance();
    for (const WireNetItem& connection : StartConnections(scope.network(), node, symbolConnections)) {
        XqGePoint2d at;
        if (!KARVONT_ConnectionPoint(connection, at)) continue;
        const WireNetList items = KARVONT_PointTestItem(scope.network(), at);
        for (const WireNetItem& item : items) {
            WireNetList reached;
            if (!KARVONT_ConnectionPoints(KARVONT_ItemForEntry(item), reached)) continue;
            for (const WireNetItem& other : reached) {
                std::string path, handle;
                // The net also lists the start symbol's own connections; without the handle test
                // the symbol would be reported as its own neighbour.
                if (!KARVONT_SplitSymbolAddress(other, path, handle) || SameHandle(handle, handleText)) continue;
                int pin = 0;
                XqGePoint2d point;
                if (!KARVONT_ItemPinOrSide(other, pin) || !KARVONT_ConnectionPoint(other, point)) continue;
                // Duplicates are recognised by position, not by symbol. One symbol reached at
                // (0,0) and (0,5) gives two entries, while a second symbol at (0,0) gives none.
                // Points already in the list when the call starts count too.
                if (XQRX10_PointArrayContains(points, point, tol)) continue;
                const EntityRef symbol = RefOf(path, handle);
                symbols.append(symbol);
                points.push_back(point);
                pins.push_back(PartnerPins(symbol, pin));
            }
        }
        if (symbolConnections != 1 && !items.empty()) break;
    }
}

// Tries the connections in network order and, for each, all segments; point is written only when
// the result is true.
bool FindSymbolConnectionOnWires(const WireNetwork* network, const EntityRef& symbol, const SegmentList& segments,
                                 XqGePoint2d& point, const std::vector<int>& allowedPins) {
    WireNetList connections;
    if (!KARVONT_NodeSymbolConnections(NodeOf(network, symbol), connections)) return false;
    const XqGeTol tol = PointTolerance();
    for (const WireNetItem& connection : connections) {
        XqGePoint2d at;
        int pin = 0;
        // A connection without a readable pin is skipped even when allowedPins is empty and so
        // sets no limit.
        if (!KARVONT_ConnectionPoint(connection, at) || !KARVONT_ItemPinOrSide(connection, pin)) continue;
        if (!allowedPins.empty() && !ContainsInt(pin, allowedPins)) continue;
        for (const XqGeLineSeg2d& segment : segments)
            if (XQRX10_PointOnCurve(at, segment, tol)) {
                point = at;
                return true;
            }
    }
    return false;
}

// Works in two steps: first p must be a connection of the symbol, then some item found at p must
// have a connection at q. The symbol's own connections are not left out of the second step, so q
// may be another pin of the same symbol.
bool ConnectionWiredToPoint(const WireNetwork* network, const EntityRef& symbol, const XqGePoint2d& p,
                            const XqGePoint2d& q) {
    WireNetList connections;
    if (!KARVONT_NodeSymbolConnections(NodeOf(network, symbol), connections)) return false;
    // The host default tolerance is used here, not PointTolerance(), so resetting the drawing
    // checks' tolerance does not change this answer.
    const XqGeTol tol = XQRX10_DefaultTolerance();
    bool atP = false;
    for (const WireNetItem& connection : connections) {
        XqGePoint2d at;
        if (KARVONT_ConnectionPoint(connection, at) && XQRX10_PointsEqual(at, p, tol)) {
            atP = true;
            break;
        }
    }
    if (!atP) return false;
    for (const WireNetItem& item : KARVONT_PointTestItem(network, p)) {
        WireNetList others;
        if (!KARVONT_ConnectionPoints(KARVONT_ItemForEntry(item), others)) continue;
        for (const WireNetItem& other : others) {
            XqGePoint2d at;
            if (KARVONT_ConnectionPoint(other, at) && XQRX10_PointsEqual(at, q, tol)) return true;
        }
    }
    return false;
}

// One step of a walk through pin-through symbols; a caller can go on from the symbols added to
// visited, using their partner pins as the next allowedPins. visited, pointLists and pinLists grow
// by one entry together for each reached symbol. wireLists grows once per net item instead, so its
// indexes do not match theirs.
void CollectPinThruWires(const WireNetwork* network, const EntityRef& symbol, EntityRefArray& visited,
                         std::vector<SegmentList>& wireLists, const XqGePoint2d& entryPoint,
                         std::vector<PointList>& pointLists, const std::vector<int>& allowedPins,
                         std::vector<std::vector<int>>& pinLists) {
    WireNetList connections;
    if (!KARVONT_NodeSymbolConnections(NodeOf(network, symbol), connections)) return;
    const XqGeTol defaultTol = XQRX10_DefaultTolerance();
    for (const WireNetItem& connection : connections) {
        XqGePoint2d from;
        int pin = 0;
        // Leaving out the entry point keeps the walk from going back along the wires it came by.
        if (!KARVONT_ConnectionPoint(connection, from) || XQRX10_PointsEqual(from, entryPoint, defaultTol)) continue;
        if (!KARVONT_ItemPinOrSide(connection, pin)) continue;
        if (!allowedPins.empty() && !ContainsInt(pin, allowedPins)) continue;
        for (const WireNetItem& item : KARVONT_PointTestItem(network, from)) {
            const WireNetItem net = KARVONT_ItemForEntry(item);
            SegmentList wires;
            WireNetList wireItems;
            if (KARVONT_ItemWires(net, wireItems) == 1)
                for (const WireNetItem& wire : wireItems) {
                    XqGeLineSeg2d segment;
                    // A wire stored twice, even with its ends swapped, is kept once, which also
                    // leaves fewer segments for the path search below.
                    if (KARVONT_WireSegment(wire, segment) && !HasSegment(segment, wires)) wires.push_back(segment);
                }
            // Added before the net's symbols are looked at, so a net without wires gives an empty
            // list and a net that reaches no new symbol still gives its wires.
            wireLists.push_back(wires);

            WireNetList others;
            if (!KARVONT_ConnectionPoints(net, others)) continue;
            for (const WireNetItem& other : others) {
                std::string path, handle;
                if (!KARVONT_SplitSymbolAddress(other, path, handle)) continue;
                const EntityRef reached = RefOf(path, handle);
                // A symbol is entered once, over the first net that reaches it, even if others
                // lead to it too. This also keeps a loop of wiring from being followed forever.
                if (reached.isNull() || reached == symbol || visited.contains(reached)) continue;
                int otherPin = 0;
                XqGePoint2d to;
                // Tested before the symbol is marked visited, so one rejected here can still be
                // reached through another of its connections.
                if (!KARVONT_ItemPinOrSide(other, otherPin) || !KARVONT_ConnectionPoint(other, to)) continue;
                // Needs a new list for each symbol, because BuildWirePathPoints appends. With
                // wires (0,0)-(10,0) and (10,0)-(10,5), from (0,0) and to (10,5), it becomes
                // (0,0), (10,0), (10,5).
                PointList path2;
                // Pins that meet without a wire between them: the two points.
                if (!BuildWirePathPoints(wires, from, to, path2)) path2 = {from, to};
                pinLists.push_back(PartnerPins(reached, otherPin));
                visited.append(reached);
                pointLists.push_back(path2);
            }
        }
    }
}

// Builds a reference from path and handle and asks the product for its insertion point; no wiring
// network is opened.
bool GetSymbolPosition(const WelkoProjectDrawing* drawing, const std::string& handleText, XqGePoint3d& point) {
    std::string path;
    if (drawing) {
        path = WELKOPJM_DrawingPathText(drawing);
    } else if (XqApDocument* document = XqApDocManager::instance().curDocument()) {
        path = document->fileName();
    }
    const EntityRef ref = RefOf(path, handleText);
    if (ref.isNull()) return false;
    EntityRefArray refs;
    refs.append(ref);
    KarvoQueryResultList items;
    // The query takes a list, so the single reference is wrapped in one, and the first result
    // belongs to it.
    if (!KARVOCMG_ItemOpenSymbol(refs, items) || items.empty()) return false;
    return KARVOCMG_ItemInsertionPoint(items.front(), point);
}

bool GetSymbolPoint(const EntityRef& symbol, XqGePoint3d& point) {
    KarvoQueryItem item;
    // The insertion point is read only after the reference has been resolved, since item is not
    // filled before that.
    return ResolveSymbolBlockRef(symbol, item) && KARVOCMG_ItemInsertionPoint(item, point);
}
