// Streams the group-code/value pairs of an ASCII DXF text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cad/dxf/DxfTag.h"

namespace dxf {

// Reads tags over a text it does not own; every Tag::value views that text, so
// the text must outlive the tags. A UTF-8 byte-order mark at the very start is
// skipped; LF and CRLF line ends are both accepted, also mixed in one file.
// Blank space (spaces, tabs, line ends, a DOS end-of-file mark) after the last
// tag is not a tag: next() returns false there.
class TagReader {
public:
    // Throws DxfError "binary DXF is not supported" when the text is a binary
    // DXF file. fileName is used only in error messages.
    TagReader(std::string_view text, std::string fileName);

    // The next tag; false at the end of the text. Throws DxfError for a code
    // line that is not an integer ("bad group code '<text>'") or a code line
    // without a value line ("missing value after group code N").
    [[gnu::always_inline]] bool next(Tag& tag) {
        // Inline, also into the drawing reader's loop over a record's tags:
        // it takes millions of tags through here, and the tag stays in
        // registers.
        if (!peeked_ && readPlain(tag)) [[likely]]
            return true;
        return nextOther(tag);
    }
    // The next tag without consuming it (false at the end).
    bool peek(Tag& tag);

    // Offset of the next tag's code line.
    std::size_t position() const { return pos_; }
    // Line number of the next tag's code line.
    std::uint32_t lineNumber() const { return line_; }
    // Continues from a tag boundary: offset of a code line and its line number.
    void seek(std::size_t offset, std::uint32_t line);

    const std::string& fileName() const { return fileName_; }
    std::string_view text() const { return text_; }
    // "\r\n" or "\n", as the file's first line ends ("\r\n" for a text
    // without any line end).
    std::string_view lineEnd() const { return lineEnd_; }

    [[noreturn]] void fail(std::uint32_t line, const std::string& message) const;

private:
    // The common tag, read in one pass over its bytes: a code line of
    // spaces, one to nine digits and the line end, and a value line of
    // anything but control characters, starting at least 16 bytes and
    // ending at least 9 bytes before the end of the text. False, with
    // nothing consumed, for any other tag (or none), which readAt() reads.
    [[gnu::always_inline]] bool readPlain(Tag& tag) {
        const char* const base = text_.data();
        const char* const end = base + text_.size();
        const char* q = base + pos_;
        if (end - q < 16) return false;
        unsigned code;
        const char* value;
        // The code line that followed the last tag of this one's code, if
        // it is the next one too: its bytes hold its code.
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        CodeLine& expected = following_[followingSlot_];
        unsigned slot;
        if (((word ^ expected.bytes) & expected.mask) == 0 && expected.mask != 0) {
            code = expected.code;
            slot = expected.slot;
            value = q + expected.length;
            q = value;
        } else {
            // Room for nine digits, the line end and a byte of value after the blanks.
            const char* const lim = end - 12;
            // Codes stand right-aligned in three columns: two blanks at most,
            // but for files of other writers.
            if (*q == ' ') {
                ++q;
                if (*q == ' ') {
                    ++q;
                    while (*q == ' ' && q < lim) ++q;
                }
            }
            code = static_cast<unsigned>(*q - '0');
            if (code >= 10) return false;
            const char* const digitsEnd = q + 9;
            for (++q; q < digitsEnd; ++q) {
                const unsigned digit = static_cast<unsigned>(*q - '0');
                if (digit >= 10) break;
                code = code * 10 + digit;
            }
            if (*q == '\r') ++q;
            if (*q != '\n') return false;
            value = ++q;
            slot = code % kFollowingSlots;
            const auto length = static_cast<unsigned>(value - (base + pos_));
            if (length <= 8) {
                expected.mask = ~0ULL >> (64 - 8 * length);
                expected.bytes = word & expected.mask;
                expected.code = code;
                expected.length = static_cast<std::uint16_t>(length);
                expected.slot = static_cast<std::uint16_t>(slot);
            }
        }
        followingSlot_ = slot;
        // The first byte below 0x0E: the '\r' or '\n' ending the line, or a
        // tab or other control character, left to readAt().
        for (;;) {
            // Room for the word and a byte after it.
            if (end - q < 9) return false;
            std::uint64_t word;
            std::memcpy(&word, q, 8);
            std::uint64_t low = (word - 0x0E0E0E0E0E0E0E0EULL) & ~word & 0x8080808080808080ULL;
            if (low != 0) {
                q += std::countr_zero(low) / 8;
                break;
            }
            q += 8;
        }
        const char* next;
        if (*q == '\r') {
            if (q[1] != '\n') return false;
            next = q + 2;
        } else if (*q == '\n') {
            next = q + 1;
        } else {
            return false;
        }
        // What follows a subclass marker depends on the subclass, whose
        // names differ in length ("AcDbEntity", "AcDbLine", "AcDbAttribute"...).
        if (code == 100) followingSlot_ = kFollowingSlots + static_cast<unsigned>(q - value) % kSubclassSlots;
        tag.code = static_cast<int>(code);
        tag.value = std::string_view(value, static_cast<std::size_t>(q - value));
        tag.line = line_;
        tag.begin = pos_;
        tag.end = static_cast<std::size_t>(next - base);
        pos_ = tag.end;
        line_ += 2;
        return true;
    }
    // next() for a tag readPlain() does not read, a peeked tag or the end.
    bool nextOther(Tag& tag);
    // Reads the tag at offset pos_/line_ into tag; returns the offset after it.
    std::size_t readAt(Tag& tag) const;
    bool atEnd() const;
    // Whether the line at pos_ starts, after at most three blanks, with a
    // digit; such a line cannot be the blank space after the last tag.
    bool startsWithDigit() const {
        for (std::size_t i = pos_; i < text_.size() && i < pos_ + 4; ++i) {
            if (static_cast<unsigned>(text_[i] - '0') < 10) return true;
            if (text_[i] != ' ') return false;
        }
        return false;
    }

    // Code lines of up to eight bytes (line end included), each as the one
    // that followed a tag of a code last: records repeat their codes in
    // the same order, and most code lines are read by comparing a word.
    // (A code line not read by readPlain() is not learned; the one after
    // it is compared with what followed a tag of its slot.)
    // A code line's slot is kept with it: the next tag's look-up does not
    // wait for a division.
    struct CodeLine {
        std::uint64_t bytes = 0, mask = 0; // mask 0: none
        unsigned code = 0;
        std::uint16_t length = 0;
        std::uint16_t slot = 0; // code % kFollowingSlots
    };
    static constexpr unsigned kFollowingSlots = 61;
    // Slots after those of the codes: one for each length of a subclass
    // marker's value (modulo their number).
    static constexpr unsigned kSubclassSlots = 16;
    CodeLine following_[kFollowingSlots + kSubclassSlots];
    unsigned followingSlot_ = 0;

    std::string_view text_;
    std::string fileName_;
    std::string_view lineEnd_;
    std::size_t pos_ = 0;
    std::uint32_t line_ = 1;
    // A tag read by peek() and not yet consumed.
    bool peeked_ = false;
    Tag peekedTag_;
    std::size_t peekedNext_ = 0;
};

}  // namespace dxf
