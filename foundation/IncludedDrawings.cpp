/*
 * Filters a project's drawings down to those marked included, either as a list or for a single
 * drawing looked up by name in the current project.
 */
#include "foundation/IncludedDrawings.h"

#include "platform/product/project/WelkoProject.h"

std::vector<WelkoProjectDrawing*> IncludedProjectDrawings(WelkoProject* project) {
    std::vector<WelkoProjectDrawing*> drawings;
    if (!project) return drawings;
    for (int i = 0; i < WELKOPJM_DrawingCount(project); ++i) {
        WelkoProjectDrawing* drawing = KARVOPJT_DrawingAt(project, i);
        bool included = false;
        // The flag counts only when the call itself succeeds, so a drawing whose state cannot be
        // read is left out.
        if (KARVOPJT_DrawingIncluded(drawing, included) && included) drawings.push_back(drawing);
    }
    return drawings;
}

WelkoProjectDrawing* IncludedProjectDrawing(const std::string& drawing) {
    WelkoProject* project = KARVOPJT_CurrentProject();
    if (!project) return nullptr;
    WelkoProjectDrawing* found = KARVOPJT_DrawingByName(project, drawing);
    bool included = false;
    return found && KARVOPJT_DrawingIncluded(found, included) && included ? found : nullptr;
}
