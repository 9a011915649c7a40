#pragma once
// FormatMessageW: message texts from a string with %1..%99 inserts, or the
// system's text for an error code.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/os/OsTypes.h"

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;

constexpr DWORD LANG_NEUTRAL = 0x00;
constexpr DWORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD MAKELANGID(DWORD primary, DWORD sub) { return (sub << 10) | primary; }

// One insert: a text or a number. An insert without a type suffix ("%1")
// is a text (a number is shown in decimal); "%1!d!" and the other printf
// conversions take the number (a text there is read as a decimal number).
class FormatMessageArg {
public:
    FormatMessageArg(const char* text) : m_value(std::string(text ? text : "")) {}
    FormatMessageArg(std::string text) : m_value(std::move(text)) {}
    FormatMessageArg(int n) : m_value(static_cast<long long>(n)) {}
    FormatMessageArg(long n) : m_value(static_cast<long long>(n)) {}
    FormatMessageArg(long long n) : m_value(n) {}
    FormatMessageArg(unsigned n) : m_value(static_cast<unsigned long long>(n)) {}
    FormatMessageArg(unsigned long n) : m_value(static_cast<unsigned long long>(n)) {}
    FormatMessageArg(unsigned long long n) : m_value(n) {}
    FormatMessageArg(double x) : m_value(x) {}

    std::string AsText() const;
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsDouble() const;

private:
    std::variant<std::string, long long, unsigned long long, double> m_value;
};
using FormatMessageArgs = std::vector<FormatMessageArg>;

// FORMAT_MESSAGE_FROM_STRING: source is the message text. Inserts %1..%99
// (with an optional printf type between '!' signs, "%1!d!", "%2!s!",
// "%3!04x!"), escapes %% (percent), %n (CR LF), %r (CR), %t (tab), "%0"
// (ends the text, nothing after it), "% ", "%.", "%!" (the character).
// With FORMAT_MESSAGE_IGNORE_INSERTS the inserts stay as they stand.
// FORMAT_MESSAGE_FROM_SYSTEM: the text of the error code messageId followed
// by CR LF (none when the width mask is FORMAT_MESSAGE_MAX_WIDTH_MASK).
// The result is the length in characters; it must fit `size` characters
// with the NUL unless FORMAT_MESSAGE_ALLOCATE_BUFFER is given (then size is
// a minimum only). Failure: 0 with GetLastError (ERROR_INSUFFICIENT_BUFFER,
// ERROR_INVALID_PARAMETER for an insert without argument), out empty.
// languageId is not looked at: there is one language.
DWORD FormatMessageW(DWORD flags, const char* source, DWORD messageId, DWORD languageId, std::string& out,
                     DWORD size, const FormatMessageArgs* args);
