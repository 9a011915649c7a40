// The cost of a whole shorted-bus check (the evaluator of check 7005) and of
// a whole sneak-circuit check (check 7006) on generated ladder projects of
// 100 and 1,000 rungs drawn over 1 and 5 sheets
// (bench/LadderProjectGenerator.h describes the ladder): the drawing scan,
// the load list, the poles' walks and the crossing of every contact of
// every rung up to its coil or lamp (for the sneak check, on to the other
// pole). The ladder has neither a short nor a sneak route, so no fault is
// reported; every rung is still crossed. Tenfold rungs should cost about
// tenfold time.
//
// Counters: rungs, sheets, faults, per_rung (the time per rung); for the
// sneak check also routes (through a load), chain_steps and memo_entries,
// summed over the source's searches (counted by one more, untimed run).
//
// TORVIK_BENCH_RUNGS="1000,3000" replaces the rung counts.

#include "LadderBench.h"

#include "checks/CheckResultStore.h"
#include "checks/ShortCheck.h"
#include "checks/SneakCheck.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/product/symbols/SymbolDrawings.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

using torvik_bench::LadderCounts;
using torvik_bench::LadderShape;
using torvik_bench::ShapeOf;

// The projects, each generated once per process.
class BenchEnvironment : public torvik_bench::PerProcess<BenchEnvironment> {
public:
    const LadderCounts& Open(const LadderShape& shape) {
        const auto id = std::make_pair(shape.rungs, shape.sheets);
        const torvik_bench::GeneratedLadders::Project& project = m_projects.Get(shape);
        if (m_current != id) {
            Close();
            WELKOSM_SetLibraryPath(os::CombinePath(project.folder, "symbol-library.tsv"));
            std::string error;
            if (!QBPRJ_OpenProject(project.folder, &error)) throw std::runtime_error(error);
            m_current = id;
        }
        return project.counts;
    }
    void Close() {
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_current = {-1, -1};
    }
    ~BenchEnvironment() { Close(); }

private:
    friend class torvik_bench::PerProcess<BenchEnvironment>;
    BenchEnvironment()
        : m_root(std::make_unique<torvik_test::TempFolder>("sbench")), m_settings(*m_root), m_projects(*m_root) {}

    std::unique_ptr<torvik_test::TempFolder> m_root;
    torvik_bench::BenchSettings m_settings;
    torvik_bench::GeneratedLadders m_projects;
    std::pair<int, int> m_current{-1, -1};
};

// Times the whole check over the ladder of the benchmark's arguments, with
// the counters of its size and faults.
template <class Run>
void TimeCheck(benchmark::State& state, Run run) {
    const LadderCounts& counts = BenchEnvironment::Instance().Open(ShapeOf(state));
    int faults = 0;
    for (auto _ : state) {
        CMyZoom store;
        faults = run(store);
        benchmark::DoNotOptimize(store.GetSize());
    }
    torvik_bench::SetSizeCounters(state, counts.rungs, counts.sheets);
    state.counters["faults"] = faults;
}

void BM_ShortCheck(benchmark::State& state) {
    TimeCheck(state, [](CMyZoom& store) { return RunShortCheck(store); });
}

void BM_SneakCheck(benchmark::State& state) {
    TimeCheck(state, [](CMyZoom& store) { return RunSneakCircuitCheck(store); });
    SneakCrossingMap map;
    SneakCollectStats stats;
    CollectSneakRoutes(map, &stats);
    state.counters["routes"] = static_cast<double>(stats.routes);
    state.counters["chain_steps"] = static_cast<double>(stats.chainSteps);
    state.counters["memo_entries"] = static_cast<double>(stats.memoEntries);
    state.counters["limit_reached"] = stats.boundedSources.empty() ? 0 : 1;
}

void RegisterAll() {
    const std::vector<int> rungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {100, 1000});
    for (const auto& [name, function] : {std::make_pair("BM_ShortCheck", &BM_ShortCheck),
                                          std::make_pair("BM_SneakCheck", &BM_SneakCheck)}) {
        auto* b = benchmark::RegisterBenchmark(name, function);
        for (int r : rungs)
            for (int sheets : {1, 5}) b->Args({r, sheets});
        b->ArgNames({"rungs", "sheets"})->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] { BenchEnvironment::Shutdown(); });
}
