// The time-chart marks block over any bytes, as WELKO_TORVIK_UTIL reads the
// viewer's shared block: every read stays within the block's size (the
// input is copied into a buffer of exactly that size, so a read past it is
// a sanitizer report), a refused block leaves no marks and says why, and
// an accepted one holds no more marks than its bytes can carry.
#include "fuzz/FuzzSupport.h"
#include "ui/timechart/TimeChartMarksBlock.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size ? size : 1]);
    for (std::size_t i = 0; i < size; ++i) block[i] = data[i];
    TimeChartMarksBlock marks;
    std::string why;
    if (!ParseTimeChartMarksBlock(block.get(), size, marks, why)) {
        if (!marks.segments.empty() || !marks.annotations.empty() || !marks.lamps.empty())
            fuzz::Broken("a refused block left marks");
        if (why.empty()) fuzz::Broken("a refused block without a reason");
        return 0;
    }
    // Three counts, 32 bytes a segment, two NULs (4 bytes) an annotation, a
    // NUL and a colour (6 bytes) a lamp.
    const std::size_t least = 12 + 32 * marks.segments.size() + 4 * marks.annotations.size() + 6 * marks.lamps.size();
    if (least > size) fuzz::Broken("more marks than the block can hold");
    return 0;
}
