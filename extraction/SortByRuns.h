#pragma once
// A stable sort for items that come mostly in order: the runs already in
// order are found and merged pairwise, so that a list met along a walk of
// the drawing (a few long runs) takes a few passes rather than a full sort.

#include <algorithm>
#include <cstddef>
#include <vector>

// Sorts the items by less as std::stable_sort does (equal items keep their
// order).
template <class T, class Less>
void SortByRuns(std::vector<T>& items, const Less& less) {
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < items.size(); ++i)
        if (less(items[i], items[i - 1])) bounds.push_back(i);
    bounds.push_back(items.size());
    if (bounds.size() <= 2) return; // one run: in order
    std::vector<T> other(items.size());
    std::vector<std::size_t> merged;
    while (bounds.size() > 2) {
        merged.assign(1, 0);
        for (std::size_t r = 0; r + 1 < bounds.size(); r += 2) {
            const auto begin = items.begin() + static_cast<std::ptrdiff_t>(bounds[r]);
            const auto middle = items.begin() + static_cast<std::ptrdiff_t>(bounds[r + 1]);
            const std::size_t last = r + 2 < bounds.size() ? bounds[r + 2] : bounds[r + 1];
            const auto end = items.begin() + static_cast<std::ptrdiff_t>(last);
            std::merge(begin, middle, middle, end, other.begin() + static_cast<std::ptrdiff_t>(bounds[r]), less);
            merged.push_back(last);
        }
        items.swap(other);
        bounds.swap(merged);
    }
}
