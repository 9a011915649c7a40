// Appends group-code/value pairs to a DXF text.
#pragma once

#include <string>
#include <string_view>

namespace dxf {

// Appends to a string it does not own. Each tag is written as the group code
// right-aligned in three columns ("  0", " 10", "100", "1001"), a line end,
// the value and a line end.
class TagWriter {
public:
    explicit TagWriter(std::string& out, std::string_view lineEnd = "\r\n");

    // Throws std::invalid_argument when value holds a line break, which would
    // break the pairing of code and value lines.
    void tag(int code, std::string_view value);
    void tag(int code, double value);  // FormatReal
    void tag(int code, long long value);
    void tag(int code, int value);
    // Further integer types, so that any integer argument picks an integer form.
    void tag(int code, long value) { tag(code, static_cast<long long>(value)); }
    void tag(int code, unsigned value) { tag(code, static_cast<long long>(value)); }
    void tag(int code, unsigned long value);
    void tag(int code, unsigned long long value);

    // Verbatim copy, e.g. a slice of an original file.
    void raw(std::string_view text) { out_.append(text); }

    std::string_view lineEnd() const { return lineEnd_; }
    std::string& out() { return out_; }

private:
    void code(int code);

    std::string& out_;
    std::string lineEnd_;
};

}  // namespace dxf
