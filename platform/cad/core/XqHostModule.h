#pragma once
// The host's own module and main window, as plug-ins and the library see them.

#include "platform/gui/WinTypes.h"

// The host's own resource instance. Until the host program sets one it is an
// opaque handle of its own that stands for the host and equals no other
// module; it is never null.
HINSTANCE XQCORE10_ModuleResourceInstance();
void XqSetModuleResourceInstance(HINSTANCE instance); // null puts the host's own handle back

// The host's main window; null until the host program sets it.
HWND XQCORE10_MainWindowHandle();
void XqSetMainWindowHandle(HWND window);
