#pragma once
// The route rows as the conduction table keeps them: every route's elements
// one after another in one array, with the place where each route starts.
// Taking the main window's rows is two allocations whatever the number of
// routes, and so is letting them go; a route is read as a run of the array.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CSymbolState;

class FlatRouteRows {
public:
    using Route = std::span<CSymbolState* const>;

    FlatRouteRows() = default;

    // Copies the rows (each a vector of elements, null entries kept), in
    // their order; what was held before is replaced.
    template <class Rows>
    void Assign(const Rows& rows) {
        std::size_t total = 0;
        for (const auto& row : rows) total += row.size();
        std::vector<CSymbolState*> elements;
        std::vector<std::uint32_t> starts;
        elements.reserve(total);
        starts.reserve(rows.size() + 1);
        starts.push_back(0);
        for (const auto& row : rows) {
            elements.insert(elements.end(), row.begin(), row.end());
            starts.push_back(static_cast<std::uint32_t>(elements.size()));
        }
        elements_ = std::move(elements);
        starts_ = std::move(starts);
    }

    // No route held, and the memory given back.
    void Clear() {
        elements_ = {};
        starts_ = {};
    }

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return size() == 0; }

    // The elements of route r (r < size()).
    Route operator[](std::size_t r) const {
        return Route(elements_.data() + starts_[r], elements_.data() + starts_[r + 1]);
    }

private:
    std::vector<CSymbolState*> elements_;
    std::vector<std::uint32_t> starts_; // size() + 1 entries: route r is [starts_[r], starts_[r + 1])
};
