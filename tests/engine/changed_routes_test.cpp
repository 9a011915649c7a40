// The routes filed as changed: each once, walked in rising order while the
// walk files more, the same routes visited as an ordered set walked while
// it takes inserts.

#include "engine/conduction/ChangedRoutes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// Visiting a route files the routes the rule gives for it (once per walk).
using FileRule = std::map<std::uint32_t, std::vector<std::uint32_t>>;

// The reference walk. Inserting into a std::set leaves its iterators valid, so a route filed above
// the current one is reached later in the same loop, while one filed below it stays in the set
// unvisited.
std::vector<std::uint32_t> WalkOfOrderedSet(std::set<std::uint32_t>& filed, const FileRule& rule) {
    std::vector<std::uint32_t> visited;
    for (auto it = filed.begin(); it != filed.end(); ++it) {
        visited.push_back(*it);
        if (auto r = rule.find(*it); r != rule.end())
            for (std::uint32_t more : r->second) filed.insert(more);
    }
    return visited;
}

// The callback inserts into the same object that is being walked, so WalkGrowing has to cope with
// filing in mid-walk.
std::vector<std::uint32_t> WalkOfChangedRoutes(ChangedRoutes& filed, const FileRule& rule) {
    std::vector<std::uint32_t> visited;
    filed.WalkGrowing([&](std::uint32_t route) {
        visited.push_back(route);
        if (auto r = rule.find(route); r != rule.end())
            for (std::uint32_t more : r->second) filed.insert(more);
    });
    return visited;
}

struct WalkCase {
    const char* name;
    std::vector<std::uint32_t> filed; // in the order they are filed
    FileRule rule;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WalkCase; failures then print the case's name.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class ChangedRoutesWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ChangedRoutesWalk, VisitsWhatAnOrderedSetVisits) {
    const WalkCase& c = GetParam();
    std::set<std::uint32_t> reference;
    ChangedRoutes routes;
    for (std::uint32_t r : c.filed) {
        // Both inserts must agree on whether the route is new: filing 9, 2, 5, 2, 0, 9 gives true,
        // true, true, false, true, false.
        EXPECT_EQ(routes.insert(r), reference.insert(r).second) << r;
    }
    // The walk also adds the rule's routes to reference, so the comparisons below cover routes
    // filed but never visited.
    const std::vector<std::uint32_t> expected = WalkOfOrderedSet(reference, c.rule);
    EXPECT_EQ(WalkOfChangedRoutes(routes, c.rule), expected);
    EXPECT_EQ(routes.Sorted(), reference);
    EXPECT_EQ(routes.size(), reference.size());
    routes.clear();
    EXPECT_TRUE(routes.empty());
    for (std::uint32_t r : reference) EXPECT_FALSE(routes.contains(r)) << r;
}

// With 2 and 6 filed, 2 files 9 and 4, 4 files 5 and 9 files 12, so the visits run 2, 4, 5, 6, 9,
// 12. With 3 and 8 filed, 8 files 1: the visits are 3, 8, yet the sorted result is 1, 3, 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedRoutesWalk,
    ::testing::Values(WalkCase{"nothing filed", {}, {}},
                      WalkCase{"filed out of order, walked rising, repeats once", {9, 2, 5, 2, 0, 9}, {}},
                      WalkCase{"a route filed ahead during the walk is visited", {1, 8}, {{1, {5}}}},
                      WalkCase{"a route filed behind during the walk is filed, not visited", {3, 8}, {{8, {1}}}},
                      WalkCase{"filed ahead beyond the last and between two", {2, 6}, {{2, {9, 4}}, {4, {5}}, {9, {12}}}},
                      WalkCase{"a route filed again during the walk", {2, 6}, {{2, {6, 2}}}},
                      WalkCase{"a far route grows the flags", {0}, {{0, {100000}}}}));

TEST(ChangedRoutes, RandomWalksAgreeWithAnOrderedSet) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(21);
    for (int round = 0; round < 200; ++round) {
        std::uniform_int_distribution<std::uint32_t> route(0, 40);
        FileRule rule;
        // Draws may repeat a key or make a route file itself; the walk still ends, as only 41
        // routes exist and each enters the set once.
        for (int k = 0; k < 15; ++k) rule[route(random)].push_back(route(random));
        std::set<std::uint32_t> reference;
        ChangedRoutes routes;
        // The same object walked again after a clear, as each step does.
        for (int pass = 0; pass < 3; ++pass) {
            for (int k = 0; k < 6; ++k) {
                // Drawn once, so both containers get the same route.
                const std::uint32_t r = route(random);
                reference.insert(r);
                routes.insert(r);
            }
            ASSERT_EQ(WalkOfChangedRoutes(routes, rule), WalkOfOrderedSet(reference, rule)) << round;
            ASSERT_EQ(routes.Sorted(), reference);
            routes.clear();
            reference.clear();
        }
    }
}

} // namespace
