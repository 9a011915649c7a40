#pragma once
// The host's runtime registry: named service objects. It holds from the start
// "XQCD_REGISTERED_COMMANDS" (the command stack) and "DynamicLinker" (the
// dynamic linker); other parts of the host may add their own.

#include "platform/cad/core/XqCommandStack.h"
#include "platform/cad/core/XqRxObject.h"

#include <map>
#include <string>
#include <string_view>

class XqRuntimeRegistry : public XqRxObject {
public:
    XqRuntimeRegistry();
    const char* rxClassName() const override { return "XqRuntimeRegistry"; }
    // Null when the name is not registered (names are exact).
    XqRxObject* lookup(std::string_view name) const;
    // Registers (or replaces) an entry; the registry does not own the object.
    void add(std::string_view name, XqRxObject* object);
    void remove(std::string_view name);

private:
    std::map<std::string, XqRxObject*, std::less<>> m_entries;
};

// The application-module services of the host's dynamic linker. The two
// calls that a module's entry makes with its packet are recorded (how often,
// and the last packet) so that the host program and tests can see them.
class XqDynamicLinker : public XqRxObject {
public:
    const char* rxClassName() const override { return "XqDynamicLinker"; }
    int flagCallACount = 0;
    int flagCallBCount = 0;
    void* lastPacketA = nullptr;
    void* lastPacketB = nullptr;
    void reset() { *this = XqDynamicLinker(); }
};

XqRuntimeRegistry* XQRX10_SystemRegistry();
XqRxObject* XqRuntimeRegistryLookup(XqRuntimeRegistry* registry, std::string_view name);

// Casts of registry entries; null when the object is null or of another class.
XqCommandStack* XQRX10_CastCommandStack(XqRxObject* object);
XqDynamicLinker* XQRX10_CastDynamicLinker(XqRxObject* object);

XqDynamicLinker& XqHostDynamicLinker();
// Record the call (nothing happens for a null linker).
void XQRX10_LinkerAppFlagCallA(XqDynamicLinker* linker, void* packet);
void XQRX10_LinkerAppFlagCallB(XqDynamicLinker* linker, void* packet);

// The host's call after a module registered its commands; counted.
void XQRX10_Ordinal1027();
int XqOrdinal1027CallCount();
void XqResetOrdinal1027CallCount();
