/*
 * Turns string numbers of the resource module into text and passes it on to message boxes, the
 * command line or the system's message formatter. AppendResourceText does the only lookup;
 * LoadResourceText wraps it and the other helpers build on that, so a missing string reaches them
 * as empty text and not as an error. The module is chosen anew on each read, so a change of
 * g_resourceModule takes effect at the next call.
 */
#include "foundation/ResourceText.h"

#include "foundation/CadPrintf.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Resource.h"
#include "platform/os/OsString.h"
#include "platform/product/ui/WelkoResources.h"

#include <cctype>
#include <cstring>

HINSTANCE g_resourceModule = nullptr;

HINSTANCE ResourceTextModule() { return g_resourceModule ? g_resourceModule : WELKORES_ResourceModule(); }

std::string LoadResourceText(UINT id, std::size_t bufferSize) {
    std::string text;
    AppendResourceText(text, id, bufferSize);
    return text;
}

void AppendResourceText(std::string& out, UINT id, std::size_t bufferSize) {
    // With a size of 0, bufferSize - 1 below would wrap round to a huge value and nothing would be
    // cut.
    if (bufferSize == 0) return;
    const std::string* text = FindResourceString(ResourceTextModule(), id);
    if (!text) return;
    // No character takes more UTF-16 units than it has bytes: a string of at
    // most bufferSize - 1 bytes is never cut.
    if (text->size() <= bufferSize - 1) out += *text;
    else out += os::TruncateUtf16(*text, bufferSize - 1);
}

int ShowResourceMessage(UINT id) { return AfxMessageBox(LoadResourceText(id).c_str(), MB_OK); }

int ShowResourceMessageBox(UINT id, UINT style) { return AfxMessageBox(LoadResourceText(id).c_str(), style); }

void PrintResourceMessage(UINT id) { CadPrintf("%s", LoadResourceText(id).c_str()); }

bool IsSingleArgumentFormat(const char* format, char argumentKind) {
    if (!format) return false;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        // "%-5s of 10%%" with kind 's' passes: '-' and 5 are skipped, 's' is the one conversion,
        // and "%%" takes no argument. A text without conversions passes too.
        ++p;
        if (*p == '%') continue;
        // Flags, width and precision; no '*' (it would take an argument of
        // its own) and no "n$" positions.
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
        }
        const char conversion = *p;
        // This test must come before strchr, which also finds the terminating NUL and would take
        // it for a fitting conversion.
        if (conversion == '\0') return false; // a lone '%' at the end
        // Length modifiers are not skipped, so "%ld" stops at 'l' and is refused; it would read a
        // long where an int is passed.
        const bool fits = argumentKind == 's' ? conversion == 's' : std::strchr("diuxXoc", conversion) != nullptr;
        if (!fits || ++conversions > 1) return false;
    }
    return true;
}

void PrintResourceMessageArg(UINT id, const char* argument) {
    const std::string format = LoadResourceText(id);
    if (IsSingleArgumentFormat(format.c_str(), 's')) {
        // The text is a format of the product's resources meant for this argument.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        CadPrintf(format.c_str(), argument ? argument : "");
#pragma GCC diagnostic pop
    } else {
        CadPrintf("%s", format.c_str());
    }
}

void PrintResourceMessageArg(UINT id, int argument) {
    const std::string format = LoadResourceText(id);
    if (IsSingleArgumentFormat(format.c_str(), 'd')) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        CadPrintf(format.c_str(), argument);
#pragma GCC diagnostic pop
    } else {
        CadPrintf("%s", format.c_str());
    }
}

DWORD FormatResourceMessage(std::string& buffer, DWORD size, UINT id, const FormatMessageArgs& arguments) {
    // Emptied before the size test, so that no earlier text is left when size is 0.
    buffer.clear();
    if (size == 0) return 0;
    const std::string source = LoadResourceText(id, size);
    return FormatMessageW(FORMAT_MESSAGE_FROM_STRING, source.c_str(), 0, 0, buffer, size, &arguments);
}

// A string that exists but is empty also gives the inline text, which must then not be null.
std::string LoadResourceTextOr(UINT id, const char* inlineText) {
    std::string text = LoadResourceText(id);
    return text.empty() ? std::string(inlineText) : text;
}
