#pragma once
// CModReactor: the document-manager reactor of the main window. When the
// user switches to another drawing of the project it redraws that drawing's
// marks once (the first switch to each drawing after another one), and,
// while the grid shows only the rows of the current drawing, applies that
// row filter again.

#include "platform/cad/db/XqApDocManager.h"

#include <string>

class DrawingDisplayWindow;

class CModReactor : public XqApDocManagerReactor {
public:
    explicit CModReactor(DrawingDisplayWindow* window) : m_window(window) {}
    ~CModReactor() override = default;

    const char* rxClassName() const override { return "CModReactor"; }
    void documentCreated(XqApDocument* document) override;
    void documentToBeDestroyed(XqApDocument* document) override;
    void documentActivated(XqApDocument* document) override;
    void documentBecameCurrent(XqApDocument* document) override;

    // The file name of the document last redrawn ("" before the first).
    const std::string& lastRedrawn() const { return m_lastRedrawn; }

private:
    DrawingDisplayWindow* m_window;
    std::string m_lastRedrawn;
};
