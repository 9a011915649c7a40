/*
 * Carries out the run commands on the shared RunState and the global step numbers. A run
 * alternates between NextEventTime, which gives the interval, and StepForward, which takes the
 * step, until a stop point, a settled circuit, a watch stop or Esc ends it. The commands that move
 * through computed steps set g_previousStep before g_currentStep and then call ShowStep, and the
 * marks, drawing and controls are brought up to date after that. Clearing and replaying cut the
 * history back to step 0 and reset the elements and sources.
 */
#include "engine/run/RunControl.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/GridRedrawScope.h"
#include "engine/run/NextEventTime.h"
#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "engine/run/RunUntilStable.h"
#include "engine/run/RunWindow.h"
#include "engine/run/SimulationStep.h"
#include "engine/run/StepDisplay.h"
#include "engine/time/Round2.h"
#include "foundation/AutoCursor.h"
#include "foundation/CadPrintf.h"
#include "foundation/ResourceText.h"
#include "ui/operationfile/OperationFile.h"

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/gui/Wnd.h"
#include "platform/os/OsClock.h"

#include <cstdio>

namespace {

// Saves the busy flag, sets it, and gives the saved value back on every way
// out of the run.
class BusyScope {
public:
    explicit BusyScope(std::int32_t& flag) : flag_(flag), saved_(flag) { flag_ = 1; }
    ~BusyScope() { flag_ = saved_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::int32_t& flag_;
    std::int32_t saved_;
};

// Both element lists and the sources are reset first, then every element is marked as able to
// change. Without the marking, the timer search, which asks only such elements, could pass over
// one that was at rest before the reset.
void ResetElementsAndSources(RunState& state, CSpreadSheet* grid) {
    for (CSymbolState* element : state.elements)
        if (element) element->ResetForRun(grid);
    for (CSymbolState* element : state.linkedElements)
        if (element) element->ResetForRun(grid);
    for (CDengen* source : state.sources)
        if (source) source->ResetForRun(grid);
    state.ActiveElements().MarkAll();
}

void RedrawCurrentSourceCell(RunState& state, RunWindow& window) {
    // The tab number serves directly as the index into the sources, so a tab without a source is
    // turned away here.
    const int tab = window.GetCurrentTab();
    if (tab < 0 || tab >= static_cast<int>(state.sources.size())) return;
    if (const CDengen* source = state.sources[static_cast<std::size_t>(tab)])
        source->RedrawSourceCell(window.MainGrid());
}

void PrintResourceLine(unsigned id) {
    const std::string text = LoadResourceText(id);
    CadPrintf("\n%s", text.c_str());
}

} // namespace

// The loop tests the time at its end, so waiting messages are handled at least once even for 0
// milliseconds. Input messages are taken off the queue without being dispatched, so a click made
// meanwhile is lost and not acted on later. Other messages still reach their handlers, which can
// therefore run in the middle of a run.
void PumpMessagesDiscardingInput(std::uint64_t milliseconds) {
    const ULONGLONG start = GetTickCount64();
    do {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (xq::gui::IsInputMessage(message.message)) continue;
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        Sleep(0);
    } while (GetTickCount64() - start <= milliseconds);
}

bool EscapeAsksToClose(RunWindow& window) {
    // The high bit of the result means the key is down now, which makes the signed value negative.
    if (GetAsyncKeyState(VK_ESCAPE) >= 0) return false;
    const HWND self = window.WindowHandle();
    const HWND active = GetActiveWindow();
    CWnd* host = QBMFC_HostMainWindow();
    const HWND hostWindow = host ? host->GetSafeHwnd() : nullptr;
    // GetActiveWindow gives null when the active window does not belong to this thread, so Esc
    // pressed in another program asks nothing.
    if (active == nullptr || (active != self && active != hostWindow)) return false;
    const std::string text = LoadResourceText(runctl::kCloseOnEscapeText);
    const std::string title = window.WindowTitle();
    return MessageBox(self, text.c_str(), title.c_str(), MB_YESNO) == IDYES;
}

void OnRun(RunState& state, RunWindow& window) {
    GridRedrawScope redraw(window.MainGrid());
    const std::uint32_t startStep = g_currentStep;
    g_previousStep = startStep;
    // At the latest step this may already apply queued events. When computed steps are being
    // replayed it returns the -1 unchanged.
    double x = NextEventTime(state, window, -1);
    const ULONGLONG t0 = GetTickCount64();
    // Declared after the redraw scope, so on the way out the busy flag is given back first and
    // redraw last.
    BusyScope busy(state.busy);

    StepForward(state, window, x); // the first step whatever its interval
    state.lastRunEnd = RunEnd::Watch;
    while (!state.watchStop) {
        // Each pass judges the step just reached. Among computed steps only a stop point or step
        // mode ends the run; at the latest step the next interval decides.
        if (!state.AtLatestStep()) {
            if (state.IsStopPoint(g_currentStep) || state.stepMode) {
                state.lastRunEnd = RunEnd::StopPoint;
                break;
            }
        } else {
            if (EscapeAsksToClose(window)) {
                // The close runs after this handler has returned; the busy
                // flag and the redraw flag are given back on the way out, so
                // that it closes the window.
                window.RequestClose();
                return;
            }
            x = NextEventTime(state, window, -1);
            // With nothing pending the run ends as Stable. A timer still running but due later
            // than the settle window, say in 0.5 s, ends it as StopPoint, and the next run takes
            // that step first.
            if (x <= 0 || round2(x) > kSettleWindow) {
                state.RecordStopPoint(g_currentStep);
                state.lastRunEnd = x <= 0 ? RunEnd::Stable : RunEnd::StopPoint;
                break;
            }
        }
        if (GetTickCount64() - t0 >= runctl::kResponsiveAfterMs) PumpMessagesDiscardingInput(runctl::kPumpSliceMs);
        StepForward(state, window, x);
    }

    // Reached on every end of the loop, so a run ended by the watch also leaves a stop point at
    // its last computed step.
    state.RecordStopPoint(state.LatestStep());
    // Step mode shows one step at a time though the run may have computed several: from step 5
    // with 9 reached, the previous step becomes 9 and the current one 6. Steps 7 to 9 stay in the
    // history for the next runs to show.
    if (state.stepMode && g_currentStep > startStep + 1) {
        // The elements wrote the grid as they computed the steps: it shows
        // the step reached, and the display moves back from there.
        g_previousStep = g_currentStep;
        g_currentStep = startStep + 1;
    }
    ShowStep(state, window, g_currentStep);
    window.RefreshWatchWindow();
    window.RefreshDrawingDisplay();
    MarkChangesToNextStop(state, window);
    UpdateStepControls(state, window);
    UpdateAllGridControls(state, window);
    if (state.stepMode) {
        window.NotifyTimeChartStep(g_currentStep);
        // Copies the run button's state, so it has to come after UpdateStepControls.
        window.EnableControl(runctl::kRunForwardButton, window.IsControlEnabled(runctl::kRunButton));
    }
    // Uses startStep because g_previousStep may have been changed above to the furthest step
    // reached.
    window.NotifyAddinToolOfStates(startStep, g_currentStep);
}

void OnRunWithWaitCursor(RunState& state, RunWindow& window) {
    CAutoCursor waitCursor;
    OnRun(state, window);
}

void OnRunForward(RunState& state, RunWindow& window) { RunUntilStable(state, window, nullptr); }

void OnStepBack(RunState& state, RunWindow& window) {
    GridRedrawScope redraw(window.MainGrid());
    g_previousStep = g_currentStep;
    if (g_currentStep > 0) {
        --g_currentStep;
        // With stop points at 0, 4 and 9, both step 9 and step 7 go back to 4. Step 0 ends the
        // search even if no stop point is found.
        if (!state.stepMode)
            while (g_currentStep > 0 && !state.IsStopPoint(g_currentStep)) --g_currentStep;
    }
    ShowStep(state, window, g_currentStep);
    MarkChangesToNextStop(state, window);
    window.RefreshWatchWindow();
    window.RefreshDrawingDisplay();
    UpdateStepControls(state, window);
    UpdateAllGridControls(state, window);
    window.NotifyAddinToolOfStates(g_previousStep, g_currentStep);
    if (state.stepMode) window.NotifyTimeChartStep(g_currentStep);
}

void OnReset(RunState& state, RunWindow& window) {
    GridRedrawScope redraw(window.MainGrid());
    g_previousStep = g_currentStep;
    g_currentStep = 0;
    ShowStep(state, window, g_currentStep);
    window.ClearWatchHitMarks();
    MarkChangesToNextStop(state, window);
    window.RefreshDrawingDisplay();
    UpdateAllGridControls(state, window);
    UpdateStepControls(state, window);
    // The history holds one entry for step 0, so more than one means that steps have been
    // computed.
    if (state.stepMode && state.stepHistory.size() > 1) window.ResetTimeChart();
    window.NotifyAddinToolOfStates(g_previousStep, g_currentStep);
}

void OnStepMode(RunState& state, RunWindow& window, bool checked) {
    GridRedrawScope redraw(window.MainGrid());
    state.stepMode = checked ? 1 : 0;
    // Running counts as unusable only when the run-wait control is enabled while the run button is
    // not. The new mode is already stored by then, but the display stays at its step.
    const bool runUsable =
        !window.IsControlEnabled(runctl::kRunWaitButton) || window.IsControlEnabled(runctl::kRunButton);
    if (!runUsable) {
        window.UpdateCommandStates();
        return;
    }
    // Outside step mode the display rests at stop points, so leaving the mode among computed steps
    // moves on to the next one, or to the latest step. The test comes after the step, so at least
    // one step is taken even from a stop point.
    if (!state.stepMode && !state.AtLatestStep()) {
        g_previousStep = g_currentStep;
        do {
            StepForward(state, window, -1);
        } while (!state.AtLatestStep() && !state.IsStopPoint(g_currentStep));
        ShowStep(state, window, g_currentStep);
    }
    MarkChangesToNextStop(state, window);
    window.RefreshDrawingDisplay();
    UpdateStepControls(state, window);
}

void OnClearAll(RunState& state, RunWindow& window) {
    CSpreadSheet* grid = window.MainGrid();
    GridRedrawScope redraw(grid);
    g_currentStep = 0;
    // Step 0 keeps its entry in the history and is also the only stop point left, the state from
    // which a new run starts.
    state.stepHistory.resize(1, 0.0);
    state.eventQueue.clear();
    state.stopPoints.assign(1, 0);
    ClearOperationLog(state.operationLog);
    window.ClearMagentaHighlight();
    window.ClearYellowHighlight();
    window.SyncButtonCells();
    ResetElementsAndSources(state, grid);
    RedrawCurrentSourceCell(state, window);
    window.RefreshDrawingDisplay();
    MarkChangesToNextStop(state, window);
    window.EnableControl(runctl::kTimeChartButton, false);
    UpdateStepControls(state, window);
    if (g_rowStateTable) g_rowStateTable->ResetToInitialCounts();
    window.EmptyWatchList();
}

void OnReplayOpr(RunState& state, RunWindow& window) {
    CSpreadSheet* grid = window.MainGrid();
    GridRedrawScope redraw(grid);
    ErrorMgr localErrors;
    // Reading needs somewhere to report errors; without a list in the run, a local one takes them
    // and is dropped on return.
    ErrorMgr& errors = state.errors ? *state.errors : localErrors;
    // The queue is emptied and the file read; when it gives events the
    // operation log starts empty, since the replay logs them anew.
    const OprReadResult read = LoadOprFileForReplay(window.DrawingFolder(), state.eventQueue, state.operationLog, errors);
    // Returns before anything is reset, so the computed steps and the display stay as they were,
    // though the event queue has been emptied.
    if (!read.hasEvents) {
        PrintResourceLine(runctl::kReplayFailedText);
        return;
    }

    // The queue and the operation log are not cleared here as in OnClearAll, because the load has
    // just prepared them for this replay.
    state.stopPoints.assign(1, 0);
    state.stepHistory.resize(1, 0.0);
    g_currentStep = 0;
    ResetElementsAndSources(state, grid);
    if (g_rowStateTable) g_rowStateTable->ResetToInitialCounts();
    RedrawCurrentSourceCell(state, window);
    window.EmptyWatchList();

    // The history must be back at step 0 by now, since events are applied only at the latest step.
    // The first due group may be applied here, ahead of the run below.
    const double x = NextEventTime(state, window, 0);
    window.EnableControl(runctl::kRunButton, x > 0);
    window.EnableControl(runctl::kRunForwardButton, x > 0);
    window.EnableControl(runctl::kResetButton, false);
    window.EnableControl(runctl::kStepBackButton, false);
    if (x > 0) {
        char buffer[64];
        // Intervals under 0.1 need the second decimal: 0.05 is shown as 0.05, and 2.5 as 2.5.
        std::snprintf(buffer, sizeof buffer, x < 0.1 ? "%.02f" : "%.01f", x);
        window.SetControlText(runctl::kIntervalText, buffer + LoadResourceText(kSecondsUnitText));
    }
    window.ClearMagentaHighlight();
    window.ClearYellowHighlight();
    window.SyncButtonCells();

    // Computes the whole replay first; OnReset then takes the display back to step 0 and keeps the
    // computed steps for stepping through. Its own redraw scope finds redraw already off and
    // leaves it so.
    RunUntilStable(state, window, nullptr);
    OnReset(state, window);
    window.EraseCheckMarkers();
    // A file whose reading stopped at a faulty line was replayed only up to
    // that line: that is not reported as a finished replay.
    PrintResourceLine(read.stopped() ? runctl::kReplayFailedText : runctl::kReplayDoneText);
}
