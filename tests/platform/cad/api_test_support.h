/*
 * Builds drawing contents for tests through the host's object API: each object is constructed, set
 * up, added to its table or block, and closed again. The helpers share no state; they take the
 * database and hand back ids, so a test reaches an object later through its id. The entity helpers
 * all end in appendToModelSpace, which closes the entity, so its pointer is not used after that
 * call. A failed EXPECT is reported and the helper goes on.
 */
#pragma once
// Small drawings built in code for the tests of the host's object API.

#include "platform/cad/db/XqDbApi.h"

#include <gtest/gtest.h>

#include <string>

namespace apitest {

inline std::string fixturePath(const std::string& name) {
    return std::string(TORVIK_SOURCE_DIR) + "/tests/fixtures/cad/" + name;
}

// Adds a layer (closed afterwards); its id.
inline XqDbObjectId addLayer(XqDbDatabase& db, const std::string& name, bool frozen = false, bool off = false,
                             bool locked = false) {
    XqDbLayerTable* table = nullptr;
    EXPECT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForWrite, table), eOk);
    XqDbLayerTableRecord* layer = XQRX10_LayerRecordConstruct();
    EXPECT_EQ(XQRX10_RecordSetName(layer, name), eOk);
    XQRX10_LayerSetFrozen(layer, frozen);
    XQRX10_LayerSetOff(layer, off);
    XQRX10_LayerSetLocked(layer, locked);
    XqDbObjectId id;
    EXPECT_EQ(XQRX10_LayerTableAddGetId(table, layer, id), eOk);
    XQRX10_CloseObject(layer);
    XQRX10_CloseObject(table);
    return id;
}

// Appends an entity to "*Model_Space" and closes it; its id.
inline XqDbObjectId appendToModelSpace(XqDbDatabase& db, XqDbEntity* entity) {
    XqDbBlockTable* blocks = nullptr;
    EXPECT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    XqDbBlockTableRecord* space = nullptr;
    EXPECT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForWrite, space), eOk);
    // The table serves only to find the space record, so it is closed before the append.
    XQRX10_CloseObject(blocks);
    XqDbObjectId id;
    EXPECT_EQ(XQRX10_AppendEntityToBlock(space, entity, id), eOk);
    XQRX10_CloseObject(entity);
    XQRX10_CloseObject(space);
    return id;
}

// The line runs from (0, y) to (10, y), so a caller can recognise it later by y alone.
inline XqDbObjectId addLine(XqDbDatabase& db, const std::string& layer = "0", double y = 0.0) {
    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, &db);
    XQRX10_LineSetStart(line, XqGePoint3d(0, y, 0));
    XQRX10_LineSetEnd(line, XqGePoint3d(10, y, 0));
    EXPECT_EQ(XQRX10_EntitySetLayer(line, layer), eOk);
    return appendToModelSpace(db, line);
}

// Defines the block (empty) when missing; its id.
inline XqDbObjectId defineBlock(XqDbDatabase& db, const std::string& name) {
    XqDbBlockTable* blocks = nullptr;
    EXPECT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForWrite, blocks), eOk);
    XqDbObjectId id;
    // Looking first lets several references share one block: the id comes from the lookup when the
    // name exists, and from the add otherwise.
    if (XQRX10_SymbolTableIdByName(blocks, name, id) != eOk) {
        XqDbBlockTableRecord* block = XQRX10_BlockRecordConstruct();
        XQRX10_RecordSetName(block, name);
        EXPECT_EQ(XQRX10_SymbolTableAdd(blocks, block, id), eOk);
        XQRX10_CloseObject(block);
    }
    XQRX10_CloseObject(blocks);
    return id;
}

inline XqDbObjectId addBlockReference(XqDbDatabase& db, const std::string& block, const XqGePoint3d& at) {
    const XqDbObjectId blockId = defineBlock(db, block);
    XqDbBlockReference* reference = XQRX10_BlockReferenceConstruct();
    XQRX10_EntitySetDatabaseDefaults(reference, &db);
    EXPECT_EQ(XQRX10_BlockRefSetDefinitionId(reference, blockId), eOk);
    XQRX10_BlockRefSetPosition(reference, at);
    return appendToModelSpace(db, reference);
}

// Opens for write, erases, closes.
inline void eraseObject(XqDbObjectId id) {
    XqDbObject* object = nullptr;
    // ASSERT leaves only this helper, so the calling test goes on after a failure here.
    ASSERT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object), eOk);
    EXPECT_EQ(XQRX10_EraseObject(object), eOk);
    XQRX10_CloseObject(object);
}

// A null id counts as not closed, and testing it first keeps object() from being used on it.
inline bool isClosed(XqDbObjectId id) {
    return !id.isNull() && !id.object()->isReadEnabled();
}

} // namespace apitest
