#include "platform/cad/dxf/DxfTagReader.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "platform/os/LineExcerpt.h"

namespace dxf {

namespace {

constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Offset of the '\n' ending the line that starts at pos, or npos. Most lines
// of a DXF file are short, so the first eight bytes are looked at in one word
// before handing the rest to memchr.
inline std::size_t FindLineEnd(std::string_view text, std::size_t pos) {
    if constexpr (std::endian::native == std::endian::little) {
        if (text.size() - pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + pos, 8);
            std::uint64_t x = word ^ 0x0A0A0A0A0A0A0A0AULL;
            std::uint64_t zero = (x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL;
            if (zero != 0) return pos + static_cast<std::size_t>(std::countr_zero(zero) / 8);
            pos += 8;
        }
    }
    const void* p = std::memchr(text.data() + pos, '\n', text.size() - pos);
    return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) : std::string_view::npos;
}

// Parses a trimmed group code; false when it is not an integer.
inline bool ParseCode(const char* b, const char* e, int& code) {
    while (b < e && IsBlank(*b)) ++b;
    while (e > b && IsBlank(e[-1])) --e;
    if (b < e && *b == '+' && e - b > 1 && b[1] != '-') ++b;
    if (b == e) return false;
    auto r = std::from_chars(b, e, code);
    return r.ec == std::errc() && r.ptr == e;
}

// Offset of the first '\r' or '\n' at or after pos, or text.size(): eight
// bytes at a time, as FindLineEnd.
inline std::size_t FindLineBreak(std::string_view text, std::size_t pos) {
    const char* base = text.data();
    const std::size_t size = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        while (size - pos >= 8) {
            std::uint64_t word;
            std::memcpy(&word, base + pos, 8);
            std::uint64_t lf = word ^ 0x0A0A0A0A0A0A0A0AULL;
            std::uint64_t cr = word ^ 0x0D0D0D0D0D0D0D0DULL;
            std::uint64_t hit = ((lf - 0x0101010101010101ULL) & ~lf) | ((cr - 0x0101010101010101ULL) & ~cr);
            hit &= 0x8080808080808080ULL;
            if (hit != 0) return pos + static_cast<std::size_t>(std::countr_zero(hit) / 8);
            pos += 8;
        }
    }
    while (pos < size && base[pos] != '\n' && base[pos] != '\r') ++pos;
    return pos;
}

}  // namespace

TagReader::TagReader(std::string_view text, std::string fileName)
    : text_(text), fileName_(std::move(fileName)), lineEnd_("\r\n") {
    if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom) pos_ = kUtf8Bom.size();
    if (text_.substr(pos_, kBinarySentinel.size()) == kBinarySentinel) fail(0, "binary DXF is not supported");
    std::size_t nl = FindLineEnd(text_, pos_);
    if (nl != std::string_view::npos) lineEnd_ = (nl > pos_ && text_[nl - 1] == '\r') ? "\r\n" : "\n";
}

void TagReader::fail(std::uint32_t line, const std::string& message) const {
    throw DxfError(fileName_, line, message);
}

void TagReader::seek(std::size_t offset, std::uint32_t line) {
    pos_ = offset < text_.size() ? offset : text_.size();
    line_ = line;
    peeked_ = false;
}

bool TagReader::atEnd() const {
    for (std::size_t i = pos_; i < text_.size(); ++i) {
        char c = text_[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1A') return false;
    }
    return true;
}

std::size_t TagReader::readAt(Tag& tag) const {
    const char* base = text_.data();
    const std::size_t size = text_.size();
    int code = 0;
    std::size_t codeEnd = std::string_view::npos;
    // Common case first: blanks, an optional minus, up to nine digits, blanks
    // and the line end.
    {
        const char* q = base + pos_;
        const char* e = base + size;
        while (q < e && IsBlank(*q)) ++q;
        bool negative = q < e && *q == '-';
        if (negative) ++q;
        const char* digits = q;
        unsigned v = 0;
        while (q < e && static_cast<unsigned>(*q - '0') < 10 && q - digits < 9) {
            v = v * 10 + static_cast<unsigned>(*q - '0');
            ++q;
        }
        if (q > digits) {
            while (q < e && IsBlank(*q)) ++q;
            if (q < e && *q == '\n') codeEnd = static_cast<std::size_t>(q - base);
            else if (e - q >= 2 && q[0] == '\r' && q[1] == '\n') codeEnd = static_cast<std::size_t>(q + 1 - base);
            if (codeEnd != std::string_view::npos) code = negative ? -static_cast<int>(v) : static_cast<int>(v);
        }
    }
    if (codeEnd == std::string_view::npos) {
        codeEnd = FindLineEnd(text_, pos_);
        std::size_t codeTextEnd = codeEnd == std::string_view::npos ? size : codeEnd;
        if (codeTextEnd > pos_ && base[codeTextEnd - 1] == '\r') --codeTextEnd;
        if (!ParseCode(base + pos_, base + codeTextEnd, code))
            fail(line_, "bad group code '" + os::LineExcerpt(text_.substr(pos_, codeTextEnd - pos_)) + "'");
        if (codeEnd == std::string_view::npos) fail(line_, "missing value after group code " + std::to_string(code));
    }
    std::size_t valueBegin = codeEnd + 1;
    if (valueBegin == size) fail(line_, "missing value after group code " + std::to_string(code));
    // The value line ends at its '\n', less one '\r' before it; the last
    // line of a text may lack the line end. A carriage return elsewhere in a
    // value would end the line for other readers and cannot be written again.
    std::size_t valueEnd = FindLineBreak(text_, valueBegin);
    std::size_t next;
    if (valueEnd == size) {
        next = size;
    } else if (base[valueEnd] == '\n') {
        next = valueEnd + 1;
    } else if (valueEnd + 1 == size) {
        next = size;
    } else if (base[valueEnd + 1] == '\n') {
        next = valueEnd + 2;
    } else {
        fail(line_ + 1, "carriage return inside the value of group code " + std::to_string(code));
    }
    tag.code = code;
    tag.value = std::string_view(base + valueBegin, valueEnd - valueBegin);
    tag.line = line_;
    tag.begin = pos_;
    tag.end = next;
    return next;
}

bool TagReader::nextOther(Tag& tag) {
    if (peeked_) {
        tag = peekedTag_;
        pos_ = peekedNext_;
        line_ += 2;
        peeked_ = false;
        return true;
    }
    if (pos_ >= text_.size() || (!startsWithDigit() && atEnd())) return false;
    pos_ = readAt(tag);
    line_ += 2;
    return true;
}

bool TagReader::peek(Tag& tag) {
    if (peeked_) {
        tag = peekedTag_;
        return true;
    }
    if (pos_ >= text_.size() || (!startsWithDigit() && atEnd())) return false;
    peekedNext_ = readAt(peekedTag_);
    peeked_ = true;
    tag = peekedTag_;
    return true;
}


}  // namespace dxf
