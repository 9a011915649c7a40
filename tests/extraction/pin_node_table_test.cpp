// The pin node table against an ordered map of the same filings: in order,
// against it, at random, behind one high node, with repeats and with room
// made first, every filing, look-up and walk gives what the map gives, and a
// node once handed out stays where it is.

#include "extraction/PinNodeTable.h"
#include "support/PlaceOrders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keys of pointers into fixed arrays: their order is the order of the
// places, as with pooled texts made one after another.
constexpr int kPaths = 3, kHandles = 250, kPins = 4;
char g_paths[kPaths];
char g_handles[kHandles];
char g_nets[2];

_SymPin NodeAt(int place, int net) {
    const int pin = place % kPins, rest = place / kPins;
    return _SymPin{SymKey{&g_paths[rest / kHandles], &g_handles[rest % kHandles]}, pin + 1, &g_nets[net]};
}
constexpr int kPlaces = kPaths * kHandles * kPins;

struct Filing {
    const char* name;
    std::vector<int> places; // in the order filed; a place filed again is a repeat
    bool reserve = false;    // room for them all made first
};

std::vector<Filing> Filings() {
    const auto [ascending, descending, shuffled, highFirst] = PlaceOrdersOf(kPlaces, 7);
    // In order but for neighbours swapped now and then.
    std::vector<int> nearlyInOrder = ascending;
    for (std::size_t i = 0; i + 1 < nearlyInOrder.size(); i += 9) std::swap(nearlyInOrder[i], nearlyInOrder[i + 1]);
    // Every node filed twice: right away, and again after the others.
    std::vector<int> repeated;
    for (int i = 0; i < kPlaces; ++i) {
        repeated.push_back(shuffled[static_cast<std::size_t>(i)]);
        if (i % 3 == 0) repeated.push_back(shuffled[static_cast<std::size_t>(i)]);
    }
    repeated.insert(repeated.end(), descending.begin(), descending.end());
    // Two runs in order, the second falling among the first.
    std::vector<int> twoRuns;
    for (int i = 0; i < kPlaces; i += 2) twoRuns.push_back(i);
    for (int i = 1; i < kPlaces; i += 2) twoRuns.push_back(i);
    return {{"ascending", ascending},          {"ascending, room first", ascending, true},
            {"descending", descending},        {"at random", shuffled},
            {"behind one high node", highFirst}, {"behind one high node, room first", highFirst, true},
            {"nearly in order", nearlyInOrder}, {"with repeats", repeated},
            {"two runs in order", twoRuns},    {"two runs in order, room first", twoRuns, true}};
}

// Files the places one after another (the net of a place's first filing
// is 0, of a repeat 1) and checks every answer against a map.
void FileAndCompare(PinNodeTable& table, const std::vector<int>& places, std::map<int, _SymPin*>& filed) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        const int place = places[i];
        const bool repeat = filed.count(place) != 0;
        _SymPin* node = table.File(NodeAt(place, repeat ? 1 : 0));
        if (repeat) {
            ASSERT_EQ(node, nullptr) << "place " << place << " filed again";
        } else {
            ASSERT_NE(node, nullptr) << "place " << place;
            filed[place] = node;
        }
        ASSERT_EQ(table.Count(), filed.size());
        // Look-ups between filings: of a node filed (maybe one aside), and
        // of one not filed, or of a pin no place has.
        if (i % 7 == 0) {
            const int probe = places[(i * 31) % (i + 1)];
            EXPECT_EQ(table.Lookup(NodeAt(probe, 1)), filed.count(probe) ? filed[probe] : nullptr) << probe;
            _SymPin noPin = NodeAt(place, 0);
            noPin.pin = kPins + 1;
            EXPECT_EQ(table.Lookup(noPin), nullptr);
        }
    }
}

// The walk gives every node once, in key order, as filed first.
void ExpectWalkInOrder(const PinNodeTable& table, const std::map<int, _SymPin*>& filed) {
    auto want = filed.begin();
    std::size_t walked = 0;
    for (const auto& [key, node] : table.Items()) {
        ASSERT_NE(want, filed.end()) << "more nodes than filed";
        EXPECT_EQ(node, want->second) << "place " << want->first;
        EXPECT_EQ(&key, node);
        const _SymPin expected = NodeAt(want->first, 0);
        EXPECT_EQ(node->key, expected.key);
        EXPECT_EQ(node->pin, expected.pin);
        EXPECT_EQ(node->net, expected.net) << "the first filing's net is kept";
        ++want;
        ++walked;
    }
    EXPECT_EQ(walked, filed.size());
}

TEST(PinNodeTable, EveryFilingOrderAnswersAsAnOrderedMap) {
    for (const Filing& filing : Filings()) {
        SCOPED_TRACE(filing.name);
        PinNodeTable table;
        if (filing.reserve) table.Reserve(kPlaces);
        std::map<int, _SymPin*> filed;
        FileAndCompare(table, filing.places, filed);
        ASSERT_EQ(filed.size(), static_cast<std::size_t>(kPlaces));
        for (const auto& [place, node] : filed) {
            ASSERT_EQ(table.Lookup(NodeAt(place, 1)), node) << place;
        }
        ExpectWalkInOrder(table, filed);
    }
}

// A walk midway (which merges what lies aside) leaves the table as it was:
// filing goes on, in and out of order, and a second walk sees every node.
TEST(PinNodeTable, WalkingMidwayLosesNothing) {
    std::vector<int> evens, odds;
    for (int i = 0; i < kPlaces; ++i) (i % 2 ? odds : evens).push_back(i);
    std::reverse(odds.begin(), odds.end());
    PinNodeTable table;
    std::map<int, _SymPin*> filed;
    const std::size_t half = evens.size() / 2;
    FileAndCompare(table, std::vector<int>(evens.begin(), evens.begin() + static_cast<std::ptrdiff_t>(half)), filed);
    FileAndCompare(table, std::vector<int>(odds.begin(), odds.begin() + 300), filed);
    ExpectWalkInOrder(table, filed);
    FileAndCompare(table, std::vector<int>(evens.begin() + static_cast<std::ptrdiff_t>(half), evens.end()), filed);
    FileAndCompare(table, std::vector<int>(odds.begin() + 300, odds.end()), filed);
    FileAndCompare(table, evens, filed); // all repeats
    ExpectWalkInOrder(table, filed);
}

// Room made more than once and nodes filed past it; emptying frees every
// node and the table files anew, from the first block.
TEST(PinNodeTable, RoomAndEmptying) {
    PinNodeTable table;
    std::map<int, _SymPin*> filed;
    std::vector<int> places;
    for (int i = 0; i < 100; ++i) places.push_back(i * 3);
    table.Reserve(10);
    FileAndCompare(table, places, filed); // past the room made
    table.Reserve(50);
    places.clear();
    for (int i = 0; i < 100; ++i) places.push_back(i * 3 + 1);
    FileAndCompare(table, places, filed);
    ExpectWalkInOrder(table, filed);

    table.FreeAll();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_EQ(table.Lookup(NodeAt(0, 0)), nullptr);
    EXPECT_EQ(table.Items().begin(), table.Items().end());
    filed.clear();
    FileAndCompare(table, {5, 2, 9, 2}, filed);
    ExpectWalkInOrder(table, filed);
}

} // namespace
