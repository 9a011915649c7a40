#pragma once
// The product's wiring library (KARVONT): the wiring network of one drawing,
// of a drawing database, or of the included drawings of a project.
//
// A network is built from the wires of its drawings (LINE entities and the
// straight segments of LWPOLYLINEs on layers matching "WIRE*") and the pins
// of the symbols. Its items:
//   - wire group: the nets that carry one wire name (every unnamed net is a
//     group of its own, with the empty name); its members are its nets;
//   - net: one connected piece of wiring with the pins on it;
//   - node: one symbol; its connections are its pins that lie on a net;
//   - wire: one straight segment of a wire entity;
//   - connection: one pin of one symbol on one net (the connection points of
//     a net and the connections of a node are the same items).
// docs/product-wiring.md gives the rules (where wires meet, pins, names,
// sheet jumps, tolerance, identity).
//
// Items are small values (WireNetItem) that name an item of an open network.
// An item keeps its identity while the network is open, also over a rebuild
// as long as the wiring that anchors it is still there; it can key sets and
// maps. A default-constructed item is "none". Every call fails (false, none,
// empty) for none, for an item of another kind than the call takes, and for
// an item of a network that was released.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WireNetwork;
class WelkoProject;
class WelkoProjectDrawing;
class XqDbDatabase;

enum class WireNetItemKind : std::uint8_t {
    None = 0,
    Group,
    Net,
    Node,
    Wire,
    Connection,
};

// One item of a network (see above). Ordered and hashed by identity.
class WireNetItem {
public:
    WireNetItem() = default;
    bool isNone() const { return m_kind == WireNetItemKind::None; }
    explicit operator bool() const { return !isNone(); }
    WireNetItemKind kind() const { return m_kind; }
    // By network, handle, drawing, sub and kind; the place hint is no part
    // of the identity.
    bool operator==(const WireNetItem& o) const {
        return m_network == o.m_network && m_handle == o.m_handle && m_drawing == o.m_drawing && m_sub == o.m_sub &&
               m_kind == o.m_kind;
    }
    std::strong_ordering operator<=>(const WireNetItem& o) const {
        if (auto c = m_network <=> o.m_network; c != 0) return c;
        if (auto c = m_handle <=> o.m_handle; c != 0) return c;
        if (auto c = m_drawing <=> o.m_drawing; c != 0) return c;
        if (auto c = m_sub <=> o.m_sub; c != 0) return c;
        return m_kind <=> o.m_kind;
    }

    // ---- for the wiring library ----
    // network: the serial of the network; drawing: its drawing index; handle
    // and sub: the anchor (entity handle and segment, symbol handle and pin);
    // hint: where the item stood in the network when it was handed out (the
    // library checks it against the anchor before it trusts it).
    WireNetItem(std::uint64_t network, WireNetItemKind kind, std::uint32_t drawing, std::uint64_t handle,
                std::int32_t sub, std::int32_t hint = -1)
        : m_network(network), m_handle(handle), m_drawing(drawing), m_sub(sub), m_hint(hint), m_kind(kind) {}
    std::uint64_t networkSerial() const { return m_network; }
    std::uint32_t drawingIndex() const { return m_drawing; }
    std::uint64_t anchorHandle() const { return m_handle; }
    std::int32_t anchorSub() const { return m_sub; }
    std::int32_t placeHint() const { return m_hint; }

private:
    std::uint64_t m_network = 0;
    std::uint64_t m_handle = 0;
    std::uint32_t m_drawing = 0;
    std::int32_t m_sub = 0;
    std::int32_t m_hint = -1;
    WireNetItemKind m_kind = WireNetItemKind::None;
};

// Every bit of the hash varies with the item (fit for tables of a power of
// two).
struct WireNetItemHash {
    std::size_t operator()(const WireNetItem& item) const;
};
template <>
struct std::hash<WireNetItem> {
    std::size_t operator()(const WireNetItem& item) const { return WireNetItemHash()(item); }
};

// A list of items in the order the network gives them.
class WireNetList {
public:
    using const_iterator = std::vector<WireNetItem>::const_iterator;
    std::size_t count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const WireNetItem& at(std::size_t i) const { return m_items.at(i); }
    const WireNetItem& operator[](std::size_t i) const { return m_items.at(i); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    const std::vector<WireNetItem>& items() const { return m_items; }
    // Empties the list; the room it had stays for the next filling.
    void clear() { m_items.clear(); }
    void reserve(std::size_t count) { m_items.reserve(count); }
    void append(const WireNetItem& item) { m_items.push_back(item); }
private:
    std::vector<WireNetItem> m_items;
};

// ===========================================================================
// Opening, rebuilding and releasing
// ===========================================================================
// Modes: -1 and 7 open the same network; any other mode opens nothing.
//
// The network of one drawing of a project (included or not). Sheet jumps
// are not followed. Null for a null drawing, a bad mode or a drawing that
// cannot be read (KARVONT_LastError says why).
WireNetwork* KARVONT_OpenDrawingNetwork(const WelkoProjectDrawing* drawing, int mode);
// The network of a drawing database (the current document's, or any other);
// the database must stay alive while the network is open. Null for a null
// database or a bad mode.
WireNetwork* KARVONT_OpenDatabaseNetwork(XqDbDatabase* database, int mode);
// The network of a drawing given by its path (".dwg" names the ".dxf").
WireNetwork* KARVONT_OpenPathNetwork(const std::string& drawingPath, int mode);
// The project network: the included drawings of the project in project
// order, the nets at an NXFR/NXFRP symbol and at every NXTO symbol of the
// same NX_REF_CODE being one net. Null for a null project, a bad mode, or
// when an included drawing cannot be read.
WireNetwork* KARVONT_OpenNetworkVariant(const WelkoProject* project, int mode);
// Frees the network; its items name nothing afterwards. Null is ignored.
void KARVONT_ReleaseNetwork(WireNetwork* network);
// The message of the last open or rebuild that failed.
const std::string& KARVONT_LastError();

// Builds the network again from the drawing's wire entities, the wires being
// those on layers matching the pattern (host wildcard, ignoring case). The
// drawing is taken again as it stands (the open document's database, or the
// file read again when it changed). In a project network the drawing is
// read again and the whole network is joined anew. False (network unchanged)
// for a null network, a path that is no drawing of the network, or a drawing
// that cannot be read.
bool KARVONT_RebuildFromWires(const std::string& layerPattern, const std::string& drawingPath,
                              WireNetwork* network);

// ===========================================================================
// Groups, nets and nodes
// ===========================================================================
// The wire groups, ordered by their first net. False for a null network.
bool KARVONT_WireGroups(const WireNetwork* network, WireNetList& groups);
// The group's wire name ("" for the group of an unnamed net).
bool KARVONT_GroupName(const WireNetItem& group, std::string& name);
// The nets of a group in network order.
bool KARVONT_GroupMembers(const WireNetItem& group, WireNetList& nets);
// Every net of the network in network order (home drawing, then first wire
// or pin in the file).
bool KARVONT_Nets(const WireNetwork* network, WireNetList& nets);

// The net's name, unique in the network and the same on every build;
// cut to at most maxChars characters (code points).
bool KARVONT_ItemNameText(const WireNetItem& net, std::string& name, std::size_t maxChars = 255);
// The connection points of a net: one per (symbol, pin), ordered by drawing,
// symbol in file order, pin number.
bool KARVONT_ConnectionPoints(const WireNetItem& net, WireNetList& connections);
// The wires of a net in file order; 1 on success, 0 on failure.
int KARVONT_ItemWires(const WireNetItem& net, WireNetList& wires);
// The nodes (symbols) with a pin on the net, in the order of their first
// connection point; false when the item is no net. count gets the number.
bool KARVONT_MemberNodes(const WireNetItem& net, WireNetList& nodes);
bool KARVONT_MemberNodes(const WireNetItem& net, WireNetList& nodes, std::size_t& count);
// The net an item belongs to: a net itself, the net of a wire or of a
// connection; none for groups, nodes and none.
WireNetItem KARVONT_ItemForEntry(const WireNetItem& item);

// The node of a symbol by its drawing path (".dwg" = ".dxf", ignoring case)
// and handle text (1 to 16 hex digits); none when the network has no such
// symbol. Every symbol of the network's drawings has a node, wired or not.
WireNetItem KARVONT_SymbolNode(const std::string& drawingPath, const std::string& handleText,
                               const WireNetwork* network);
// The node of the symbol with that object id (its database must be one of
// the network's drawings); none otherwise.
WireNetItem KARVONT_ItemLookup(const WireNetwork* network, XqDbObjectId id);
// The node's connections: its pins that lie on a net, in pin order.
bool KARVONT_NodeSymbolConnections(const WireNetItem& node, WireNetList& connections);
// The other end of a connection: the net the pin lies on, which joins it to
// every other pin of that net (the item is the net).
WireNetItem KARVONT_OtherNode(const WireNetItem& connection);

// ===========================================================================
// Connections, points and addresses
// ===========================================================================
// The pin's position (the symbol's pin as placed in the drawing).
bool KARVONT_ConnectionPoint(const WireNetItem& connection, XqGePoint2d& point);
// The pin number (for a two-pin contact the side, 1 or 2, is the pin).
bool KARVONT_ItemPinOrSide(const WireNetItem& connection, int& pin);
// The address of the symbol of a connection or node: "<drawing path>|<handle
// in 16 hex digits>".
bool KARVONT_AttachedSymbolAddress(const WireNetItem& item, std::string& address);
// Splits an address into the drawing path and the handle text (16 upper-case
// hex digits, the form of KARVOACS_HandleToText). False for a text that is
// no address.
bool KARVONT_SplitSymbolAddress(const std::string& address, std::string& drawingPath, std::string& handleText);
// The same for the symbol of a connection or node.
bool KARVONT_SplitSymbolAddress(const WireNetItem& item, std::string& drawingPath, std::string& handleText);
// The items at a point within the point tolerance: every net that has a pin
// or a wire there (a wire's end, a polyline vertex or anywhere inside the
// wire), each once, in network order: the nets a pin placed there would lie
// on. At a crossing of two nets' wires both are listed. Empty for a null
// network. In a network of several
// drawings the points of every drawing count; the second form asks one
// drawing only.
WireNetList KARVONT_PointTestItem(const WireNetwork* network, const XqGePoint2d& point);
WireNetList KARVONT_PointTestItem(const WireNetwork* network, const XqGePoint2d& point,
                                  const std::string& drawingPath);

// ===========================================================================
// Wires
// ===========================================================================
// The wire as a 2D segment, in the drawing order of its points.
bool KARVONT_WireSegment(const WireNetItem& wire, XqGeLineSeg2d& segment);
// The wire's layer name, cut to at most maxChars characters.
bool KARVONT_ItemLabel(const WireNetItem& wire, std::string& label, std::size_t maxChars = 128);
// The wire entity's handle and the segment's index in it (0 for a LINE).
bool KARVONT_WireEntity(const WireNetItem& wire, XqDbHandle& handle, int& segmentIndex);

// ===========================================================================
// Lists and networks
// ===========================================================================
std::size_t KARVONT_ListCount(const WireNetList& list);
// The drawing paths of the network in order (the real ".dxf" paths).
std::vector<std::string> KARVONT_NetworkDrawings(const WireNetwork* network);
// The point tolerance the network was built with.
double KARVONT_NetworkTolerance(const WireNetwork* network);
