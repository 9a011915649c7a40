/*
 * Computes or replays one step. At the latest step StepForward raises g_currentStep, advances
 * time, evaluates and then appends the interval; behind it, only the step index moves. The watch
 * flag is refreshed on both paths, but not when nothing is pending.
 */
#include "engine/run/SimulationStep.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/operations/OperationLogging.h"
#include "engine/run/NextEventTime.h"
#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "engine/run/RunWindow.h"
#include "engine/time/Round2.h"

namespace {
constexpr double kSmallestStep = 0.01;
}

double AdvanceSimulationTime(RunState& state, RunWindow& window, double x) {
    ActiveElementSet& active = state.ActiveElements();
    active.BeginStep();
    const double dt = round2(x);
    // An x of 0.004 rounds to 0 and stops here, while 0.006 goes on as 0.01; StepForward evaluates
    // and appends the step either way.
    if (dt < kSmallestStep) return dt;
    CSpreadSheet* grid = window.MainGrid();
    // An element left out is at rest: it has nothing to log and its time
    // does not run.
    active.ForEachInStep([&](CSymbolState& element) {
        LogSymbolOperation(state, grid, element);
        element.AdvanceTime(dt);
    });
    for (CDengen* source : state.sources) {
        if (!source) continue;
        if (source->switchPending == 1 && source->sinceSwitchRequest == 0) LogSourceSwitch(state, *source);
        source->AdvanceTime(dt);
    }
    return dt;
}

void EvaluateStep(RunState& state, RunWindow& window) {
    CSpreadSheet* grid = window.MainGrid();
    state.ActiveElements().EvaluateStep(grid);
    for (CDengen* source : state.sources)
        if (source) source->CommitSwitch(grid);
    if (g_rowStateTable) g_rowStateTable->ApplyConductionChanges(grid);
}

void StepForward(RunState& state, RunWindow& window, double x) {
    // The negated test also catches NaN, which x < 0 would let through.
    if (!(x >= 0)) x = NextEventTime(state, window, -1);
    if (!state.AtLatestStep()) {
        ++g_currentStep; // replayed, not recomputed
    } else if (x == -1) {
        window.ClearMagentaHighlight(); // nothing is pending
        return;
    } else {
        // Until the push below, the index runs one ahead of the history: with three entries it
        // becomes 3 while LatestStep still gives 2.
        ++g_currentStep;
        AdvanceSimulationTime(state, window, x);
        EvaluateStep(state, window);
        state.stepHistory.push_back(state.stepHistory.empty() ? 0.0 : x);
        window.EnableControl(runctl::kTimeChartButton, true);
    }
    state.watchStop = window.WatchWindowStopsRun() ? 1 : 0;
}
