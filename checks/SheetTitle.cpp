#include "checks/SheetTitle.h"

#include "foundation/FeatureFlags.h"
#include "platform/product/symbols/SheetData.h"

std::string SheetTitleOfDrawing(const std::string& drawingPath) {
    std::string title;
    if (IsFromToEnabled() && !KARVOZWT_SheetTitle(drawingPath, title)) title.clear();
    if (title.empty() && !KARVOZWT_DrawingTitle(drawingPath, title)) title.clear();
    return title;
}
