// The routes of the bundled example project (examples/start-stop), traced
// from an extraction store built over its drawings as a simulation start
// builds it: the power source's page, its routes through the push buttons,
// the self-hold contact, the timer and the lamp, and their highlight lists.

#include "store_route_fixture.h"

#include "engine/modelbuild/BuildContext.h"
#include "engine/routes/PowerRouteTracing.h"
#include "engine/routes/RouteSearch.h"
#include "extraction/NetConnectivity.h"
#include "platform/os/Registry.h"

#include <algorithm>

namespace {

const std::string kExampleFolder = std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop";
const std::string kExampleLibrary = std::string(TORVIK_SOURCE_DIR) + "/examples/library/symbol-library.tsv";

// The example's library and project, opened over the shared set-up.
class ExampleRouteTest : public enginetest::StoreRouteTest {
protected:
    void SetUp() override {
        enginetest::StoreRouteTest::SetUp();
        WELKOSM_SetLibraryPath(kExampleLibrary);
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(kExampleFolder, &error)) << error;
    }
};

TEST_F(ExampleRouteTest, TheStartStopCircuitHasItsFourRoutes) {
    BuildContext context;
    InitBuildContext(context, 0);
    ASSERT_TRUE(BuildExtractionStore(true));
    ASSERT_NE(g_extractionStore, nullptr);
    EXPECT_EQ(shownLines, (std::vector<std::string>{"PS2 P24-N24"}));
    context.pinPoints = g_extractionStore->drawingTables.pinPositions;
    RouteHighlightData highlightData(g_extractionStore->drawingTables);
    context.routeHighlight = &highlightData;
    context.askShort = 1;

    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    RouteHighlightLists highlights;
    ASSERT_EQ(TraceAllPowerRoutes(context, routes, names, records, &highlights), kRouteSearchDone);
    EXPECT_EQ(names, (std::vector<std::string>{"PS2 P24-N24"}));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].firstRoute, 0);
    EXPECT_EQ(records[0].lastRoute, static_cast<int>(routes.size()) - 1);
    EXPECT_EQ(records[0].switchOnAtStart, 1);

    std::vector<std::string> texts;
    for (const Route* r : routes) texts.push_back(Text(*r));
    // Sheet 2's timer and lamp, then sheet 1: the self-hold contact and the
    // start button in parallel after the stop button.
    EXPECT_EQ(texts, (std::vector<std::string>{"CP1/T1:1-2 OP1/PL1:1-2", "CP1/K1:1-2 CP1/T1:1-2",
                                               "OP1/PB1:1-2 CP1/K1:1-2 CP1/K1:1-2",
                                               "OP1/PB1:1-2 OP1/PB2:1-2 CP1/K1:1-2"}));
    ASSERT_EQ(highlights.size(), routes.size());
    for (std::size_t i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        // A point before the first element, one item between every two, a point after the last.
        ASSERT_EQ(highlights[i].size(), routes[i]->size() + 1);
        ASSERT_EQ(highlights[i].front()->size(), 1u);
        EXPECT_EQ(highlights[i].front()->front().points.size(), 1u);
        ASSERT_FALSE(highlights[i].back()->empty());
        EXPECT_EQ(highlights[i].back()->front().points.size(), 1u);
        // Every wire between two elements is drawn along the wiring.
        for (std::size_t k = 1; k + 1 < highlights[i].size(); ++k) {
            SCOPED_TRACE(k);
            ASSERT_FALSE(highlights[i][k]->empty());
            EXPECT_GE(highlights[i][k]->front().points.size(), 2u);
        }
    }
    // Both poles' nets have wires.
    EXPECT_EQ(records[0].poleGroups.size(), 2u);
}

} // namespace
