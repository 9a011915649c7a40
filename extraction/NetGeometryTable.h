#pragma once
// A flat table of net geometry: net name -> drawing path -> items
// (connection points or wire segments), read in the order of the net
// names, then of the drawing paths, then of the items as they were filed.
//
// The items are filed first (NetGeometryFiling), in any order, and the table
// is made from the filing at once: one array of nets, one of drawings and
// one of items, each net's drawings and each drawing's items side by side,
// instead of a map node per net and drawing and a list per drawing. A table
// is not changed once made; withAdded makes a new one with more items.
// Texts are compared as std::string_view compares them (bytes).

#include "extraction/NetNameIndex.h"
#include "extraction/TextRanks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One drawing of a net: its path and its items in the order filed.
template <class Item>
struct NetDrawing {
    std::string_view path;
    std::span<const Item> items;
};

namespace netgeometry {
struct DrawingEntry {
    std::uint32_t path, pathSize; // in the table's path texts
    std::uint32_t begin, end;     // in the table's items
};
} // namespace netgeometry

// The drawings of one net in the order of their paths; empty for a net the
// table does not hold. A view into its table, good while the table lives
// unchanged.
template <class Item>
class NetDrawings {
    using Entry = netgeometry::DrawingEntry;

public:
    class iterator {
    public:
        using value_type = NetDrawing<Item>;
        using difference_type = std::ptrdiff_t;
        struct Arrow {
            NetDrawing<Item> drawing;
            const NetDrawing<Item>* operator->() const { return &drawing; }
        };
        iterator() = default;
        NetDrawing<Item> operator*() const {
            return {std::string_view(m_text + m_entry->path, m_entry->pathSize),
                    std::span<const Item>(m_items + m_entry->begin, m_entry->end - m_entry->begin)};
        }
        Arrow operator->() const { return {**this}; }
        iterator& operator++() {
            ++m_entry;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++m_entry;
            return before;
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.m_entry == b.m_entry; }

    private:
        friend class NetDrawings;
        iterator(const Entry* entry, const char* text, const Item* items)
            : m_entry(entry), m_text(text), m_items(items) {}
        const Entry* m_entry = nullptr;
        const char* m_text = nullptr;
        const Item* m_items = nullptr;
    };

    NetDrawings() = default;
    NetDrawings(const Entry* first, const Entry* last, const char* text, const Item* items)
        : m_first(first), m_last(last), m_text(text), m_items(items) {}

    bool empty() const { return m_first == m_last; }
    std::size_t size() const { return static_cast<std::size_t>(m_last - m_first); }
    iterator begin() const { return {m_first, m_text, m_items}; }
    iterator end() const { return {m_last, m_text, m_items}; }
    NetDrawing<Item> front() const { return *begin(); }
    // The drawing of exactly that path; end() when the net has none.
    iterator find(std::string_view path) const {
        constexpr std::size_t kReadInOrder = 8;
        if (size() <= kReadInOrder) {
            for (const Entry* e = m_first; e != m_last; ++e)
                if (PathOf(*e) == path) return {e, m_text, m_items};
            return end();
        }
        const Entry* low = m_first;
        const Entry* high = m_last;
        while (low < high) {
            const Entry* mid = low + (high - low) / 2;
            if (PathOf(*mid) < path) low = mid + 1;
            else high = mid;
        }
        return low != m_last && PathOf(*low) == path ? iterator(low, m_text, m_items) : end();
    }
    // The items of the drawing of exactly that path; empty when none.
    std::span<const Item> itemsOf(std::string_view path) const {
        const iterator it = find(path);
        return it == end() ? std::span<const Item>() : (*it).items;
    }
    // One view of the same net's drawings of the same table.
    friend bool operator==(const NetDrawings& a, const NetDrawings& b) {
        return a.m_first == b.m_first && a.m_last == b.m_last;
    }

private:
    std::string_view PathOf(const Entry& e) const { return std::string_view(m_text + e.path, e.pathSize); }

    const Entry* m_first = nullptr;
    const Entry* m_last = nullptr;
    const char* m_text = nullptr;
    const Item* m_items = nullptr;
};

template <class Item>
class NetGeometryTable;

// The items of a table as they are filed.
template <class Item>
class NetGeometryFiling {
public:
    NetGeometryFiling() = default;
    NetGeometryFiling(const NetGeometryFiling&) = delete;
    NetGeometryFiling& operator=(const NetGeometryFiling&) = delete;
    NetGeometryFiling(NetGeometryFiling&&) = default;
    NetGeometryFiling& operator=(NetGeometryFiling&&) = default;

    // Files the item under the net and drawing, after those filed there
    // before. The two texts are not copied: they must stay in place,
    // unchanged, until the table is made (pooled texts); an item of the same
    // two texts at the same places as the one before goes on its run.
    void add(std::string_view net, std::string_view path, const Item& item) {
        if (m_runs.empty() || !SamePlace(m_runs.back().net, net) || !SamePlace(m_runs.back().path, path))
            m_runs.push_back({net, path, m_items.size(), m_items.size()});
        m_items.push_back(item);
        m_runs.back().end = m_items.size();
    }
    // Files count items, itemAt(0) to itemAt(count - 1), under the net and
    // drawing, as add() of each in turn files them: the run's place is
    // checked once rather than item by item. Nothing is filed for no item.
    template <class ItemAt>
    void addRun(std::string_view net, std::string_view path, std::size_t count, ItemAt itemAt) {
        if (count == 0) return;
        if (m_runs.empty() || !SamePlace(m_runs.back().net, net) || !SamePlace(m_runs.back().path, path))
            m_runs.push_back({net, path, m_items.size(), m_items.size()});
        for (std::size_t i = 0; i < count; ++i) m_items.push_back(itemAt(i));
        m_runs.back().end = m_items.size();
    }
    // Files the items under the net and drawing, after those filed there
    // before; with no item the drawing is filed all the same. The texts are
    // copied.
    void file(std::string_view net, std::string_view path, std::span<const Item> items) {
        const std::string_view keptNet = Keep(net), keptPath = Keep(path);
        m_runs.push_back({keptNet, keptPath, m_items.size(), m_items.size()});
        m_items.insert(m_items.end(), items.begin(), items.end());
        m_runs.back().end = m_items.size();
    }
    void file(std::string_view net, std::string_view path, std::initializer_list<Item> items) {
        file(net, path, std::span<const Item>(items.begin(), items.size()));
    }
    bool empty() const { return m_runs.empty(); }
    std::size_t itemCount() const { return m_items.size(); }
    // Room for items and runs in all, so that filing as many moves nothing.
    void reserve(std::size_t items, std::size_t runs) {
        m_items.reserve(items);
        m_runs.reserve(runs);
    }

private:
    friend class NetGeometryTable<Item>;
    struct Run {
        std::string_view net, path;
        std::size_t begin, end; // in m_items
    };
    static bool SamePlace(std::string_view a, std::string_view b) {
        return a.data() == b.data() && a.size() == b.size();
    }
    std::string_view Keep(std::string_view text) {
        if (!m_kept.empty() && m_kept.back() == text) return m_kept.back();
        return m_kept.emplace_back(text);
    }

    std::vector<Run> m_runs;
    std::vector<Item> m_items;
    std::deque<std::string> m_kept; // the texts of file(), which stay in place as more come
};

template <class Item>
class NetGeometryTable {
public:
    // One net: its name and its drawings.
    struct Net {
        std::string_view name;
        NetDrawings<Item> drawings;
    };
    using iterator = NetPlaceIterator<NetGeometryTable, Net>;

    NetGeometryTable() = default;
    // The filing's items by net name, then drawing path, then as filed.
    explicit NetGeometryTable(const NetGeometryFiling<Item>& filing) {
        std::vector<Piece> pieces;
        pieces.reserve(filing.m_runs.size());
        AddPieces(filing, pieces);
        Build(pieces, filing.m_items.size());
    }
    // A table of this one's items and the filing's, the filing's after this
    // one's in each net and drawing.
    NetGeometryTable withAdded(const NetGeometryFiling<Item>& filing) const {
        std::vector<Piece> pieces;
        pieces.reserve(m_drawings.size() + filing.m_runs.size());
        for (std::size_t n = 0; n < m_nets.size(); ++n)
            for (const NetDrawing<Item>& drawing : drawings(n)) pieces.push_back({m_nets.name(n), drawing.path, drawing.items});
        AddPieces(filing, pieces);
        NetGeometryTable table;
        table.Build(pieces, m_items.size() + filing.m_items.size());
        return table;
    }

    // The number of nets.
    std::size_t size() const { return m_nets.size(); }
    bool empty() const { return m_nets.empty(); }
    std::size_t itemCount() const { return m_items.size(); }
    std::string_view name(std::size_t net) const { return m_nets.name(net); }
    NetDrawings<Item> drawings(std::size_t net) const {
        const netgeometry::DrawingEntry* entries = m_drawings.data();
        return {entries + m_nets.begin(net), entries + m_nets.end(net), m_paths.data(), m_items.data()};
    }
    Net net(std::size_t place) const { return {name(place), drawings(place)}; }
    // The net's drawings; empty when the table holds no net of that name.
    NetDrawings<Item> find(std::string_view net) const {
        const std::size_t place = m_nets.find(net);
        return place == NetNameIndex::npos ? NetDrawings<Item>() : drawings(place);
    }
    bool contains(std::string_view net) const { return m_nets.find(net) != NetNameIndex::npos; }
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, m_nets.size()}; }

private:
    struct Piece {
        std::string_view net, path;
        std::span<const Item> items;
    };
    static void AddPieces(const NetGeometryFiling<Item>& filing, std::vector<Piece>& pieces) {
        for (const auto& run : filing.m_runs)
            pieces.push_back({run.net, run.path,
                              std::span<const Item>(filing.m_items.data() + run.begin, run.end - run.begin)});
    }

    // Lays the pieces out by net, then path, then the order given.
    void Build(const std::vector<Piece>& pieces, std::size_t items) {
        std::vector<std::uint32_t> netRank, pathRank, netFirst;
        const std::uint32_t nets = RankTexts(pieces.size(), [&](std::size_t i) { return pieces[i].net; }, netRank);
        const std::uint32_t paths = RankTexts(pieces.size(), [&](std::size_t i) { return pieces[i].path; }, pathRank);
        std::vector<std::uint32_t> order = OrderByRank(netRank, nets, netFirst);
        const auto byPath = [&pathRank](std::uint32_t a, std::uint32_t b) { return pathRank[a] < pathRank[b]; };
        std::vector<std::uint32_t> pathText(paths, ~std::uint32_t{0}); // where each path's text lies in m_paths
        {
            // The names' bytes: the first piece of each net names it.
            std::size_t nameBytes = 0;
            for (std::uint32_t net = 0; net < nets; ++net) nameBytes += pieces[order[netFirst[net]]].net.size();
            m_nets.reserve(nets, nameBytes);
        }
        // At most a drawing a piece. Every piece's items are laid out once:
        // the items' array is made whole, then filled in place.
        m_drawings.reserve(pieces.size());
        m_items.resize(items);
        std::size_t filled = 0;
        for (std::uint32_t net = 0; net < nets; ++net) {
            const std::size_t begin = netFirst[net], end = netFirst[net + 1];
            SortStretch(order, begin, end, byPath);
            const auto firstDrawing = static_cast<std::uint32_t>(m_drawings.size());
            for (std::size_t k = begin; k < end; ++k) {
                const Piece& piece = pieces[order[k]];
                const std::uint32_t path = pathRank[order[k]];
                if (k == begin || path != pathRank[order[k - 1]]) {
                    if (pathText[path] == ~std::uint32_t{0}) {
                        pathText[path] = static_cast<std::uint32_t>(m_paths.size());
                        m_paths.append(piece.path);
                    }
                    const auto at = static_cast<std::uint32_t>(filled);
                    m_drawings.push_back({pathText[path], static_cast<std::uint32_t>(piece.path.size()), at, at});
                }
                std::copy(piece.items.begin(), piece.items.end(), m_items.begin() + static_cast<std::ptrdiff_t>(filled));
                filled += piece.items.size();
                m_drawings.back().end = static_cast<std::uint32_t>(filled);
            }
            m_nets.push_back(pieces[order[begin]].net, firstDrawing, static_cast<std::uint32_t>(m_drawings.size()));
        }
    }

    NetNameIndex m_nets;
    std::vector<netgeometry::DrawingEntry> m_drawings;
    std::vector<Item> m_items;
    std::string m_paths;
};
