/*
 * Swaps the wait cursor in on construction and the previous one back on destruction. The message
 * filter is a static function without an object, so it takes the cursor to show from the global
 * handle.
 */
#include "foundation/AutoCursor.h"

#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"

HCURSOR g_waitCursor = nullptr;

CAutoCursor::CAutoCursor() : m_previousCursor(nullptr) {
    g_waitCursor = LoadCursor(nullptr, IDC_WAIT);
    m_previousCursor = SetCursor(g_waitCursor);
    QBMFC_InstallMessageFilter(&CAutoCursor::MouseMoveFilter);
}

CAutoCursor::~CAutoCursor() {
    SetCursor(m_previousCursor);
    QBMFC_RemoveMessageFilter(&CAutoCursor::MouseMoveFilter);
}

BOOL CAutoCursor::MouseMoveFilter(MSG* message) {
    if (message && message->message == WM_MOUSEMOVE && message->lParam != 0) {
        SetCursor(g_waitCursor);
        return 1;
    }
    return 0;
}
