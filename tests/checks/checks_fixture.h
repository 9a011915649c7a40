#pragma once
// Set-up of the check tests: a temporary folder with a symbol library, a
// product settings file pointing at "TvkPinThru.ini", and drawings built
// with SymbolDrawingBuilder, saved and opened as the current document.
// Symbol blocks: "COIL", "CONT_A", "RELAY3P" (pins 10 mm apart
// downwards; RELAY3P has a third pin), "CONT_C" (changeover: P1 (-5, -10),
// P2 (0, 0), P3 (5, -10)), "PB" and "TBLK" (pins 10 mm apart downwards),
// "NXFR" (one pin at the insertion point).

#include "checks/PinThruPartners.h"
#include "extraction/NetConnectivity.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "support/SymbolDrawingBuilder.h"
#include "support/SymbolSettingsFolder.h"
#include "support/TextFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace chktest {

using torvik_test::WriteText;

// class, kind, option, name, flags, ident, relay
inline const char* kLibrary =
    "SQ\tSEQ\t\tPB\t0\tSQ\t-1\n"
    "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
    "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n"
    "CT\tCONV\t\tCONT_C\t0\tSQ\t-3\n"
    "CT\tCONV\t\tRELAY3P\t0\tSQ\t-1\n"
    "TB\tTBO\t\tTBLK\t0\tTB\t\n"
    "NX\tNXFR\t\tNXFR\t0\tNXFR\t\n";

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tmp = std::make_unique<torvik_test::SymbolSettingsFolder>("chk", kLibrary);
        std::vector<int> none;
        GetPinThruPartners(EntityRef(), 0, none, true);
        g_pointTolerance = 0.0001;
    }

    void TearDown() override {
        std::vector<int> none;
        GetPinThruPartners(EntityRef(), 0, none, true);
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_tmp.reset();
        g_pointTolerance = 0.0001;
    }

    std::string TempFile(const std::string& name) const { return m_tmp->file(name); }

    static void DefineBlocks(SymbolDrawingBuilder& b) {
        b.block("COIL", {{0, 0}, {0, -10}});
        b.block("CONT_A", {{0, 0}, {0, -10}});
        b.block("RELAY3P", {{0, 0}, {0, -10}, {0, -20}});
        b.block("CONT_C", {{-5, -10}, {0, 0}, {5, -10}});
        b.block("PB", {{0, 0}, {0, -10}});
        b.block("TBLK", {{0, 0}, {0, -10}});
        b.block("NXFR", {{0, 0}});
    }

    // Saves the drawing under the name in the temporary folder and opens it
    // as the current document; gives its path.
    std::string OpenAsCurrent(SymbolDrawingBuilder& b, const std::string& name) {
        const std::string path = TempFile(name);
        b.save(path);
        XqApDocument* document = nullptr;
        EXPECT_EQ(XqApDocManager::instance().openDocument(path, document), eOk);
        return document ? document->fileName() : path;
    }
    // Saves the drawing under the name only.
    std::string Save(SymbolDrawingBuilder& b, const std::string& name) {
        const std::string path = TempFile(name);
        b.save(path);
        return path;
    }

    // An object id is valid only while its builder lives; a fixture that
    // keeps symbols beyond its SetUp keeps their handle texts.
    static std::string HandleOf(XqDbObjectId id) { return XQRX10_IdHandleText(id); }
    static EntityRef RefOf(const std::string& path, XqDbObjectId id) { return RefOf(path, HandleOf(id)); }
    static EntityRef RefOf(const std::string& path, const std::string& handle) {
        return KARVOACS_EntityRefFromPathHandle(path, KARVOACS_HandleFromText(handle));
    }

private:
    std::unique_ptr<torvik_test::SymbolSettingsFolder> m_tmp;
};

} // namespace chktest
