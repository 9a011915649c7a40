#pragma once
// The run's state as one text for a person or a script: the step shown and
// the latest one with the simulated time of each, the stop points, and how
// the last run ended.

#include <string>

struct RunState;

// "shown step 2 at 1.01 s, latest step 5 at 1.04 s; stop points 0, 1, 5;
// the last run ended at a stop point" (stable, on an oscillation, by the
// watch; "no run yet" before the first).
std::string DescribeRunState(const RunState& state);
