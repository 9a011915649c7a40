// Building a wiring network from its drawings: wires, symbol pins and wire
// names are read from model space, joined into nets through a grid of cells
// (no comparison of all pairs), named and grouped.

#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/ProductPaths.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolPins.h"
#include "platform/product/wiring/WireNetModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <string_view>
#include <unordered_map>

namespace wirenet {
namespace {

// A wire name text names the nearest wire no more than this far away (mm).
constexpr double kWireNameReach = 3.0;
constexpr const char* kWireNameLayer = "SENBAN";
// Order of an element in its drawing: the entity's place in model space,
// then the segment or pin number.
constexpr int kOrderShift = 20;

struct NameText {
    std::uint32_t drawing = 0;
    XqGePoint2d point;
    std::string text;
    std::uint64_t order = 0;
};

// Joined sets of elements. The smaller set goes under the larger one's root,
// so that the ways to the roots stay short (which element is a root decides
// nothing: the nets are numbered by the elements in order).
class UnionFind {
public:
    explicit UnionFind(std::size_t n) : m_parent(n), m_size(n, 1) { std::iota(m_parent.begin(), m_parent.end(), 0); }
    int find(int i) {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    void unite(int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b) link(a, b);
    }
    // Joins the sets of two roots apart; the root of the joined set.
    int link(int a, int b) {
        if (m_size[a] < m_size[b]) std::swap(a, b);
        m_parent[b] = a;
        m_size[a] += m_size[b];
        return a;
    }
private:
    std::vector<int> m_parent;
    std::vector<int> m_size; // of the set, at its root
};

JumpKind JumpKindOf(std::string_view ident) {
    if (SymEqualIgnoringCase(ident, "NXFR") || SymEqualIgnoringCase(ident, "NXFRP")) return JumpKind::Source;
    if (SymEqualIgnoringCase(ident, "NXTO")) return JumpKind::Target;
    return JumpKind::None;
}

// A sheet jump's pin that carries a reference code.
struct CodedJumpPin {
    int pin = -1;
    std::string code; // NX_REF_CODE
};

// Whether the length of (x, y) is within tol (std::hypot(x, y) <= tol, the
// length of the geometry's vectors). The sum of the squares decides unless
// it lies within a hair of tol's square (a hair far above the rounding of
// either), where hypot does; a tol whose square could leave the range of
// doubles always goes to hypot.
[[gnu::always_inline]] inline bool LengthWithin(double x, double y, double tol) {
    if (tol >= 1e-150 && tol <= 1e150) {
        const double squares = x * x + y * y;
        const double tol2 = tol * tol;
        if (squares < tol2 * (1.0 - 1e-9)) return true;
        if (squares > tol2 * (1.0 + 1e-9)) return false;
    }
    return std::hypot(x, y) <= tol;
}

// A point asked against the segments near it: the point's part of the
// scale of WithinTolerance's margin summed once.
struct PointNear {
    PointNear(const XqGePoint2d& point, double tol)
        : p(point), tol(tol), scale(1.0 + std::fabs(tol) + std::fabs(point.x) + std::fabs(point.y)) {}
    XqGePoint2d p;
    double tol;
    double scale; // 1 + |tol| + |x| + |y|, the first terms of the margin's sum
};

// Whether the point lies within tol of the segment (XqSegmentDistance <=
// tol, its closest point found by the same steps). A point farther than tol,
// plus a margin far above rounding, outside the segment's box in x or y is
// farther than tol from every point of it, and is turned away without the
// distance. Forced inline into the joins' loops, which ask it for every
// candidate (the call costs about a sixth of the test).
[[gnu::always_inline]] inline bool WithinTolerance(const XqGeLineSeg2d& s, const PointNear& near) {
    const XqGePoint2d& p = near.p;
    const double tol = near.tol;
    const double scale =
        near.scale + std::fabs(s.start.x) + std::fabs(s.start.y) + std::fabs(s.end.x) + std::fabs(s.end.y);
    const double margin = tol + 1e-9 * scale;
    if (p.x < std::min(s.start.x, s.end.x) - margin || p.x > std::max(s.start.x, s.end.x) + margin ||
        p.y < std::min(s.start.y, s.end.y) - margin || p.y > std::max(s.start.y, s.end.y) + margin)
        return false;
    const double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0.0) return LengthWithin(p.x - s.start.x, p.y - s.start.y, tol);
    const double t = std::clamp(((p.x - s.start.x) * dx + (p.y - s.start.y) * dy) / length2, 0.0, 1.0);
    return LengthWithin(p.x - (s.start.x + dx * t), p.y - (s.start.y + dy * t), tol);
}

// Whether two points lie within tol of each other (distanceTo <= tol): the
// distance is never below the offset in x or in y.
bool PointsWithin(const XqGePoint2d& a, const XqGePoint2d& b, double tol) {
    if (std::fabs(a.x - b.x) > tol || std::fabs(a.y - b.y) > tol) return false;
    return LengthWithin(a.x - b.x, a.y - b.y, tol);
}

// The wires read so far: their model and the sum of their lengths, in the
// order added (for the cell size).
struct WireList {
    Model& m;
    double length = 0.0;
};

// Files the wire from a to b (none when they lie within tol of each other).
// Forced inline into the walk of the drawing, once a line or a polyline's
// segment.
[[gnu::always_inline]] inline void AddWire(WireList& wires, std::uint32_t drawing, const XqDbEntity* entity,
                                           int segment, const XqGePoint2d& a, const XqGePoint2d& b,
                                           std::uint64_t entityOrder, std::uint32_t layer, double tol) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (LengthWithin(dx, dy, tol)) return; // a point, no wire
    XqGeLineSeg2d line(a, b);
    // For the cell size only (which decides no answer of the network): the
    // root of the squares, not the longer way of hypot.
    wires.length += std::sqrt(dx * dx + dy * dy);
    Wire w;
    w.drawing = drawing;
    w.handle = entity->handle();
    w.segment = segment;
    w.line = line;
    w.layer = layer;
    w.order = (entityOrder << kOrderShift) | static_cast<std::uint64_t>(segment);
    wires.m.wires.push_back(w);
}

// The layer names of a model's wires, each filed once.
class LayerNames {
public:
    explicit LayerNames(std::vector<std::string>& names) : m_names(names) {}
    std::uint32_t number(const std::string& layer) {
        auto [it, added] = m_numbers.try_emplace(layer, static_cast<std::uint32_t>(m_names.size()));
        if (added) m_names.push_back(layer);
        return it->second;
    }
private:
    std::vector<std::string>& m_names;
    std::unordered_map<std::string, std::uint32_t> m_numbers;
};

// What the walk over model space makes of an entity, by its class.
enum class EntityKind : std::uint8_t { Other, Line, Polyline, Reference, Text };

// The kind of each class met, found as the casts would find it (a class
// derived from one of these is of its kind; a text's own class alone is a
// text) once per class: a drawing has a few classes, met over and over.
class EntityKinds {
public:
    EntityKind of(const XqRxClass* c) {
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_classes[i] == c) return m_kinds[i];
        const EntityKind kind = Classify(c);
        if (m_count < kMax) {
            m_classes[m_count] = c;
            m_kinds[m_count++] = kind;
        }
        return kind;
    }
private:
    static EntityKind Classify(const XqRxClass* c) {
        if (!c->isDerivedFrom(XqDbEntity::desc())) return EntityKind::Other;
        if (c->isDerivedFrom(XqDbLine::desc())) return EntityKind::Line;
        if (c->isDerivedFrom(XqDbPolyline::desc())) return EntityKind::Polyline;
        if (c->isDerivedFrom(XqDbBlockReference::desc())) return EntityKind::Reference;
        if (c == XqDbText::desc()) return EntityKind::Text;
        return EntityKind::Other;
    }
    static constexpr std::size_t kMax = 16;
    const XqRxClass* m_classes[kMax] = {};
    EntityKind m_kinds[kMax] = {};
    std::size_t m_count = 0;
};

void ReadDrawing(WireList& wires, const Drawing& d, std::uint32_t drawing, double tol, LayerNames& layers,
                 std::vector<NameText>& texts, std::vector<CodedJumpPin>& jumpPins) {
    Model& m = wires.m;
    if (!d.database) return;
    const XqDbBlockTableRecord* space = d.database->modelSpace();
    if (!space) return;
    const XqWildcardPattern wireLayers(d.layerPattern);
    std::uint64_t entityOrder = 0;
    // Wires come in runs on one layer: the last layer's answer is kept. The
    // entities of a layer share the text of its name, so that a text where
    // the last one was is the same name without a comparison. (This and the
    // other helpers of the walk asked once an entity are forced inline: the
    // compiler leaves them calls.)
    const std::string* lastText = nullptr;
    std::string lastLayer;
    bool lastLayerIsWire = false, anyLayer = false;
    std::uint32_t lastNumber = 0; // of the last layer, when it is a wire layer
    auto onWireLayer = [&](const std::string& layer) __attribute__((always_inline)) {
        if (&layer == lastText) return lastLayerIsWire;
        lastText = &layer;
        if (!anyLayer || layer != lastLayer) {
            lastLayer = layer;
            lastLayerIsWire = wireLayers.matches(layer, true);
            if (lastLayerIsWire) lastNumber = layers.number(layer);
            anyLayer = true;
        }
        return lastLayerIsWire;
    };
    std::vector<SymbolPinPoint> pins; // of one symbol, kept for the next
    std::string refCode;  // of one symbol, kept for the next
    EntityKinds kinds;
    SymbolPinBlocks pinBlocks;
    const std::vector<XqDbObjectId>& ids = space->entityIds();
    // The entities and their attributes lie all over the database's memory:
    // each entity is asked for well ahead of its reading (its first two
    // lines, where its kind, flags and points are); a reference's list of
    // attributes when the entity has come, its first attributes when the
    // list has.
    constexpr std::size_t kEntityAhead = 16, kListAhead = 8, kAttributesAhead = 4;
    auto prefetchLines = [](const void* at) {
        __builtin_prefetch(at);
        __builtin_prefetch(static_cast<const char*>(at) + 64);
    };
    // The references ahead, by entity number modulo kListAhead (found at
    // kListAhead, used again at kAttributesAhead); and the kind of each
    // entity ahead, found there once for its reading.
    const XqDbBlockReference* referencesAhead[kListAhead] = {};
    EntityKind kindsAhead[kListAhead] = {};
    auto kindOf = [&](const XqDbObject* object) __attribute__((always_inline)) {
        return object ? kinds.of(object->isA()) : EntityKind::Other;
    };
    for (std::size_t i = 0; i < kListAhead && i < ids.size(); ++i) kindsAhead[i] = kindOf(ids[i].object());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i + kEntityAhead < ids.size())
            if (const XqDbObject* ahead = ids[i + kEntityAhead].object()) prefetchLines(ahead);
        // This entity's kind, then the slot's for the entity kListAhead on.
        EntityKind& kindAhead = kindsAhead[i % kListAhead];
        const EntityKind kind = kindAhead;
        const XqDbBlockReference*& listAhead = referencesAhead[i % kListAhead];
        listAhead = nullptr;
        if (i + kListAhead < ids.size()) {
            const XqDbObject* ahead = ids[i + kListAhead].object();
            kindAhead = kindOf(ahead);
            if (kindAhead == EntityKind::Reference) listAhead = static_cast<const XqDbBlockReference*>(ahead);
        }
        if (listAhead && !listAhead->attributeIds().empty()) __builtin_prefetch(listAhead->attributeIds().data());
        if (const XqDbBlockReference* ahead = referencesAhead[(i + kAttributesAhead) % kListAhead]) {
            const std::vector<XqDbObjectId>& attributes = ahead->attributeIds();
            for (std::size_t a = 0; a < attributes.size() && a < 2; ++a)
                if (const XqDbObject* attribute = attributes[a].object()) prefetchLines(attribute);
        }
        ++entityOrder;
        const XqDbObject* object = ids[i].object();
        if (!object || object->isErased()) continue;
        if (kind == EntityKind::Other) continue;
        const auto* entity = static_cast<const XqDbEntity*>(object);
        if (entity->inPaperSpace()) continue;
        if (kind == EntityKind::Line) {
            const auto* line = static_cast<const XqDbLine*>(entity);
            if (onWireLayer(entity->layer()))
                AddWire(wires, drawing, entity, 0, line->startPoint().to2d(), line->endPoint().to2d(), entityOrder,
                        lastNumber, tol);
        } else if (kind == EntityKind::Polyline) {
            const auto* poly = static_cast<const XqDbPolyline*>(entity);
            if (!onWireLayer(entity->layer())) continue;
            const auto& v = poly->vertices();
            std::size_t n = v.size();
            std::size_t segments = n < 2 ? 0 : (poly->isClosed() ? n : n - 1);
            for (std::size_t i = 0; i < segments; ++i) {
                if (v[i].bulge != 0.0) continue; // an arc is no wire
                AddWire(wires, drawing, entity, static_cast<int>(i), v[i].point, v[(i + 1) % n].point, entityOrder,
                        lastNumber, tol);
            }
        } else if (kind == EntityKind::Reference) {
            const auto* ref = static_cast<const XqDbBlockReference*>(entity);
            // A symbol: a named model-space insert with an IDENT.
            if (!SymIsNamedModelSpaceInsert(ref)) continue;
            const XqDbAttribute* ident = SymFindAttribute(ref, "IDENT");
            if (!ident) continue;
            Node node;
            node.drawing = drawing;
            node.handle = ref->handle();
            refCode.clear();
            node.jump = JumpKindOf(ident->textString());
            // Only a sheet jump's reference code joins nets.
            if (node.jump != JumpKind::None) SymAttributeText(ref, "NX_REF_CODE", refCode);
            node.order = entityOrder;
            const bool jumpWithCode = !refCode.empty();
            int nodeIndex = static_cast<int>(m.nodes.size());
            m.nodes.push_back(node);
            if (!pinBlocks.points(ref, pins)) continue;
            for (const SymbolPinPoint& sp : pins) {
                if (jumpWithCode) jumpPins.push_back({static_cast<int>(m.pins.size()), refCode});
                Pin pin;
                pin.node = nodeIndex;
                pin.drawing = drawing;
                pin.handle = ref->handle();
                pin.number = sp.number;
                pin.point = sp.point.to2d();
                pin.order = (entityOrder << kOrderShift) | static_cast<std::uint64_t>(sp.number);
                m.pins.push_back(pin);
            }
        } else if (kind == EntityKind::Text) {
            if (!SymEqualIgnoringCase(entity->layer(), kWireNameLayer)) continue;
            const auto* text = static_cast<const XqDbText*>(entity);
            if (text->textString().empty()) continue;
            texts.push_back({drawing, text->position().to2d(), text->textString(), entityOrder});
        }
    }
}

// The cell size: about the mean wire length, never below a few tolerances.
double CellSize(const WireList& wires, double tol) {
    const Model& m = wires.m;
    double mean = m.wires.empty() ? 10.0 : wires.length / static_cast<double>(m.wires.size());
    return std::max({mean, 8.0 * tol, 1e-6});
}

// The wire that a wire name at p names: the nearest wire of the drawing no
// more than the reach away (the earlier in the file on a tie); -1 when none.
int NamedWire(const Model& m, const Grid& grid, const NameText& t) {
    std::vector<int> candidates;
    double r = kWireNameReach;
    if (!grid.inBox(t.point.x - r, t.point.y - r, t.point.x + r, t.point.y + r, candidates, t.drawing)) {
        candidates.resize(m.wires.size());
        std::iota(candidates.begin(), candidates.end(), 0);
    }
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    const int wires = static_cast<int>(m.wires.size());
    for (int c : candidates) {
        if (c >= wires) continue; // a pin
        const Wire& w = m.wires[c];
        if (w.drawing != t.drawing) continue;
        double d = XqSegmentDistance(w.line, t.point);
        if (d > r) continue;
        if (d < bestDistance || (d == bestDistance && w.order < m.wires[best].order)) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

Model BuildModel(const std::vector<Drawing>& drawings, double tol, bool joinJumps) {
    Model m;
    std::vector<NameText> texts;
    LayerNames layers(m.layers);
    // The pins of sheet jumps that carry a reference code, in pin order.
    std::vector<CodedJumpPin> codedJumpPins;
    {
        // Room for a wire, a node and a pin per entity (a polyline may give
        // more wires, a symbol more pins), so that the lists seldom grow and
        // copy what they hold into memory new to them: room not filled is
        // never touched.
        std::size_t entities = 0;
        for (const Drawing& d : drawings)
            if (d.database)
                if (const XqDbBlockTableRecord* space = d.database->modelSpace()) entities += space->entityIds().size();
        m.wires.reserve(entities);
        m.nodes.reserve(entities);
        m.pins.reserve(entities);
    }
    WireList wires{m};
    for (std::uint32_t i = 0; i < drawings.size(); ++i)
        ReadDrawing(wires, drawings[i], i, tol, layers, texts, codedJumpPins);

    const int W = static_cast<int>(m.wires.size());
    const int P = static_cast<int>(m.pins.size());
    m.cell = CellSize(wires, tol);
    // Elements: wires 0..W-1, pins W..W+P-1, in one grid: a cell lists its
    // wires, then its pins.
    Grid grid(m.cell);
    // Wires of different drawings never meet (each drawing has its own
    // coordinates): each drawing is a sheet of the grid. The grid is built
    // over the bound of the boxes added (the bound found here rather than
    // every registration kept: about two a wire and one a pin, in memory
    // new to the process).
    Grid::Bound bound{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 0};
    auto note = [&bound](double x0, double y0, double x1, double y1, std::uint32_t drawing) {
        bound.x0 = std::min(bound.x0, x0);
        bound.y0 = std::min(bound.y0, y0);
        bound.x1 = std::max(bound.x1, x1);
        bound.y1 = std::max(bound.y1, y1);
        bound.sheets = std::max(bound.sheets, drawing + 1);
    };
    for (const Wire& wire : m.wires) {
        const XqGeLineSeg2d& s = wire.line;
        note(std::min(s.start.x, s.end.x) - tol, std::min(s.start.y, s.end.y) - tol, std::max(s.start.x, s.end.x) + tol,
             std::max(s.start.y, s.end.y) + tol, wire.drawing);
    }
    for (const Pin& pin : m.pins)
        note(pin.point.x - tol, pin.point.y - tol, pin.point.x + tol, pin.point.y + tol, pin.drawing);
    // A wire mostly lies in two cells or a few more, a pin in one: room for
    // a little more than that, so that the lists seldom grow.
    grid.build(
        [&](Grid& adding) {
            for (int w = 0; w < W; ++w) adding.addSegment(w, m.wires[w].line, tol, m.wires[w].drawing);
            for (int p = 0; p < P; ++p) {
                const XqGePoint2d& q = m.pins[p].point;
                adding.addBox(W + p, q.x - tol, q.y - tol, q.x + tol, q.y + tol, m.pins[p].drawing);
            }
        },
        bound, static_cast<std::size_t>(W) * 9 / 4 + static_cast<std::size_t>(P) * 9 / 8);

    const bool oneDrawing = drawings.size() == 1;
    // Each element's root is kept while its candidates are walked: only
    // its own joins change it. A candidate of the same root (the element
    // itself among them) is joined already and left out.
    UnionFind uf(static_cast<std::size_t>(W + P));
    for (int w = 0; w < W; ++w) {
        const Wire& wire = m.wires[w];
        int root = uf.find(w);
        for (const XqGePoint2d& end : {wire.line.start, wire.line.end}) {
            const PointNear near(end, tol);
            for (int c : grid.at(end, wire.drawing)) {
                if (c >= W) break; // the pins (joined to the wires from their side)
                const int other = uf.find(c);
                if (other == root) continue;
                if (WithinTolerance(m.wires[c].line, near)) root = uf.link(root, other);
            }
        }
    }
    for (int p = 0; p < P; ++p) {
        const Pin& pin = m.pins[p];
        const std::uint32_t drawing = pin.drawing;
        int root = uf.find(W + p);
        const PointNear near(pin.point, tol);
        for (int c : grid.at(pin.point, drawing)) {
            const int other = uf.find(c);
            if (other == root) continue;
            // A pin anywhere on a wire (end, vertex or inside) is on its net.
            if (c < W ? WithinTolerance(m.wires[c].line, near) : PointsWithin(m.pins[c - W].point, pin.point, tol))
                root = uf.link(root, other);
        }
    }

    // A piece of wiring is a net when it has a wire or joins two pins.
    auto validRoots = [&]() {
        // Each element's root counts its wires twice and its pins once: a
        // net's count is 2 or more.
        std::vector<int> weight(static_cast<std::size_t>(W + P), 0);
        for (int w = 0; w < W; ++w) weight[static_cast<std::size_t>(uf.find(w))] += 2;
        for (int p = 0; p < P; ++p) ++weight[static_cast<std::size_t>(uf.find(W + p))];
        std::vector<char> valid(static_cast<std::size_t>(W + P), 0);
        for (std::size_t e = 0; e < valid.size(); ++e) valid[e] = weight[e] >= 2;
        return valid;
    };
    std::vector<char> valid = validRoots();

    if (joinJumps) {
        std::map<std::string, std::vector<int>> jumpPins; // code -> pins of jumps on a net
        std::set<std::string> sourceCodes;
        for (const auto& [p, code] : codedJumpPins) {
            const Node& node = m.nodes[m.pins[p].node];
            if (node.jump == JumpKind::Source) sourceCodes.insert(code);
            if (valid[uf.find(W + p)]) jumpPins[code].push_back(p);
        }
        bool joined = false;
        for (const auto& [code, pins] : jumpPins) {
            if (!sourceCodes.count(code)) continue; // targets without a source stay apart
            for (std::size_t i = 1; i < pins.size(); ++i) uf.unite(W + pins[0], W + pins[i]);
            joined = joined || pins.size() > 1;
        }
        if (joined) valid = validRoots();
    }

    // Nets, one per valid root, numbered as the roots are first met. Each
    // net's lists are runs of one array a kind, in element order: the runs
    // counted as the nets are given (at wireStart[net + 1] and pinStart[net
    // + 1]), laid out one after the other, then filled.
    std::vector<int> netOfRoot(static_cast<std::size_t>(W + P), -1);
    std::vector<int> wireStart(1, 0), pinStart(1, 0);
    // A net has a wire or two pins or more: room for as many nets as there
    // can be, so that the nets are never moved as they are given (room not
    // filled is never touched).
    m.nets.reserve(static_cast<std::size_t>(W) + static_cast<std::size_t>(P) / 2);
    // Forced inline into the two loops over the elements (else a call each).
    auto netOf = [&](int element) __attribute__((always_inline)) -> int {
        int root = uf.find(element);
        if (!valid[root]) return -1;
        int& net = netOfRoot[static_cast<std::size_t>(root)];
        if (net < 0) {
            net = static_cast<int>(m.nets.size());
            m.nets.emplace_back();
            wireStart.push_back(0);
            pinStart.push_back(0);
        }
        return net;
    };
    for (int w = 0; w < W; ++w) {
        const int net = netOf(w); // a wire always makes its piece a net
        m.wires[w].net = net;
        ++wireStart[static_cast<std::size_t>(net) + 1];
    }
    for (int p = 0; p < P; ++p) {
        const int net = netOf(W + p);
        m.pins[p].net = net;
        if (net >= 0) ++pinStart[static_cast<std::size_t>(net) + 1];
    }
    {
        const std::size_t nets = m.nets.size();
        for (std::size_t n = 0; n < nets; ++n) {
            wireStart[n + 1] += wireStart[n];
            pinStart[n + 1] += pinStart[n];
        }
        m.netWires.resize(static_cast<std::size_t>(wireStart[nets]));
        m.netPins.resize(static_cast<std::size_t>(pinStart[nets]));
        for (std::size_t n = 0; n < nets; ++n) {
            m.nets[n].wires = std::span<int>(m.netWires.data() + wireStart[n], m.netWires.data() + wireStart[n + 1]);
            m.nets[n].pins = std::span<int>(m.netPins.data() + pinStart[n], m.netPins.data() + pinStart[n + 1]);
        }
        for (int w = 0; w < W; ++w) m.netWires[static_cast<std::size_t>(wireStart[m.wires[w].net]++)] = w;
        for (int p = 0; p < P; ++p)
            if (m.pins[p].net >= 0) m.netPins[static_cast<std::size_t>(pinStart[m.pins[p].net]++)] = p;
    }

    auto pinLess = [&](int a, int b) {
        return std::tie(m.pins[a].drawing, m.pins[a].order) < std::tie(m.pins[b].drawing, m.pins[b].order);
    };
    auto wireLess = [&](int a, int b) {
        return std::tie(m.wires[a].drawing, m.wires[a].order) < std::tie(m.wires[b].drawing, m.wires[b].order);
    };
    // Home drawing and the first element there, for the order and numbers.
    struct NetKey {
        std::uint32_t home;
        std::uint64_t first;
    };
    std::vector<NetKey> keys(m.nets.size());
    for (std::size_t n = 0; n < m.nets.size(); ++n) {
        Net& net = m.nets[n];
        // The lists are made in element order, which is file order within
        // each drawing: a list strictly in order (no two elements tie) is
        // what the sort would make of it.
        auto strictlyInOrder = [](std::span<const int> list, const auto& less) {
            return std::adjacent_find(list.begin(), list.end(), [&](int a, int b) { return !less(a, b); }) ==
                   list.end();
        };
        if (!strictlyInOrder(net.wires, wireLess)) std::sort(net.wires.begin(), net.wires.end(), wireLess);
        if (!strictlyInOrder(net.pins, pinLess)) std::sort(net.pins.begin(), net.pins.end(), pinLess);
        if (oneDrawing) {
            // The one drawing is the home; each list is in file order, so
            // that its first element is its earliest.
            keys[n] = {0, net.wires.empty() ? m.pins[net.pins.front()].order : m.wires[net.wires.front()].order};
            continue;
        }
        // The first drawing of the net, and whether it reaches another one.
        std::uint32_t home = std::numeric_limits<std::uint32_t>::max();
        bool severalDrawings = false;
        auto noteDrawing = [&](std::uint32_t d) {
            if (home != std::numeric_limits<std::uint32_t>::max() && d != home) severalDrawings = true;
            home = std::min(home, d);
        };
        for (int w : net.wires) noteDrawing(m.wires[w].drawing);
        for (int p : net.pins) noteDrawing(m.pins[p].drawing);
        if (severalDrawings) {
            // Joined over sheet jumps: numbered in the drawing of its source side.
            for (int p : net.pins) {
                const Node& node = m.nodes[m.pins[p].node];
                if (node.jump == JumpKind::Source) {
                    home = node.drawing;
                    break;
                }
            }
        }
        std::uint64_t first = std::numeric_limits<std::uint64_t>::max();
        for (int w : net.wires)
            if (m.wires[w].drawing == home) first = std::min(first, m.wires[w].order);
        if (first == std::numeric_limits<std::uint64_t>::max())
            for (int p : net.pins)
                if (m.pins[p].drawing == home) first = std::min(first, m.pins[p].order);
        keys[n] = {home, first};
    }
    std::vector<int> order(m.nets.size());
    std::iota(order.begin(), order.end(), 0);
    auto keyLess = [&](int a, int b) {
        return std::tie(keys[a].home, keys[a].first) < std::tie(keys[b].home, keys[b].first);
    };
    // The nets were numbered as first met, those with a wire before those of
    // pins alone, so that in one drawing the numbers run in key order but
    // for the nets of pins alone: the run in order is kept, the rest sorted
    // and merged into it. No two nets have one key (a net's first element
    // is its own), so that any sorting gives this one order.
    const auto inOrder = std::is_sorted_until(order.begin(), order.end(), keyLess);
    if (inOrder == order.end()) {
        // In order already: the nets keep their places and numbers.
        for (std::size_t n = 0; n < m.nets.size(); ++n) m.nets[n].home = keys[n].home;
    } else {
        std::sort(inOrder, order.end(), keyLess);
        std::inplace_merge(order.begin(), inOrder, order.end(), keyLess);
        std::vector<Net> sorted;
        sorted.reserve(m.nets.size());
        std::vector<int> newIndex(m.nets.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            newIndex[order[i]] = static_cast<int>(i);
            sorted.push_back(std::move(m.nets[order[i]]));
            sorted.back().home = keys[order[i]].home;
        }
        m.nets = std::move(sorted);
        for (Wire& w : m.wires) w.net = newIndex[w.net];
        for (Pin& p : m.pins)
            if (p.net >= 0) p.net = newIndex[p.net];
    }
    std::map<std::uint32_t, int> numbers;
    std::vector<int> nodeMarks(m.nodes.size(), -1); // the last net that listed the node
    // A net lists no more nodes than pins: the nodes' array is made that
    // long and cut to what the nets list.
    m.netNodes.resize(m.netPins.size());
    std::size_t nodesListed = 0;
    for (Net& net : m.nets) {
        net.number = ++numbers[net.home];
        // Anchor: the first wire in the home drawing, else the first wire,
        // else the first pin.
        int anchorWire = -1;
        for (int w : net.wires)
            if (m.wires[w].drawing == net.home) {
                anchorWire = w;
                break;
            }
        if (anchorWire < 0 && !net.wires.empty()) anchorWire = net.wires.front();
        if (anchorWire >= 0) {
            const Wire& w = m.wires[anchorWire];
            net.anchor = {w.drawing, w.handle.value(), w.segment};
        } else {
            const Pin& p = m.pins[net.pins.front()];
            net.anchor = {p.drawing, p.handle.value(), -p.number};
        }
        const int netIndex = static_cast<int>(&net - m.nets.data());
        const std::size_t first = nodesListed;
        for (int p : net.pins) {
            int& mark = nodeMarks[static_cast<std::size_t>(m.pins[p].node)];
            if (mark == netIndex) continue; // the node is on the list already
            mark = netIndex;
            m.netNodes[nodesListed++] = m.pins[p].node;
        }
        net.nodes = std::span<int>(m.netNodes.data() + first, nodesListed - first);
    }
    // Cut in place: the runs stay where they are.
    m.netNodes.resize(nodesListed);

    // Wire names: the earliest text in the home drawing, else in the first
    // other drawing that names the net.
    struct NameChoice {
        bool set = false;
        std::tuple<int, std::uint32_t, std::uint64_t> rank;
    };
    std::vector<NameChoice> choice(m.nets.size());
    for (const NameText& t : texts) {
        int w = NamedWire(m, grid, t);
        if (w < 0) continue;
        int n = m.wires[w].net;
        std::tuple<int, std::uint32_t, std::uint64_t> rank{t.drawing == m.nets[n].home ? 0 : 1, t.drawing, t.order};
        if (!choice[n].set || rank < choice[n].rank) {
            choice[n] = {true, rank};
            m.nets[n].wireName = t.text;
        }
    }
    std::map<std::string, int> carriers;
    for (const Net& net : m.nets)
        if (!net.wireName.empty()) ++carriers[net.wireName];
    std::vector<std::string> stems;
    stems.reserve(drawings.size());
    for (const Drawing& d : drawings) stems.push_back(DrawingFileStem(d.path));
    for (Net& net : m.nets) {
        const std::string& stem = stems[net.home];
        if (!net.wireName.empty() && carriers[net.wireName] == 1) {
            net.name = net.wireName;
            continue;
        }
        // "<stem>:#<number>", or "<stem>:<wire name>#<number>" for a name
        // that several nets carry, made in place.
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, net.number);
        const auto numberLength = static_cast<std::size_t>(written.ptr - digits);
        net.name.reserve(stem.size() + 2 + net.wireName.size() + numberLength);
        net.name.append(stem).append(1, ':').append(net.wireName).append(1, '#').append(digits, numberLength);
    }

    // Groups: one per wire name, one per unnamed net, in net order. Their
    // lists of nets are runs of one array: counted, laid out, then filled.
    std::map<std::string, int> groupOfName;
    std::vector<int> groupSize;
    // No more groups than nets: room for them all, so that none is moved.
    m.groups.reserve(m.nets.size());
    groupSize.reserve(m.nets.size());
    for (std::size_t n = 0; n < m.nets.size(); ++n) {
        Net& net = m.nets[n];
        int g;
        auto it = net.wireName.empty() ? groupOfName.end() : groupOfName.find(net.wireName);
        if (it != groupOfName.end()) {
            g = it->second;
        } else {
            g = static_cast<int>(m.groups.size());
            m.groups.push_back({net.wireName, {}});
            groupSize.push_back(0);
            if (!net.wireName.empty()) groupOfName[net.wireName] = g;
        }
        net.group = g;
        ++groupSize[static_cast<std::size_t>(g)];
    }
    {
        m.groupNets.resize(m.nets.size());
        std::size_t laid = 0;
        for (std::size_t g = 0; g < m.groups.size(); ++g) {
            m.groups[g].nets = std::span<int>(m.groupNets.data() + laid, 0);
            laid += static_cast<std::size_t>(groupSize[g]);
        }
        for (std::size_t n = 0; n < m.nets.size(); ++n) {
            std::span<int>& nets = m.groups[static_cast<std::size_t>(m.nets[n].group)].nets;
            nets = std::span<int>(nets.data(), nets.size() + 1);
            nets.back() = static_cast<int>(n);
        }
    }

    // Connections of the nodes; the grids stay for the point test (the
    // lookups by anchor are filed when first asked).
    {
        // The nodes' connections as runs of one array, in pin order (a
        // node's pins lie together, in pin order).
        m.nodeConnections.resize(m.netPins.size()); // a pin on a net, a connection
        std::size_t filled = 0;
        for (int p = 0; p < P; ++p) {
            if (m.pins[p].net < 0) continue;
            Node& node = m.nodes[m.pins[p].node];
            if (node.connections.empty()) node.connections = std::span<int>(m.nodeConnections.data() + filled, 0);
            m.nodeConnections[filled++] = p;
            node.connections = std::span<int>(node.connections.data(), node.connections.size() + 1);
        }
    }
    m.cells = std::move(grid);
    return m;
}

} // namespace wirenet
