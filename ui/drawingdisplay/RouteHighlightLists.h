#pragma once
// The highlight lists of the traced routes as the main window holds them.
//
// The items of one route search are made into one block: every point in
// one array, every piece (a point list in one drawing) in another, every
// item a range of pieces, every route's list a range of item addresses. A
// block is made in one go and freed in one go; an item that several routes
// pass (a wire step, a pin's point) stands once in its block and every list
// that passes it holds its address.

#include "ui/drawingdisplay/RouteHighlightData.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One drawn piece of a held highlight item: a point list in one drawing.
struct RouteHighlightPiece {
    RouteHighlightPiece(const std::string& path, std::span<const XqGePoint2d> piecePoints)
        : drawingPath(path), points(piecePoints) {}
    const std::string& drawingPath;
    std::span<const XqGePoint2d> points;
};

// A held highlight item: its pieces in order (none when default made).
using RouteHighlightPieces = std::span<const RouteHighlightPiece>;

// One route's items in order: the first pin's point (unless the route
// starts at an IO output), one item between every two consecutive elements
// (the wire's path, or a straight line across a unit's through link), the
// last pin's point (unless the route ends open). Items are never null.
using RouteHighlightList = std::span<const RouteHighlightPieces* const>;

// The storage of one block's items (see RouteHighlightBuilder).
struct RouteHighlightBlock {
    std::deque<std::string> drawingPaths; // each drawing once; addresses stay put
    std::vector<XqGePoint2d> points;
    std::vector<RouteHighlightPiece> pieces;
    std::vector<RouteHighlightPieces> items;
    std::vector<const RouteHighlightPieces*> listItems;
};

// The lists of every route, in route order, with the blocks they read.
class RouteHighlightLists {
public:
    RouteHighlightLists() = default;
    RouteHighlightLists(RouteHighlightLists&&) noexcept = default;
    RouteHighlightLists& operator=(RouteHighlightLists&&) noexcept = default;
    RouteHighlightLists(const RouteHighlightLists&) = delete;
    RouteHighlightLists& operator=(const RouteHighlightLists&) = delete;

    std::size_t size() const { return m_lists.size(); }
    bool empty() const { return m_lists.empty(); }
    const RouteHighlightList& operator[](std::size_t i) const { return m_lists[i]; }
    const RouteHighlightList& at(std::size_t i) const { return m_lists.at(i); }
    std::vector<RouteHighlightList>::const_iterator begin() const { return m_lists.begin(); }
    std::vector<RouteHighlightList>::const_iterator end() const { return m_lists.end(); }

    // Empties the lists and frees their blocks.
    void clear();
    // An empty list after the last, or before list i.
    void AppendEmpty() { m_lists.emplace_back(); }
    void InsertEmpty(std::size_t i);
    // The other's lists after the last, their blocks with them; the other
    // is left empty.
    void Append(RouteHighlightLists&& other);

private:
    friend class RouteHighlightBuilder;
    std::vector<RouteHighlightList> m_lists;
    std::vector<std::unique_ptr<const RouteHighlightBlock>> m_blocks;
};

// Makes one block: items are made piece by piece and filed in lists; the
// lists made go to a RouteHighlightLists at the end.
class RouteHighlightBuilder {
public:
    using ItemId = std::uint32_t;

    RouteHighlightBuilder();
    ~RouteHighlightBuilder();
    RouteHighlightBuilder(const RouteHighlightBuilder&) = delete;
    RouteHighlightBuilder& operator=(const RouteHighlightBuilder&) = delete;

    // Room for this many items and lists without growing.
    void Reserve(std::size_t items, std::size_t lists);

    // An item from its pieces: BeginItem, AddPiece for each, EndItem (which
    // gives its id). One item is made at a time.
    void BeginItem();
    void AddPiece(std::string_view drawingPath, std::span<const XqGePoint2d> points);
    ItemId EndItem();
    // An item holding the entries of the item given, in order.
    ItemId AddItem(const RouteHighlightItem& item);

    // The item after the last of the list being made; EndList closes that
    // list (an empty one when it holds no item).
    void AddToList(ItemId item);
    void EndList();

    // The lists closed so far after the last of lists, with their block;
    // the builder is left empty, ready for another block.
    void MoveTo(RouteHighlightLists& lists);

private:
    struct RawPiece {
        std::uint32_t path, firstPoint, points;
    };
    struct RawRange {
        std::uint32_t first, count;
    };
    std::uint32_t PathIndex(std::string_view path);

    std::unique_ptr<RouteHighlightBlock> m_block;
    std::unordered_map<std::string_view, std::uint32_t> m_pathIndex; // views of the block's paths
    std::string_view m_lastPath; // the block's path last looked up
    std::uint32_t m_lastPathIndex = 0;
    std::vector<RawPiece> m_pieces;
    std::vector<RawRange> m_items;
    std::vector<std::uint32_t> m_listItems;
    std::vector<RawRange> m_lists;
    std::uint32_t m_itemFirstPiece = 0;
    std::uint32_t m_listFirstItem = 0;
};
