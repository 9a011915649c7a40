#pragma once
// The person at the screen at a simulation start, for the tests and the
// benchmarks that build a store over whole projects: every drawing, every
// power source listed, switched on at the start.

#include "extraction/PowerSourceDialogs.h"

#include <string>
#include <vector>

namespace exttest {

// Dialog hooks giving those answers; the lines the source list showed are
// kept in *shown when it is given.
inline PowerSourceDialogHooks AnswerEverySource(std::vector<std::string>* shown = nullptr) {
    PowerSourceDialogHooks hooks;
    hooks.askDrawingScope = [](int& choice) {
        choice = 2;
        return true;
    };
    hooks.chooseSources = [shown](const std::vector<std::string>& lines, std::vector<unsigned>& chosen, int& check) {
        if (shown) *shown = lines;
        for (unsigned i = 0; i < lines.size(); ++i) chosen.push_back(i);
        check = 1;
        return true;
    };
    return hooks;
}

} // namespace exttest
