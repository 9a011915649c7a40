#pragma once
// The texts the route lists show per route element: OPTION1, OPTION2, the
// timer setting and the kind label, worked out from the extraction store.
// Describing also takes terminals out of the routes and puts a route of the
// operator alone ahead of the first route that passes a cam switch's or push
// button's contact.

#include "engine/routes/RouteSearch.h"
#include "extraction/ExtractionStore.h"

#include <map>
#include <set>
#include <string>
#include <tuple>

struct RouteElementText {
    std::string option1;
    std::string option2;
    std::string timerSetting;   // SETTING1 of the timer coil that drives the element
    std::string kindLabel;
};

// One element of a route as the lists count it: its symbol and its pins in
// either order.
struct RouteElementId {
    SymKey key;
    int lowPin = 0;
    int highPin = 0;
    explicit RouteElementId(const RouteElement& e);
    friend bool operator<(const RouteElementId& a, const RouteElementId& b) {
        return std::tie(a.key, a.lowPin, a.highPin) < std::tie(b.key, b.lowPin, b.highPin);
    }
};

using RouteElementTexts = std::map<RouteElementId, RouteElementText>;

// Describes the elements of the routes in order into texts (an element met
// again is passed over). Routes may be inserted (owned by the list like the
// others) and terminals are removed from them.
void DescribeRouteElements(const CHelper& store, RouteLists& routes, RouteElementTexts& texts);
