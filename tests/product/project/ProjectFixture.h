/*
 * Resets the process-wide project and document managers around a test and points both settings
 * paths into the test's own temporary folder. writeFile and readFile pass bytes through unchanged,
 * so line ends stay as the test wrote them.
 */
#pragma once
// Shared fixture of the project-service tests: a temporary folder, a clean
// project manager and no open documents before and after each test.

#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "support/ProjectBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        WelkoProjectManager::instance().reset();
        XqApDocManager::instance().closeAll();
        WELKOCLD_SetStorePath(tmp.file("user/user-settings.ini"));
        WELKOPM_SetProductSettingsPath(tmp.file("product/product.ini"));
    }
    void TearDown() override {
        XqApDocManager::instance().closeAll();
        WelkoProjectManager::instance().reset();
        WELKOCLD_SetStorePath("");
    }
    void writeFile(const std::string& path, const std::string& text) {
        // An ofstream does not create folders, so they must exist before it opens.
        os::CreateFolders(os::FolderOf(path));
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Constructed before SetUp and destroyed after TearDown, so its paths hold in both.
    torvik_test::TempFolder tmp{"tvkprj"};
};
