/*
 * Packs the variable arguments into a va_list for the host's own printing call.
 */
#include "foundation/CadPrintf.h"

#include "platform/cad/core/XqCommandLine.h"

#include <cstdarg>

int CadPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = XQCORE10_PrintCommandLineV(format, args);
    va_end(args);
    return result;
}
