#pragma once
// The wait cursor for the time of a scope. While it lives, a mouse move
// (which would bring back the window's own cursor) sets the wait cursor
// again, through the product's message-filter service.

#include "platform/gui/WinTypes.h"

// The system's wait cursor, loaded by the newest CAutoCursor.
extern HCURSOR g_waitCursor;

class CAutoCursor {
public:
    // Makes the wait cursor current, keeps the cursor that was current and
    // installs MouseMoveFilter.
    CAutoCursor();
    // Makes the kept cursor current again and removes the filter.
    virtual ~CAutoCursor();
    CAutoCursor(const CAutoCursor&) = delete;
    CAutoCursor& operator=(const CAutoCursor&) = delete;

    // WM_MOUSEMOVE with a non-zero lParam: makes g_waitCursor current and
    // answers 1 (handled). Any other message: 0.
    static BOOL MouseMoveFilter(MSG* message);

private:
    HCURSOR m_previousCursor;
};
