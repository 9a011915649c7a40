// The elements of a run by symbol and by name: every match, in element order
// (also for a name that several elements share, in any case), nothing for a
// null key or an unknown name, and an index made afresh when the list grew
// or was forgotten.

#include "element_circuit.h"

#include "engine/run/ElementIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Places = std::vector<std::uint32_t>;

TEST(ElementIndex, FindsEveryMatchInElementOrder) {
    std::vector<std::unique_ptr<CSymbolState>> owned;
    std::vector<CSymbolState*> list;
    auto add = [&](const char* name, SymKey key) {
        owned.push_back(std::make_unique<CSymbolState>(name, key, kKindContact));
        list.push_back(owned.back().get());
    };
    const SymKey k1 = enginetest::KeyOf(1), k2 = enginetest::KeyOf(2), k3 = enginetest::KeyOf(3);
    add("OP1/K1", k1);
    add("op1/k1", k2);
    add("OP1/Ä2", k2);
    list.push_back(nullptr);
    add("OP1/K1", SymKey{});
    add("OP1/ä2", k1);

    ElementIndex index;
    EXPECT_EQ(index.Named(list, "Op1/K1"), (Places{0, 1, 4}));
    EXPECT_EQ(index.Named(list, "OP1/Ä2"), (Places{2, 5})) << "case folded beyond ASCII";
    EXPECT_EQ(index.Named(list, "OP1/K"), Places{});
    EXPECT_EQ(index.Named(list, ""), Places{});
    EXPECT_EQ(index.WithKey(list, k1), (Places{0, 5}));
    EXPECT_EQ(index.WithKey(list, k2), (Places{1, 2}));
    EXPECT_EQ(index.WithKey(list, SymKey{}), Places{}) << "a null key names no element";
    EXPECT_EQ(index.WithKey(list, k3), Places{});

    // Grown: made afresh, the new element found.
    add("OP1/K1", k3);
    EXPECT_EQ(index.Named(list, "OP1/K1"), (Places{0, 1, 4, 6}));
    EXPECT_EQ(index.WithKey(list, k3), Places{6});

    // Another list of the same elements in another order, and a forgotten
    // index over a list emptied and filled again.
    std::vector<CSymbolState*> reversed(list.rbegin(), list.rend());
    EXPECT_EQ(index.WithKey(reversed, k1), (Places{1, 6}));
    list.clear();
    index.Forget();
    EXPECT_EQ(index.Named(list, "OP1/K1"), Places{});
    list.push_back(owned[2].get());
    EXPECT_EQ(index.Named(list, "op1/ä2"), Places{0});
}

} // namespace
