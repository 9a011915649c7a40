/*
 * Builds message texts from either a template string or the system's text for an error code.
 * FormatMessageW picks the source; a template goes to FormatFromString, which walks it character
 * by character and passes each numbered insert to FormatInsert. That asks the argument for its
 * value as text, signed, unsigned or floating, depending on the printf conversion. Failures travel
 * back as false and become a last-error code only in FormatMessageW. It works on a local string,
 * so the caller's output stays empty unless the whole call succeeds.
 */
#include "platform/os/FormatMessage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/os/LastError.h"
#include "platform/os/OsString.h"

std::string FormatMessageArg::AsText() const {
    if (auto s = std::get_if<std::string>(&m_value))
        return *s;
    if (auto n = std::get_if<long long>(&m_value))
        return std::to_string(*n);
    if (auto u = std::get_if<unsigned long long>(&m_value))
        return std::to_string(*u);
    char buf[64];
    // Only the double is left after the three tests above. %g keeps six significant digits, so
    // 1234567.0 reads as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", std::get<double>(m_value));
    return buf;
}

long long FormatMessageArg::AsSigned() const {
    // strtoll stops at the first character that is no digit: "12abc" gives 12, and a text without
    // a leading number gives 0.
    if (auto s = std::get_if<std::string>(&m_value))
        return std::strtoll(s->c_str(), nullptr, 10);
    if (auto n = std::get_if<long long>(&m_value))
        return *n;
    if (auto u = std::get_if<unsigned long long>(&m_value))
        return static_cast<long long>(*u);
    // The fraction is cut off towards zero, so -2.9 gives -2.
    return static_cast<long long>(std::get<double>(m_value));
}

unsigned long long FormatMessageArg::AsUnsigned() const {
    if (auto u = std::get_if<unsigned long long>(&m_value))
        return *u;
    // A negative number wraps modulo 2^64: -1 becomes 18446744073709551615.
    if (auto n = std::get_if<long long>(&m_value))
        return static_cast<unsigned long long>(*n);
    // Texts and doubles go through the signed reading, so the text "-1" ends up as the same value
    // as the number -1.
    return static_cast<unsigned long long>(AsSigned());
}

double FormatMessageArg::AsDouble() const {
    if (auto x = std::get_if<double>(&m_value))
        return *x;
    if (auto s = std::get_if<std::string>(&m_value))
        return std::strtod(s->c_str(), nullptr);
    if (auto n = std::get_if<long long>(&m_value))
        return static_cast<double>(*n);
    return static_cast<double>(std::get<unsigned long long>(m_value));
}

namespace {

// Formats one insert with a printf type such as "d", "-5s", "08lx", ".2f".
bool FormatInsert(const std::string& type, const FormatMessageArg& arg, std::string& out) {
    if (type.empty())
        return false;
    // The last character chooses the conversion and the ones before it only shape it: "08lx" gives
    // conv 'x' and spec "08", and the format rebuilt below is "%08llx".
    char conv = type.back();
    // Flags, width and precision; length modifiers (h, l, ll, I64, w...) are dropped.
    std::string spec;
    for (std::size_t i = 0; i + 1 < type.size(); ++i) {
        char c = type[i];
        // Only these characters get into the format string. A '*' is refused, because snprintf
        // would then expect a width argument that is not passed.
        if (std::strchr("-+ #0123456789.", c))
            spec.push_back(c);
        else if (!std::strchr("hlLIwzjt", c))
            return false;
    }
    char buf[512];
    int n = 0;
    if (conv == 's' || conv == 'S') {
        std::string text = arg.AsText();
        std::string f = "%" + spec + "s";
        // The first call only measures, so a text of any length fits. The second writes into a
        // string with one extra byte for the NUL, which the resize then takes off.
        n = std::snprintf(nullptr, 0, f.c_str(), text.c_str());
        if (n < 0)
            return false;
        std::string r(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(r.data(), r.size(), f.c_str(), text.c_str());
        r.resize(static_cast<std::size_t>(n));
        out += r;
        return true;
    }
    if (std::strchr("di", conv)) {
        // The ll length matches the long long that AsSigned returns, whatever size the insert's
        // own type named.
        n = std::snprintf(buf, sizeof buf, ("%" + spec + "lld").c_str(), arg.AsSigned());
    } else if (std::strchr("uoxX", conv)) {
        n = std::snprintf(buf, sizeof buf, ("%" + spec + "ll" + conv).c_str(), arg.AsUnsigned());
    } else if (conv == 'c' || conv == 'C') {
        std::string ch;
        // The argument is read as a number here: the text "65" stands for code 65, not for its
        // first character.
        os::AppendUtf8(ch, static_cast<char32_t>(arg.AsUnsigned()));
        out += ch;
        return true;
    } else if (std::strchr("eEfgG", conv)) {
        n = std::snprintf(buf, sizeof buf, ("%" + spec + conv).c_str(), arg.AsDouble());
    } else {
        return false;
    }
    if (n < 0)
        return false;
    // snprintf returns the length it wanted, which can exceed what it wrote. Without the cap, a
    // type such as "600d" would make append read past the end of buf.
    out.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
    return true;
}

bool FormatFromString(DWORD flags, const char* text, const FormatMessageArgs* args, std::string& out) {
    bool ignoreInserts = (flags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0;
    // Joining needs all bits of the mask set; a smaller width value leaves the line breaks alone.
    bool joinLines = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
    const char* p = text;
    while (*p) {
        if (*p != '%') {
            // A CR LF pair turns into one space, not two. Only breaks standing in the template are
            // joined; a %n escape still gives CR LF.
            if (joinLines && (*p == '\r' || *p == '\n')) {
                if (*p == '\r' && p[1] == '\n')
                    ++p;
                out.push_back(' ');
            } else {
                out.push_back(*p);
            }
            ++p;
            continue;
        }
        // Remembers the '%' so that an ignored insert can be copied from its very beginning.
        const char* start = p++;
        if (*p == '\0') {
            out.push_back('%');
            break;
        }
        if (*p >= '1' && *p <= '9') {
            // At most two digits belong to the number: "%123" is insert 12 followed by a plain
            // '3'. The first digit is 1 to 9, so index - 1 below cannot go negative.
            int index = *p++ - '0';
            if (*p >= '0' && *p <= '9')
                index = index * 10 + (*p++ - '0');
            std::string type = "s";
            const char* afterType = p;
            if (*p == '!') {
                // An opening '!' without a partner fails the whole message, even when inserts are
                // being ignored.
                const char* close = std::strchr(p + 1, '!');
                if (!close)
                    return false;
                type.assign(p + 1, close);
                afterType = close + 1;
            }
            if (ignoreInserts) {
                out.append(start, afterType);
            } else {
                // Inserts count from 1, so with two arguments %2 is the last valid one and %3
                // fails.
                if (!args || index > static_cast<int>(args->size()))
                    return false;
                if (!FormatInsert(type, (*args)[static_cast<std::size_t>(index - 1)], out))
                    return false;
            }
            p = afterType;
            continue;
        }
        char c = *p++;
        switch (c) {
        case '0':
            return true;
        case 'n':
            out += "\r\n";
            break;
        case 'r':
            out += "\r";
            break;
        case 't':
            out += "\t";
            break;
        default:
            // "%%", "% ", "%.", "%!" and any other character give that character.
            out.push_back(c);
            break;
        }
    }
    return true;
}

} // namespace

DWORD FormatMessageW(DWORD flags, const char* source, DWORD messageId, DWORD, std::string& out, DWORD size,
                     const FormatMessageArgs* args) {
    out.clear();
    std::string text;
    // The string source wins when both source flags are set.
    if (flags & FORMAT_MESSAGE_FROM_STRING) {
        if (!source || !FormatFromString(flags, source, args, text)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
        text = os::SystemErrorText(messageId);
        if ((flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) != FORMAT_MESSAGE_MAX_WIDTH_MASK)
            text += "\r\n";
    } else {
        // Message tables of modules are not kept by this platform.
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return 0;
    }
    auto units = static_cast<DWORD>(os::Utf16Length(text));
    // The extra unit is the terminating NUL: a text of 5 units needs a size of at least 6.
    if (!(flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) && units + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out = std::move(text);
    return units;
}
