/*
 * Reads and sets control rectangles in the page's client coordinates, the ones MoveWindow expects
 * for a child, so a rectangle read here can be adjusted and passed back.
 */
#include "ui/options/PageLayout.h"

#include <algorithm>

bool ControlRect(const CWnd& page, int id, RECT& out) {
    CWnd* control = page.GetDlgItem(id);
    if (!control || !control->GetSafeHwnd()) return false;
    control->GetWindowRect(&out);
    page.ScreenToClient(&out);
    return true;
}

void PlaceControl(CWnd& page, int id, int x, int y, int width, int height) {
    if (CWnd* control = page.GetDlgItem(id)) control->MoveWindow(x, y, std::max(width, 0), std::max(height, 0));
}
