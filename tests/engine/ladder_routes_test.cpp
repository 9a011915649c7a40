// The routes of generated ladder projects (bench/LadderProjectGenerator.h):
// the buses handed from sheet to sheet through chains of sheet jumps are one
// net each, every rung gives its routes from P24 to N24 whichever sheet it
// is drawn on, and sheets without rungs pass the buses on.

#include "store_route_fixture.h"

#include "bench/LadderProjectGenerator.h"
#include "engine/modelbuild/BuildContext.h"
#include "engine/routes/PowerRouteTracing.h"
#include "engine/routes/RouteSearch.h"
#include "extraction/NetConnectivity.h"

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

class LadderRoutesTest : public enginetest::StoreRouteTest, public ::testing::WithParamInterface<LadderCase> {
protected:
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
