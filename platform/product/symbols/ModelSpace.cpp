/*
 * Adds new entities to a database's model space and finds or makes layers by name. Every table or
 * record opened here is closed again on each path, and failure shows as a null id or false.
 */
#include "platform/product/symbols/ModelSpace.h"

XqDbObjectId QBSUP_AddEntityToModelSpace(XqDbDatabase* database, XqDbEntity* entity) {
    if (!database || !entity || entity->database()) return XqDbObjectId();
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, kForRead, table) != eOk) return XqDbObjectId();
    XqDbBlockTableRecord* modelSpace = nullptr;
    XqStatus status = XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, modelSpace);
    // Closed before the status is checked, so the failure return leaves nothing open.
    XQRX10_CloseObject(table);
    if (status != eOk) return XqDbObjectId();
    XqDbObjectId id;
    if (XQRX10_AppendEntityToBlock(modelSpace, entity, id) != eOk) id = XqDbObjectId();
    XQRX10_CloseObject(modelSpace);
    return id;
}

bool QBSUP_GetOrCreateLayer(XqDbDatabase* database, const std::string& name, int create, XqDbObjectId& layerId) {
    layerId = XqDbObjectId();
    if (!database || name.empty()) return false;
    XqDbLayerTable* table = nullptr;
    if (XQRX10_LayerTable(database, kForRead, table) != eOk) return false;
    if (XQRX10_SymbolTableIdByName(table, name, layerId) == eOk) {
        XQRX10_CloseObject(table);
        return true;
    }
    layerId = XqDbObjectId();
    bool ok = false;
    // The table is opened for read and upgraded only when a layer must be added; finding an
    // existing layer needs no write access.
    if (create && XQRX10_UpgradeOpen(table) == eOk) {
        XqDbLayerTableRecord* layer = XQRX10_LayerRecordConstruct();
        XQRX10_RecordSetName(layer, name);
        if (XQRX10_LayerTableAddGetId(table, layer, layerId) == eOk) {
            XQRX10_CloseObject(layer);
            ok = true;
        } else {
            // A record the table did not take is deleted, not closed, and the id is cleared so
            // false always comes with a null id.
            XQRX10_DeleteObject(layer);
            layerId = XqDbObjectId();
        }
    }
    XQRX10_CloseObject(table);
    return ok;
}
