/*
 * Reads and writes text files in several encodings while the rest of the program sees UTF-8.
 * Reading takes the raw bytes, picks the encoding by byte order mark or else the code page,
 * decodes strictly and can drop the CR of line ends; writing adds CRs, encodes, and replaces the
 * file only if its bytes would change. Decoding throws on invalid input, whereas encoding puts '?'
 * for what cannot be written. The code page override is shared state behind both directions, and
 * TextFileReader hands out a decoded file piece by piece.
 */
#include "platform/os/TextFile.h"
#include "platform/os/FailedWrites.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/IconvConvert.h"
#include "platform/os/LastError.h"
#include "platform/os/OsString.h"
#include "platform/os/RegularFile.h"
#include "platform/os/ReplaceFile.h"

namespace os {

namespace {

std::string g_codePageOverride;

// Gives "a.ini:3: reason", or "a.ini: reason" when line is 0. With an empty path the result starts
// with ": ", which WriteTextFile counts on when it cuts two characters off.
std::string MakeMessage(const std::string& path, int line, const std::string& reason) {
    std::string m = path;
    if (line > 0)
        m += ":" + std::to_string(line);
    return m + ": " + reason;
}

// These names take the built-in UTF-8 path and never reach iconv.
bool IsUtf8Name(const std::string& cp) {
    std::string f = FoldCase(cp);
    return f == "utf-8" || f == "utf8" || f == "cp65001";
}

// Owns one conversion descriptor. Copying is disabled because two owners would close it twice;
// get() may be used only when ok() is true.
class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open signals failure with -1, not with a null descriptor.
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

int LineAt(const std::string& decodedSoFar) {
    int line = 1;
    for (char c : decodedSoFar)
        if (c == '\n')
            ++line;
    return line;
}

// Drops a CR only when a line feed follows directly. "a\r\r\nb" becomes "a\r\nb", and a lone CR,
// also at the very end, stays.
std::string ToTextMode(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out.push_back(s[i]);
    }
    return out;
}

// Expects the bytes after the byte order mark. Errors carry the line reached so far.
std::string DecodeUtf16(std::string_view bytes, bool bigEndian, const std::string& path) {
    std::string out;
    auto unit = [&](std::size_t i) -> char32_t {
        // Going through unsigned char keeps bytes from 0x80 up from turning negative and spoiling
        // the combined unit.
        auto a = static_cast<unsigned char>(bytes[i]);
        auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::size_t i = 0;
    while (i + 1 < bytes.size()) {
        char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= bytes.size())
                throw TextFileError(path, LineAt(out), "truncated UTF-16 surrogate pair");
            char32_t lo = unit(i);
            if (lo < 0xDC00 || lo > 0xDFFF)
                throw TextFileError(path, LineAt(out), "invalid UTF-16 surrogate pair");
            i += 2;
            // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            throw TextFileError(path, LineAt(out), "unpaired UTF-16 surrogate");
        }
        AppendUtf8(out, u);
    }
    // The loop takes whole units only, so one byte left over shows up here.
    if (i != bytes.size())
        throw TextFileError(path, LineAt(out), "odd number of bytes in a UTF-16 file");
    return out;
}

std::string CheckUtf8(std::string_view bytes, const std::string& path) {
    std::u32string cps = Utf8ToCodePoints(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char32_t cp : cps) {
        // This range marks bytes that could not be decoded. It cannot clash with real text, as
        // valid UTF-8 holds no surrogates.
        if (cp >= 0xDC80 && cp <= 0xDCFF)
            throw TextFileError(path, LineAt(out), "invalid UTF-8 byte sequence");
        AppendUtf8(out, cp);
    }
    return out;
}

std::string DecodeCodePage(std::string_view bytes, const std::string& cp, const std::string& path) {
    if (IsUtf8Name(cp))
        return CheckUtf8(bytes, path);
    Iconv cd("UTF-8", cp);
    if (!cd.ok())
        throw TextFileError(path, 0, "unknown code page " + cp);
    std::string out;
    std::string in(bytes);
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char buf[4096];
    while (inLeft > 0) {
        char* outp = buf;
        std::size_t outLeft = sizeof buf;
        // iconv moves inp and outp forward and lowers both counts, so the next round goes on where
        // this one stopped.
        std::size_t r = iconv(cd.get(), &inp, &inLeft, &outp, &outLeft);
        // Appended before the result is examined: a call that fails has still converted what came
        // before, and LineAt needs that text.
        out.append(buf, static_cast<std::size_t>(outp - buf));
        if (r == static_cast<std::size_t>(-1)) {
            // The output buffer is merely full; the next round starts with an empty one.
            if (errno == E2BIG)
                continue;
            const char* what = errno == EINVAL ? "incomplete character at the end" : "byte sequence not valid in code page ";
            throw TextFileError(path, LineAt(out), errno == EINVAL ? std::string(what) : what + cp);
        }
    }
    // What the converter still holds back (CP1258 and CP1255 keep a letter
    // until they know whether a combining mark follows).
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd.get(), nullptr, nullptr, &outp, &outLeft);
    out.append(buf, static_cast<std::size_t>(outp - buf));
    return out;
}

// The bytes of one character (UTF-8 in ch) in the code page of cd, when it
// has it and they read back (through back) as the same character. CP932
// writes the yen sign as the backslash and the em dash as the horizontal
// bar without complaint; such a character counts as missing.
bool EncodeOne(iconv_t cd, iconv_t back, std::string_view ch, std::string& bytes) {
    std::string again;
    return ConvertWhole(cd, ch, bytes) && ConvertWhole(back, bytes, again) && again == ch;
}

// Whether every ASCII character is its own byte in the code page of cd (not
// in JOHAB, say, whose 0x5C is the won sign).
bool KeepsAscii(iconv_t cd, iconv_t back) {
    std::string ascii;
    // Covers 1 to 0x7E in one conversion; NUL and 0x7F are left out.
    for (char c = 1; c < 0x7F; ++c)
        ascii.push_back(c);
    std::string bytes;
    return EncodeOne(cd, back, ascii, bytes) && bytes == ascii;
}

// Length of a character from its first byte: 0xE2 gives 3. A byte that cannot start a character
// gives 1, so a caller stepping by the result always moves on.
std::size_t Utf8SequenceLength(unsigned char b) {
    if (b < 0x80)
        return 1;
    if ((b & 0xE0) == 0xC0)
        return 2;
    if ((b & 0xF0) == 0xE0)
        return 3;
    if ((b & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// The reverse of DecodeUtf16, without a byte order mark; EncodeFileBytes puts that in front.
std::string EncodeUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    auto put = [&](char32_t u) {
        auto hi = static_cast<char>((u >> 8) & 0xFF);
        auto lo = static_cast<char>(u & 0xFF);
        if (bigEndian) {
            out.push_back(hi);
            out.push_back(lo);
        } else {
            out.push_back(lo);
            out.push_back(hi);
        }
    };
    for (char32_t cp : Utf8ToCodePoints(utf8)) {
        // Written as it stands, the marker of an undecodable byte would be a lone surrogate, which
        // DecodeUtf16 refuses to read back.
        if (cp >= 0xDC80 && cp <= 0xDCFF)
            cp = U'?';
        if (cp >= 0x10000) {
            // 0x1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its lower ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// Line ends that already have their CR are left alone, so "a\nb\r\n" becomes "a\r\nb\r\n" and a
// second pass changes nothing.
std::string AddCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // The text between line feeds goes over as it is.
    std::size_t from = 0;
    for (std::size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n', from)) {
        out.append(text.substr(from, lf - from));
        // The test for 0 comes first, since a line feed at the very start has no character before
        // it.
        if (lf == 0 || text[lf - 1] != '\r')
            out.push_back('\r');
        out.push_back('\n');
        from = lf + 1;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace

// The base class is initialised before the members, so the message is built while path still holds
// its text; only then is it moved into m_path.
TextFileError::TextFileError(std::string path, int line, const std::string& reason)
    : std::runtime_error(MakeMessage(path, line, reason)), m_path(std::move(path)), m_line(line) {}

// The override wins, then a non-empty environment variable, then the character set of the user's
// locale, with UTF-8 as the last resort.
std::string UserCodePage() {
    if (!g_codePageOverride.empty())
        return g_codePageOverride;
    if (const char* env = std::getenv("TORVIK_CODEPAGE"); env && *env)
        return env;
    std::string cp = "UTF-8";
    // A separate locale object is queried, so the locale of the running program is not changed.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc) {
        const char* set = nl_langinfo_l(CODESET, loc);
        // Copied before freelocale, after which the string behind set may be gone.
        std::string s = set ? set : "";
        freelocale(loc);
        // The "C"/"POSIX" locale reports plain ASCII; take UTF-8 instead so
        // that no text is lost.
        if (!s.empty() && s != "ANSI_X3.4-1968" && s != "ASCII" && s != "US-ASCII")
            cp = s;
    }
    return cp;
}

// An empty name removes the override. A name that iconv does not know is refused and the earlier
// setting stays.
bool SetUserCodePage(const std::string& name) {
    if (!name.empty()) {
        Iconv probe("UTF-8", name);
        if (!probe.ok())
            return false;
    }
    g_codePageOverride = name;
    return true;
}

// A byte order mark takes precedence over codePage, which matters only for bytes without one. The
// encoding found is returned along with the text, so a caller can write the file back in the same
// form.
DecodedText DecodeText(std::string_view bytes, const std::string& path, bool textMode, const std::string& codePage) {
    DecodedText d;
    // substr shortens itself to what is there, so inputs shorter than the mark simply do not
    // match.
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE")) {
        d.encoding = TextEncoding::Utf16LE;
        d.text = DecodeUtf16(bytes.substr(2), false, path);
    } else if (starts("\xFE\xFF")) {
        d.encoding = TextEncoding::Utf16BE;
        d.text = DecodeUtf16(bytes.substr(2), true, path);
    } else if (starts("\xEF\xBB\xBF")) {
        d.encoding = TextEncoding::Utf8Bom;
        d.text = CheckUtf8(bytes.substr(3), path);
    } else {
        d.encoding = TextEncoding::CodePage;
        d.text = DecodeCodePage(bytes, codePage.empty() ? UserCodePage() : codePage, path);
    }
    // Done after decoding, because in UTF-16 a CR and a line feed are not adjacent bytes.
    if (textMode)
        d.text = ToTextMode(std::move(d.text));
    return d;
}

// Throws only for an unknown code page; a character that cannot be written costs a '?' but not the
// whole text.
std::string EncodeText(std::string_view utf8, const std::string& codePage) {
    std::string cp = codePage.empty() ? UserCodePage() : codePage;
    if (IsUtf8Name(cp)) {
        // Bytes that are not UTF-8 cannot be written as such. ASCII is
        // written as it stands; only the runs of other bytes between are
        // decoded and written again (no character of more than one byte holds
        // an ASCII byte, so a run ends where its last character does).
        auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
        std::string out;
        out.reserve(utf8.size());
        auto at = utf8.begin();
        while (at != utf8.end()) {
            const auto other = std::find_if_not(at, utf8.end(), isAscii);
            out.append(at, other);
            at = std::find_if(other, utf8.end(), isAscii);
            // The run is empty only when the text ends in ASCII. Going on here also avoids
            // dereferencing other, which is then the end iterator.
            if (other == at) continue;
            for (char32_t c : Utf8ToCodePoints(std::string_view(&*other, static_cast<std::size_t>(at - other))))
                AppendUtf8(out, (c >= 0xDC80 && c <= 0xDCFF) ? U'?' : c);
        }
        return out;
    }
    Iconv cd(cp, "UTF-8");
    Iconv back("UTF-8", cp);
    if (!cd.ok() || !back.ok())
        throw TextFileError("", 0, "unknown code page " + cp);
    // Character by character, so that one the code page lacks or would
    // change becomes '?'.
    std::string out;
    out.reserve(utf8.size());
    std::string bytes;
    // Tested once so that ASCII characters can be copied directly instead of each going through
    // two conversions.
    bool keepsAscii = KeepsAscii(cd.get(), back.get());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        // A character cut off at the end of the text claims more bytes than are left, so the
        // length is limited to these.
        std::size_t n = std::min(utf8.size() - i, Utf8SequenceLength(lead));
        std::string_view ch = utf8.substr(i, n);
        i += n;
        if (lead < 0x80 && keepsAscii) {
            out.push_back(static_cast<char>(lead));
            continue;
        }
        if (EncodeOne(cd.get(), back.get(), ch, bytes))
            out += bytes;
        else
            out.push_back('?');
    }
    return out;
}

// Failures set the last error as well as throwing: the file's errno when reading fails,
// ERROR_NO_UNICODE_TRANSLATION when the bytes do not decode.
DecodedText ReadTextFile(const std::string& path, bool textMode) {
    std::string bytes, why;
    int err = 0;
    if (!ReadRegularFile(path, bytes, why, err)) {
        SetLastErrorFromErrno(err);
        throw TextFileError(path, 0, why);
    }
    try {
        return DecodeText(bytes, path, textMode);
    } catch (const TextFileError&) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        // Passes the same exception on, with its path and line number.
        throw;
    }
}

std::string EncodeFileBytes(std::string_view utf8, const TextWriteOptions& options) {
    // The CRs have to go in first, while a line feed is still a single byte whatever the target
    // encoding.
    std::string text = options.crlf ? AddCrlf(utf8) : std::string(utf8);
    switch (options.encoding) {
    case TextEncoding::Utf16LE:
        return "\xFF\xFE" + EncodeUtf16(text, false);
    case TextEncoding::Utf16BE:
        return "\xFE\xFF" + EncodeUtf16(text, true);
    case TextEncoding::Utf8Bom:
        // The mark promises UTF-8, so options.codePage is ignored here.
        return "\xEF\xBB\xBF" + EncodeText(text, "UTF-8");
    case TextEncoding::CodePage:
        break;
    }
    return EncodeText(text, options.codePage);
}

namespace {

// Whether the regular file at path holds exactly bytes.
bool FileHolds(const std::string& path, std::string_view bytes) {
    // Comparing sizes first spares reading a file that cannot be equal.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) != bytes.size())
        return false;
    std::string held, why;
    int err = 0;
    return ReadRegularFile(path, held, why, err) && held == bytes;
}

} // namespace

void WriteTextFile(const std::string& path, std::string_view utf8, const TextWriteOptions& options) {
    std::string bytes;
    try {
        bytes = EncodeFileBytes(utf8, options);
    } catch (const TextFileError& e) {
        // EncodeText does not know the file and throws with an empty path, so the real one is
        // supplied here.
        NoteFailedWrite(path, e.what() + 2);
        throw TextFileError(path, 0, e.what() + 2); // drop the empty path's ": "
    }
    // An unchanged file is not replaced and keeps its modification time.
    if (FileHolds(path, bytes))
        return;
    if (int err = ReplaceFileContents(path, bytes)) {
        SetLastErrorFromErrno(err);
        NoteFailedWrite(path, std::strerror(err));
        throw TextFileError(path, 0, std::strerror(err));
    }
}

// Reads and decodes the whole file at once, so decoding errors appear here and not in ReadLine. A
// reader already open, or an empty path, gives false with no error text.
bool TextFileReader::Open(const std::string& path) {
    m_error.clear();
    if (m_open || path.empty())
        return false;
    try {
        DecodedText d = ReadTextFile(path, true);
        m_text = std::move(d.text);
        m_encoding = d.encoding;
    } catch (const TextFileError& e) {
        m_error = e.what();
        return false;
    }
    m_pos = 0;
    m_open = true;
    return true;
}

// Works like fgets with a buffer of size units: a piece ends after its line feed or when the
// buffer is full. With size 4, "abcdef\n" comes out as "abc", "def" and "\n".
bool TextFileReader::ReadLine(std::string& out, std::size_t size) {
    out.clear();
    if (!m_open || size == 0 || m_pos >= m_text.size())
        return false;
    // One unit is set aside for the terminator a caller's buffer would need.
    std::size_t maxUnits = size - 1;
    std::size_t end = m_text.find('\n', m_pos);
    // The line feed belongs to the piece; a last line without one runs to the end of the text.
    end = end == std::string::npos ? m_text.size() : end + 1;
    std::string piece = TruncateUtf16(std::string_view(m_text).substr(m_pos, end - m_pos), maxUnits);
    if (piece.empty() && maxUnits > 0) // a character wider than the buffer: give it whole
        piece = TruncateUtf16(std::string_view(m_text).substr(m_pos, end - m_pos), 2);
    // The position counts UTF-8 bytes, while the limit above counts UTF-16 units, so it moves by
    // the piece's own size.
    m_pos += piece.size();
    out = std::move(piece);
    return true;
}

// Lets Open be used again; the error text and the encoding of the last file stay.
void TextFileReader::Close() {
    m_open = false;
    m_text.clear();
    m_pos = 0;
}

} // namespace os
