/*
 * Builds a test drawing in one in-memory database, which the builder owns until it is released.
 * Blocks go into the block table, while symbols, wires and wire names are appended to model space.
 * Each of these calls opens the tables it needs and closes them again before it returns the new
 * object's id, so calls can follow one another freely. The one order to keep is that a block is
 * defined before a symbol refers to it; the title block sees to this itself. Checked database
 * failures surface as std::runtime_error, so a test stops at the step that failed.
 */
#include "support/SymbolDrawingBuilder.h"

#include <stdexcept>

namespace {

// Turns a status into an exception whose text is the step and the status text, joined by a colon.
// The pointer is only read during the call, so a caller may pass the c_str() of a temporary
// string.
void Check(XqStatus status, const char* what) {
    if (status != eOk) throw std::runtime_error(std::string(what) + ": " + XqStatusText(status));
}

} // namespace

// The three layers exist from the start because symbol() and wireName() put their entities on
// SYMBOL and SENBAN without creating them.
SymbolDrawingBuilder::SymbolDrawingBuilder() : m_db(XQRX10_DatabaseConstruct(1, 1)) {
    layer("WIRE", 1);
    layer("SENBAN", 3);
    layer("SYMBOL", 7);
}

SymbolDrawingBuilder::~SymbolDrawingBuilder() {
    if (m_db) XQRX10_DeleteObject(m_db);
}

// The caller owns the database from here on. The null left behind keeps the destructor from
// deleting it, and leaves the builder with no drawing, so this has to be the last call that needs
// one.
XqDbDatabase* SymbolDrawingBuilder::release() {
    XqDbDatabase* db = m_db;
    m_db = nullptr;
    return db;
}

void SymbolDrawingBuilder::layer(const std::string& name, int colorIndex) {
    XqDbLayerTable* table = nullptr;
    Check(XQRX10_LayerTable(m_db, kForWrite, table), "layer table");
    // A layer that exists is left as it is, colour included, so repeated calls are harmless:
    // wire() asks for colour 1 each time, yet a layer first made with colour 3 stays 3.
    if (!XQRX10_SymbolTableHas(table, name)) {
        XqDbLayerTableRecord* record = XQRX10_LayerRecordConstruct();
        XQRX10_RecordSetName(record, name);
        XQRX10_LayerSetColorIndex(record, colorIndex);
        XqDbObjectId id;
        Check(XQRX10_LayerTableAddGetId(table, record, id), "add layer");
        XQRX10_CloseObject(record);
    }
    XQRX10_CloseObject(table);
}

XqDbObjectId SymbolDrawingBuilder::block(const std::string& name, const std::vector<XqGePoint2d>& pins,
                                         const AttributeList& attdefs, XqGePoint3d base) {
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(m_db, kForWrite, table), "block table");
    XqDbBlockTableRecord* record = XQRX10_BlockRecordConstruct();
    XQRX10_RecordSetName(record, name);
    record->setOrigin(base);
    XqDbObjectId id;
    Check(XQRX10_SymbolTableAdd(table, record, id), "add block");
    auto addDef = [&](const std::string& tag, const std::string& text, XqGePoint3d at, int flags) {
        XqDbAttributeDefinition* def = XQRX10_AttributeDefinitionConstruct();
        XQRX10_EntitySetDatabaseDefaults(def, m_db);
        def->setTag(tag);
        def->setTextString(text);
        def->setPosition(at);
        def->setHeight(1.0);
        def->setFlags(flags);
        XqDbObjectId defId;
        Check(XQRX10_AppendEntityToBlock(record, def, defId), "add ATTDEF");
        XQRX10_CloseObject(def);
    };
    // A short line so that the block has graphics.
    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, m_db);
    line->setStartPoint({base.x - 2, base.y, 0});
    line->setEndPoint({base.x + 2, base.y, 0});
    XqDbObjectId lineId;
    Check(XQRX10_AppendEntityToBlock(record, line, lineId), "add line");
    XQRX10_CloseObject(line);
    // Pin positions are block coordinates and are not shifted by base. With the default base, pins
    // {0, 0} and {20, 0} of an unrotated, unscaled symbol inserted at (100, 50) land at (100, 50)
    // and (120, 50). Flags 3 against the 1 used below is what makes these definitions constant.
    for (std::size_t i = 0; i < pins.size(); ++i)
        addDef("P" + std::to_string(i + 1), std::to_string(i + 1), {pins[i].x, pins[i].y, 0}, 3);
    double y = -8;
    for (const auto& [tag, text] : attdefs) {
        addDef(tag, text, {base.x + 4, y, 0}, 1);
        y -= 2;
    }
    XQRX10_CloseObject(record);
    XQRX10_CloseObject(table);
    return id;
}

// Attributes are written just as passed: tags are not compared with the block's definitions, and
// definitions left out of the list get no ATTRIB and no default text.
XqDbObjectId SymbolDrawingBuilder::symbol(const std::string& blockName, XqGePoint2d at,
                                          const AttributeList& attributes, const SymbolPlacement& placement) {
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(m_db, kForRead, table), "block table");
    XqDbObjectId blockId;
    XqStatus found = XQRX10_SymbolTableIdByName(table, blockName, blockId);
    XqDbBlockTableRecord* modelSpace = nullptr;
    XqStatus ms = XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, modelSpace);
    // Closed before the two statuses are checked, so a misspelt block name does not throw with the
    // table still open.
    XQRX10_CloseObject(table);
    Check(found, ("block " + blockName).c_str());
    Check(ms, "model space");
    XqDbBlockReference* ref = XQRX10_BlockReferenceConstruct();
    XQRX10_EntitySetDatabaseDefaults(ref, m_db);
    ref->setLayer("SYMBOL");
    XQRX10_BlockRefSetDefinitionId(ref, blockId);
    ref->setPosition({at.x, at.y, 0});
    ref->setRotation(placement.rotation);
    ref->setScaleFactors(placement.scale);
    ref->setNormal(placement.normal);
    XqDbObjectId id;
    Check(XQRX10_AppendEntityToBlock(modelSpace, ref, id), "add INSERT");
    // Attribute texts are stacked in drawing coordinates, whatever the placement's rotation or
    // scale: for a symbol at (100, 100) the first sits at (104, 92), the second at (104, 90).
    double y = at.y - 8;
    for (const auto& [tag, value] : attributes) {
        XqDbAttribute* attribute = XQRX10_AttributeConstruct();
        XQRX10_EntitySetDatabaseDefaults(attribute, m_db);
        attribute->setLayer("SYMBOL");
        XQRX10_AttributeSetTag(attribute, tag);
        XQRX10_TextSetString(attribute, value);
        XQRX10_TextSetPosition(attribute, {at.x + 4, y, 0});
        y -= 2;
        XqDbObjectId attributeId;
        Check(XQRX10_BlockRefAppendAttribute(ref, attribute, attributeId), "add ATTRIB");
        XQRX10_CloseObject(attribute);
    }
    XQRX10_CloseObject(ref);
    XQRX10_CloseObject(modelSpace);
    return id;
}

XqDbObjectId SymbolDrawingBuilder::wire(XqGePoint2d from, XqGePoint2d to, const std::string& layerName) {
    // Makes the layer on demand, so a test can name one of its own.
    layer(layerName, 1);
    XqDbBlockTableRecord* modelSpace = nullptr;
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(m_db, kForRead, table), "block table");
    XqStatus ms = XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, modelSpace);
    XQRX10_CloseObject(table);
    Check(ms, "model space");
    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, m_db);
    line->setLayer(layerName);
    line->setStartPoint({from.x, from.y, 0});
    line->setEndPoint({to.x, to.y, 0});
    XqDbObjectId id;
    Check(XQRX10_AppendEntityToBlock(modelSpace, line, id), "add LINE");
    XQRX10_CloseObject(line);
    XQRX10_CloseObject(modelSpace);
    return id;
}

// Nothing ties the text to a wire except where it is placed.
XqDbObjectId SymbolDrawingBuilder::wireName(XqGePoint2d at, const std::string& text) {
    XqDbBlockTableRecord* modelSpace = nullptr;
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(m_db, kForRead, table), "block table");
    XqStatus ms = XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, modelSpace);
    XQRX10_CloseObject(table);
    Check(ms, "model space");
    XqDbText* t = new XqDbText();
    XQRX10_EntitySetDatabaseDefaults(t, m_db);
    t->setLayer("SENBAN");
    t->setPosition({at.x, at.y, 0});
    t->setHeight(2.5);
    t->setTextString(text);
    XqDbObjectId id;
    Check(XQRX10_AppendEntityToBlock(modelSpace, t, id), "add TEXT");
    XQRX10_CloseObject(t);
    XQRX10_CloseObject(modelSpace);
    return id;
}

XqDbObjectId SymbolDrawingBuilder::title(const AttributeList& attributes) {
    XqDbBlockTable* table = nullptr;
    Check(XQRX10_BlockTable(m_db, kForRead, table), "block table");
    bool defined = XQRX10_SymbolTableHas(table, "TITLE");
    // Closed before block() opens the same table for writing.
    XQRX10_CloseObject(table);
    if (!defined)
        block("TITLE", {}, {{"DWG_TITLE", ""}, {"SHEET_TITLE", ""}, {"SHEET_NO", ""}, {"SHEET_SIZE", "A3"},
                            {"ZONE_COLS", "8"}, {"ZONE_ROWS", "6"}});
    // Each call adds another reference; only the definition is shared.
    return symbol("TITLE", {0, 0}, attributes);
}

void SymbolDrawingBuilder::save(const std::string& path) {
    XqStatus status = XQRX10_DatabaseSaveAs(m_db, path.c_str());
    if (status != eOk)
        throw std::runtime_error(path + ": cannot be saved: " + XQRX10_DatabaseLastError(m_db));
}
