/*
 * Translates DXF text values between the code page of a file and UTF-8. A code page name is first
 * mapped to an iconv charset, with CP1252 as the fallback. Decoding converts the bytes and then
 * expands the \U+ and \M+ escapes in the UTF-8 result; encoding goes character by character and
 * writes a \U+ escape where the code page cannot give the character back. The iconv descriptors
 * are opened on first use, kept for later calls and carry conversion state, so decoding resets its
 * descriptor before each text.
 */
#include "platform/cad/dxf/DxfTextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "platform/os/IconvConvert.h"

namespace dxf {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
// iconv_open() returns this value on failure; Converters also uses it for a descriptor not opened
// yet.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Does no checking: the caller keeps surrogates and values above U+10FFFF out. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not
// a valid (shortest-form, non-surrogate) sequence.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, char32_t& c) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c0 = b(i);
    std::size_t n;
    char32_t min;
    if (c0 < 0x80) {
        c = c0;
        return 1;
    } else if ((c0 & 0xE0) == 0xC0) {
        // min is the smallest code point that needs n bytes; the check after the loop uses it to
        // refuse longer forms than necessary.
        n = 2, c = c0 & 0x1F, min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        n = 3, c = c0 & 0x0F, min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        n = 4, c = c0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and the continuation bytes are
    // not read past the end.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // C0 80, for example, decodes to 0, which is below the two-byte minimum of 0x80, and is
    // refused.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

bool IsAscii(std::string_view s) {
    for (char ch : s) {
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    }
    return true;
}

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

// Four hex digits at s[i]; -1 when there are not.
long Hex4(std::string_view s, std::size_t i) {
    if (i + 4 > s.size()) return -1;
    long v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        int d = HexDigit(s[i + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

void AppendEscape(std::string& out, unsigned v) {
    static const char kHex[] = "0123456789ABCDEF";
    out += "\\U+";
    out += kHex[(v >> 12) & 15];
    out += kHex[(v >> 8) & 15];
    out += kHex[(v >> 4) & 15];
    out += kHex[v & 15];
}

void AppendCodePointEscape(std::string& out, char32_t c) {
    if (c >= 0x10000) {
        // An escape has room for four hex digits, so a character above U+FFFF is written as a
        // surrogate pair. For U+1F600, v is 0xF600 and the result is \U+D83D\U+DE00, which
        // ExpandEscapes joins again.
        char32_t v = c - 0x10000;
        AppendEscape(out, 0xD800 + (v >> 10));
        AppendEscape(out, 0xDC00 + (v & 0x3FF));
    } else {
        AppendEscape(out, c);
    }
}

// Drops spaces and tabs as well, so that " ansi_1252" and "ANSI_1252" compare equal. Letters
// outside ASCII are left alone.
std::string Upper(std::string_view s) {
    std::string u;
    for (char ch : s) {
        if (ch == ' ' || ch == '\t') continue;
        u += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    return u;
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
    }
    return true;
}

// The iconv name for a $DWGCODEPAGE value; empty when the name is not one.
std::string CharsetFor(std::string_view dwgCodePage) {
    std::string u = Upper(dwgCodePage);
    // A missing code page name is treated like plain ASCII, and CP1252 agrees with ASCII below
    // 0x80.
    if (u.empty() || u == "ASCII") return "CP1252";
    if (u == "UTF8" || u == "UTF-8" || u == "ANSI_65001") return "UTF-8";
    // Has to come before the general ANSI_ rule below, which would turn ANSI_1361 into CP1361.
    if (u == "ANSI_1361" || u == "JOHAB") return "JOHAB";
    if (u == "KSC5601") return "CP949";
    if (u == "GB2312") return "GBK";
    if (u == "BIG5") return "BIG5";
    if (u == "MACINTOSH") return "MACINTOSH";
    // ANSI_1252 becomes CP1252, and DOS850 becomes CP850 on the next line. The number itself is
    // not checked here, so callers ask IconvKnows whether the charset exists.
    if (u.rfind("ANSI_", 0) == 0 && AllDigits(u.substr(5))) return "CP" + u.substr(5);
    if (u.rfind("DOS", 0) == 0 && AllDigits(u.substr(3))) return "CP" + u.substr(3);
    if (u.rfind("ISO8859-", 0) == 0 && AllDigits(u.substr(8))) return "ISO-8859-" + u.substr(8);
    return {};
}

// Tests a name by opening a converter from it to UTF-8 and closing it at once.
bool IconvKnows(const std::string& charset) {
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == kNoConverter) return false;
    iconv_close(cd);
    return true;
}

// Code pages whose bytes below 0x80 are ASCII, so pure ASCII text needs no conversion.
bool AsciiCompatible(const std::string& charset) { return charset != "JOHAB"; }

// Makes room for at least need more bytes at dst in out.
void Grow(std::string& out, char*& dst, std::size_t& dstLeft, std::size_t need) {
    // The offset is taken before resize(), which may move the buffer and leave dst dangling.
    std::size_t used = static_cast<std::size_t>(dst - out.data());
    out.resize(out.size() * 2 + need);
    dst = out.data() + used;
    dstLeft = out.size() - used;
}

// Writes out what the converter still holds back (CP1258 and CP1255 keep a
// letter until they know whether a combining mark follows) and resets it.
void Flush(iconv_t cd, std::string& out, char*& dst, std::size_t& dstLeft) {
    // A null input with a real output asks iconv for its held-back bytes. A full buffer is
    // enlarged and the call repeated; any other outcome ends the loop.
    while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1) && errno == E2BIG)
        Grow(out, dst, dstLeft, 16);
}

// Converts in to UTF-8 through cd; bytes that do not convert become U+FFFD.
void ConvertToUtf8(iconv_t cd, std::string_view in, std::string& out) {
    // With all arguments null, iconv drops the state that an earlier text may have left in this
    // shared descriptor.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    // Three bytes hold any character up to U+FFFF as well as the replacement character; Grow
    // covers what exceeds the estimate.
    out.resize(in.size() * 3 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0) {
        std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Success means that all input has been consumed.
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            // iconv has moved src and dst past what it already converted, so the next round
            // carries on from there.
            Grow(out, dst, dstLeft, 16);
            continue;
        }
        // EILSEQ or EINVAL: one byte that the code page does not define. What
        // the converter held back before it comes first.
        Flush(cd, out, dst, dstLeft);
        if (dstLeft < kReplacement.size()) Grow(out, dst, dstLeft, kReplacement.size());
        for (char ch : kReplacement) *dst++ = ch;
        dstLeft -= kReplacement.size();
        // Skips a single byte, so that the byte after a bad lead byte gets its own chance to
        // convert.
        ++src;
        --srcLeft;
    }
    Flush(cd, out, dst, dstLeft);
    // Cuts off the unused part of the buffer.
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

// Bytes of the double-byte character of an \M+n escape, or empty.
std::string DecodeMbcsEscape(int n, long code) {
    // Indexed by the digit of the escape, which starts at 1; entry 0 is a filler.
    static const char* const kCharsets[] = {nullptr, "CP932", "CP950", "CP949", "JOHAB", "GBK"};
    if (n < 1 || n > 5) return {};
    iconv_t cd = iconv_open("UTF-8", kCharsets[n]);
    if (cd == kNoConverter) return {};
    char in[2] = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
    char outBuf[16];
    char* src = in;
    // A code with a zero high byte is a single-byte character: 0041 passes just the byte 41 to
    // iconv.
    std::size_t srcLeft = (code >> 8) ? 2 : 1;
    if (srcLeft == 1) src = in + 1;
    char* dst = outBuf;
    std::size_t dstLeft = sizeof outBuf;
    std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // An undefined or incomplete code yields an empty string, which tells ExpandEscapes to leave
    // the escape as text.
    if (rc == static_cast<std::size_t>(-1) || srcLeft != 0) return {};
    return std::string(outBuf, static_cast<std::size_t>(dst - outBuf));
}

// Expands \U+XXXX and \M+nXXXX in UTF-8 text. An escape that does not stand
// for a character (a lone surrogate, U+0000, an unknown double-byte code) stays as text.
std::string ExpandEscapes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t bs = s.find('\\', i);
        if (bs == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, bs - i));
        i = bs;
        if (i + 2 < s.size() && s[i + 1] == 'U' && s[i + 2] == '+') {
            // Hex4 gives -1 for missing or bad digits, so the v > 0 test below turns away both a
            // malformed escape and U+0000.
            long v = Hex4(s, i + 3);
            if (v > 0 && (v < 0xD800 || v > 0xDFFF)) {
                AppendUtf8(out, static_cast<char32_t>(v));
                i += 7;
                continue;
            }
            // A high surrogate counts only with a second escape directly after it. The length test
            // keeps compare() in range, and Hex4 checks that the last four digits are there. D83D
            // and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            if (v >= 0xD800 && v <= 0xDBFF && i + 13 < s.size() + 1 && s.compare(i + 7, 3, "\\U+") == 0) {
                long lo = Hex4(s, i + 10);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    AppendUtf8(out, static_cast<char32_t>(0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00)));
                    i += 14;
                    continue;
                }
            }
        } else if (i + 3 < s.size() && s[i + 1] == 'M' && s[i + 2] == '+' && s[i + 3] >= '1' && s[i + 3] <= '5') {
            long v = Hex4(s, i + 4);
            if (v > 0) {
                // \M+182A0 has digit 1 and code 82A0, so it is read as CP932 and becomes U+3042.
                // The whole escape is eight characters long.
                std::string ch = DecodeMbcsEscape(s[i + 3] - '0', v);
                if (!ch.empty()) {
                    out += ch;
                    i += 8;
                    continue;
                }
            }
        }
        // Copies just the backslash and resumes at the next character, so an escape directly
        // behind a stray backslash is still found: \\U+0041 becomes \A.
        out += '\\';
        ++i;
    }
    return out;
}

}  // namespace

// Owns the two descriptors and closes them on destruction; copying is deleted because a copy would
// close them a second time. After a failed open the member still holds kNoConverter, so the next
// call tries again.
struct TextCodec::Converters {
    std::string charset;
    iconv_t toUtf8 = kNoConverter;
    iconv_t fromUtf8 = kNoConverter;

    explicit Converters(std::string cs) : charset(std::move(cs)) {}
    ~Converters() {
        if (toUtf8 != kNoConverter) iconv_close(toUtf8);
        if (fromUtf8 != kNoConverter) iconv_close(fromUtf8);
    }
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;

    iconv_t decoder() {
        if (toUtf8 == kNoConverter) toUtf8 = iconv_open("UTF-8", charset.c_str());
        return toUtf8;
    }
    iconv_t encoder() {
        if (fromUtf8 == kNoConverter) fromUtf8 = iconv_open(charset.c_str(), "UTF-8");
        return fromUtf8;
    }
};

// conv_ is built from charset_, as the parameter has been moved from by then; charset_ must
// therefore stay declared before conv_.
TextCodec::TextCodec(std::string charset)
    : charset_(std::move(charset)), conv_(std::make_shared<Converters>(charset_)) {}

TextCodec TextCodec::utf8() { return TextCodec("UTF-8"); }

// An unknown name, or one that this system's iconv lacks, quietly falls back to CP1252.
// knowsCodePage() tells the two cases apart.
TextCodec TextCodec::forCodePage(std::string_view dwgCodePage) {
    std::string cs = CharsetFor(dwgCodePage);
    if (cs.empty() || !IconvKnows(cs)) cs = "CP1252";
    return TextCodec(cs);
}

// An empty name counts as known wherever iconv has CP1252, since CharsetFor maps it there.
bool TextCodec::knowsCodePage(std::string_view dwgCodePage) {
    std::string cs = CharsetFor(dwgCodePage);
    return !cs.empty() && IconvKnows(cs);
}

std::string TextCodec::decode(std::string_view fileText) const {
    std::string text;
    // Pure ASCII text skips the conversion but not the escape expansion at the end.
    if (IsAscii(fileText) && (isUtf8() || AsciiCompatible(charset_))) {
        text.assign(fileText);
    } else if (isUtf8()) {
        text.reserve(fileText.size());
        std::size_t i = 0;
        while (i < fileText.size()) {
            char32_t c;
            std::size_t n = DecodeUtf8(fileText, i, c);
            if (n == 0) {
                // Replaces one byte at a time, so decoding picks up again at the next valid
                // sequence.
                text += kReplacement;
                ++i;
            } else {
                text.append(fileText.substr(i, n));
                i += n;
            }
        }
    } else {
        iconv_t cd = conv_->decoder();
        if (cd == kNoConverter) {
            // Without a converter the bytes pass through unchanged.
            text.assign(fileText);
        } else {
            ConvertToUtf8(cd, fileText, text);
        }
    }
    // Escapes are looked for after the conversion because a double-byte character may contain the
    // backslash byte: CP932 stores U+8868 as 95 5C. In UTF-8 that byte can only be a backslash.
    if (text.find('\\') == std::string::npos) return text;
    return ExpandEscapes(text);
}

std::string TextCodec::encode(std::string_view utf8) const {
    bool ascii = AsciiCompatible(charset_);
    // For a UTF-8 file the text is returned as it is, broken sequences included and nothing
    // escaped.
    if (isUtf8() || (IsAscii(utf8) && ascii)) return std::string(utf8);
    iconv_t cd = conv_->encoder();
    // The decoder is needed here too, to check that the encoded bytes read back as the same
    // character.
    iconv_t back = conv_->decoder();
    if (cd == kNoConverter || back == kNoConverter) return std::string(utf8);
    std::string out, bytes, again;
    out.reserve(utf8.size() + 16);
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c;
        std::size_t n = DecodeUtf8(utf8, i, c);
        if (n == 0) {
            // Broken UTF-8.
            AppendCodePointEscape(out, 0xFFFD);
            ++i;
            continue;
        }
        std::string_view ch = utf8.substr(i, n);
        i += n;
        // For JOHAB even single-byte characters take the round trip below.
        if (n == 1 && ascii) {
            out += ch;
            continue;
        }
        // A character the code page lacks, or one that it would turn into a
        // look-alike (CP932 writes the yen sign as the backslash and the em
        // dash as the horizontal bar), is escaped: what is written must read
        // back as the same character.
        bool same = false;
        if (os::ConvertWhole(cd, ch, bytes)) {
            ConvertToUtf8(back, bytes, again);
            // A conversion that succeeds is not enough; the bytes must decode to the very same
            // UTF-8 sequence.
            same = again == ch;
        }
        if (same) out += bytes;
        else AppendCodePointEscape(out, c);
    }
    return out;
}

}  // namespace dxf
