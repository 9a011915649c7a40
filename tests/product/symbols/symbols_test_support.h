/*
 * Gives the symbol tests a common start and end. Before each test the example library is selected
 * and an empty folder is made; afterwards drawings, documents, project and library path are reset,
 * so no state passes from one test to the next. The path helpers build on the source folder fixed
 * at compile time.
 */
#pragma once
// Shared set-up of the symbol service tests: the examples' library, the
// example drawings, a temporary folder per test.

#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace symtest {

inline std::string SourcePath(const std::string& relative) { return std::string(TORVIK_SOURCE_DIR) + "/" + relative; }
inline std::string ExampleSheet(int n) { return SourcePath("examples/start-stop/sheet" + std::to_string(n) + ".dxf"); }
inline std::string ExampleLibrary() { return SourcePath("examples/library/symbol-library.tsv"); }
inline std::string Fixture(const std::string& name) { return SourcePath("tests/fixtures/symbols/" + name); }

class SymbolServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WELKOSM_SetLibraryPath(ExampleLibrary());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep tests that run at the same time out of
        // each other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("torvik-sym-" + std::to_string(::getpid()) + "-" + std::string(info->test_suite_name()) + "-" +
                 info->name());
        // An earlier run with the same process id may have left files here.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        // Drops the drawings kept from earlier reads, which would otherwise outlive the folder
        // they came from.
        SymForgetReadDrawings();
        XqApDocManager::instance().closeAll();
        QBPRJ_CloseProject();
        WELKOSM_SetLibraryPath("");
        std::filesystem::remove_all(m_dir);
    }
    std::string TempPath(const std::string& name) const { return (m_dir / name).string(); }
    void WriteFile(const std::string& path, const std::string& text) const {
        // Binary mode writes the text byte for byte, without changing line ends.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path m_dir;
};

} // namespace symtest
