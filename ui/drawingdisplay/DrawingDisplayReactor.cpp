/*
 * Acts on the drawing that becomes current by passing it to the drawing display; the other three
 * events go only to the base class. The view filter is applied first, and the redraw follows only
 * for a project drawing whose name differs from the last one redrawn.
 */
#include "ui/drawingdisplay/DrawingDisplayReactor.h"

#include "ui/drawingdisplay/DrawingDisplay.h"

#include "platform/product/project/WelkoProject.h"

#include <strings.h>

#include <vector>

void CollectProjectDrawingPaths(std::vector<std::string>& paths);

void CModReactor::documentCreated(XqApDocument* document) { XqApDocManagerReactor::documentCreated(document); }

void CModReactor::documentToBeDestroyed(XqApDocument* document) {
    XqApDocManagerReactor::documentToBeDestroyed(document);
}

void CModReactor::documentActivated(XqApDocument* document) { XqApDocManagerReactor::documentActivated(document); }

void CModReactor::documentBecameCurrent(XqApDocument* document) {
    XqApDocManagerReactor::documentBecameCurrent(document);
    // The switches a refresh makes to draw into a drawing and back are not
    // the user's.
    if (!m_window || IsDrawingDisplayRefreshing()) return;
    if (!m_window->ShowsAllDrawings()) m_window->ReapplyViewFilterForCurrentDrawing();
    if (!document || !QBPRJ_ProjectIsOpen()) return;
    const std::string& name = XQRX10_DocumentFileName(document);
    // Asked before the project's paths are collected, so that coming back to the same drawing
    // costs no listing.
    if (strcasecmp(name.c_str(), m_lastRedrawn.c_str()) == 0) return;
    std::vector<std::string> paths;
    CollectProjectDrawingPaths(paths);
    bool inProject = false;
    for (const std::string& p : paths) inProject = inProject || strcasecmp(p.c_str(), name.c_str()) == 0;
    if (!inProject) return;
    RefreshDrawingDisplay(m_window, document, true);
    // Set only after a redraw: switching from A to a drawing outside the project and back leaves
    // A's marks as they are.
    m_lastRedrawn = name;
}
