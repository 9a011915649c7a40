#pragma once
// What painting leaves behind: each drawing call on a device context of a
// window appends one primitive to that window's list, with the pen, brush,
// font and text settings in force. Coordinates are logical, as passed.

#include "platform/gui/WinTypes.h"

#include <string>
#include <vector>

namespace xq::gui {

enum class GdiOp {
    BeginPaint,       // a paint of the window starts (rect = the area painted)
    MoveTo,
    LineTo,           // points: from, to
    Rectangle,
    Ellipse,
    Polygon,          // closed
    Polyline,
    TextOut,          // points[0]: reference point
    DrawText,         // rect: the box, format: DT_* flags
    FillSolidRect,    // fill colour in brushColor
    FillRect,
    FrameRect,
    DrawEdge,         // format: edge type, extra: side flags
    DrawFrameControl, // format: type, extra: state
    SetPixel,
    BitBlt,           // rect: target; text: bitmap description
};

const char* GdiOpName(GdiOp op);

struct GdiPrimitive {
    GdiOp op = GdiOp::MoveTo;
    std::vector<POINT> points;
    RECT rect;
    std::string text;
    UINT format = 0;
    UINT extra = 0;
    COLORREF penColor = 0;
    int penWidth = 1;
    int penStyle = 0;
    COLORREF brushColor = 0xFFFFFF;
    bool nullBrush = false;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = 2;            // OPAQUE
    std::string fontName;
    int fontHeight = 0;
    UINT textAlign = 0;
    int mapMode = 1;           // MM_TEXT
    // The device context that drew it (each DC a pass of its own, numbered
    // from 1 in the order the DCs were made): a control that is redrawn
    // whole shows the primitives of its last pass.
    unsigned pass = 0;
    // `rect` in device pixels (the window's client area), as the mapping in
    // force placed it, left <= right and top <= bottom.
    RECT deviceRect{0, 0, 0, 0};
};

// One line per primitive: "LineTo (0,0)-(10,10) pen=#000000/1", ...
std::string DescribePrimitive(const GdiPrimitive& p);

} // namespace xq::gui

// A font (WM_SETFONT / WM_GETFONT, CFont).
struct XqFont {
    std::string name;
    int height = 0;     // logical units; negative = character height
    int weight = 400;
    bool italic = false;
};
