/*
 * Records the off, frozen and locked states of a drawing's layers so that a command can change
 * them and put them back. SaveLayerStates has to run first, because the other two functions reach
 * the layers only through the ids in the snapshot. Both of them go through ChangeLayer, which
 * opens one layer at a time for write. Unlocking leaves the snapshot itself unchanged, so the same
 * list serves the later restore.
 */
#include "foundation/LayerState.h"

#include "platform/cad/db/XqDbApi.h"

bool SaveLayerStates(CLayerStateList& snapshot, XqDbDatabase* database) {
    XqDbLayerTable* table = nullptr;
    if (XQRX10_LayerTable(database, XQCORE10_OpenForRead, table) != XQCORE10_StatusOk) return false;
    XqDbSymbolTableIterator* it = XQRX10_NewSymbolTableIterator(table, 1, 1);
    XQRX10_CloseObject(table);
    if (!it) return false;
    for (; !XQRX10_TableIteratorDone(it); XQRX10_TableIteratorStep(it, 1, 1)) {
        const XqDbObjectId id = XQRX10_TableIteratorRecordId(it);
        // Starts with all three states false and is appended even if the open below fails, which
        // keeps one entry per table record.
        CLayerState state(id, false, false, false);
        XqDbObject* object = nullptr;
        if (XQRX10_OpenObject(id, XQCORE10_OpenForRead, object) == XQCORE10_StatusOk) {
            if (XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object)) {
                state.off = XQRX10_LayerIsOff(layer);
                state.frozen = XQRX10_LayerIsFrozen(layer);
                state.locked = XQRX10_LayerIsLocked(layer);
            }
            XQRX10_CloseObject(object);
        }
        // Appending means a list reused without clearing holds a layer twice; on restore the later
        // entry wins.
        snapshot.push_back(state);
    }
    XQRX10_DeleteObject(it);
    return true;
}

namespace {

// Opens the saved layer for write and hands it to change; passes over a
// layer that cannot be opened. The layer is closed on every path.
template <class Change>
void ChangeLayer(const CLayerState& state, Change change) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(state.layer, XQCORE10_OpenForWrite, object) != XQCORE10_StatusOk) return;
    if (XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object)) change(layer);
    XQRX10_CloseObject(object);
}

} // namespace

bool RestoreLayerStates(const CLayerStateList& snapshot) {
    for (const CLayerState& state : snapshot) {
        ChangeLayer(state, [&state](XqDbLayerTableRecord* layer) {
            XQRX10_LayerSetOff(layer, state.off);
            XQRX10_LayerSetFrozen(layer, state.frozen);
            XQRX10_LayerSetLocked(layer, state.locked);
        });
    }
    return true;
}

bool UnlockAllLayers(const CLayerStateList& snapshot, bool all) {
    for (const CLayerState& state : snapshot) {
        ChangeLayer(state, [all](XqDbLayerTableRecord* layer) {
            XQRX10_LayerSetLocked(layer, false);
            // Without all, frozen and off layers keep those states and only the lock is removed.
            if (all) {
                XQRX10_LayerSetFrozen(layer, false);
                XQRX10_LayerSetOff(layer, false);
            }
        });
    }
    return true;
}
