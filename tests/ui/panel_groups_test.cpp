// The panel-layout symbols of a project's drawings by full device name: a
// symbol counts when its library class is of the kind "BAN", compared as the
// symbol query compares kinds; a library without such a class finds none.

#include "extraction/extraction_fixture.h"

#include "ui/panel/PanelGroups.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

struct PanelLibraryCase {
    const char* name;
    const char* library; // class, kind, option, name, flags, ident, relay
    std::size_t found;   // panel symbols mapped
};
void PrintTo(const PanelLibraryCase& c, std::ostream* os) { *os << c.name; }

class PanelSymbolMapTest : public exttest::ExtractionTest,
                           public ::testing::WithParamInterface<PanelLibraryCase> {
protected:
    void TearDown() override {
        WELKOSM_SetLibraryPath("");
        exttest::ExtractionTest::TearDown();
    }
};

TEST_P(PanelSymbolMapTest, PanelSymbolsAreThoseOfAPanelKindClass) {
    const PanelLibraryCase& c = GetParam();
    exttest::WriteText(TempFile("panel-library.tsv"), c.library);
    WELKOSM_SetLibraryPath(TempFile("panel-library.tsv"));

    SymbolDrawingBuilder b;
    b.block("BAN_SW", {{0, 0}});
    b.block("PB_A", {{0, 0}, {0, -10}});
    b.symbol("BAN_SW", {0, 0}, {{"IDENT", "BAN"}, {"NAME", "SS1"}, {"BAN_NO", "P1"}, {"UNIT_NO", ""}});
    b.symbol("BAN_SW", {40, 0}, {{"IDENT", "BAN"}, {"NAME", "SS2"}, {"BAN_NO", ""}, {"UNIT_NO", "U2"}});
    // A device of the circuit beside them, not on a panel.
    b.symbol("PB_A", {0, -50}, {{"IDENT", "SQ"}, {"NAME", "PB1"}, {"BAN_NO", "P1"}, {"UNIT_NO", ""}});
    OpenProject({{"s1.dxf", &b}});

    std::map<std::string, EntityRef> panels;
    MapBanSymbolsByDeviceName(panels);
    ASSERT_EQ(panels.size(), c.found);
    if (c.found == 0) return;
    ASSERT_EQ(panels.count("P1/SS1"), 1u);
    ASSERT_EQ(panels.count("/U2/SS2"), 1u);
    EXPECT_NE(panels.at("P1/SS1").handle(), panels.at("/U2/SS2").handle());
    for (const auto& [name, ref] : panels) EXPECT_NE(ref.drawingPath().find("s1.dxf"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, PanelSymbolMapTest,
    ::testing::Values(
        PanelLibraryCase{"PanelClass", "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\nBN\tBAN\t\tBAN_SW\t0\tBAN\t\n", 2},
        // The query ignores case in kinds.
        PanelLibraryCase{"PanelClassInSmallLetters", "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\nBN\tban\t\tBAN_SW\t0\tBAN\t\n", 2},
        // A panel-layout class that holds other blocks than the one drawn.
        PanelLibraryCase{"PanelClassOfOtherBlocks",
                         "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\nSQ\tSEQ\t\tBAN_SW\t0\tBAN\t\nBN\tBAN\t\tBAN_X\t0\tBAN\t\n", 0},
        PanelLibraryCase{"NoPanelClass", "SQ\tSEQ\t\tPB_A\t0\tSQ\t-1\nSQ\tSEQ\t\tBAN_SW\t0\tBAN\t\n", 0}),
    [](const ::testing::TestParamInfo<PanelLibraryCase>& info) { return std::string(info.param.name); });

} // namespace
