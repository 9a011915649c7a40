// The grid stand-in as the main window fills, reads and drops it, without
// the rest of the simulator: one row per route (1,334 and 13,334 routes,
// the routes of the 1,000- and 10,000-rung ladders of main_job_bench), three
// columns per element (name, kind, state) for up to four elements a route.
//
//   BM_MainGridBuildAndDrop  per iteration: a grid made on a window handle;
//                 the check-box column, the element texts, the state cells
//                 (a button cell for every third element, an edit cell
//                 otherwise), the unused cells of each row greyed as one
//                 range, every data cell locked but the buttons (by type,
//                 in one sweep per row), the row texts read back (colour,
//                 text, type); then the grid destroyed. Counters build_ms
//                 and drop_ms.
//   BM_MainGridViewFilter  per iteration, on a built grid whose routes lie
//                 on 20 drawings in runs: the rows of every drawing but the
//                 first hidden, each row's state read (as the row numbering
//                 reads it), every row shown again; as the main window's view
//                 filter does on a change of drawing or page.
//
// It uses the grid's public calls only. Some of them are inline in the
// grid's header and read the cells' layout, so the program belongs to the
// build it was made with: to compare two builds, run each one's own program.

#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

constexpr COLORREF kGrey = 0x808080;

// Elements on route a: 1 to 4, in a repeating pattern.
int ElementsOn(int route) { return 1 + (route * 7 + route / 3) % 4; }

void FillGrid(HWND hwnd, int routes) {
    constexpr int longest = 4;
    const int cols = 3 * longest + 2;
    SSSetMaxRows(hwnd, routes + 1);
    SSSetMaxCols(hwnd, cols);
    SpreadCellType check, button, edit;
    SSSetTypeCheckBox(&check, 0x200000, nullptr, nullptr, 1, nullptr, 1, nullptr, 1, nullptr, 1, nullptr, 1, nullptr, 1);
    SSSetTypeButton(&button, 0, "OFF", nullptr, nullptr, 0, 1, nullptr);
    SSSetTypeEdit(&edit, 0, 64, 0, 0);
    for (int a = 0; a < routes; ++a) SSSetCellType(hwnd, 2, a + 2, &check);
    std::string name;
    for (int a = 0; a < routes; ++a) {
        const int row = a + 2;
        const int n = ElementsOn(a);
        for (int j = 0; j < n; ++j) {
            name = "CR" + std::to_string(a * 4 + j);
            SSSetData(hwnd, 3 * j + 3, row, name.c_str());
            SSSetData(hwnd, 3 * j + 4, row, (j % 3 == 0) ? "PB" : "A");
            SSSetCellType(hwnd, 3 * j + 5, row, (a + j) % 3 == 0 ? &button : &edit);
            SSSetData(hwnd, 3 * j + 5, row, "0");
        }
        if (n < longest) SSSetColorRange(hwnd, 3 * n + 3, row, cols, row, kGrey, kSpreadColorKeep);
        char number[32];
        std::snprintf(number, sizeof number, "%d", a + 1);
        SSSetData(hwnd, 1, row, number);
    }
    SpreadGrid* g = SpreadGridFromWindow(hwnd);
    g->SetLockByType(cols, [](int type) { return type != kSpreadTypeButton; });
}

std::size_t ReadRowTexts(HWND hwnd) {
    const SpreadGrid* g = SpreadGridFromWindow(hwnd);
    std::size_t total = 0;
    for (int r = 1; r <= g->MaxRows(); ++r)
        for (int c = 3; c <= g->MaxCols(); ++c) {
            if (g->BackColor(c, r) == kGrey) break;
            const std::string_view text = g->Text(c, r);
            total += text.empty() && g->TypeAt(c, r).Type == kSpreadTypeButton ? g->TypeAt(c, r).Caption.size()
                                                                                 : text.size();
        }
    return total;
}

void BM_MainGridBuildAndDrop(benchmark::State& state) {
    const int routes = static_cast<int>(state.range(0));
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7301));
    double build = 0, drop = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CreateSpreadGrid(hwnd);
        FillGrid(hwnd, routes);
        benchmark::DoNotOptimize(ReadRowTexts(hwnd));
        build += MsSince(t0);
        const auto t1 = Clock::now();
        DestroySpreadGrid(hwnd);
        drop += MsSince(t1);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / n;
    state.counters["drop_ms"] = drop / n;
}

void BM_MainGridViewFilter(benchmark::State& state) {
    const int routes = static_cast<int>(state.range(0));
    constexpr int kDrawings = 20;
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7302));
    CreateSpreadGrid(hwnd);
    FillGrid(hwnd, routes);
    const int perDrawing = (routes + kDrawings - 1) / kDrawings;
    std::size_t shown = 0;
    for (auto _ : state) {
        for (int a = perDrawing; a < routes; ++a) SSShowRow(hwnd, a + 2, FALSE);
        for (int r = 1; r <= routes + 1; ++r) shown += SSIsRowHidden(hwnd, r) ? 0 : 1;
        for (int r = 1; r <= routes + 1; ++r) SSShowRow(hwnd, r, TRUE);
    }
    benchmark::DoNotOptimize(shown);
    DestroySpreadGrid(hwnd);
}

}  // namespace

BENCHMARK(BM_MainGridViewFilter)->Arg(1334)->Arg(13334)->ArgName("routes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainGridBuildAndDrop)->Arg(1334)->Arg(13334)->ArgName("routes")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
