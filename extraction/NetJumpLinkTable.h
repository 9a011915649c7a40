#pragma once
// The sheet jumps on each net: net name -> jump symbol -> its connection
// point and its partners, read in the order of the net names, then of the
// jumps' keys. Like NetGeometryTable, filed first (NetJumpLinkFiling) and
// made at once: one array of nets and one of links, each net's links side
// by side.

#include "extraction/NetNameIndex.h"
#include "extraction/SymKey.h"
#include "platform/cad/core/XqGeometry.h"

#include <cstddef>
#include <deque>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A sheet-jump symbol on a net: its connection point and its partners.
struct JumpLink {
    XqGePoint2d point;
    std::set<SymKey> partners;
};

// One jump of a net's links.
struct NetJumpLink {
    SymKey key;
    JumpLink link;
};

// The links of a table as they are filed.
class NetJumpLinkFiling {
public:
    NetJumpLinkFiling() = default;
    NetJumpLinkFiling(const NetJumpLinkFiling&) = delete;
    NetJumpLinkFiling& operator=(const NetJumpLinkFiling&) = delete;
    NetJumpLinkFiling(NetJumpLinkFiling&&) = default;
    NetJumpLinkFiling& operator=(NetJumpLinkFiling&&) = default;

    // Files the jump's link under the net (the text is copied); a link filed
    // later for the same jump on the same net replaces it.
    void file(std::string_view net, const SymKey& key, JumpLink link);
    bool empty() const { return m_links.empty(); }

private:
    friend class NetJumpLinkTable;
    struct Filed {
        std::string_view net;
        NetJumpLink link;
    };
    std::vector<Filed> m_links;
    std::deque<std::string> m_kept; // the net names, which stay in place as more come
};

class NetJumpLinkTable {
public:
    // One net: its name and its links in key order.
    struct Net {
        std::string_view name;
        std::span<const NetJumpLink> links;
    };
    using iterator = NetPlaceIterator<NetJumpLinkTable, Net>;

    NetJumpLinkTable() = default;
    explicit NetJumpLinkTable(const NetJumpLinkFiling& filing);
    // A table of this one's links and the filing's; a link of the filing
    // replaces this one's of the same jump on the same net.
    NetJumpLinkTable withAdded(const NetJumpLinkFiling& filing) const;

    // The number of nets.
    std::size_t size() const { return m_nets.size(); }
    bool empty() const { return m_nets.empty(); }
    std::string_view name(std::size_t net) const { return m_nets.name(net); }
    std::span<const NetJumpLink> links(std::size_t net) const {
        return std::span<const NetJumpLink>(m_links.data() + m_nets.begin(net), m_nets.end(net) - m_nets.begin(net));
    }
    Net net(std::size_t place) const { return {name(place), links(place)}; }
    // The net's links; empty when the table holds no net of that name.
    std::span<const NetJumpLink> find(std::string_view net) const;
    bool contains(std::string_view net) const { return m_nets.find(net) != NetNameIndex::npos; }
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, m_nets.size()}; }

private:
    struct Piece {
        std::string_view net;
        const NetJumpLink* link;
    };
    void Build(const std::vector<Piece>& pieces);

    NetNameIndex m_nets;
    std::vector<NetJumpLink> m_links;
};

// The jump's link among one net's links (in key order); null when none.
const JumpLink* FindJumpLink(std::span<const NetJumpLink> links, const SymKey& key);
