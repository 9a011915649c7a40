#pragma once
// The product's sheet data (KARVOZWT): drawing file name, drawing title,
// sheet title, sheet name, drawing properties and the zones of the sheet
// frame, read from the title block (the INSERT of block "TITLE") and the
// DXF custom properties (docs/drawing-conventions.md, section 11).

#include "platform/cad/core/XqGeometry.h"

#include <memory>
#include <string>

class XqDbDatabase;
class WelkoProjectDrawing;
struct WelkoSheetSize;

// The zones of a sheet frame: the sheet from the title block's insertion
// point, its size, cut into columns numbered 1.. from the left and rows
// lettered A.. from the top.
struct KarvoSheetZones {
    XqGePoint3d origin;
    double width = 0.0, height = 0.0;
    int columns = 0, rows = 0;
};
using KarvoSheetZonesPtr = std::unique_ptr<KarvoSheetZones>;

// The file name (path) of a project drawing; false for null or no path.
bool KARVOZWT_DrawingFileName(const WelkoProjectDrawing* drawing, std::string& fileName);
// A DXF custom property of the drawing; false when it has none of the name
// (compared ignoring case) or cannot be read.
bool KARVOZWT_DrawingProperty(const std::string& drawingPath, const std::string& name, std::string& value);
// DWG_TITLE of the title block: true when the attribute exists (also empty).
bool KARVOZWT_DrawingTitle(const std::string& drawingPath, std::string& title);
// The sheet title: the current project's sheet title of the drawing when it
// gives a non-empty one, else SHEET_TITLE of the title block when it exists
// (also empty); false otherwise.
bool KARVOZWT_SheetTitle(const std::string& drawingPath, std::string& title);
// SHEET_SIZE of the title block ("A3"); false when there is none.
bool KARVOZWT_SheetName(const std::string& drawingPath, std::string& name);
bool KARVOZWT_SheetName(const XqDbDatabase* database, std::string& name);

// The zones of a drawing; null when it has no title block with positive
// ZONE_COLS and ZONE_ROWS. The size comes from SHEET_SIZE, else from the
// drawing limits.
KarvoSheetZonesPtr KARVOZWT_ZonesOfDatabase(const XqDbDatabase* database);
KarvoSheetZonesPtr KARVOZWT_ZonesOfDrawingPath(const std::string& drawingPath);
void KARVOZWT_ReleaseZones(KarvoSheetZonesPtr& zones);
// The zone name at a point ("B3"); the sheet size, when given, replaces the
// zones' own. False (name untouched) for null zones or a point off the sheet.
bool KARVOZWT_ZoneNameAtPoint(const KarvoSheetZones* zones, const WelkoSheetSize* sheetSize,
                              const XqGePoint3d& point, std::string& name);
