#include "checks/CheckMarkers.h"

#include "checks/AnnotationGroup.h"
#include "checks/CheckLayer.h"
#include "engine/time/ToleranceKeyMap.h"
#include "foundation/CheckMarker.h"
#include "foundation/HostDocument.h"
#include "platform/cad/core/XqResultList.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The name of the layer record with that id; the check layer's own name when
// it cannot be read.
std::string LayerNameOf(XqDbObjectId layerId) {
    std::string name = kCheckLayerName;
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(layerId, XQCORE10_OpenForRead, object) != XQCORE10_StatusOk) return name;
    if (XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object)) name = XQRX10_RecordGetName(layer);
    XQRX10_CloseObject(object);
    return name;
}

// The mark data {1001 "DWG_CHECK"} {1000 ""}.
XqResultListPtr MarkData() {
    return XqResultListPtr(XQCORE10_BuildResultList({{1001, kCheckApplication}, {1000, ""}}));
}

// The mark data on an entity open for write.
void TagAsMark(XqDbEntity* entity) { XQRX10_ObjectSetExtendedData(entity, MarkData().get()); }

// The model space of a drawing open for write while the marks of one
// drawing are appended, so that it is looked up and opened once for them
// rather than once a mark. Null when it cannot be opened (then no mark goes
// in, as none would one by one).
class OpenModelSpace {
public:
    explicit OpenModelSpace(XqDbDatabase* database) : m_database(database) {
        XqDbBlockTable* table = nullptr;
        if (!database || XQRX10_BlockTable(database, kForRead, table) != eOk) return;
        if (XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, m_block) != eOk) m_block = nullptr;
        XQRX10_CloseObject(table);
    }
    ~OpenModelSpace() {
        if (m_block) XQRX10_CloseObject(m_block);
    }
    OpenModelSpace(const OpenModelSpace&) = delete;
    OpenModelSpace& operator=(const OpenModelSpace&) = delete;

    // The model space open for write, or null.
    XqDbBlockTableRecord* block() const { return m_block; }

    // The entity with the database's defaults appended, or null (and the
    // entity deleted) when it cannot be.
    template <class E>
    E* add(E* entity, XqDbObjectId& id) {
        id = XqDbObjectId();
        if (!entity) return nullptr;
        XQRX10_EntitySetDatabaseDefaults(entity, m_database);
        if (!m_block || XQRX10_AppendEntityToBlock(m_block, entity, id) != eOk) {
            id = XqDbObjectId();
            XQRX10_DeleteObject(entity);
            return nullptr;
        }
        return entity;
    }

private:
    XqDbDatabase* m_database;
    XqDbBlockTableRecord* m_block = nullptr;
};

// The width of a mark's line.
constexpr double kMarkWidth = 1.0;

bool Overlaps(double v, double w, double b, double c) {
    return (v >= b && v <= c) || (w >= b && w <= c) || (v <= b && b <= w) || (v <= c && c <= w);
}

// The merge pair by pair: the first segment that overlaps a later one grows
// to cover both and the later one goes, until no two overlap. Only lines that
// the sweep below cannot take come here.
void MergeLinePairwise(MarkerSegmentList& line, double key, bool alongY) {
    auto lo = [alongY](const MarkerSegment& s) { return alongY ? s.y1 : s.x1; };
    auto hi = [alongY](const MarkerSegment& s) { return alongY ? s.y2 : s.x2; };
    bool removed = true;
    while (removed) {
        removed = false;
        std::size_t i = 0;
        while (i < line.size()) {
            bool merged = false;
            for (std::size_t j = i + 1; j < line.size(); ++j) {
                const double v = lo(line[i]), w = hi(line[i]);
                const double b = lo(line[j]), c = hi(line[j]);
                if (!Overlaps(v, w, b, c)) continue;
                MarkerSegment m;
                if (alongY) {
                    m = {key, std::min(v, b), key, std::max(w, c)};
                } else {
                    m = {std::min(v, b), key, std::max(w, c), key};
                }
                line[i] = m;
                line.erase(line.begin() + static_cast<std::ptrdiff_t>(j));
                removed = merged = true;
                break;
            }
            if (!merged) ++i; // else compare the grown segment again from the one after it
        }
    }
}

// An end the sweep cannot order as the pairwise merge does: NaN, or a
// negative zero (equal to zero, so which of the two a merged end keeps
// depends on the order of the merges).
bool IsAmbiguousEnd(double v) { return std::isnan(v) || (v == 0.0 && std::signbit(v)); }

// The buffers of the merges of one call, kept from line to line.
struct MergeScratch {
    struct Group {
        std::size_t first; // the position of its earliest segment
        std::size_t count;
        double low, high;
    };
    std::vector<std::size_t> byLow;
    std::vector<Group> groups;
};

// The most segments of a line sorted by insertion; longer lines by merging.
constexpr std::size_t kInsertionSortMost = 16;

// The merge of one line's segments (`count` of them, `members` their places
// in `all`, in rising order), each merged segment handed to `out` in turn;
// `AlongY` true for vertical lines (the interval is [y1, y2], the line's key
// is x), false for horizontal ones.
//
// The segments that overlap or touch, directly or through others, become one
// segment covering them at the line's key; a segment that overlaps no other
// keeps its coordinates. The merged segments keep the order of their first
// members, as the pairwise merge leaves them (it always keeps the earlier
// segment and drops the later). One sweep over the segments sorted by their
// low ends finds the groups. A line with a reversed interval or an end the
// sweep cannot take is merged pair by pair.
template <bool AlongY, class Out>
void MergeLine(const MarkerSegment* all, const std::uint32_t* members, std::size_t count, double key,
               MergeScratch& scratch, Out& out) {
    auto lo = [](const MarkerSegment& s) { return AlongY ? s.y1 : s.x1; };
    auto hi = [](const MarkerSegment& s) { return AlongY ? s.y2 : s.x2; };
    auto line = [&](std::size_t i) -> const MarkerSegment& { return all[members[i]]; };
    auto keepAll = [&] {
        for (std::size_t i = 0; i < count; ++i) out(line(i));
    };
    if (count < 2) {
        keepAll();
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const MarkerSegment& s = line(i);
        if (IsAmbiguousEnd(lo(s)) || IsAmbiguousEnd(hi(s)) || lo(s) > hi(s)) {
            MarkerSegmentList copy(count);
            for (std::size_t k = 0; k < count; ++k) copy[k] = line(k);
            MergeLinePairwise(copy, key, AlongY);
            for (const MarkerSegment& m : copy) out(m);
            return;
        }
    }

    std::vector<std::size_t>& byLow = scratch.byLow;
    byLow.resize(count);
    for (std::size_t i = 0; i < count; ++i) byLow[i] = i;
    const auto lowBefore = [&](std::size_t a, std::size_t b) { return lo(line(a)) < lo(line(b)); };
    // The segments of a line mostly come along it one way or the other:
    // rising low ends are in the stable order already, falling ones (none
    // equal) in its reverse.
    bool rising = true, falling = true;
    for (std::size_t i = 1; i < count && (rising || falling); ++i) {
        const bool before = lowBefore(i, i - 1);
        rising = rising && !before;
        falling = falling && before;
    }
    if (falling) {
        std::reverse(byLow.begin(), byLow.end());
    } else if (!rising && count <= kInsertionSortMost) {
        // A line holds a few segments as a rule: a stable insertion sort
        // takes them without the merge sort's buffer (both give the one
        // stable order).
        for (std::size_t i = 1; i < count; ++i) {
            const std::size_t moving = byLow[i];
            std::size_t j = i;
            for (; j > 0 && lowBefore(moving, byLow[j - 1]); --j) byLow[j] = byLow[j - 1];
            byLow[j] = moving;
        }
    } else if (!rising) {
        std::stable_sort(byLow.begin(), byLow.end(), lowBefore);
    }

    std::vector<MergeScratch::Group>& groups = scratch.groups;
    groups.clear();
    for (std::size_t i : byLow) {
        const MarkerSegment& s = line(i);
        if (!groups.empty() && lo(s) <= groups.back().high) {
            MergeScratch::Group& g = groups.back();
            g.first = std::min(g.first, i);
            ++g.count;
            g.high = std::max(g.high, hi(s));
        } else {
            groups.push_back({i, 1, lo(s), hi(s)});
        }
    }
    if (groups.size() == count) { // nothing overlaps
        keepAll();
        return;
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const MergeScratch::Group& g : groups) {
        if (g.count == 1) out(line(g.first));
        else if (AlongY) out(MarkerSegment{key, g.low, key, g.high});
        else out(MarkerSegment{g.low, key, g.high, key});
    }
}

using Lines = ToleranceKeyMap<std::size_t>;

// The line keys met so far, found by the cell of the tolerance's width a key
// falls in. A key within the tolerance of a line key lies at most two cells
// from it. Open addressing over a power-of-two number of slots, at most half
// full (the slots double as the lines grow: a drawing's many segments lie on
// far fewer lines); a cell may hold more than one line (keys near a cell's
// edge), each in a slot of its own.
class LineCells {
public:
    explicit LineCells(double tolerance) : tolerance_(tolerance) { slots_.assign(kFirstSize, Slot{}); }
    // The cell of a key; false when the key has none (not finite, or too
    // far out for a cell number).
    bool CellOf(double key, std::int64_t& cell) const {
        const double place = std::floor(key / tolerance_);
        if (!(std::fabs(place) < 4.0e18)) return false;
        cell = static_cast<std::int64_t>(place);
        return true;
    }
    // The smallest line key within the tolerance of the key (as the ordered
    // map of keys finds it), or `none`.
    std::uint32_t Find(std::int64_t cell, double key, const std::vector<double>& keys, std::uint32_t none) const {
        // A key equal to a line's key is within the tolerance of no other
        // line key (those lie further apart): that line, from the key's own
        // cell alone.
        for (std::size_t i = Home(cell); slots_[i].line != kFree; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i].cell == cell && keys[slots_[i].line] == key) return slots_[i].line;
        std::uint32_t best = none;
        for (std::int64_t c = cell - 2; c <= cell + 2; ++c)
            for (std::size_t i = Home(c); slots_[i].line != kFree; i = (i + 1) & (slots_.size() - 1))
                if (slots_[i].cell == c) {
                    const std::uint32_t line = slots_[i].line;
                    if (Lines::SameKey(keys[line], key) && (best == none || keys[line] < keys[best])) best = line;
                }
        return best;
    }
    void Add(std::int64_t cell, std::uint32_t line) {
        if (2 * ++used_ > slots_.size()) Grow();
        Place({cell, line});
    }

private:
    static constexpr std::uint32_t kFree = static_cast<std::uint32_t>(-1);
    static constexpr std::size_t kFirstSize = 64;
    struct Slot {
        std::int64_t cell = 0;
        std::uint32_t line = kFree;
    };
    std::size_t Home(std::int64_t cell) const {
        std::uint64_t h = static_cast<std::uint64_t>(cell) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        return static_cast<std::size_t>(h) & (slots_.size() - 1);
    }
    void Place(const Slot& slot) {
        std::size_t i = Home(slot.cell);
        while (slots_[i].line != kFree) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
    void Grow() {
        std::vector<Slot> old(2 * slots_.size(), Slot{});
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.line != kFree) Place(slot);
    }
    double tolerance_;
    std::size_t used_ = 0;
    std::vector<Slot> slots_;
};

// Puts the line numbers (0, 1, ... in that order) in rising order of their
// keys, no two equal. The lines of a drawing's wires are mostly met one
// after another across it, in a few runs either way (down the rungs, then
// up along the next column): each run is put rising and the runs merged;
// many runs are sorted as a whole.
void SortLinesByKey(const std::vector<double>& keys, std::vector<std::uint32_t>& byKey) {
    constexpr std::size_t kMostRuns = 8;
    const auto keyBefore = [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; };
    std::size_t starts[kMostRuns + 1];
    std::size_t runs = 0;
    for (std::size_t first = 0; first < byKey.size();) {
        if (runs == kMostRuns) {
            std::sort(byKey.begin(), byKey.end(), keyBefore);
            return;
        }
        std::size_t last = first + 1;
        if (last < byKey.size() && keys[last] < keys[first]) {
            while (last < byKey.size() && keys[last] < keys[last - 1]) ++last;
            std::reverse(byKey.begin() + static_cast<std::ptrdiff_t>(first),
                         byKey.begin() + static_cast<std::ptrdiff_t>(last));
        } else {
            while (last < byKey.size() && keys[last - 1] < keys[last]) ++last;
        }
        starts[runs++] = first;
        first = last;
    }
    starts[runs] = byKey.size();
    for (; runs > 1; runs = (runs + 1) / 2) {
        for (std::size_t r = 0; r + 1 < runs; r += 2)
            std::inplace_merge(byKey.begin() + static_cast<std::ptrdiff_t>(starts[r]),
                               byKey.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]),
                               byKey.begin() + static_cast<std::ptrdiff_t>(starts[r + 2]), keyBefore);
        for (std::size_t r = 0; 2 * r < runs; ++r) starts[r] = starts[2 * r];
        starts[(runs + 1) / 2] = byKey.size();
    }
}

// Each segment's line, numbered in the order the lines are first met, the
// key of each line and the lines in rising key order: a key joins the
// smallest line key within the tolerance of it, else it starts a line of its
// own (the lines of a ToleranceKeyMap filled in the segments' order). False,
// with nothing written, when the cells cannot take a key or the tolerance is
// not above zero (LinesByMap then).
template <bool AlongY>
bool LinesByCells(const MarkerSegmentList& segments, std::vector<std::uint32_t>& lineOf,
                  std::vector<double>& keys, std::vector<std::uint32_t>& byKey) {
    const double tolerance = g_pointTolerance;
    if (!(tolerance > 0.0)) return false;
    LineCells cells(tolerance);
    std::vector<std::uint32_t> lines(segments.size());
    std::vector<double> lineKeys;
    std::uint32_t line = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const MarkerSegment& s = segments[i];
        const double key = AlongY ? s.x1 : s.y1;
        // The segment before mostly lies on the same line.
        if (i == 0 || lineKeys[line] != key) {
            std::int64_t cell = 0;
            if (!cells.CellOf(key, cell)) return false;
            const auto none = static_cast<std::uint32_t>(lineKeys.size());
            line = cells.Find(cell, key, lineKeys, none);
            if (line == none) {
                lineKeys.push_back(key);
                cells.Add(cell, line);
            }
        }
        lines[i] = line;
    }
    // Line keys differ by more than the tolerance: no two are equal.
    byKey.resize(lineKeys.size());
    for (std::uint32_t k = 0; k < byKey.size(); ++k) byKey[k] = k;
    SortLinesByKey(lineKeys, byKey);
    lineOf.swap(lines);
    keys.swap(lineKeys);
    return true;
}

// The same through the ordered map of keys, for any key and tolerance.
void LinesByMap(const MarkerSegmentList& segments, bool alongY, std::vector<std::uint32_t>& lineOf,
                std::vector<double>& keys, std::vector<std::uint32_t>& byKey) {
    // A route's segments mostly follow one another along a line: the line of
    // the segment before is taken again when it is the one the map would
    // find (its key is the same key, and the key before it orders before).
    ToleranceKeyMap<std::uint32_t> lines;
    lineOf.assign(segments.size(), 0);
    auto last = lines.end();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const MarkerSegment& s = segments[i];
        const double key = alongY ? s.x1 : s.y1;
        if (!(last != lines.end() && Lines::SameKey(last->first, key) &&
              (last == lines.begin() || Lines::KeyBefore(std::prev(last)->first, key))))
            last = lines.try_emplace(key, static_cast<std::uint32_t>(lines.size())).first;
        lineOf[i] = last->second;
    }
    keys.assign(lines.size(), 0.0);
    byKey.clear();
    for (const auto& [key, line] : lines) {
        keys[line] = key;
        byKey.push_back(line);
    }
}

// The merge of the segments, each merged segment handed to `out` in turn
// (as MergeVerticalMarkerSegments and MergeHorizontalMarkerSegments list
// them). The segments are fewer than 2^32.
// How many segments, in the order the lines take them, are fetched ahead of
// the line being merged.
constexpr std::size_t kMergePrefetchAhead = 16;

template <bool AlongY, class Out>
void MergeSegments(const MarkerSegmentList& segments, Out&& out) {
    // Each segment's line, numbered in the order the lines are first met,
    // the lines' keys and the lines in rising key order.
    std::vector<std::uint32_t> lineOf, byKey;
    std::vector<double> lineKeys;
    if (!LinesByCells<AlongY>(segments, lineOf, lineKeys, byKey)) LinesByMap(segments, AlongY, lineOf, lineKeys, byKey);
    // The segments' places line by line in rising key order, each line's in
    // their order: per line (by number) its rank and then where its
    // segments go among them.
    std::vector<std::uint32_t> rank(lineKeys.size());
    for (std::uint32_t r = 0; r < byKey.size(); ++r) rank[byKey[r]] = r;
    std::vector<std::size_t> start(lineKeys.size() + 1, 0);
    for (std::uint32_t line : lineOf) ++start[rank[line] + 1];
    for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
    std::vector<std::size_t> next(lineKeys.size());
    for (std::uint32_t line = 0; line < next.size(); ++line) next[line] = start[rank[line]];
    std::vector<std::uint32_t> order(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) order[next[lineOf[i]]++] = static_cast<std::uint32_t>(i);

    // The lines gather their segments from all over the list: the segments
    // a few places ahead in the line order are fetched into the cache while
    // the lines before them merge, so that a line's reads do not each wait.
    MergeScratch scratch;
    const MarkerSegment* all = segments.data();
    const std::size_t total = order.size();
    std::size_t fetched = 0;
    for (std::size_t r = 0; r < byKey.size(); ++r) {
        const std::size_t until = std::min(total, start[r + 1] + kMergePrefetchAhead);
        for (; fetched < until; ++fetched) __builtin_prefetch(all + order[fetched]);
        MergeLine<AlongY>(all, order.data() + start[r], start[r + 1] - start[r], lineKeys[byKey[r]], scratch, out);
    }
}

template <bool AlongY>
MarkerSegmentList MergeSegments(const MarkerSegmentList& segments) {
    MarkerSegmentList out;
    out.reserve(segments.size());
    MergeSegments<AlongY>(segments, [&out](const MarkerSegment& s) { out.push_back(s); });
    return out;
}

enum class MergeMode { None, Vertical, Horizontal };

// The walk of the map writers: every drawing of every colour, drawn into its
// open document (only `document` when one is given) under the document's lock.
void DrawMarkerMap(XqApDocument* document, RouteMarkerMap& map, MergeMode mode) {
    RouteMarkerMap taken;
    taken.swap(map);
    CurrentDocumentScope restore;
    for (auto& [colour, drawings] : taken) {
        for (auto& [path, segments] : drawings) {
            XqApDocument* target = FindOpenDocument(path);
            if (!target || (document && target != document)) continue;
            XQRX10_MakeDocumentCurrent(target, false);
            XqDbDatabase* database = XQRX10_DocumentDatabase(target);
            XqDocLock lock(target);
            // The check layer and the mark data, made ready once for the
            // drawing's segments.
            XqDbObjectId layerId;
            if (segments.empty() || !EnsureCheckLayer(database, layerId)) continue;
            const std::string layer = LayerNameOf(layerId);
            OpenModelSpace modelSpace(database);
            XqDbSegmentPolylines lines(modelSpace.block(), layer, kMarkWidth, MarkData().get());
            // The merged segments are drawn as the merge hands them out,
            // without a list of them.
            const int colourIndex = colour;
            const auto draw = [&lines, colourIndex](const MarkerSegment& s) {
                XqDbObjectId id;
                lines.append({s.x1, s.y1}, {s.x2, s.y2}, colourIndex, id);
            };
            if (mode == MergeMode::Vertical) MergeSegments<true>(segments, draw);
            else if (mode == MergeMode::Horizontal) MergeSegments<false>(segments, draw);
            else
                for (const MarkerSegment& s : segments) draw(s);
        }
    }
}

} // namespace

CurrentDocumentScope::CurrentDocumentScope() : m_document(XQRX10_CurrentDocument(XQRX10_DocumentManager())) {}

CurrentDocumentScope::~CurrentDocumentScope() {
    XqApDocManager* manager = XQRX10_DocumentManager();
    if (!m_document || !manager->isOpen(m_document)) return;
    if (XQRX10_CurrentDocument(manager) != m_document) XQRX10_MakeDocumentCurrent(m_document, false);
}

bool DrawCheckSegment(XqDbDatabase* database, const XqGePoint2d& start, const XqGePoint2d& end, int colorIndex,
                      XqDbObjectId& id) {
    XqDbObjectId layerId;
    if (!EnsureCheckLayer(database, layerId)) return false;
    const std::string layer = LayerNameOf(layerId);
    OpenModelSpace modelSpace(database);
    return XqDbSegmentPolylines(modelSpace.block(), layer, kMarkWidth, MarkData().get())
               .append(start, end, colorIndex, id) == eOk;
}

MarkerSegmentList MergeVerticalMarkerSegments(const MarkerSegmentList& segments) {
    return MergeSegments<true>(segments);
}

MarkerSegmentList MergeHorizontalMarkerSegments(const MarkerSegmentList& segments) {
    return MergeSegments<false>(segments);
}

void DrawRouteMarkers(XqApDocument* document, RouteMarkerMap& map) { DrawMarkerMap(document, map, MergeMode::None); }

void DrawMergedVerticalMarkers(XqApDocument* document, RouteMarkerMap& map) {
    DrawMarkerMap(document, map, MergeMode::Vertical);
}

void DrawMergedHorizontalMarkers(XqApDocument* document, RouteMarkerMap& map) {
    DrawMarkerMap(document, map, MergeMode::Horizontal);
}

void DrawCheckArrow(XqDbObjectId& id, XqDbDatabase* database, const XqGePoint2d& textMin,
                    const XqGePoint2d& textMax, const XqGePoint2d& target, XqDbObjectId layerId, int colorIndex) {
    const XqGePoint2d tail{textMin.x - 1.0, (textMin.y + textMax.y) / 2.0};
    const double dx = tail.x - target.x, dy = tail.y - target.y;
    const double length = std::hypot(dx, dy);
    // A tail on the target gives no direction for the head.
    if (!(length > 0.0)) return;
    const double vx = dx / length * 5.0, vy = dy / length * 5.0;
    auto rotated = [&](double angle) {
        return XqGePoint2d{target.x + vx * std::cos(angle) - vy * std::sin(angle),
                           target.y + vx * std::sin(angle) + vy * std::cos(angle)};
    };
    const double quarter = 0.7853981633974475;
    const XqGePoint2d p2 = rotated(quarter);
    const XqGePoint2d p4 = rotated(quarter - 1.570796326794895);

    XqDbPolyline* arrow = OpenModelSpace(database).add(XQRX10_PolylineConstruct(), id);
    if (!arrow) return;
    const XqGePoint2d points[5] = {tail, target, p2, target, p4};
    for (unsigned i = 0; i < 5; ++i) {
        const double width = i == 1 ? -1.0 : 1.0;
        XQRX10_PolylineAddVertexAt(arrow, i, points[i], 0.0, width, width);
    }
    XQRX10_EntitySetLayer(arrow, LayerNameOf(layerId));
    XQRX10_EntitySetLinetype(arrow, "Continuous");
    XQRX10_EntitySetColorIndex(arrow, colorIndex);
    TagAsMark(arrow);
    XQRX10_CloseObject(arrow);
}

bool DrawAnnotation(XqDbDatabase* database, const std::pair<std::string, std::string>& entry,
                    const AnnotationStyle& style, XqDbObjectId layerId) {
    if (entry.second.empty()) return false;
    XqDbObjectId symbolId;
    if (XQRX10_IdFromHandleText(database, entry.first, symbolId) != XQCORE10_StatusOk) return false;
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(symbolId, XQCORE10_OpenForRead, object) != XQCORE10_StatusOk) return false;
    XqDbBlockReference* symbol = XQRX10_CastBlockReference(object);
    XqDbExtents symbolBox;
    bool hasBox = false;
    XqGePoint3d insertion;
    if (symbol) {
        insertion = XQRX10_BlockRefPosition(symbol);
        hasBox = XQRX10_EntityGeomExtents(symbol, symbolBox) == XQCORE10_StatusOk;
    }
    XQRX10_CloseObject(object);
    if (!symbol) return false;
    if (!hasBox) symbolBox.addPoint(insertion);

    XqDbObjectId textId;
    XqDbMText* text = OpenModelSpace(database).add(XQRX10_MTextConstruct(), textId);
    if (!text) return false;
    XQRX10_MTextSetContents(text, entry.second);
    XQRX10_MTextSetLocation(text, symbolBox.maxPoint);
    XQRX10_EntitySetColorIndex(text, style.textColor);
    XQRX10_EntitySetLayer(text, LayerNameOf(layerId));
    if (style.textHeight > 0) XQRX10_MTextSetTextHeight(text, style.textHeight);
    TagAsMark(text);
    XqDbExtents textBox;
    if (XQRX10_EntityGeomExtents(text, textBox) != XQCORE10_StatusOk) textBox.addPoint(symbolBox.maxPoint);
    XQRX10_CloseObject(text);

    XqDbObjectId arrowId;
    DrawCheckArrow(arrowId, database, textBox.minPoint.to2d(), textBox.maxPoint.to2d(), insertion.to2d(), layerId,
                   style.backgroundColor);
    MakeAnnotationGroup(textId, arrowId, style.backgroundColor);
    return true;
}

bool DrawAnnotations(XqDbDatabase* database, const std::map<std::string, std::string>& annotations,
                     const AnnotationStyle& style) {
    XqDbObjectId layerId;
    if (!EnsureCheckLayer(database, layerId)) return false;
    for (const auto& entry : annotations) DrawAnnotation(database, entry, style, layerId);
    return true;
}

void EraseCheckMarkers(XqDbDatabase* database) {
    // Only the marked entities are walked, and erased at once. The first
    // erase of a drawing (when the window opens, before any mark is drawn)
    // has its database list the marks from then on.
    XqDbBlockTable* table = nullptr;
    if (!database || XQRX10_BlockTable(database, kForRead, table) != eOk) return;
    XqDbBlockTableRecord* model = nullptr;
    const XqStatus opened = XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForRead, model);
    XQRX10_CloseObject(table);
    if (opened != eOk) return;
    XQRX10_EraseBlockEntitiesWithExtendedData(model, kCheckApplication);
    XQRX10_CloseObject(model);
}

void EraseCheckMarkersInProject(XqApDocument* document) {
    std::vector<std::string> paths;
    if (QBPRJ_ProjectIsOpen()) {
        paths = QBPRJ_DrawingListOfKind(3);
    } else if (XqApDocument* current = XQRX10_CurrentDocument(XQRX10_DocumentManager())) {
        paths.push_back(XQRX10_DocumentFileName(current));
    }
    for (const std::string& path : paths) {
        XqApDocument* open = FindOpenDocument(path);
        if (!open || (document && open != document)) continue;
        XqDocLock lock(open);
        EraseCheckMarkers(XQRX10_DocumentDatabase(open));
    }
}
