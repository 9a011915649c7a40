#pragma once
// The reasons a module's entry (its DllMain) is called with. A shared library
// calls its entry from its load and unload functions: attach when it is
// loaded, detach when it is unloaded.

#include "platform/gui/WinTypes.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
