#pragma once
// The module's binding of the library torvikcore: each forwarded command
// binds its ordinal the first time it runs, loading the library from the
// module's own folder; later calls go to the bound entry directly.

#include "platform/os/DeferredBinding.h"

// The library's file name, looked for beside the module.
constexpr const char* kCoreLibraryFileName = "libtorvikcore.so";

// The hooks of the binding; the module installs the product's base-module
// hook in both when it is loaded.
extern DeferredBindingHooks g_coreBindingHooks;

// Binds (on first use) and calls the library's entry of that ordinal, with no
// arguments, dropping any result. Throws DeferredBindingError when the
// library or the entry cannot be had; std::out_of_range for an ordinal that
// the module does not import.
void CallCoreOrdinal(unsigned ordinal);

