#pragma once
// The library's entry (its DllMain), run when the shared library is loaded
// (attach) and unloaded (detach): it takes the product's resource module,
// from which every text, menu and dialog template of the library comes, and
// initialises the library as an extension module.

#include "platform/gui/WinTypes.h"

// The library's own resources (the panel-operation dialog and its two button
// bitmaps), registered as "torvikcore".
HINSTANCE LibraryResources();

// The library's instance, set at attach; null before.
extern HINSTANCE g_libraryInstance;

// Attach: remembers the instance, sets g_resourceModule to the product's
// resource module and initialises the extension module; 0 when that fails.
// Detach ends the extension module. Every other reason: 1.
int LibraryDllMain(HINSTANCE instance, DWORD reason);

// Whether the last attach succeeded (and no detach followed). A library whose
// attach failed does nothing when its exports are called: on its own
// platform its load would have failed.
bool IsLibraryAttached();
