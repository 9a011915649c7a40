#pragma once
// Set-up of the route-search tests: a project of drawings built with
// SymbolDrawingBuilder, opened, with a route search context made and
// scanned over it.

#include "checks_fixture.h"

#include "checks/RouteSearchContext.h"
#include "checks/RoutingScan.h"
#include "platform/os/Registry.h"
#include "support/ProjectBuilder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace chktest {

class RouteSearchTest : public CheckTest {
protected:
    void SetUp() override {
        CheckTest::SetUp();
        os::SetMachineSettingsPath(TempFile("machine.ini"));
        NewProject("proj");
    }
    void TearDown() override {
        DestroyRouteSearchContext(context);
        QBPRJ_CloseProject();
        project.reset();
        os::SetMachineSettingsPath("");
        CheckTest::TearDown();
    }
    // Closes what is open and starts a new project in a folder of that name.
    void NewProject(const std::string& folder) {
        DestroyRouteSearchContext(context);
        QBPRJ_CloseProject();
        project = std::make_unique<torvik_test::ProjectBuilder>(TempFile(folder));
        project->name(folder);
    }
    // Writes the project with the drawings in list order (the excluded ones
    // not included), opens it, makes the context and scans once.
    void Open(const std::vector<std::pair<std::string, SymbolDrawingBuilder*>>& sheets,
              const std::vector<std::string>& excluded = {}) {
        for (const auto& sheet : sheets) {
            bool out = false;
            for (const std::string& e : excluded) out = out || e == sheet.first;
            project->drawing(sheet.first).noFile().included(!out);
        }
        project->write();
        for (const auto& [name, builder] : sheets) builder->save(project->path(name));
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(project->folder(), &error)) << error;
        ConstructRouteSearchContext(context);
        ScanDrawingsForRouting(context);
    }
    std::string Path(const std::string& sheet) const { return project->path(sheet); }
    EntityRef Ref(const std::string& sheet, XqDbObjectId id) const { return RefOf(Path(sheet), id); }
    // The first net at a point of a sheet.
    WireNetItem NetAt(const std::string& sheet, XqGePoint2d p) const {
        const WireNetList items = KARVONT_PointTestItem(ContextNetwork(context, Path(sheet)), p);
        return items.empty() ? WireNetItem() : KARVONT_ItemForEntry(items[0]);
    }

    std::unique_ptr<torvik_test::ProjectBuilder> project;
    RouteSearchContext context;
};

} // namespace chktest
