#pragma once
// The elements of a build by the name of their device: one group per name,
// in name order (unsigned bytes, a shorter name before a longer one it
// begins), each group's members in the order they were made. The members
// of every group lie in one array, group after group, so that filing a
// group allocates nothing of its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CSymbolState;

class ElementGroups {
public:
    struct Group {
        std::string name;
        std::uint32_t begin = 0; // its first member's place in the members
        std::uint32_t count = 0;
    };

    bool empty() const { return m_groups.empty(); }
    std::size_t size() const { return m_groups.size(); }
    // The groups in name order.
    const std::vector<Group>& Groups() const { return m_groups; }
    std::span<CSymbolState* const> MembersOf(const Group& group) const {
        return {m_members.data() + group.begin, group.count};
    }
    // The members of the group of that name; empty when there is none.
    std::span<CSymbolState* const> Find(std::string_view name) const;
    // A copy of the members of the group of that name (empty: none).
    std::vector<CSymbolState*> operator[](std::string_view name) const;
    // 1 when a group of that name is filed, else 0.
    std::size_t count(std::string_view name) const { return Locate(name) != nullptr ? 1 : 0; }

    // Room for this many groups and members without growing.
    void Reserve(std::size_t groups, std::size_t members);
    // Files a group after the last; its name must follow the last one's.
    // The room handed back, `count` members, is valid until the next call.
    std::span<CSymbolState*> Append(std::string_view name, std::size_t count);
    // Joins `more` in name order; a name filed in both keeps these members
    // first, then those of `more`.
    void Merge(const ElementGroups& more);
    void clear();

private:
    const Group* Locate(std::string_view name) const;

    std::vector<Group> m_groups;
    std::vector<CSymbolState*> m_members;
};
