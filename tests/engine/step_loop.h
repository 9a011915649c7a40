#pragma once
// The parts of one step of a run over a list of elements and one power
// source, as the run control takes them, for the test circuits: the time to
// the next event, the advance of time, and the evaluation. Needs no test
// framework.

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"

#include <vector>

namespace enginetest {

// The smallest positive time any element or the source asks for; -1 when
// nothing is pending.
inline double NextEventOf(const std::vector<CSymbolState*>& elements, const CDengen& source) {
    double r = -1;
    auto offer = [&r](double t) {
        if (t > 0 && (r <= 0 || t < r)) r = t;
    };
    for (const CSymbolState* e : elements) offer(e->TimeToNextEvent());
    offer(source.TimeToSwitch());
    return r;
}

// Counts the step, then advances every element and the source by the
// interval rounded to hundredths (not at all when that is below 0.01 s).
inline void AdvanceAll(const std::vector<CSymbolState*>& elements, CDengen& source, double x) {
    ++g_currentStep;
    const double dt = round2(x);
    if (dt >= 0.01) {
        for (CSymbolState* e : elements) e->AdvanceTime(dt);
        source.AdvanceTime(dt);
    }
}

// Evaluates every element in element order, then commits the source's
// switch.
inline void EvaluateAll(const std::vector<CSymbolState*>& elements, CDengen& source, CSpreadSheet* grid) {
    for (CSymbolState* e : elements) e->Evaluate(grid);
    source.CommitSwitch(grid);
}

} // namespace enginetest
