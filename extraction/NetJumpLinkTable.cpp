/*
 * Turns links filed in arbitrary order into a flat, sorted table and looks them up. Both the
 * constructor and withAdded gather pieces, which are views of net names and pointers to links, and
 * pass them to Build, which groups them by net, sorts each group by key and copies the survivors.
 * The filing, and in withAdded this table too, must therefore stay unchanged until Build returns.
 */
#include "extraction/NetJumpLinkTable.h"

#include "extraction/TextRanks.h"

#include <algorithm>

void NetJumpLinkFiling::file(std::string_view net, const SymKey& key, JumpLink link) {
    // Only the last name is compared, so a net filed again after another gets a second copy; Build
    // groups by text, so both end up under one net.
    if (m_kept.empty() || m_kept.back() != net) m_kept.emplace_back(net);
    m_links.push_back({m_kept.back(), NetJumpLink{key, std::move(link)}});
}

NetJumpLinkTable::NetJumpLinkTable(const NetJumpLinkFiling& filing) {
    std::vector<Piece> pieces;
    pieces.reserve(filing.m_links.size());
    for (const auto& filed : filing.m_links) pieces.push_back({filed.net, &filed.link});
    Build(pieces);
}

NetJumpLinkTable NetJumpLinkTable::withAdded(const NetJumpLinkFiling& filing) const {
    std::vector<Piece> pieces;
    pieces.reserve(m_links.size() + filing.m_links.size());
    for (std::size_t n = 0; n < m_nets.size(); ++n)
        for (const NetJumpLink& link : links(n)) pieces.push_back({m_nets.name(n), &link});
    // Added after the table's own links because Build keeps the later of two equal keys.
    for (const auto& filed : filing.m_links) pieces.push_back({filed.net, &filed.link});
    NetJumpLinkTable table;
    table.Build(pieces);
    return table;
}

// Appends to m_nets and m_links, so it must run on an empty table.
void NetJumpLinkTable::Build(const std::vector<Piece>& pieces) {
    std::vector<std::uint32_t> netRank, netFirst;
    const std::uint32_t nets = RankTexts(pieces.size(), [&](std::size_t i) { return pieces[i].net; }, netRank);
    std::vector<std::uint32_t> order = OrderByRank(netRank, nets, netFirst);
    const auto byKey = [&pieces](std::uint32_t a, std::uint32_t b) { return pieces[a].link->key < pieces[b].link->key; };
    m_nets.reserve(nets);
    m_links.reserve(pieces.size());
    for (std::uint32_t net = 0; net < nets; ++net) {
        const std::size_t begin = netFirst[net], end = netFirst[net + 1];
        // Equal keys must stay in filing order here, or the loop below would keep the wrong link.
        SortStretch(order, begin, end, byKey);
        const auto first = static_cast<std::uint32_t>(m_links.size());
        // With keys 3, 3, 5 the first 3 is skipped, and the second 3 and the 5 are copied.
        for (std::size_t k = begin; k < end; ++k) {
            // Of the links of one jump, filed in a row now, the last filed.
            if (k + 1 < end && pieces[order[k + 1]].link->key == pieces[order[k]].link->key) continue;
            m_links.push_back(*pieces[order[k]].link);
        }
        // Pushed after the net's links, when the end of their range is known.
        m_nets.push_back(pieces[order[begin]].net, first, static_cast<std::uint32_t>(m_links.size()));
    }
}

std::span<const NetJumpLink> NetJumpLinkTable::find(std::string_view net) const {
    const std::size_t place = m_nets.find(net);
    return place == NetNameIndex::npos ? std::span<const NetJumpLink>() : links(place);
}

const JumpLink* FindJumpLink(std::span<const NetJumpLink> links, const SymKey& key) {
    const auto it = std::lower_bound(links.begin(), links.end(), key,
                                     [](const NetJumpLink& link, const SymKey& k) { return link.key < k; });
    // The search stops at the first key not below the one sought, which may be a larger key.
    return it != links.end() && it->key == key ? &it->link : nullptr;
}
