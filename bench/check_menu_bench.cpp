// The cost of the whole check menu, as the product's drawing-check framework
// runs it (register, select, run, end), on generated projects of 100 and
// 1,000 rungs shared out over 2 and 8 two-wire sources
// (bench/SourceColumnsProject.h), and of each of its six checks alone in the
// same way: check 0 is the whole menu, 7001 to 7006 one check. The run hands
// the project's drawings to the checks as a list (none is open), so the
// selector-switch check reads each for its scan. The project holds no fault.
//
// Counters: rungs, sources, faults, per_rung (the time per rung).
//
// TORVIK_BENCH_RUNGS="1000,3000" replaces the rung counts.

#include "SourceColumnsProject.h"

#include "checks/CheckCallbacks.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/ui/CheckFramework.h"
#include "ui/entry/ApplicationInit.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

constexpr int kMenu[] = {kCheckSwitchOption, kCheckCrossSourceWiring, kCheckContact,
                         kCheckCoil,         kCheckShort,             kCheckSneakCircuit};

// A checker with the six checks registered and their rules installed, as
// the library's initialisation leaves them; released at the end.
class MenuChecker {
public:
    MenuChecker() {
        g_checkFramework = QBDCK_CreateChecker(nullptr);
        InstallCheckRules();
        for (int id : kMenu)
            if (QBDCK_RegisterCheckCallback(CheckCallbackOf(id), g_checkFramework) != 0)
                throw std::runtime_error("check " + std::to_string(id) + " not registered");
    }
    ~MenuChecker() {
        QBDCK_ReleaseChecker(g_checkFramework);
        g_checkFramework = nullptr;
        for (int id : kMenu) InstallCheckEvaluator(id, nullptr);
        InstallSwitchItemRecorder(nullptr);
    }
    MenuChecker(const MenuChecker&) = delete;
    MenuChecker& operator=(const MenuChecker&) = delete;

    // The next runs: the checks selected (all when empty) over the current
    // project's drawings, handed over as a list.
    void Choose(std::vector<int> selection) {
        QBDCK_RunOptions options;
        options.mode = QBDCK_RunMode::Direct;
        options.selection = std::move(selection);
        for (const auto& drawing : KARVOPJT_CurrentProject()->drawings()) options.drawings.push_back(drawing->path());
        QBDCK_SetRunOptions(g_checkFramework, options);
    }
    // One run and its end; the number of faults.
    int Run() {
        const int faults = QBDCK_RunChecks(3, g_checkFramework, "t", "s", "d", "TORVIK", 0);
        QBDCK_EndChecks(g_checkFramework);
        return faults;
    }
};

void BM_CheckMenu(benchmark::State& state) {
    torvik_bench::OpenSourceColumnsProject(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    MenuChecker checker;
    const int check = static_cast<int>(state.range(2));
    checker.Choose(check == 0 ? std::vector<int>{} : std::vector<int>{check});
    int faults = 0;
    for (auto _ : state) faults = checker.Run();
    torvik_bench::SetSourceColumnsCounters(state, faults);
}

void RegisterAll() {
    const std::vector<int> rungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {100, 1000});
    auto* menu = benchmark::RegisterBenchmark("BM_CheckMenu", BM_CheckMenu);
    for (int check : {0, 7001, 7002, 7003, 7004, 7005, 7006})
        for (int r : rungs)
            for (int sources : {2, 8}) menu->Args({r, sources, check});
    menu->ArgNames({"rungs", "sources", "check"})->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] { torvik_bench::BenchProjects::Shutdown(); });
}
