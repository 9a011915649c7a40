#pragma once
// The sneak-circuit check (check 7006): for every power source of the
// project, the symbols that two routes through loads cross in opposite
// directions, reported as one fault per source and drawing.

#include "checks/SneakRouteSearch.h"

#include <map>
#include <string>
#include <vector>

class CMyZoom;

// Source key ("L1-L2", "R-S-T") -> the crossings of its searches by drawing.
// Sources with the same key (one supply drawn on each sheet) are kept
// together under it.
using SneakCrossingMap = std::map<std::string, SneakCrossings>;

// The keys of the sources whose search passed the bound of its chain steps
// (in the order met); their crossings are judged from the routes found
// before the bound.
struct SneakCollectStats {
    std::vector<std::string> boundedSources;
    // Summed over the searches of every source.
    std::size_t chainSteps = 0;
    std::size_t routes = 0;
    std::size_t memoEntries = 0;
};

void CollectSneakRoutes(SneakCrossingMap& crossings, SneakCollectStats* stats = nullptr,
                        std::size_t stepLimit = kSneakSearchStepLimit);

// Evaluates the check over the store: appends one route item per source key
// and drawing and reports it; gives the number of faults reported.
int RunSneakCircuitCheck(CMyZoom& store, std::size_t stepLimit = kSneakSearchStepLimit);
// The same over the run's shared store; 0 without one.
int RunSneakCircuitCheck();
// The check's evaluator as the check callbacks install it.
void EvaluateSneakCircuitCheck(CMyZoom& store);
