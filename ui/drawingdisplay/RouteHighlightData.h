#pragma once
// The geometry of route highlights: the net geometry of the extraction
// store, each net's wire segments grouped per drawing into chains
// of touching segments, and for every wire step of a route the walk from
// one pin to the other, chain by chain and across sheet jumps, giving the
// point lists that the drawing display draws.
//
// Made once per model build before the routes are traced; a net's geometry
// is built at its first wire step and reused for every later step on it.

#include "checks/WirePath.h"
#include "extraction/ExtractionStore.h"
#include "extraction/PooledTextTable.h"
#include "platform/cad/core/XqGeometry.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using JumpLinkMap = std::map<SymKey, JumpLink>;
using DrawingPointMap = std::map<std::string, std::vector<XqGePoint2d>>;
using DrawingSegmentMap = std::map<std::string, std::vector<XqGeLineSeg2d>>;
using ChainPointMap = std::map<int, std::vector<XqGePoint2d>>;

// One drawn piece of a highlight: a point list in one drawing.
struct RouteHighlightEntry {
    std::string drawingPath;
    std::vector<XqGePoint2d> points;
};
// The highlight of one wire step.
using RouteHighlightItem = std::vector<RouteHighlightEntry>;

// Where the pieces of a wire step's highlight go, one after another: for a
// caller that files them itself rather than keeping an item of its own.
// The points given hold only for the call.
class RouteStepPieces {
public:
    virtual void Piece(std::string_view drawingPath, std::span<const XqGePoint2d> points) = 0;

protected:
    ~RouteStepPieces() = default;
};

// One pin of a wire step: its drawing and its connection point.
struct RouteHighlightPin {
    std::string drawingPath;
    XqGePoint2d point;
};

// The geometry of one net.
struct DrawingRouteGeometry {
    // drawing -> chains; a chain is the net's segments of that drawing that
    // touch one another, numbered from 0 in the order found
    std::map<std::string, std::vector<std::vector<XqGeLineSeg2d>>> chains;
    // drawing -> pin points, read by JoinHighlightSegments; BuildRouteHighlight
    // files the net's pin points under their chains and leaves this empty
    DrawingPointMap pinPoints;
    // drawing -> chain number -> the pin points lying on that chain
    std::map<std::string, ChainPointMap> chainPoints;
    // jump -> the chain its connection point lies on
    std::map<SymKey, int> jumpChain;
    // drawing -> chain number -> the jumps on that chain, in jump-link order
    std::map<std::string, std::map<int, std::vector<SymKey>>> chainJumps;
    JumpLinkMap jumpLinks;
};

class RouteHighlightData {
public:
    // Reads the jump links, pin points and wire segments of every net from
    // the tables (the store's), which must stay as they are while a net's
    // geometry may be built from them; a net's geometry, once built, is its
    // own copy, found without the tables.
    explicit RouteHighlightData(const HelperDrawingTables& tables);
    ~RouteHighlightData();
    RouteHighlightData(const RouteHighlightData&) = delete;
    RouteHighlightData& operator=(const RouteHighlightData&) = delete;

    // The net's geometry, built on first use.
    DrawingRouteGeometry& Geometry(const std::string& net);
    // The same for a net named by a C text (a pooled net name); null names
    // the net "".
    DrawingRouteGeometry& Geometry(const char* net);
    bool HasGeometry(const std::string& net) const { return geometryByNet.count(net) != 0; }
    // The highlight of one wire step of the net (a pooled net name, which
    // stays in place unchanged while the data lives; null names the net "")
    // from a in drawing da to b in drawing db, appended to
    // the item: what CollectRouteElementGeometry gives on the net's
    // geometry. A net of the tables that lies on one drawing, has no jump
    // links and whose segments all touch one another gives it straight from
    // the tables, without its geometry being built.
    void AppendStepHighlight(const char* net, const XqGePoint2d& a, const XqGePoint2d& b, std::string_view da,
                             std::string_view db, RouteHighlightItem& item);
    // The same pieces, in the same order, handed to pieces.
    void AppendStepHighlight(const char* net, const XqGePoint2d& a, const XqGePoint2d& b, std::string_view da,
                             std::string_view db, RouteStepPieces& pieces);
    // The net's wire segments per drawing; empty when the net has none.
    NetDrawings<XqGeLineSeg2d> WireSegments(const std::string& net) const;

    // net -> its geometry, for the nets built so far
    std::unordered_map<std::string, std::unique_ptr<DrawingRouteGeometry>> geometryByNet;

    // One net's entries in the three tables (empty where it has none) and
    // its geometry once built (owned by geometryByNet).
    struct NetTables;
    // The tables' entry of a pooled net name (which stays in place
    // unchanged while the data lives; not null); null when the tables hold
    // none. It stays where it is while the data lives: a caller that keeps
    // it for the net asks its steps through it without the name being
    // looked up again.
    NetTables* TablesOfNet(const char* net) { return FindNet(std::string_view(net)); }
    // TablesOfNet of each of the pooled names, into out (of the names'
    // size), in their order. The look-ups run a few names ahead of one
    // another, so that a name's slot and entry come into the cache while
    // the names before it are answered.
    void TablesOfNets(std::span<const char* const> nets, std::span<NetTables*> out);
    // A number of this data's own, which no other data made in the process
    // has: a caller that keeps entries of a data tells by it whether they
    // are this data's.
    std::uint64_t Serial() const { return m_serial; }
    // AppendStepHighlight on the net's entry as TablesOfNet gave it for the
    // pooled name net: the same pieces, in the same order.
    void AppendStepHighlight(NetTables* tables, const char* net, const XqGePoint2d& a, const XqGePoint2d& b,
                             std::string_view da, std::string_view db, RouteStepPieces& pieces);

    struct NetTables {
        std::string_view name; // in m_names
        NetDrawings<XqGePoint2d> pinPoints;
        std::span<const NetJumpLink> jumpLinks;
        NetDrawings<XqGeLineSeg2d> wireSegments;
        DrawingRouteGeometry* geometry = nullptr;
        // Whether the net is one chain on one drawing without jump links:
        // 0 not asked yet, 1 it is, -1 it is not; when it is, the pin points
        // of that drawing (empty when it has none).
        signed char singleChain = 0;
        std::span<const XqGePoint2d> singleChainPoints;
    };

private:
    bool IsSingleChain(NetTables& tables) const;
    // The net's entry when a step on it walks its one chain straight from
    // the tables (IsSingleChain); null when the step walks the net's
    // geometry, which geometry then names.
    const NetTables* SingleChainOf(const char* net, DrawingRouteGeometry*& geometry);
    // The same for the net's entry in the tables (known, null when they
    // hold none) and its name.
    const NetTables* SingleChainOf(NetTables* known, std::string_view net, DrawingRouteGeometry*& geometry);
    // On such a net, whether the step from a in da to b in db follows the
    // chain: its geometry would file every pin point of the chain's drawing
    // under the chain and hold no jump, so the walk comes down to the path
    // along the chain when both pins are on it in that drawing, to nothing
    // when one is not, and with no pin point on it, to the path along the
    // chain whatever the pins.
    // A step's pieces: along the chain's tables when chain is given (as
    // SingleChainOf gave them), else the walk of the geometry.
    void StepHighlight(const NetTables* chain, DrawingRouteGeometry* geometry, const XqGePoint2d& a,
                       const XqGePoint2d& b, std::string_view da, std::string_view db, RouteStepPieces& pieces);
    static bool StepFollowsChain(const NetTables& tables, const XqGePoint2d& a, const XqGePoint2d& b,
                                 std::string_view da, std::string_view db);
    // The tables' entry of the net; null when they hold none.
    NetTables* FindNet(std::string_view net);
    const NetTables* FindNet(std::string_view net) const;
    // The same for the name's hash, computed before.
    const NetTables* FindNet(std::string_view net, std::size_t hash) const;
    DrawingRouteGeometry& GeometryOf(std::string_view net);
    // The tables' entry of a pooled net name (null when they hold none),
    // found by its text once and by its address after that.
    NetTables* TablesOfPooled(const char* net);

    // A pooled name -> its entry in the tables (null: none).
    PooledTextTable<NetTables*> m_pooled;

    // The tables' nets in the order of their names, gathered once in one
    // sweep of the three tables, and an open-addressed index over them
    // (at most half full): a slot holds the name's hash and the net's
    // number + 1 (0: a free slot), so that a look-up reads no other net's
    // name.
    struct NetSlot {
        std::size_t hash = 0;
        std::uint32_t net = 0;
    };
    std::vector<NetTables> m_nets;
    std::vector<NetSlot> m_netSlots;
    std::string m_names; // the nets' names, one after the other
    std::uint64_t m_serial = 0;

    // Kept from step to step: the walk of a step, its path's points and the
    // path search's lists.
    RouteHighlightItem m_walk;
    PointList m_path;
    WirePathScratch m_pathScratch;
};

// The highlight of one wire step of the net from pin a to pin b; the item
// is emptied first and stays empty when no way from a to b is found.
void AddRouteHighlightElement(RouteHighlightData& data, const std::string& net, const RouteHighlightPin& a,
                              const RouteHighlightPin& b, RouteHighlightItem& item);


// A net's geometry from its entries in the tables (empty where it has
// none): its jump links copied, its segments joined into chains and its pin
// points filed under the chains they lie on.
std::unique_ptr<DrawingRouteGeometry> BuildRouteHighlight(const std::string& net, NetDrawings<XqGePoint2d> pinPoints,
                                                          std::span<const NetJumpLink> jumpLinks,
                                                          NetDrawings<XqGeLineSeg2d> wireSegments);
// Groups each drawing's segments into chains and files the jumps and pin
// points of the drawing under the chain they lie on.
void JoinHighlightSegments(DrawingRouteGeometry& geometry, const DrawingSegmentMap& segments);
// The chain label (from 1) of every segment: segments that touch, directly
// or through other segments, share a label; labels are given in the order
// of each chain's lowest segment.
std::vector<int> LabelTouchingSegments(std::span<const XqGeLineSeg2d> segments, const XqGeTol& tol);

// The walk of one wire step from a in drawing da to b in drawing db.
void CollectRouteElementGeometry(const DrawingRouteGeometry& geometry, const XqGePoint2d& a, const XqGePoint2d& b,
                                 std::string_view da, std::string_view db, RouteHighlightItem& item);

// The chains of the walk entered so far (drawing in upper case, chain).
using EnteredChainSet = std::set<std::pair<std::string, int>>;

// One step of the walk: from p in drawing d, entered through the jump
// (none at the start), towards chain target of drawing db holding b. On
// success the step's entries are appended to item; on failure nothing is.
// A chain already entered during this wire step is not entered again, so
// jump links that form a loop end the branch.
bool CollectRouteElementGeometryStep(const DrawingRouteGeometry& geometry, const XqGePoint2d& p, std::string_view d,
                                     const std::optional<SymKey>& enteredThrough, const XqGePoint2d& b,
                                     std::string_view db, int target, EnteredChainSet& entered,
                                     RouteHighlightItem& item);

// The first chain (in number order) whose point list holds the point
// (host's own point comparison); none when no chain does.
std::optional<int> FindGeometryIndexAtPoint(const ChainPointMap& chainPoints, const XqGePoint2d& point);
// The jumps on the chain; empty when none.
std::vector<SymKey> ChainJumpSymbols(const DrawingRouteGeometry& geometry, std::string_view drawingPath, int chain);
