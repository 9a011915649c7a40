// The wiring side of the extraction store on generated ladder projects of
// 1,000 and 10,000 rungs drawn on 1 and 20 sheets (bench/LadderProjectGenerator.h
// describes the ladder), every drawing loaded as the host holds them:
//
//   BM_WireNetworkOpen     the project's wiring network opened (the nets,
//                          nodes, pins and names built from the drawings)
//                          and released again
//   BM_NetConnectivity     BuildNetConnectivity over a network opened for a
//                          store whose symbols and power sources are read
//                          (both untimed): the pin nodes, the pin list of
//                          every net and its sort, the connection points,
//                          the wire geometry, the terminals' bridges and the
//                          network's release; the store's release untimed
//
// Both should grow in proportion to the rungs, whatever the sheets.
// TORVIK_BENCH_RUNGS="1000,3000,10000" replaces the rung counts,
// TORVIK_BENCH_SHEETS="1,5" the sheet counts.
//
// Counters: rungs, sheets, per_rung (the time per rung), nets and pin_nodes
// of the store.

#include "LadderBench.h"

#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "extraction/PowerSourceDialogs.h"
#include "extraction/every_source_answers.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/wiring/WireNetwork.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

using torvik_bench::LadderCounts;
using torvik_bench::LadderProjectGenerator;
using torvik_bench::LadderShape;
using torvik_bench::ShapeOf;

// The current project with every drawing loaded; the person at the screen
// answers every drawing and every source, switched on.
class BenchEnvironment : public torvik_bench::PerProcess<BenchEnvironment> {
public:
    const LadderCounts& Open(const LadderShape& shape) {
        const torvik_bench::GeneratedLadders::Project& project = m_projects.Get(shape);
        const auto id = std::make_pair(shape.rungs, shape.sheets);
        if (m_current != id) {
            Close();
            WELKOSM_SetLibraryPath(os::CombinePath(project.folder, "symbol-library.tsv"));
            std::string error;
            if (!QBPRJ_OpenProject(project.folder, &error)) throw std::runtime_error(error);
            for (int s = 0; s < shape.sheets; ++s) {
                XqApDocument* document = nullptr;
                const std::string path = os::CombinePath(project.folder, LadderProjectGenerator::SheetFile(s));
                if (XqApDocManager::instance().openDocument(path, document) != eOk || !document)
                    throw std::runtime_error("cannot open " + path);
            }
            m_current = id;
        }
        return project.counts;
    }

    void Close() {
        ReleaseExtractionStore();
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_current = {-1, -1};
    }

    ~BenchEnvironment() {
        Close();
        InstallPowerSourceDialogs(m_previousHooks);
    }

private:
    friend class torvik_bench::PerProcess<BenchEnvironment>;

    BenchEnvironment()
        : m_root(std::make_unique<torvik_test::TempFolder>("ncbench")), m_settings(*m_root), m_projects(*m_root) {
        m_previousHooks = InstallPowerSourceDialogs(exttest::AnswerEverySource());
    }

    std::unique_ptr<torvik_test::TempFolder> m_root;
    torvik_bench::BenchSettings m_settings;
    torvik_bench::GeneratedLadders m_projects;
    std::pair<int, int> m_current{-1, -1};
    PowerSourceDialogHooks m_previousHooks;
};

// A store with its symbols and chosen sources and the network open, as the
// net building finds it; null when the sources were refused.
std::unique_ptr<CCadHelper> StoreBeforeNets() {
    auto store = std::make_unique<CCadHelper>(true);
    store->CollectProjectSymbols();
    if (SelectPowerSources(*store) != 0 || !store->wireNetwork) return nullptr;
    return store;
}

void BM_WireNetworkOpen(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state));
    std::size_t nets = 0;
    for (auto _ : state) {
        WireNetwork* network = KARVONT_OpenNetworkVariant(KARVOPJT_CurrentProject(), -1);
        if (!network) {
            state.SkipWithError(("the network was refused: " + KARVONT_LastError()).c_str());
            break;
        }
        state.PauseTiming();
        WireNetList all;
        KARVONT_Nets(network, all);
        nets = all.count();
        state.ResumeTiming();
        KARVONT_ReleaseNetwork(network);
    }
    torvik_bench::SetSizeCounters(state, counts.rungs, counts.sheets);
    state.counters["nets"] = static_cast<double>(nets);
}

void BM_NetConnectivity(benchmark::State& state) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state));
    std::size_t nets = 0, pinNodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CCadHelper> store = StoreBeforeNets();
        if (!store) {
            state.SkipWithError("the store was refused");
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
    torvik_bench::SetSizeCounters(state, counts.rungs, counts.sheets);
    state.counters["nets"] = static_cast<double>(nets);
    state.counters["pin_nodes"] = static_cast<double>(pinNodes);
}

void RegisterAll() {
    const std::vector<int> rungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {1000, 10000});
    const std::vector<int> sheets = torvik_bench::ListFromEnvironment("TORVIK_BENCH_SHEETS", {1, 20});
    const std::pair<const char*, void (*)(benchmark::State&)> benches[] = {
        {"BM_WireNetworkOpen", BM_WireNetworkOpen},
        {"BM_NetConnectivity", BM_NetConnectivity},
    };
    for (const auto& [name, function] : benches) {
        auto* b = benchmark::RegisterBenchmark(name, function);
        for (int r : rungs)
            for (int s : sheets) b->Args({r, s});
        b->ArgNames({"rungs", "sheets"})->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] { BenchEnvironment::Shutdown(); });
}
