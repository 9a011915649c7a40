#pragma once
// The host's application modules (".xqx" plug-ins) and the product's add-on
// libraries that the host program loads at start and unloads at its end.
//
// A plug-in is loaded, then its entry "xqrxEntryPoint" gets the initialise
// message (1) with the packet; an answer other than 0 is a failed load. At
// the end it gets the unload message (2) and is unloaded, the last loaded
// first.
//
// The product's application framework loads each of its add-on libraries
// after the plug-ins (the host program: also after the drawings of its
// command line are open) and calls its "WelkoInitApplication" with the
// framework's data; at the end "WelkoUnloadApplication", before the
// plug-ins are unloaded.

#include <stdexcept>
#include <string>
#include <vector>

namespace host {

class ModuleLoadError : public std::runtime_error {
public:
    explicit ModuleLoadError(const std::string& what) : std::runtime_error(what) {}
};

class PlugInModules {
public:
    PlugInModules() = default;
    ~PlugInModules();
    PlugInModules(const PlugInModules&) = delete;
    PlugInModules& operator=(const PlugInModules&) = delete;

    // Loads a plug-in and sends it the initialise message; throws
    // ModuleLoadError when it cannot be loaded, has no entry or refuses.
    void loadPlugIn(const std::string& path);
    // Loads a product add-on library and initialises it; throws
    // ModuleLoadError when it cannot be loaded or has no initialisation.
    void loadAddOn(const std::string& path);
    // Unloads the add-ons, then the plug-ins.
    void unloadAll();

    const std::vector<std::string>& plugInPaths() const { return m_plugInPaths; }
    // A function an add-on exports by name; null when none does.
    void* findAddOnFunction(const std::string& name) const;

private:
    struct Loaded {
        std::string path;
        void* handle;
        void* finish;  // the unload function: the plug-in's entry, the add-on's unload
    };
    std::vector<Loaded> m_plugIns;
    std::vector<Loaded> m_addOns;
    std::vector<std::string> m_plugInPaths;
};

// The folder of the host program itself (with its trailing "/").
std::string HostProgramFolder();

} // namespace host
