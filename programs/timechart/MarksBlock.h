#pragma once
// The marks the viewer hands to the simulator through the shared-memory
// block "TN_TORVIK_MARK": little-endian, packed; an int32 count and the
// segments (four doubles each), an int32 count and the annotations (handle
// and text, UTF-16 with a NUL each), an int32 count and the lamps (handle,
// UTF-16 with a NUL, then an int32 colour index).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace timechart {

struct Marks {
    struct Segment {
        double x1, y1, x2, y2;
    };
    struct Annotation {
        std::string handle, text;
    };
    struct Lamp {
        std::string handle;
        std::int32_t colour;
    };
    std::vector<Segment> segments;
    std::vector<Annotation> annotations;
    std::vector<Lamp> lamps;
    // Counts written in place of the true ones (to try a simulator with a
    // block that does not hold what it says).
    std::optional<std::int32_t> segmentCount, annotationCount, lampCount;
};

std::string MarksBlockBytes(const Marks& marks);

} // namespace timechart
