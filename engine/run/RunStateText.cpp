/*
 * Builds the one-line run summary by formatting the shown and the latest step alike, then adding
 * the stop points in list order and the ending.
 */
#include "engine/run/RunStateText.h"

#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"

#include <cstdio>

namespace {

std::string StepAt(const RunState& state, std::uint32_t step) {
    char buffer[96];
    // Only the finished sum is rounded, so a time of 1.014 reads 1.01.
    std::snprintf(buffer, sizeof buffer, "step %u at %.2f s", static_cast<unsigned>(step),
                  round2(ElapsedTimeAtStep(state.stepHistory, step)));
    return buffer;
}

const char* EndText(RunEnd end) {
    switch (end) {
    case RunEnd::Stable: return "the last run ended stable (nothing pending)";
    case RunEnd::StopPoint: return "the last run ended at a stop point";
    case RunEnd::Oscillation: return "the last run ended on an oscillation";
    case RunEnd::Watch: return "the last run was ended by the watch";
    case RunEnd::None: break;
    }
    // Reached by None through its break, and by a value outside the enumerators.
    return "no run yet";
}

} // namespace

std::string DescribeRunState(const RunState& state) {
    std::string text = "shown " + StepAt(state, g_currentStep) + ", latest " + StepAt(state, state.LatestStep()) +
                       "; stop points";
    for (std::size_t i = 0; i < state.stopPoints.size(); ++i)
        text += (i == 0 ? " " : ", ") + std::to_string(state.stopPoints[i]);
    return text + "; " + EndText(state.lastRunEnd);
}
