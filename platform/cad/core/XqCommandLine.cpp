/*
 * Formats printf-style text and hands it to one process-wide sink, or to standard output while no
 * sink is set. The variadic form forwards to the va_list form, which does the formatting. A
 * capture swaps its own sink in and the earlier one back, so captures must end in reverse order of
 * their creation.
 */
#include "platform/cad/core/XqCommandLine.h"

#include "platform/cad/core/XqCoreTypes.h"

#include <cstdio>
#include <vector>

namespace {

XqCommandLineSink& currentSink() {
    static XqCommandLineSink sink;
    return sink;
}

void emit(std::string_view text) {
    if (currentSink()) {
        currentSink()(text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

} // namespace

int XQCORE10_PrintCommandLineV(const char* format, va_list args) {
    if (!format) return RTERROR;
    // Formatting uses up a va_list, so each pass works on its own copy of args.
    va_list copy;
    va_copy(copy, args);
    char small[512];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return RTERROR;
    // n leaves out the terminator: 511 characters fit here, 512 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) {
        emit(std::string_view(small, static_cast<size_t>(n)));
        return RTNORM;
    }
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    emit(std::string_view(big.data(), static_cast<size_t>(n)));
    return RTNORM;
}

int XQCORE10_PrintCommandLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int rc = XQCORE10_PrintCommandLineV(format, args);
    va_end(args);
    return rc;
}

XqCommandLineSink XqSetCommandLineSink(XqCommandLineSink sink) {
    XqCommandLineSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

XqCommandLineCapture::XqCommandLineCapture()
    : m_previous(XqSetCommandLineSink([this](std::string_view text) { m_text.append(text); })) {}

XqCommandLineCapture::~XqCommandLineCapture() { XqSetCommandLineSink(std::move(m_previous)); }
