#pragma once
// The CAD host's standard colour-index palette: the RGB value of each of the
// 256 colour indices (0 black, 1 red ... 7 white, 8 and 9 greys, 10-249 the
// hue wheel in groups of ten, 250-255 greys).

#include "platform/gui/WinTypes.h"

#include <array>

namespace torvik::ui {

inline constexpr int kColorIndexCount = 256;

// All 256 entries, indexed by colour index.
const std::array<COLORREF, kColorIndexCount>& ColorIndexPalette();

// True for 0 to 255.
inline bool IsColorIndexInPalette(int index) { return index >= 0 && index < kColorIndexCount; }

// The RGB value of a colour index; an index outside 0-255 raises
// CInvalidArgException.
COLORREF ColorIndexRgb(int index);

} // namespace torvik::ui
