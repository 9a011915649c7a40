#pragma once
// A list of host wildcard patterns (the store's settings lists), each read
// once and matched ignoring case, in order.

#include "platform/cad/core/XqWildcard.h"

#include <string_view>
#include <vector>

class WildcardPatternList {
public:
    WildcardPatternList() = default;
    // Any range of texts: a vector or a set of strings.
    template <class Patterns>
    explicit WildcardPatternList(const Patterns& patterns) {
        for (const auto& pattern : patterns) m_patterns.emplace_back(pattern);
    }

    bool empty() const { return m_patterns.empty(); }
    // Whether the name matches one of the patterns, ignoring case.
    bool matchesAny(std::string_view name) const {
        for (const XqWildcardPattern& pattern : m_patterns)
            if (pattern.matches(name, true)) return true;
        return false;
    }

private:
    std::vector<XqWildcardPattern> m_patterns;
};
