#pragma once
// The context of one model build or one route-list export: what the route
// search needs beside the extraction store -- the pin connection points,
// the route highlight geometry while the main window's routes are traced,
// and whether the shorted-bus question may still be asked.

#include "extraction/PinPointList.h"
#include "extraction/SymKey.h"
#include "platform/cad/core/XqGeometry.h"

#include <cstdint>
#include <map>
#include <memory_resource>
#include <string>

class RouteHighlightData;
class RouteSymbolIndex;

// The point tolerance of a simulation start (read by the net joining).
constexpr double kBuildPointTolerance = 0.0002;

// symbol -> pin number -> connection point (a copy made from the store's
// pinPositions lies in memory of its own)
using PinPointMap = std::pmr::map<SymKey, PinPointList>;

struct BuildContext {
    std::int32_t mode = 0;                        // given by the caller
    std::map<std::string, std::string> reserved;  // kept for the build, unused by the search
    // The highlight geometry; present only while the main window's routes
    // are traced (not owned).
    RouteHighlightData* routeHighlight = nullptr;
    PinPointMap pinPoints;                        // copy of the store's pinPositions
    // The pin points read in place of pinPoints when set: the store's own
    // pinPositions while its routes are traced, not copied (not owned).
    const PinPointMap* pinPointSource = nullptr;
    // The symbol index of the store whose routes are traced, gathered once
    // for every search of a start and for its element making (not owned);
    // when null, each search gathers its own.
    const RouteSymbolIndex* symbolIndex = nullptr;
    // 1 while the shorted-bus question may still be asked; the model build
    // sets it before tracing, the route-list export leaves it 0.
    std::uint8_t askShort = 0;
};

// Mode as given, both maps empty, askShort 0, no highlight data, pin point
// source or symbol index; the point
// tolerance becomes 0.0002; the progress counter is reset and a progress
// window still open from before is closed.
void InitBuildContext(BuildContext& context, int mode);
// Frees the maps; no pin point source or symbol index is left.
void ReleaseBuildContext(BuildContext& context);
