#pragma once
// A project whose settings folder holds "MerixTorvik.ini", a product
// settings file with folder lists, a machine settings file for the registry
// switches and a symbol library, all in a temporary folder of the test.

#include "platform/os/FileSystem.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "support/ProjectBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        QBPRJ_CloseProject();
        WelkoProjectManager::instance().setAvailable(true);
        os::SetMachineSettingsPath(tmp.file("machine.ini"));
        WELKOPM_SetProductSettingsPath(tmp.file("product.ini"));
        WELKOSM_SetLibraryPath(tmp.file("symbol-library.tsv"));
        stringsBefore = WELKOPM_SettingsStringsOutstanding();
    }
    void TearDown() override {
        // Every string the settings service handed out was released.
        EXPECT_EQ(WELKOPM_SettingsStringsOutstanding(), stringsBefore);
        QBPRJ_CloseProject();
        WelkoProjectManager::instance().setAvailable(true);
        os::SetMachineSettingsPath("");
        WELKOPM_SetProductSettingsPath("");
        WELKOSM_SetLibraryPath("");
    }

    static void writeFile(const std::string& path, const std::string& text) {
        os::CreateFolders(os::FolderOf(path));
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    // Opens a project whose settings folder ("conf") holds MerixTorvik.ini
    // with this text; without a text the file is not written.
    void openProject(const char* merixTorvikIni, const std::string& settingsFolder = "conf") {
        torvik_test::ProjectBuilder builder(tmp.file("project"));
        builder.name("demo").settingsFolder(settingsFolder);
        if (!version.empty()) builder.version(version);
        for (const auto& [name, flags] : wiring) builder.wiring(name, flags);
        builder.write();
        if (merixTorvikIni) writeFile(builder.path(settingsFolder + "/MerixTorvik.ini"), merixTorvikIni);
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(builder.folder(), &error)) << error;
    }

    torvik_test::TempFolder tmp{"fset-settings"};
    std::vector<std::pair<std::string, unsigned>> wiring;
    std::string version;  // the project's data version; none when empty
    int stringsBefore = 0;
};
