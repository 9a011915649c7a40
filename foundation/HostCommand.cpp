/*
 * Moves the keyboard focus to the host's main window when there is one, then passes the text to
 * the current document, if any.
 */
#include "foundation/HostCommand.h"

#include "platform/cad/db/XqApDocManager.h"
#include "platform/gui/WelkoUi.h"

void SendCommandToHost(const std::string& text) {
    if (CWnd* main = QBMFC_HostMainWindow()) main->SetFocus();
    XqApDocManager* manager = XQRX10_DocumentManager();
    if (XqApDocument* document = XQRX10_CurrentDocument(manager))
        XQRX10_SendCommandToDocument(manager, document, text.c_str(), 1, 0, 0);
}
