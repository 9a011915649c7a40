#pragma once
// Whether a text is a handle as the extraction store keys symbols by it:
// 16 hex digits in upper case, not all zero. An address whose handle text
// is of that form needs no parsing: its digits are the store's text.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace handletext {
// The bytes of eight at once: set in each byte's high bit when the byte is
// an upper-case hex digit. Every byte must be below 0x80: setting its high
// bit and taking a bound then borrows nothing from the byte above.
inline std::uint64_t UpperHexBytes(std::uint64_t word) {
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t w = word | kHigh;
    const auto atLeast = [w](unsigned char bound) { return (w - kOnes * bound) & kHigh; };
    const std::uint64_t digit = atLeast('0') & ~atLeast('9' + 1);
    const std::uint64_t letter = atLeast('A') & ~atLeast('F' + 1);
    return digit | letter;
}
} // namespace handletext

inline bool IsStoreHandleText(std::string_view text) {
    if (text.size() != 16) return false;
    std::uint64_t words[2];
    std::memcpy(words, text.data(), sizeof words);
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    constexpr std::uint64_t kZeros = 0x3030303030303030ull; // "00000000"
    if (((words[0] | words[1]) & kHigh) != 0) return false; // a byte past ASCII
    if ((handletext::UpperHexBytes(words[0]) & handletext::UpperHexBytes(words[1])) != kHigh) return false;
    return words[0] != kZeros || words[1] != kZeros;
}
