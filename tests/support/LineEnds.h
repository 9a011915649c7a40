// Line ends of test texts.
#pragma once

#include <string>

namespace torvik_test {

// The text with every LF made CRLF.
inline std::string ToCrLf(const std::string& lf) {
    std::string out;
    out.reserve(lf.size() + lf.size() / 8);
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace torvik_test
