#pragma once
// Joining texts into one line: prefix + item + suffix for every item, the
// separator between items, nothing before the first or after the last.

#include <cstddef>
#include <list>
#include <string>
#include <vector>

// The first count items of the array (all of them when count is larger).
std::string JoinStrings(const std::vector<std::string>& items, std::size_t count, const std::string& separator,
                        const std::string& prefix = {}, const std::string& suffix = {});
std::string JoinStringList(const std::list<std::string>& items, const std::string& separator,
                           const std::string& prefix = {}, const std::string& suffix = {});
