// The cost of a simulation start on generated ladder projects of 10, 100
// and 1,000 rungs drawn over 1, 5 and 20 sheets (bench/LadderProjectGenerator.h
// describes the ladder): the extraction store, the route search over its
// pin nodes, and the model build, each alone and all three together.
//
// The route search enumerates simple paths; on a ladder every route crosses
// one rung, so the routes grow with the rungs and the search's cost per
// route should stay in proportion to the route's length: tenfold rungs,
// about tenfold time, whatever the number of sheets.
//
//   BM_Extraction          BuildExtractionStore over drawings already loaded
//                          (as the host holds its open drawings)
//   BM_ExtractionFromFiles the same, every drawing read from its DXF file
//   BM_SymbolCollection    the symbol side of the store alone: a new store
//                          and CollectProjectSymbols over the loaded
//                          drawings (the store's release untimed)
//   BM_StoreRelease        ReleaseExtractionStore of a whole store (its
//                          build untimed)
//   BM_WireNetworkOpen     the project's wiring network opened (nets,
//                          nodes, pins and names built from the loaded
//                          drawings) and released again
//   BM_NetConnectivity     BuildNetConnectivity over a network opened for a
//                          store whose symbols and power sources are read
//                          (both untimed): the pin nodes, every net's pin
//                          list and its sort, the connection points, the
//                          wire geometry, the terminals' bridges and the
//                          network's release; the store's release untimed
//   BM_RouteSearch         TraceAllPowerRoutes without highlight lists (the
//                          search alone, as the route-list export runs it)
//   BM_RouteSearchHighlights
//                          TraceAllPowerRoutes as the model build runs it:
//                          highlight data made from the store, pin points
//                          read from the store, every route's highlight list built
//   BM_RouteSearchByLength the search alone over routes of 2.5 to 66.5
//                          elements (series contacts added to the rungs)
//                          on 100 and 1,000 rungs: the store grows with
//                          the rungs and the route length alike, so every
//                          case holds about the same pin nodes per route
//                          element (pin_nodes_per_element) and each case is
//                          compared with a store of its own size:
//                          route_length is the elements per route,
//                          per_element the time per element of the routes
//                          found, which should depend neither on the
//                          route's length nor on the rungs
//   BM_ModelBuild          BuildSymbolStates (elements, actuator rows,
//                          coil-contact links), the power sources and the
//                          conduction table, from traced routes (reading
//                          the symbol index the tracing gathered, as a
//                          start does)
//   BM_Together            the three in a row, as a start runs them (the
//                          main window aside)
//
// TORVIK_BENCH_RUNGS="1000,3000,10000" replaces the rung counts (the sheets
// stay 1, 5 and 20; BM_RouteSearchByLength takes the same counts over one
// sheet, 100 and 1,000 when unset), to follow a growth further.
//
// Counters: rungs, sheets, routes, elements (model build), pin_nodes and
// nets of the store; per_rung is the time per rung.

#include "LadderBench.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/modelbuild/BuildContext.h"
#include "engine/modelbuild/ModelBuild.h"
#include "engine/routes/PowerRouteTracing.h"
#include "engine/routes/RouteSearch.h"
#include "engine/routes/RouteSymbolIndex.h"
#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "extraction/PowerSourceDialogs.h"
#include "extraction/SymbolClassification.h"
#include "extraction/every_source_answers.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/wiring/WireNetwork.h"
#include "ui/drawingdisplay/RouteHighlightData.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

using torvik_bench::LadderCounts;
using torvik_bench::LadderProjectGenerator;
using torvik_bench::LadderShape;
using torvik_bench::ShapeOf;

// ---------------------------------------------------------------------------
// The projects, each generated once per process
// ---------------------------------------------------------------------------
// Shutdown() closes the project and removes the generated projects.
class BenchEnvironment : public torvik_bench::PerProcess<BenchEnvironment> {
public:
    // Opens the project of the shape (generating it on first use) as the
    // current project, with every drawing loaded when loaded is set.
    const LadderCounts& Open(const LadderShape& shape, bool loaded) {
        const auto id = std::make_tuple(shape.rungs, shape.sheets, shape.seriesContacts);
        const torvik_bench::GeneratedLadders::Project& project = m_projects.Get(shape);
        if (m_current != id || m_loaded != loaded) {
            Close();
            WELKOSM_SetLibraryPath(os::CombinePath(project.folder, "symbol-library.tsv"));
            std::string error;
            if (!QBPRJ_OpenProject(project.folder, &error)) throw std::runtime_error(error);
            if (loaded) {
                for (int s = 0; s < shape.sheets; ++s) {
                    XqApDocument* document = nullptr;
                    const std::string path = os::CombinePath(project.folder, LadderProjectGenerator::SheetFile(s));
                    if (XqApDocManager::instance().openDocument(path, document) != eOk || !document)
                        throw std::runtime_error("cannot open " + path);
                }
            }
            m_current = id;
            m_loaded = loaded;
        }
        return project.counts;
    }

    // Forgets the drawings read from files, so that the next extraction
    // reads them again.
    static void ForgetReadDrawings() { SymForgetReadDrawings(); }

    void Close() {
        ReleaseExtractionStore();
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_current = {-1, -1, -1};
    }

    ~BenchEnvironment() {
        Close();
        InstallPowerSourceDialogs(m_previousHooks);
    }

private:
    friend class torvik_bench::PerProcess<BenchEnvironment>;

    BenchEnvironment()
        : m_root(std::make_unique<torvik_test::TempFolder>("rbench")), m_settings(*m_root), m_projects(*m_root) {
        // The person at the screen: every drawing, every source, switched on.
        m_previousHooks = InstallPowerSourceDialogs(exttest::AnswerEverySource());
    }

    std::unique_ptr<torvik_test::TempFolder> m_root;
    torvik_bench::BenchSettings m_settings;
    torvik_bench::GeneratedLadders m_projects;
    std::tuple<int, int, int> m_current{-1, -1, -1};
    bool m_loaded = false;
    PowerSourceDialogHooks m_previousHooks;
};

// {rungs, sheets, series contacts}, for the route lengths.
LadderShape LongShapeOf(const benchmark::State& state) {
    return LadderShape{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2))};
}

// ---------------------------------------------------------------------------
// The three steps
// ---------------------------------------------------------------------------
bool BuildStore() {
    BuildContext context;
    InitBuildContext(context, 0);
    return BuildExtractionStore(true);
}

// What the route search hands the model build.
struct TracedRoutes {
    BuildContext context;
    std::unique_ptr<RouteHighlightData> highlightData;
    RouteLists routes;
    std::vector<std::string> names;
    std::vector<PowerSourceRoutes> records;
    RouteHighlightLists highlights;
    // As the start keeps it: the symbol index of the tracing, read again by
    // the model build.
    std::optional<RouteSymbolIndexScope> symbolIndex;

    TracedRoutes() { InitBuildContext(context, 0); }
    ~TracedRoutes() { FreeRouteLists(routes); }
    TracedRoutes(const TracedRoutes&) = delete;
    TracedRoutes& operator=(const TracedRoutes&) = delete;

    // As the model build traces: with highlight data and pin points.
    int Trace(bool withHighlights) {
        context.askShort = 1;
        if (withHighlights) {
            highlightData = std::make_unique<RouteHighlightData>(g_extractionStore->drawingTables);
            context.pinPointSource = &g_extractionStore->drawingTables.pinPositions;
            context.routeHighlight = highlightData.get();
            symbolIndex.emplace(context, *g_extractionStore,
                                RouteSymbolIndex::SearchParts(true) | RouteSymbolIndex::kElementFacts);
        }
        const int result = TraceAllPowerRoutes(context, routes, names, records, withHighlights ? &highlights : nullptr);
        context.routeHighlight = nullptr;
        context.pinPointSource = nullptr;
        return result;
    }
};

// The simulation made from traced routes, freed with the object.
struct BuiltModel {
    RouteRows rows;
    ModelBuildMaps maps;
    std::vector<CDengen*> sources;
    std::unique_ptr<RowStateTable> table;

    void Build(TracedRoutes& traced) {
        BuildSymbolStates(traced.context, traced.routes, traced.highlights, rows, traced.records, maps);
        sources = MakePowerSources(std::move(traced.records), traced.names); // as the start hands them over
        table = std::make_unique<RowStateTable>();
        table->InitRowStateTable(rows, sources);
    }
    std::size_t ElementCount() const {
        std::set<const CSymbolState*> all;
        for (const auto& row : rows)
            for (const CSymbolState* e : row)
                if (e) all.insert(e);
        return all.size() + maps.unplaced.size();
    }
    ~BuiltModel() {
        table.reset();
        std::set<CSymbolState*> deleted;
        for (auto& row : rows)
            for (CSymbolState* e : row)
                if (e && deleted.insert(e).second) delete e;
        for (CSymbolState* e : maps.unplaced)
            if (e && deleted.insert(e).second) delete e;
        for (CDengen* source : sources) delete source;
    }
};

void Fail(benchmark::State& state, const std::string& why) { state.SkipWithError(why.c_str()); }

void SetCounters(benchmark::State& state, const LadderCounts& counts, std::size_t routes) {
    torvik_bench::SetSizeCounters(state, counts.rungs, counts.sheets);
    state.counters["routes"] = static_cast<double>(routes);
}

void SetStoreCounters(benchmark::State& state) {
    if (!g_extractionStore) return;
    state.counters["pin_nodes"] = static_cast<double>(g_extractionStore->pinNodes.Count());
    state.counters["nets"] = static_cast<double>(g_extractionStore->netPins.Count());
}

// A store over the project, or an error on the state.
bool StoreReady(benchmark::State& state, const LadderCounts& counts) {
    if (!BuildStore() || !g_extractionStore) {
        Fail(state, "the extraction store was refused");
        return false;
    }
    (void)counts;
    return true;
}

// The routes must be those drawn: a ladder that lost a route is no benchmark.
bool RoutesAsDrawn(benchmark::State& state, const LadderCounts& counts, const TracedRoutes& traced, int result) {
    if (result != kRouteSearchDone) {
        Fail(state, "route search result " + std::to_string(result));
        return false;
    }
    if (static_cast<int>(traced.routes.size()) != counts.expectedRoutes) {
        Fail(state, std::to_string(traced.routes.size()) + " routes found, " + std::to_string(counts.expectedRoutes) +
                        " drawn");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------
void RunExtraction(benchmark::State& state, bool fromFiles) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), !fromFiles);
    for (auto _ : state) {
        if (fromFiles) {
            state.PauseTiming();
            ReleaseExtractionStore();
            BenchEnvironment::ForgetReadDrawings();
            state.ResumeTiming();
        }
        if (!BuildStore()) {
            Fail(state, "the extraction store was refused");
            break;
        }
        if (!fromFiles) {
            state.PauseTiming();
            ReleaseExtractionStore();
            state.ResumeTiming();
        }
    }
    // One more for the counters.
    if (BuildStore()) SetStoreCounters(state);
    SetCounters(state, counts, 0);
    ReleaseExtractionStore();
}

void BM_Extraction(benchmark::State& state) { RunExtraction(state, false); }
void BM_ExtractionFromFiles(benchmark::State& state) { RunExtraction(state, true); }

void BM_SymbolCollection(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    ReleaseExtractionStore();
    std::size_t symbols = 0;
    for (auto _ : state) {
        auto store = std::make_unique<CCadHelper>(true);
        store->CollectProjectSymbols();
        state.PauseTiming();
        symbols = store->identValues.size();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["symbols"] = static_cast<double>(symbols);
    SetCounters(state, counts, 0);
}

void BM_StoreRelease(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    for (auto _ : state) {
        state.PauseTiming();
        const bool built = BuildStore();
        state.ResumeTiming();
        ReleaseExtractionStore();
        if (!built) {
            Fail(state, "the extraction store was refused");
            break;
        }
    }
    SetCounters(state, counts, 0);
}

void BM_WireNetworkOpen(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    ReleaseExtractionStore();
    std::size_t nets = 0;
    for (auto _ : state) {
        WireNetwork* network = KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1);
        if (!network) {
            Fail(state, "the network was refused: " + KARVONT_LastError());
            break;
        }
        state.PauseTiming();
        WireNetList all;
        KARVONT_Nets(network, all);
        nets = all.count();
        state.ResumeTiming();
        KARVONT_ReleaseNetwork(network);
    }
    state.counters["nets"] = static_cast<double>(nets);
    SetCounters(state, counts, 0);
}

void BM_NetConnectivity(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    ReleaseExtractionStore();
    std::size_t nets = 0, pinNodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The store as the net building finds it: symbols and chosen
        // sources read, the network open.
        auto store = std::make_unique<CCadHelper>(true);
        store->CollectProjectSymbols();
        if (SelectPowerSources(*store) != 0 || !store->wireNetwork) {
            Fail(state, "the extraction store was refused");
            break;
        }
        state.ResumeTiming();
        BuildNetConnectivity(*store);
        state.PauseTiming();
        nets = store->netPins.Count();
        pinNodes = store->pinNodes.Count();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["nets"] = static_cast<double>(nets);
    state.counters["pin_nodes"] = static_cast<double>(pinNodes);
    SetCounters(state, counts, 0);
}

void RunRouteSearch(benchmark::State& state, bool withHighlights) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    if (!StoreReady(state, counts)) return;
    std::size_t routes = 0;
    for (auto _ : state) {
        auto traced = std::make_unique<TracedRoutes>();
        const int result = traced->Trace(withHighlights);
        state.PauseTiming();
        routes = traced->routes.size();
        const bool good = RoutesAsDrawn(state, counts, *traced, result);
        traced.reset();
        state.ResumeTiming();
        if (!good) break;
    }
    SetStoreCounters(state);
    SetCounters(state, counts, routes);
    ReleaseExtractionStore();
}

void BM_RouteSearch(benchmark::State& state) { RunRouteSearch(state, false); }
void BM_RouteSearchHighlights(benchmark::State& state) { RunRouteSearch(state, true); }

// The search alone on rungs made longer by series contacts: the cost per
// route element should stay the same whatever the route's length.
void BM_RouteSearchByLength(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(LongShapeOf(state), true);
    if (!StoreReady(state, counts)) return;
    std::size_t routes = 0, elements = 0;
    for (auto _ : state) {
        auto traced = std::make_unique<TracedRoutes>();
        const int result = traced->Trace(false);
        state.PauseTiming();
        routes = traced->routes.size();
        elements = 0;
        for (const Route* route : traced->routes) elements += route->size();
        const bool good = RoutesAsDrawn(state, counts, *traced, result);
        traced.reset();
        state.ResumeTiming();
        if (!good) break;
    }
    SetStoreCounters(state);
    SetCounters(state, counts, routes);
    state.counters["route_length"] = routes ? static_cast<double>(elements) / static_cast<double>(routes) : 0.0;
    state.counters["route_elements"] = static_cast<double>(elements);
    if (elements > 0 && state.counters.count("pin_nodes"))
        state.counters["pin_nodes_per_element"] =
            static_cast<double>(state.counters["pin_nodes"]) / static_cast<double>(elements);
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ModelBuild(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    if (!StoreReady(state, counts)) return;
    std::size_t routes = 0, elements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto traced = std::make_unique<TracedRoutes>();
        const int result = traced->Trace(true);
        routes = traced->routes.size();
        if (!RoutesAsDrawn(state, counts, *traced, result)) break;
        auto model = std::make_unique<BuiltModel>();
        state.ResumeTiming();
        model->Build(*traced);
        state.PauseTiming();
        elements = model->ElementCount();
        routes = model->rows.size();
        model.reset();
        traced.reset();
        state.ResumeTiming();
    }
    SetStoreCounters(state);
    SetCounters(state, counts, routes);
    state.counters["elements"] = static_cast<double>(elements);
    ReleaseExtractionStore();
}

void BM_Together(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state), true);
    std::size_t routes = 0;
    for (auto _ : state) {
        if (!BuildStore()) {
            Fail(state, "the extraction store was refused");
            break;
        }
        auto traced = std::make_unique<TracedRoutes>();
        const int result = traced->Trace(true);
        auto model = std::make_unique<BuiltModel>();
        model->Build(*traced);
        state.PauseTiming();
        routes = model->rows.size();
        const bool good = RoutesAsDrawn(state, counts, *traced, result);
        model.reset();
        traced.reset();
        ReleaseExtractionStore();
        state.ResumeTiming();
        if (!good) break;
    }
    SetCounters(state, counts, routes);
}

// The sizes: 10, 100 and 1,000 rungs over 1, 5 and 20 sheets, or the rungs
// listed in TORVIK_BENCH_RUNGS (e.g. "1000,3000,10000") over the same sheets.
void RegisterAll() {
    const std::vector<int> rungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {10, 100, 1000});
    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"BM_Extraction", BM_Extraction},
        {"BM_ExtractionFromFiles", BM_ExtractionFromFiles},
        {"BM_SymbolCollection", BM_SymbolCollection},
        {"BM_StoreRelease", BM_StoreRelease},
        {"BM_WireNetworkOpen", BM_WireNetworkOpen},
        {"BM_NetConnectivity", BM_NetConnectivity},
        {"BM_RouteSearch", BM_RouteSearch},
        {"BM_RouteSearchHighlights", BM_RouteSearchHighlights},
        {"BM_ModelBuild", BM_ModelBuild},
        {"BM_Together", BM_Together},
    };
    for (const auto& [name, function] : benches) {
        auto* b = benchmark::RegisterBenchmark(name, function);
        for (int r : rungs)
            for (int sheets : {1, 5, 20}) b->Args({r, sheets});
        b->ArgNames({"rungs", "sheets"})->Unit(benchmark::kMillisecond);
    }
    // One sheet of routes 2.5 to 66.5 elements long (the rungs as drawn, 4,
    // 24 and 64 contacts longer) at each rung count: the store and the route
    // elements grow together with the rungs and with the route length.
    const std::vector<int> lengthRungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {100, 1000});
    auto* byLength = benchmark::RegisterBenchmark("BM_RouteSearchByLength", BM_RouteSearchByLength);
    for (int series : {0, 4, 24, 64})
        for (int r : lengthRungs) byLength->Args({r, 1, series});
    byLength->ArgNames({"rungs", "sheets", "series"})->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] { BenchEnvironment::Shutdown(); });
}
