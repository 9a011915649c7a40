// Orders in which a table's tests file places 0 .. count-1: the four that
// every sorted table must survive (in order, against it, at random, and all
// behind the highest one).
#pragma once

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

struct PlaceOrders {
    std::vector<int> ascending;
    std::vector<int> descending;
    std::vector<int> shuffled;
    // The highest place first, then the rest in order: every other place
    // lies below it.
    std::vector<int> highFirst;
};

inline PlaceOrders PlaceOrdersOf(int count, unsigned seed) {
    PlaceOrders o;
    o.ascending.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) o.ascending[static_cast<std::size_t>(i)] = i;
    o.descending.assign(o.ascending.rbegin(), o.ascending.rend());
    o.shuffled = o.ascending;
    std::mt19937 random(seed);
    std::shuffle(o.shuffled.begin(), o.shuffled.end(), random);
    o.highFirst = {count - 1};
    o.highFirst.insert(o.highFirst.end(), o.ascending.begin(), o.ascending.end() - 1);
    return o;
}
