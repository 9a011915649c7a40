/*
 * Serialises marks into the byte layout of the shared block. The small writers append to one
 * string, shifting values out byte by byte, so the result doesn't depend on the machine's byte
 * order or struct padding.
 */
#include "programs/timechart/MarksBlock.h"

#include "platform/os/OsString.h"

#include <cstring>

namespace timechart {

namespace {

void Int32(std::string& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(u >> (8 * i)));
}

void Double(std::string& out, double v) {
    std::uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(u >> (8 * i)));
}

void Unit(std::string& out, char16_t u) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
}

void Utf16(std::string& out, const std::string& text) {
    for (char32_t cp : os::Utf8ToCodePoints(text)) {
        if (cp >= 0x10000) {
            // Code points beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, written
            // as D83D then DE00.
            cp -= 0x10000;
            Unit(out, static_cast<char16_t>(0xD800 + (cp >> 10)));
            Unit(out, static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            Unit(out, static_cast<char16_t>(cp));
        }
    }
    Unit(out, 0);
}

} // namespace

std::string MarksBlockBytes(const Marks& m) {
    std::string out;
    // An override changes only the number written; the records that follow are still all of those
    // held. Without marks the three counts alone make 12 bytes, so the block is never empty.
    Int32(out, m.segmentCount.value_or(static_cast<std::int32_t>(m.segments.size())));
    for (const auto& s : m.segments) {
        Double(out, s.x1);
        Double(out, s.y1);
        Double(out, s.x2);
        Double(out, s.y2);
    }
    Int32(out, m.annotationCount.value_or(static_cast<std::int32_t>(m.annotations.size())));
    for (const auto& a : m.annotations) {
        Utf16(out, a.handle);
        Utf16(out, a.text);
    }
    Int32(out, m.lampCount.value_or(static_cast<std::int32_t>(m.lamps.size())));
    for (const auto& l : m.lamps) {
        Utf16(out, l.handle);
        Int32(out, l.colour);
    }
    return out;
}

} // namespace timechart
