// Numbers in DXF values, and the kind of value each group code carries.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace dxf {

// Shortest text that reads back to the same double: plain decimals for
// magnitudes from 1E-4 to below 1E16 ("0.1", "1000000.0"), otherwise the
// exponent form ("1.0E+20", "1.5E-07"). Integral values keep a decimal point
// ("10.0"); negative zero is "-0.0".
std::string FormatReal(double v);

namespace detail {

// A plain decimal ([-]digits[.digits]) of at most 15 significant digits: its
// digits are an exact double and so is the power of ten that scales them, and
// one division rounds correctly. False for anything else.
inline bool ShortDecimal(std::string_view s, double& v) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s.data();
    const char* e = p + s.size();
    // "0.0", the most common value of a drawing (the heights of a flat
    // one), without the loops.
    if (s.size() == 3 && p[0] == '0' && p[1] == '.' && p[2] == '0') {
        v = 0.0;
        return true;
    }
    bool negative = p < e && *p == '-';
    if (negative) ++p;
    // The digits are counted after their loops, which stop at the first
    // other byte only: a longer run wraps the mantissa but is refused.
    std::uint64_t mantissa = 0;
    const char* const whole = p;
    for (; p < e; ++p) {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (digit >= 10) break;
        mantissa = mantissa * 10 + digit;
    }
    const std::ptrdiff_t wholeDigits = p - whole;
    std::ptrdiff_t fraction = 0;
    if (p < e && *p == '.') {
        const char* const first = ++p;
        for (; p < e; ++p) {
            const unsigned digit = static_cast<unsigned>(*p - '0');
            if (digit >= 10) break;
            mantissa = mantissa * 10 + digit;
        }
        fraction = p - first;
    }
    const std::ptrdiff_t digits = wholeDigits + fraction;
    if (p != e || digits <= 0 || digits > 15) return false;
    // Zero (a third of a flat drawing's coordinates) and whole numbers need
    // no division: 0 / 10^n and m / 1 are exact.
    double d = static_cast<double>(mantissa);
    if (mantissa != 0 && fraction != 0) d /= kPowers[fraction];
    v = negative ? -d : d;
    return true;
}

// ShortDecimal, its digits and point read as one word when they are eight
// bytes or fewer (after the sign): a drawing's coordinates mostly are
// ("3980.25", "0.125"). Gives exactly what ShortDecimal gives, the answer
// and the value. The eight bytes from the first after the sign must be
// readable, also past the text's end (their value does not matter).
[[gnu::always_inline]] inline bool ShortDecimalInWord(std::string_view s, double& v) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const char* p = s.data();
    std::size_t n = s.size();
    // "0.0" (see ShortDecimal) without the rest.
    if (n == 3 && p[0] == '0' && p[1] == '.' && p[2] == '0') {
        v = 0.0;
        return true;
    }
    const bool negative = n != 0 && *p == '-';
    p += negative;
    n -= negative;
    if (n - 1 >= 8) return ShortDecimal(s, v); // none or more than eight bytes
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    // The first byte of the text is the word's lowest. A digit's byte, xor
    // '0', is below 10: the top bit of a byte of the sum with 0x76, or of
    // the byte itself, marks any other. (A byte of 0x8A or more carries into
    // the next one's mark, but it is marked itself, and nothing below it
    // is changed.)
    const std::uint64_t x = word ^ 0x3030303030303030ULL;
    const std::uint64_t inText = n == 8 ? ~0ULL : (std::uint64_t(1) << (8 * n)) - 1;
    std::uint64_t others = ((x + 0x7676767676767676ULL) | x) & 0x8080808080808080ULL & inText;
    // Each byte the digit's value; the bytes past the text go out of the
    // word as the digits move to its top below.
    std::uint64_t digits = x;
    std::size_t count = n, fraction = 0;
    if (others != 0) {
        // One point, anywhere; no other byte.
        const unsigned at = static_cast<unsigned>(std::countr_zero(others)) / 8;
        if (((word >> (8 * at)) & 0xFF) != '.' || (others & (others - 1)) != 0) return false;
        const std::uint64_t below = (std::uint64_t(1) << (8 * at)) - 1;
        // The point taken out: the digits after it move down a byte.
        digits = (digits & below) | ((digits >> 8) & ~below);
        count = n - 1;
        fraction = count - at;
        if (count == 0) return false;
    }
    // The digits to the top of the word, zeros (leading ones) below them,
    // then read two, four and eight at a time.
    digits <<= 8 * (8 - count);
    digits = digits * 10 + (digits >> 8);
    digits = (((digits & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
              (((digits >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >> 32;
    double d = static_cast<double>(digits);
    if (digits != 0 && fraction != 0) d /= kPowers[fraction];
    v = negative ? -d : d;
    return true;
}

// ParseReal for a text that is not a short decimal.
bool ParseOtherReal(std::string_view text, double& v);

}  // namespace detail

// The whole text, spaces and tabs around allowed, must be a number; a leading
// '+' is accepted. On failure v is left unchanged and false returned.
// Inline: most values of a file are short decimals without blanks.
inline bool ParseReal(std::string_view text, double& v) {
    return detail::ShortDecimal(text, v) || detail::ParseOtherReal(text, v);
}
bool ParseInt(std::string_view text, long long& v);

// Kind of value by group-code range, as the DXF reference gives it.
enum GroupValueType : int {
    ValueUnknown = 0,  // code outside every documented range (read it as a string)
    ValueString,       // text: 0-4, 6-9, 100, 102, 300-309, 410-419, 430-439, 470-479, 999, 1000-1003, 1006-1009
    ValueReal,         // double: 40-59, 140-149, 460-469, 1040-1059
    ValuePoint,        // coordinate of a point or vector: 10-39, 110-139, 210-239, 1010-1039
    ValueInt16,        // 60-79, 170-179, 270-289, 370-389, 400-409, 1060-1070
    ValueInt32,        // 90-99, 420-429, 440-459, 1071
    ValueInt64,        // 160-169
    ValueBool,         // 290-299
    ValueHandle,       // hex handle: 5, 105, 320-369, 390-399, 480-481, 1005
    ValueBinary,       // hex binary chunk: 310-319, 1004
};

int GroupCodeValueType(int code);

// Whether the value of this kind is a number (real, point coordinate, integer or bool).
inline bool IsRealValueType(int type) { return type == ValueReal || type == ValuePoint; }
inline bool IsIntValueType(int type) {
    return type == ValueInt16 || type == ValueInt32 || type == ValueInt64 || type == ValueBool;
}

}  // namespace dxf
