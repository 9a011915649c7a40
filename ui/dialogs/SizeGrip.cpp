/*
 * Works on a grip rectangle owned by the caller: MoveSizeGrip updates it, and painting and hit
 * testing read it.
 */
#include "ui/dialogs/SizeGrip.h"

#include "platform/gui/Gdi.h"

namespace {
constexpr int kGripSize = 16;
}

void MoveSizeGrip(CWnd* window, RECT& grip, int cx, int cy) {
    if (cx <= kGripSize || cy <= kGripSize) return;
    // Must come before the assignment, or the old grip would stay on screen.
    window->InvalidateRect(&grip);
    grip = RECT{cx - kGripSize, cy - kGripSize, cx, cy};
    window->InvalidateRect(&grip);
}

void PaintSizeGrip(CWnd* window, const RECT& grip) {
    CPaintDC dc(window);
    CRect rect(grip);
    dc.DrawFrameControl(&rect, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

bool IsOnSizeGrip(CWnd* window, const RECT& grip, CPoint point) {
    POINT p{point.x, point.y};
    window->ScreenToClient(&p);
    // Right and bottom are exclusive, so an empty rectangle is never hit.
    return p.x >= grip.left && p.x < grip.right && p.y >= grip.top && p.y < grip.bottom;
}
