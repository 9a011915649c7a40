#include "foundation/IncludedDrawings.h"

#include "platform/product/project/WelkoProject.h"

std::vector<WelkoProjectDrawing*> IncludedProjectDrawings(WelkoProject* project) {
    std::vector<WelkoProjectDrawing*> drawings;
    if (!project) return drawings;
    for (int i = 0; i < WELKOPJM_DrawingCount(project); ++i) {
        WelkoProjectDrawing* drawing = KARVOPJT_DrawingAt(project, i);
        bool included = false;
        if (KARVOPJT_DrawingIncluded(drawing, included) && included) drawings.push_back(drawing);
    }
    return drawings;
}
