// The cost of a whole check for touching wiring of different power sources
// (the evaluator of check 7002) on generated projects of 100 and 1,000
// rungs shared out over 2 and 8 two-wire sources, and of the three-pin
// symbol check (7003), which follows the same wiring.
//
// The project: bench/SourceColumnsProject.h.
//
// Counters: rungs, sources, faults, per_rung (the time per rung).
//
// TORVIK_BENCH_RUNGS="1000,3000" replaces the rung counts.

#include "SourceColumnsProject.h"

#include "checks/CheckResultStore.h"
#include "checks/ContactCheck.h"
#include "checks/CrossSourceCheck.h"
#include "checks/SegmentBoxes.h"

#include <benchmark/benchmark.h>

#include <string>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

void BM_CrossSourceCheck(benchmark::State& state) {
    torvik_bench::OpenSourceColumnsProject(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    UseSegmentBoxPrefilter(state.range(2) != 0);
    int faults = 0;
    for (auto _ : state) {
        CMyZoom store;
        faults = RunCrossSourceWiringCheck(store);
        benchmark::DoNotOptimize(store.GetSize());
    }
    UseSegmentBoxPrefilter(true);
    torvik_bench::SetSourceColumnsCounters(state, faults);
    state.counters["prefilter"] = static_cast<double>(state.range(2));
}

void BM_ContactCheck(benchmark::State& state) {
    torvik_bench::OpenSourceColumnsProject(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int faults = 0;
    for (auto _ : state) {
        CMyZoom store;
        faults = RunContactCheck(store);
        benchmark::DoNotOptimize(store.GetSize());
    }
    torvik_bench::SetSourceColumnsCounters(state, faults);
}

void RegisterAll() {
    const std::vector<int> rungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {100, 1000});
    auto* cross = benchmark::RegisterBenchmark("BM_CrossSourceCheck", BM_CrossSourceCheck);
    auto* contact = benchmark::RegisterBenchmark("BM_ContactCheck", BM_ContactCheck);
    for (int r : rungs)
        for (int sources : {2, 8}) {
            for (int prefilter : {1, 0}) cross->Args({r, sources, prefilter});
            contact->Args({r, sources});
        }
    cross->ArgNames({"rungs", "sources", "prefilter"})->Unit(benchmark::kMillisecond);
    contact->ArgNames({"rungs", "sources"})->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] { torvik_bench::BenchProjects::Shutdown(); });
}
