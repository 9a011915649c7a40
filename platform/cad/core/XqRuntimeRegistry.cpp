/*
 * Keeps a table from exact names to borrowed object pointers, with casts that turn an entry back
 * into its concrete service. The shared registry is built on the first XQRX10_SystemRegistry call,
 * and its constructor enters the command stack and the linker, so no setup call is needed.
 * Separate counters record the linker and ordinal calls.
 */
#include "platform/cad/core/XqRuntimeRegistry.h"

namespace {
int g_ordinal1027Calls = 0;
}

XqRuntimeRegistry::XqRuntimeRegistry() {
    add("XQCD_REGISTERED_COMMANDS", &XqHostCommandStack());
    // This call completes the linker's static object before the shared registry's, so the linker
    // is destroyed after it and the entry stays valid until then.
    add("DynamicLinker", &XqHostDynamicLinker());
}

XqRxObject* XqRuntimeRegistry::lookup(std::string_view name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second;
}

void XqRuntimeRegistry::add(std::string_view name, XqRxObject* object) {
    m_entries.insert_or_assign(std::string(name), object);
}

void XqRuntimeRegistry::remove(std::string_view name) {
    auto it = m_entries.find(name);
    if (it != m_entries.end()) m_entries.erase(it);
}

XqRuntimeRegistry* XQRX10_SystemRegistry() {
    static XqRuntimeRegistry registry;
    return &registry;
}

XqRxObject* XqRuntimeRegistryLookup(XqRuntimeRegistry* registry, std::string_view name) {
    return registry ? registry->lookup(name) : nullptr;
}

XqCommandStack* XQRX10_CastCommandStack(XqRxObject* object) { return dynamic_cast<XqCommandStack*>(object); }

XqDynamicLinker* XQRX10_CastDynamicLinker(XqRxObject* object) { return dynamic_cast<XqDynamicLinker*>(object); }

XqDynamicLinker& XqHostDynamicLinker() {
    static XqDynamicLinker linker;
    return linker;
}

void XQRX10_LinkerAppFlagCallA(XqDynamicLinker* linker, void* packet) {
    if (!linker) return;
    ++linker->flagCallACount;
    linker->lastPacketA = packet;
}

void XQRX10_LinkerAppFlagCallB(XqDynamicLinker* linker, void* packet) {
    if (!linker) return;
    ++linker->flagCallBCount;
    linker->lastPacketB = packet;
}

void XQRX10_Ordinal1027() { ++g_ordinal1027Calls; }
int XqOrdinal1027CallCount() { return g_ordinal1027Calls; }
void XqResetOrdinal1027CallCount() { g_ordinal1027Calls = 0; }
