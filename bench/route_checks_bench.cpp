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

#include <benchmark/benchmark.h>

#include <string>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

using torvik_bench::LadderCounts;
using torvik_bench::ShapeOf;

// Times the whole check over the ladder of the benchmark's arguments, with
// the counters of its size and faults.
template <class Run>
void TimeCheck(benchmark::State& state, Run run) {
    const LadderCounts& counts = torvik_bench::BenchProjects::Instance().OpenLadder(ShapeOf(state));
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
    return torvik_bench::RunBenchmarks(argc, argv, [] { torvik_bench::BenchProjects::Shutdown(); });
}
