// The driver of the model build: extraction store, routes, elements, power
// sources, conduction table and the main window, in this order.

#include "engine/modelbuild/ModelBuild.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/routes/PowerRouteTracing.h"
#include "engine/routes/RouteSymbolIndex.h"
#include "extraction/ExtractionStore.h"
#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "foundation/SettingsFileReport.h"
#include "foundation/WaitDlg.h"
#include "platform/gui/WelkoUi.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "ui/drawingdisplay/RouteHighlightData.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"
#include "ui/operationfile/ErrorMgr.h"

#include <memory>
#include <optional>
#include <set>
#include <type_traits>

namespace {

// One CDengen per record with routes; the records' pole geometry is copied
// from records that stay, moved from records handed over.
template <class Records>
std::vector<CDengen*> MakeSources(Records& records, const std::vector<std::string>& names) {
    std::vector<CDengen*> sources;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto& record = records[i];
        if (record.lastRoute < record.firstRoute) continue;
        auto source = std::make_unique<CDengen>();
        source->name = names.at(i);
        source->firstRoute = record.firstRoute;
        source->lastRoute = record.lastRoute;
        source->colourIndex = static_cast<std::int16_t>(record.colourIndex);
        source->key = record.key;
        if constexpr (std::is_const_v<Records>) source->poleGroups = record.poleGroups;
        else source->poleGroups = std::move(record.poleGroups);
        source->on = 0;
        source->history = {StateStepRecord{0, 0}};
        // Switched on 1 s after the first run starts.
        if (record.switchOnAtStart) source->RequestSourceSwitch(nullptr);
        sources.push_back(source.release());
    }
    return sources;
}

} // namespace

std::vector<CDengen*> MakePowerSources(const std::vector<PowerSourceRoutes>& records,
                                       const std::vector<std::string>& names) {
    return MakeSources(records, names);
}

std::vector<CDengen*> MakePowerSources(std::vector<PowerSourceRoutes>&& records, const std::vector<std::string>& names) {
    return MakeSources(records, names);
}

namespace {

// Every element of the rows and the unplaced ones, each once.
void DeleteElements(RouteRows& rows, std::vector<CSymbolState*>& unplaced) {
    std::set<CSymbolState*> deleted;
    for (auto& row : rows)
        for (CSymbolState* e : row)
            if (e && deleted.insert(e).second) delete e;
    for (CSymbolState* e : unplaced)
        if (e && deleted.insert(e).second) delete e;
    rows.clear();
    unplaced.clear();
}

// A start that opens no window, or leaves a chosen source out, says on the
// command line what it did not find. (Two poles on one net have their own
// message box.)
void TellWhatWasNotFound(int result, const std::vector<std::string>& unrouted, bool noRoutes) {
    if (result == kRouteNoPowerSource) {
        CadPrintf("\nNo power source was found in the drawings: the simulator is not opened.");
        return;
    }
    if (result == kRoutePoleWithoutNet) {
        const std::string name = unrouted.empty() ? std::string() : unrouted.back();
        CadPrintf("\nA pole of the power source %s is joined to no wire: the simulator is not opened.", name.c_str());
        return;
    }
    if (result != kRouteSearchDone) return;
    for (const std::string& name : unrouted) CadPrintf("\nNo route joins the poles of the power source %s.", name.c_str());
    if (noRoutes) CadPrintf("\nNo route was found: the simulator is not opened.");
}

} // namespace

int BuildModelAndShowSimulator(BuildContext& context) {
    // The open window's elements refer to the current store: a second build
    // would free it under them.
    if (g_mainDialog) return kModelBuildWindowOpen;

    if (!BuildExtractionStore(true)) return kModelBuildExtractionRefused;
    CCadHelper* store = g_extractionStore;
    // Without the library no symbol has a kind: contacts and coils would be
    // taken for loads without a word. A library that is there but cannot be
    // read was named with its reason when the store was built.
    if (!WELKOSM_OpenLibrary() && !SymbolLibraryFileIsThere())
        CadPrintf("\nNo symbol library was found (%s): symbols whose kind only the library gives are taken for loads.",
                  WELKOSM_LastError().c_str());

    ProgressDialogScope progress;
    ShowProgressDialog(&progress, true, 99);

    // The highlight geometry lives while the routes are traced and the main
    // window is built, and never past the store whose tables it reads; the
    // items it made outlive it.
    std::unique_ptr<RouteHighlightData> highlightData;
    if (store) {
        highlightData = std::make_unique<RouteHighlightData>(store->drawingTables);
        context.pinPointSource = &store->drawingTables.pinPositions;
    }
    context.routeHighlight = highlightData.get();
    context.askShort = 1;
    // One gathering of the store's symbol facts for the tracing and the
    // element making; it reads the store's tables, so it goes before them.
    std::optional<RouteSymbolIndexScope> symbolIndex;
    if (store) symbolIndex.emplace(context, *store,
                            RouteSymbolIndex::SearchParts(true) | RouteSymbolIndex::kElementFacts);

    RouteLists routes;
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    RouteHighlightLists highlights;
    std::vector<std::string> unrouted;
    int result =
        store ? TraceAllPowerRoutes(context, routes, names, records, &highlights, &unrouted) : kRouteNoPowerSource;
    context.routeHighlight = nullptr;
    context.pinPointSource = nullptr;

    if (result == kRoutePolesOnOneNet) ShowResourceMessage(kTextPolesOnOneNet);
    TellWhatWasNotFound(result, unrouted, routes.empty());
    if (result != kRouteSearchDone || routes.empty()) {
        FreeRouteLists(routes);
        highlightData.reset(); // it reads the store's tables
        symbolIndex.reset();
        ReleaseExtractionStore();
        CloseProgressDialog(&progress);
        return result != kRouteSearchDone ? result : kModelBuildNoRoutes;
    }

    RouteRows rows;
    ModelBuildMaps maps;
    BuildSymbolStates(context, routes, highlights, rows, records, maps);
    symbolIndex.reset();
    // The route lists themselves are not needed past the build.
    FreeRouteLists(routes);
    std::vector<CDengen*> sources = MakePowerSources(std::move(records), names);

    CloseProgressDialog(&progress);

    if (g_mainDialog) {
        // A window came up meanwhile: this build stays invisible.
        DeleteElements(rows, maps.unplaced);
        for (CDengen* source : sources) delete source;
        return kModelBuildWindowOpen;
    }

    CWelkoResourceScope resources;
    ErrorMgr& errors = TheErrorMgr();
    errors.Clear();
    auto* window = new CDlg1(&errors, nullptr);
    g_mainDialog = window;
    window->m_routeHighlights = std::move(highlights);
    window->m_powerSources = sources;
    window->m_rows = std::move(rows);
    // Replaced coils stand in no row; the window keeps them with the linked
    // elements so that they go with it.
    window->m_linkedElements.insert(window->m_linkedElements.end(), maps.unplaced.begin(), maps.unplaced.end());
    maps.unplaced.clear();
    g_rowStateTable = new RowStateTable;
    g_rowStateTable->InitRowStateTable(window->m_rows, window->m_powerSources);
    window->m_caption = LoadResourceText(kTextSimulatorTitle);
    window->Create(mainwnd::kTemplate, nullptr);
    window->ShowWindow(SW_SHOW);
    return kRouteSearchDone;
}
