#pragma once
// Marker blocks in drawings: a reference to a marker block (the lamp marker
// "LAMP_ON") on the check layer, tagged with the extended data
// {1001 "DWG_CHECK", 1000 ""} by which the display and the checks find and
// erase their marks.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"

#include <string>

class MarkerBlockFiles;

class XqDbDatabase;

// The block name of the lamp marker.
constexpr const char* kLampMarkerBlock = "LAMP_ON";
// The application name of every mark the system draws.
constexpr const char* kCheckApplication = "DWG_CHECK";

// Makes the check layer and the application name ready in a database and
// gives the layer's id; false when either cannot be had. The drawing checks
// provide it (EnsureCheckLayer) and register it when they are loaded;
// without it no marker can be placed.
using CheckLayerService = bool (*)(XqDbDatabase* database, XqDbObjectId& layerId);
void SetCheckLayerService(CheckLayerService service);
CheckLayerService GetCheckLayerService();

// What an insertion of a marker came to. NoBlockFile: the database lacks
// the block and the product's settings name no file for it (through the same
// MarkerBlockFiles, another marker of that block in that database fails the
// same way, with nothing changed but the check layer made ready).
enum class MarkerInsertion { Inserted, Failed, NoBlockFile };

// Inserts a reference to the named block at the point, on the check layer,
// in the colour index, tagged as a mark; scaled by the drawing's scale value
// in X and Y when scaleFlag is set. A block the database lacks is loaded from
// the file the product's settings name for it (looked up through
// `blockFiles`). Nothing is inserted when the check layer cannot be had, the
// name is empty, or any step fails.
MarkerInsertion InsertCheckMarker(XqDbDatabase* database, const std::string& blockName, const XqGePoint3d& point,
                                  int colorIndex, bool scaleFlag, MarkerBlockFiles& blockFiles);
// The same, the settings read afresh.
MarkerInsertion InsertCheckMarker(XqDbDatabase* database, const std::string& blockName, const XqGePoint3d& point,
                                  int colorIndex, bool scaleFlag);

// Puts the lamp marker, in the colour index, on the symbol with that handle
// in the current document's drawing (at its insertion point, unscaled).
// Nothing happens when the handle names no symbol of it.
void ShowLampMarker(const std::string& handleText, int colorIndex);
