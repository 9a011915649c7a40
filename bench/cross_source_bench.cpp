// The cost of a whole check for touching wiring of different power sources
// (the evaluator of check 7002) on generated projects of 100 and 1,000
// rungs shared out over 2 and 8 two-wire sources, and of the three-pin
// symbol check (7003), which follows the same wiring.
//
// One sheet; source k stands in column k (x from 200 k): its S pole heads
// the left bus, its D pole the right bus, and each of its rungs runs from
// the left bus over a make contact and a coil to the right bus, 10 mm below
// the one before. No two sources' wiring touches, so no fault is reported;
// the check still gathers every source's wiring and compares every pair of
// sources. Each case runs with the bounding-box prefilter of the pair
// comparisons and without it (prefilter 1 / 0): the counts of faults must
// be the same.
//
// Counters: rungs, sources, faults, per_rung (the time per rung).
//
// TORVIK_BENCH_RUNGS="1000,3000" replaces the rung counts.

#include "LadderBench.h"

#include "checks/CheckResultStore.h"
#include "checks/ContactCheck.h"
#include "checks/CrossSourceCheck.h"
#include "checks/SegmentBoxes.h"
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

constexpr const char* kLibrary = "LN\tLNO\t\tLNO\t0\tLNO\t\n"
                                 "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
                                 "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n";

// Writes the project: rungs shared out over the sources, the first ones
// taking one more when they do not divide.
void WriteProject(const std::string& folder, int rungs, int sources) {
    os::CreateFolders(folder);
    SymbolDrawingBuilder b;
    b.block("LNO", {{0, 0}});
    b.block("CONT_A", {{0, 0}, {20, 0}});
    b.block("COIL", {{0, 0}, {20, 0}});
    for (int k = 0; k < sources; ++k) {
        const double left = 200.0 * k, right = left + 160.0;
        const std::string n = std::to_string(k + 1);
        b.symbol("LNO", {left, 0}, {{"IDENT", "LNO"}, {"NAME", "P" + n}, {"PS2", "S" + n}});
        b.symbol("LNO", {right, 0}, {{"IDENT", "LNO"}, {"NAME", "N" + n}, {"PS2", "D" + n}});
        const int mine = rungs / sources + (k < rungs % sources ? 1 : 0);
        double above = 0.0;
        for (int r = 0; r < mine; ++r) {
            const double y = -20.0 - 10.0 * r;
            b.wire({left, above}, {left, y});
            b.wire({right, above}, {right, y});
            above = y;
            b.wire({left, y}, {left + 40, y});
            b.symbol("CONT_A", {left + 40, y}, {{"IDENT", "SQ"}, {"NAME", "K" + n + "_" + std::to_string(r)}, {"RELAY", "-1"}});
            b.wire({left + 60, y}, {left + 100, y});
            b.symbol("COIL", {left + 100, y}, {{"IDENT", "SQ"}, {"NAME", "K" + n + "_" + std::to_string(r)}, {"RELAY", "COIL"}});
            b.wire({left + 120, y}, {right, y});
        }
    }
    torvik_test::ProjectBuilder project(folder);
    project.name("sources").version("20.0");
    project.drawing("sheet1.dxf").noFile();
    project.write();
    b.save(project.path("sheet1.dxf"));
    torvik_test::WriteText(os::CombinePath(folder, "symbol-library.tsv"), kLibrary);
}

class BenchEnvironment : public torvik_bench::PerProcess<BenchEnvironment> {
public:
    void Open(int rungs, int sources) {
        const auto id = std::make_pair(rungs, sources);
        if (m_current == id) return;
        Close();
        const std::string folder =
            m_root->file("sources-" + std::to_string(rungs) + "x" + std::to_string(sources));
        if (!m_written.count(id)) {
            WriteProject(folder, rungs, sources);
            m_written[id] = true;
        }
        WELKOSM_SetLibraryPath(os::CombinePath(folder, "symbol-library.tsv"));
        std::string error;
        if (!QBPRJ_OpenProject(folder, &error)) throw std::runtime_error(error);
        m_current = id;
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
    BenchEnvironment() : m_root(std::make_unique<torvik_test::TempFolder>("xbench")), m_settings(*m_root) {}

    std::unique_ptr<torvik_test::TempFolder> m_root;
    torvik_bench::BenchSettings m_settings;
    std::map<std::pair<int, int>, bool> m_written;
    std::pair<int, int> m_current{-1, -1};
};

void Counters(benchmark::State& state, int faults) {
    const int rungs = static_cast<int>(state.range(0));
    state.counters["rungs"] = rungs;
    state.counters["sources"] = static_cast<double>(state.range(1));
    state.counters["faults"] = faults;
    state.counters["per_rung"] = benchmark::Counter(static_cast<double>(rungs),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_CrossSourceCheck(benchmark::State& state) {
    BenchEnvironment::Instance().Open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    UseSegmentBoxPrefilter(state.range(2) != 0);
    int faults = 0;
    for (auto _ : state) {
        CMyZoom store;
        faults = RunCrossSourceWiringCheck(store);
        benchmark::DoNotOptimize(store.GetSize());
    }
    UseSegmentBoxPrefilter(true);
    Counters(state, faults);
    state.counters["prefilter"] = static_cast<double>(state.range(2));
}

void BM_ContactCheck(benchmark::State& state) {
    BenchEnvironment::Instance().Open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int faults = 0;
    for (auto _ : state) {
        CMyZoom store;
        faults = RunContactCheck(store);
        benchmark::DoNotOptimize(store.GetSize());
    }
    Counters(state, faults);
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
    return torvik_bench::RunBenchmarks(argc, argv, [] { BenchEnvironment::Shutdown(); });
}
