// The two deliverables as built: the plug-in does not depend on the library
// at load time and exports its module entry alone; the library exports its
// named and numbered entries; and each command of the plug-in reaches the
// library's entry of the same command.

#include "module_fixture.h"

#include "platform/cad/core/XqCommandLine.h"

#include <cstdio>
#include <memory>
#include <set>

namespace hostcmd_test {
namespace {

// The NEEDED entries of a shared object's dynamic section, as readelf shows them.
std::set<std::string> NeededLibraries(const std::string& path) {
    std::set<std::string> needed;
    const std::string command = "readelf -d '" + path + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return needed;
    char line[1024];
    while (fgets(line, sizeof line, pipe.get())) {
        const std::string text = line;
        if (text.find("(NEEDED)") == std::string::npos) continue;
        const std::size_t open = text.find('['), close = text.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
            needed.insert(text.substr(open + 1, close - open - 1));
    }
    return needed;
}

TEST(Deliverables, ThePlugInHasNoLoadTimeDependencyOnTheLibrary) {
    const auto needed = NeededLibraries(kModulePath);
    // The dynamic section was read: the plug-in does need the platform.
    ASSERT_TRUE(needed.count("libtorvikplatform.so")) << "readelf -d " << kModulePath << " gave no NEEDED entries";
    for (const auto& library : needed) EXPECT_EQ(library.find("torvikcore"), std::string::npos) << library;
    // The library itself, by contrast, is a shared object with its own needs.
    EXPECT_TRUE(NeededLibraries(kCoreLibraryPath).count("libtorvikplatform.so"));
}

TEST(Deliverables, ThePlugInExportsItsModuleEntryAlone) {
    void* module = dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    EXPECT_NE(dlsym(module, "xqrxEntryPoint"), nullptr);
    for (const char* inner : {"g_moduleApp", "g_commandListHead", "g_coreBindingHooks", "_Z15CallCoreOrdinalj"})
        EXPECT_EQ(dlsym(module, inner), nullptr) << inner;
    dlclose(module);
}

TEST(Deliverables, TheLibraryExportsItsNamedAndNumberedEntries) {
    void* library = dlopen(kCoreLibraryPath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "WelkoInitApplication"), nullptr);
    EXPECT_NE(dlsym(library, "WelkoUnloadApplication"), nullptr);
    for (unsigned ordinal = 1000; ordinal <= 1022; ++ordinal) {
        const std::string symbol = "TorvikOrdinal" + std::to_string(ordinal);
        EXPECT_NE(dlsym(library, symbol.c_str()), nullptr) << symbol;
    }
    EXPECT_EQ(dlsym(library, "TorvikOrdinal999"), nullptr);
    EXPECT_EQ(dlsym(library, "TorvikOrdinal1023"), nullptr);
    dlclose(library);
}

TEST_F(ModuleTest, EveryCommandReachesTheLibrarysEntryOfTheSameCommand) {
    LoadModuleCopy();
    PlaceLibrary(kCoreLibraryPath);
    ASSERT_EQ(entry(1, nullptr), 0);
    for (const char* name : kDeclarationOrder) {
        const std::string command = name;
        if (command == "WELKO_TORVIK_CHECK" || command == "WELKO_TORVIK_CHECK_RETRY" ||
            command == "WELKO_TORVIK_DO" || command == "WELKO_TORVIK_CLOSE" || command == "WELKO_TORVIK_PS" ||
            command == "WELKO_TORVIK_ADDPINTHRU" || command == "WELKO_TORVIK_DRAWPINTHRU" ||
            command == "WELKO_TORVIK_CLEARPINTHRU")
            continue;
        SCOPED_TRACE(command);
        XqCommandLineCapture capture;
        ASSERT_TRUE(XqRunCommand(command));
        // The library's answer names the command whose entry ran.
        EXPECT_EQ(capture.text(), command + " is not part of this build yet.\n");
        EXPECT_EQ(AfxGetResourceHandle(), hostResources);
    }
    // Without a checker context the two check commands do nothing; with no
    // drawing open the start finds nothing to simulate, the power-source and
    // through-pin commands have no drawing to work in, and with no simulator
    // open the close has nothing to close.
    for (const char* command :
         {"WELKO_TORVIK_CHECK", "WELKO_TORVIK_CHECK_RETRY", "WELKO_TORVIK_DO", "WELKO_TORVIK_CLOSE",
          "WELKO_TORVIK_PS", "WELKO_TORVIK_ADDPINTHRU", "WELKO_TORVIK_DRAWPINTHRU", "WELKO_TORVIK_CLEARPINTHRU"}) {
        XqCommandLineCapture capture;
        ASSERT_TRUE(XqRunCommand(command));
        EXPECT_EQ(capture.text(), "");
    }
    EXPECT_EQ(CountNotices(kDeferredBeforeLoad), 1);
    EXPECT_EQ(CountNotices(kDeferredEnd), 19);
}

} // namespace
} // namespace hostcmd_test
