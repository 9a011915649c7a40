/*
 * Loads shared libraries with dlopen, calls their start functions and keeps each handle together
 * with the function that ends it. Plug-ins and add-ons sit in separate lists in load order, and a
 * module enters its list only after its start call has succeeded or returned. unloadAll empties
 * both lists from the back, and the destructor relies on it.
 */
#include "host/PlugInModules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace host {

namespace {

using EntryPoint = int (*)(int message, void* packet);
using InitApplication = void (*)(void* frameworkData);
using UnloadApplication = void (*)();

constexpr int kMessageInitialise = 1;
constexpr int kMessageUnload = 2;

// What the product's framework hands its add-ons at initialisation.
int g_frameworkData = 0;

// dlerror hands out a pending message once and then clears it, so call this only once per failure.
std::string LastLoadError() {
    const char* why = dlerror();
    return why ? why : "unknown error";
}

} // namespace

PlugInModules::~PlugInModules() { unloadAll(); }

void PlugInModules::loadPlugIn(const std::string& path) {
    // Clears an older message so that a failure below reports its own cause.
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw ModuleLoadError("cannot load the plug-in " + path + ": " + LastLoadError());
    auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, "xqrxEntryPoint"));
    if (!entry) {
        dlclose(handle);
        throw ModuleLoadError("the plug-in " + path + " has no module entry xqrxEntryPoint");
    }
    // The packet the host passes is the module's handle.
    if (entry(kMessageInitialise, handle) != 0) {
        dlclose(handle);
        throw ModuleLoadError("the plug-in " + path + " refused to load");
    }
    m_plugIns.push_back({path, handle, reinterpret_cast<void*>(entry)});
    m_plugInPaths.push_back(path);
}

// Asks the add-ons in load order and the first match wins. The pointer is good only while that
// library stays loaded, so drop it before unloadAll.
void* PlugInModules::findAddOnFunction(const std::string& name) const {
    for (const Loaded& addOn : m_addOns)
        if (void* f = dlsym(addOn.handle, name.c_str())) return f;
    return nullptr;
}

void PlugInModules::loadAddOn(const std::string& path) {
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw ModuleLoadError("cannot load the add-on " + path + ": " + LastLoadError());
    auto init = reinterpret_cast<InitApplication>(dlsym(handle, "WelkoInitApplication"));
    auto unload = reinterpret_cast<UnloadApplication>(dlsym(handle, "WelkoUnloadApplication"));
    if (!init || !unload) {
        dlclose(handle);
        throw ModuleLoadError("the add-on " + path + " has no WelkoInitApplication and WelkoUnloadApplication");
    }
    init(&g_frameworkData);
    m_addOns.push_back({path, handle, reinterpret_cast<void*>(unload)});
}

void PlugInModules::unloadAll() {
    while (!m_addOns.empty()) {
        // The entry is copied and leaves the list before its unload function runs, so a nested or
        // repeated unloadAll does not end it twice.
        Loaded addOn = m_addOns.back();
        m_addOns.pop_back();
        // The function lives in the library itself, so it has to run before dlclose.
        reinterpret_cast<UnloadApplication>(addOn.finish)();
        dlclose(addOn.handle);
    }
    while (!m_plugIns.empty()) {
        Loaded plugIn = m_plugIns.back();
        m_plugIns.pop_back();
        reinterpret_cast<EntryPoint>(plugIn.finish)(kMessageUnload, plugIn.handle);
        dlclose(plugIn.handle);
    }
    m_plugInPaths.clear();
}

std::string HostProgramFolder() {
    char path[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "./";
    std::string text(path, static_cast<std::size_t>(n));
    const std::size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : text.substr(0, slash + 1);
}

} // namespace host
