#pragma once
// The marks block "TN_TORVIK_MARK" that the time-chart viewer fills for
// WELKO_TORVIK_UTIL: little-endian and packed, read front to back --
// int32 segment count S, S segments of four doubles (x1, y1, x2, y2);
// int32 annotation count A, A pairs of UTF-16 texts each ending in a NUL
// (entity handle, annotation text); int32 lamp count L, L lamps of a UTF-16
// symbol handle ending in a NUL and an int32 colour index.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TimeChartMarksBlock {
    struct Segment {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    };
    struct Annotation {
        std::string handle, text; // UTF-8
    };
    struct Lamp {
        std::string handle;
        std::int32_t colour = 0;
    };
    std::vector<Segment> segments;
    std::vector<Annotation> annotations;
    std::vector<Lamp> lamps;
};

// Reads a whole block of `size` bytes. Every read stays within the size; a
// block that does not hold what its counts say -- a negative count, a count
// past the end, a text without its NUL, a short block -- is refused as a
// whole: false with why (the first place that fails, as an offset), and
// marks left empty. Bytes after the lamps are allowed (the block may be
// bigger than its content).
bool ParseTimeChartMarksBlock(const void* data, std::size_t size, TimeChartMarksBlock& marks, std::string& why);
