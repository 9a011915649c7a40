/*
 * Files element pointers under names, with a sorted list of groups that point into one shared
 * member array. Append adds groups in rising name order, which is what lets Locate use a binary
 * search. Find gives a view into the array, while operator[] gives a copy that outlives later
 * changes. The elements themselves are not owned, so clearing drops only the pointers.
 */
#include "engine/modelbuild/ElementGroups.h"

#include <algorithm>
#include <cassert>

const ElementGroups::Group* ElementGroups::Locate(std::string_view name) const {
    const auto it = std::lower_bound(m_groups.begin(), m_groups.end(), name,
                                     [](const Group& g, std::string_view n) { return std::string_view(g.name) < n; });
    // The search stops at the first name not below the one asked: "B" among "A" and "C" lands on
    // "C", so equality must still be tested.
    if (it == m_groups.end() || std::string_view(it->name) != name) return nullptr;
    return &*it;
}

std::span<CSymbolState* const> ElementGroups::Find(std::string_view name) const {
    const Group* group = Locate(name);
    if (group == nullptr) return {};
    return MembersOf(*group);
}

std::vector<CSymbolState*> ElementGroups::operator[](std::string_view name) const {
    const std::span<CSymbolState* const> members = Find(name);
    return {members.begin(), members.end()};
}

void ElementGroups::Reserve(std::size_t groups, std::size_t members) {
    m_groups.reserve(groups);
    m_members.reserve(members);
}

std::span<CSymbolState*> ElementGroups::Append(std::string_view name, std::size_t count) {
    assert(m_groups.empty() || std::string_view(m_groups.back().name) < name);
    const std::size_t begin = m_members.size();
    Group& group = m_groups.emplace_back();
    group.name.assign(name.data(), name.size());
    group.begin = static_cast<std::uint32_t>(begin);
    group.count = static_cast<std::uint32_t>(count);
    // Growing may move the array and end earlier views; the new places stay null until the caller
    // fills them.
    m_members.resize(begin + count, nullptr);
    return {m_members.data() + begin, count};
}

void ElementGroups::Merge(const ElementGroups& more) {
    if (more.empty()) return;
    ElementGroups joined;
    joined.Reserve(m_groups.size() + more.m_groups.size(), m_members.size() + more.m_members.size());
    auto mine = m_groups.begin();
    auto theirs = more.m_groups.begin();
    const auto copy = [](const ElementGroups& from, const Group& group, std::span<CSymbolState*> to) {
        const std::span<CSymbolState* const> members = from.MembersOf(group);
        std::copy(members.begin(), members.end(), to.begin());
    };
    while (mine != m_groups.end() || theirs != more.m_groups.end()) {
        const bool takeMine = theirs == more.m_groups.end() ||
                              (mine != m_groups.end() && std::string_view(mine->name) <= theirs->name);
        // Equal names also set takeMine, so this picks out the shared case: {A, C} with {B, C}
        // files A, B, then one joined C.
        const bool both = takeMine && theirs != more.m_groups.end() && mine->name == theirs->name;
        if (both) {
            const std::span<CSymbolState*> to = joined.Append(mine->name, mine->count + theirs->count);
            copy(*this, *mine, to.first(mine->count));
            copy(more, *theirs, to.subspan(mine->count));
            ++mine;
            ++theirs;
        } else if (takeMine) {
            copy(*this, *mine, joined.Append(mine->name, mine->count));
            ++mine;
        } else {
            copy(more, *theirs, joined.Append(theirs->name, theirs->count));
            ++theirs;
        }
    }
    *this = std::move(joined);
}

void ElementGroups::clear() {
    m_groups.clear();
    m_members.clear();
}
