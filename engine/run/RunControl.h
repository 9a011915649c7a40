#pragma once
// The run buttons and menu entries of the main window: run, run under a
// wait cursor, run until stable, step back, reset, step mode, clear all and
// the replay of the operation file. Each switches the grid's redraw off for
// its work and gives the previous redraw flag back on every way out.

#include <cstdint>

class RunWindow;
struct RunState;

namespace runctl {
// Texts: the question on Esc during a run, the end of a replay and a
// replay that could not start.
inline constexpr unsigned kCloseOnEscapeText = 1376;
inline constexpr unsigned kReplayDoneText = 7946;
inline constexpr unsigned kReplayFailedText = 7947;
// After this many milliseconds a run keeps the window responsive by pumping
// its messages for at least kPumpSliceMs before each step.
inline constexpr std::uint64_t kResponsiveAfterMs = 4000;
inline constexpr std::uint64_t kPumpSliceMs = 100;
} // namespace runctl

// Run: the next step whatever its interval, then on through changes due
// within 0.02 s; while replaying computed steps, on to the next stop point
// (one step in step mode). Esc answered Yes has the host close the
// simulator; the busy flag and the redraw flag are back before that close
// runs.
void OnRun(RunState& state, RunWindow& window);
// OnRun under a wait cursor.
void OnRunWithWaitCursor(RunState& state, RunWindow& window);
// Run until stable, without a watch list.
void OnRunForward(RunState& state, RunWindow& window);
// One step back; outside step mode on back to the nearest stop point.
void OnStepBack(RunState& state, RunWindow& window);
// The display back to step 0; the computed steps stay.
void OnReset(RunState& state, RunWindow& window);
// The step-mode check box changed to `checked`.
void OnStepMode(RunState& state, RunWindow& window, bool checked);
// Discards every computed step, the event queue, the stop points and the
// operation log, and puts every element and source back to step 0.
void OnClearAll(RunState& state, RunWindow& window);
// Replays the operation file of the drawing folder from step 0.
void OnReplayOpr(RunState& state, RunWindow& window);

// Dispatches queued messages for at least `milliseconds`, dropping keyboard
// and mouse input, yielding between passes.
void PumpMessagesDiscardingInput(std::uint64_t milliseconds);
// Esc is down while this window or the host's main window is active, and
// the user answers Yes to closing the simulator.
bool EscapeAsksToClose(RunWindow& window);
