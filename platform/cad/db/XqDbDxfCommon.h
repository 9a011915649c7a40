#pragma once
// Small helpers shared by the DXF reader and writer of the drawing database.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/dxf/DxfFileText.h"
#include "platform/cad/dxf/DxfTextCodec.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

class XqDbDatabase;

// Reads a DXF text (the whole file) into the database; fileName names it in
// error messages. On failure the database is left empty and its lastError() set.
XqStatus XqDbReadDxfText(XqDbDatabase& db, std::shared_ptr<const dxf::FileText> text, const std::string& fileName);
XqStatus XqDbReadDxfText(XqDbDatabase& db, std::string text, const std::string& fileName);

// The DXF text of the database (what saveAs writes).
std::string XqDbWriteDxfText(XqDbDatabase& db);

namespace xqdxf {

inline std::string_view Trim(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    return v;
}

// Whether v is the word w. Compared over the word's own length, which the
// compiler does in a few instructions, where a compare with a text's length
// calls memcmp: the reader tells records apart by these words.
template <std::size_t N>
inline bool IsWord(std::string_view v, const char (&w)[N]) {
    return v.size() == N - 1 && std::memcmp(v.data(), w, N - 1) == 0;
}

// Equal without regard to case, byte by byte in the C library's folding.
// Bytes that are the same need no folding: names are mostly compared with
// themselves as they were written.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Names looked up are mostly spelt as they are stored.
    if (a == b) return true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

inline std::string Lower(std::string_view v) {
    std::string out(v);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline bool ParseHandle(std::string_view v, std::uint64_t& h) {
    v = Trim(v);
    if (v.empty() || v.size() > 16) return false;
    std::uint64_t x = 0;
    unsigned bad = 0;
    for (char c : v) {
        const unsigned d = kXqHexDigits.value[static_cast<unsigned char>(c)];
        bad |= d;
        x = (x << 4) | (d & 15);
    }
    if (bad & 16) return false;
    h = x;
    return true;
}

// ParseHandle, a text of one to eight hex digits without blanks (as a
// file's handles are) read as one word: the answer and the value are those
// of ParseHandle, which reads any other text. The eight bytes from the
// text's first must be readable, also past its end (their value does not
// matter).
[[gnu::always_inline]] inline bool ParseHandleInWord(std::string_view v, std::uint64_t& h) {
    const std::size_t n = v.size();
    if (n - 1 >= 8) return ParseHandle(v, h); // none or more than eight bytes
    std::uint64_t word;
    std::memcpy(&word, v.data(), 8);
    static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
    // The first byte of the text the word's lowest, the bytes past it 0.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    const std::uint64_t inText = n == 8 ? ~0ULL : (std::uint64_t(1) << (8 * n)) - 1;
    word &= inText;
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kTops = 0x8080808080808080ULL;
    // For a byte below 0x80, the top bit of the byte plus (0x80 - k) tells
    // whether it is k or more; no sum carries into the next byte.
    const std::uint64_t digitXor = word ^ (0x30 * kOnes);
    const std::uint64_t isDigit = ~(digitXor + 0x76 * kOnes);       // '0'..'9'
    const std::uint64_t lower = word | (0x20 * kOnes);
    const std::uint64_t isLetter = (lower + 0x1F * kOnes) & ~(lower + 0x19 * kOnes); // 'a'..'f', 'A'..'F'
    if (((isDigit | isLetter) & ~word & kTops) != (kTops & inText)) return ParseHandle(v, h);
    // Each byte its digit's value, the last digit's byte the lowest, then
    // two, four and eight digits a byte, half a word, a word.
    std::uint64_t digits = (word & (0x0F * kOnes)) + ((isLetter & kTops) >> 7) * 9;
    digits = __builtin_bswap64(digits) >> (8 * (8 - n));
    digits = (digits | (digits >> 4)) & 0x00FF00FF00FF00FFULL;
    digits = (digits | (digits >> 8)) & 0x0000FFFF0000FFFFULL;
    h = (digits | (digits >> 16)) & 0xFFFFFFFFULL;
    return true;
}

inline std::string FormatHandle(std::uint64_t h) {
    static const char digits[] = "0123456789ABCDEF";
    if (h == 0) return "0";
    char buf[17];
    int n = 0;
    while (h) {
        buf[n++] = digits[h & 15];
        h >>= 4;
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    while (n) out += buf[--n];
    return out;
}

// "AC1015" >= "AC1012" and so on (same length, compared as text).
inline bool VersionAtLeast(std::string_view version, std::string_view least) {
    return version.size() == least.size() ? version >= least : version.size() > least.size();
}

inline bool PlainAscii(std::string_view v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return false;
    return true;
}

inline std::string DecodeText(const dxf::TextCodec& codec, std::string_view v) {
    return PlainAscii(v) ? std::string(v) : codec.decode(v);
}

// A line break inside a text (read from a \U+000A or \U+000D escape) is
// written as that escape again: a value line cannot hold it.
inline std::string EncodeText(const dxf::TextCodec& codec, std::string_view v) {
    std::string out = PlainAscii(v) ? std::string(v) : codec.encode(v);
    if (out.find_first_of("\r\n") == std::string::npos) return out;
    std::string escaped;
    escaped.reserve(out.size() + 16);
    for (char c : out) {
        if (c == '\n') escaped += "\\U+000A";
        else if (c == '\r') escaped += "\\U+000D";
        else escaped += c;
    }
    return escaped;
}

} // namespace xqdxf
