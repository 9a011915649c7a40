/*
 * Finds the open document of a drawing file by comparing file names without regard to case, trying
 * the current document before walking the others.
 */
#include "foundation/HostDocument.h"

#include "platform/cad/db/XqApDocManager.h"
#include "platform/os/OsString.h"

namespace {

bool HasFileName(const XqApDocument* document, const std::string& path) {
    return document && lstrcmpiW(XQCORE10_FileNameChars(XQRX10_DocumentFileName(document)), path.c_str()) == 0;
}

} // namespace

XqApDocument* FindOpenDocument(const std::string& path) {
    XqApDocManager* manager = XQRX10_DocumentManager();
    XqApDocument* current = XQRX10_CurrentDocument(manager);
    if (HasFileName(current, path)) return current;

    XqApDocumentIterator* it = XQRX10_NewDocumentIterator(manager);
    if (!it) return nullptr;
    XqApDocument* found = nullptr;
    for (; !XQRX10_DocIteratorDone(it); XQRX10_DocIteratorStep(it)) {
        XqApDocument* document = XQRX10_DocIteratorDocument(it);
        if (HasFileName(document, path)) {
            found = document;
            break;
        }
    }
    // The iterator belongs to this function, so the loop leaves by break rather than return to
    // reach this deletion.
    XQRX10_DeleteObject(it);
    return found;
}
