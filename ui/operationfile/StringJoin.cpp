/*
 * Both entry points pass an iterator range to one template, so vector and list inputs get the same
 * separator, prefix and suffix handling.
 */
#include "ui/operationfile/StringJoin.h"

#include <algorithm>

namespace {
template <class It>
std::string Join(It first, It last, const std::string& separator, const std::string& prefix,
                 const std::string& suffix) {
    std::string out;
    for (It it = first; it != last; ++it) {
        // Comparing iterators, not texts, keeps the separator even after an empty first item.
        if (it != first) out += separator;
        out += prefix;
        out += *it;
        out += suffix;
    }
    return out;
}
} // namespace

std::string JoinStrings(const std::vector<std::string>& items, std::size_t count, const std::string& separator,
                        const std::string& prefix, const std::string& suffix) {
    // Capping count at the size keeps the end iterator inside the vector.
    const std::size_t n = std::min(count, items.size());
    return Join(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n), separator, prefix, suffix);
}

std::string JoinStringList(const std::list<std::string>& items, const std::string& separator,
                           const std::string& prefix, const std::string& suffix) {
    return Join(items.begin(), items.end(), separator, prefix, suffix);
}
