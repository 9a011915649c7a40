#pragma once
// One step of simulated time: advance the elements that can change and every
// source by the interval, let them evaluate, apply the changes of conduction,
// and record the step.

#include <cstdint>

class RunWindow;
struct RunState;

// Starts the step of the elements that can change (ActiveElementSet), logs
// the operations requested at this instant, then advances those elements and
// every source by round2(x). An interval that rounds below 0.01 advances
// nothing (and logs nothing, so the operation is logged once time moves).
// Returns the rounded interval.
double AdvanceSimulationTime(RunState& state, RunWindow& window, double x);

// Every element that can change evaluates, in element order; every source
// commits a due switch, in page order; then the conduction pass.
void EvaluateStep(RunState& state, RunWindow& window);

// Moves one step on. A negative x is replaced by the next event time. While
// replaying computed steps the display moves one step; at the latest step
// with nothing pending (x is -1) only the magenta marks are cleared;
// otherwise a new step of interval x is computed and appended. Afterwards
// the watch-stop flag tells whether the watch window stops the run.
void StepForward(RunState& state, RunWindow& window, double x);
