#pragma once
// The shorted-bus check (check 7005): for every power source of the
// project, the wiring that joins two of its poles without passing a load,
// reported as one fault per group of touching wire pieces in each drawing.

#include "checks/ShortRouteSearch.h"

#include <map>
#include <string>
#include <vector>

class CMyZoom;

// Source key ("L1-L2", "R-S-T": the line-number texts of its poles) -> the
// routes of its searches. Sources with the same key share one entry.
using ShortRouteMap = std::map<std::string, ShortRouteList>;

// The keys of the sources whose search passed the bound of its chain steps
// (in the order met); their routes are those found before the bound.
struct ShortCollectStats {
    std::vector<std::string> boundedSources;
};

void CollectShortRoutes(ShortRouteMap& routes, ShortCollectStats* stats = nullptr,
                        std::size_t stepLimit = kShortSearchStepLimit);

// Evaluates the check over the store: appends one route item per fault and
// reports it; gives the number of faults reported.
int RunShortCheck(CMyZoom& store, std::size_t stepLimit = kShortSearchStepLimit);
// The same over the run's shared store; 0 without one.
int RunShortCheck();
// The check's evaluator as the check callbacks install it.
void EvaluateShortCheck(CMyZoom& store);
