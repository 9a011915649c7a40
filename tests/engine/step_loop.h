#pragma once
// The parts of one step of a run over the elements a set tracks
// (engine/run/ActiveElementSet.h) and one power source, as the run control
// takes them, for the test circuits: the time to the next event, the advance
// of time, and the evaluation. Needs no test framework.

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/ActiveElementSet.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"

namespace enginetest {

// The smallest positive time any element of the set or the source asks for;
// -1 when nothing is pending.
inline double NextEventOf(ActiveElementSet& active, const CDengen& source) {
    double r = active.NextTimerExpiry(-1);
    const double t = source.TimeToSwitch();
    if (t > 0 && (r <= 0 || t < r)) r = t;
    return r;
}

// Counts the step, starts it, then advances the step's elements and the
// source by the interval rounded to hundredths (not at all when that is
// below 0.01 s).
inline void AdvanceAll(ActiveElementSet& active, CDengen& source, double x) {
    ++g_currentStep;
    active.BeginStep();
    const double dt = round2(x);
    if (dt >= 0.01) {
        active.ForEachInStep([dt](CSymbolState& e) { e.AdvanceTime(dt); });
        source.AdvanceTime(dt);
    }
}

// Evaluates the step's elements in element order, then commits the source's
// switch.
inline void EvaluateAll(ActiveElementSet& active, CDengen& source, CSpreadSheet* grid) {
    active.EvaluateStep(grid);
    source.CommitSwitch(grid);
}

} // namespace enginetest
