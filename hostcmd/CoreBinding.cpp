#include "hostcmd/CoreBinding.h"

#include <stdexcept>

DeferredBindingHooks g_coreBindingHooks;

namespace {

DeferredLibrary g_coreLibrary{kCoreLibraryFileName};

// An ordinal N of the library is exported as the symbol "TorvikOrdinal<N>".
// The commands use 1000 to 1013 and 1018 to 1022; 1014 to 1017 have callers
// of their own.
DeferredEntry g_coreEntries[] = {
    {&g_coreLibrary, 1000, "TorvikOrdinal1000"}, {&g_coreLibrary, 1001, "TorvikOrdinal1001"},
    {&g_coreLibrary, 1002, "TorvikOrdinal1002"}, {&g_coreLibrary, 1003, "TorvikOrdinal1003"},
    {&g_coreLibrary, 1004, "TorvikOrdinal1004"}, {&g_coreLibrary, 1005, "TorvikOrdinal1005"},
    {&g_coreLibrary, 1006, "TorvikOrdinal1006"}, {&g_coreLibrary, 1007, "TorvikOrdinal1007"},
    {&g_coreLibrary, 1008, "TorvikOrdinal1008"}, {&g_coreLibrary, 1009, "TorvikOrdinal1009"},
    {&g_coreLibrary, 1010, "TorvikOrdinal1010"}, {&g_coreLibrary, 1011, "TorvikOrdinal1011"},
    {&g_coreLibrary, 1012, "TorvikOrdinal1012"}, {&g_coreLibrary, 1013, "TorvikOrdinal1013"},
    {&g_coreLibrary, 1018, "TorvikOrdinal1018"}, {&g_coreLibrary, 1019, "TorvikOrdinal1019"},
    {&g_coreLibrary, 1020, "TorvikOrdinal1020"}, {&g_coreLibrary, 1021, "TorvikOrdinal1021"},
    {&g_coreLibrary, 1022, "TorvikOrdinal1022"},
};

DeferredEntry& EntryOf(unsigned ordinal) {
    for (DeferredEntry& entry : g_coreEntries)
        if (entry.ordinal == ordinal) return entry;
    throw std::out_of_range("torvikcmd does not import this ordinal of torvikcore");
}

} // namespace

void CallCoreOrdinal(unsigned ordinal) {
    using Entry = void (*)();
    // The address of the library's descriptor lies inside this module: the
    // library is looked for in this module's folder.
    void* address = BindDeferredEntry(EntryOf(ordinal), g_coreBindingHooks, &g_coreLibrary);
    reinterpret_cast<Entry>(address)();
}

