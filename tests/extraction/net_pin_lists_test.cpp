// The store's pin lists against an ordered map of the same nets: whatever
// the order the nets come in, a net gets one list, found again by look-up
// and walked in the order of the net pointers; lists filed from outside and
// made by the table live side by side until erased or emptied.

#include "extraction/NetPinLists.h"
#include "support/PlaceOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <vector>

namespace {

// Nets of pointers into one array: their order is the order of the places.
constexpr int kNets = 2000;
char g_nets[kNets];
_SymPin g_pin;

struct NetOrder {
    const char* name;
    std::vector<int> nets; // in the order asked for; a net asked again gets its list back
};

std::vector<NetOrder> Orders() {
    const auto [ascending, descending, shuffled, highFirst] = PlaceOrdersOf(kNets, 11);
    // Nets met again: each run of a net's pins asks for its list once.
    std::vector<int> again;
    for (int i = 0; i < kNets; ++i) {
        again.push_back(i);
        if (i % 5 == 0) again.push_back(i / 2);
        if (i % 7 == 0) again.push_back(i);
    }
    return {{"ascending", ascending}, {"descending", descending}, {"at random", shuffled},
            {"behind one high net", highFirst}, {"asked again", again}};
}

// The walk gives every net once, in pointer order, with the list it was
// given.
void ExpectWalk(const NetPinLists& lists, const std::map<int, NetPinLists::List*>& want) {
    ASSERT_EQ(lists.Count(), want.size());
    auto it = want.begin();
    for (const auto& [net, list] : lists.Items()) {
        ASSERT_NE(it, want.end());
        EXPECT_EQ(net, &g_nets[it->first]);
        EXPECT_EQ(list, it->second) << it->first;
        ++it;
    }
    EXPECT_EQ(it, want.end());
}

TEST(NetPinLists, EveryOrderOfNetsAnswersAsAnOrderedMap) {
    for (const NetOrder& order : Orders()) {
        SCOPED_TRACE(order.name);
        NetPinLists lists;
        std::map<int, NetPinLists::List*> made;
        for (std::size_t i = 0; i < order.nets.size(); ++i) {
            const int n = order.nets[i];
            NetPinLists::List& list = lists.ListOf(&g_nets[n]);
            const auto known = made.find(n);
            if (known != made.end()) {
                ASSERT_EQ(&list, known->second) << "net " << n << " asked again";
            } else {
                EXPECT_TRUE(list.empty());
                made[n] = &list;
            }
            list.push_back(&g_pin); // each list counts the times it was asked for
            if (i % 5 == 0) {
                const int probe = order.nets[(i * 13) % (i + 1)];
                EXPECT_EQ(lists.Lookup(&g_nets[probe]), made.count(probe) ? made[probe] : nullptr) << probe;
            }
        }
        for (const auto& [n, list] : made) {
            ASSERT_EQ(lists.Lookup(&g_nets[n]), list);
            EXPECT_EQ(static_cast<std::ptrdiff_t>(list->size()),
                      std::count(order.nets.begin(), order.nets.end(), n));
        }
        ExpectWalk(lists, made);
    }
}

// Lists filed from outside and made by the table side by side: a taken net
// refuses a second list, erasing drops the net (and frees an owned list),
// a walk midway loses nothing, and an emptied table files anew.
TEST(NetPinLists, InsertedAndMadeListsEraseAndEmpty) {
    NetPinLists lists;
    std::map<int, NetPinLists::List*> want;
    for (int n = kNets - 1; n >= 0; n -= 3) { // against the order
        auto* list = new NetPinLists::List{&g_pin};
        ASSERT_TRUE(lists.Insert(&g_nets[n], list));
        want[n] = list;
    }
    for (int n = 1; n < kNets; n += 3) want[n] = &lists.ListOf(&g_nets[n]);
    ExpectWalk(lists, want);
    NetPinLists::List refused;
    EXPECT_FALSE(lists.Insert(&g_nets[kNets - 1], &refused)) << "an inserted net";
    EXPECT_FALSE(lists.Insert(&g_nets[1], &refused)) << "a made net";
    EXPECT_EQ(lists.Lookup(&g_nets[1]), want[1]);
    for (int n = 2; n < kNets; n += 3) want[n] = &lists.ListOf(&g_nets[n]); // after a walk
    ExpectWalk(lists, want);

    EXPECT_TRUE(lists.Erase(&g_nets[kNets - 1]));
    EXPECT_TRUE(lists.Erase(&g_nets[1]));
    EXPECT_FALSE(lists.Erase(&g_nets[1])) << "erased already";
    want.erase(kNets - 1);
    want.erase(1);
    EXPECT_EQ(lists.Lookup(&g_nets[kNets - 1]), nullptr);
    EXPECT_EQ(lists.Lookup(&g_nets[1]), nullptr);
    ExpectWalk(lists, want);
    NetPinLists::List& again = lists.ListOf(&g_nets[1]);
    EXPECT_TRUE(again.empty()) << "a net erased gets a new, empty list";
    want[1] = &again;
    ExpectWalk(lists, want);

    lists.FreeAll();
    EXPECT_TRUE(lists.IsEmpty());
    EXPECT_EQ(lists.Lookup(&g_nets[4]), nullptr);
    EXPECT_TRUE(lists.Items().empty());
    NetPinLists::List& fresh = lists.ListOf(&g_nets[4]);
    EXPECT_EQ(lists.Lookup(&g_nets[4]), &fresh);
}

} // namespace
