// One group-code/value pair of an ASCII DXF file, and the error raised for a
// malformed file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dxf {

// One group-code/value pair. value: the value line without its line end (CRLF
// or LF; only the line end is removed, other spaces stay). line: 1-based line
// number of the code line. begin: byte offset of the code line's first byte;
// end: byte offset just past the value line's line end. The value views the
// text the tag was read from.
struct Tag {
    std::string_view value;
    std::size_t begin = 0;
    std::size_t end = 0;
    int code = 0;
    std::uint32_t line = 0;
};

// what() is "<file>:<line>: <message>", or "<file>: <message>" for line 0.
class DxfError : public std::runtime_error {
public:
    DxfError(std::string file, std::uint32_t line, std::string message);

    const std::string& file() const { return file_; }
    std::uint32_t line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    std::uint32_t line_;
    std::string message_;
};

}  // namespace dxf
