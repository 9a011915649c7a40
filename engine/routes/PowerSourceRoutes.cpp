/*
 * Copies a source's page record and keeps the records' route ranges in step when a row is
 * inserted.
 */
#include "engine/routes/PowerSourceRoutes.h"

#include <cstddef>

void CopyPowerSourceRoutes(PowerSourceRoutes& target, const PowerSourceRoutes& source) {
    target.name = source.name;
    target.firstRoute = source.firstRoute;
    target.lastRoute = source.lastRoute;
    target.switchOnAtStart = source.switchOnAtStart;
    target.colourIndex = source.colourIndex;
    target.key = source.key;
    target.poleGroups = source.poleGroups;
}

void ShiftRouteRanges(std::vector<PowerSourceRoutes>& records, std::int32_t a) {
    std::size_t i = 0;
    while (i < records.size() && !(records[i].firstRoute <= a && a <= records[i].lastRoute)) ++i;
    if (i == records.size()) return;
    records[i].lastRoute += 1;
    // Later records shift unchecked, so they must stand in route order: ranges 0-2 and 3-5 with a
    // = 1 become 0-3 and 4-6.
    for (++i; i < records.size(); ++i) {
        records[i].firstRoute += 1;
        records[i].lastRoute += 1;
    }
}
