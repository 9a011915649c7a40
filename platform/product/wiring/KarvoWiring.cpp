// The wiring library's calls (KARVONT): opening and releasing networks and
// reading their items.

#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/ProductPaths.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/wiring/WireNetModel.h"
#include "platform/product/wiring/WireNetWalk.h"
#include "platform/product/wiring/WireNetwork.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

using wirenet::Anchor;
using wirenet::Drawing;
using wirenet::Model;
using wirenet::Pin;
using wirenet::Wire;

namespace {

// Networks that may be used, keyed by serial: Build enters them and KARVONT_ReleaseNetwork removes
// them. The map is allocated once and never destroyed, so a call made while the program's static
// objects are being torn down still finds a valid map.
std::map<std::uint64_t, WireNetwork*>& LiveNetworks() {
    static auto* live = new std::map<std::uint64_t, WireNetwork*>();
    return *live;
}
// Serial of the network built last. It is raised before use, so the first network gets 1, and a
// released serial is not given out again: an item left over from a released network finds nothing
// rather than a newer network.
std::uint64_t g_nextSerial = 0;
// Text of the last failed open or rebuild. A later success does not clear it, so it says something
// only right after a call that returned null or false. The reading calls below report failure by
// their result alone.
std::string g_lastError;

// The two mode numbers the open calls accept. The mode is only checked; it is not passed on to
// Build, so both numbers give the same network.
bool ModeIsKnown(int mode) { return mode == -1 || mode == 7; }

// Takes over the drawings and returns a network that the caller must give back to
// KARVONT_ReleaseNetwork. The tolerance is stored beside the model because PointTest has to
// measure with the same value the model was built with. The network is entered in the live map
// last, when its model is complete.
WireNetwork* Build(std::vector<Drawing> drawings, bool project) {
    auto* network = new WireNetwork();
    network->serial = ++g_nextSerial;
    network->project = project;
    network->tolerance = WELKONTG_PointTolerance();
    network->drawings = std::move(drawings);
    network->model = wirenet::BuildModel(network->drawings, network->tolerance, project);
    LiveNetworks()[network->serial] = network;
    return network;
}

// Fills path, database and hold, and leaves the drawing's other fields as they are. On failure the
// drawing is untouched and g_lastError holds the opener's text, or a general one naming the path
// when the opener gave none.
bool DrawingOfPath(const std::string& path, Drawing& drawing) {
    std::string error;
    SymDrawing hold = SymOpenDrawing(path, &error);
    if (!hold || !hold->database) {
        g_lastError = error.empty() ? path + ": the drawing cannot be read" : error;
        return false;
    }
    // Path and database are taken through hold, so both must be read before hold is moved into the
    // drawing.
    drawing.path = hold->path;
    drawing.database = hold->database;
    drawing.hold = std::move(hold);
    return true;
}

// The network last found by its serial: a walk asks for the items of one
// network call after call. Cleared when that network is released.
const WireNetwork* g_lastFound = nullptr;

// The network of the serial by the live networks' map; kept as the last
// found.
[[gnu::noinline]] const WireNetwork* NetworkOfSerial(std::uint64_t serial) {
    auto it = LiveNetworks().find(serial);
    if (it == LiveNetworks().end()) return nullptr;
    // Reached only on a hit: a serial that is not live leaves the previously found network in
    // place, which is still a valid shortcut for its own items.
    g_lastFound = it->second;
    return g_lastFound;
}

// Inline where the last found answers (a call on every item).
const WireNetwork* NetworkOf(const WireNetItem& item) {
    if (item.isNone()) return nullptr;
    // The remembered pointer may be read without a look into the live map because
    // KARVONT_ReleaseNetwork clears it before the network is deleted.
    if (g_lastFound && g_lastFound->serial == item.networkSerial()) return g_lastFound;
    return NetworkOfSerial(item.networkSerial());
}

// The identity of an item within its network: drawing index, handle, sub. Unlike the model index
// it can be looked up again after a rebuild. Item() below unpacks the three parts in the same
// order.
Anchor AnchorOf(const WireNetItem& item) { return {item.drawingIndex(), item.anchorHandle(), item.anchorSub()}; }

// The model index of an item of the kind; -1 when it names nothing. The kind
// is a template argument, so that each call's tests of the kind are made
// when it is compiled.
template <WireNetItemKind kind>
int IndexOf(const WireNetItem& item, const WireNetwork*& network) {
    static_assert(kind != WireNetItemKind::None);
    // Callers pass an uninitialised pointer, so it is set on every path. It stays null whenever
    // the result is -1, which means a caller must test the index before it touches the network.
    network = nullptr;
    if (item.kind() != kind) return -1;
    const WireNetwork* n = NetworkOf(item);
    if (!n) return -1;
    const Model& m = n->model;
    const Anchor anchor = AnchorOf(item);
    // The place the item had when it was handed out, when it still holds the
    // element of the anchor (a rebuild may have moved it).
    const int hint = item.placeHint();
    // The hint is only a guess at the place. names is asked first, so that anchorAt is reached
    // only with a place it accepts, and the anchors must agree before the place is used.
    if (m.names(kind, hint) && m.anchorAt(kind, hint) == anchor) {
        network = n;
        return hint;
    }
    // The slow path, for an element that has moved. An item handed out at place 5 whose element
    // sits at place 3 after a rebuild fails the anchor test at 5 and is found here as 3. The item
    // itself is not updated, so its next use searches again.
    const int index = m.find(kind, anchor);
    if (index < 0) return -1;
    network = n;
    return index;
}

// Packs what IndexOf needs later: the serial to find the network, the anchor as the lasting
// identity, and the index as the place to try first.
WireNetItem Item(const WireNetwork* n, WireNetItemKind kind, const Anchor& a, int index) {
    return WireNetItem(n->serial, kind, std::get<0>(a), std::get<1>(a), std::get<2>(a), index);
}
// This helper and the four after it expect an index that is valid in the current model; they do
// not check it.
WireNetItem NetItem(const WireNetwork* n, int net) {
    return Item(n, WireNetItemKind::Net, n->model.anchorAt(WireNetItemKind::Net, net), net);
}
WireNetItem GroupItem(const WireNetwork* n, int group) {
    return Item(n, WireNetItemKind::Group, n->model.anchorAt(WireNetItemKind::Group, group), group);
}
WireNetItem NodeItem(const WireNetwork* n, int node) {
    return Item(n, WireNetItemKind::Node, n->model.anchorAt(WireNetItemKind::Node, node), node);
}
WireNetItem WireItem(const WireNetwork* n, int wire) {
    return Item(n, WireNetItemKind::Wire, n->model.anchorAt(WireNetItemKind::Wire, wire), wire);
}
// The index is a place in model.pins, which holds the pins of all drawings, and not the pin's own
// number within its symbol.
WireNetItem ConnectionItem(const WireNetwork* n, int pin) {
    return Item(n, WireNetItemKind::Connection, n->model.anchorAt(WireNetItemKind::Connection, pin), pin);
}

// The length in bytes of at most max code points of a UTF-8 text.
std::size_t CutLength(const std::string& text, std::size_t max) {
    // A text of no more bytes than that has no more code points.
    if (text.size() <= max) return text.size();
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted. The cut falls at
        // the first byte of the character after the last one kept, so no character is split. With
        // the bytes 61 C3 A9 62 and max 2, the count reaches 2 at C3, A9 is skipped, and the
        // result is 3 at byte 62.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (chars == max) return i;
        ++chars;
    }
    return text.size();
}

// The symbol (node index) of a connection or node item.
int SymbolOf(const WireNetItem& item, const WireNetwork*& network) {
    // Any kind other than Node is tried as a connection, so a net, wire or group item ends in
    // IndexOf's kind test and gives -1 with a null network.
    if (item.kind() == WireNetItemKind::Node) return IndexOf<WireNetItemKind::Node>(item, network);
    int pin = IndexOf<WireNetItemKind::Connection>(item, network);
    return pin < 0 ? -1 : network->model.pins[pin].node;
}

// Finds the first drawing whose stored path matches the given path, either as written or after
// ProductDrawingPath. The result is the same drawing index that the anchors carry; -1 means the
// network has no such drawing.
int DrawingIndexOfPath(const WireNetwork* network, const std::string& path) {
    for (std::size_t i = 0; i < network->drawings.size(); ++i)
        if (SameDrawingPath(network->drawings[i].path, path) ||
            SameDrawingPath(network->drawings[i].path, ProductDrawingPath(path)))
            return static_cast<int>(i);
    return -1;
}

// Collects the nets that have a wire or a pin within the tolerance of the point. A negative
// drawing searches all drawings, otherwise only the one with that index, which the caller must
// have checked.
WireNetList PointTest(const WireNetwork* network, const XqGePoint2d& point, int drawing) {
    WireNetList out;
    if (!network) return out;
    const Model& m = network->model;
    const double tol = network->tolerance;
    std::vector<int> nets;
    // The point's own cell of a drawing holds every wire and pin of the
    // drawing within the tolerance.
    const auto drawings = static_cast<std::uint32_t>(network->drawings.size());
    // With three drawings, -1 runs d over 0, 1 and 2, while drawing 1 starts at 1 and stops before
    // 2.
    for (std::uint32_t d = drawing < 0 ? 0 : static_cast<std::uint32_t>(drawing);
         d < (drawing < 0 ? drawings : static_cast<std::uint32_t>(drawing) + 1); ++d) {
        const auto wires = static_cast<int>(m.wires.size());
        // Cells store wires and pins in one numbering, the wires first. With 10 wires, element 7
        // is wire 7 and element 12 is pin 2. The cell only narrows the search, so the exact
        // distance is still measured for each element.
        for (int e : m.cells.at(point, d)) {
            if (e < wires) {
                if (XqSegmentDistance(m.wires[e].line, point) <= tol) nets.push_back(m.wires[e].net);
                continue;
            }
            const Pin& pin = m.pins[static_cast<std::size_t>(e - wires)];
            // A pin may belong to no net, which is marked by a negative index. Such pins are
            // skipped because NetItem needs a valid net.
            if (pin.net >= 0 && pin.point.distanceTo(point) <= tol) nets.push_back(pin.net);
        }
    }
    // A net is found once for each of its wires and pins near the point. unique drops only
    // neighbouring duplicates, so the sort must come first: 4, 2, 4 becomes 2, 4, 4 and then 2, 4.
    // The result is therefore in order of net index.
    std::sort(nets.begin(), nets.end());
    nets.erase(std::unique(nets.begin(), nets.end()), nets.end());
    for (int n : nets) out.append(NetItem(network, n));
    return out;
}

} // namespace

// Combines serial, anchor and kind. The place hint is left out, so an element's hash does not
// change when a rebuild gives it another place in the model.
std::size_t WireNetItemHash::operator()(const WireNetItem& item) const {
    std::size_t h = std::hash<std::uint64_t>()(item.networkSerial());
    auto mix = [&h](std::uint64_t v) { h ^= std::hash<std::uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(item.anchorHandle());
    mix(item.drawingIndex());
    // The cast to 32 bits keeps a negative sub from being widened with its sign: -1 enters as
    // 4294967295.
    mix(static_cast<std::uint32_t>(item.anchorSub()));
    mix(static_cast<std::uint64_t>(item.kind()));
    return static_cast<std::size_t>(wirenet::SpreadBits(h));
}

// ---------------------------------------------------------------------------
// Opening, rebuilding, releasing
// ---------------------------------------------------------------------------
WireNetwork* KARVONT_OpenDrawingNetwork(const WelkoProjectDrawing* drawing, int mode) {
    // Checks its arguments and goes on by the drawing's path, so the network covers that one
    // drawing and is not marked as a project network.
    if (!drawing) {
        g_lastError = "no drawing";
        return nullptr;
    }
    if (!ModeIsKnown(mode)) {
        g_lastError = "unknown network mode " + std::to_string(mode);
        return nullptr;
    }
    return KARVONT_OpenPathNetwork(drawing->path(), mode);
}

// The mode is tested before the drawing is opened, so a refused mode costs no file access. A
// drawing that cannot be read gives null, with the reason in g_lastError.
WireNetwork* KARVONT_OpenPathNetwork(const std::string& drawingPath, int mode) {
    if (!ModeIsKnown(mode)) {
        g_lastError = "unknown network mode " + std::to_string(mode);
        return nullptr;
    }
    Drawing d;
    if (!DrawingOfPath(drawingPath, d)) return nullptr;
    std::vector<Drawing> drawings;
    drawings.push_back(std::move(d));
    return Build(std::move(drawings), false);
}

WireNetwork* KARVONT_OpenDatabaseNetwork(XqDbDatabase* database, int mode) {
    if (!database) {
        g_lastError = "no database";
        return nullptr;
    }
    if (!ModeIsKnown(mode)) {
        g_lastError = "unknown network mode " + std::to_string(mode);
        return nullptr;
    }
    Drawing d;
    // The database may not belong to a drawing that is already held; the path then falls back to
    // the database's file name. In that case only the caller's pointer is kept, so the database
    // has to stay open as long as the network may be rebuilt.
    d.hold = SymDrawingOfDatabase(database);
    d.path = d.hold ? d.hold->path : database->fileName();
    d.database = database;
    // Tells KARVONT_RebuildFromWires to go on using this database instead of opening the path
    // again.
    d.byDatabase = true;
    std::vector<Drawing> drawings;
    drawings.push_back(std::move(d));
    return Build(std::move(drawings), false);
}

// Builds one network over all included drawings of the project. There is no partial result: one
// unreadable drawing ends the call with null. A project without included drawings still gives a
// network, though an empty one.
WireNetwork* KARVONT_OpenNetworkVariant(const WelkoProject* project, int mode) {
    if (!project) {
        g_lastError = "no project";
        return nullptr;
    }
    if (!ModeIsKnown(mode)) {
        g_lastError = "unknown network mode " + std::to_string(mode);
        return nullptr;
    }
    std::vector<Drawing> drawings;
    for (const auto& drawing : project->drawings()) {
        // Left-out drawings take up no index. With A, B and C where B is not included, C gets
        // drawing index 1, and that is the index its items carry.
        if (!drawing->included()) continue;
        Drawing d;
        if (!DrawingOfPath(drawing->path(), d)) return nullptr;
        drawings.push_back(std::move(d));
    }
    return Build(std::move(drawings), true);
}

// Null is accepted. The pointer must not be used afterwards, not even for a second release, since
// the serial is read from the network itself. Items of the network may still be held; they resolve
// to nothing from here on.
void KARVONT_ReleaseNetwork(WireNetwork* network) {
    if (!network) return;
    LiveNetworks().erase(network->serial);
    // Without this, NetworkOf would read the serial of a deleted network on the next item.
    if (g_lastFound == network) g_lastFound = nullptr;
    delete network;
}

const std::string& KARVONT_LastError() { return g_lastError; }

// Sets the layer pattern of one drawing and builds the model of the whole network anew. The
// network keeps its address and serial, so items handed out before still work wherever their
// anchor exists in the new model. Indexes and text views taken from the old model do not carry
// over.
bool KARVONT_RebuildFromWires(const std::string& layerPattern, const std::string& drawingPath, WireNetwork* network) {
    if (!network || !LiveNetworks().count(network->serial)) {
        g_lastError = "no network";
        return false;
    }
    int index = DrawingIndexOfPath(network, drawingPath);
    if (index < 0) {
        g_lastError = drawingPath + ": no drawing of the network";
        return false;
    }
    // The work is done on a copy, so that a drawing that cannot be opened leaves the network with
    // its old drawings and model.
    std::vector<Drawing> drawings = network->drawings;
    Drawing& d = drawings[static_cast<std::size_t>(index)];
    // A drawing known by path is opened again. One given as a database keeps its database, because
    // its path may be no more than a file name.
    if (!d.byDatabase) {
        Drawing fresh;
        if (!DrawingOfPath(d.path, fresh)) return false;
        fresh.layerPattern = d.layerPattern;
        d = std::move(fresh);
    }
    d.layerPattern = layerPattern;
    network->tolerance = WELKONTG_PointTolerance();
    // Built from the copy, which becomes the network's own list only after the model is finished.
    network->model = wirenet::BuildModel(drawings, network->tolerance, network->project);
    network->drawings = std::move(drawings);
    return true;
}

// ---------------------------------------------------------------------------
// Groups, nets, nodes
// ---------------------------------------------------------------------------
bool KARVONT_WireGroups(const WireNetwork* network, WireNetList& groups) {
    // The list is emptied before any test, so a failed call leaves no items from an earlier one.
    // The other list calls below do the same.
    groups.clear();
    if (!network || !LiveNetworks().count(network->serial)) return false;
    groups.reserve(network->model.groups.size());
    for (std::size_t g = 0; g < network->model.groups.size(); ++g) groups.append(GroupItem(network, static_cast<int>(g)));
    return true;
}

// On failure the name keeps its former text, so the result has to be tested. The other calls that
// fill a single value behave the same way.
bool KARVONT_GroupName(const WireNetItem& group, std::string& name) {
    const WireNetwork* n;
    int g = IndexOf<WireNetItemKind::Group>(group, n);
    if (g < 0) return false;
    name = n->model.groups[g].name;
    return true;
}

bool KARVONT_GroupMembers(const WireNetItem& group, WireNetList& nets) {
    nets.clear();
    const WireNetwork* n;
    int g = IndexOf<WireNetItemKind::Group>(group, n);
    if (g < 0) return false;
    nets.reserve(n->model.groups[g].nets.size());
    for (int net : n->model.groups[g].nets) nets.append(NetItem(n, net));
    return true;
}

// Lists the nets group by group, in the order of the groups and of the nets within each. Nets that
// belong to no group do not appear; KARVONT_Nets gives them all.
bool KARVONT_GroupedNets(const WireNetwork* network, std::vector<WireNetItem>& nets) {
    nets.clear();
    if (!network || !LiveNetworks().count(network->serial)) return false;
    const Model& m = network->model;
    nets.reserve(m.groupNets.size());
    for (const wirenet::Group& group : m.groups)
        for (int net : group.nets) nets.push_back(NetItem(network, net));
    return true;
}

// A null or released network counts as 0, the same as a network without nets. The other counts
// below follow this rule.
std::size_t KARVONT_NetCount(const WireNetwork* network) {
    return network && LiveNetworks().count(network->serial) ? network->model.nets.size() : 0;
}

// Reads a net in one call: number, name, connections, wires and nodes. The contents are reset
// first, so a failure leaves them empty. Passing the same contents for net after net lets its
// vectors reuse their storage.
bool KARVONT_ReadNet(const WireNetItem& net, std::size_t maxNameChars, WireNetContents& contents) {
    contents.number = 0;
    contents.name = {};
    contents.connections.clear();
    contents.wires.clear();
    contents.nodes.clear();
    const WireNetwork* n;
    const int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    const Model& m = n->model;
    const wirenet::Net& found = m.nets[static_cast<std::size_t>(i)];
    // The net's place in the current model, so a number that is kept may mean another net after a
    // rebuild. The symbol numbers below are places in the same sense.
    contents.number = static_cast<std::uint32_t>(i);
    // A view into the model's own text, not a copy. It is valid only until the network is rebuilt
    // or released.
    contents.name = std::string_view(found.name).substr(0, CutLength(found.name, maxNameChars));
    contents.connections.reserve(found.pins.size());
    for (int p : found.pins) {
        const Pin& pin = m.pins[p];
        contents.connections.push_back(
            {ConnectionItem(n, p), pin.number, static_cast<std::uint32_t>(pin.node), pin.point});
    }
    contents.wires.reserve(found.wires.size());
    for (int w : found.wires) contents.wires.push_back({m.wires[w].drawing, m.wires[w].line});
    contents.nodes.reserve(found.nodes.size());
    for (int node : found.nodes) contents.nodes.push_back(static_cast<std::uint32_t>(node));
    return true;
}

bool KARVONT_Nets(const WireNetwork* network, WireNetList& nets) {
    nets.clear();
    if (!network || !LiveNetworks().count(network->serial)) return false;
    nets.reserve(network->model.nets.size());
    for (std::size_t i = 0; i < network->model.nets.size(); ++i) nets.append(NetItem(network, static_cast<int>(i)));
    return true;
}

bool KARVONT_ItemNameText(const WireNetItem& net, std::string& name, std::size_t maxChars) {
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    const std::string& text = n->model.nets[i].name;
    // Into the caller's text, so that a text kept from an earlier call is
    // filled without allocating.
    name.assign(text, 0, CutLength(text, maxChars));
    return true;
}

bool KARVONT_ConnectionPoints(const WireNetItem& net, WireNetList& connections) {
    connections.clear();
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    connections.reserve(n->model.nets[i].pins.size());
    for (int p : n->model.nets[i].pins) connections.append(ConnectionItem(n, p));
    return true;
}

bool KARVONT_NetConnections(const WireNetItem& net, std::vector<WireNetConnection>& connections) {
    connections.clear();
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    const Model& m = n->model;
    connections.reserve(m.nets[i].pins.size());
    for (int p : m.nets[i].pins) {
        const Pin& pin = m.pins[p];
        connections.push_back({ConnectionItem(n, p), pin.number, static_cast<std::uint32_t>(pin.node), pin.point});
    }
    return true;
}

std::size_t KARVONT_SymbolCount(const WireNetwork* network) {
    return network && LiveNetworks().count(network->serial) ? network->model.nodes.size() : 0;
}

std::size_t KARVONT_WireCount(const WireNetwork* network) {
    return network && LiveNetworks().count(network->serial) ? network->model.wires.size() : 0;
}

std::size_t KARVONT_ConnectionCount(const WireNetwork* network) {
    // Counts the netPins list and not pins, which can also hold pins without a net.
    return network && LiveNetworks().count(network->serial) ? network->model.netPins.size() : 0;
}

bool KARVONT_NetNodes(const WireNetItem& net, std::vector<WireNetNode>& nodes) {
    nodes.clear();
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    nodes.reserve(n->model.nets[i].nodes.size());
    for (int node : n->model.nets[i].nodes) nodes.push_back({NodeItem(n, node), static_cast<std::uint32_t>(node)});
    return true;
}

// The result is 1 for a net that was found, even when it has no wires, and 0 when the item names
// no net.
int KARVONT_ItemWires(const WireNetItem& net, WireNetList& wires) {
    wires.clear();
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return 0;
    wires.reserve(n->model.nets[i].wires.size());
    for (int w : n->model.nets[i].wires) wires.append(WireItem(n, w));
    return 1;
}

bool KARVONT_MemberNodes(const WireNetItem& net, WireNetList& nodes) {
    std::size_t count = 0;
    return KARVONT_MemberNodes(net, nodes, count);
}

bool KARVONT_MemberNodes(const WireNetItem& net, WireNetList& nodes, std::size_t& count) {
    nodes.clear();
    count = 0;
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    nodes.reserve(n->model.nets[i].nodes.size());
    for (int node : n->model.nets[i].nodes) nodes.append(NodeItem(n, node));
    count = nodes.count();
    return true;
}

// Leads an item to its net: a wire or connection gives the net it belongs to, and a net gives
// itself if it still exists. Node, group and empty items give an empty item, since a symbol can
// touch several nets.
WireNetItem KARVONT_ItemForEntry(const WireNetItem& item) {
    const WireNetwork* n;
    switch (item.kind()) {
    case WireNetItemKind::Net:
        return IndexOf<WireNetItemKind::Net>(item, n) < 0 ? WireNetItem() : item;
    case WireNetItemKind::Wire: {
        int w = IndexOf<WireNetItemKind::Wire>(item, n);
        return w < 0 ? WireNetItem() : NetItem(n, n->model.wires[w].net);
    }
    case WireNetItemKind::Connection: {
        int p = IndexOf<WireNetItemKind::Connection>(item, n);
        return p < 0 ? WireNetItem() : NetItem(n, n->model.pins[p].net);
    }
    default:
        return WireNetItem();
    }
}

// Finds a symbol by drawing path and handle text. Text that gives a null handle, a drawing outside
// the network, or a handle that is no node there all give an empty item.
WireNetItem KARVONT_SymbolNode(const std::string& drawingPath, const std::string& handleText,
                               const WireNetwork* network) {
    if (!network || !LiveNetworks().count(network->serial)) return WireNetItem();
    XqDbHandle handle = KARVOACS_HandleFromText(handleText);
    if (handle.isNull()) return WireNetItem();
    int d = DrawingIndexOfPath(network, drawingPath);
    if (d < 0) return WireNetItem();
    // Nodes are anchored with sub 0, so drawing index and handle alone are enough to find one.
    const int node = network->model.find(WireNetItemKind::Node, {static_cast<std::uint32_t>(d), handle.value(), 0});
    return node < 0 ? WireNetItem() : NodeItem(network, node);
}

WireNetItem KARVONT_ItemLookup(const WireNetwork* network, XqDbObjectId id) {
    if (!network || !LiveNetworks().count(network->serial) || !XQRX10_IdIsValid(id)) return WireNetItem();
    const XqDbDatabase* database = id.database();
    for (std::size_t d = 0; d < network->drawings.size(); ++d) {
        // The search goes on after a drawing of the same database without such a node, because the
        // list may hold that database more than once.
        if (network->drawings[d].database != database) continue;
        const int node = network->model.find(WireNetItemKind::Node, {static_cast<std::uint32_t>(d), id.handle().value(), 0});
        if (node >= 0) return NodeItem(network, node);
    }
    return WireNetItem();
}

bool KARVONT_NodeSymbolConnections(const WireNetItem& node, WireNetList& connections) {
    connections.clear();
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Node>(node, n);
    if (i < 0) return false;
    connections.reserve(n->model.nodes[i].connections.size());
    for (int p : n->model.nodes[i].connections) connections.append(ConnectionItem(n, p));
    return true;
}

// The answer is the connection's net, as KARVONT_ItemForEntry gives it, and not an item of kind
// Node. Items of other kinds are refused first, so a wire or net item gives an empty result here.
WireNetItem KARVONT_OtherNode(const WireNetItem& connection) {
    if (connection.kind() != WireNetItemKind::Connection) return WireNetItem();
    return KARVONT_ItemForEntry(connection);
}

// ---------------------------------------------------------------------------
// Connections, points, addresses
// ---------------------------------------------------------------------------
bool KARVONT_ConnectionPoint(const WireNetItem& connection, XqGePoint2d& point) {
    const WireNetwork* n;
    int p = IndexOf<WireNetItemKind::Connection>(connection, n);
    if (p < 0) return false;
    point = n->model.pins[p].point;
    return true;
}

bool KARVONT_ItemPinOrSide(const WireNetItem& connection, int& pin) {
    const WireNetwork* n;
    int p = IndexOf<WireNetItemKind::Connection>(connection, n);
    if (p < 0) return false;
    pin = n->model.pins[p].number;
    return true;
}

// Writes the address as drawing path, bar and 16 digits of the handle: for the path a.dwg that is
// 5 + 1 + 16 = 22 characters. KARVONT_SplitSymbolAddress takes it apart again.
bool KARVONT_AttachedSymbolAddress(const WireNetItem& item, std::string& address) {
    const WireNetwork* n;
    int node = SymbolOf(item, n);
    if (node < 0) return false;
    const wirenet::Node& s = n->model.nodes[node];
    // Into the caller's text, so that a text kept from an earlier call is
    // filled without allocating.
    address.assign(n->drawings[s.drawing].path);
    address += '|';
    char digits[16];
    KARVOACS_HandleDigits(s.handle, digits);
    // The length is given because the array has exactly 16 places and no room for a terminating
    // zero.
    address.append(digits, sizeof digits);
    return true;
}

// The same parts as the address, without building a text. drawingPath is a view into the network
// and is valid until a rebuild or release; digits is not zero-terminated.
bool KARVONT_AttachedSymbolParts(const WireNetItem& item, std::string_view& drawingPath, char (&digits)[16]) {
    const WireNetwork* n;
    int node = SymbolOf(item, n);
    if (node < 0) return false;
    const wirenet::Node& s = n->model.nodes[node];
    drawingPath = n->drawings[s.drawing].path;
    KARVOACS_HandleDigits(s.handle, digits);
    return true;
}

// Takes the symbol's number as KARVONT_ReadNet, KARVONT_NetConnections and KARVONT_NetNodes hand
// it out. The number is a place in the model, so it must come from the current build; one past the
// end is refused.
bool KARVONT_SymbolParts(const WireNetwork* network, std::uint32_t symbol, std::string_view& drawingPath,
                         char (&digits)[16]) {
    // The network last found by an item is live: a walk asks of it symbol
    // after symbol without a search of the live networks.
    if (!network || (network != g_lastFound && !LiveNetworks().count(network->serial))) return false;
    if (symbol >= network->model.nodes.size()) return false;
    const wirenet::Node& s = network->model.nodes[symbol];
    drawingPath = network->drawings[s.drawing].path;
    KARVOACS_HandleDigits(s.handle, digits);
    return true;
}

bool KARVONT_SplitSymbolAddress(const std::string& address, std::string& drawingPath, std::string& handleText) {
    // The last bar is the separator, since the path may contain bars itself: a|b.dwg|1F splits
    // into a|b.dwg and 1F. A bar at the very start would mean an empty path and is refused.
    std::size_t bar = address.rfind('|');
    if (bar == std::string::npos || bar == 0) return false;
    std::string hex = address.substr(bar + 1);
    // Sixteen hexadecimal digits make 64 bits, the most a handle text may have here.
    if (hex.empty() || hex.size() > 16) return false;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    XqDbHandle handle = KARVOACS_HandleFromText(hex);
    if (handle.isNull()) return false;
    // Both outputs are written only after every test has passed. The handle text is made from the
    // parsed handle, so it comes out in the library's own form whatever the digits in the address
    // looked like.
    drawingPath = address.substr(0, bar);
    handleText = KARVOACS_HandleToText(handle);
    return true;
}

// Goes through the address text, so an item and its stored address split into the same path and
// handle text.
bool KARVONT_SplitSymbolAddress(const WireNetItem& item, std::string& drawingPath, std::string& handleText) {
    std::string address;
    return KARVONT_AttachedSymbolAddress(item, address) && KARVONT_SplitSymbolAddress(address, drawingPath, handleText);
}

WireNetList KARVONT_PointTestItem(const WireNetwork* network, const XqGePoint2d& point) {
    if (!network || !LiveNetworks().count(network->serial)) return WireNetList();
    return PointTest(network, point, -1);
}

WireNetList KARVONT_PointTestItem(const WireNetwork* network, const XqGePoint2d& point, const std::string& drawingPath) {
    if (!network || !LiveNetworks().count(network->serial)) return WireNetList();
    int d = DrawingIndexOfPath(network, drawingPath);
    // An unknown path has to stop here: passing the -1 on would make PointTest search every
    // drawing.
    if (d < 0) return WireNetList();
    return PointTest(network, point, d);
}

// ---------------------------------------------------------------------------
// Wires, lists, networks
// ---------------------------------------------------------------------------
bool KARVONT_WireSegment(const WireNetItem& wire, XqGeLineSeg2d& segment) {
    const WireNetwork* n;
    int w = IndexOf<WireNetItemKind::Wire>(wire, n);
    if (w < 0) return false;
    segment = n->model.wires[w].line;
    return true;
}

bool KARVONT_NetWireSegments(const WireNetItem& net, std::vector<WireNetSegment>& segments) {
    segments.clear();
    const WireNetwork* n;
    int i = IndexOf<WireNetItemKind::Net>(net, n);
    if (i < 0) return false;
    // Each wire as its item would name it: the item of a wire handed out
    // here finds that wire.
    const Model& m = n->model;
    segments.reserve(m.nets[i].wires.size());
    for (int w : m.nets[i].wires) segments.push_back({m.wires[w].drawing, m.wires[w].line});
    return true;
}

// The label of a wire is the name of its layer. Wires store only an index into the model's layer
// names.
bool KARVONT_ItemLabel(const WireNetItem& wire, std::string& label, std::size_t maxChars) {
    const WireNetwork* n;
    int w = IndexOf<WireNetItemKind::Wire>(wire, n);
    if (w < 0) return false;
    const std::string& text = n->model.layers[n->model.wires[w].layer];
    label.assign(text, 0, CutLength(text, maxChars));
    return true;
}

// Gives the handle and segment number stored with the wire. The two belong together, as the
// segment number has a meaning only within the entity of that handle.
bool KARVONT_WireEntity(const WireNetItem& wire, XqDbHandle& handle, int& segmentIndex) {
    const WireNetwork* n;
    int w = IndexOf<WireNetItemKind::Wire>(wire, n);
    if (w < 0) return false;
    handle = n->model.wires[w].handle;
    segmentIndex = n->model.wires[w].segment;
    return true;
}

std::size_t KARVONT_ListCount(const WireNetList& list) { return list.count(); }

// The paths come in drawing index order, so the position of a path in the result is the index that
// items and wire segments carry.
std::vector<std::string> KARVONT_NetworkDrawings(const WireNetwork* network) {
    std::vector<std::string> paths;
    if (!network || !LiveNetworks().count(network->serial)) return paths;
    for (const Drawing& d : network->drawings) paths.push_back(d.path);
    return paths;
}

// Only null is caught here, with 0.0; the live map is not asked, so the network must not have been
// released.
double KARVONT_NetworkTolerance(const WireNetwork* network) { return network ? network->tolerance : 0.0; }
