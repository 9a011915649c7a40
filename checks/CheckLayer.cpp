/*
 * Makes a drawing ready to take check marks. EnsureCheckLayer registers the application name first
 * and gives up if that fails, then looks up the layer and creates and styles it only when it is
 * missing. It is handed to SetCheckLayerService during static initialisation, which is how marker
 * insertion reaches it.
 */
#include "checks/CheckLayer.h"

#include "foundation/CheckMarker.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/symbols/ModelSpace.h"

namespace {

// Adds a new application record of that name to the table open for read.
bool AddAppRecord(XqDbRegAppTable* table, const std::string& name) {
    XqDbRegAppTableRecord* record = XQRX10_RegAppRecordConstruct();
    if (!record) return false;
    XqDbObjectId id;
    // The table is raised to write only once the record has its name. Until the add succeeds the
    // record belongs to this function and is deleted on failure; afterwards the database owns it
    // and it is only closed.
    if (XQRX10_RecordSetName(record, name) != XQCORE10_StatusOk || XQRX10_UpgradeOpen(table) != XQCORE10_StatusOk ||
        XQRX10_SymbolTableAdd(table, record, id) != XQCORE10_StatusOk) {
        XQRX10_DeleteObject(record);
        return false;
    }
    XQRX10_CloseObject(record);
    return true;
}

// Marker insertion finds the check layer through this service.
const bool g_registered = (SetCheckLayerService(&EnsureCheckLayer), true);

} // namespace

bool RegisterAppName(const std::string& name, XqDbDatabase* database) {
    if (!database) {
        if (XQCORE10_FindTableRecord("APPID", name.c_str())) return true;
        return XQCORE10_RegisterAppName(name.c_str()) == RTNORM;
    }
    XqDbRegAppTable* table = nullptr;
    if (XQRX10_RegAppTable(database, XQCORE10_OpenForRead, table) != XQCORE10_StatusOk) return false;
    const bool ready = XQRX10_SymbolTableHas(table, name) || AddAppRecord(table, name);
    XQRX10_CloseObject(table);
    return ready;
}

bool EnsureCheckLayer(XqDbDatabase* database, XqDbObjectId& layerId) {
    (void)g_registered;
    if (!RegisterAppName(kCheckApplication, database)) return false;
    // Looks the layer up without creating it, so that an existing layer returns here and keeps its
    // own colour and linetype.
    if (QBSUP_GetOrCreateLayer(database, kCheckLayerName, 0, layerId)) return true;
    if (!QBSUP_GetOrCreateLayer(database, kCheckLayerName, 1, layerId)) return false;

    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(layerId, XQCORE10_OpenForWrite, object) != XQCORE10_StatusOk) return false;
    XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object);
    if (!layer) {
        XQRX10_CloseObject(object);
        return false;
    }
    XqDbLinetypeTable* linetypes = nullptr;
    if (XQRX10_LinetypeTable(database, XQCORE10_OpenForRead, linetypes) == XQCORE10_StatusOk) {
        XqDbObjectId hidden;
        // A drawing without this linetype is no failure: the layer keeps the one it was created
        // with.
        if (XQRX10_SymbolTableIdByName(linetypes, "HIDDEN", hidden) == XQCORE10_StatusOk && !hidden.isNull())
            XQRX10_LayerSetLinetype(layer, hidden);
        XQRX10_CloseObject(linetypes);
    }
    XQRX10_LayerSetColorIndex(layer, 6);
    XQRX10_CloseObject(object);
    return true;
}
