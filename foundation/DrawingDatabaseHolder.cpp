/*
 * Finds a drawing's database by trying the cheapest source first: an open document, then the open
 * project, then the file itself. The holder's two flags record which source it was, and release
 * reads them to decide whether to delete the database, give it back to the project or just forget
 * it.
 */
#include "foundation/DrawingDatabaseHolder.h"

#include "foundation/HostDocument.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"

DrawingDatabaseHolder::~DrawingDatabaseHolder() { ReleaseDrawingDatabase(*this); }

void OpenDrawingDatabase(DrawingDatabaseHolder& holder, const std::string& path) {
    // Whatever the holder had is let go first, so every path that finds nothing leaves it empty.
    ReleaseDrawingDatabase(holder);

    if (XqApDocument* document = FindOpenDocument(path)) {
        // Neither flag is set: the document keeps its database, and release only clears the
        // pointer.
        holder.database = XQRX10_DocumentDatabase(document);
        return;
    }

    if (QBPRJ_ProjectIsOpen()) {
        WelkoProjectDrawing* drawing = KARVOPJT_DrawingByName(KARVOPJT_CurrentProject(), path);
        bool included = false;
        // With a project open, a drawing it doesn't include ends the search here, without trying
        // the file.
        if (!KARVOPJT_DrawingIncluded(drawing, included) || !included) return;
        XqDbDatabase* database = nullptr;
        if (KARVOPJT_ReadDrawingDatabase(drawing, database) && database) {
            // The read database carries a hold for this holder; it is given
            // back on release like a lent one.
            holder.database = database;
            holder.releaseThroughProject = true;
        } else if ((database = KARVOPJT_LoadedDatabase(path)) != nullptr) {
            holder.database = database;
            holder.releaseThroughProject = true;
        }
    }

    if (!holder.database) {
        XqDbDatabase* database = XQRX10_DatabaseConstruct(0, 1);
        if (!database) return;
        if (XQRX10_ReadDrawingFile(database, path.c_str(), 3, "") == XQCORE10_StatusOk) {
            holder.database = database;
            holder.owned = true;
        } else {
            // The failed read leaves a database that no holder has taken, so it is deleted at
            // once.
            XQRX10_DeleteObject(database);
        }
    }
}

void ReleaseDrawingDatabase(DrawingDatabaseHolder& holder) {
    if (holder.owned && holder.database) XQRX10_DeleteObject(holder.database);
    if (holder.releaseThroughProject && holder.database) KARVOPJT_ReleaseDatabase(holder.database);
    // Clearing the pointer and both flags makes a second release do nothing, as when the
    // destructor follows an explicit one.
    holder.database = nullptr;
    holder.owned = false;
    holder.releaseThroughProject = false;
}
