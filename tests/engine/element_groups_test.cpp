// The element groups of a build: groups filed in name order over one member
// array, found by name, and an earlier build's groups joined with a later's.

#include "engine/elements/SymbolState.h"
#include "engine/modelbuild/ElementGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using Members = std::vector<CSymbolState*>;
using Filed = std::vector<std::pair<std::string, Members>>;

class ElementGroupsTest : public ::testing::Test {
protected:
    CSymbolState* Element() {
        elements.emplace_back("", SymKey{}, kKindContact);
        return &elements.back();
    }
    Members Elements(std::size_t n) {
        Members out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(Element());
        return out;
    }
    // Files the groups as given (in name order), each member written into
    // the room handed back.
    static void File(ElementGroups& groups, const Filed& filed) {
        for (const auto& [name, members] : filed) {
            const std::span<CSymbolState*> room = groups.Append(name, members.size());
            ASSERT_EQ(room.size(), members.size());
            std::copy(members.begin(), members.end(), room.begin());
        }
    }
    static Filed Read(const ElementGroups& groups) {
        Filed out;
        for (const ElementGroups::Group& group : groups.Groups()) {
            const std::span<CSymbolState* const> members = groups.MembersOf(group);
            out.emplace_back(group.name, Members(members.begin(), members.end()));
        }
        return out;
    }

    std::deque<CSymbolState> elements; // stable addresses
};

// Names in byte order (an empty name first, a name before a longer one it
// begins, bytes above 0x7F after ASCII), every group found by its name and
// no other name found; members stay with their group as the array grows.
TEST_F(ElementGroupsTest, GroupsAreFoundByNameInByteOrderAsTheArrayGrows) {
    const std::vector<std::string> names = {"",        "K1",           "K10",          "K1A",
                                            "K2",      "SWITCHBOX-12", "SWITCHBOX-120", "SWITCHBOX-2",
                                            "k1",      "\xC3\x84" "1"};
    Filed filed;
    for (std::size_t i = 0; i < names.size(); ++i) filed.emplace_back(names[i], Elements(i % 3 + 1));
    ElementGroups groups; // no room reserved: the member array grows group by group
    File(groups, filed);
    EXPECT_EQ(Read(groups), filed);
    EXPECT_EQ(groups.size(), names.size());
    for (const auto& [name, members] : filed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(groups[name], members);
        EXPECT_EQ(groups.count(name), 1u);
    }
    for (const std::string absent : {"K", "K0", "K100", "SWITCHBOX-1", "Z", "\xC3\x84", "\xFF"}) {
        SCOPED_TRACE(absent);
        EXPECT_TRUE(groups.Find(absent).empty());
        EXPECT_EQ(groups.count(absent), 0u);
    }
}

TEST_F(ElementGroupsTest, NoGroupsFindNothing) {
    ElementGroups groups;
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(groups.Find("").empty());
    EXPECT_EQ(groups.count("K1"), 0u);
    File(groups, {{"K1", Elements(1)}});
    groups.clear();
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(groups.Find("K1").empty());
}

// A later build's groups are joined in name order; a name filed in both
// keeps the earlier members first; either side may be empty.
TEST_F(ElementGroupsTest, MergeJoinsInNameOrderEarlierMembersFirst) {
    const Members a = Elements(2), b = Elements(1), c = Elements(3), d = Elements(1), e = Elements(2), f = Elements(1);
    struct Case {
        const char* what;
        Filed earlier, later, joined;
    };
    const Case cases[] = {
        {"into none", {}, {{"K1", a}, {"K2", b}}, {{"K1", a}, {"K2", b}}},
        {"none into some", {{"K1", a}}, {}, {{"K1", a}}},
        {"interleaved", {{"A", a}, {"M", c}}, {{"B", b}, {"Z", d}}, {{"A", a}, {"B", b}, {"M", c}, {"Z", d}}},
        {"one name in both",
         {{"", e}, {"K1", a}, {"K3", c}},
         {{"", f}, {"K1", b}, {"K2", d}},
         {{"", {e[0], e[1], f[0]}}, {"K1", {a[0], a[1], b[0]}}, {"K2", d}, {"K3", c}}},
        {"a name before one it begins", {{"K10", a}}, {{"K1", b}}, {{"K1", b}, {"K10", a}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ElementGroups earlier, later;
        File(earlier, test.earlier);
        File(later, test.later);
        earlier.Merge(later);
        EXPECT_EQ(Read(earlier), test.joined);
        EXPECT_EQ(Read(later), test.later); // left as it was
    }
}

} // namespace
