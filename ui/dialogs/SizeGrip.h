#pragma once
// The 16 x 16 size grip in the lower right corner of a resizable window's
// client area: where it lies after a size change, its painting and its hit
// test. The window keeps the rectangle (client coordinates, empty until the
// first size message).

#include "platform/gui/Wnd.h"

// After the window's layout for a WM_SIZE: when both sides exceed 16 pixels
// the old rectangle is invalidated, the grip moves to the corner and the
// new rectangle is invalidated too.
void MoveSizeGrip(CWnd* window, RECT& grip, int cx, int cy);
// WM_PAINT: draws the grip (scroll-bar size grip).
void PaintSizeGrip(CWnd* window, const RECT& grip);
// WM_NCHITTEST: whether the point (screen coordinates) lies on the grip.
bool IsOnSizeGrip(CWnd* window, const RECT& grip, CPoint point);
