/*
 * Puts the what() text of a parse error together and keeps its parts for separate access.
 */
#include "platform/cad/dxf/DxfTag.h"

#include <utility>

namespace dxf {

namespace {

std::string FormatError(const std::string& file, std::uint32_t line, const std::string& message) {
    std::string s = file;
    if (line != 0) {
        s += ':';
        s += std::to_string(line);
    }
    s += ": ";
    s += message;
    return s;
}

}  // namespace

// The base class is initialised first, so FormatError reads file and message before the members
// move from them.
DxfError::DxfError(std::string file, std::uint32_t line, std::string message)
    : std::runtime_error(FormatError(file, line, message)),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

}  // namespace dxf
