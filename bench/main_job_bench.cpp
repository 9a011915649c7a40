// The whole main job of the simulator on generated ladder projects of 10,
// 100, 1,000 and 10,000 rungs drawn on 1 and 20 sheets (bench/LadderProjectGenerator.h
// describes the ladder), beside the time that only reading the same DXF
// files takes in the same run.
//
//   BM_ReadOnly   the project opened and every drawing of it opened as the
//                 host opens them (the project's drawings in project order,
//                 the first one current), nothing else, and the documents
//                 and the project closed again: timed, as the whole job
//                 times its close (read_ms and close_ms apart).
//   BM_WholeJob   the same opening, then the start command (StartSimulation)
//                 as the user runs it: the drawing-scope and power-source
//                 dialogs answered (every drawing, every source, switched on
//                 at start), the extraction store, the route search and the
//                 model build (BuildModelAndShowSimulator, which creates and
//                 shows the main window); a click on the state cell of every
//                 start push button (one per unit of three rungs); run until
//                 stable (the source comes on, the relays pull in and hold,
//                 the timers and lamps follow); the close command
//                 (CloseSimulator: the window destroyed and deleted, which
//                 writes the operation file and releases the model and the
//                 store); the documents and the project closed. The
//                 bench's own work (finding the start buttons' cells, the
//                 checks of what the job did) is left out of the times.
//
// Counters of BM_WholeJob: the milliseconds of each stage per iteration
// (read_ms, start_ms, press_ms, run_ms, close_ms), routes, elements, steps
// and per_rung. After the run a table gives, per size, both
// means and their ratio.
//
// TORVIK_BENCH_RUNGS="1000,3000" replaces the rung counts, to follow a
// growth further; TORVIK_BENCH_SHEETS="1,10" the sheet counts.

#include "LadderBench.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "extraction/ExtractionStore.h"
#include "extraction/SymbolClassification.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Controls.h"
#include "platform/gui/UserInput.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "platform/product/ui/WelkoResources.h"
#include "platform/user/ScriptedUser.h"
#include "ui/entry/CommandWorkers.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

using torvik_bench::LadderCounts;
using torvik_bench::LadderProjectGenerator;
using torvik_bench::LadderShape;
using torvik_bench::ShapeOf;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---------------------------------------------------------------------------
// Settings of the bench's own, the scripted user and the generated projects
// ---------------------------------------------------------------------------
class BenchEnvironment : public torvik_bench::PerProcess<BenchEnvironment> {
public:
    // The project folder of the shape, generated on first use.
    const std::pair<std::string, LadderCounts>& Project(const LadderShape& shape) {
        const auto id = std::make_pair(shape.rungs, shape.sheets);
        auto it = m_projects.find(id);
        if (it == m_projects.end()) {
            const std::string folder = os::CombinePath(
                m_root->path(), "ladder-" + std::to_string(shape.rungs) + "x" + std::to_string(shape.sheets));
            it = m_projects.emplace(id, std::make_pair(folder, LadderProjectGenerator::Write(folder, shape))).first;
        }
        return it->second;
    }

    xq::ScriptedUser& User() { return m_user; }

    ~BenchEnvironment() {
        CloseEverything();
        xq::SetHostUser(m_previousUser);
        XqSetCommandLineSink(m_previousSink);
        xq::gui::ResetWindowSystem();
        WELKOCLD_SetStorePath("");
    }

    // What a failed iteration may have left.
    static void CloseEverything() {
        if (CDlg1* window = g_mainDialog) {
            window->m_busy = 0;
            if (window->GetSafeHwnd()) window->DestroyWindow();
            delete window;
        }
        ReleaseExtractionStore();
        XqApDocManager::instance().closeAll();
        QBPRJ_CloseProject();
        SymForgetReadDrawings();
    }

private:
    friend class torvik_bench::PerProcess<BenchEnvironment>;

    // Nothing of the machine's settings is read.
    BenchEnvironment() : m_root(std::make_unique<torvik_test::TempFolder>("jbench")), m_settings(*m_root) {
        WELKOCLD_SetStorePath(m_root->file("user-settings.ini"));
        xq::gui::ResetWindowSystem();
        m_previousUser = xq::SetHostUser(&m_user);
        // The command line's messages (the operation file saved at each
        // close) are kept from the bench's own output.
        m_previousSink = XqSetCommandLineSink([this](std::string_view text) { m_commandLine.assign(text); });
    }

    std::unique_ptr<torvik_test::TempFolder> m_root;
    torvik_bench::BenchSettings m_settings;
    std::map<std::pair<int, int>, std::pair<std::string, LadderCounts>> m_projects;
    xq::ScriptedUser m_user;
    xq::HostUser* m_previousUser = nullptr;
    XqCommandLineSink m_previousSink;
    std::string m_commandLine; // the last message
};

// ---------------------------------------------------------------------------
// The steps of the job
// ---------------------------------------------------------------------------

// Opens the project and every drawing of it as the host does: in project
// order, the first one current afterwards.
bool OpenProjectDrawings(const std::string& folder, std::string& error) {
    WELKOSM_SetLibraryPath(os::CombinePath(folder, "symbol-library.tsv"));
    if (!QBPRJ_OpenProject(folder, &error)) return false;
    const WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) {
        error = "no current project";
        return false;
    }
    XqApDocManager& manager = XqApDocManager::instance();
    XqApDocument* first = nullptr;
    for (const auto& drawing : project->drawings()) {
        XqApDocument* document = nullptr;
        if (manager.openDocument(drawing->path(), document) != eOk || !document) {
            error = "cannot open " + drawing->path() + ": " + manager.lastError();
            return false;
        }
        if (!first) first = document;
    }
    if (first) manager.setCurDocument(first, true);
    return true;
}

// The person at the screen answers the two dialogs of the power-source
// choice: every drawing; every source listed, switched on at the start.
void ScriptSourceChoice(xq::ScriptedUser& user) {
    using xq::UserRequestKind;
    auto code = [](int c) {
        xq::UserAnswer a;
        a.code = c;
        return a;
    };
    user.expect(UserRequestKind::ModalDialog, "dialog 1860", xq::ScriptedUser::Action([code](const xq::UserRequest& r) {
        auto* dialog = static_cast<CWnd*>(r.subject);
        xq::gui::ChooseItem(dialog, xq::product::res::IDC_DWG_SEL_COMBO, 2);
        xq::gui::ClickButton(dialog, IDOK);
        return code(IDCANCEL); // not used: OK ended the dialog
    }));
    user.expect(UserRequestKind::ModalDialog, "dialog 1855", xq::ScriptedUser::Action([code](const xq::UserRequest& r) {
        auto* dialog = static_cast<CWnd*>(r.subject);
        // Every line is selected when the list opens; the check box asks
        // for the switch-on at the start.
        xq::gui::SetCheckBox(dialog, xq::product::res::IDC_PHARSE_CHECK, true);
        xq::gui::ClickButton(dialog, IDOK);
        return code(IDCANCEL);
    }));
}

// The device part of an element's name ("OP1/PB0" -> "PB0").
std::string DeviceName(const CSymbolState& element) {
    const std::size_t slash = element.name.rfind('/');
    return slash == std::string::npos ? element.name : element.name.substr(slash + 1);
}

// The state cells of the start push buttons (make buttons of devices
// "PB..."), each once, as (column, row) of the main grid.
std::vector<std::pair<int, int>> StartButtonCells(const CDlg1& window) {
    std::vector<std::pair<int, int>> cells;
    std::unordered_set<const CSymbolState*> seen;
    for (std::size_t r = 0; r < window.m_rows.size(); ++r) {
        const auto& row = window.m_rows[r];
        for (std::size_t j = 0; j < row.size(); ++j) {
            const auto* button = dynamic_cast<const CButtonCoil*>(row[j]);
            if (!button || button->restOpen != 1 || DeviceName(*button).rfind("PB", 0) != 0) continue;
            if (!seen.insert(button).second) continue;
            cells.emplace_back(static_cast<int>(3 * j + 5), static_cast<int>(r + 2));
        }
    }
    return cells;
}

// Relay coils (named "K...") that are on.
std::size_t RelaysOn(const CDlg1& window) {
    std::unordered_set<const CSymbolState*> on;
    for (const auto& row : window.m_rows)
        for (const CSymbolState* e : row)
            if (e && e->kind == kKindCoil && DeviceName(*e).rfind("K", 0) == 0 && e->GetState()) on.insert(e);
    return on.size();
}

std::size_t DistinctElements(const CDlg1& window) {
    std::unordered_set<const CSymbolState*> all;
    all.reserve(window.m_rows.size() * 2);
    for (const auto& row : window.m_rows)
        for (const CSymbolState* e : row)
            if (e) all.insert(e);
    return all.size();
}

// ---------------------------------------------------------------------------
// What the summary table reads
// ---------------------------------------------------------------------------
struct SizeResult {
    double readMs = 0;  // BM_ReadOnly (opening and closing), mean per iteration
    double wholeMs = 0; // BM_WholeJob, mean per iteration
    std::map<std::string, double> stages;
    std::size_t routes = 0, elements = 0, steps = 0;
};
std::map<std::pair<int, int>, SizeResult> g_results;

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------
void BM_ReadOnly(benchmark::State& state) {
    const LadderShape shape = ShapeOf(state);
    const auto& [folder, counts] = BenchEnvironment::Instance().Project(shape);
    BenchEnvironment::CloseEverything();
    double total = 0, reading = 0, closing = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::string error;
        const bool opened = OpenProjectDrawings(folder, error);
        const double read = MsSince(t0);
        const auto t1 = Clock::now();
        BenchEnvironment::CloseEverything();
        const double close = MsSince(t1);
        reading += read;
        closing += close;
        total += read + close;
        ++n;
        if (!opened) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    (void)counts;
    torvik_bench::SetSizeCounters(state, shape.rungs, shape.sheets);
    if (n) {
        state.counters["read_ms"] = reading / static_cast<double>(n);
        state.counters["close_ms"] = closing / static_cast<double>(n);
        g_results[{shape.rungs, shape.sheets}].readMs = total / static_cast<double>(n);
    }
}

void BM_WholeJob(benchmark::State& state) {
    const LadderShape shape = ShapeOf(state);
    const auto& [folder, counts] = BenchEnvironment::Instance().Project(shape);
    xq::ScriptedUser& user = BenchEnvironment::Instance().User();
    BenchEnvironment::CloseEverything();

    std::map<std::string, double> stages;
    double total = 0;
    std::int64_t n = 0;
    std::size_t routes = 0, elements = 0, steps = 0;
    auto fail = [&](const std::string& why) {
        state.SkipWithError(why.c_str());
        BenchEnvironment::CloseEverything();
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        auto t = Clock::now();
        auto stage = [&](const char* name) {
            stages[name] += MsSince(t);
            t = Clock::now();
        };

        std::string error;
        if (!OpenProjectDrawings(folder, error)) {
            fail(error);
            break;
        }
        stage("read_ms");

        // The start command, as the host runs it.
        ScriptSourceChoice(user);
        StartSimulation();
        CDlg1* window = g_mainDialog;
        if (!window || !user.done()) {
            fail(window ? "the start left a question unasked" : "the start opened no window");
            break;
        }
        stage("start_ms");

        // The window opens with its run buttons disabled, the source's
        // switch-on pending; the first click on a button cell brings the
        // run controls up to date. Finding the button cells is the bench's
        // own work, not timed.
        SpreadGrid* grid = SpreadGridFromWindow(window->m_grid.GetSafeHwnd());
        if (!grid) {
            fail("the main window has no grid");
            break;
        }
        const auto findStart = Clock::now();
        state.PauseTiming();
        const auto buttons = StartButtonCells(*window);
        state.ResumeTiming();
        double untimedMs = MsSince(findStart);
        t = Clock::now();
        for (const auto& [col, row] : buttons) grid->Click(col, row);
        stage("press_ms");

        // Run until stable: the source comes on, the start buttons close and
        // open again, the relays hold themselves, the timers and lamps follow.
        if (!window->IsControlEnabled(mainwnd::kRunForward)) {
            fail("run until stable is disabled after the clicks");
            break;
        }
        xq::gui::ClickButton(window, mainwnd::kRunForward);
        if (window->m_powerSources.empty() || window->m_powerSources.front()->on != 1) {
            fail("the source did not come on");
            break;
        }
        stage("run_ms");

        // Nor are the checks of what the job did.
        const auto checksStart = Clock::now();
        state.PauseTiming();
        routes = window->m_rows.size();
        elements = DistinctElements(*window);
        steps = window->m_stepHistory.size();
        const std::size_t units = static_cast<std::size_t>((shape.rungs + 2) / 3);
        const std::size_t relaysOn = RelaysOn(*window);
        state.ResumeTiming();
        untimedMs += MsSince(checksStart);
        t = Clock::now();
        if (static_cast<int>(routes) != counts.expectedRoutes || buttons.size() != units || relaysOn != units) {
            fail(std::to_string(routes) + " routes (" + std::to_string(counts.expectedRoutes) + " drawn), " +
                 std::to_string(buttons.size()) + " start buttons, " + std::to_string(relaysOn) + " of " +
                 std::to_string(units) + " relays on");
            break;
        }

        // The close command, then the host closes the drawings and the
        // project.
        CloseSimulator();
        if (g_mainDialog) {
            fail("the close was refused");
            break;
        }
        XqApDocManager::instance().closeAll();
        QBPRJ_CloseProject();
        SymForgetReadDrawings();
        if (g_extractionStore || g_rowStateTable) {
            fail("the close left the store or the route state table");
            break;
        }
        stage("close_ms");
        total += MsSince(start) - untimedMs;
        ++n;
    }
    torvik_bench::SetSizeCounters(state, shape.rungs, shape.sheets);
    state.counters["routes"] = static_cast<double>(routes);
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["steps"] = static_cast<double>(steps);
    for (const auto& [name, ms] : stages)
        state.counters[name] = n ? ms / static_cast<double>(n) : 0.0;
    if (n) {
        SizeResult& r = g_results[{shape.rungs, shape.sheets}];
        r.wholeMs = total / static_cast<double>(n);
        for (const auto& [name, ms] : stages) r.stages[name] = ms / static_cast<double>(n);
        r.routes = routes;
        r.elements = elements;
        r.steps = steps;
    }
}

// Per size first the reading alone, then the whole job, so that both come
// from the same run over the same files.
void RegisterAll() {
    const std::vector<int> rungs = torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {10, 100, 1000, 10000});
    const std::vector<int> sheets = torvik_bench::ListFromEnvironment("TORVIK_BENCH_SHEETS", {1, 20});
    for (int r : rungs)
        for (int s : sheets) {
            benchmark::RegisterBenchmark("BM_ReadOnly", BM_ReadOnly)
                ->Args({r, s})
                ->ArgNames({"rungs", "sheets"})
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_WholeJob", BM_WholeJob)
                ->Args({r, s})
                ->ArgNames({"rungs", "sheets"})
                ->Unit(benchmark::kMillisecond);
        }
}

void PrintSummary() {
    if (g_results.empty()) return;
    std::printf("\nWhole job beside reading only (means per iteration, ms)\n");
    std::printf("%7s %7s %7s %9s %7s %11s %11s %7s | %8s %8s %8s %8s %8s\n", "rungs", "sheets", "routes",
                "elements", "steps", "read only", "whole job", "ratio", "read", "start", "press", "run", "close");
    for (const auto& entry : g_results) {
        const auto& size = entry.first;
        const auto& r = entry.second;
        const double ratio = r.readMs > 0 ? r.wholeMs / r.readMs : 0.0;
        auto at = [&](const char* name) {
            auto it = r.stages.find(name);
            return it == r.stages.end() ? 0.0 : it->second;
        };
        std::printf("%7d %7d %7zu %9zu %7zu %11.3f %11.3f %7.2f | %8.3f %8.3f %8.3f %8.3f %8.3f\n", size.first,
                    size.second, r.routes, r.elements, r.steps, r.readMs, r.wholeMs, ratio, at("read_ms"),
                    at("start_ms"), at("press_ms"), at("run_ms"), at("close_ms"));
    }
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] {
        PrintSummary();
        BenchEnvironment::Shutdown();
    });
}
