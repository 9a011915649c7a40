#include "hostcmd/TvkmApp.h"

#include "platform/cad/core/XqRuntimeRegistry.h"
#include "platform/gui/ModuleEntry.h"
#include "platform/gui/Resource.h"

CTVKMApp g_moduleApp;

namespace {

constexpr const char* kDynamicLinkerName = "DynamicLinker";
constexpr const char* kCommandStackName = "XQCD_REGISTERED_COMMANDS";

constexpr int kMessageInitialise = 1;
constexpr int kMessageUnload = 2;

AFX_EXTENSION_MODULE g_extensionModule;
CDynLinkLibrary* g_dynLinkLibrary = nullptr;
// False when the attach failed: the module then refuses every message, as a
// module whose load failed would never have been called.
bool g_attached = false;

XqDynamicLinker* HostDynamicLinker() {
    return XQRX10_CastDynamicLinker(XqRuntimeRegistryLookup(XQRX10_SystemRegistry(), kDynamicLinkerName));
}

XqCommandStack* HostCommandStack() {
    return XQRX10_CastCommandStack(XqRuntimeRegistryLookup(XQRX10_SystemRegistry(), kCommandStackName));
}

} // namespace

int CTVKMApp::OnInitApp(void* packet) {
    if (m_linkerFlagA) XQRX10_LinkerAppFlagCallA(HostDynamicLinker(), packet);
    if (m_linkerFlagB) XQRX10_LinkerAppFlagCallB(HostDynamicLinker(), packet);
    RegisterComponents();
    // Take the command list. A second initialise without a new load finds
    // the list taken already and registers the same records again.
    if (g_commandListHead) {
        m_commands = g_commandListHead;
        g_commandListHead = nullptr;
    }
    for (CommandRecord* record = m_commands; record; record = record->next) {
        // A command that cannot be added stays unregistered; the others go on.
        XqStatus status = eOk;
        XQRX10_CommandStackAddCommand(HostCommandStack(), status, record->groupName, record->globalName,
                                      record->localName, record->flags, record->function, record->uiContext,
                                      record->functionCode, record->resourceHandle, &record->commandObject);
    }
    XQRX10_Ordinal1027();
    return 0;
}

int CTVKMApp::OnUnloadApp(void*) {
    for (CommandRecord* record = m_commands; record; record = record->next) {
        XqStatus status = eOk;
        XQRX10_CommandStackRemoveCommand(HostCommandStack(), status, record->groupName, record->globalName);
    }
    return 0;
}

HINSTANCE CommandModuleResources() {
    HINSTANCE module = xq::gui::ResourceModuleNamed("torvikcmd");
    if (!FindResourceString(module, 100)) module->addString(100, "TVKM");
    return module;
}

int CommandModuleDllMain(HINSTANCE instance, DWORD reason) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_moduleApp.m_instance = instance;
        if (!AfxInitExtensionModule(g_extensionModule, instance)) return 0;
        g_dynLinkLibrary = new CDynLinkLibrary(g_extensionModule);
        g_attached = true;
    } else if (reason == DLL_PROCESS_DETACH) {
        if (g_attached) AfxTermExtensionModule(g_extensionModule);
        g_attached = false;
        delete g_dynLinkLibrary;
        g_dynLinkLibrary = nullptr;
    }
    return 1;
}

extern "C" int xqrxEntryPoint(int message, void* packet) {
    if (!g_attached) return 1;
    switch (message) {
    case kMessageInitialise:
        g_moduleApp.OnInitApp(packet);
        return 0;
    case kMessageUnload:
        g_moduleApp.OnUnloadApp(packet);
        return 0;
    case 0:
    case 5:
    case 8:
    case 10:
    case 11:
        return 0;
    default:
        return 1;
    }
}

namespace {

// The module's load and unload run its DllMain. A shared library cannot
// refuse its own load: when the attach fails, the module answers 1 to every
// message instead, which the host takes as a failed load.
__attribute__((constructor)) void AttachCommandModule() {
    CommandModuleDllMain(CommandModuleResources(), DLL_PROCESS_ATTACH);
}

__attribute__((destructor)) void DetachCommandModule() {
    CommandModuleDllMain(g_moduleApp.m_instance, DLL_PROCESS_DETACH);
}

} // namespace
