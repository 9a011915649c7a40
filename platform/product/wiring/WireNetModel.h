#pragma once
// Inside the wiring library: what a network holds and how it is built from
// its drawings.

#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/wiring/WireNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace wirenet {

// The anchor of an item inside one network: drawing index, handle, sub.
using Anchor = std::tuple<std::uint32_t, std::uint64_t, std::int32_t>;
// The value's bits spread over every bit of the result, for hash tables of
// a power of two (the finisher of splitmix64).
inline std::uint64_t SpreadBits(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebULL;
    h ^= h >> 31;
    return h;
}

// Anchor -> model index (0 or more), filed once by a build and then only
// looked up: open addressing in one array, so that a lookup touches one or
// two slots. A slot holds a part of the anchor's hash and the number of its
// entry only (eight bytes, so that the table stays small); the entries
// (anchor and index) lie in the order first filed.
class AnchorIndex {
public:
    // Files the index under the anchor, replacing an earlier one.
    void set(const Anchor& anchor, int index);
    // The index filed under the anchor; -1 when there is none.
    int find(const Anchor& anchor) const;
    // Whether the index is filed under some anchor (find gives it back for
    // that anchor): an index a later filing replaced is not.
    bool files(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < m_filed.size() && m_filed[index];
    }
    // Room for count anchors without a regrowth.
    void reserve(std::size_t count);
    // The anchor's hash, made once for a filling that asks for each slot
    // ahead (prefetchHashed, a hint only: nothing changes) before its set.
    static std::uint64_t hash(const Anchor& anchor) {
        return SpreadBits(std::get<1>(anchor) ^ (static_cast<std::uint64_t>(std::get<0>(anchor)) << 40) ^
                          static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::get<2>(anchor))) *
                              0x9e3779b97f4a7c15ULL);
    }
    void prefetchHashed(std::uint64_t hash) const {
        // No test for an empty table (where this asks for the array's start,
        // reckoned as a number, which a prefetch may): a prefetch behind a
        // branch of its own is left out by the compiler.
        const auto at = reinterpret_cast<std::uintptr_t>(m_slots.data()) +
                        (static_cast<std::size_t>(hash) & m_mask) * sizeof(Slot);
        __builtin_prefetch(reinterpret_cast<const void*>(at));
    }
    // set(anchor, index) for the anchor of the hash.
    void setHashed(const Anchor& anchor, std::uint64_t hash, int index);
    std::size_t size() const { return m_entries.size(); }

private:
    struct Slot {
        std::uint32_t tag = 0; // the high half of the anchor's hash
        int entry = -1;        // into m_entries; -1: a free slot
    };
    struct Entry {
        Anchor anchor;
        int index = -1;
    };
    // The slot of the anchor of the hash, or the free slot where it would go.
    std::size_t SlotOf(const Anchor& anchor, std::uint64_t hash) const;
    void Rehash(std::size_t slots);

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0; // m_slots.size() - 1; 0 while there is no slot
    std::vector<Entry> m_entries; // one per anchor filed, in the order first filed
    std::vector<char> m_filed;    // by index: filed under an anchor
};

// A grid of square cells; each cell lists the elements registered in it, in
// the order they were registered (an element once however often its boxes
// touch the cell in a row). A segment is registered in every cell that holds
// a point within the tolerance of it, so a point finds every segment it lies
// on in its own cell. The cells of each sheet (a drawing of a network, with
// coordinates of its own) lie apart from every other sheet's, so that a cell
// lists one sheet's elements. Built in two steps: every element added, then
// finish(); or by build() from a walk of the elements. The lookups answer
// from then on (before, they find nothing). The cells lie in one array:
// addressed by sheet, column and row over the extent of what was added when
// that is compact (the usual drawing), else found through an open-addressed
// table of the cells that hold anything.
class Grid {
public:
    explicit Grid(double cell) : m_cell(cell), m_perCell(1.0 / cell) {}
    // The column or row of a coordinate: floor(v * (1 / cell)), without a
    // division or a call into the maths library (a cut toward zero, one less
    // below zero when that cut something off). The product keeps the order
    // of the coordinates (a larger one never has a smaller column), which is
    // all the grid asks: a point within a box lies in one of its cells.
    // Coordinates more than 2^52 cells out keep to the column of 2^52 on
    // their side, so that columns, their differences and their counts stay
    // well within a long long however far a drawing reaches. (The samples
    // along a long slanted segment are as many as its length holds half
    // cells: the build keeps them few by cells at least the wires' mean
    // length.)
    long long index(double v) const {
        const double q = v * m_perCell;
        if (!(q > -kFarthest && q < kFarthest)) return q > 0.0 ? kFarthestIndex : -kFarthestIndex;
        const auto cut = static_cast<long long>(q);
        return cut - (static_cast<double>(cut) > q ? 1 : 0);
    }
    // Room for count registrations (an element in one cell each) before
    // the adding grows its list.
    void reserve(std::size_t count) { m_added.reserve(count); }
    // Registers the element in every cell of the sheet the box touches.
    void addBox(int element, double x0, double y0, double x1, double y1, std::uint32_t sheet = 0);
    // Registers a segment in every cell of the sheet that holds a point
    // within tol of it.
    void addSegment(int element, const XqGeLineSeg2d& s, double tol, std::uint32_t sheet = 0);
    // Ends the adding: the lists of the cells are laid out for the lookups.
    void finish();
    // What a walk of build() adds lies within: every box, and every
    // segment with the tolerance around it, within x0..x1 and y0..y1, on a
    // sheet below sheets.
    struct Bound {
        double x0, y0, x1, y1;
        std::uint32_t sheets;
    };
    // Builds a grid nothing was added to from the elements that
    // each(grid) adds (by addBox and addSegment, the same ones in the same
    // order on every call): the same lists as the adding and finish() make.
    // Where the cells by column and row over the bound are few for about
    // expected registrations, each is called once and a cell and an element
    // are kept a listing (a third of a registration); else, or when an
    // element's cells leave the bound, each is called (once more) to add and
    // finish as above.
    template <class EachElement> void build(EachElement&& each, const Bound& bound, std::size_t expected) {
        if (LayOut(bound, expected)) {
            m_pass = Pass::List;
            each(*this);
            m_pass = Pass::Register;
            if (ListsLaidOut()) return;
        }
        reserve(expected);
        each(*this);
        finish();
    }
    // The elements of the sheet's cell holding the point (asked for at every
    // wire end and pin of a build: the cells by column and row answer here).
    std::span<const int> at(const XqGePoint2d& p, std::uint32_t sheet = 0) const {
        const long long x = index(p.x), y = index(p.y);
        if (!m_dense) return Elements(CellNumber(x, y, sheet));
        const long long dense = DenseCell(x, y, sheet);
        if (dense < 0) return {};
        const auto cell = static_cast<std::size_t>(dense);
        const int* elements = m_elements.data();
        return std::span<const int>(elements + m_start[cell], elements + m_start[cell + 1]);
    }
    // The elements of every cell of the sheet the box touches (may hold
    // repeats); false when the box covers too many cells to be worth
    // walking.
    bool inBox(double x0, double y0, double x1, double y1, std::vector<int>& out, std::uint32_t sheet = 0) const;
    // Whether the cells are addressed by column and row (else by the table).
    bool dense() const { return m_dense; }

private:
    // The cell of the sheet, column and row when the cells are addressed by
    // them; -1 outside the grid. Below the first column or row the
    // difference wraps to a large unsigned number, as far beyond the last.
    long long DenseCell(long long x, long long y, std::uint32_t sheet) const {
        const auto column = static_cast<unsigned long long>(x) - static_cast<unsigned long long>(m_x0);
        const auto row = static_cast<unsigned long long>(y) - static_cast<unsigned long long>(m_y0);
        if (column >= static_cast<unsigned long long>(m_columns) || row >= static_cast<unsigned long long>(m_rows) ||
            sheet >= m_sheets)
            return -1;
        const auto rows = static_cast<unsigned long long>(m_rows);
        return static_cast<long long>((sheet * rows + row) * static_cast<unsigned long long>(m_columns) + column);
    }
    // Registers the element in every cell of the sheet from column x0 and
    // row y0 to column x1 and row y1 (none when x0 > x1 or y0 > y1).
    void addCells(int element, long long x0, long long y0, long long x1, long long y1, std::uint32_t sheet);
    // The passes of build() (Register: the adding of registrations, as
    // outside build()).
    enum class Pass : std::uint8_t { Register, List };
    // What the list pass does for the cells of a box.
    void ListCells(int element, long long x0, long long y0, long long x1, long long y1, std::uint32_t sheet);
    // Whether the cells by column and row over the bound are compact for
    // expected registrations; if so, laid out so.
    bool LayOut(const Bound& bound, std::size_t expected);
    // After the list pass: the lists of the cells laid out; false (the grid
    // as new) when an element's cells left the bound.
    bool ListsLaidOut();
    // The cells by column and row from the extent of what was added, when
    // it is compact for the count of registrations (see finish()).
    bool DenseExtent(unsigned long long registrations);

    struct Slot {
        long long x = 0, y = 0;
        std::uint32_t sheet = 0;
        int cell = -1; // -1: a free slot
    };
    struct Registration {
        long long x, y;
        int element;
        std::uint32_t sheet;
    };
    // The slot of the cell at (x, y) of the sheet, or the free slot where it
    // would go.
    std::size_t SlotOf(long long x, long long y, std::uint32_t sheet) const;
    // The number of the cell at (x, y) of the sheet in the table, made when
    // it is new.
    int CellAt(long long x, long long y, std::uint32_t sheet);
    // The number of the cell at (x, y) of the sheet; -1 when it holds
    // nothing.
    int CellNumber(long long x, long long y, std::uint32_t sheet) const;
    std::span<const int> Elements(int cell) const;

    static constexpr long long kFarthestIndex = 1LL << 52;
    static constexpr double kFarthest = static_cast<double>(kFarthestIndex);

    double m_cell;
    double m_perCell; // 1 / m_cell
    // While adding: the registrations in order, and the columns, rows and
    // sheets they span (when there is one).
    std::vector<Registration> m_added;
    long long m_addedX0 = 0, m_addedX1 = 0, m_addedY0 = 0, m_addedY1 = 0;
    std::uint32_t m_addedSheets = 0; // the last sheet + 1
    Pass m_pass = Pass::Register;
    // In the list pass: the cell and element of each listing, the last
    // element listed in each cell, and whether a cell fell outside the
    // bound.
    struct Listing {
        int cell;
        int element;
    };
    std::vector<Listing> m_listings;
    std::vector<int> m_last;
    bool m_outside = false;
    // After finish(): dense, the cell at (x, y) of sheet s is number (s *
    // m_rows + y - m_y0) * m_columns + (x - m_x0); else the table numbers
    // the cells.
    bool m_dense = false;
    long long m_x0 = 0, m_y0 = 0, m_columns = 0, m_rows = 0;
    std::uint32_t m_sheets = 0;
    std::vector<Slot> m_slots;
    std::size_t m_cellCount = 0;
    // After finish(): the elements of cell c are m_elements[m_start[c] ..
    // m_start[c + 1]).
    std::vector<int> m_start;
    std::vector<int> m_elements;
};

// One drawing of a network.
struct Drawing {
    std::string path;           // the drawing path reported (the real file's)
    SymDrawing hold;            // keeps the database alive
    XqDbDatabase* database = nullptr;
    bool byDatabase = false;    // opened from a database: rebuilt from it, not from the file
    std::string layerPattern = "WIRE*";
};

struct Wire {
    std::uint32_t drawing = 0;
    int segment = 0;            // segment index in the entity (0 for a LINE)
    XqDbHandle handle;          // the LINE or LWPOLYLINE
    XqGeLineSeg2d line;
    std::uint64_t order = 0;    // place in the drawing's file order
    std::uint32_t layer = 0;    // into Model::layers
    int net = -1;
};

// What a symbol's IDENT makes of it for the joining of nets.
enum class JumpKind : std::uint8_t {
    None,   // no sheet jump
    Target, // NXTO
    Source, // NXFR or NXFRP
};

// A node is read on every call that names it or one of its pins: it keeps
// what those calls and the build need, and no texts, so that the nodes lie
// close together.
struct Node {
    std::uint32_t drawing = 0;
    JumpKind jump = JumpKind::None;
    XqDbHandle handle;
    std::uint64_t order = 0;
    std::span<int> connections; // indices into Model::pins of its pins on a net, pin order
};

// One pin of one symbol. It is a connection when it lies on a net. It
// carries its symbol's drawing and handle (its anchor's), so that a call on
// a connection need not read the node.
struct Pin {
    int node = -1;
    int number = 0;
    int net = -1;
    std::uint32_t drawing = 0;  // the node's
    XqDbHandle handle;          // the node's
    XqGePoint2d point;
    std::uint64_t order = 0;    // symbol's file order * 1024 + pin number
};

// The lists of a net and of a node are runs of lists the model holds (see
// Model::lists).
struct Net {
    std::span<int> wires;       // file order
    std::span<int> pins;        // drawing, symbol order, pin number
    std::span<int> nodes;       // order of first pin
    std::string wireName;       // "" when unnamed
    std::string name;           // unique name
    std::uint32_t home = 0;     // drawing that numbers it
    int number = 0;             // 1-based number among the nets of its home drawing
    Anchor anchor;
    int group = -1;
};

struct Group {
    std::string name;
    std::span<int> nets; // net order, a run of Model::groupNets
};

// The built network: every vector is replaced as a whole by a build. Moved,
// never copied: the lists of the nets and nodes point into its arrays.
struct Model {
    Model() = default;
    Model(Model&&) noexcept = default;
    Model& operator=(Model&&) noexcept = default;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    std::vector<Wire> wires;
    std::vector<Node> nodes;
    std::vector<Pin> pins;
    std::vector<Net> nets;
    std::vector<Group> groups;
    std::vector<std::string> layers; // the wires' layer names, each once
    // The nets' wires, pins and nodes, the nodes' connections and the
    // groups' nets, each list one run of an array (one array a kind of
    // list).
    std::vector<int> netWires, netPins, netNodes, nodeConnections, groupNets;
    // The wires (0 .. wires.size() - 1, each in every cell within the
    // tolerance of it) and the pins (wires.size() + the pin's index, each in
    // the cells within the tolerance of its point), for the point test.
    Grid cells{1.0};
    double cell = 1.0;

    // The anchor of the element of the kind at the index (in the model).
    Anchor anchorAt(WireNetItemKind kind, int index) const {
        switch (kind) {
        case WireNetItemKind::Group: return nets[static_cast<std::size_t>(groups[index].nets.front())].anchor;
        case WireNetItemKind::Net: return nets[index].anchor;
        case WireNetItemKind::Node: return {nodes[index].drawing, nodes[index].handle.value(), 0};
        case WireNetItemKind::Wire: return {wires[index].drawing, wires[index].handle.value(), wires[index].segment};
        case WireNetItemKind::Connection: return {pins[index].drawing, pins[index].handle.value(), pins[index].number};
        case WireNetItemKind::None: break;
        }
        return {};
    }
    // Whether the index names an element of the kind that has an item: in
    // the model, and for a pin one on a net. No two elements of a kind share
    // an anchor (a database gives each object a handle of its own; a wire's
    // segment, a pin's number and a net's first element are its own), so
    // that such an element is the one its anchor names.
    bool names(WireNetItemKind kind, int index) const {
        if (index < 0) return false;
        const auto at = static_cast<std::size_t>(index);
        return at < elementCount(kind) && (kind != WireNetItemKind::Connection || pins[at].net >= 0);
    }
    // The elements of the kind in the model (for connections every pin:
    // those on a net have items).
    std::size_t elementCount(WireNetItemKind kind) const {
        switch (kind) {
        case WireNetItemKind::Group: return groups.size();
        case WireNetItemKind::Net: return nets.size();
        case WireNetItemKind::Node: return nodes.size();
        case WireNetItemKind::Wire: return wires.size();
        case WireNetItemKind::Connection: return pins.size();
        case WireNetItemKind::None: break;
        }
        return 0;
    }
    // The index of the element of the kind that has the anchor; -1 when
    // there is none. The lookup of a kind is filed on its first use (most
    // items are found by the place they carry, and most networks are never
    // asked for an anchor alone).
    int find(WireNetItemKind kind, const Anchor& anchor) const;

private:
    static constexpr int kKinds = 6; // by WireNetItemKind
    mutable AnchorIndex m_byAnchor[kKinds];
    mutable bool m_filed[kKinds] = {};
};

// Builds the model of the drawings with the tolerance; joinJumps joins the
// nets of sheet jumps with the same NX_REF_CODE.
Model BuildModel(const std::vector<Drawing>& drawings, double tolerance, bool joinJumps);

} // namespace wirenet

class WireNetwork {
public:
    std::uint64_t serial = 0;
    bool project = false;       // joins sheet jumps
    double tolerance = 0.01;
    std::vector<wirenet::Drawing> drawings;
    wirenet::Model model;
};
