#include "engine/run/RunUntilStable.h"

#include "engine/elements/SymbolState.h"
#include "engine/run/GridRedrawScope.h"
#include "engine/run/NextEventTime.h"
#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "engine/run/RunWindow.h"
#include "engine/run/SimulationStep.h"
#include "engine/run/StepDisplay.h"
#include "engine/run/SymbolSnapshot.h"
#include "engine/time/Round2.h"
#include "foundation/AutoCursor.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Brings the pattern up to the states now: the elements evaluated or marked
// since it was last brought up (all of them when the list was tracked
// afresh) are read again.
void UpdateSymbolSnapshot(RunState& state, SymbolSnapshot& pattern) {
    ActiveElementSet& active = state.ActiveElements();
    pattern.resize(state.elements.size(), false);
    active.TakeTouched([&](std::uint32_t index) {
        const CSymbolState* element = state.elements[index];
        pattern[index] = element && element->GetState() != 0;
    });
    if (ActiveElementSet::Checking() && pattern != TakeSymbolSnapshot(state.elements)) {
        std::fprintf(stderr, "active element set: a state changed without its element evaluated or marked\n");
        std::abort();
    }
}

} // namespace

void RunUntilStable(RunState& state, RunWindow& window, const std::vector<CSymbolState*>* watchList) {
    const bool initialOn = watchList ? AnyMemberOn(*watchList) : false;
    const std::uint32_t startStep = g_currentStep;
    g_previousStep = startStep;
    CAutoCursor waitCursor;
    GridRedrawScope redraw(window.MainGrid());

    std::uint32_t groups = state.appliedEventGroups;
    double x = NextEventTime(state, window, 0);
    // The pattern of the states is read whole once; after each step only
    // the elements evaluated or marked since are read again (the others
    // kept their states).
    ActiveElementSet& active = state.ActiveElements();
    active.TakeTouched([](std::uint32_t) {});
    SymbolSnapshot pattern = TakeSymbolSnapshot(state.elements);
    std::vector<SymbolSnapshot> snapshots;
    std::vector<std::size_t> snapshotHashes;
    int repeats = 0;
    for (;;) {
        if (x <= 0 && state.AtLatestStep()) {
            state.lastRunEnd = RunEnd::Stable;
            break;
        }
        StepForward(state, window, x);
        if (state.watchStop) {
            state.lastRunEnd = RunEnd::Watch;
            break;
        }
        if (state.AtLatestStep()) {
            // Operation-file events are inputs from outside: the states after
            // them are a new pattern, not a return of the circuit's own.
            if (state.appliedEventGroups != groups) {
                groups = state.appliedEventGroups;
                snapshots.clear();
                snapshotHashes.clear();
                repeats = 0;
            }
            UpdateSymbolSnapshot(state, pattern);
            const std::size_t hash = std::hash<SymbolSnapshot>{}(pattern);
            bool seen = false;
            for (std::size_t k = 0; k < snapshots.size() && !seen; ++k)
                seen = snapshotHashes[k] == hash && snapshots[k] == pattern;
            if (seen) {
                if (repeats == kOscillationRepeats) {
                    state.lastRunEnd = RunEnd::Oscillation;
                    break;
                }
                ++repeats;
            }
            snapshots.push_back(pattern);
            snapshotHashes.push_back(hash);
            x = NextEventTime(state, window, -1);
        }
        // Compared as the rounded time it is: a difference of rounded times
        // lies a little off the decimal value.
        if (x > 0 && round2(x) < kSettleWindow) continue;
        // Steps passed while replaying computed ones are no places where a
        // run stopped (and would put the list out of step order).
        if (state.AtLatestStep()) state.RecordStopPoint(g_currentStep);
        if (x <= 0 || !watchList) continue;
        if (AnyMemberOn(*watchList) != initialOn) {
            state.lastRunEnd = RunEnd::Watch;
            break;
        }
    }

    ShowStep(state, window, g_currentStep);
    window.RefreshWatchWindow();
    window.RefreshDrawingDisplay();
    MarkChangesToNextStop(state, window);
    UpdateAllGridControls(state, window);
    UpdateStepControls(state, window);
    if (state.stepMode) window.NotifyTimeChartStep(g_currentStep);
    window.NotifyAddinToolOfStates(startStep, g_currentStep);
}
