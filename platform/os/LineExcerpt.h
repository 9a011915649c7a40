#pragma once
// The piece of an input line that an error message quotes: short enough to
// read, however long the line is.

#include <cstddef>
#include <string>
#include <string_view>

namespace os {

// The longest text quoted, in bytes.
inline constexpr std::size_t kLineExcerptLength = 80;

// The text itself when it is at most maxLength bytes; otherwise its first
// bytes up to maxLength, not splitting a UTF-8 character, followed by "...".
std::string LineExcerpt(std::string_view text, std::size_t maxLength = kLineExcerptLength);

} // namespace os
