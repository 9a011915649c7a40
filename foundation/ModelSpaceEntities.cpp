/*
 * Walks a drawing's model space and lends its entities, open for read, to a visitor one at a time.
 * Both walks get the block record from OpenModelSpace and keep it open until the last entity is
 * done. They differ only in where the entities come from: a block iterator, or the ids of those
 * with an application's extended data.
 */
#include "foundation/ModelSpaceEntities.h"

#include "platform/cad/db/XqDbApi.h"

namespace {

// The database's "*Model_Space" open for read, or null.
XqDbBlockTableRecord* OpenModelSpace(XqDbDatabase* database) {
    if (!database) return nullptr;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, XQCORE10_OpenForRead, table) != XQCORE10_StatusOk) return nullptr;
    XqDbBlockTableRecord* model = nullptr;
    const XqStatus opened = XQRX10_SymbolTableOpenRecord(table, "*Model_Space", XQCORE10_OpenForRead, model);
    // The table is closed whether or not the record opened; the record stays open and the caller
    // has to close it.
    XQRX10_CloseObject(table);
    return opened == XQCORE10_StatusOk ? model : nullptr;
}

} // namespace

bool ForEachModelSpaceEntity(XqDbDatabase* database, const std::function<void(XqDbEntity*)>& visit) {
    XqDbBlockTableRecord* model = OpenModelSpace(database);
    if (!model) return false;
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(model);
    // Without an iterator nothing is visited, yet the result is still true.
    for (; it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_ObjectIteratorOpenEntity(it, XQCORE10_OpenForRead, entity) != XQCORE10_StatusOk) continue;
        visit(entity);
        // The walk closes the entity, so the visitor must neither close it nor keep the pointer.
        XQRX10_CloseObject(entity);
    }
    if (it) XQRX10_DeleteObject(it);
    XQRX10_CloseObject(model);
    return true;
}

bool ForEachModelSpaceEntityWithExtendedData(XqDbDatabase* database, const char* application,
                                             const std::function<void(XqDbEntity*)>& visit) {
    XqDbBlockTableRecord* model = OpenModelSpace(database);
    if (!model) return false;
    for (const XqDbObjectId& id : XQRX10_BlockEntitiesWithExtendedData(model, application)) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_OpenEntity(id, XQCORE10_OpenForRead, entity) != XQCORE10_StatusOk) continue;
        visit(entity);
        XQRX10_CloseObject(entity);
    }
    XQRX10_CloseObject(model);
    return true;
}
