#pragma once
// The nets of a flat net table in the order of their names, each with the
// range of its entries in the table. The names lie in one text of the
// index's own, so that the index holds no pointer into other memory and a
// copy of it is a copy of two arrays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class NetNameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t size() const { return m_nets.size(); }
    bool empty() const { return m_nets.empty(); }
    std::string_view name(std::size_t net) const {
        return std::string_view(m_text).substr(m_nets[net].name, m_nets[net].nameSize);
    }
    // The net's entries in the table: [begin, end).
    std::uint32_t begin(std::size_t net) const { return m_nets[net].begin; }
    std::uint32_t end(std::size_t net) const { return m_nets[net].end; }

    // The place of the net of that name; npos when the index holds none.
    std::size_t find(std::string_view name) const {
        std::size_t low = 0, high = m_nets.size();
        while (low < high) {
            const std::size_t mid = low + (high - low) / 2;
            if (this->name(mid) < name) low = mid + 1;
            else high = mid;
        }
        return low < m_nets.size() && this->name(low) == name ? low : npos;
    }

    // Adds a net after the last one (its name after every name so far).
    void push_back(std::string_view name, std::uint32_t begin, std::uint32_t end) {
        m_nets.push_back({static_cast<std::uint32_t>(m_text.size()), static_cast<std::uint32_t>(name.size()), begin, end});
        m_text.append(name);
    }
    // Room for nets whose names are textBytes long in all.
    void reserve(std::size_t nets, std::size_t textBytes = 0) {
        m_nets.reserve(nets);
        m_text.reserve(textBytes);
    }

private:
    struct Net {
        std::uint32_t name, nameSize; // in m_text
        std::uint32_t begin, end;
    };
    std::vector<Net> m_nets;
    std::string m_text;
};

// An iterator over the nets of a flat table in name order: each step gives
// table.net(place), the net at the next place.
template <class Table, class Net>
class NetPlaceIterator {
public:
    using value_type = Net;
    using difference_type = std::ptrdiff_t;
    NetPlaceIterator() = default;
    NetPlaceIterator(const Table* table, std::size_t place) : m_table(table), m_place(place) {}
    Net operator*() const { return m_table->net(m_place); }
    NetPlaceIterator& operator++() {
        ++m_place;
        return *this;
    }
    NetPlaceIterator operator++(int) {
        NetPlaceIterator before = *this;
        ++m_place;
        return before;
    }
    friend bool operator==(const NetPlaceIterator& a, const NetPlaceIterator& b) { return a.m_place == b.m_place; }

private:
    const Table* m_table = nullptr;
    std::size_t m_place = 0;
};
