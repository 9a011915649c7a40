#pragma once
// A generated project of R rungs shared out over N two-wire sources, for the
// benches of the checks that follow every source's wiring.
//
// One sheet; source k stands in column k (x from 200 k): its S pole heads
// the left bus, its D pole the right bus, and each of its rungs runs from
// the left bus over a make contact and a coil to the right bus, 10 mm below
// the one before. No two sources' wiring touches and no symbol carries
// SETTING1 or a switch position: no check of the menu finds a fault, but
// every check still reads every symbol and follows every source's wiring.

#include "LadderBench.h"

#include "support/ProjectBuilder.h"
#include "support/SymbolDrawingBuilder.h"
#include "support/TextFiles.h"

#include "platform/os/FileSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace torvik_bench {

inline constexpr const char* kSourceColumnsLibrary = "LN\tLNO\t\tLNO\t0\tLNO\t\n"
                                                     "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
                                                     "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n";

// Writes the project into the folder: rungs shared out over the sources,
// the first ones taking one more when they do not divide.
inline void WriteSourceColumnsProject(const std::string& folder, int rungs, int sources) {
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
    torvik_test::WriteText(os::CombinePath(folder, "symbol-library.tsv"), kSourceColumnsLibrary);
}

// Opens the project of that size as the current project, written on first
// use.
inline void OpenSourceColumnsProject(int rungs, int sources) {
    BenchProjects::Instance().OpenWritten("sources-" + std::to_string(rungs) + "x" + std::to_string(sources),
                                          [&](const std::string& folder) { WriteSourceColumnsProject(folder, rungs, sources); });
}

// The counters of a benchmark whose arguments begin {rungs, sources}:
// rungs, sources, faults and per_rung (the time per rung).
inline void SetSourceColumnsCounters(benchmark::State& state, int faults) {
    const int rungs = static_cast<int>(state.range(0));
    state.counters["rungs"] = rungs;
    state.counters["sources"] = static_cast<double>(state.range(1));
    state.counters["faults"] = faults;
    state.counters["per_rung"] = benchmark::Counter(static_cast<double>(rungs),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

} // namespace torvik_bench
