#pragma once
// Placing the controls of an option page when the option dialog sizes it.

#include "platform/gui/Wnd.h"

// The control's rectangle in the page's client coordinates; false when the
// page has no such control (yet: the first size message comes before the
// controls are made).
bool ControlRect(const CWnd& page, int id, RECT& out);
// Moves and sizes the control (sizes below 0 count as 0).
void PlaceControl(CWnd& page, int id, int x, int y, int width, int height);
