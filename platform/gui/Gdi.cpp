/*
 * Drawing calls here paint no pixels; they are kept as GdiPrimitive records that can be printed as
 * text. A CDC holds the current pen, brush, font and mapping; drawing methods copy the state
 * through base, add their own geometry and hand the result to record. That stores it in the device
 * context and, if the window exists, in the window's painted list. DescribePainting prints this
 * list and ClearPainting empties it.
 */
#include "platform/gui/Gdi.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"
#include "platform/gui/Wnd.h"

#include <algorithm>
#include <cmath>

namespace xq::gui {

const char* GdiOpName(GdiOp op) {
    switch (op) {
    case GdiOp::BeginPaint: return "BeginPaint";
    case GdiOp::MoveTo: return "MoveTo";
    case GdiOp::LineTo: return "LineTo";
    case GdiOp::Rectangle: return "Rectangle";
    case GdiOp::Ellipse: return "Ellipse";
    case GdiOp::Polygon: return "Polygon";
    case GdiOp::Polyline: return "Polyline";
    case GdiOp::TextOut: return "TextOut";
    case GdiOp::DrawText: return "DrawText";
    case GdiOp::FillSolidRect: return "FillSolidRect";
    case GdiOp::FillRect: return "FillRect";
    case GdiOp::FrameRect: return "FrameRect";
    case GdiOp::DrawEdge: return "DrawEdge";
    case GdiOp::DrawFrameControl: return "DrawFrameControl";
    case GdiOp::SetPixel: return "SetPixel";
    case GdiOp::BitBlt: return "BitBlt";
    }
    return "?";
}

namespace {
// COLORREF keeps red in its lowest byte, so the channels are read one by one: 0x000080FF prints as
// #FF8000.
std::string colour(COLORREF c) { return FormatText("#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c)); }
std::string points(const std::vector<POINT>& pts) {
    std::string out;
    for (size_t i = 0; i < pts.size(); ++i) {
        out += (i ? "-" : "") + FormatText("(%d,%d)", static_cast<int>(pts[i].x), static_cast<int>(pts[i].y));
    }
    return out;
}
} // namespace

// Prints logical coordinates as the caller gave them, not deviceRect, so a change of mapping alone
// does not alter the text.
std::string DescribePrimitive(const GdiPrimitive& p) {
    std::string out = GdiOpName(p.op);
    switch (p.op) {
    case GdiOp::MoveTo:
    case GdiOp::LineTo:
    case GdiOp::Polygon:
    case GdiOp::Polyline:
        out += " " + points(p.points) + " pen=" + colour(p.penColor) + "/" + std::to_string(p.penWidth);
        if (p.op == GdiOp::Polygon) out += p.nullBrush ? " brush=none" : " brush=" + colour(p.brushColor);
        break;
    case GdiOp::Rectangle:
    case GdiOp::Ellipse:
        out += " " + RectText(p.rect) + " pen=" + colour(p.penColor) + "/" + std::to_string(p.penWidth) +
               (p.nullBrush ? " brush=none" : " brush=" + colour(p.brushColor));
        break;
    case GdiOp::TextOut:
        out += " " + points(p.points) + " \"" + p.text + "\" color=" + colour(p.textColor);
        break;
    case GdiOp::DrawText:
        out += " " + RectText(p.rect) + " \"" + p.text + "\" format=" + std::to_string(p.format) + " color=" + colour(p.textColor);
        break;
    case GdiOp::FillSolidRect:
    case GdiOp::FillRect:
    case GdiOp::FrameRect:
        out += " " + RectText(p.rect) + " " + colour(p.brushColor);
        break;
    case GdiOp::DrawEdge:
    case GdiOp::DrawFrameControl:
        // The two numbers are edge and flags for DrawEdge, type and state for DrawFrameControl.
        out += " " + RectText(p.rect) + FormatText(" %u %u", p.format, p.extra);
        break;
    case GdiOp::SetPixel:
        out += " " + points(p.points) + " " + colour(p.penColor);
        break;
    case GdiOp::BeginPaint:
    case GdiOp::BitBlt:
        out += " " + RectText(p.rect) + (p.text.empty() ? "" : " " + p.text);
        break;
    }
    return out;
}

std::string DescribePainting(HWND window) {
    if (!IsWindow(window)) return {};
    std::string out;
    for (const auto& p : window->painted) out += DescribePrimitive(p) + "\n";
    return out;
}

void ClearPainting(HWND window) {
    if (IsWindow(window)) window->painted.clear();
}

} // namespace xq::gui

using xq::gui::GdiOp;
using xq::gui::GdiPrimitive;

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    m_style = style;
    m_width = width;
    m_color = color;
    m_valid = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    m_color = color;
    m_null = false;
    m_valid = true;
    return TRUE;
}

// Only NULL_BRUSH is told apart; another index gives a filled brush that keeps the colour already
// in m_color.
BOOL CBrush::CreateStockObject(int index) {
    m_null = index == NULL_BRUSH;
    m_valid = true;
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName, CDC*) {
    m_font.name = faceName ? faceName : "";
    // Converts tenths of a point to pixels at 96 dots per inch, with 720 tenths to the inch: 90
    // gives 8640 / 720 = 12, stored as -12. The division drops fractions, so 85 gives -11.
    m_font.height = -(pointSizeTenths * 96 / 720);
    m_valid = true;
    return TRUE;
}

// The unnamed parameters have no effect on the stored font. Unlike in CreatePointFont, the height
// keeps the sign the caller gives.
BOOL CFont::CreateFont(int height, int, int, int, int weight, BYTE italic, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE, BYTE,
                       const char* faceName) {
    m_font.name = faceName ? faceName : "";
    m_font.height = height;
    m_font.weight = weight;
    m_font.italic = italic != 0;
    m_valid = true;
    return TRUE;
}

// Non-null handles all yield the same static object with the font copied in, so the result holds
// only until the next call and must not be deleted.
CFont* CFont::FromHandle(HFONT font) {
    if (!font) return nullptr;
    // A font handle is the address of the XqFont inside a CFont, or a dialog's own font.
    static CFont temporary;
    temporary.m_font = *font;
    temporary.m_valid = true;
    return &temporary;
}

// The object owns its bitmap; Detach is the way to keep the handle beyond its life.
CBitmap::~CBitmap() {
    if (m_bitmap) ::DeleteObject(m_bitmap);
}

BOOL CBitmap::LoadBitmap(UINT id) {
    HBITMAP b = ::LoadBitmap(nullptr, id);
    if (!b) return FALSE;
    return Attach(b);
}

// Takes ownership and frees the bitmap held before. A null handle leaves the object empty and
// returns FALSE.
BOOL CBitmap::Attach(HBITMAP bitmap) {
    if (m_bitmap) ::DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    m_valid = bitmap != nullptr;
    return m_valid ? TRUE : FALSE;
}

HBITMAP CBitmap::Detach() {
    HBITMAP b = m_bitmap;
    m_bitmap = nullptr;
    m_valid = false;
    return b;
}

// ---------------------------------------------------------------------------
// CDC.

CDC::CDC(HWND window) : m_hWnd(window) {
    // Each device context takes the next number and its primitives carry it, so separate passes
    // can be told apart in the window's shared list.
    static unsigned passes = 0;
    m_pass = ++passes;
    if (IsWindow(window) && window->font) {
        m_state.fontName = window->font->name;
        m_state.fontHeight = window->font->height;
        m_defaultFont.m_font = *window->font;
    }
}

// Copies the state by value, so later changes to pen, brush or font do not touch primitives
// already recorded.
GdiPrimitive CDC::base(GdiOp op) const {
    GdiPrimitive p;
    p.op = op;
    p.penColor = m_state.penColor;
    p.penWidth = m_state.penWidth;
    p.penStyle = m_state.penStyle;
    p.brushColor = m_state.brushColor;
    p.nullBrush = m_state.nullBrush;
    p.textColor = m_state.textColor;
    p.bkColor = m_state.bkColor;
    p.bkMode = m_state.bkMode;
    p.fontName = m_state.fontName;
    p.fontHeight = m_state.fontHeight;
    p.textAlign = m_state.textAlign;
    p.mapMode = m_state.mapMode;
    return p;
}

// Both corners are mapped with the mapping in force now. Negative extents can swap them, so the
// smaller and larger values are sorted back into left, top, right and bottom.
void CDC::record(GdiPrimitive p) {
    p.pass = m_pass;
    const CPoint a = LPtoDP(POINT{p.rect.left, p.rect.top});
    const CPoint b = LPtoDP(POINT{p.rect.right, p.rect.bottom});
    p.deviceRect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    // Copied here before the move into the window's list, because p must not be read after it. The
    // window's copy does not depend on the life of this device context.
    m_recorded.push_back(p);
    if (IsWindow(m_hWnd)) m_hWnd->painted.push_back(std::move(p));
}

// Returns the pen selected before, so the caller can put it back; null changes nothing. Attributes
// are copied, so a pen recreated while selected takes effect only when selected again.
CPen* CDC::SelectObject(CPen* pen) {
    CPen* previous = m_pen;
    if (pen) {
        m_pen = pen;
        m_state.penColor = pen->m_color;
        m_state.penWidth = pen->m_width;
        m_state.penStyle = pen->m_style;
    }
    return previous;
}

// Selecting a brush also sets nullBrush from it, which ends the effect of an earlier
// SelectStockObject(NULL_BRUSH).
CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* previous = m_brush;
    if (brush) {
        m_brush = brush;
        m_state.brushColor = brush->m_color;
        m_state.nullBrush = brush->m_null;
    }
    return previous;
}

CFont* CDC::SelectObject(CFont* font) {
    CFont* previous = m_fontObject;
    if (font) {
        m_fontObject = font;
        m_state.fontName = font->m_font.name;
        m_state.fontHeight = font->m_font.height;
    }
    return previous;
}

int CDC::SelectStockObject(int index) {
    if (index == NULL_BRUSH) m_state.nullBrush = true;
    if (index == NULL_PEN) m_state.penStyle = PS_NULL;
    return 0;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    COLORREF previous = m_state.textColor;
    m_state.textColor = color;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    COLORREF previous = m_state.bkColor;
    m_state.bkColor = color;
    return previous;
}

int CDC::SetBkMode(int mode) {
    int previous = m_state.bkMode;
    m_state.bkMode = mode;
    return previous;
}

UINT CDC::SetTextAlign(UINT align) {
    UINT previous = m_state.textAlign;
    m_state.textAlign = align;
    return previous;
}

int CDC::SetMapMode(int mode) {
    int previous = m_state.mapMode;
    m_state.mapMode = mode;
    return previous;
}

// The extents count only in the isotropic and anisotropic modes; LPtoDP ignores them otherwise.
CSize CDC::SetWindowExt(int cx, int cy) {
    CSize previous = m_windowExt;
    m_windowExt = CSize(cx, cy);
    return previous;
}

CSize CDC::SetViewportExt(int cx, int cy) {
    CSize previous = m_viewportExt;
    m_viewportExt = CSize(cx, cy);
    return previous;
}

CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint previous = m_viewportOrg;
    m_viewportOrg = CPoint(x, y);
    return previous;
}

CPoint CDC::SetWindowOrg(int x, int y) {
    CPoint previous = m_windowOrg;
    m_windowOrg = CPoint(x, y);
    return previous;
}

// Subtracts the window origin, scales, then adds the viewport origin. With MM_ANISOTROPIC, window
// origin (0,0), window extent 100x100, viewport extent 200x-200 and viewport origin (0,200), the
// point (10,10) becomes (20,180).
CPoint CDC::LPtoDP(POINT p) const {
    if (m_state.mapMode != MM_ISOTROPIC && m_state.mapMode != MM_ANISOTROPIC) {
        return CPoint(p.x - m_windowOrg.x + m_viewportOrg.x, p.y - m_windowOrg.y + m_viewportOrg.y);
    }
    // A zero window extent cannot be divided by, so that axis keeps a scale of 1.
    double sx = m_windowExt.cx ? static_cast<double>(m_viewportExt.cx) / m_windowExt.cx : 1.0;
    double sy = m_windowExt.cy ? static_cast<double>(m_viewportExt.cy) / m_windowExt.cy : 1.0;
    if (m_state.mapMode == MM_ISOTROPIC) {
        // The same scale both ways: the smaller one, keeping each axis' sign.
        double s = std::min(std::fabs(sx), std::fabs(sy));
        // With sx = 2 and sy = -3, s is 2 and the scales become 2 and -2.
        sx = sx < 0 ? -s : s;
        sy = sy < 0 ? -s : s;
    }
    return CPoint(static_cast<int>(std::lround((p.x - m_windowOrg.x) * sx)) + m_viewportOrg.x,
                  static_cast<int>(std::lround((p.y - m_windowOrg.y) * sy)) + m_viewportOrg.y);
}

// Returns the depth after saving, counted from 1, which is the number RestoreDC expects.
int CDC::SaveDC() {
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int saved) {
    if (saved == -1) saved = static_cast<int>(m_saved.size());
    if (saved <= 0 || static_cast<size_t>(saved) > m_saved.size()) return FALSE;
    // Going back to level 2 of 3 loads the second entry and drops the second and third, leaving
    // only the first to restore.
    m_state = m_saved[static_cast<size_t>(saved) - 1];
    m_saved.resize(static_cast<size_t>(saved) - 1);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint previous = m_position;
    m_position = CPoint(x, y);
    GdiPrimitive p = base(GdiOp::MoveTo);
    p.points = {POINT{x, y}};
    record(std::move(p));
    return previous;
}

BOOL CDC::LineTo(int x, int y) {
    GdiPrimitive p = base(GdiOp::LineTo);
    // The start point is stored as well, so the line can be read without the call before it;
    // m_position moves only afterwards.
    p.points = {m_position, POINT{x, y}};
    record(std::move(p));
    m_position = CPoint(x, y);
    return TRUE;
}

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    GdiPrimitive p = base(GdiOp::Rectangle);
    p.rect = RECT{l, t, r, b};
    record(std::move(p));
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    GdiPrimitive p = base(GdiOp::Ellipse);
    p.rect = RECT{l, t, r, b};
    record(std::move(p));
    return TRUE;
}

BOOL CDC::Polygon(const POINT* pts, int count) {
    if (!pts || count < 2) return FALSE;
    GdiPrimitive p = base(GdiOp::Polygon);
    p.points.assign(pts, pts + count);
    record(std::move(p));
    return TRUE;
}

BOOL CDC::Polyline(const POINT* pts, int count) {
    if (!pts || count < 2) return FALSE;
    GdiPrimitive p = base(GdiOp::Polyline);
    p.points.assign(pts, pts + count);
    record(std::move(p));
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const char* text) {
    GdiPrimitive p = base(GdiOp::TextOut);
    p.points = {POINT{x, y}};
    p.text = text ? text : "";
    record(std::move(p));
    return TRUE;
}

int CDC::DrawText(const char* text, RECT* rect, UINT format) {
    if (!rect) return 0;
    CSize extent = GetTextExtent(text);
    // With DT_CALCRECT the call only measures: it resizes the rectangle from its top left corner
    // and records nothing.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + extent.cx;
        rect->bottom = rect->top + extent.cy;
        return extent.cy;
    }
    GdiPrimitive p = base(GdiOp::DrawText);
    p.rect = *rect;
    p.text = text ? text : "";
    p.format = format;
    record(std::move(p));
    return extent.cy;
}

// Estimates the size without real font metrics: an ASCII byte is half the height wide, a
// multi-byte character the full height. At height -12, "Ab" is 12 wide and a two-byte UTF-8
// character adds 12.
CSize CDC::GetTextExtent(const char* text) const {
    int h = m_state.fontHeight ? std::abs(m_state.fontHeight) : 16;
    int w = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text ? text : ""); *s; ++s) {
        if (*s < 0x80) w += h / 2;
        else if ((*s & 0xC0) == 0xC0) w += h;  // the first byte of a multi-byte character
    }
    return CSize(w, h);
}

// The fill colour replaces the selected brush for this primitive only, while the background colour
// stays changed afterwards.
void CDC::FillSolidRect(const RECT& r, COLORREF color) {
    GdiPrimitive p = base(GdiOp::FillSolidRect);
    p.rect = r;
    p.brushColor = color;
    p.nullBrush = false;
    record(std::move(p));
    m_state.bkColor = color;  // as the real call leaves it
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) { FillSolidRect(RECT{x, y, x + cx, y + cy}, color); }

void CDC::FillRect(const RECT& r, CBrush* brush) {
    GdiPrimitive p = base(GdiOp::FillRect);
    p.rect = r;
    // A null brush falls back to the colour of the selected one.
    if (brush) p.brushColor = brush->m_color;
    record(std::move(p));
}

void CDC::FrameRect(const RECT& r, CBrush* brush) {
    GdiPrimitive p = base(GdiOp::FrameRect);
    p.rect = r;
    if (brush) p.brushColor = brush->m_color;
    record(std::move(p));
}

BOOL CDC::DrawEdge(RECT* r, UINT edge, UINT flags) {
    if (!r) return FALSE;
    GdiPrimitive p = base(GdiOp::DrawEdge);
    p.rect = *r;
    p.format = edge;
    p.extra = flags;
    record(std::move(p));
    return TRUE;
}

BOOL CDC::DrawFrameControl(RECT* r, UINT type, UINT state) {
    if (!r) return FALSE;
    GdiPrimitive p = base(GdiOp::DrawFrameControl);
    p.rect = *r;
    p.format = type;
    p.extra = state;
    record(std::move(p));
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    GdiPrimitive p = base(GdiOp::SetPixel);
    p.points = {POINT{x, y}};
    // penColor doubles as the pixel's colour; the selected pen is not affected.
    p.penColor = color;
    record(std::move(p));
    return color;
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
    if (!icon) return FALSE;
    // Icons and bitmaps share the BitBlt operation and are told apart by the text, as in "icon 5".
    GdiPrimitive p = base(GdiOp::BitBlt);
    p.rect = RECT{x, y, x + icon->width, y + icon->height};
    p.text = FormatText("icon %u", icon->id);
    record(std::move(p));
    return TRUE;
}

BOOL CDC::DrawBitmap(const RECT& target, HBITMAP bitmap) {
    if (!bitmap) return FALSE;
    GdiPrimitive p = base(GdiOp::BitBlt);
    p.rect = target;
    p.text = FormatText("bitmap %u", bitmap->id);
    record(std::move(p));
    return TRUE;
}

// Beginning a paint marks the window valid, counts the paint and records BeginPaint, which so
// heads this pass in the window's list. Without a window the paint rectangle stays empty.
CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd ? wnd->m_hWnd : nullptr) {
    m_ps_rcPaint = RECT{};
    if (IsWindow(m_hWnd)) {
        ::GetClientRect(m_hWnd, &m_ps_rcPaint);
        m_hWnd->invalid = false;
        ++m_hWnd->paintCount;
        GdiPrimitive p = base(GdiOp::BeginPaint);
        p.rect = m_ps_rcPaint;
        record(std::move(p));
    }
}

// Drawing through these two leaves the invalid flag and the paint count alone and records no
// BeginPaint.
CClientDC::CClientDC(CWnd* wnd) : CDC(wnd ? wnd->m_hWnd : nullptr) {}
CWindowDC::CWindowDC(CWnd* wnd) : CDC(wnd ? wnd->m_hWnd : nullptr) {}
