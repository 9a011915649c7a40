/*
 * Holds the two step globals and sums intervals into a time, giving 0 beyond the history.
 */
#include "engine/run/RunSteps.h"

std::uint32_t g_currentStep = 0;
std::uint32_t g_previousStep = 0;

double ElapsedTimeAtStep(const std::vector<double>& stepIntervals, std::uint32_t n) {
    if (n == 0 || n >= stepIntervals.size()) return 0.0;
    double sum = 0.0;
    for (std::uint32_t i = 1; i <= n; ++i) sum += stepIntervals[i];
    return sum;
}
