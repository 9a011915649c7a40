/*
 * Reads and changes the attributes of one block reference through a SymbolReader, and copies
 * marker blocks into a drawing. A bind sets the drawing, the reference and a tag pattern; reads by
 * a given tag pass that pattern, while the identity calls read fixed tags directly. New values
 * wait in the reader and reach the drawing only when committed, which is also where the cached
 * attribute list is dropped. The marker calls need no reader: one builds a block definition from a
 * drawing file, the other places a reference to a definition in model space.
 */
#include "platform/product/symbols/SymbolReader.h"

#include "platform/cad/core/XqWildcard.h"
#include "platform/product/symbols/ProductPaths.h"

#include <cctype>

// ---------------------------------------------------------------------------
// The reader
// ---------------------------------------------------------------------------

const XqWildcardPattern& SymbolReader::NoAttributes() {
    static const XqWildcardPattern none;
    return none;
}

bool SymbolReader::isBound() const { return blockRef() != nullptr; }

// The reference is looked up from its id at every call and no pointer is kept, so isBound tells
// whether the id resolves now, not whether a bind once succeeded.
const XqDbBlockReference* SymbolReader::blockRef() const { return SymBlockRef(m_ref); }

bool SymbolReader::bind(SymDrawing drawing, XqDbObjectId ref, const std::string& attributeList) {
    // Closing comes first, so a failed bind leaves the reader unbound, and values queued for the
    // former reference are dropped instead of being written to the new one.
    close();
    const XqDbBlockReference* block = SymBlockRef(ref);
    if (!block) return false;
    m_drawing = drawing ? std::move(drawing) : SymDrawingOfDatabase(block->database());
    m_ref = ref;
    // "*" (every attribute) is the list nearly every bind asks for.
    static const XqWildcardPattern everyAttribute("*");
    // An empty list means the same as "*". The static pattern is built once and copied, so the
    // usual bind parses no pattern text.
    m_list = attributeList.empty() || attributeList == "*" ? everyAttribute : XqWildcardPattern(attributeList);
    refreshDefinitions();
    return true;
}

// Only empties the cache; the next call of definitions fills it again. Entries handed out before
// this call are gone, so pointers to them must not be used afterwards.
void SymbolReader::refreshDefinitions() {
    m_definitions.clear();
    m_definitionsListed = false;
}

const std::vector<KarvoAttributeDefinition>& SymbolReader::definitions() const {
    // The flag tells that the list was built, not its size: a reference without visible attributes
    // has an empty list and would otherwise be walked again at every call.
    if (!m_definitionsListed) {
        m_definitions.clear();
        for (const XqDbAttribute* attribute : SymAttributes(blockRef()))
            if (tagVisible(attribute->tag())) m_definitions.push_back({attribute->tag(), attribute->textString()});
        m_definitionsListed = true;
    }
    return m_definitions;
}

// Queued values are thrown away too, so a commit has to come before the close or before the next
// bind.
void SymbolReader::close() {
    m_drawing.reset();
    m_ref = XqDbObjectId();
    m_list = NoAttributes();
    m_pending.clear();
    m_definitions.clear();
    m_definitionsListed = false;
}

// The gate for listing, reading and setting by tag. An empty tag does not pass whatever the
// pattern, so every listed definition has a name.
bool SymbolReader::tagVisible(const std::string& tag) const { return !tag.empty() && m_list.matches(tag, true); }

bool KARVOSYT_BindToBlockRefId(SymbolReader& reader, XqDbObjectId id, const std::string& attributeList) {
    return reader.bind(nullptr, id, attributeList);
}

bool KARVOSYT_BindToOpenBlockRef(SymbolReader& reader, const XqDbBlockReference* ref, const std::string& attributeList) {
    if (!ref) {
        // Without this the reader would stay bound to the symbol before, and a caller that
        // overlooks the false would read that one.
        reader.close();
        return false;
    }
    return reader.bind(nullptr, ref->objectId(), attributeList);
}

bool KARVOSYT_BindToQueryItem(SymbolReader& reader, const KarvoQueryItem& item, const std::string& attributeList) {
    if (!item.isValid()) {
        reader.close();
        return false;
    }
    // The item hands over its own drawing, and a later commit asks that drawing whether it owns
    // its database and has to be saved.
    return reader.bind(item.drawing(), item.blockRefId(), attributeList);
}

void KARVOSYT_CloseReader(SymbolReader& reader) { reader.close(); }

// ---------------------------------------------------------------------------
// Attributes
// ---------------------------------------------------------------------------

bool KARVOSYT_AttributeByTag(const SymbolReader& reader, const std::string& tag, std::string& value) {
    if (!reader.tagVisible(tag)) return false;
    // The text comes from the drawing itself, so a value queued by KARVOSYT_SetAttribute is not
    // seen here before it is committed.
    return SymAttributeText(reader.blockRef(), tag, value);
}

void KARVOSYT_FreeText(std::string& text) {
    text.clear();
    // Clearing alone may keep the buffer; this asks the string to give it up, a request the
    // standard library is free to decline.
    text.shrink_to_fit();
}

std::string KARVOSYT_AttributeByTagOrDefault(const SymbolReader& reader, const std::string& tag,
                                             const std::string& defaultText) {
    std::string value;
    // The lookup's result decides, not the text: an empty value from a successful lookup is
    // returned as it is and does not bring in the default.
    return KARVOSYT_AttributeByTag(reader, tag, value) ? value : defaultText;
}

// Joins the attributes whose tag is the given one followed by nothing but digits, in the order the
// reference holds them, not by number. For the tag "SIG" the tags SIG, SIG1 and sig12 count, while
// SIGA and SIG1A do not. Each full tag must also pass the reader's pattern.
std::string KARVOSYT_AttributeByTagOrDefault(const SymbolReader& reader, const std::string& tag, char separator) {
    std::string joined;
    bool any = false;
    if (tag.empty()) return joined;
    for (const XqDbAttribute* attribute : SymAttributes(reader.blockRef())) {
        const std::string& t = attribute->tag();
        if (t.size() < tag.size() || !SymEqualIgnoringCase(t.substr(0, tag.size()), tag)) continue;
        bool digits = true;
        for (std::size_t i = tag.size(); i < t.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) digits = false;
        if (!digits || !reader.tagVisible(t)) continue;
        // The flag is used instead of testing the joined text, so that empty values keep their
        // place: "", "X" and "" joined with "/" give "/X/".
        if (any) joined += separator;
        joined += attribute->textString();
        any = true;
    }
    return joined;
}

std::optional<std::string> KARVOSYT_AttributeByTagVariant(const SymbolReader& reader, const std::string& tag) {
    std::string value;
    if (!KARVOSYT_AttributeByTag(reader, tag, value)) return std::nullopt;
    return value;
}

// Queues the value without touching the drawing. A tag holds one queued value at most, compared
// ignoring case, so setting NAME and then name leaves a single entry with the later value. The
// attribute need not exist yet, since the commit adds it.
bool KARVOSYT_SetAttribute(SymbolReader& reader, const std::string& tag, const std::string& value) {
    if (!reader.isBound() || !reader.tagVisible(tag)) return false;
    for (SymbolReader::PendingValue& p : reader.pending())
        if (SymEqualIgnoringCase(p.tag, tag)) {
            p.value = value;
            return true;
        }
    reader.pending().push_back({tag, value});
    return true;
}

bool KARVOSYT_SetAttributeVariant(SymbolReader& reader, const std::string& tag, const std::string& value) {
    // Unlike KARVOSYT_SetAttribute this refuses a tag the reference does not carry, so a commit is
    // not asked to add an attribute because of a mistyped tag.
    if (!reader.tagVisible(tag) || !SymFindAttribute(reader.blockRef(), tag)) return false;
    return KARVOSYT_SetAttribute(reader, tag, value);
}

namespace {

// Opens the attribute by its id for writing, since the caller only has a const pointer. It is
// closed whether or not the text could be set, and the status of the setting is what counts.
bool WriteExisting(const XqDbAttribute* attribute, const std::string& value) {
    XqDbAttribute* open = nullptr;
    if (XQRX10_OpenAttribute(attribute->objectId(), kForWrite, open) != eOk) return false;
    XqStatus status = XQRX10_TextSetString(open, value);
    XQRX10_CloseObject(open);
    return status == eOk;
}

// Builds the attribute completely and then attaches it to the reference. The new object belongs to
// this function until the append succeeds, so each failing way out has to delete it.
bool AppendNew(const XqDbBlockReference* constRef, const std::string& tag, const std::string& value) {
    XqDbDatabase* db = constRef->database();
    XqDbAttribute* attribute = XQRX10_AttributeConstruct();
    XQRX10_EntitySetDatabaseDefaults(attribute, db);
    XqDbLayerTable* layers = db->layerTable();
    // The database defaults were set before, so a drawing without the layer PINOFF leaves the
    // attribute on its default layer instead of naming a layer that is not there.
    if (layers && layers->has("PINOFF")) XQRX10_EntitySetLayer(attribute, "PINOFF");
    XQRX10_AttributeSetTag(attribute, tag);
    XQRX10_TextSetString(attribute, value);
    XQRX10_TextSetHeight(attribute, 1.0);
    XQRX10_AttributeSetInvisible(attribute, true);
    XQRX10_TextSetPosition(attribute, constRef->position());
    XQRX10_TextSetNormal(attribute, constRef->normal());

    XqDbBlockReference* ref = const_cast<XqDbBlockReference*>(constRef);
    bool upgraded = false, opened = false;
    // The reference must be writable for the append. A reference already open for writing is used
    // as it is; one with a single reader is upgraded in place; otherwise it is opened for writing
    // by its id. The two flags record which was done, so that the end undoes just that and leaves
    // the caller's own opening alone.
    if (!ref->isWriteEnabled()) {
        if (ref->readCount() == 1 && XQRX10_UpgradeOpen(ref) == eOk) {
            upgraded = true;
        } else {
            XqDbObject* object = nullptr;
            if (XQRX10_OpenObject(ref->objectId(), kForWrite, object) != eOk) {
                XQRX10_DeleteObject(attribute);
                return false;
            }
            opened = true;
        }
    }
    XqDbObjectId id;
    XqStatus status = XQRX10_BlockRefAppendAttribute(ref, attribute, id);
    // Once appended, the attribute belongs to the reference and is only closed; deleting it is
    // right only while nothing else holds it.
    if (status == eOk) XQRX10_CloseObject(attribute);
    else XQRX10_DeleteObject(attribute);
    if (upgraded) XQRX10_DowngradeOpen(ref);
    if (opened) XQRX10_CloseObject(ref);
    return status == eOk;
}

} // namespace

// Writes the queued values one by one, changing an attribute that exists and adding one that does
// not. A value that fails does not stop the others. An empty queue counts as success, an unbound
// reader as failure.
bool KARVOSYT_CommitAttributes(SymbolReader& reader) {
    const XqDbBlockReference* ref = reader.blockRef();
    if (!ref || !ref->database()) return false;
    if (reader.pending().empty()) return true;
    std::vector<SymbolReader::PendingValue> left;
    bool wrote = false;
    for (const SymbolReader::PendingValue& p : reader.pending()) {
        const XqDbAttribute* existing = SymFindAttribute(ref, p.tag);
        bool ok = existing ? WriteExisting(existing, p.value) : AppendNew(ref, p.tag, p.value);
        if (ok) wrote = true;
        else left.push_back(p);
    }
    bool allWritten = left.empty();
    // Just the failed values stay queued, so another commit tries those again and does not repeat
    // the ones already written.
    reader.pending() = std::move(left);
    // A file is saved only if something was written and the drawing owns its database; changes to
    // a database held by someone else stay in memory for its holder to save.
    if (wrote && reader.drawing() && reader.drawing()->ownsDatabase) {
        if (XQRX10_DatabaseSave(reader.drawing()->database) != eOk) return false;
        SymNoteDrawingSaved(reader.drawing());
    }
    reader.refreshDefinitions();
    return allWritten;
}

// ---------------------------------------------------------------------------
// Identity and library definition
// ---------------------------------------------------------------------------

namespace {

// Goes round the reader's tag pattern, so a reader bound with a narrow attribute list still tells
// its identity.
std::string DirectAttribute(const SymbolReader& reader, const char* tag) {
    std::string value;
    SymAttributeText(reader.blockRef(), tag, value);
    return value;
}

} // namespace

std::string KARVOSYT_DeviceIdentity(const SymbolReader& reader) { return DirectAttribute(reader, "BAN_NO"); }

bool KARVOSYT_DeviceIdentity(const SymbolReader& reader, std::string& identity) {
    // Tells an unbound reader from a bound one whose identity is empty, which the overload
    // returning the text cannot do.
    if (!reader.isBound()) return false;
    identity = DirectAttribute(reader, "BAN_NO");
    return true;
}

std::string KARVOSYT_SecondNamePart(const SymbolReader& reader) { return DirectAttribute(reader, "UNIT_NO"); }

std::string KARVOSYT_DeviceKeyText(const SymbolReader& reader) {
    return SymFormatDeviceKey(DirectAttribute(reader, "NAME"), DirectAttribute(reader, "BAN_NO"),
                              DirectAttribute(reader, "UNIT_NO"));
}

// Looks the block name up in the library at each call instead of keeping the item in the reader.
// Null can mean an unbound reader, no library or no matching item.
const WelkoSymbolItem* KARVOSYT_LibraryDefinition(const SymbolReader& reader) {
    const XqDbBlockReference* ref = reader.blockRef();
    if (!ref) return nullptr;
    const WelkoSymbolLibrary* library = WELKOSM_OpenLibrary();
    return library ? library->definitionOfBlock(ref->blockName()) : nullptr;
}

const WelkoSymbolItem* KARVOSYT_SymbolDefinitionObject(const SymbolReader& reader) {
    return KARVOSYT_LibraryDefinition(reader);
}

std::string WELKOSM_SymbolKindText(const SymbolReader& reader) {
    return WELKOSM_SymbolKindText(KARVOSYT_LibraryDefinition(reader));
}

int KARVOSYT_AttributeDefCount(const SymbolReader& reader) { return static_cast<int>(reader.definitions().size()); }

// The result points into the reader's cached list and holds only until the next bind, close or
// refresh, and a commit may refresh. With 3 definitions the indexes 0 to 2 are valid; others give
// null.
const KarvoAttributeDefinition* KARVOSYT_AttributeDefAt(const SymbolReader& reader, int index) {
    if (index < 0 || index >= KARVOSYT_AttributeDefCount(reader)) return nullptr;
    return &reader.definitions()[static_cast<std::size_t>(index)];
}

bool KARVOATT_DefinitionName(const KarvoAttributeDefinition* definition, std::string& name) {
    if (!definition || definition->name.empty()) return false;
    name = definition->name;
    return true;
}

bool KARVOATT_DefinitionValue(const KarvoAttributeDefinition* definition, std::string& value) {
    if (!definition) return false;
    value = definition->value;
    return true;
}

// A null definition counts as empty here, while KARVOATT_DefinitionValue reports it as a failure.
bool KARVOATT_DefinitionIsEmpty(const KarvoAttributeDefinition* definition) {
    return !definition || definition->value.empty();
}

namespace {
XqObjectIdArray& ReferencedIds() {
    // One list for the whole process, shared by all readers. Each KARVOSYT_ApplyToReferencedIds
    // replaces it entirely, and a reference got from KARVOSYT_ReferencedIds then shows the new
    // ids.
    static XqObjectIdArray ids;
    return ids;
}
} // namespace

void KARVOSYT_ApplyToReferencedIds(const XqObjectIdArray& ids) { ReferencedIds() = ids; }

const XqObjectIdArray& KARVOSYT_ReferencedIds() { return ReferencedIds(); }

// ---------------------------------------------------------------------------
// Marker blocks
// ---------------------------------------------------------------------------

namespace {

void CopyCommon(const XqDbEntity& from, XqDbEntity& to, const XqDbDatabase* target) {
    XqDbLayerTable* layers = target->layerTable();
    // Layers and linetypes go by name and the target may lack the source's. An unknown layer
    // becomes "0" and an unknown linetype BYLAYER, so the copy names nothing its new database does
    // not have.
    to.setLayer(layers && layers->has(from.layer()) ? from.layer() : "0");
    to.setColorIndex(from.colorIndex());
    const std::string& lt = from.linetype();
    XqDbLinetypeTable* linetypes = target->linetypeTable();
    bool known = SymEqualIgnoringCase(lt, "BYLAYER") || SymEqualIgnoringCase(lt, "BYBLOCK") ||
                 (linetypes && linetypes->has(lt));
    to.setLinetype(known ? lt : "BYLAYER");
}

void CopyText(const XqDbText& from, XqDbText& to) {
    to.setPosition(from.position());
    to.setAlignmentPoint(from.alignmentPoint());
    to.setHeight(from.height());
    to.setRotation(from.rotation());
    to.setWidthFactor(from.widthFactor());
    to.setTextString(from.textString());
    to.setTextStyle(from.textStyle());
    to.setHorizontalMode(from.horizontalMode());
    to.setVerticalMode(from.verticalMode());
    to.setNormal(from.normal());
}

// A copy of an entity for another database; null for a kind not copied.
XqDbEntity* CloneEntity(const XqDbEntity* entity, const XqDbDatabase* target) {
    // The order of the casts matters: an attribute definition is also a text, so it has to be
    // tried before XqDbText, or it would be copied as plain text and lose its tag, prompt and
    // flags. Attributes are turned away ahead of the text case for the same reason.
    XqDbEntity* copy = nullptr;
    if (const XqDbLine* line = XqDbLine::cast(entity)) {
        XqDbLine* c = new XqDbLine();
        c->setStartPoint(line->startPoint());
        c->setEndPoint(line->endPoint());
        copy = c;
    } else if (const XqDbPolyline* pl = XqDbPolyline::cast(entity)) {
        XqDbPolyline* c = new XqDbPolyline();
        for (const XqDbPolyline::Vertex& v : pl->vertices())
            c->addVertexAt(c->numVerts(), v.point, v.bulge, v.startWidth, v.endWidth);
        c->setClosed(pl->isClosed());
        c->setConstantWidth(pl->constantWidth());
        c->setElevation(pl->elevation());
        copy = c;
    } else if (const XqDbPoint* point = XqDbPoint::cast(entity)) {
        XqDbPoint* c = new XqDbPoint();
        c->setPosition(point->position());
        copy = c;
    } else if (const XqDbAttributeDefinition* def = XqDbAttributeDefinition::cast(entity)) {
        XqDbAttributeDefinition* c = new XqDbAttributeDefinition();
        CopyText(*def, *c);
        c->setTag(def->tag());
        c->setPrompt(def->prompt());
        c->setFlags(def->flags());
        copy = c;
    } else if (XqDbAttribute::cast(entity)) {
        return nullptr;
    } else if (const XqDbText* text = XqDbText::cast(entity)) {
        XqDbText* c = new XqDbText();
        CopyText(*text, *c);
        copy = c;
    } else if (const XqDbMText* mt = XqDbMText::cast(entity)) {
        XqDbMText* c = new XqDbMText();
        c->setLocation(mt->location());
        c->setTextHeight(mt->textHeight());
        c->setWidth(mt->width());
        c->setAttachment(mt->attachment());
        c->setRotation(mt->rotation());
        c->setContents(mt->contents());
        c->setTextStyle(mt->textStyle());
        copy = c;
    }
    if (copy) CopyCommon(*entity, *copy, target);
    return copy;
}

} // namespace

// Makes a new block definition from a drawing file, without inserting it. The entities are copied
// into memory first and the target is opened for writing only when there is something to add, so
// an unreadable or empty source leaves it unchanged.
bool KARVOSYT_LoadMarkerBlock(XqDbDatabase* database, const std::string& blockFile, const std::string& blockName) {
    if (!database || blockFile.empty()) return false;
    std::string name = blockName.empty() ? DrawingFileStem(blockFile) : blockName;
    if (name.empty()) return false;
    XqDbBlockTable* targetTable = database->blockTable();
    // An existing block of that name is neither replaced nor extended, so a second load of the
    // same marker gives false.
    if (!targetTable || targetTable->has(name)) return false;

    std::string path = ProductDrawingPath(blockFile);
    XqDbDatabase* source = XQRX10_DatabaseConstruct(0, 1);
    if (XQRX10_ReadDrawingFile(source, path.c_str(), 3, "") != eOk) {
        XQRX10_DeleteObject(source);
        return false;
    }
    const XqDbBlockTableRecord* from = nullptr;
    XqDbObjectId sourceId;
    if (source->blockTable() && source->blockTable()->getIdAt(name, sourceId)) {
        const XqDbBlockTableRecord* record = XqDbBlockTableRecord::cast(sourceId.object());
        if (record && !record->isLayout()) from = record;
    }
    // A file may hold the marker as a block of that name or simply drawn in its model space; the
    // named block wins, and a layout record does not count as one.
    if (!from) from = source->modelSpace();
    std::vector<XqDbEntity*> copies;
    if (from)
        for (const XqDbObjectId& id : from->entityIds()) {
            const XqDbEntity* entity = XqDbEntity::cast(id.object());
            if (!entity || entity->isErased()) continue;
            if (XqDbEntity* copy = CloneEntity(entity, database)) copies.push_back(copy);
        }
    XqGePoint3d origin = from && from != source->modelSpace() ? from->origin() : XqGePoint3d();
    // The source can go now because the copies and the origin no longer depend on it. From here
    // the copies must each be appended or deleted.
    XQRX10_DeleteObject(source);
    if (copies.empty()) return false;

    bool ok = false;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, kForWrite, table) == eOk) {
        XqDbBlockTableRecord* record = XQRX10_BlockRecordConstruct();
        XQRX10_RecordSetName(record, name);
        record->setOrigin(origin);
        XqDbObjectId recordId;
        if (XQRX10_SymbolTableAdd(table, record, recordId) == eOk) {
            ok = true;
            for (XqDbEntity*& copy : copies) {
                XqDbObjectId id;
                if (XQRX10_AppendEntityToBlock(record, copy, id) == eOk) XQRX10_CloseObject(copy);
                else XQRX10_DeleteObject(copy);
                // Clearing the slot marks the entity as dealt with. The last loop then deletes
                // only what was never offered to the record, as when the table could not be opened
                // or the record not added.
                copy = nullptr;
            }
            XQRX10_CloseObject(record);
        } else {
            XQRX10_DeleteObject(record);
        }
        XQRX10_CloseObject(table);
    }
    for (XqDbEntity* copy : copies)
        if (copy) XQRX10_DeleteObject(copy);
    return ok;
}

bool KARVOSYT_InsertMarkerBlock(XqDbDatabase* database, const std::string& blockName, const XqGePoint3d& point,
                                XqDbObjectId& newId) {
    // Reset first, so that a caller finds no id from an earlier insertion after a failure.
    newId = XqDbObjectId();
    if (!database) return false;
    XqDbBlockTable* table = nullptr;
    if (XQRX10_BlockTable(database, kForRead, table) != eOk) return false;
    XqDbObjectId blockId;
    bool found = XQRX10_SymbolTableIdByName(table, blockName, blockId) == eOk;
    const XqDbBlockTableRecord* block = found ? XqDbBlockTableRecord::cast(blockId.object()) : nullptr;
    XqDbBlockTableRecord* modelSpace = nullptr;
    // Model space is opened last in this condition, only once the block is known to be usable; so
    // this way out has just the table to close.
    if (!block || block->isLayout() ||
        XQRX10_SymbolTableOpenRecord(table, kModelSpace, kForWrite, modelSpace) != eOk) {
        XQRX10_CloseObject(table);
        return false;
    }
    XqDbBlockReference* ref = XQRX10_BlockReferenceConstruct();
    XQRX10_EntitySetDatabaseDefaults(ref, database);
    XQRX10_BlockRefSetDefinitionId(ref, blockId);
    XQRX10_BlockRefSetPosition(ref, point);
    XqDbObjectId refId;
    // The reference joins model space before it gets attributes; if that fails, it is deleted and
    // no attribute has been made.
    bool ok = XQRX10_AppendEntityToBlock(modelSpace, ref, refId) == eOk;
    if (ok) {
        for (const XqDbObjectId& id : block->attributeDefinitionIds()) {
            const XqDbAttributeDefinition* def = XqDbAttributeDefinition::cast(id.object());
            // Constant definitions are skipped because their text stays in the block definition;
            // the others need an attribute of their own on each reference.
            if (!def || def->isErased() || def->isConstant()) continue;
            XqDbAttribute* attribute = XQRX10_AttributeConstruct();
            XQRX10_EntitySetDatabaseDefaults(attribute, database);
            attribute->setLayer(ref->layer());
            XQRX10_AttributeSetTag(attribute, def->tag());
            XQRX10_TextSetString(attribute, def->textString());
            // A definition without a positive height gets 1.0, so the attribute's text does not
            // end up with no size.
            XQRX10_TextSetHeight(attribute, def->height() > 0 ? def->height() : 1.0);
            XQRX10_AttributeSetInvisible(attribute, def->isInvisible());
            // The definition's position is in block coordinates and must be moved to the world.
            // With scale 1, no rotation and normal (0,0,1), a block origin of (1,1), a definition
            // at (3,4) and an insertion at (100,50) give (102,53).
            XQRX10_TextSetPosition(attribute, SymbolBlockToWorld(ref, def->position(), block->origin()));
            XqDbObjectId attributeId;
            if (XQRX10_BlockRefAppendAttribute(ref, attribute, attributeId) == eOk) XQRX10_CloseObject(attribute);
            else XQRX10_DeleteObject(attribute);
        }
        XQRX10_CloseObject(ref);
        // The id is given out even if single attributes could not be appended; the result tells
        // about the reference alone.
        newId = refId;
    } else {
        XQRX10_DeleteObject(ref);
    }
    XQRX10_CloseObject(modelSpace);
    XQRX10_CloseObject(table);
    return ok;
}
