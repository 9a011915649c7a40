#pragma once
// Drawing without a screen: a device context of a window records every
// drawing call as a primitive in that window's list (XqWindow::painted),
// with the pen, brush, font, colours and mapping mode in force. CPaintDC
// starts a paint (a BeginPaint primitive, the window is validated).

#include "platform/gui/Afx.h"
#include "platform/gui/GdiRecord.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr int NULL_BRUSH = 5;
constexpr int NULL_PEN = 8;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// Pens, brushes and fonts hold their values; selecting one into a DC makes
// it current for the primitives that follow.
class CGdiObject : public CObject {
public:
    BOOL DeleteObject() { m_valid = false; return TRUE; }
    bool IsValid() const { return m_valid; }
protected:
    bool m_valid = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    int m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = 0;
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateStockObject(int index);   // NULL_BRUSH: nothing filled
    COLORREF m_color = 0xFFFFFF;
    bool m_null = false;
};

class CFont : public CGdiObject {
public:
    BOOL CreatePointFont(int pointSizeTenths, const char* faceName, class CDC* dc = nullptr);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, const char* faceName);
    operator HFONT() { return m_valid ? &m_font : nullptr; }
    static CFont* FromHandle(HFONT font);
    XqFont m_font;
};

class CBitmap : public CGdiObject {
public:
    ~CBitmap() override;
    BOOL LoadBitmap(UINT id);            // from the current resource module
    BOOL Attach(HBITMAP bitmap);
    HBITMAP Detach();
    operator HBITMAP() const { return m_bitmap; }
    HBITMAP m_bitmap = nullptr;
};

class CDC {
public:
    // A device context that records into the window's list (none: into the DC only).
    explicit CDC(HWND window = nullptr);
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HWND m_hWnd;
    HDC GetSafeHdc() { return this; }
    // Everything this DC drew (also when it has no window).
    const std::vector<xq::gui::GdiPrimitive>& Recorded() const { return m_recorded; }

    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    int SelectStockObject(int index);      // NULL_BRUSH, NULL_PEN
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    CSize SetWindowExt(int cx, int cy);
    CSize SetViewportExt(int cx, int cy);
    CPoint SetViewportOrg(int x, int y);
    CPoint SetWindowOrg(int x, int y);
    CSize GetWindowExt() const { return m_windowExt; }
    CSize GetViewportExt() const { return m_viewportExt; }
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    // Logical to device coordinates with the current mapping.
    CPoint LPtoDP(POINT p) const;
    int SaveDC();
    BOOL RestoreDC(int saved);

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    BOOL Polygon(const POINT* points, int count);
    BOOL Polyline(const POINT* points, int count);
    BOOL TextOut(int x, int y, const char* text);
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text.GetString()); }
    int DrawText(const char* text, RECT* rect, UINT format);
    int DrawText(const CString& text, RECT* rect, UINT format) { return DrawText(text.GetString(), rect, format); }
    // Width: half the font height per byte of ASCII, the full height per
    // other character; height: the font height (16 without a font).
    CSize GetTextExtent(const char* text) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString()); }
    void FillSolidRect(const RECT& r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void FillRect(const RECT& r, CBrush* brush);
    void FrameRect(const RECT& r, CBrush* brush);
    BOOL DrawEdge(RECT* r, UINT edge, UINT flags);
    BOOL DrawFrameControl(RECT* r, UINT type, UINT state);
    COLORREF SetPixel(int x, int y, COLORREF color);
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawBitmap(const RECT& target, HBITMAP bitmap);

protected:
    void record(xq::gui::GdiPrimitive p);
    xq::gui::GdiPrimitive base(xq::gui::GdiOp op) const;

    struct State {
        COLORREF penColor = 0;
        int penWidth = 1;
        int penStyle = PS_SOLID;
        COLORREF brushColor = 0xFFFFFF;
        bool nullBrush = false;
        COLORREF textColor = 0;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        UINT textAlign = 0;
        std::string fontName;
        int fontHeight = 0;
        int mapMode = MM_TEXT;
    };
    State m_state;
    std::vector<State> m_saved;
    // What a new DC has selected (black pen, white brush, the window's font),
    // returned by the first SelectObject so that it can be selected back.
    CPen m_defaultPen{PS_SOLID, 1, 0};
    CBrush m_defaultBrush{0xFFFFFF};
    CFont m_defaultFont;
    CPen* m_pen = &m_defaultPen;
    CBrush* m_brush = &m_defaultBrush;
    CFont* m_fontObject = &m_defaultFont;
    CPoint m_position;
    CSize m_windowExt{1, 1};
    CSize m_viewportExt{1, 1};
    CPoint m_viewportOrg;
    CPoint m_windowOrg;
    unsigned m_pass = 0;
    std::vector<xq::gui::GdiPrimitive> m_recorded;
};

// The DC of a paint: records BeginPaint, validates the window and counts the paint.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    RECT m_ps_rcPaint;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
};

namespace xq::gui {
// The primitives recorded for a window, one description per line.
std::string DescribePainting(HWND window);
void ClearPainting(HWND window);
}
