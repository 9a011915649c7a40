#pragma once
// The connection points of one symbol's pins by pin number: a small array of
// (pin, point) kept in ascending pin order. A symbol has a handful of pins,
// so a search of the array beats a tree of one node per pin, and the points
// of a symbol lie together. It reads like a map of pin -> point (find, at,
// operator[], iteration in pin order) and takes the memory resource of the
// table it is filed in.

#include "extraction/StoreTable.h"
#include "platform/cad/core/XqGeometry.h"

#include <algorithm>
#include <cstddef>
#include <memory_resource>
#include <stdexcept>
#include <utility>
#include <vector>

class PinPointList {
public:
    using value_type = std::pair<int, XqGePoint2d>;
    using allocator_type = std::pmr::polymorphic_allocator<value_type>;
    using iterator = std::pmr::vector<value_type>::iterator;
    using const_iterator = std::pmr::vector<value_type>::const_iterator;

    PinPointList() = default;
    explicit PinPointList(const allocator_type& allocator) : m_pins(allocator) {}
    PinPointList(const PinPointList& other, const allocator_type& allocator) : m_pins(other.m_pins, allocator) {}
    PinPointList(PinPointList&& other, const allocator_type& allocator)
        : m_pins(std::move(other.m_pins), allocator) {}
    PinPointList(const PinPointList&) = default;
    PinPointList(PinPointList&&) noexcept = default;
    PinPointList& operator=(const PinPointList&) = default;
    PinPointList& operator=(PinPointList&&) = default;

    allocator_type get_allocator() const { return m_pins.get_allocator(); }

    std::size_t size() const { return m_pins.size(); }
    bool empty() const { return m_pins.empty(); }
    void clear() { m_pins.clear(); }
    iterator begin() { return m_pins.begin(); }
    iterator end() { return m_pins.end(); }
    const_iterator begin() const { return m_pins.begin(); }
    const_iterator end() const { return m_pins.end(); }

    // The pin's entry; end() when the pin has no point.
    iterator find(int pin) {
        auto it = LowerBound(pin);
        return it != m_pins.end() && it->first == pin ? it : m_pins.end();
    }
    const_iterator find(int pin) const { return const_cast<PinPointList*>(this)->find(pin); }
    std::size_t count(int pin) const { return find(pin) != end() ? 1 : 0; }
    // The pin's point; std::out_of_range when it has none.
    const XqGePoint2d& at(int pin) const {
        auto it = find(pin);
        if (it == end()) throw std::out_of_range("PinPointList::at: no such pin");
        return it->second;
    }
    // The pin's point, filed as the origin when the pin has none. The
    // reference holds until the next pin is filed.
    XqGePoint2d& operator[](int pin) {
        if (m_pins.capacity() == 0) m_pins.reserve(2); // most symbols have two pins
        auto it = LowerBound(pin);
        if (it == m_pins.end() || it->first != pin) it = m_pins.emplace(it, pin, XqGePoint2d());
        return it->second;
    }

private:
    iterator LowerBound(int pin) {
        // Pins mostly come in ascending order: the last is looked at first.
        if (m_pins.empty() || m_pins.back().first < pin) return m_pins.end();
        return std::lower_bound(m_pins.begin(), m_pins.end(), pin,
                                [](const value_type& entry, int p) { return entry.first < p; });
    }

    std::pmr::vector<value_type> m_pins;
};

// The list's pins lie in the memory of the table it is filed in and hold
// nothing of their own: they go with the table's blocks.
template <>
struct storetable::HeldInBlocks<PinPointList> : std::true_type {};
