#pragma once
// The host's lines over the product's drawing-check framework: how a check
// run hands the drawings to the checks, the checks registered, the faults of
// the last run, showing and zooming to one of them, and the end of the run.
// They work on the checker context that the product's add-on created.

#include "host/ScriptLine.h"
#include "host/SessionOutput.h"

#include <vector>

namespace host {

struct CheckLine {
    const char* name;
    const char* usage;
    const char* help;
    void (*run)(const ScriptLine& line, SessionOutput& out);
};

// The check lines, in the order help lists them.
const std::vector<CheckLine>& CheckLineTable();

} // namespace host
