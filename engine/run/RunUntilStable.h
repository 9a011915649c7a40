#pragma once
// Running until the circuit is stable: step on through every pause,
// recording a stop point after each step that a pause of 0.02 s or more
// follows, until nothing is pending, the watch condition or the watch window
// stops the run, or the state pattern of an earlier step recurs for the
// fifth time (an oscillation).

#include <vector>

class CSymbolState;
class RunWindow;
struct RunState;

// Changes due within this many seconds of each other settle within one run
// of steps.
inline constexpr double kSettleWindow = 0.02;
// A run stops at this many recurrences of an earlier state pattern.
inline constexpr int kOscillationRepeats = 4;

// With a watch list, the run also stops at the first stop point at which
// "some member is on" differs from the start. The display is brought to the
// step reached.
void RunUntilStable(RunState& state, RunWindow& window, const std::vector<CSymbolState*>* watchList);
