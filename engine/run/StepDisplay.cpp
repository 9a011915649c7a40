#include "engine/run/StepDisplay.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/ElementPrefetch.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/GridRedrawScope.h"
#include "engine/run/NextEventTime.h"
#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "engine/run/RunUntilStable.h"
#include "engine/run/RunWindow.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// Calls f for each element of the run, in element order.
template <class F>
void ForEachElement(RunState& state, F&& f) {
    const std::vector<CSymbolState*>& elements = state.elements;
    for (std::size_t pos = 0; pos < elements.size(); ++pos) {
        PrefetchElementAhead(elements, pos);
        if (CSymbolState* element = elements[pos]) f(*element);
    }
}

// Calls f for each element whose values at steps a and b may differ, in
// element order: the elements touched at a step between them when the
// active set can tell (the others show the same at both), else every
// element.
template <class F>
void ForEachElementChangedBetween(RunState& state, std::uint32_t a, std::uint32_t b, F&& f) {
    std::vector<std::uint32_t> places;
    if (state.active.Tracks(state.elements) && state.active.TouchedBetween(std::min(a, b), std::max(a, b), places)) {
        for (std::size_t pos = 0; pos < places.size(); ++pos) {
            PrefetchElementAhead(state.elements, places, pos);
            if (CSymbolState* element = state.elements[places[pos]]) f(*element);
        }
        return;
    }
    ForEachElement(state, f);
}

} // namespace

void ShowStep(RunState& state, RunWindow& window, std::uint32_t step) {
    if (step == g_previousStep) return;
    CSpreadSheet* grid = window.MainGrid();
    GridRedrawScope redraw(grid);
    // An element redraws only what differs between the step shown before and
    // the step shown now.
    ForEachElementChangedBetween(state, g_previousStep, g_currentStep,
                                 [&](CSymbolState& element) { element.ShowStateAt(grid, g_currentStep); });
    if (!state.sources.empty() && state.sources.front()) state.sources.front()->ShowStateAt(grid, g_currentStep);
}

void UpdateAllGridControls(RunState& state, RunWindow& window) {
    CSpreadSheet* grid = window.MainGrid();
    const bool atLatest = state.AtLatestStep();
    ForEachElement(state, [&](CSymbolState& element) { element.UpdateGridControls(grid, atLatest); });
}

void MarkChangesToNextStop(RunState& state, RunWindow& window) {
    window.ClearMagentaHighlight();
    window.UpdateTabStatusColumn();
    if (state.AtLatestStep()) return;
    const std::uint32_t target = state.stepMode ? g_currentStep + 1 : state.NextStopPointAfter(g_currentStep);
    CSpreadSheet* grid = window.MainGrid();
    window.NoteChangeMarks();
    // Only an element whose values differ between the two steps is marked.
    ForEachElementChangedBetween(state, g_currentStep, target, [&](CSymbolState& element) {
        element.RefreshIfChanged(grid, g_currentStep, target);
    });
}

std::string FormatNextInterval(double value) {
    const double f = std::max(value, 0.0);
    std::string unit = LoadResourceText(kSecondsUnitText);
    // A run of clicks asks for the same interval again and again: the text
    // made last is given again for the same value and unit.
    static struct {
        bool made = false;
        std::uint64_t value = 0;
        std::string unit, text;
    } last;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(f);
    if (last.made && last.value == bits && last.unit == unit) return last.text;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, (f > 0 && round2(f) < kSettleWindow) ? "%.02f" : "%.01f", f);
    last.text = buffer + unit;
    last.unit = std::move(unit);
    last.value = bits;
    last.made = true;
    return last.text;
}

void UpdateStepControls(RunState& state, RunWindow& window) {
    window.EnableControl(runctl::kStepBackButton, g_currentStep != 0);
    window.EnableControl(runctl::kResetButton, g_currentStep != 0);

    const double a = NextEventTime(state, window, 0);
    const bool atLatest = state.AtLatestStep();
    const int lastStop = state.stopPoints.empty() ? 0 : state.stopPoints.back();
    const bool atEnd = atLatest || (!state.stepMode && static_cast<std::int64_t>(g_currentStep) >= lastStop);
    window.EnableControl(runctl::kRunButton, !(atEnd && a <= 0));
    window.EnableControl(runctl::kRunWaitButton, atLatest);
    window.EnableControl(runctl::kRunForwardButton, !atLatest || a > 0);

    double next = a;
    if (!atLatest) {
        const std::size_t from = static_cast<std::size_t>(g_currentStep) + 1;
        const auto& history = state.stepHistory;
        if (state.stepMode) {
            next = from < history.size() ? history[from] : 0.0;
        } else {
            next = history.empty() ? 0.0 : history.back();
            for (std::size_t k = from; k < history.size(); ++k) {
                if (round2(history[k]) > kSettleWindow) {
                    next = history[k];
                    break;
                }
            }
        }
    }
    window.SetControlText(runctl::kIntervalText, FormatNextInterval(next));
    window.UpdateCommandStates();
}
