// The release of a simulation: every element goes exactly once, however
// often and in whichever lists it stands, and the lists are left empty.

#include "engine/elements/SymbolState.h"
#include "engine/run/RunState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts its own destruction by name.
class CountedElement : public CSymbolState {
public:
    CountedElement(const std::string& name, std::map<std::string, int>& gone)
        : CSymbolState(name, SymKey{}, kKindCoil), m_gone(gone) {}
    ~CountedElement() override { ++m_gone[name]; }

private:
    std::map<std::string, int>& m_gone;
};

TEST(RunStateRelease, EveryElementGoesOnceWhereverItStands) {
    std::map<std::string, int> gone;
    RunState state;
    std::vector<CSymbolState*> made;
    for (int i = 0; i < 40; ++i) made.push_back(new CountedElement("E" + std::to_string(i), gone));
    // Rows list elements in element order, linked ones aside; here some stand
    // twice in one list, some in both, and empty places are null.
    for (int i = 39; i >= 0; --i) state.elements.push_back(made[static_cast<std::size_t>(i)]);
    state.elements.push_back(made[3]);
    state.elements.push_back(nullptr);
    for (int i = 0; i < 40; i += 4) state.linkedElements.push_back(made[static_cast<std::size_t>(i)]);
    state.linkedElements.push_back(made[8]);
    state.linkedElements.push_back(nullptr);

    state.DeleteSimulation();
    EXPECT_TRUE(state.elements.empty());
    EXPECT_TRUE(state.linkedElements.empty());
    EXPECT_TRUE(state.sources.empty());
    ASSERT_EQ(gone.size(), 40u);
    for (const auto& [name, times] : gone) EXPECT_EQ(times, 1) << name;

    // Nothing left to release: a second release deletes nothing.
    state.DeleteSimulation();
    EXPECT_EQ(gone.size(), 40u);
    for (const auto& [name, times] : gone) EXPECT_EQ(times, 1) << name;
}

// Records the address of each element as it goes.
class OrderedElement : public CSymbolState {
public:
    explicit OrderedElement(std::vector<const void*>& gone) : CSymbolState("E", SymKey{}, kKindCoil), m_gone(gone) {}
    ~OrderedElement() override { m_gone.push_back(this); }

private:
    std::vector<const void*>& m_gone;
};

// Many elements, listed in a scrambled order and some several times: each
// goes once, in the order they lie in memory.
TEST(RunStateRelease, ElementsGoInTheOrderTheyLieInMemory) {
    std::vector<const void*> gone;
    RunState state;
    std::vector<CSymbolState*> made;
    for (int i = 0; i < 5000; ++i) made.push_back(new OrderedElement(gone));
    for (std::size_t i = 0; i < made.size(); ++i) {
        state.elements.push_back(made[(i * 7919) % made.size()]);
        if (i % 3 == 0) state.linkedElements.push_back(made[(i * 104729) % made.size()]);
        if (i % 11 == 0) state.elements.push_back(made[i / 2]);
    }
    state.DeleteSimulation();
    ASSERT_EQ(gone.size(), made.size());
    std::vector<const void*> expected(made.begin(), made.end());
    std::sort(expected.begin(), expected.end(), std::less<const void*>());
    EXPECT_EQ(gone, expected);
}

TEST(RunStateRelease, EmptyListsReleaseNothing) {
    RunState state;
    state.elements.push_back(nullptr);
    state.DeleteSimulation();
    EXPECT_TRUE(state.elements.empty());
    EXPECT_TRUE(state.linkedElements.empty());
}

} // namespace
