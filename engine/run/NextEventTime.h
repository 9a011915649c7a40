#pragma once
// When the circuit next needs a step: the elements' pending timers (asked of
// the elements that can change only, see ActiveElementSet), the
// power sources' switch delays, and, when nothing is pending, the next due
// group of operation-file events.

#include <vector>

class CDengen;
class CSymbolState;
class RunWindow;
struct RunState;

// Starting from x: every positive time an element asks for (TimeToNextEvent)
// and every pending source switch's remaining delay that is smaller than the
// value, or replaces a non-positive value, becomes the value. The smallest
// positive time, or x when none is positive.
double NextTimerExpiry(const std::vector<CSymbolState*>& elements, const std::vector<CDengen*>& sources, double x);
// The same over the run's elements, asking only those that can change (an
// element at rest has no timer running): the same value.
double NextTimerExpiry(RunState& state, double x);

// x when x > 0 or the display is not at the latest step. Otherwise the next
// timer; with none pending, the front events of the queue that share one
// operation interval are applied (an event with an empty interval field
// alone) and the timers are asked again; when still nothing is pending the
// rest of the queue is dropped. This is the only place where queued
// operation-file events are applied.
double NextEventTime(RunState& state, RunWindow& window, double x);
