#pragma once
// Loading the built host command module as the host does: each test loads a
// fresh copy of torvikcmd.xqx from a folder of its own, beside the real
// library, a stand-in of it, or nothing.

#include "platform/cad/core/XqCommandStack.h"
#include "platform/cad/core/XqHostModule.h"
#include "platform/cad/core/XqRuntimeRegistry.h"
#include "platform/gui/Resource.h"
#include "platform/product/base/QcBase.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace hostcmd_test {

namespace fs = std::filesystem;

using EntryPoint = int (*)(int, void*);

inline const char* kModulePath = TORVIK_CMD_MODULE;
inline const char* kCoreLibraryPath = TORVIK_CORE_LIBRARY;
inline const char* kStandInPath = TORVIK_CORE_STAND_IN;
inline const char* kCoreFileName = "libtorvikcore.so";

// The command names in the module's declaration order.
inline const char* const kDeclarationOrder[] = {
    "WELKO_TORVIK_CHECK",           "WELKO_TORVIK_DO",              "WELKO_TORVIK_CLOSE",
    "WELKO_TORVIK_PS",              "WELKO_TORVIK_SETATR_CAM_COIL", "WELKO_TORVIK_SETATR_CAM_CONT",
    "WELKO_TORVIK_SETATR_PB_COIL",  "WELKO_TORVIK_SETATR_PB_CONT",  "WELKO_TORVIK_SETATR_LS_COIL",
    "WELKO_TORVIK_SETATR_LS_CONT",  "WELKO_TORVIK_SETATR_DLY_COIL", "WELKO_TORVIK_SETATR_DLY_CONT",
    "WELKO_TORVIK_SETATR_FLT_COIL", "WELKO_TORVIK_SETATR_KP_COIL",  "WELKO_TORVIK_ADDPINTHRU",
    "WELKO_TORVIK_DRAWPINTHRU",     "WELKO_TORVIK_CLEARPINTHRU",    "WELKO_TORVIK_UTIL",
    "WELKO_TORVIK_CHECK_RETRY",
};

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        XqHostCommandStack().clear();
        XqHostDynamicLinker().reset();
        XqResetOrdinal1027CallCount();
        QCBASE_ClearDelayLoadLog();
        hostResources = xq::gui::ResourceModuleNamed("host-program");
        XqSetModuleResourceInstance(hostResources);
        AfxSetResourceHandle(hostResources);
        std::string pattern = (fs::temp_directory_path() / "torvikcmd-test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    void TearDown() override {
        if (module) {
            if (entry) entry(2, nullptr);
            dlclose(module);
        }
        XqHostCommandStack().clear();
        XqSetModuleResourceInstance(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Copies the module into the test's folder and loads it from there.
    void LoadModuleCopy() {
        const fs::path copy = folder / "torvikcmd.xqx";
        fs::copy_file(kModulePath, copy, fs::copy_options::overwrite_existing);
        module = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        entry = reinterpret_cast<EntryPoint>(dlsym(module, "xqrxEntryPoint"));
        ASSERT_NE(entry, nullptr);
    }

    // Puts a library beside the module under the real library's file name.
    void PlaceLibrary(const char* path) {
        std::error_code ec;
        fs::remove(folder / kCoreFileName, ec);
        fs::create_symlink(fs::canonical(path), folder / kCoreFileName);
    }

    int CountNotices(unsigned notice, const std::string& entryName = "") const {
        int n = 0;
        for (const auto& record : QCBASE_DelayLoadLog())
            if (record.notice == notice && (entryName.empty() || record.entryName == entryName)) ++n;
        return n;
    }

    fs::path folder;
    void* module = nullptr;
    EntryPoint entry = nullptr;
    HINSTANCE hostResources = nullptr;
};

} // namespace hostcmd_test
