/*
 * Draws and erases the lines between linked pins, stores the pair text in an attribute of a
 * symbol, and looks up pins, layers and block references. Functions that open objects close them
 * again before returning; OpenModelSpace is the exception and hands its record out open. No state
 * is kept between calls. New entities follow one ownership rule: once appended they belong to the
 * drawing and are closed, and if the append fails they are deleted.
 */
#include "extraction/PinThruDrawing.h"

#include "extraction/NetConnectivity.h"
#include "extraction/TextCompare.h"
#include "platform/cad/core/XqGeometryOps.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/product/symbols/PinPick.h"

namespace {

constexpr double kPinThruTextHeight = 1.0;

// Puts an attribute open for write on the layer with the text and height.
void SetPinThruText(XqDbAttribute* attribute, const std::string& text) {
    XQRX10_TextSetString(attribute, text);
    XQRX10_TextSetHeight(attribute, kPinThruTextHeight);
    XQRX10_EntitySetLayer(attribute, kPinThruLayer);
}

} // namespace

// The caller must close the record it gets. The block table serves just the look-up and is closed
// here whether or not the record opened.
XqDbBlockTableRecord* OpenModelSpace(XqDbDatabase* database, XqOpenMode mode) {
    XqDbBlockTable* table = nullptr;
    if (!database || XQRX10_BlockTable(database, kForRead, table) != eOk || !table) return nullptr;
    XqDbBlockTableRecord* modelSpace = nullptr;
    // The pointer is set back to null on failure, so callers need to test nothing but the pointer.
    if (XQRX10_SymbolTableOpenRecord(table, "*Model_Space", mode, modelSpace) != eOk) modelSpace = nullptr;
    XQRX10_CloseObject(table);
    return modelSpace;
}

void EraseEntities(const XqObjectIdArray& ids) {
    for (XqDbObjectId id : ids) {
        XqDbEntity* entity = nullptr;
        if (XQRX10_OpenEntity(id, kForWrite, entity) != eOk || !entity) continue;
        XQRX10_EraseObject(entity);
        // Erasing does not end the opening, so the entity still has to be closed.
        XQRX10_CloseObject(entity);
    }
}

std::string WithoutSeparators(std::string text, char separator) {
    std::erase(text, separator);
    return text;
}

// With '-' as the separator "K-1--" becomes "K-1": separators inside the text stay, and a text of
// separators alone becomes empty.
std::string TrimTrailingSeparators(std::string text, char separator) {
    while (!text.empty() && text.back() == separator) text.pop_back();
    return text;
}

bool LayerExists(XqDbDatabase* database, const std::string& name) {
    XqDbLayerTable* table = nullptr;
    if (!database || XQRX10_LayerTable(database, kForRead, table) != eOk || !table) return false;
    const bool has = XQRX10_SymbolTableHas(table, name);
    XQRX10_CloseObject(table);
    return has;
}

bool AddPinThruLine(XqDbDatabase* database, const XqGePoint3d& start, const XqGePoint3d& end,
                    const std::string& layer, XqDbObjectId& lineId) {
    lineId = XqDbObjectId();
    // Both checks come before the line is constructed, so this exit has nothing to delete.
    if (XQRX10_PointDistance(start, end) <= g_pointTolerance || !LayerExists(database, layer)) return false;
    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, database);
    XQRX10_LineSetStart(line, start);
    XQRX10_LineSetEnd(line, end);
    XQRX10_EntitySetLayer(line, layer);
    XqDbBlockTableRecord* modelSpace = OpenModelSpace(database, kForWrite);
    if (!modelSpace || XQRX10_AppendEntityToBlock(modelSpace, line, lineId) != eOk) {
        if (modelSpace) XQRX10_CloseObject(modelSpace);
        // The line did not get into the model space and is still owned here, so it is deleted and
        // not closed. The id is reset in case the append wrote to it.
        XQRX10_DeleteObject(line);
        lineId = XqDbObjectId();
        return false;
    }
    XQRX10_CloseObject(line);
    XQRX10_CloseObject(modelSpace);
    return XQRX10_IdIsValid(lineId);
}

bool WritePinThruAttribute(XqDbObjectId symbol, const std::string& text) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(symbol, kForRead, object) != eOk || !object) return false;
    XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    if (!reference) {
        XQRX10_CloseObject(object);
        return false;
    }
    // An attribute of the tag already there gets the text.
    XqDbObjectId found;
    if (XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(reference)) {
        // The first match ends the loop through its condition. The iterator still steps once after
        // the match, which does not matter because the id is already saved.
        for (; !XQRX10_ObjectIteratorDone(it) && !XQRX10_IdIsValid(found); XQRX10_ObjectIteratorStep(it)) {
            XqDbAttribute* attribute = nullptr;
            const XqDbObjectId id = XQRX10_ObjectIteratorObjectId(it);
            if (XQRX10_OpenAttribute(id, kForRead, attribute) != eOk || !attribute) continue;
            if (XQCORE10_WildcardMatch(XQRX10_AttributeTag(attribute), kPinThruTag, true)) found = id;
            XQRX10_CloseObject(attribute);
        }
        XQRX10_DeleteObject(it);
    }
    if (XQRX10_IdIsValid(found)) {
        // The symbol itself is not changed on this path, so its read opening ends before the
        // attribute is opened for write.
        XQRX10_CloseObject(reference);
        XqDbAttribute* attribute = nullptr;
        if (XQRX10_OpenAttribute(found, kForWrite, attribute) != eOk || !attribute) return false;
        SetPinThruText(attribute, text);
        XQRX10_CloseObject(attribute);
        return true;
    }
    // None: a new one at the insertion point.
    bool appended = false;
    // Appending an attribute changes the block reference, which is open for read only, so it is
    // upgraded first. If that fails, nothing is constructed and the result is false.
    if (XQRX10_UpgradeOpen(reference) == eOk) {
        XqDbAttribute* attribute = XQRX10_AttributeConstruct();
        XQRX10_EntitySetDatabaseDefaults(attribute, XQRX10_ObjectDatabase(reference));
        XQRX10_TextSetNormal(attribute, XQRX10_BlockRefVectorValue(reference));
        XQRX10_TextSetPosition(attribute, XQRX10_BlockRefPosition(reference));
        XQRX10_AttributeSetTag(attribute, kPinThruTag);
        XQRX10_AttributeSetInvisible(attribute, true);
        // This follows the database defaults, so that the layer set here is the one that stays.
        SetPinThruText(attribute, text);
        XqDbObjectId id;
        appended = XQRX10_BlockRefAppendAttribute(reference, attribute, id) == eOk;
        if (appended) XQRX10_CloseObject(attribute);
        else XQRX10_DeleteObject(attribute);
    }
    XQRX10_CloseObject(reference);
    return appended;
}

// The ids go behind those already in the list, which is not cleared first.
bool CollectModelSpaceBlockRefs(XqDbDatabase* database, XqObjectIdArray& ids) {
    XqDbBlockTableRecord* modelSpace = OpenModelSpace(database, kForRead);
    if (!modelSpace) return false;
    if (XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(modelSpace)) {
        for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
            const XqDbObjectId id = XQRX10_ObjectIteratorObjectId(it);
            XqDbObject* object = nullptr;
            if (XQRX10_OpenObject(id, kForRead, object) != eOk || !object) continue;
            if (XQRX10_CastBlockReference(object)) ids.push_back(id);
            XQRX10_CloseObject(object);
        }
        XQRX10_DeleteObject(it);
    }
    XQRX10_CloseObject(modelSpace);
    return true;
}

// The reference is closed again before the return and just its position is handed out. When the
// result is false, position keeps its old value.
bool OpenBlockReference(XqDbObjectId id, XqGePoint3d& position) {
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(id, kForRead, object) != eOk || !object) return false;
    const XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    if (reference) position = XQRX10_BlockRefPosition(reference);
    XQRX10_CloseObject(object);
    return reference != nullptr;
}

bool FindPinPosition(const XqDbBlockReference* symbol, XqGePoint3d& point, const std::string& side) {
    if (side.size() != 1) return false;
    QbuitPinList* pins = QBUIT_PinList(symbol);
    bool found = false;
    // A match ends the loop through its condition and not by a return, so that the pin list is
    // freed below. With pins "P1" and "P2", side "2" takes the point of "P2".
    for (int i = 0; i < QBUIT_PinCount(pins) && !found; ++i) {
        const std::string name = QBUIT_PinName(pins, i);
        if (name.empty() || tvkext::UpperAscii(name.back()) != tvkext::UpperAscii(side[0])) continue;
        point = QBUIT_PinPoint(pins, i);
        found = true;
    }
    QBUIT_FreePinList(pins);
    return found;
}
