/*
 * Keeps two global handles behind plain setters; a null resource instance makes the getter fall
 * back to the address of a private char, unique in the process, whereas a null window is returned
 * as is.
 */
#include "platform/cad/core/XqHostModule.h"

namespace {
// Only its address is used: the handle is never dereferenced.
char g_hostModuleTag;
HINSTANCE g_resourceInstance = nullptr;
HWND g_mainWindow = nullptr;

HINSTANCE hostOwnInstance() { return reinterpret_cast<HINSTANCE>(&g_hostModuleTag); }
} // namespace

HINSTANCE XQCORE10_ModuleResourceInstance() { return g_resourceInstance ? g_resourceInstance : hostOwnInstance(); }
void XqSetModuleResourceInstance(HINSTANCE instance) { g_resourceInstance = instance; }

HWND XQCORE10_MainWindowHandle() { return g_mainWindow; }
void XqSetMainWindowHandle(HWND window) { g_mainWindow = window; }
