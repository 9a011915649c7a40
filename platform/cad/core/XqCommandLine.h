#pragma once
// Output on the host's command line.
//
// The text goes to a sink that the host program installs; without one it goes
// to standard output. NOMUTT does not silence this output: it mutes only the
// echo of prompts.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

using XqCommandLineSink = std::function<void(std::string_view)>;

// printf-style output; the text is UTF-8. Returns RTNORM (5100), or RTERROR
// (-5001) when the format cannot be formatted (nothing is printed then).
int XQCORE10_PrintCommandLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
int XQCORE10_PrintCommandLineV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Installs the sink and returns the one it replaces; an empty function puts
// the default (standard output) back.
XqCommandLineSink XqSetCommandLineSink(XqCommandLineSink sink);

// Collects everything printed on the command line while it lives (nothing
// reaches the sink installed before it); the previous sink comes back when
// it ends. Captures nest.
class XqCommandLineCapture {
public:
    XqCommandLineCapture();
    ~XqCommandLineCapture();
    XqCommandLineCapture(const XqCommandLineCapture&) = delete;
    XqCommandLineCapture& operator=(const XqCommandLineCapture&) = delete;

    const std::string& text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    std::string m_text;
    XqCommandLineSink m_previous;
};
