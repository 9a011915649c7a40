// The host's object API: blocks and their entities, block references and
// attributes, lines, texts, polylines, multi-line texts, dictionaries and
// groups.

#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbApiInternal.h"
#include "platform/cad/db/XqDbSharedXData.h"

using namespace xqdb;

namespace {
// The name and text getters return references, so for a null object they need a string that
// outlives the call. They hand out this one, and a caller sees an empty name instead of a dangling
// reference.
const std::string kEmpty;
// Serves XQRX10_GroupEntityIds in the same way: a null group reads as a group without members.
const std::vector<XqDbObjectId> kNoIds;
} // namespace

// =========================================================================
// Blocks
// =========================================================================
XqDbBlockTableRecord* XQRX10_BlockRecordConstruct() { return new XqDbBlockTableRecord(); }

// The block must be in a database and open for write, and the entity must not belong to a database
// yet. On success the entity stays open for write, so the caller still has to close it. On failure
// the id is null, whatever the append wrote into it.
XqStatus XQRX10_AppendEntityToBlock(XqDbBlockTableRecord* block, XqDbEntity* entity, XqDbObjectId& id) {
    // Cleared before the checks, so an early return cannot leave the caller with the id of an
    // earlier append.
    id = XqDbObjectId();
    if (!block || !entity) return eNullObjectPointer;
    if (!block->database()) return eNotInDatabase;
    if (!block->isWriteEnabled()) return eNotOpenForWrite;
    if (entity->database()) return eAlreadyInDb;
    const XqStatus status = block->appendEntity(entity, id);
    if (status != eOk) {
        id = XqDbObjectId();
        return status;
    }
    leaveOpenForWrite(entity);
    return eOk;
}

// The iterator points at the block's own id list and copies nothing, so it must not be used after
// the block record is gone. Erased entities are skipped. The iterator is allocated here and
// nothing here keeps it, so it belongs to the caller.
XqDbBlockIterator* XQRX10_NewBlockEntityIterator(const XqDbBlockTableRecord* block) {
    if (!block) return nullptr;
    return new XqDbObjectIterator(&block->entityIds(), true);
}

// Starts from the database's index of objects carrying data of this application, not from the
// block's entities, so the cost follows the number of marked objects in the whole database. The
// index also covers other blocks and objects that are no entities, hence the test of owner and
// class in the loop.
std::vector<XqDbObjectId> XQRX10_BlockEntitiesWithExtendedData(const XqDbBlockTableRecord* block,
                                                                const char* application) {
    std::vector<XqDbObjectId> out;
    // A null name becomes an empty view, which the next line turns into an empty result. The name
    // "*" also gives an empty result: this function answers for one named application.
    const std::string_view wanted = application ? application : "";
    if (!block || !block->database() || wanted.empty() || wanted == "*") return out;
    const XqDbObjectId owner = block->objectId();
    const std::vector<XqDbObject*>& objects = block->database()->objectsWithExtendedData(wanted);
    out.reserve(objects.size()); // mostly the marks of the model space
    for (XqDbObject* object : objects)
        if (object->ownerId() == owner && XqDbEntity::cast(object)) out.push_back(object->objectId());
    return out;
}

// Returns how many entities were really erased. Those passed over and those whose erase failed are
// not counted, so the result can be smaller than the list found for the same arguments.
std::size_t XQRX10_EraseBlockEntitiesWithExtendedData(const XqDbBlockTableRecord* block, const char* application) {
    std::size_t erased = 0;
    // The ids are gathered into a list of their own before the first erase, so the loop does not
    // depend on what erasing does to the database's index.
    for (const XqDbObjectId& id : XQRX10_BlockEntitiesWithExtendedData(block, application)) {
        XqDbObject* object = id.object();
        // As an open for read and its upgrade decide: one erased meanwhile,
        // open elsewhere or on a locked layer is left.
        if (object->isErased() || object->isWriteEnabled() || object->readCount() > 0 || onLockedLayer(object))
            continue;
        // The write is opened directly, since the conditions for it were tested just above. It is
        // closed again whether or not the erase succeeds; otherwise a failed erase would leave the
        // entity open.
        object->beginWrite();
        if (XQRX10_EraseObject(object, true) == eOk) ++erased;
        object->endWrite();
    }
    return erased;
}

// A null iterator counts as finished, so a loop of done, id and step over a failed construction
// ends at once.
bool XQRX10_ObjectIteratorDone(XqDbObjectIterator* iterator) { return !iterator || iterator->done(); }

void XQRX10_ObjectIteratorStep(XqDbObjectIterator* iterator) {
    if (iterator) iterator->step();
}

XqDbObjectId XQRX10_ObjectIteratorObjectId(XqDbObjectIterator* iterator) {
    return iterator ? iterator->objectId() : XqDbObjectId();
}

XqStatus XQRX10_ObjectIteratorOpenEntity(XqDbObjectIterator* iterator, XqOpenMode mode, XqDbEntity*& entity,
                                         bool openErased) {
    entity = nullptr;
    if (!iterator) return eNullObjectPointer;
    // At the end there is no id to open, and the caller gets eOutOfRange instead of the error for
    // a null id. Asking done() also moves the iterator onto the next id to report, which
    // objectId() then returns.
    if (iterator->done()) return eOutOfRange;
    return XQRX10_OpenEntity(iterator->objectId(), mode, entity, openErased);
}

// =========================================================================
// Entities
// =========================================================================
XqStatus XQRX10_EntitySetDatabaseDefaults(XqDbEntity* entity, const XqDbDatabase* database) {
    if (const XqStatus s = checkWritable(entity); s != eOk) return s;
    if (!database) return eNullObjectPointer;
    entity->setDatabaseDefaults(database);
    return eOk;
}

const std::string& XQRX10_EntityLayerName(const XqDbEntity* entity) { return entity ? entity->layer() : kEmpty; }

// An entity in a database can only be put on a layer its table has. One without a database has no
// table to ask, so its name is stored unchecked.
XqStatus XQRX10_EntitySetLayer(XqDbEntity* entity, const std::string& layer) {
    if (const XqStatus s = checkWritable(entity); s != eOk) return s;
    if (layer.empty()) return eInvalidInput;
    if (const XqDbDatabase* database = entity->database()) {
        const XqDbLayerTable* layers = database->layerTable();
        if (!layers || !layers->has(layer)) return eKeyNotFound;
        // The name stored is the one the layer table returns for this layer, not the caller's
        // spelling.
        entity->setLayer(layers->entityLayerName(layer));
        return eOk;
    }
    entity->setLayer(layer);
    return eOk;
}

// A null entity reads as coloured by its layer, not as index 0, which XQRX10_EntitySetColorIndex
// accepts as a colour of its own.
int XQRX10_EntityColorIndex(const XqDbEntity* entity) { return entity ? entity->colorIndex() : kColorByLayer; }

XqStatus XQRX10_EntitySetColorIndex(XqDbEntity* entity, int colorIndex) {
    if (const XqStatus s = checkWritable(entity); s != eOk) return s;
    // Both ends are allowed: 0 and 256 pass, -1 and 257 are refused. The range is wider than that
    // of a layer, which takes 1 to 255.
    if (colorIndex < 0 || colorIndex > 256) return eOutOfRange;
    entity->setColorIndex(colorIndex);
    return eOk;
}

const std::string& XQRX10_EntityLinetype(const XqDbEntity* entity) { return entity ? entity->linetype() : kEmpty; }

XqStatus XQRX10_EntitySetLinetype(XqDbEntity* entity, const std::string& linetype) {
    if (const XqStatus s = checkWritable(entity); s != eOk) return s;
    if (linetype.empty()) return eInvalidInput;
    // These two names say where the linetype comes from and are accepted without a record in the
    // linetype table. Any other name must be in the table once the entity is in a database.
    const bool byLayerOrBlock = sameNameIgnoringCase(linetype, "BYLAYER") || sameNameIgnoringCase(linetype, "BYBLOCK");
    if (const XqDbDatabase* database = entity->database(); database && !byLayerOrBlock) {
        const XqDbLinetypeTable* linetypes = database->linetypeTable();
        if (!linetypes || !linetypes->has(linetype)) return eKeyNotFound;
    }
    entity->setLinetype(linetype);
    return eOk;
}

XqStatus XQRX10_EntityGeomExtents(const XqDbEntity* entity, XqDbExtents& extents) {
    if (!entity) return eNullObjectPointer;
    // The box is computed into a local, so the caller's extents stay as they were on failure. An
    // entity that reports success with an empty box is treated as a failure too.
    XqDbExtents found;
    if (!entity->getGeomExtents(found) || found.isEmpty()) return eInvalidInput;
    extents = found;
    return eOk;
}

// =========================================================================
// Lines
// =========================================================================
XqDbLine* XQRX10_LineConstruct() { return new XqDbLine(); }

XqStatus XQRX10_LineSetStart(XqDbLine* line, const XqGePoint3d& point) {
    if (const XqStatus s = checkWritable(line); s != eOk) return s;
    line->setStartPoint(point);
    return eOk;
}

XqStatus XQRX10_LineSetEnd(XqDbLine* line, const XqGePoint3d& point) {
    if (const XqStatus s = checkWritable(line); s != eOk) return s;
    line->setEndPoint(point);
    return eOk;
}

// A null line gives a default point, which cannot be told from a real end point of the same value.
// A caller that needs the difference must test the pointer itself.
XqGePoint3d XQRX10_LineStart(const XqDbLine* line) { return line ? line->startPoint() : XqGePoint3d(); }
XqGePoint3d XQRX10_LineEnd(const XqDbLine* line) { return line ? line->endPoint() : XqGePoint3d(); }

// =========================================================================
// Block references
// =========================================================================
XqDbBlockReference* XQRX10_BlockReferenceConstruct() { return new XqDbBlockReference(); }

XqGePoint3d XQRX10_BlockRefPosition(const XqDbBlockReference* reference) {
    return reference ? reference->position() : XqGePoint3d();
}

XqStatus XQRX10_BlockRefSetPosition(XqDbBlockReference* reference, const XqGePoint3d& point) {
    if (const XqStatus s = checkWritable(reference); s != eOk) return s;
    reference->setPosition(point);
    return eOk;
}

// What comes back is the normal of the reference. For a null reference it is the Z axis, so the
// result can still be used as a direction.
XqGeVector3d XQRX10_BlockRefVectorValue(const XqDbBlockReference* reference) {
    return reference ? reference->normal() : XqGeVector3d(0, 0, 1);
}

XqDbObjectId XQRX10_BlockRefDefinitionId(const XqDbBlockReference* reference) {
    return reference ? reference->blockTableRecord() : XqDbObjectId();
}

// The id must lead to a block record. A reference already in a database accepts only blocks of
// that database, while one without a database accepts a block of any.
XqStatus XQRX10_BlockRefSetDefinitionId(XqDbBlockReference* reference, XqDbObjectId block) {
    if (const XqStatus s = checkWritable(reference); s != eOk) return s;
    if (block.isNull()) return eNullObjectId;
    const XqDbBlockTableRecord* record = XqDbBlockTableRecord::cast(block.object());
    if (!record) return eNotThatKindOfClass;
    if (reference->database() && record->database() != reference->database()) return eWrongDatabase;
    reference->setBlockTableRecord(block);
    // XQRX10_BlockRefName reads the name kept in the reference, not the record, so id and name
    // have to be set together. With the id alone changed, the reference would still report its
    // former block.
    reference->setBlockName(record->getName());
    return eOk;
}

const std::string& XQRX10_BlockRefName(const XqDbBlockReference* reference) {
    return reference ? reference->blockName() : kEmpty;
}

// A null reference reads as unscaled, with 1 on each axis, because factors of 0 would collapse
// whatever is multiplied by them.
XqGeVector3d XQRX10_BlockRefScaleFactors(const XqDbBlockReference* reference) {
    return reference ? reference->scaleFactors() : XqGeVector3d(1, 1, 1);
}

XqStatus XQRX10_BlockRefSetScaleFactors(XqDbBlockReference* reference, const XqGeVector3d& scale) {
    if (const XqStatus s = checkWritable(reference); s != eOk) return s;
    // A factor of 0 on one axis flattens the block and leaves a transform that cannot be inverted.
    // Negative factors pass: (-1, 1, 1) mirrors the block in X.
    if (scale.x == 0.0 || scale.y == 0.0 || scale.z == 0.0) return eInvalidInput;
    reference->setScaleFactors(scale);
    return eOk;
}

// Like the block's iterator, this one reads the reference's own list and skips erased attributes,
// so the reference must outlive it.
XqDbAttributeIterator* XQRX10_BlockRefAttributeIterator(const XqDbBlockReference* reference) {
    if (!reference) return nullptr;
    return new XqDbObjectIterator(&reference->attributeIds(), true);
}

// Follows the rules of XQRX10_AppendEntityToBlock with the reference as the owner. The reference
// therefore has to be appended to a block before its attributes can be added to it.
XqStatus XQRX10_BlockRefAppendAttribute(XqDbBlockReference* reference, XqDbAttribute* attribute,
                                        XqDbObjectId& id) {
    id = XqDbObjectId();
    if (!reference || !attribute) return eNullObjectPointer;
    if (!reference->database()) return eNotInDatabase;
    if (!reference->isWriteEnabled()) return eNotOpenForWrite;
    if (attribute->database()) return eAlreadyInDb;
    const XqStatus status = reference->appendAttribute(attribute, id);
    if (status != eOk) {
        id = XqDbObjectId();
        return status;
    }
    leaveOpenForWrite(attribute);
    return eOk;
}

// The first attribute that is not erased and whose tag matches, ignoring case, supplies the text.
// Without a match the result is false and the caller's text is left unchanged, so a default put
// there beforehand survives.
bool XQRX10_BlockRefAttributeValue(const XqDbBlockReference* reference, const std::string& tag, std::string& text) {
    if (!reference) return false;
    for (XqDbObjectId id : reference->attributeIds()) {
        // The null test has to come first, since the erased flag is read through the object behind
        // the id.
        if (id.isNull() || id.object()->isErased()) continue;
        const XqDbAttribute* attribute = XqDbAttribute::cast(id.object());
        if (attribute && sameNameIgnoringCase(attribute->tag(), tag)) {
            text = attribute->textString();
            return true;
        }
    }
    return false;
}

// =========================================================================
// Texts, attributes, attribute definitions
// =========================================================================
XqDbAttribute* XQRX10_AttributeConstruct() { return new XqDbAttribute(); }
XqDbAttributeDefinition* XQRX10_AttributeDefinitionConstruct() { return new XqDbAttributeDefinition(); }

const std::string& XQRX10_AttributeTag(const XqDbAttribute* attribute) {
    return attribute ? attribute->tag() : kEmpty;
}

XqStatus XQRX10_AttributeSetTag(XqDbAttribute* attribute, const std::string& tag) {
    if (const XqStatus s = checkWritable(attribute); s != eOk) return s;
    // A tag is a single word: "PART_NO" is accepted, "PART NO" and an empty tag are refused.
    // XQRX10_AttributeDefinitionSetTag applies the same rule, so a tag valid for a definition is
    // valid for its attributes.
    if (tag.empty() || tag.find(' ') != std::string::npos) return eInvalidInput;
    attribute->setTag(tag);
    return eOk;
}

XqStatus XQRX10_AttributeSetInvisible(XqDbAttribute* attribute, bool invisible) {
    if (const XqStatus s = checkWritable(attribute); s != eOk) return s;
    attribute->setInvisible(invisible);
    return eOk;
}

const std::string& XQRX10_AttributeDefinitionTag(const XqDbAttributeDefinition* definition) {
    return definition ? definition->tag() : kEmpty;
}

XqStatus XQRX10_AttributeDefinitionSetTag(XqDbAttributeDefinition* definition, const std::string& tag) {
    if (const XqStatus s = checkWritable(definition); s != eOk) return s;
    if (tag.empty() || tag.find(' ') != std::string::npos) return eInvalidInput;
    definition->setTag(tag);
    return eOk;
}

const std::string& XQRX10_TextString(const XqDbText* text) { return text ? text->textString() : kEmpty; }

XqStatus XQRX10_TextSetString(XqDbText* text, const std::string& value) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    text->setTextString(value);
    return eOk;
}

double XQRX10_TextHeight(const XqDbText* text) { return text ? text->height() : 0.0; }

XqStatus XQRX10_TextSetHeight(XqDbText* text, double height) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    // Written as a negated comparison so that NaN is refused along with 0 and negative heights:
    // every comparison with NaN is false, and height <= 0.0 would let it through.
    if (!(height > 0.0)) return eInvalidInput;
    text->setHeight(height);
    return eOk;
}

XqGePoint3d XQRX10_TextPosition(const XqDbText* text) { return text ? text->position() : XqGePoint3d(); }

XqStatus XQRX10_TextSetPosition(XqDbText* text, const XqGePoint3d& point) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    text->setPosition(point);
    return eOk;
}

XqStatus XQRX10_TextSetNormal(XqDbText* text, const XqGeVector3d& normal) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    // A vector without length has no direction. Other vectors are passed on as they are, without
    // being scaled to unit length here.
    if (normal.length() == 0.0) return eInvalidInput;
    text->setNormal(normal);
    return eOk;
}

// =========================================================================
// Lightweight polylines
// =========================================================================
XqDbPolyline* XQRX10_PolylineConstruct() { return new XqDbPolyline(); }

// The index is the place the new vertex takes, and one past the last vertex is allowed. With 3
// vertices, index 3 appends and index 4 is refused. Negative widths become 0 here, whereas
// XQRX10_PolylineSetWidthsAt refuses them.
XqStatus XQRX10_PolylineAddVertexAt(XqDbPolyline* polyline, unsigned index, const XqGePoint2d& point, double bulge,
                                    double startWidth, double endWidth) {
    if (const XqStatus s = checkWritable(polyline); s != eOk) return s;
    if (index > polyline->numVerts()) return eOutOfRange;
    polyline->addVertexAt(index, point, bulge, startWidth < 0.0 ? 0.0 : startWidth, endWidth < 0.0 ? 0.0 : endWidth);
    return eOk;
}

XqStatus XQRX10_PolylineSetWidthsAt(XqDbPolyline* polyline, unsigned index, double startWidth, double endWidth) {
    if (const XqStatus s = checkWritable(polyline); s != eOk) return s;
    // The vertex must exist already, so the limit is one lower than for adding: with 3 vertices,
    // the indexes 0 to 2 are valid.
    if (index >= polyline->numVerts()) return eOutOfRange;
    if (startWidth < 0.0 || endWidth < 0.0) return eInvalidInput;
    polyline->setWidthsAt(index, startWidth, endWidth);
    return eOk;
}

unsigned XQRX10_PolylineNumVerts(const XqDbPolyline* polyline) { return polyline ? polyline->numVerts() : 0; }

// Layer and extended data are looked up and checked once here, so that append() need not repeat it
// for each segment. A constructor returns no status: an unknown layer or invalid data only leaves
// its flag unset, and append() then makes polylines without them. The block is held by pointer and
// must outlive this object.
XqDbSegmentPolylines::XqDbSegmentPolylines(XqDbBlockTableRecord* block, const std::string& layer, double width,
                                           const XqResultBuffer* data)
    : m_block(block), m_width(width) {
    const XqDbDatabase* database = block ? block->database() : nullptr;
    if (!database) return; // nothing is appended
    if (!layer.empty()) {
        const XqDbLayerTable* layers = database->layerTable();
        if (layers && layers->has(layer)) {
            // Kept in the form the layer table gives for entities, because append() sets it
            // without asking the table again.
            m_layer = layers->entityLayerName(layer);
            m_layerFound = true;
        }
    }
    m_dataValid = extendedDataItems(data, database, m_data, m_runs) == eOk;
    // One run with items is the whole of a new polyline's data (see
    // putExtendedData): the polylines can hold it together.
    if (m_dataValid && m_runs == 1 && m_data.size() > 1) m_shared = XqDbSharedXData::make(m_data);
}

XqDbSegmentPolylines::~XqDbSegmentPolylines() {
    // Gives up the hold taken by make() in the constructor. The pointer is null when the data was
    // invalid, empty or of several runs.
    if (m_shared) m_shared->release();
}

XqStatus XqDbSegmentPolylines::append(const XqGePoint2d& start, const XqGePoint2d& end, int colorIndex,
                                      XqDbObjectId& id) {
    id = XqDbObjectId();
    // The block is tested again on each call, since it may have been closed after this object was
    // made.
    if (!m_block) return eNullObjectPointer;
    XqDbDatabase* database = m_block->database();
    if (!database) return eNotInDatabase;
    if (!m_block->isWriteEnabled()) return eNotOpenForWrite;
    XqDbObjectPtr<XqDbPolyline> made = database->newObject<XqDbPolyline>(database->objectMemory());
    // The slot that will keep the polyline's shared list, for a list
    // without a number, lies anywhere in a large array: fetched while the
    // polyline is filed.
    if (m_shared && m_shared->number() == XqDbSharedXData::kNoNumber)
        XqDbSharedXData::listsOfObjects().prefetch(made.get());
    // The defaults come first because the colour and layer set further down must override them. A
    // segment with no usable colour or layer of its own keeps the defaults.
    made->setDatabaseDefaults(database);
    // The append owns it from here: the database's once added, destroyed
    // by the append when it fails on the way.
    XqDbPolyline* line = made.release();
    if (const XqStatus status = m_block->appendEntity(line, id); status != eOk) {
        XqDbObjectDelete{}(line); // refused before it was taken
        id = XqDbObjectId();
        return status;
    }
    // A width below 0 is refused: the segment keeps none.
    line->setSegment(start, end, m_width < 0.0 ? 0.0 : m_width);
    // A colour outside 0 to 256 is no error but means "leave the default": passing -1 keeps the
    // colour set by setDatabaseDefaults.
    if (colorIndex >= 0 && colorIndex <= 256) line->setColorIndex(colorIndex);
    if (m_layerFound) line->setLayer(m_layer);
    // With a shared list the polylines refer to the same items. Otherwise putExtendedData takes
    // its items by value, so m_data is copied and stays whole for the next segment.
    if (m_shared) line->setAllXDataShared(*m_shared);
    else if (m_dataValid) putExtendedData(line, m_data, m_runs);
    return eOk;
}

// =========================================================================
// Multi-line texts
// =========================================================================
XqDbMText* XQRX10_MTextConstruct() { return new XqDbMText(); }

XqStatus XQRX10_MTextSetContents(XqDbMText* text, const std::string& contents) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    text->setContents(contents);
    return eOk;
}

const std::string& XQRX10_MTextContents(const XqDbMText* text) { return text ? text->contents() : kEmpty; }

XqStatus XQRX10_MTextSetLocation(XqDbMText* text, const XqGePoint3d& point) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    text->setLocation(point);
    return eOk;
}

XqGePoint3d XQRX10_MTextLocation(const XqDbMText* text) { return text ? text->location() : XqGePoint3d(); }

XqStatus XQRX10_MTextSetTextHeight(XqDbMText* text, double height) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    // As for single-line texts, the negated form refuses NaN as well as 0 and negative heights.
    if (!(height > 0.0)) return eInvalidInput;
    text->setTextHeight(height);
    return eOk;
}

XqStatus XQRX10_MTextSetBackgroundFill(XqDbMText* text, bool on) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    // The fill is set as three values at once: switch, scale and colour. Each of the three setters
    // changes its own and passes the other two back as read, so they can be called in any order
    // without undoing one another.
    text->setBackgroundFill(on, text->backgroundScaleFactor(), text->backgroundFillColorIndex());
    return eOk;
}

XqStatus XQRX10_MTextSetBackgroundScaleFactor(XqDbMText* text, double scale) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    // Both limits are included: 1.0 and 5.0 pass, 0.99 and 5.01 do not. The negated form refuses
    // NaN too.
    if (!(scale >= 1.0 && scale <= 5.0)) return eOutOfRange;
    text->setBackgroundFill(text->backgroundFillOn(), scale, text->backgroundFillColorIndex());
    return eOk;
}

XqStatus XQRX10_MTextSetBackgroundFillColor(XqDbMText* text, int colorIndex) {
    if (const XqStatus s = checkWritable(text); s != eOk) return s;
    // Unlike an entity's colour, index 0 is refused here, while 256 is accepted.
    if (colorIndex < 1 || colorIndex > 256) return eOutOfRange;
    text->setBackgroundFill(text->backgroundFillOn(), text->backgroundScaleFactor(), colorIndex);
    return eOk;
}

// =========================================================================
// Dictionaries and groups
// =========================================================================
XqStatus XQRX10_GroupDictionary(XqDbDatabase* database, XqOpenMode mode, XqDbDictionary*& dictionary) {
    dictionary = nullptr;
    if (!database) return eNullObjectPointer;
    const XqDbObjectId id = database->groupDictionaryId(true);
    if (id.isNull()) return eKeyNotFound;
    XqDbObject* object = nullptr;
    // On success the dictionary stays open in the requested mode, and the caller has to close it.
    const XqStatus status = XQRX10_OpenObject(id, mode, object);
    if (status != eOk) return status;
    dictionary = XqDbDictionary::cast(object);
    if (!dictionary) {
        // The object is already open at this point. Without this close it would stay open, as the
        // caller gets no pointer to close it with.
        XQRX10_CloseObject(object);
        return eNotThatKindOfClass;
    }
    return eOk;
}

// The group belongs to no database yet, so it can be changed freely. XQRX10_DictionarySetAt files
// it under a name.
XqDbGroup* XQRX10_GroupConstruct(const std::string& description, bool selectable) {
    XqDbGroup* group = new XqDbGroup();
    group->setDescription(description);
    group->setSelectable(selectable);
    return group;
}

// The name is passed by reference to setAt, so a caller should read it again afterwards instead of
// relying on the value it passed in. On success the object is left open for write for the caller
// to close.
XqStatus XQRX10_DictionarySetAt(XqDbDictionary* dictionary, std::string& name, XqDbObject* object,
                                XqDbObjectId& id) {
    id = XqDbObjectId();
    if (!dictionary || !object) return eNullObjectPointer;
    if (!dictionary->database()) return eNotInDatabase;
    if (!dictionary->isWriteEnabled()) return eNotOpenForWrite;
    if (object->database()) return eAlreadyInDb;
    if (name.empty()) return eInvalidInput;
    // "*U", "*u" and "*U12" count as anonymous, "*A1" and "U1" do not. The length is tested first,
    // so a name of one character is never read past its end.
    const bool anonymous = name.size() >= 2 && name[0] == '*' && (name[1] == 'U' || name[1] == 'u');
    // The mark is set before the group is filed, so setAt already sees it as anonymous. Objects of
    // other classes are filed under such a name without a mark.
    if (XqDbGroup* group = XqDbGroup::cast(object); group && anonymous) group->setAnonymous(true);
    const XqStatus status = dictionary->setAt(name, object, id);
    if (status != eOk) {
        id = XqDbObjectId();
        return status;
    }
    leaveOpenForWrite(object);
    return eOk;
}

XqStatus XQRX10_DictionaryGetAt(const XqDbDictionary* dictionary, const std::string& name, XqDbObjectId& id) {
    id = XqDbObjectId();
    if (!dictionary) return eNullObjectPointer;
    if (!dictionary->getAt(name, id)) {
        // Cleared again because getAt was given the caller's variable and may have written to it
        // before failing.
        id = XqDbObjectId();
        return eKeyNotFound;
    }
    return eOk;
}

// A member must be an entity in a database, and in the group's own database if the group has one.
// A group not yet filed accepts entities of any database.
XqStatus XQRX10_GroupAppend(XqDbGroup* group, XqDbObjectId id) {
    if (const XqStatus s = checkWritable(group); s != eOk) return s;
    if (id.isNull()) return eNullObjectId;
    if (!id.object()->database()) return eNotInDatabase;
    if (group->database() && id.object()->database() != group->database()) return eWrongDatabase;
    if (!XqDbEntity::cast(id.object())) return eNotThatKindOfClass;
    // Each append searches the whole member list, so filling a large group grows with the square
    // of its size: 1000 entities take 0 + 1 + ... + 999 = 499500 comparisons.
    for (const XqDbObjectId& member : group->entityIds())
        if (member == id) return eDuplicateKey;
    group->append(id);
    return eOk;
}

// This is the group's own list, not a copy. A caller that appends to the group while reading it
// should copy the list first.
const std::vector<XqDbObjectId>& XQRX10_GroupEntityIds(const XqDbGroup* group) {
    return group ? group->entityIds() : kNoIds;
}
