#pragma once
// One power source's page of routes: its name, the range of its routes in
// the overall route list, whether it is switched on at start, the colour and
// symbol of its first pole and the drawing geometry of its pole nets.

#include "extraction/SymKey.h"
#include "platform/cad/core/XqGeometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The wire geometry of one pole net: drawing path -> wire segments.
using PoleNetGeometry = std::map<std::string, std::vector<XqGeLineSeg2d>>;
// One entry per pole net whose geometry is known, in pole order.
using PoleNetGroups = std::vector<PoleNetGeometry>;

struct PowerSourceRoutes {
    std::string name;                   // "PS2 %s-%s" or "PS3 %s-%s-%s" (line-number texts)
    std::int32_t firstRoute = 0;        // the source's route indices in the overall list
    std::int32_t lastRoute = -1;
    std::uint8_t switchOnAtStart = 0;   // the power-source choice asked to switch on at start
    std::int32_t colourIndex = 6;       // colour index of the first pole
    SymKey key;                         // the first pole's symbol
    PoleNetGroups poleGroups;           // geometry of the pole nets
};

// Member-wise copy.
void CopyPowerSourceRoutes(PowerSourceRoutes& target, const PowerSourceRoutes& source);

// An extra row is inserted at route index a: the first record whose range
// holds a grows by one at its end, every record after it moves down by one.
// Nothing changes when no record holds a.
void ShiftRouteRanges(std::vector<PowerSourceRoutes>& records, std::int32_t a);
