// The routes of generated ladder projects (bench/LadderProjectGenerator.h):
// the buses handed from sheet to sheet through chains of sheet jumps are one
// net each, every rung gives its routes from P24 to N24 whichever sheet it
// is drawn on, and sheets without rungs pass the buses on.

#include "extraction/extraction_fixture.h"

#include "bench/LadderProjectGenerator.h"
#include "engine/BuildContext.h"
#include "engine/PowerRouteTracing.h"
#include "engine/RouteSearch.h"
#include "extraction/NetConnectivity.h"
#include "extraction/PowerSourceDialogs.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using torvik_bench::LadderCounts;
using torvik_bench::LadderProjectGenerator;
using torvik_bench::LadderShape;

struct LadderCase {
    int rungs;
    int sheets;
    int series;
};

class LadderRoutesTest : public exttest::ExtractionTest, public ::testing::WithParamInterface<LadderCase> {
protected:
    void SetUp() override {
        exttest::ExtractionTest::SetUp();
        PowerSourceDialogHooks hooks;
        hooks.askDrawingScope = [](int& choice) {
            choice = 2;
            return true;
        };
        hooks.chooseSources = [](const std::vector<std::string>& lines, std::vector<unsigned>& chosen, int& check) {
            for (unsigned i = 0; i < lines.size(); ++i) chosen.push_back(i);
            check = 1;
            return true;
        };
        m_previousHooks = InstallPowerSourceDialogs(hooks);
    }
    void TearDown() override {
        FreeRouteLists(routes);
        InstallPowerSourceDialogs(m_previousHooks);
        exttest::ExtractionTest::TearDown();
        g_pointTolerance = 0.0001;
    }

    std::string Text(const Route& route) const {
        std::string out;
        for (const RouteElement& e : route) {
            auto it = g_extractionStore->displayNames.find(e.key);
            const std::string name = it == g_extractionStore->displayNames.end() ? "?" : it->second;
            out += (out.empty() ? "" : " ") + name + ":" + std::to_string(e.entryPin) + "-" + std::to_string(e.exitPin);
        }
        return out;
    }

    // The routes the generator means to draw, as texts, sorted.
    static std::vector<std::string> Expected(const LadderShape& shape) {
        std::vector<std::string> out;
        for (int r = 0; r < shape.rungs; ++r) {
            const std::string u = std::to_string(r / 3);
            std::string series;
            for (int j = 0; j < shape.seriesContacts; ++j)
                series += " CP1/X" + std::to_string(r) + "_" + std::to_string(j + 1) + ":1-2";
            switch (r % 3) {
            case 0:
                out.push_back("OP1/PBS" + u + ":1-2 OP1/PB" + u + ":1-2" + series + " CP1/K" + u + ":1-2");
                out.push_back("OP1/PBS" + u + ":1-2 CP1/K" + u + ":1-2" + series + " CP1/K" + u + ":1-2");
                break;
            case 1: out.push_back("CP1/K" + u + ":1-2" + series + " CP1/T" + u + ":1-2"); break;
            default: out.push_back("CP1/T" + u + ":1-2" + series + " OP1/PL" + u + ":1-2"); break;
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    RouteLists routes;

private:
    PowerSourceDialogHooks m_previousHooks;
};

TEST_P(LadderRoutesTest, EveryRungGivesItsRoutesAcrossTheSheets) {
    const LadderCase c = GetParam();
    const LadderShape shape{c.rungs, c.sheets, c.series};
    const std::string folder = TempFile("ladder");
    const LadderCounts counts = LadderProjectGenerator::Write(folder, shape);
    WELKOSM_SetLibraryPath(folder + "/symbol-library.tsv");
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(folder, &error)) << error;

    BuildContext context;
    InitBuildContext(context, 0);
    ASSERT_TRUE(BuildExtractionStore(true));
    ASSERT_NE(g_extractionStore, nullptr);
    context.askShort = 1;
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    ASSERT_EQ(TraceAllPowerRoutes(context, routes, names, records, nullptr), kRouteSearchDone);
    EXPECT_EQ(names, (std::vector<std::string>{"PS2 P24-N24"}));
    // Each bus is one net over every sheet: the poles' nets hold the pins
    // of the rungs of the last sheet with rungs as well as of the first.
    EXPECT_EQ(static_cast<int>(routes.size()), counts.expectedRoutes);

    std::vector<std::string> texts;
    for (const Route* r : routes) texts.push_back(Text(*r));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, Expected(shape));
}

INSTANTIATE_TEST_SUITE_P(Ladders, LadderRoutesTest,
                         ::testing::Values(LadderCase{7, 1, 0},   // one sheet
                                           LadderCase{12, 3, 0},  // jump chains over three sheets
                                           LadderCase{2, 5, 0},   // three sheets without rungs at the end
                                           LadderCase{3, 2, 2}),  // longer routes through series contacts
                         [](const ::testing::TestParamInfo<LadderCase>& info) {
                             return std::to_string(info.param.rungs) + "rungs" + std::to_string(info.param.sheets) +
                                    "sheets" + std::to_string(info.param.series) + "series";
                         });

} // namespace
