#pragma once
// Routes traced over an extraction store built from a whole project's
// drawings, as a simulation start builds it: the extraction tests' set-up,
// the power-source dialogs answered (every drawing, every source, switched
// on), and the routes read back as texts "NAME:entry-exit" joined by blanks.

#include "extraction/every_source_answers.h"
#include "extraction/extraction_fixture.h"

#include "engine/routes/RouteSearch.h"
#include "extraction/NetConnectivity.h"
#include "extraction/PowerSourceDialogs.h"

#include <string>
#include <vector>

namespace enginetest {

class StoreRouteTest : public exttest::ExtractionTest {
protected:
    void SetUp() override {
        exttest::ExtractionTest::SetUp();
        m_previousHooks = InstallPowerSourceDialogs(exttest::AnswerEverySource(&shownLines));
    }
    void TearDown() override {
        FreeRouteLists(routes);
        InstallPowerSourceDialogs(m_previousHooks);
        exttest::ExtractionTest::TearDown();
        g_pointTolerance = 0.0001;
    }

    // The route by the store's display names of its elements.
    std::string Text(const Route& route) const {
        std::string out;
        for (const RouteElement& e : route) {
            auto it = g_extractionStore->displayNames.find(e.key);
            const std::string name = it == g_extractionStore->displayNames.end() ? "?" : it->second;
            out += (out.empty() ? "" : " ") + name + ":" + std::to_string(e.entryPin) + "-" + std::to_string(e.exitPin);
        }
        return out;
    }

    std::vector<std::string> shownLines; // what the source list showed
    RouteLists routes;

private:
    PowerSourceDialogHooks m_previousHooks;
};

} // namespace enginetest
