#pragma once
// Shared set-up of the extraction tests: a temporary project folder with a
// symbol library, the project's settings files ("MerixTorvik.ini", an
// add-in definition with the symbol-name lists), a product settings file
// pointing at "TvkPinThru.ini", and a machine settings file for the
// registry switches.

#include "extraction/ExtractionStore.h"
#include "extraction/SymbolClassification.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "support/ProjectBuilder.h"
#include "support/SymbolDrawingBuilder.h"
#include "support/SymbolSettingsFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace exttest {

using torvik_test::WriteText;

// class, kind, option, name, flags, ident, relay
inline const char* kLibrary =
    "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\n"
    "SQ\tSEQ\t\tLAMP\t0\tSQ\t\n"
    "SQ\tSEQ\t\tLAMPG\t0\tSQ\t\n"
    "SQ\tSEQ\t\tIDX1\t0\tSQ\t\n"
    "SQ\tSEQ\t\tTERMX\t0\tSQ\t\n"
    "SQ\tSEQ\t\tBUZZ\t0\tSQ\t\n"
    "SQ\tSEQ\t\tSEQ2\t0\tSQ\t\n"
    "SQ\tSEQ\t\tUNIT1\t0\tSQ\t\n"
    "SQ\tSEQ\t\tPIN12\t0\tSQ\t\n"
    "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
    "CL\tCOIL\t\tKEEP4\t0\tSQ\tCOIL\n"
    "CL\tCOIL\t\tCAMSW\t0\tSQ\tCOIL\n"
    "CL\tCOIL\t\tPBCOIL\t0\tSQ\tCOIL\n"
    "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n"
    "CT\tCONV\t\tCONT_C\t0\tSQ\t-3\n"
    "CT\tCONV\t\tRELAY4\t0\tSQ\t-1\n"
    "CT\tCONV\t\tRELAY3P\t0\tSQ\t-1\n"
    "TB\tTBO\t\tTBLK\t0\tTB\t\n";

class ExtractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tmp = std::make_unique<torvik_test::SymbolSettingsFolder>("ext", kLibrary);
        os::SetMachineSettingsPath(m_tmp->file("machine.ini"));
        ResetIoTerminalPrefixes();
    }

    void TearDown() override {
        ReleaseExtractionStore();
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        WelkoProjectManager::instance().reset();
        os::SetMachineSettingsPath("");
        ResetIoTerminalPrefixes();
        m_tmp.reset();
    }

    std::string TempFile(const std::string& name) const { return m_tmp->file(name); }

    // Writes a project "fixture" with the drawings saved from the builders
    // (file name -> builder), its settings files, and opens it.
    void OpenProject(const std::vector<std::pair<std::string, SymbolDrawingBuilder*>>& drawings,
                     const std::string& version = "", bool withSettings = true) {
        torvik_test::ProjectBuilder project(m_tmp->file("proj"));
        project.name("fixture").list("QX7_UNIT", {"UNIT*", "ZZ?"});
        if (!version.empty()) project.version(version);
        for (const auto& [file, builder] : drawings) project.drawing(file).noFile();
        project.write();
        for (const auto& [file, builder] : drawings) builder->save(project.path(file));
        if (withSettings) {
            WriteText(project.path("MerixTorvik.ini"),
                      "[Lamp]\nSymbol=LAMP*\nCount=2\nItem0=RL,Red,1\nItem1=GL,Green,3\n"
                      "[CheckShort]\nSymbolCount=1\nSymbol1=BUZZ*\nNameCount=2\nName1=X*\nName2=K*\n");
            WriteText(project.path("TvkAdd_fixture.ini"),
                      "[IndexSymbol]\nCount=2\n0=IDX*\n1=TERMX\n[TermSymbol]\nCount=1\n0=TERMX\n");
        }
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(project.folder(), &error)) << error;
        m_projectFolder = project.folder();
    }

    std::string ProjectPath(const std::string& file) const { return m_projectFolder + "/" + file; }

    // The key of a symbol of the builder's drawing in the store.
    static SymKey KeyOf(CHelper& store, const std::string& drawingPath, XqDbObjectId id) {
        XqDbHandle handle;
        XQCORE10_HandleFromText(XQRX10_IdHandleText(id), handle);
        return store.MakeSymKey(drawingPath, KARVOACS_HandleToText(handle));
    }

private:
    std::unique_ptr<torvik_test::SymbolSettingsFolder> m_tmp;
    std::string m_projectFolder;
};

} // namespace exttest
