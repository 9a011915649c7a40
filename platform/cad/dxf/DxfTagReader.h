// Streams the group-code/value pairs of an ASCII DXF text.
#pragma once

#include <cstddef>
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
    bool next(Tag& tag) {
        // Inline: the drawing reader takes millions of tags through here.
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
