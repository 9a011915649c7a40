/*
 * Appends tags to the caller's string: the text and integer forms write the padded code line
 * through code(), then the value and its line end, while the real form goes through the text form.
 */
#include "platform/cad/dxf/DxfTagWriter.h"

#include <charconv>
#include <stdexcept>

#include "platform/cad/dxf/DxfNumbers.h"

namespace dxf {

TagWriter::TagWriter(std::string& out, std::string_view lineEnd) : out_(out), lineEnd_(lineEnd) {}

void TagWriter::code(int code) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, code);
    std::size_t n = static_cast<std::size_t>(r.ptr - buf);
    if (n < 3) out_.append(3 - n, ' ');
    out_.append(buf, n);
    out_.append(lineEnd_);
}

void TagWriter::tag(int code, std::string_view value) {
    // Tested before anything is appended, so a rejected value leaves the output as it was.
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        throw std::invalid_argument("line break in the value of DXF group code " + std::to_string(code));
    }
    this->code(code);
    out_.append(value);
    out_.append(lineEnd_);
}

void TagWriter::tag(int code, double value) { tag(code, std::string_view(FormatReal(value))); }

void TagWriter::tag(int code, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    this->code(code);
    out_.append(buf, static_cast<std::size_t>(r.ptr - buf));
    out_.append(lineEnd_);
}

void TagWriter::tag(int code, int value) { tag(code, static_cast<long long>(value)); }

void TagWriter::tag(int code, unsigned long value) { tag(code, static_cast<unsigned long long>(value)); }

// Formatted as unsigned here, since a value above 9223372036854775807 would come out negative
// through the signed form.
void TagWriter::tag(int code, unsigned long long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    this->code(code);
    out_.append(buf, static_cast<std::size_t>(r.ptr - buf));
    out_.append(lineEnd_);
}

}  // namespace dxf
