/*
 * Cuts the flat terminal lists into sources of two or three consecutive terminals, gives each its
 * key and searches, and loads one such search into a route search context.
 */
#include "checks/SourceSearches.h"

#include "platform/product/symbols/KarvoAccess.h"

namespace {

EntityRef TerminalRef(const PowerSourceTerminal& t) {
    return EntityRef(t.drawingPath, KARVOACS_HandleFromText(t.handle));
}

} // namespace

std::vector<SourceSearches> PowerSourceSearches(const std::vector<PowerSourceTerminal>& two,
                                                const std::vector<PowerSourceTerminal>& three, bool fromFirst) {
    std::vector<SourceSearches> out;
    // A leftover terminal is dropped: with five, i takes 0 and 2 and the fifth is unused. Writing
    // i + 1 < size avoids the unsigned wrap that size - 1 would have on an empty list.
    for (std::size_t i = 0; i + 1 < two.size(); i += 2) {
        const EntityRef r0 = TerminalRef(two[i]), r1 = TerminalRef(two[i + 1]);
        SourceSearches s{two[i].lineNumberText + "-" + two[i + 1].lineNumberText, {}};
        s.searches.push_back(fromFirst ? SourceEndpoints{r0, r1, EntityRef(), false, false}
                                     : SourceEndpoints{r1, r0, EntityRef(), false, false});
        out.push_back(std::move(s));
    }
    for (std::size_t i = 0; i + 2 < three.size(); i += 3) {
        const EntityRef r0 = TerminalRef(three[i]), r1 = TerminalRef(three[i + 1]), r2 = TerminalRef(three[i + 2]);
        SourceSearches s{
            three[i].lineNumberText + "-" + three[i + 1].lineNumberText + "-" + three[i + 2].lineNumberText, {}};
        // Over the three searches each pole is once the start, once the goal and once the third;
        // the first alone carries the three-terminal flag.
        s.searches = {{r0, r2, r1, true, true}, {r1, r0, r2, true, false}, {r2, r1, r0, true, false}};
        out.push_back(std::move(s));
    }
    return out;
}

void SetSourceEndpoints(RouteSearchContext& context, const SourceEndpoints& search) {
    if (search.hasThird)
        SetEndpoints3(context, search.from, search.to, search.third, search.threeTerminal);
    else
        SetEndpoints(context, search.from, search.to);
}
