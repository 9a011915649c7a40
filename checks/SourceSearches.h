#pragma once
// The searches that the drawing-level checks run for the power sources of a
// project: each source's key (the line-number texts of its poles, "L1-L2" or
// "R-S-T") and the endpoints of each of its searches.

#include "checks/RouteSearchContext.h"
#include "extraction/PowerSource.h"

#include <string>
#include <vector>

// The poles of one search; a two-terminal source's search has no third.
struct SourceEndpoints {
    EntityRef from, to, third;
    bool hasThird = false;
    bool threeTerminal = false;
};

struct SourceSearches {
    std::string key;
    std::vector<SourceEndpoints> searches;
};

// The two-terminal sources (pairs t0, t1: one search from t0 to t1 when
// fromFirst, else from t1 to t0), then the three-terminal ones (triples t0,
// t1, t2: from t0 to t2 beside t1 with the three-terminal flag, from t1 to
// t0 beside t2, from t2 to t1 beside t0), in list order.
std::vector<SourceSearches> PowerSourceSearches(const std::vector<PowerSourceTerminal>& two,
                                                const std::vector<PowerSourceTerminal>& three, bool fromFirst);

// Sets the context's endpoints for the search.
void SetSourceEndpoints(RouteSearchContext& context, const SourceEndpoints& search);
