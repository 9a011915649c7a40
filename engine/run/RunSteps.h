#pragma once
// The steps of a run: the step being shown, at which histories record, and
// the step shown before the last move (elements redraw only what differs from
// it). The run control moves both.

#include <cstdint>
#include <vector>

extern std::uint32_t g_currentStep;
extern std::uint32_t g_previousStep;

// The time of step n from the step intervals (entry i is the interval from
// step i - 1 to step i): the sum of intervals 1..n when 0 < n < size, else 0.
double ElapsedTimeAtStep(const std::vector<double>& stepIntervals, std::uint32_t n);
