#pragma once
// Small text helpers of the extraction area: ASCII case folding as the
// product's symbol texts use it.

#include <cstdlib>
#include <string>
#include <string_view>

namespace tvkext {

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

// Whether the first prefix.size() characters of text equal the prefix,
// ignoring case (an empty prefix is a prefix of every text).
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The leading integer of a text as the C library reads it (leading blanks,
// a sign, digits); 0 when there is none.
inline long LeadingInteger(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

inline std::string Trim(std::string_view text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::string();
    std::size_t last = text.find_last_not_of(blanks);
    return std::string(text.substr(first, last - first + 1));
}

// The longest prefix of at most max bytes that ends on a UTF-8 code point.
inline std::string CutUtf8(const std::string& text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

} // namespace tvkext
