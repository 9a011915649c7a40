#include "foundation/ModelSpaceEntities.h"

#include "platform/cad/db/XqDbApi.h"

bool ForEachModelSpaceEntity(XqDbDatabase* database, const std::function<void(XqDbEntity*)>& visit) {
    if (!database) return false;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, XQCORE10_OpenForRead, table) != XQCORE10_StatusOk) return false;
    XqDbBlockTableRecord* model = nullptr;
    const XqStatus opened = XQRX10_SymbolTableOpenRecord(table, "*Model_Space", XQCORE10_OpenForRead, model);
    XQRX10_CloseObject(table);
    if (opened != XQCORE10_StatusOk) return false;
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(model);
    for (; it && !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_ObjectIteratorOpenEntity(it, XQCORE10_OpenForRead, entity) != XQCORE10_StatusOk) continue;
        visit(entity);
        XQRX10_CloseObject(entity);
    }
    if (it) XQRX10_DeleteObject(it);
    XQRX10_CloseObject(model);
    return true;
}
