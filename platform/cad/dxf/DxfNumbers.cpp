/*
 * Writes doubles as DXF text, parses reals and integers, and finds the kind of value a group code
 * carries. Both parsers strip the text with NumberPart, then require the number to fill all that
 * is left, and write their result only on success. ParseOtherReal is the second step of ParseReal,
 * reached when ShortDecimal has refused the raw text.
 */
#include "platform/cad/dxf/DxfNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace dxf {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The number part of a trimmed text: a leading '+' is dropped, but not one
// followed by a second sign.
bool NumberPart(std::string_view text, std::string_view& out) {
    text = Trim(text);
    // std::from_chars accepts a leading '-' but no '+', so "+5" is passed on as "5". Without the
    // second test "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    if (text.empty()) return false;
    out = text;
    return true;
}

}  // namespace

std::string FormatReal(double v) {
    char buf[64];
    // The scientific form comes first because its exponent decides which form is returned.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
    // Infinities and NaN have no exponent part, so the search for 'e' below would fail on them.
    if (!std::isfinite(v)) return std::string(s);
    std::size_t e = s.find('e');
    int exponent = 0;
    // Skips a '+', which from_chars would refuse: "1e+20" is read from "20", while "1e-07" is read
    // from "-07".
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
    // 0.0001 stays plain and 1e16 becomes "1.0E+16". The limits also keep the fixed form well
    // inside buf; 1e300 would need 301 digits.
    if (exponent >= -4 && exponent < 16) {
        // Plain decimal within the range where it is not longer than needed.
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        std::string out(buf, static_cast<std::size_t>(r.ptr - buf));
        if (out.find('.') == std::string::npos) out += ".0";
        return out;
    }
    std::string_view mantissa = s.substr(0, e);
    std::string out(mantissa);
    if (mantissa.find('.') == std::string_view::npos) out += ".0";
    out += 'E';
    out += s.substr(e + 1);
    return out;
}

bool detail::ParseOtherReal(std::string_view text, double& v) {
    std::string_view s;
    if (!NumberPart(text, s)) return false;
    // Tried again because the blanks or '+' that made the first try fail are now gone, as in "
    // 1.5".
    if (ShortDecimal(s, v)) return true;
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    // Refuses values out of range as well as trailing characters: "12x" stops at the 'x', before
    // the end.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    v = d;
    return true;
}

bool ParseInt(std::string_view text, long long& v) {
    std::string_view s;
    if (!NumberPart(text, s)) return false;
    long long n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    v = n;
    return true;
}

int GroupCodeValueType(int code) {
    struct Range {
        int first, last;
        GroupValueType type;
    };
    // The rows must stay in ascending order without overlaps, because the loop below stops at the
    // first range that begins above the code. Code 85 passes 60-79, stops at 90 and is
    // ValueUnknown.
    static constexpr Range kRanges[] = {
        {0, 4, ValueString},       {5, 5, ValueHandle},       {6, 9, ValueString},
        {10, 39, ValuePoint},      {40, 59, ValueReal},       {60, 79, ValueInt16},
        {90, 99, ValueInt32},      {100, 100, ValueString},   {102, 102, ValueString},
        {105, 105, ValueHandle},   {110, 139, ValuePoint},    {140, 149, ValueReal},
        {160, 169, ValueInt64},    {170, 179, ValueInt16},    {210, 239, ValuePoint},
        {270, 289, ValueInt16},    {290, 299, ValueBool},     {300, 309, ValueString},
        {310, 319, ValueBinary},   {320, 369, ValueHandle},   {370, 389, ValueInt16},
        {390, 399, ValueHandle},   {400, 409, ValueInt16},    {410, 419, ValueString},
        {420, 429, ValueInt32},    {430, 439, ValueString},   {440, 459, ValueInt32},
        {460, 469, ValueReal},     {470, 479, ValueString},   {480, 481, ValueHandle},
        {999, 999, ValueString},   {1000, 1003, ValueString}, {1004, 1004, ValueBinary},
        {1005, 1005, ValueHandle}, {1006, 1009, ValueString}, {1010, 1039, ValuePoint},
        {1040, 1059, ValueReal},   {1060, 1070, ValueInt16},  {1071, 1071, ValueInt32},
    };
    for (const Range& r : kRanges) {
        if (code < r.first) break;
        if (code <= r.last) return r.type;
    }
    return ValueUnknown;
}

}  // namespace dxf
