/*
 * Looks up the title of a drawing, preferring the sheet title over the drawing title, and resolves
 * a symbol to its drawing first where needed.
 */
#include "checks/SheetTitle.h"

#include "extraction/TextCompare.h"
#include "foundation/FeatureFlags.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SheetData.h"

namespace {
// A title is read into a buffer of 256 characters.
constexpr std::size_t kTitleMax = 255;
}

std::string SheetTitleOfDrawing(const std::string& drawingPath) {
    std::string title;
    if (IsFromToEnabled()) {
        std::string sheet;
        if (KARVOZWT_SheetTitle(drawingPath, sheet)) title = tvkext::CutUtf8(sheet, kTitleMax);
    }
    // Reached with from-to wiring off, after a failed lookup, and also when the sheet title was
    // found but is empty.
    if (title.empty()) {
        std::string drawing;
        if (KARVOZWT_DrawingTitle(drawingPath, drawing)) title = tvkext::CutUtf8(drawing, kTitleMax);
    }
    return title;
}

std::string SheetTitleOfSymbol(const EntityRef& symbol) {
    return SheetTitleOfDrawing(KARVOACS_EntityRefDrawingPath(symbol));
}
