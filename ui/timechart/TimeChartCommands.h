#pragma once
// The commands through which the time-chart viewer has marks drawn into the
// current drawing: WELKO_TORVIK_UTIL reads the viewer's marks block, and
// two small command-line entries draw one mark each.

#include "platform/cad/core/XqCoreTypes.h"

// WELKO_TORVIK_UTIL: asks the flag index, the block's size and the viewer
// window's handle (high and low part), reads the block "TN_TORVIK_MARK"
// (read-only, within the given size), then erases the working drawing's
// marks and draws the block's segments, annotations and lit lamps, and
// answers the window with message 1924. A block that does not hold what its
// counts say is refused, said on the command line, and nothing is erased or
// drawn (the window is still answered, so it may release the block).
void ReadTimeChartMarks();

// Export 1015: a symbol's handle and a colour index, then the lamp marker.
int LightLampByHandle();

// Export 1014: a multi-line text's handle, a colour index and an arrow's
// handle; the text gets a background in the colour and text and arrow are
// put into one anonymous group.
int GroupAnnotation();

// The window message of the answer, and the block's name.
constexpr unsigned kMsgTimeChartMarksRead = 1924;
inline constexpr const char* kTimeChartMarksBlockName = "TN_TORVIK_MARK";
