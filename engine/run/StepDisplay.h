#pragma once
// What the main window shows of the steps: the elements at the step shown,
// the marks of what changes before the next stop, the grid controls, and
// the run buttons with the next interval.

#include <cstdint>
#include <string>

class RunWindow;
struct RunState;

// The unit text after the interval shown.
inline constexpr unsigned kSecondsUnitText = 7912;

// When the step differs from g_previousStep, every element and the first
// source redraw themselves for g_currentStep, with the grid's redraw off.
void ShowStep(RunState& state, RunWindow& window, std::uint32_t step);
// Every element's grid controls, locked unless the latest step is shown.
void UpdateAllGridControls(RunState& state, RunWindow& window);
// Clears the magenta marks and writes the page status column; while
// replaying, every element that changes before the target (the next step in
// step mode, else the next stop point) is marked magenta.
void MarkChangesToNextStop(RunState& state, RunWindow& window);
// The back, reset and run buttons, and the next interval shown in 4765.
void UpdateStepControls(RunState& state, RunWindow& window);
// "%.02f%s" for 0 < value < 0.02, else "%.01f%s", of max(value, 0) and the
// unit text.
std::string FormatNextInterval(double value);
