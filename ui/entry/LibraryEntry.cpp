/*
 * Ties the library's load and unload to the extension module: the loader runs the constructor and
 * destructor functions at the end, which call LibraryDllMain with the attach and detach reasons.
 * The outcome stays in g_attached, which the exported entries ask for through IsLibraryAttached
 * before they work.
 */
#include "ui/entry/LibraryEntry.h"

#include "foundation/ResourceText.h"
#include "platform/gui/ModuleEntry.h"
#include "platform/gui/Resource.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/panel/PanelDialogTemplate.h"

HINSTANCE g_libraryInstance = nullptr;

namespace {

AFX_EXTENSION_MODULE g_extensionModule;
CDynLinkLibrary* g_dynLinkLibrary = nullptr;
bool g_attached = false;

} // namespace

HINSTANCE LibraryResources() {
    HINSTANCE module = xq::gui::ResourceModuleNamed("torvikcore");
    AddPanelDialogResources(*module);
    return module;
}

int LibraryDllMain(HINSTANCE instance, DWORD reason) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_libraryInstance = instance;
        g_resourceModule = WELKORES_ResourceModule();
        if (!AfxInitExtensionModule(g_extensionModule, instance)) {
            g_attached = false;
            return 0;
        }
        // Null on the first attach, which delete accepts; a repeated attach replaces the old
        // object.
        delete g_dynLinkLibrary;
        g_dynLinkLibrary = new CDynLinkLibrary(g_extensionModule);
        g_attached = true;
    } else if (reason == DLL_PROCESS_DETACH) {
        // Skipped after a failed attach, which leaves g_attached false.
        if (g_attached) AfxTermExtensionModule(g_extensionModule);
        delete g_dynLinkLibrary;
        g_dynLinkLibrary = nullptr;
        g_attached = false;
    }
    return 1;
}

bool IsLibraryAttached() { return g_attached; }

namespace {

__attribute__((constructor)) void AttachLibrary() { LibraryDllMain(LibraryResources(), DLL_PROCESS_ATTACH); }

__attribute__((destructor)) void DetachLibrary() { LibraryDllMain(g_libraryInstance, DLL_PROCESS_DETACH); }

} // namespace
