/*
 * Decodes UTF-8 into code points, encodes it back, and builds measuring, cutting, case conversion,
 * comparison and wildcard matching on that. One decoder serves them; it turns a byte of a broken
 * sequence into a code point from 0xDC80 to 0xDCFF. The encoder turns such a value back into its
 * byte and case conversion leaves it alone, so broken input survives a round trip. The
 * Windows-named functions at the end add null handling and UTF-16 lengths to these helpers or to
 * the C library.
 */
#include "platform/os/OsString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>

namespace os {

namespace {

// A locale whose character classes cover Unicode, independent of the
// process locale; null when the C library has none.
locale_t UnicodeLocale() {
    // The lambda runs once, on the first call, and the locale is then kept until the process ends;
    // callers must not free it.
    static locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (!l)
            l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
        return l;
    }();
    return loc;
}

// Decodes one code point at text[i]; advances i.
char32_t DecodeOne(std::string_view text, std::size_t& i) {
    // The caller must ensure i < text.size(). Whatever the input, i moves forward by at least one
    // byte, which is what ends the callers' loops.
    auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes. It rejects overlong forms: C0 80 decodes
    // to 0, which is below 0x80.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return 0xDC00 + b0;
    }
    if (i + len > text.size()) {
        ++i;
        return 0xDC00 + b0;
    }
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Only the first byte is used up, because the one that broke the sequence may start a
            // character: E2 41 42 gives 0xDCE2, then 'A' and 'B'.
            ++i;
            return 0xDC00 + b0;
        }
        // For E2 82 AC, cp goes from 0x02 to 0x82 and then to 0x20AC, the euro sign.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogates must fail here. ED B2 80 would otherwise decode to 0xDC80, which AppendUtf8
    // writes as the single byte 80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xDC00 + b0;
    }
    i += len;
    return cp;
}

} // namespace

std::u32string Utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
        out.push_back(DecodeOne(text, i));
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // This test must come first, as these values would otherwise match the three-byte branch.
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
        // A byte kept from invalid input goes back as that byte.
        out.push_back(static_cast<char>(cp - 0xDC00));
    } else if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string CodePointsToUtf8(std::u32string_view cps) {
    std::string out;
    out.reserve(cps.size());
    for (char32_t cp : cps)
        AppendUtf8(out, cp);
    return out;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < text.size())
        n += DecodeOne(text, i) >= 0x10000 ? 2 : 1;
    return n;
}

std::string TruncateUtf16(std::string_view text, std::size_t maxUnits) {
    // No character takes more UTF-16 units than it has bytes (a pair takes
    // four): a text of at most maxUnits bytes is kept whole.
    if (text.size() <= maxUnits)
        return std::string(text);
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        std::size_t units = DecodeOne(text, i) >= 0x10000 ? 2 : 1;
        // The cut falls before the character that no longer fits. With room for 2 units, 'a'
        // followed by a character beyond 0xFFFF needs 3, so just "a" is returned.
        if (n + units > maxUnits)
            return std::string(text.substr(0, start));
        n += units;
    }
    return std::string(text);
}

char32_t FoldCase(char32_t cp) {
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // Kept bytes must not reach the locale, or AppendUtf8 might no longer restore them.
    if (cp >= 0xDC80 && cp <= 0xDCFF)
        return cp;
    if (locale_t loc = UnicodeLocale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc));
    return cp;
}

std::string FoldCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : Utf8ToCodePoints(text))
        AppendUtf8(out, FoldCase(cp));
    return out;
}

std::string ToUpper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    locale_t loc = UnicodeLocale();
    for (char32_t cp : Utf8ToCodePoints(text)) {
        if (cp < 0x80)
            cp = (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
        else if (loc && !(cp >= 0xDC80 && cp <= 0xDCFF))
            cp = static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc));
        AppendUtf8(out, cp);
    }
    return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    // ASCII on both sides, the usual case, is compared as it stands: up to
    // the first byte of another character in either text (a character
    // outside ASCII may fold into it, so from there on both are decoded).
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < common; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80) break;
        const char32_t fx = FoldCase(x), fy = FoldCase(y);
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    if (i == common) {
        // One text is a prefix of the other: the longer has characters more.
        if (a.size() == b.size()) return 0;
        return a.size() < b.size() ? -1 : 1;
    }
    // Decoding starts at the beginning, not at i; the ASCII part already compared simply comes out
    // equal again.
    std::u32string ca = Utf8ToCodePoints(a);
    std::u32string cb = Utf8ToCodePoints(b);
    std::size_t n = std::min(ca.size(), cb.size());
    for (std::size_t i = 0; i < n; ++i) {
        char32_t x = FoldCase(ca[i]);
        char32_t y = FoldCase(cb[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Lengths are compared in code points, since equal characters in different case can differ in
    // byte count.
    if (ca.size() == cb.size())
        return 0;
    return ca.size() < cb.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

bool WildcardMatchNoCase(std::string_view pattern, std::string_view text) {
    std::u32string p = Utf8ToCodePoints(pattern);
    std::u32string t = Utf8ToCodePoints(text);
    for (auto& c : p)
        c = FoldCase(c);
    for (auto& c : t)
        c = FoldCase(c);
    // Iterative match with backtracking to the last star.
    std::size_t pi = 0, ti = 0, star = std::u32string::npos, mark = 0;
    while (ti < t.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            mark = ti;
        } else if (star != std::u32string::npos) {
            // Lets the last star take one more character and retries after it. For "*ab" and
            // "aab", 'b' fails on the second 'a', so mark becomes 1 and "ab" matches from there.
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

std::vector<std::string> SplitNulList(std::string_view list) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < list.size()) {
        std::size_t end = list.find('\0', i);
        if (end == std::string_view::npos)
            end = list.size();
        if (end == i)
            break;
        out.emplace_back(list.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        // This may equal text.size() after a trailing separator; find then fails and substr adds
        // an empty last part.
        start = at + 1;
    }
}

std::string EscapeXmlText(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // The cast matters where char is signed: bytes of non-ASCII characters would be
            // negative and get dropped. LF and CR are left out here too.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

} // namespace os

int lstrcmpiW(const char* a, const char* b) {
    return os::CompareNoCase(a ? a : "", b ? b : "");
}

int lstrcmpW(const char* a, const char* b) {
    int r = std::strcmp(a ? a : "", b ? b : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int lstrlenW(const char* text) { return text ? static_cast<int>(os::Utf16Length(text)) : 0; }

double _wtof(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

int _wtoi(const char* text) { return text ? static_cast<int>(std::strtol(text, nullptr, 10)) : 0; }

int wsprintfW(std::string& out, const char* format, ...) {
    // Clearing comes before formatting, so no argument may point into out.
    out.clear();
    if (!format)
        return 0;
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so the writing pass needs one of its own.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        // One byte more for the NUL that vsnprintf writes; the second resize takes it off. When n
        // is 0 or negative, out stays empty.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(args);
    return static_cast<int>(os::Utf16Length(out));
}
