#pragma once
// ChangedRoutes: the routes filed as changed since the last conduction pass,
// each once. A flag per route answers whether it is filed; the filed routes
// are kept in the order they came, so that a pass and its clearing cost the
// routes filed, not the routes of the model.
//
// The pass walks them in rising order while they grow: a route filed during
// the walk after the one being visited is visited in turn, one filed before
// it is filed but not visited (as the walk of an ordered set that takes
// inserts behaves).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class ChangedRoutes {
public:
    // Files the route; false when it is filed already.
    bool insert(std::uint32_t route) {
        if (route >= filed_.size()) filed_.resize(std::max<std::size_t>(route + 1, 2 * filed_.size()), 0);
        if (filed_[route]) return false;
        filed_[route] = 1;
        routes_.push_back(route);
        if (walking_ && route > at_) {
            ahead_.push_back(route);
            std::push_heap(ahead_.begin(), ahead_.end(), std::greater<>());
        }
        return true;
    }
    bool contains(std::uint32_t route) const { return route < filed_.size() && filed_[route] != 0; }
    bool empty() const { return routes_.empty(); }
    std::size_t size() const { return routes_.size(); }
    // The filed routes in the order they came.
    const std::vector<std::uint32_t>& routes() const { return routes_; }
    // The filed routes in rising order.
    std::set<std::uint32_t> Sorted() const { return {routes_.begin(), routes_.end()}; }

    void clear() {
        for (std::uint32_t route : routes_) filed_[route] = 0;
        routes_.clear();
    }

    // Visits the filed routes in rising order, with those filed during the
    // walk after the route being visited; `visit` may file routes.
    template <class Visit>
    void WalkGrowing(Visit&& visit) {
        std::sort(routes_.begin(), routes_.end());
        const std::size_t sorted = routes_.size();
        ahead_.clear();
        walking_ = true;
        std::size_t next = 0;
        for (;;) {
            std::uint32_t route;
            if (!ahead_.empty() && (next >= sorted || ahead_.front() < routes_[next])) {
                std::pop_heap(ahead_.begin(), ahead_.end(), std::greater<>());
                route = ahead_.back();
                ahead_.pop_back();
            } else if (next < sorted) {
                route = routes_[next++];
            } else {
                break;
            }
            at_ = route;
            visit(route);
        }
        walking_ = false;
    }

private:
    std::vector<std::uint8_t> filed_;   // per route, 1 while filed
    std::vector<std::uint32_t> routes_; // the filed routes
    std::vector<std::uint32_t> ahead_;  // during a walk: filed after the route visited, smallest first
    std::uint32_t at_ = 0;              // during a walk: the route being visited
    bool walking_ = false;
};
