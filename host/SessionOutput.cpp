/*
 * Writes and flushes the session's text, remembering whether it ended in a line feed so that
 * startLine adds one only when needed.
 */
#include "host/SessionOutput.h"

#include <ostream>

namespace host {

void SessionOutput::write(std::string_view text) {
    if (text.empty()) return;
    m_out << text;
    m_atLineStart = text.back() == '\n';
    m_out.flush();
}

void SessionOutput::startLine() {
    if (!m_atLineStart) {
        m_out << '\n';
        m_atLineStart = true;
        m_out.flush();
    }
}

} // namespace host
