/*
 * Decodes a flat byte block into segments, annotations and lamps, with each read checked against
 * the block's size. BlockReader is a cursor that moves only forward; ParseTimeChartMarksBlock uses
 * it to read three counted lists in that fixed order. The result is built aside and handed over
 * only when the last list is complete, so the caller never sees half a block. Bytes after the last
 * lamp are not looked at.
 */
#include "ui/timechart/TimeChartMarksBlock.h"

#include "platform/os/OsString.h"

#include <cstring>

namespace {

// The bytes are borrowed and must outlive the reader. m_pos never exceeds m_size, so the
// subtraction in the length tests cannot wrap.
class BlockReader {
public:
    BlockReader(const void* data, std::size_t size) : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

    bool Int32(std::int32_t& v) {
        if (m_size - m_pos < 4) return false;
        std::uint32_t u = 0;
        // Put together lowest byte first, which needs no alignment: 78 56 34 12 becomes
        // 0x12345678.
        for (int i = 0; i < 4; ++i) u |= std::uint32_t{m_data[m_pos + static_cast<std::size_t>(i)]} << (8 * i);
        m_pos += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Double(double& v) {
        if (m_size - m_pos < 8) return false;
        std::uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= std::uint64_t{m_data[m_pos + static_cast<std::size_t>(i)]} << (8 * i);
        m_pos += 8;
        // Copies the bit pattern; a pointer cast would break the aliasing rules.
        std::memcpy(&v, &u, sizeof v);
        return true;
    }
    // A UTF-16 text up to its NUL, as UTF-8 (an unpaired surrogate becomes
    // U+FFFD). False when the block ends before the NUL.
    bool Text(std::string& out) {
        out.clear();
        for (;;) {
            if (m_size - m_pos < 2) return false;
            char32_t u = static_cast<char32_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
            m_pos += 2;
            if (u == 0) return true;
            if (u >= 0xD800 && u < 0xDC00 && m_size - m_pos >= 2) {
                const char32_t low = static_cast<char32_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
                if (low >= 0xDC00 && low < 0xE000) {
                    m_pos += 2;
                    // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    // The second unit is not consumed, so the next round reads it as a character
                    // of its own, or as the closing NUL.
                    u = 0xFFFD;
                }
            } else if (u >= 0xD800 && u < 0xE000) {
                // Reached by a low surrogate without a high one before it, and by a high one with
                // fewer than two bytes left after it.
                u = 0xFFFD;
            }
            os::AppendUtf8(out, u);
        }
    }
    std::size_t Left() const { return m_size - m_pos; }
    std::size_t Offset() const { return m_pos; }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// A count that is not negative and whose items, of at least minItemSize
// bytes each, can fit in what is left.
bool Count(BlockReader& r, std::size_t minItemSize, std::int32_t& n) {
    // Dividing avoids the overflow a product could have: with 100 bytes left and items of 32, a
    // count up to 3 passes. It also bounds the lists before the first item is read.
    return r.Int32(n) && n >= 0 && static_cast<std::size_t>(n) <= r.Left() / minItemSize;
}

} // namespace

bool ParseTimeChartMarksBlock(const void* data, std::size_t size, TimeChartMarksBlock& marks, std::string& why) {
    // Emptied at the start, so after a failure the caller holds no marks from an earlier call.
    marks = {};
    TimeChartMarksBlock read;
    // Null data is treated as an empty block, so the first count already fails.
    BlockReader r(data, data ? size : 0);
    auto fail = [&](const char* what) {
        why = std::string(what) + " at offset " + std::to_string(r.Offset()) + " of a block of " +
              std::to_string(size) + " bytes";
        return false;
    };
    std::int32_t n = 0;
    // 32 bytes are the four doubles of a segment.
    if (!Count(r, 32, n)) return fail("the segment count does not fit the block");
    for (std::int32_t i = 0; i < n; ++i) {
        TimeChartMarksBlock::Segment s;
        if (!r.Double(s.x1) || !r.Double(s.y1) || !r.Double(s.x2) || !r.Double(s.y2))
            return fail("a segment runs past the end");
        read.segments.push_back(s);
    }
    // The smallest annotation is two empty texts, each a NUL of 2 bytes.
    if (!Count(r, 4, n)) return fail("the annotation count does not fit the block");
    for (std::int32_t i = 0; i < n; ++i) {
        TimeChartMarksBlock::Annotation a;
        if (!r.Text(a.handle) || !r.Text(a.text)) return fail("an annotation text has no end within the block");
        read.annotations.push_back(std::move(a));
    }
    // The smallest lamp is an empty handle of 2 bytes and a colour of 4.
    if (!Count(r, 6, n)) return fail("the lamp count does not fit the block");
    for (std::int32_t i = 0; i < n; ++i) {
        TimeChartMarksBlock::Lamp l;
        if (!r.Text(l.handle)) return fail("a lamp's handle has no end within the block");
        if (!r.Int32(l.colour)) return fail("a lamp's colour runs past the end");
        read.lamps.push_back(std::move(l));
    }
    marks = std::move(read);
    return true;
}
