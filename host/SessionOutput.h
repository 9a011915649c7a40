#pragma once
// Where everything the session shows goes. It keeps track of whether the
// last text ended its line, so that each command starts on a line of its
// own, and hands every text on at once (flushed), so that a session killed
// in the middle of a long run keeps everything it printed up to then, also
// in a file or a pipe.

#include <iosfwd>
#include <string_view>

namespace host {

class SessionOutput {
public:
    explicit SessionOutput(std::ostream& out) : m_out(out) {}
    void write(std::string_view text);
    void startLine(); // a line feed unless at the start of a line
    std::ostream& stream() { return m_out; }

private:
    std::ostream& m_out;
    bool m_atLineStart = true;
};

} // namespace host
