/*
 * Builds small drawings through the host's object API and cleans the host up between tests. The
 * builders open a container, construct and fill an object, add it and close everything again,
 * since an object left open would block later opens. They return object ids, which remain usable
 * after the close, and tests use these to change, erase or inspect the objects. Failing calls go
 * through Check, which throws, so a broken set-up ends the test at once.
 */
#pragma once
// Shared set-up of the host-document tests: drawings made through the host's
// object API, a temporary folder, and a clean host after every test.

#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoSettings.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "support/ProjectBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace hostdoc {

// Throws because the helpers return values, and the ASSERT macros of GoogleTest work only in
// functions returning void. GoogleTest reports the exception as a failure of the running test.
inline void Check(XqStatus status, const std::string& what) {
    if (status != eOk) throw std::runtime_error(what + ": " + XqStatusText(status));
}

// A layer with the given states; its id.
inline XqDbObjectId AddLayer(XqDbDatabase* db, const std::string& name, bool off = false, bool frozen = false,
                             bool locked = false, int color = 7) {
    XqDbLayerTable* table = nullptr;
    // The table is held for write until the end of the function, so the caller must not have it
    // open.
    Check(XQRX10_LayerTable(db, kForWrite, table), "layer table");
    XqDbLayerTableRecord* record = XQRX10_LayerRecordConstruct();
    XQRX10_RecordSetName(record, name);
    XQRX10_LayerSetColorIndex(record, color);
    XQRX10_LayerSetOff(record, off);
    XQRX10_LayerSetFrozen(record, frozen);
    XQRX10_LayerSetLocked(record, locked);
    XqDbObjectId id;
    Check(XQRX10_LayerTableAddGetId(table, record, id), "add layer " + name);
    // The database owns the record after the add; closing it ends the access but does not destroy
    // it.
    XQRX10_CloseObject(record);
    XQRX10_CloseObject(table);
    return id;
}

struct LayerFlags {
    bool off, frozen, locked;
    // Compares the three flags member by member, which is what EXPECT_EQ needs.
    bool operator==(const LayerFlags&) const = default;
};

inline LayerFlags FlagsOf(XqDbObjectId id) {
    // Reads through the id without opening the layer, so it also works for an erased one. An id of
    // another type gives a null cast and throws.
    const XqDbLayerTableRecord* layer = XqDbLayerTableRecord::cast(id.object());
    if (!layer) throw std::runtime_error("not a layer");
    return {XQRX10_LayerIsOff(layer), XQRX10_LayerIsFrozen(layer), XQRX10_LayerIsLocked(layer)};
}

// Writes all three flags, so a false clears a flag that was set. The id must be that of a layer
// which nobody holds open.
inline void SetFlags(XqDbObjectId id, LayerFlags flags) {
    XqDbObject* object = nullptr;
    Check(XQRX10_OpenObject(id, kForWrite, object), "open layer");
    XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object);
    XQRX10_LayerSetOff(layer, flags.off);
    XQRX10_LayerSetFrozen(layer, flags.frozen);
    XQRX10_LayerSetLocked(layer, flags.locked);
    XQRX10_CloseObject(object);
}

inline void Erase(XqDbObjectId id) {
    XqDbObject* object = nullptr;
    Check(XQRX10_OpenObject(id, kForWrite, object), "open for erase");
    // Erasing needs the write open above. The erased object is still closed like any other, and
    // its id can still be asked whether it is erased.
    Check(XQRX10_EraseObject(object), "erase");
    XQRX10_CloseObject(object);
}

// Returns the model space open for write; the caller has to close it.
inline XqDbBlockTableRecord* OpenModelSpace(XqDbDatabase* db) {
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(db, kForRead, table), "block table");
    XqDbBlockTableRecord* modelSpace = nullptr;
    XqStatus status = XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, modelSpace);
    XQRX10_CloseObject(table);
    // The status is checked only after the table is closed, so a throw here does not leave the
    // table open.
    Check(status, "model space");
    return modelSpace;
}

// The block must already be open for write and stays open, so a caller can add several lines in a
// row.
inline XqDbObjectId AddLine(XqDbBlockTableRecord* block, XqDbDatabase* db, XqGePoint3d from, XqGePoint3d to) {
    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, db);
    XQRX10_LineSetStart(line, from);
    XQRX10_LineSetEnd(line, to);
    XqDbObjectId id;
    Check(XQRX10_AppendEntityToBlock(block, line, id), "add line");
    XQRX10_CloseObject(line);
    return id;
}

// A line in model space.
inline XqDbObjectId AddModelLine(XqDbDatabase* db, XqGePoint3d from, XqGePoint3d to) {
    XqDbBlockTableRecord* modelSpace = OpenModelSpace(db);
    XqDbObjectId id = AddLine(modelSpace, db, from, to);
    XQRX10_CloseObject(modelSpace);
    return id;
}

// A block definition holding `lines` short lines.
inline XqDbObjectId AddBlock(XqDbDatabase* db, const std::string& name, int lines = 1) {
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(db, kForWrite, table), "block table");
    XqDbBlockTableRecord* record = XQRX10_BlockRecordConstruct();
    XQRX10_RecordSetName(record, name);
    XqDbObjectId id;
    Check(XQRX10_SymbolTableAdd(table, record, id), "add block " + name);
    // Line i runs from x = -1 to x = 1 at y = i, so five lines lie at y = 0 to 4. The record is
    // still open for write from its construction.
    for (int i = 0; i < lines; ++i) AddLine(record, db, {-1.0, double(i), 0}, {1.0, double(i), 0});
    XQRX10_CloseObject(record);
    XQRX10_CloseObject(table);
    return id;
}

// A symbol: a model-space reference to the block with an IDENT attribute.
inline XqDbObjectId AddSymbol(XqDbDatabase* db, const std::string& block, XqGePoint3d at,
                              const std::string& ident = "LAMP") {
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(db, kForRead, table), "block table");
    XqDbObjectId blockId;
    XqStatus found = XQRX10_SymbolTableIdByName(table, block, blockId);
    XQRX10_CloseObject(table);
    // Throws for an unknown block, so AddBlock has to come first. The table is already closed at
    // this point.
    Check(found, "block " + block);
    XqDbBlockTableRecord* modelSpace = OpenModelSpace(db);
    XqDbBlockReference* ref = XQRX10_BlockReferenceConstruct();
    XQRX10_EntitySetDatabaseDefaults(ref, db);
    XQRX10_BlockRefSetDefinitionId(ref, blockId);
    XQRX10_BlockRefSetPosition(ref, at);
    XqDbObjectId id;
    // The reference joins the model space first; the attribute is then appended to a reference
    // that is part of the database.
    Check(XQRX10_AppendEntityToBlock(modelSpace, ref, id), "add reference");
    XqDbAttribute* attribute = XQRX10_AttributeConstruct();
    XQRX10_EntitySetDatabaseDefaults(attribute, db);
    XQRX10_AttributeSetTag(attribute, "IDENT");
    XQRX10_TextSetString(attribute, ident);
    XQRX10_TextSetPosition(attribute, at);
    XqDbObjectId attributeId;
    Check(XQRX10_BlockRefAppendAttribute(ref, attribute, attributeId), "add IDENT");
    XQRX10_CloseObject(attribute);
    XQRX10_CloseObject(ref);
    XQRX10_CloseObject(modelSpace);
    return id;
}

// A drawing file with one layer named `marker` (to tell the files apart).
inline void WriteDrawing(const std::string& path, const std::string& marker = "FROM_FILE") {
    XqDbDatabase db(true, true);
    AddLayer(&db, marker);
    Check(db.saveAs(path), "save " + path);
}

inline bool HasLayer(XqDbDatabase* db, const std::string& name) {
    // A null database or a missing layer table counts as not having the layer.
    return db && db->layerTable() && db->layerTable()->has(name);
}

inline void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps line ends exactly as given, and an existing file is replaced. The stream
    // closes on return, so the text is on disk for the next reader.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A clean host for every test: no documents, no project, default system
// variables, the default product settings.
class HostDocTest : public ::testing::Test {
protected:
    // GoogleTest runs this after a failed assertion as well. A derived fixture with its own
    // TearDown has to call it, or open documents and changed settings reach the next test.
    void TearDown() override {
        XqApDocManager::instance().takeQueuedCommands();
        XqApDocManager::instance().closeAll();
        QBPRJ_CloseProject();
        SymForgetReadDrawings();
        XQRX10_SetWorkingDatabase(nullptr);
        WELKOPM_SetProductSettingsPath("");
        XqResetSystemVariables();
    }
    std::string TempPath(const std::string& name) const { return m_tmp.file(name); }

    // As a base member it outlives TearDown and the members of derived fixtures.
    torvik_test::TempFolder m_tmp{"hostdoc"};
};

} // namespace hostdoc
