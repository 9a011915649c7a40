#pragma once
// Test helper: writes a text file in one line, byte for byte (no line-end
// translation); throws when the file cannot be written, so that a set-up
// that failed to write its files does not pass for a fault of the code.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace torvik_test {

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// The whole file, byte for byte; "" when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace torvik_test
