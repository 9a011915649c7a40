/*
 * Gathers pieces, items and lists as index ranges while they are being made, then turns them in
 * one step into spans and addresses over a finished block. Indices come first because the arrays
 * may still grow and move; MoveTo makes the real views once the sizes are known. The finished
 * lists only view their block, so the block's ownership travels with the lists that read it.
 */
#include "ui/drawingdisplay/RouteHighlightLists.h"

#include <iterator>
#include <utility>

// ---------------------------------------------------------------------------
// RouteHighlightLists
// ---------------------------------------------------------------------------
void RouteHighlightLists::clear() {
    m_lists.clear();
    m_blocks.clear();
}

void RouteHighlightLists::InsertEmpty(std::size_t i) {
    m_lists.insert(m_lists.begin() + static_cast<std::ptrdiff_t>(i), RouteHighlightList{});
}

void RouteHighlightLists::Append(RouteHighlightLists&& other) {
    // Inserting a vector's own range into itself is undefined, and the clear at the end would drop
    // every list.
    if (&other == this) return;
    m_lists.insert(m_lists.end(), other.m_lists.begin(), other.m_lists.end());
    // Moving the owning pointer leaves the block itself in place, so the spans copied above stay
    // valid under the new owner.
    m_blocks.insert(m_blocks.end(), std::make_move_iterator(other.m_blocks.begin()),
                    std::make_move_iterator(other.m_blocks.end()));
    other.clear();
}

// ---------------------------------------------------------------------------
// RouteHighlightBuilder
// ---------------------------------------------------------------------------
RouteHighlightBuilder::RouteHighlightBuilder() : m_block(std::make_unique<RouteHighlightBlock>()) {}

RouteHighlightBuilder::~RouteHighlightBuilder() = default;

void RouteHighlightBuilder::Reserve(std::size_t items, std::size_t lists) {
    m_items.reserve(items);
    m_pieces.reserve(items);
    m_block->points.reserve(items * 2);
    m_lists.reserve(lists);
    m_listItems.reserve(items);
}

std::uint32_t RouteHighlightBuilder::PathIndex(std::string_view path) {
    // The test for stored paths matters for an empty path: m_lastPath starts empty too and would
    // match it, giving index 0 before any path is stored.
    if (!m_block->drawingPaths.empty() && path == m_lastPath) return m_lastPathIndex;
    auto it = m_pathIndex.find(path);
    if (it == m_pathIndex.end()) {
        // The key views the block's own copy, not the caller's text.
        const std::string& own = m_block->drawingPaths.emplace_back(path);
        it = m_pathIndex.emplace(own, static_cast<std::uint32_t>(m_block->drawingPaths.size() - 1)).first;
    }
    m_lastPath = it->first;
    m_lastPathIndex = it->second;
    return it->second;
}

void RouteHighlightBuilder::BeginItem() { m_itemFirstPiece = static_cast<std::uint32_t>(m_pieces.size()); }

void RouteHighlightBuilder::AddPiece(std::string_view drawingPath, std::span<const XqGePoint2d> points) {
    const std::uint32_t path = PathIndex(drawingPath);
    // Kept as an offset, since the insert below may move the points: with 10 points held, a piece
    // of 3 is first 10, count 3.
    const auto first = static_cast<std::uint32_t>(m_block->points.size());
    m_block->points.insert(m_block->points.end(), points.begin(), points.end());
    m_pieces.push_back(RawPiece{path, first, static_cast<std::uint32_t>(points.size())});
}

RouteHighlightBuilder::ItemId RouteHighlightBuilder::EndItem() {
    m_items.push_back(RawRange{m_itemFirstPiece, static_cast<std::uint32_t>(m_pieces.size()) - m_itemFirstPiece});
    return static_cast<ItemId>(m_items.size() - 1);
}

RouteHighlightBuilder::ItemId RouteHighlightBuilder::AddItem(const RouteHighlightItem& item) {
    BeginItem();
    for (const RouteHighlightEntry& entry : item) AddPiece(entry.drawingPath, entry.points);
    return EndItem();
}

void RouteHighlightBuilder::AddToList(ItemId item) { m_listItems.push_back(item); }

void RouteHighlightBuilder::EndList() {
    // With 3 items filed before and 2 added since, the range is first 3, count 2, and the next
    // list starts at 5.
    m_lists.push_back(RawRange{m_listFirstItem, static_cast<std::uint32_t>(m_listItems.size()) - m_listFirstItem});
    m_listFirstItem = static_cast<std::uint32_t>(m_listItems.size());
}

void RouteHighlightBuilder::MoveTo(RouteHighlightLists& lists) {
    // The block's arrays are sized once here and never grow after, so the
    // addresses handed out stay put.
    RouteHighlightBlock& block = *m_block;
    const XqGePoint2d* points = block.points.data();
    block.pieces.reserve(m_pieces.size());
    for (const RawPiece& piece : m_pieces)
        block.pieces.emplace_back(block.drawingPaths[piece.path],
                                  std::span<const XqGePoint2d>(points + piece.firstPoint, piece.points));
    block.items.reserve(m_items.size());
    for (const RawRange& item : m_items) block.items.emplace_back(block.pieces.data() + item.first, item.count);
    block.listItems.reserve(m_listItems.size());
    // The id is used as an index without a check, so it must come from an item ended since the
    // last MoveTo; ids restart at 0 with each block.
    for (std::uint32_t item : m_listItems) block.listItems.push_back(&block.items[item]);

    lists.m_lists.reserve(lists.m_lists.size() + m_lists.size());
    for (const RawRange& list : m_lists) lists.m_lists.emplace_back(block.listItems.data() + list.first, list.count);
    // With no closed list nothing would read the block, so it stays here and is freed by the
    // assignment below.
    if (!m_lists.empty()) lists.m_blocks.push_back(std::move(m_block));

    m_block = std::make_unique<RouteHighlightBlock>();
    m_pathIndex.clear();
    // The view pointed into the old block's paths, which this builder no longer owns.
    m_lastPath = {};
    m_lastPathIndex = 0;
    m_pieces.clear();
    m_items.clear();
    m_listItems.clear();
    m_lists.clear();
    m_itemFirstPiece = 0;
    m_listFirstItem = 0;
}
