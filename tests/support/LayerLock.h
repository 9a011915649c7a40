#pragma once
// Test helper: locks a layer of a drawing, so that what lies on it cannot be
// written; false when the layer cannot be had.

#include "platform/cad/db/XqDbApi.h"

#include <string>

namespace torvik_test {

inline bool LockLayer(XqDbDatabase* database, const std::string& name) {
    XqDbLayerTable* table = nullptr;
    if (XQRX10_LayerTable(database, kForRead, table) != eOk || !table) return false;
    XqDbLayerTableRecord* layer = nullptr;
    const bool found = XQRX10_SymbolTableOpenRecord(table, name, kForWrite, layer) == eOk && layer;
    if (found) {
        XQRX10_LayerSetLocked(layer, true);
        XQRX10_CloseObject(layer);
    }
    XQRX10_CloseObject(table);
    return found;
}

} // namespace torvik_test
