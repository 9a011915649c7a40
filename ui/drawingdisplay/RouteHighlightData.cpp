/*
 * Sorts the wire segments of each net into chains of touching segments and finds the points of the
 * wire path a route step follows between two pins. The constructor merges three tables into one
 * net list with a hash index; chains are built when a net is first asked for and kept in
 * geometryByNet. A net whose wires form one chain on one drawing, without jumps, is answered
 * straight from its tables. Other nets go to a walk that leaves a chain through jump symbols and
 * goes on at their partners. Look-ups fill caches and scratch lists that later calls share.
 */
#include "ui/drawingdisplay/RouteHighlightData.h"

#include "checks/WirePath.h"
#include "extraction/NetConnectivity.h"
#include "extraction/TextCompare.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "ui/drawingdisplay/SegmentBoxGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include <vector>

using tvkext::EqualsNoCase;

namespace {

// The entry of a map keyed by drawing path: the exact path, else the first
// path equal to it ignoring case. A net lies on few drawings: a short map is
// read in order rather than given a key made for the look-up.
template <class Map>
auto FindDrawing(Map& map, std::string_view path) -> decltype(map.begin()) {
    constexpr std::size_t kReadInOrder = 8;
    auto it = map.end();
    if (map.size() <= kReadInOrder) {
        // This pass for the exact path has to finish before the one that ignores case starts: a
        // single loop doing both would return whichever spelling comes first in the map.
        for (auto i = map.begin(); i != map.end(); ++i)
            if (i->first == path) return i;
    } else {
        it = map.find(std::string(path));
        if (it != map.end()) return it;
    }
    for (it = map.begin(); it != map.end(); ++it)
        if (EqualsNoCase(it->first, path)) return it;
    return map.end();
}

// Segments t and u touch: they intersect (either way round), or an end of
// one lies on the other. The ends are asked first: wires mostly meet at an
// end, and an end's test costs a fraction of an intersection's.
bool TouchEachOther(const XqGeLineSeg2d& t, const XqGeLineSeg2d& u, const XqGeTol& tol) {
    if (XQRX10_PointOnCurve(u.start, t, tol) || XQRX10_PointOnCurve(u.end, t, tol) ||
        XQRX10_PointOnCurve(t.start, u, tol) || XQRX10_PointOnCurve(t.end, u, tol))
        return true;
    XqGePoint2d at;
    return XQRX10_SegmentIntersection(t, u, tol, at) || XQRX10_SegmentIntersection(u, t, tol, at);
}

// XQRX10_PointArrayContains at the host's tolerance, a point whose x or y
// alone lies farther off than the tolerance (and room for the rounding of
// a distance) passed over without its distance, which is at least that far.
bool PointListHolds(std::span<const XqGePoint2d> points, const XqGePoint2d& p) {
    const XqGeTol tol = XQRX10_DefaultTolerance();
    // With a tolerance of 0.5 a point 0.6 off in x is passed over at once; one 0.4 off in both x
    // and y goes on to the distance test, where its 0.566 is refused.
    const double reach = tol.equalPoint + std::fabs(tol.equalPoint) * 1e-9;
    for (const XqGePoint2d& q : points) {
        if (std::fabs(q.x - p.x) > reach || std::fabs(q.y - p.y) > reach) continue;
        if (q.isEqualTo(p, tol)) return true;
    }
    return false;
}

// The chain of the first segment (index order) on which the point lies.
std::optional<int> ChainOfPoint(std::span<const XqGeLineSeg2d> segments, const std::vector<int>& labels,
                                SegmentBoxGrid& grid, std::vector<std::size_t>& near, const XqGePoint2d& point,
                                const XqGeTol& tol) {
    // Both branches try the segments in index order, so a point where two chains come within
    // tolerance gets the same answer with or without the grid. Labels count from 1 and chains from
    // 0, hence the minus one.
    if (grid.AllCandidates()) {
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (XQRX10_PointOnCurve(point, segments[i], tol)) return labels[i] - 1;
        return std::nullopt;
    }
    grid.NearPoint(point, near); // in index order
    for (std::size_t i : near)
        if (XQRX10_PointOnCurve(point, segments[i], tol)) return labels[i] - 1;
    return std::nullopt;
}

// Whether few segments (at most SegmentBoxGrid::kFewSegments) all touch
// one another, directly or through others: LabelTouchingSegments labels
// them all 1 exactly then (touching is symmetric, so the segments reached
// from the first do not depend on the order they are reached in). The
// reached and the open segments are bit sets, so that the test keeps no
// lists; the grid's boxes rule out the pairs that cannot touch, as they do
// for LabelTouchingSegments.
bool FewSegmentsTouchAsOne(std::span<const XqGeLineSeg2d> segments, const XqGeTol& tol) {
    static_assert(SegmentBoxGrid::kFewSegments < 32, "a bit of a word for each of few segments");
    const std::size_t n = segments.size();
    if (n == 0) return false;
    const SegmentBoxGrid grid(segments, tol.equalPoint);
    // For three segments this is 8 - 1 = 7, bits 0 to 2. With 32 segments the shift would be
    // undefined, which the assertion above rules out.
    const std::uint32_t all = (std::uint32_t{1} << n) - 1;
    std::uint32_t reached = 1, open = 1;
    // If 0 touches 1 and 1 touches 2, reached grows 1, 3, 7 and the loop ends. If 2 stands apart,
    // open runs empty with reached at 3 and the answer is false.
    while (open != 0 && reached != all) {
        const auto c = static_cast<std::size_t>(std::countr_zero(open));
        open &= open - 1;
        for (std::uint32_t rest = all & ~reached; rest != 0; rest &= rest - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(rest));
            if (!grid.MayTouch(c, i) || !TouchEachOther(segments[c], segments[i], tol)) continue;
            reached |= std::uint32_t{1} << i;
            open |= std::uint32_t{1} << i;
        }
    }
    return reached == all;
}

// Two drawing paths naming one drawing (ignoring case); the same pooled
// path is known without reading it.
bool SameDrawing(std::string_view a, std::string_view b) {
    return (a.data() == b.data() && a.size() == b.size()) || EqualsNoCase(a, b);
}

// Folds the case of the path, so that two spellings of one drawing count as the same entry in the
// walk's set of entered chains.
std::string ChainKey(std::string_view drawingPath) { return tvkext::UpperCase(drawingPath); }

// Null when the drawing has no chains or the index is out of range. The pointer leads into the
// geometry and holds only while its chains stay unchanged.
const std::vector<XqGeLineSeg2d>* ChainSegments(const DrawingRouteGeometry& geometry, std::string_view drawing,
                                                int chain) {
    auto it = FindDrawing(geometry.chains, drawing);
    if (it == geometry.chains.end() || chain < 0 || static_cast<std::size_t>(chain) >= it->second.size())
        return nullptr;
    return &it->second[static_cast<std::size_t>(chain)];
}

// Appends {drawing, path along the chain from p to q} when the path exists.
void AppendPath(RouteHighlightItem& item, std::string_view drawing, std::span<const XqGeLineSeg2d> chain,
                const XqGePoint2d& p, const XqGePoint2d& q) {
    RouteHighlightEntry entry{std::string(drawing), {}};
    if (BuildWirePathPoints(chain, p, q, entry.points)) item.push_back(std::move(entry));
}

// Groups each drawing's segments into chains and files the drawing's jumps
// and the pin points of the drawing (pointsOf(drawing), a span) under the
// chain they lie on; segmentsByDrawing gives each drawing's path and
// segments.
template <class Drawings, class PointsOf>
void JoinSegments(DrawingRouteGeometry& geometry, const Drawings& segmentsByDrawing, const PointsOf& pointsOf);

} // namespace

// ---------------------------------------------------------------------------
// RouteHighlightData
// ---------------------------------------------------------------------------
RouteHighlightData::RouteHighlightData(const HelperDrawingTables& tables) {
    static std::uint64_t s_made = 0;
    m_serial = ++s_made;
    // The three tables are ordered by net name alike: one sweep over them
    // together meets each net once, in name order.
    const auto& points = tables.pinPointsByNet;
    const auto& links = tables.jumpLinksByNet;
    const auto& segments = tables.wireSegmentsByNet;
    // The merged list has at least as many nets as the longest table and may still grow in the
    // sweep; no reference to an entry is kept from one round to the next.
    m_nets.reserve(std::max({points.size(), links.size(), segments.size()}));
    std::size_t p = 0, l = 0, s = 0;
    while (p < points.size() || l < links.size() || s < segments.size()) {
        // The least name of the three.
        std::string_view name;
        // A flag of its own tells that a name has been seen, because an empty name can itself be
        // the least.
        bool any = false;
        auto least = [&](std::string_view key) {
            if (!any || key < name) name = key;
            any = true;
        };
        if (s < segments.size()) least(segments.name(s));
        if (p < points.size()) least(points.name(p));
        if (l < links.size()) least(links.name(l));
        // With segments for A and C, points for A and B and links for C, the rounds give A
        // (segments, points), B (points) and C (segments, links). Only the tables that hold the
        // name move on, so each round uses up at least one entry.
        NetTables& net = m_nets.emplace_back();
        if (s < segments.size() && segments.name(s) == name) {
            net.wireSegments = segments.drawings(s);
            ++s;
        }
        if (p < points.size() && points.name(p) == name) {
            net.pinPoints = points.drawings(p);
            ++p;
        }
        if (l < links.size() && links.name(l) == name) {
            net.jumpLinks = links.links(l);
            ++l;
        }
        net.name = name;
    }
    // The names are the data's own, so that a net whose geometry is built
    // is found without the tables.
    std::size_t text = 0;
    for (const NetTables& net : m_nets) text += net.name.size();
    // Room for the whole text is taken before the views are cut: an append that moved the buffer
    // would leave the names set earlier pointing at freed memory. For the same reason m_names must
    // not change afterwards.
    m_names.reserve(text);
    for (NetTables& net : m_nets) {
        const std::size_t at = m_names.size();
        m_names.append(net.name);
        net.name = std::string_view(m_names).substr(at, net.name.size());
    }
    // The slot count is a power of two, so that a mask can replace a division, and at least twice
    // the number of nets: 32 nets get 64 slots, 100 nets get 256. At least half the slots
    // therefore stay free, which is what ends the probing loops here and in FindNet.
    std::size_t slots = 64;
    while (m_nets.size() * 2 > slots) slots *= 2;
    m_netSlots.assign(slots, NetSlot{});
    const std::size_t mask = slots - 1;
    for (std::size_t n = 0; n < m_nets.size(); ++n) {
        const std::size_t hash = std::hash<std::string_view>{}(m_nets[n].name);
        std::size_t i = hash & mask;
        while (m_netSlots[i].net != 0) i = (i + 1) & mask;
        // The index is stored plus one, so that 0 can mean a free slot. The full hash beside it
        // spares most comparisons of names.
        m_netSlots[i] = NetSlot{hash, static_cast<std::uint32_t>(n + 1)};
    }
}

const RouteHighlightData::NetTables* RouteHighlightData::FindNet(std::string_view net) const {
    return FindNet(net, std::hash<std::string_view>{}(net));
}

// Probes from the slot the constructor started at, so the hash must be std::hash of the same name.
// A free slot proves the net absent, since filing it would have used that slot or an earlier one.
const RouteHighlightData::NetTables* RouteHighlightData::FindNet(std::string_view net, std::size_t hash) const {
    const std::size_t mask = m_netSlots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const NetSlot& slot = m_netSlots[i];
        if (slot.net == 0) return nullptr;
        if (slot.hash == hash && m_nets[slot.net - 1].name == net) return &m_nets[slot.net - 1];
    }
}

RouteHighlightData::NetTables* RouteHighlightData::FindNet(std::string_view net) {
    return const_cast<NetTables*>(std::as_const(*this).FindNet(net));
}

// Gives for each name what FindNet would give, null for a net the tables lack. The names must not
// be null, and `out` needs room for as many entries as `nets` has.
void RouteHighlightData::TablesOfNets(std::span<const char* const> nets, std::span<NetTables*> out) {
    // Three stages over a window of names: a name's hash is taken and its
    // first slot fetched kAhead names before it is answered; its slot's
    // entry is fetched half-way; then it is answered with the hash kept.
    constexpr std::size_t kAhead = 16, kHalf = kAhead / 2;
    std::size_t hashes[kAhead];
    const std::size_t count = nets.size(), mask = m_netSlots.size() - 1;
    auto hashOf = [&nets](std::size_t i) { return std::hash<std::string_view>{}(std::string_view(nets[i])); };
    for (std::size_t i = 0; i < count && i < kAhead; ++i) {
        hashes[i] = hashOf(i);
        __builtin_prefetch(&m_netSlots[hashes[i] & mask]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kHalf < count) {
            // Place (i + 8) % 16 holds the hash of name i + 8 by now. Only its first slot is
            // looked at: if the net was filed farther on, the wrong entry is fetched, which costs
            // time but does not change the answer.
            const NetSlot& slot = m_netSlots[hashes[(i + kHalf) % kAhead] & mask];
            if (slot.net != 0) {
                __builtin_prefetch(&m_nets[slot.net - 1]);
            }
        }
        // Read before the place is used again: at i = 3, place 3 gives the hash of name 3 and then
        // takes that of name 19.
        const std::size_t hash = hashes[i % kAhead];
        if (i + kAhead < count) {
            hashes[i % kAhead] = hashOf(i + kAhead);
            __builtin_prefetch(&m_netSlots[hashes[i % kAhead] & mask]);
        }
        out[i] = const_cast<NetTables*>(FindNet(std::string_view(nets[i]), hash));
    }
}

RouteHighlightData::~RouteHighlightData() = default;

DrawingRouteGeometry& RouteHighlightData::Geometry(const std::string& net) { return GeometryOf(net); }

// A null net is looked up as the empty name.
DrawingRouteGeometry& RouteHighlightData::Geometry(const char* net) {
    return GeometryOf(net ? std::string_view(net) : std::string_view());
}

DrawingRouteGeometry& RouteHighlightData::GeometryOf(std::string_view net) {
    NetTables* tables = FindNet(net);
    if (tables && tables->geometry) return *tables->geometry;
    // Built here for a net of the tables; a net they do not hold is found
    // again in geometryByNet.
    auto [slot, fresh] = geometryByNet.try_emplace(std::string(net));
    // An entry already there was built by an earlier call, for failed builds are taken out again
    // below.
    if (!fresh) return *slot->second;
    try {
        slot->second = tables ? BuildRouteHighlight(slot->first, tables->pinPoints, tables->jumpLinks, tables->wireSegments)
                              : BuildRouteHighlight(slot->first, {}, {}, {});
    } catch (...) {
        // An entry left behind without geometry would be taken for a finished one by the next
        // call, which would then dereference null.
        geometryByNet.erase(slot);
        throw;
    }
    // The map keeps ownership; the tables only borrow the pointer, so that the next call is
    // answered without making a string for the key. The geometry stays where it is when the map
    // grows.
    if (tables) tables->geometry = slot->second.get();
    return *slot->second;
}

// Decides once per net and keeps the answer: 0 is not yet asked, 1 yes, -1 no. A net that already
// has its geometry gets -1, as the shortcut would save nothing there.
bool RouteHighlightData::IsSingleChain(NetTables& tables) const {
    if (tables.singleChain == 0) {
        // One segment alone passes without a test. Two are compared directly, few go through the
        // bit sets, and more are labelled in full; all use the tolerance JoinSegments uses, so
        // that shortcut and built chains agree.
        bool single = !tables.geometry && tables.jumpLinks.empty() && tables.wireSegments.size() == 1 &&
                      !tables.wireSegments.front().items.empty();
        if (single) {
            const std::span<const XqGeLineSeg2d> segments = tables.wireSegments.front().items;
            const XqGeTol tol(g_pointTolerance, g_pointTolerance);
            if (segments.size() == 2) {
                single = TouchEachOther(segments[0], segments[1], tol);
            } else if (segments.size() > 2 && segments.size() <= SegmentBoxGrid::kFewSegments) {
                single = FewSegmentsTouchAsOne(segments, tol);
            } else if (segments.size() > 2) {
                const std::vector<int> labels = LabelTouchingSegments(segments, tol);
                single = std::all_of(labels.begin(), labels.end(), [](int label) { return label == 1; });
            }
        }
        tables.singleChain = single ? 1 : -1;
        // All pin points of the drawing are taken, as JoinSegments files them when a drawing has a
        // single chain.
        if (single) tables.singleChainPoints = tables.pinPoints.itemsOf(tables.wireSegments.front().path);
    }
    return tables.singleChain > 0;
}

// The answer is filed even when it is null, so a net the tables lack is searched for only once.
RouteHighlightData::NetTables* RouteHighlightData::TablesOfPooled(const char* net) {
    if (NetTables* const* known = m_pooled.Find(net)) return *known;
    return m_pooled.File(net, FindNet(std::string_view(net)));
}

const RouteHighlightData::NetTables* RouteHighlightData::SingleChainOf(const char* net,
                                                                       DrawingRouteGeometry*& geometry) {
    const std::string_view name = net ? std::string_view(net) : std::string_view();
    return SingleChainOf(net ? TablesOfPooled(net) : FindNet(name), name, geometry);
}

// Exactly one of the two results is set: either the tables are returned and `geometry` is null, or
// null is returned and `geometry` points to the net's geometry, built here if need be.
const RouteHighlightData::NetTables* RouteHighlightData::SingleChainOf(NetTables* known, std::string_view name,
                                                                       DrawingRouteGeometry*& geometry) {
    if (known && !known->geometry && IsSingleChain(*known)) {
        geometry = nullptr;
        return known;
    }
    geometry = known && known->geometry ? known->geometry : &GeometryOf(name);
    return nullptr;
}

bool RouteHighlightData::StepFollowsChain(const NetTables& tables, const XqGePoint2d& a, const XqGePoint2d& b,
                                          std::string_view da, std::string_view db) {
    const std::span<const XqGePoint2d> points = tables.singleChainPoints;
    // Without pin points the step is followed wherever its ends lie, which matches the last case
    // of CollectRouteElementGeometry.
    if (points.empty()) return true;
    const std::string_view drawing = tables.wireSegments.front().path;
    auto onChain = [drawing](std::string_view d) { return d == drawing || EqualsNoCase(drawing, d); };
    if (!onChain(db) || !PointListHolds(points, b)) return false;
    // With no jumps nothing leads from one drawing to another, so both ends have to be pins of
    // this one drawing. This gives the same yes or no as the walk would, without building the
    // geometry.
    return SameDrawing(da, db) && onChain(da) && PointListHolds(points, a);
}

void RouteHighlightData::AppendStepHighlight(const char* net, const XqGePoint2d& a, const XqGePoint2d& b,
                                             std::string_view da, std::string_view db, RouteHighlightItem& item) {
    // Each piece an entry of the item.
    struct IntoItem final : RouteStepPieces {
        explicit IntoItem(RouteHighlightItem& into) : item(into) {}
        void Piece(std::string_view drawingPath, std::span<const XqGePoint2d> points) override {
            // The points are copied because the span can lie in m_path, which the next step
            // overwrites.
            item.push_back({std::string(drawingPath), {points.begin(), points.end()}});
        }
        RouteHighlightItem& item;
    } pieces(item);
    AppendStepHighlight(net, a, b, da, db, pieces);
}

void RouteHighlightData::AppendStepHighlight(const char* net, const XqGePoint2d& a, const XqGePoint2d& b,
                                             std::string_view da, std::string_view db, RouteStepPieces& pieces) {
    DrawingRouteGeometry* geometry = nullptr;
    const NetTables* chain = SingleChainOf(net, geometry);
    StepHighlight(chain, geometry, a, b, da, db, pieces);
}

// For a caller that already has the net's tables, from TablesOfNets for example. Null tables lead
// to a look-up by name, and unlike in the overload above `net` must not be null.
void RouteHighlightData::AppendStepHighlight(NetTables* tables, const char* net, const XqGePoint2d& a,
                                             const XqGePoint2d& b, std::string_view da, std::string_view db,
                                             RouteStepPieces& pieces) {
    DrawingRouteGeometry* geometry = nullptr;
    const NetTables* chain = SingleChainOf(tables, std::string_view(net), geometry);
    StepHighlight(chain, geometry, a, b, da, db, pieces);
}

// Hands out views of m_walk or m_path, which are good only during the call of Piece. A receiver
// has to copy what it keeps and must not ask for another step from inside Piece, as that would
// refill the lists being read.
void RouteHighlightData::StepHighlight(const NetTables* chain, DrawingRouteGeometry* geometry, const XqGePoint2d& a,
                                       const XqGePoint2d& b, std::string_view da, std::string_view db,
                                       RouteStepPieces& pieces) {
    if (!chain) {
        m_walk.clear();
        CollectRouteElementGeometry(*geometry, a, b, da, db, m_walk);
        for (const RouteHighlightEntry& entry : m_walk) pieces.Piece(entry.drawingPath, entry.points);
        return;
    }
    if (!StepFollowsChain(*chain, a, b, da, db)) return;
    m_path.clear();
    if (BuildWirePathPoints(chain->wireSegments.front().items, a, b, m_path, m_pathScratch)) pieces.Piece(da, m_path);
}

NetDrawings<XqGeLineSeg2d> RouteHighlightData::WireSegments(const std::string& net) const {
    const NetTables* tables = FindNet(net);
    return tables ? tables->wireSegments : NetDrawings<XqGeLineSeg2d>();
}

// Replaces the contents of `item`, where AppendStepHighlight adds to it, and builds the net's
// geometry even when the net is a single chain.
void AddRouteHighlightElement(RouteHighlightData& data, const std::string& net, const RouteHighlightPin& a,
                              const RouteHighlightPin& b, RouteHighlightItem& item) {
    item.clear();
    CollectRouteElementGeometry(data.Geometry(net), a.point, b.point, a.drawingPath, b.drawingPath, item);
}

// ---------------------------------------------------------------------------
// Chains
// ---------------------------------------------------------------------------
std::unique_ptr<DrawingRouteGeometry> BuildRouteHighlight(const std::string& net, NetDrawings<XqGePoint2d> pinPoints,
                                                          std::span<const NetJumpLink> jumpLinks,
                                                          NetDrawings<XqGeLineSeg2d> wireSegments) {
    (void)net;
    // The pin points serve only to find the chains they lie on: they are
    // filed under those chains and not kept beside them.
    auto geometry = std::make_unique<DrawingRouteGeometry>();
    // The hint makes filing cheap when the links arrive in key order; links in another order are
    // still filed correctly.
    for (const NetJumpLink& link : jumpLinks) geometry->jumpLinks.emplace_hint(geometry->jumpLinks.end(), link.key, link.link);
    JoinSegments(*geometry, wireSegments, [&pinPoints](std::string_view drawing) { return pinPoints.itemsOf(drawing); });
    return geometry;
}

namespace {

// Floods outward from each segment not yet labelled. Labels start at 1 and follow the lowest index
// of each chain: if 0 and 2 touch and 1 stands apart, the result is 1, 2, 1.
std::vector<int> LabelTouchingSegments(std::span<const XqGeLineSeg2d> segments, const XqGeTol& tol,
                                       SegmentBoxGrid& grid) {
    // Touching is symmetric, so a chain is the same whatever order its
    // segments are reached in; the stack keeps a long run of wire from
    // deepening the call stack.
    std::vector<int> labels(segments.size(), 0);
    std::vector<std::size_t> stack, near;
    int nextLabel = 1;
    for (std::size_t seed = 0; seed < segments.size(); ++seed) {
        if (labels[seed] != 0) continue;
        labels[seed] = nextLabel++;
        stack.assign(1, seed);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            auto visit = [&](std::size_t i) {
                // A segment is labelled before it goes on the stack, so it is pushed once at most,
                // and the segment being expanded passes itself over.
                if (labels[i] != 0 || !TouchEachOther(segments[c], segments[i], tol)) return;
                labels[i] = labels[c];
                stack.push_back(i);
            };
            if (grid.AllCandidates()) {
                // The label and the boxes are checked first, as they are far cheaper than the
                // touch test.
                for (std::size_t i = 0; i < segments.size(); ++i)
                    if (labels[i] == 0 && grid.MayTouch(c, i)) visit(i);
                continue;
            }
            // `near` is refilled for each segment taken off the stack; `visit` adds to the stack
            // only, so the list stays whole while it is read.
            grid.NearSegment(c, near);
            for (std::size_t i : near) visit(i);
        }
    }
    return labels;
}

} // namespace

std::vector<int> LabelTouchingSegments(std::span<const XqGeLineSeg2d> segments, const XqGeTol& tol) {
    SegmentBoxGrid grid(segments, tol.equalPoint);
    return LabelTouchingSegments(segments, tol, grid);
}

// For a caller that fills the geometry by hand: pinPoints and jumpLinks must be in place before,
// as they are read here and not added. Pin points are looked up by the exact path, case included.
void JoinHighlightSegments(DrawingRouteGeometry& geometry, const DrawingSegmentMap& segmentsByDrawing) {
    const DrawingPointMap& pinPoints = geometry.pinPoints;
    JoinSegments(geometry, segmentsByDrawing, [&pinPoints](const std::string& drawing) {
        auto points = pinPoints.find(drawing);
        return points == pinPoints.end() ? std::span<const XqGePoint2d>() : std::span<const XqGePoint2d>(points->second);
    });
}

namespace {

template <class Drawings, class PointsOf>
void JoinSegments(DrawingRouteGeometry& geometry, const Drawings& segmentsByDrawing, const PointsOf& pointsOf) {
    const XqGeTol tol(g_pointTolerance, g_pointTolerance);
    for (const auto& [drawingPath, segmentList] : segmentsByDrawing) {
        const std::string drawing(drawingPath);
        const std::span<const XqGeLineSeg2d> segments(segmentList);
        std::vector<std::vector<XqGeLineSeg2d>>& chains = geometry.chains[drawing];
        chains.clear();
        if (segments.empty()) continue;

        SegmentBoxGrid grid(segments, tol.equalPoint);
        const std::vector<int> labels = LabelTouchingSegments(segments, tol, grid);
        // The labels run without gaps, so the highest one is the number of chains: labels 1, 2, 1
        // give nextLabel 3 and two chains. The check for no segments above keeps max_element from
        // being read on an empty list.
        const int nextLabel = *std::max_element(labels.begin(), labels.end()) + 1;
        std::vector<std::size_t> near;

        chains.resize(static_cast<std::size_t>(nextLabel - 1));
        if (chains.size() == 1) {
            chains.front().assign(segments.begin(), segments.end());
        } else {
            // Counting first lets each chain be allocated once. The segments then keep their index
            // order within their chain.
            std::vector<std::size_t> sizes(chains.size(), 0);
            for (int label : labels) ++sizes[static_cast<std::size_t>(label - 1)];
            for (std::size_t c = 0; c < chains.size(); ++c) chains[c].reserve(sizes[c]);
            for (std::size_t i = 0; i < segments.size(); ++i)
                chains[static_cast<std::size_t>(labels[i] - 1)].push_back(segments[i]);
        }

        for (const auto& [key, link] : geometry.jumpLinks) {
            if (!key.drawingPath || !EqualsNoCase(key.drawingPath, drawing)) continue;
            // A lone chain takes the drawing's jumps without a test of position. Otherwise a jump
            // whose point lies on no segment is left out of both maps, so the walk can neither
            // enter nor leave through it.
            std::optional<int> chain = chains.size() == 1 ? std::optional<int>(0)
                                                          : ChainOfPoint(segments, labels, grid, near, link.point, tol);
            if (!chain) continue;
            // The two maps serve the two directions of the walk: jumpChain tells which chain a
            // jump leads into, chainJumps which jumps lead out of a chain.
            geometry.jumpChain[key] = *chain;
            geometry.chainJumps[drawing][*chain].push_back(key);
        }

        const std::span<const XqGePoint2d> points = pointsOf(drawingPath);
        if (points.empty()) continue;
        ChainPointMap& chainPoints = geometry.chainPoints[drawing];
        // This has to match IsSingleChain, which likewise takes the points unchecked; a test in
        // one place only would make the two ways of answering a step differ.
        if (chains.size() == 1) {
            std::vector<XqGePoint2d>& onChain = chainPoints[0];
            onChain.insert(onChain.end(), points.begin(), points.end());
            continue;
        }
        // A point that lies on no chain is dropped, so a step ending there is not highlighted as
        // long as the net has other points on chains.
        for (const XqGePoint2d& point : points)
            if (std::optional<int> chain = ChainOfPoint(segments, labels, grid, near, point, tol))
                chainPoints[*chain].push_back(point);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The walk
// ---------------------------------------------------------------------------
std::optional<int> FindGeometryIndexAtPoint(const ChainPointMap& chainPoints, const XqGePoint2d& point) {
    // Compares with the pin points filed under the chains, not with the wires: a point in the
    // middle of a wire that is no pin of the net is not found.
    for (const auto& [chain, points] : chainPoints)
        if (PointListHolds(points, point)) return chain;
    return std::nullopt;
}

std::vector<SymKey> ChainJumpSymbols(const DrawingRouteGeometry& geometry, std::string_view drawingPath, int chain) {
    auto drawing = FindDrawing(geometry.chainJumps, drawingPath);
    if (drawing == geometry.chainJumps.end()) return {};
    auto it = drawing->second.find(chain);
    return it == drawing->second.end() ? std::vector<SymKey>() : it->second;
}

void CollectRouteElementGeometry(const DrawingRouteGeometry& geometry, const XqGePoint2d& a, const XqGePoint2d& b,
                                 std::string_view da, std::string_view db, RouteHighlightItem& item) {
    // Points on any drawing of the net count, not just on the two drawings of the step. One such
    // point is enough to rule out the fallback at the end.
    bool anyChainPoints = false;
    for (auto drawing = geometry.chainPoints.begin(); !anyChainPoints && drawing != geometry.chainPoints.end();
         ++drawing)
        for (const auto& [chain, points] : drawing->second)
            if (!points.empty()) {
                anyChainPoints = true;
                break;
            }

    if (anyChainPoints) {
        auto targetDrawing = FindDrawing(geometry.chainPoints, db);
        if (targetDrawing == geometry.chainPoints.end()) return;
        const std::optional<int> target = FindGeometryIndexAtPoint(targetDrawing->second, b);
        if (!target) return;
        // Both pins on one chain of one drawing: the path along it, as the
        // walk's first step finds it, without the walk's book-keeping.
        if (SameDrawing(da, db)) {
            auto points = FindDrawing(geometry.chainPoints, da);
            const std::optional<int> start =
                points == geometry.chainPoints.end() ? std::nullopt : FindGeometryIndexAtPoint(points->second, a);
            // When the chains differ, or `a` lies on none, the walk below decides; in the second
            // case it gives up at its first step.
            if (start && *start == *target) {
                if (const std::vector<XqGeLineSeg2d>* segments = ChainSegments(geometry, da, *start))
                    AppendPath(item, da, *segments, a, b);
                return;
            }
        }
        // The set is new for each walk, since a chain closed to one pair of pins may be needed by
        // the next.
        EnteredChainSet entered;
        RouteHighlightItem walk;
        if (CollectRouteElementGeometryStep(geometry, a, da, std::nullopt, b, db, *target, entered, walk))
            item.insert(item.end(), walk.begin(), walk.end());
        return;
    }

    // No pin lies on any chain: the path along the first chain of the net's
    // first drawing. A net without wire segments has no chain to follow.
    if (geometry.chains.empty() || geometry.chains.begin()->second.empty()) return;
    // The chain is taken without knowing that the pins lie on it; if no path joins them along it,
    // nothing is added.
    AppendPath(item, da, geometry.chains.begin()->second.front(), a, b);
}

bool CollectRouteElementGeometryStep(const DrawingRouteGeometry& geometry, const XqGePoint2d& p, std::string_view d,
                                     const std::optional<SymKey>& enteredThrough, const XqGePoint2d& b,
                                     std::string_view db, int target, EnteredChainSet& entered,
                                     RouteHighlightItem& item) {
    // After a jump the chain comes from the jump itself, because its point need not be a pin of
    // the net and may be missing from chainPoints.
    std::optional<int> chain;
    if (enteredThrough) {
        auto it = geometry.jumpChain.find(*enteredThrough);
        if (it != geometry.jumpChain.end()) chain = it->second;
    } else {
        auto points = FindDrawing(geometry.chainPoints, d);
        if (points != geometry.chainPoints.end()) chain = FindGeometryIndexAtPoint(points->second, p);
    }
    if (!chain) return false;
    const std::vector<XqGeLineSeg2d>* segments = ChainSegments(geometry, d, *chain);
    if (!segments) return false;
    // A chain stays in the set even when the way through it fails. This ends loops of jumps and
    // keeps each chain from being searched twice in one walk.
    if (!entered.insert({ChainKey(d), *chain}).second) return false;

    // Chain numbers start at 0 again in each drawing, so chain 0 of another drawing is not the
    // target just because the numbers match.
    if (*chain == target && SameDrawing(d, db)) {
        AppendPath(item, d, *segments, p, b);
        return true;
    }

    auto drawingJumps = FindDrawing(geometry.chainJumps, d);
    if (drawingJumps == geometry.chainJumps.end()) return false;
    auto jumps = drawingJumps->second.find(*chain);
    if (jumps == drawingJumps->second.end()) return false;
    // Searches depth first and takes the first way that reaches the target, which need not be the
    // shortest or the one with the fewest jumps.
    for (const SymKey& jump : jumps->second) {
        if (enteredThrough && jump == *enteredThrough) continue;
        auto link = geometry.jumpLinks.find(jump);
        if (link == geometry.jumpLinks.end()) continue;
        for (const SymKey& partner : link->second.partners) {
            auto partnerLink = geometry.jumpLinks.find(partner);
            // A partner without a link of its own has no point to go on from, and one without a
            // path names no drawing.
            if (partnerLink == geometry.jumpLinks.end() || !partner.drawingPath) continue;
            RouteHighlightItem onward;
            if (!CollectRouteElementGeometryStep(geometry, partnerLink->second.point, partner.drawingPath, partner, b,
                                                 db, target, entered, onward))
                continue;
            // Added only once the rest of the way is known, so dead ends leave no pieces behind.
            // If `a` is on sheet 1 and `b` on sheet 2, the item gets the path from `a` to the jump
            // first, then the one from its partner to `b`.
            AppendPath(item, d, *segments, p, link->second.point);
            item.insert(item.end(), onward.begin(), onward.end());
            return true;
        }
    }
    return false;
}
