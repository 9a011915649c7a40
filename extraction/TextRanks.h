#pragma once
// The places of texts in their order, so that entries keyed by texts are
// sorted by small numbers rather than by comparing the texts at every step.

#include "extraction/SortByRuns.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace textranks {
// Eight bytes as a number whose highest byte is the first: numbers compare
// as the bytes do.
inline std::uint64_t BigEndianWord(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
    return word;
}

// Copies the first size bytes of from (at most 16) to the start of to,
// leaving the rest of to as it is. Every copy is of a size known when
// compiled (two that overlap for a size between), so that no call of the
// library's copy is made for a few bytes.
inline void CopyHead(unsigned char (&to)[16], const char* from, std::size_t size) {
    if (size >= 16) {
        std::memcpy(to, from, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else if (size > 0) {
        to[0] = static_cast<unsigned char>(from[0]);
        to[size / 2] = static_cast<unsigned char>(from[size / 2]);
        to[size - 1] = static_cast<unsigned char>(from[size - 1]);
    }
}
} // namespace textranks

// The rank of each of count texts (textOf(i) gives the i-th): equal texts
// share a rank, a text before another in std::string_view order has a lower
// one, and the ranks run from 0 without a gap. Texts in a row that lie at
// one place (the same data and size) are ranked once. Returns the number of
// ranks.
template <class TextOf>
std::uint32_t RankTexts(std::size_t count, const TextOf& textOf, std::vector<std::uint32_t>& ranks) {
    struct Group {
        std::string_view text;
        std::uint32_t rank = 0;
    };
    std::vector<Group> groups;
    ranks.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = textOf(i);
        if (groups.empty() || groups.back().text.data() != text.data() || groups.back().text.size() != text.size())
            groups.push_back({text, 0});
        ranks[i] = static_cast<std::uint32_t>(groups.size() - 1); // the group, for now
    }
    // The bytes every text begins with decide nothing: they are passed over.
    std::size_t common = groups.empty() ? 0 : groups.front().text.size();
    for (const Group& group : groups) {
        const std::string_view first = groups.front().text.substr(0, common);
        std::size_t k = 0;
        while (k < common && k < group.text.size() && group.text[k] == first[k]) ++k;
        common = k;
    }
    // The groups sorted by their next sixteen bytes as two numbers (bytes
    // past a text's end as zero: a shorter text whose bytes begin a longer
    // one comes first, as the texts' own order has it), the rest of the
    // texts compared only where those are equal.
    struct Sorted {
        std::uint64_t head[2];
        std::uint32_t group;
    };
    std::vector<Sorted> order;
    order.reserve(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string_view text = groups[g].text;
        Sorted sorted{{0, 0}, static_cast<std::uint32_t>(g)};
        unsigned char bytes[16] = {}; // every text is at least common bytes long
        if (text.size() > common) // an empty text's data may be null
            textranks::CopyHead(bytes, text.data() + common, text.size() - common);
        sorted.head[0] = textranks::BigEndianWord(bytes);
        sorted.head[1] = textranks::BigEndianWord(bytes + 8);
        order.push_back(sorted);
    }
    const auto sameHead = [](const Sorted& a, const Sorted& b) { return a.head[0] == b.head[0] && a.head[1] == b.head[1]; };
    // Texts filed along a walk come mostly in order: their runs are merged.
    SortByRuns(order, [&groups, common](const Sorted& a, const Sorted& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        return groups[a.group].text.substr(common) < groups[b.group].text.substr(common);
    });
    std::uint32_t rank = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k > 0 && (!sameHead(order[k - 1], order[k]) ||
                      groups[order[k - 1].group].text != groups[order[k].group].text))
            ++rank;
        groups[order[k].group].rank = rank;
    }
    for (std::uint32_t& r : ranks) r = groups[r].rank;
    return groups.empty() ? 0 : rank + 1;
}

// The places 0..count-1 in the order of their ranks (a counting sort: equal
// ranks keep their order); first gets, for every rank, where its places
// begin in the order (ranks + 1 entries, the last the count).
inline std::vector<std::uint32_t> OrderByRank(const std::vector<std::uint32_t>& ranks, std::uint32_t rankCount,
                                              std::vector<std::uint32_t>& first) {
    first.assign(static_cast<std::size_t>(rankCount) + 1, 0);
    for (const std::uint32_t r : ranks) ++first[r + 1];
    for (std::uint32_t r = 0; r < rankCount; ++r) first[r + 1] += first[r];
    std::vector<std::uint32_t> order(ranks.size());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < ranks.size(); ++i) order[next[ranks[i]]++] = static_cast<std::uint32_t>(i);
    return order;
}

// Sorts the places of one rank's stretch of an order as std::stable_sort
// does: a short stretch by insertion, a long one by the library's sort.
template <class Less>
void SortStretch(std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end, const Less& less) {
    constexpr std::size_t kInsertion = 16;
    if (end - begin > kInsertion) {
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                         order.begin() + static_cast<std::ptrdiff_t>(end), less);
        return;
    }
    for (std::size_t i = begin + 1; i < end; ++i) {
        const std::uint32_t place = order[i];
        std::size_t j = i;
        for (; j > begin && less(place, order[j - 1]); --j) order[j] = order[j - 1];
        order[j] = place;
    }
}
