// The host's object API: databases, ids and handles, opening and closing,
// runtime classes, casts and extended data.

#include "platform/cad/db/XqDbApi.h"

#include "platform/cad/core/XqResultList.h"
#include "platform/cad/db/XqDbApiInternal.h"
#include "platform/cad/dxf/DxfNumbers.h"

#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xqdb {

// Two names are equal when they have the same length and each byte pair matches, directly or after
// toupper; so "Layer1" equals "LAYER1" but not "Layer1 ". The comparison works byte by byte and
// allocates nothing.
bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // toupper is defined only for values an unsigned char can hold, so a byte above 127 has to
        // be converted before the call; as a plain char it could be negative.
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x != y && std::toupper(x) != std::toupper(y)) return false;
    }
    return true;
}

// Answers false whenever the question does not apply: an object that is no entity, an entity
// outside a database, or a layer name the table does not know. Callers thus treat only a proven
// lock as a reason to refuse writing.
bool onLockedLayer(const XqDbObject* object) {
    if (!XqDbSymbolTableRecord::lockedFlagEverSet()) return false; // no layer was ever locked
    const XqDbEntity* entity = XqDbEntity::cast(object);
    if (!entity || !entity->database()) return false;
    const XqDbLayerTable* layers = entity->database()->layerTable();
    XqDbObjectId layerId;
    if (!layers || !layers->getIdAt(entity->layer(), layerId)) return false;
    const XqDbLayerTableRecord* layer = XqDbLayerTableRecord::cast(layerId.object());
    // An erased layer record no longer locks anything, even if its locked flag is still set.
    return layer && !layer->isErased() && layer->isLocked();
}

// The one place where an object is opened: many readers or a single writer. The checks run from
// the id to the object to its open state, and the first that fails gives the status. On failure
// the object pointer stays null and no open state has changed. Each successful call needs its own
// XQRX10_CloseObject.
XqStatus openObject(XqDbObjectId id, XqOpenMode mode, XqDbObject*& object, bool openErased,
                    bool openOnLockedLayer) {
    object = nullptr;
    // Must come before the target is used, since the lines below dereference it without a further
    // test.
    if (id.isNull()) return eNullObjectId;
    XqDbObject* target = id.object();
    if (!target->database()) return eNotInDatabase;
    if (target->isErased() && !openErased) return eWasErased;
    // Holds for both modes: while one caller writes, nobody else may read or write.
    if (target->isWriteEnabled()) return eWasOpenForWrite;
    if (mode == kForWrite) {
        if (target->readCount() > 0) return eWasOpenForRead;
        // The layer lock hinders writing only; an entity on a locked layer can still be opened for
        // read.
        if (!openOnLockedLayer && onLockedLayer(target)) return eLockViolation;
        target->beginWrite();
    } else {
        target->beginRead();
    }
    object = target;
    return eOk;
}

} // namespace xqdb

using namespace xqdb;

// =========================================================================
// Databases
// =========================================================================
namespace {
// The database set explicitly, or null when the current document's database is to be used. It is
// not owned here, so it has to be cleared before that database is deleted.
XqDbDatabase* g_workingDatabase = nullptr;
XqHostDisplayService g_displayService;
// Functions returning a reference need a string that outlives the call when there is no database;
// a temporary would leave the reference dangling.
const std::string kEmpty;
} // namespace

// Any nonzero int counts as true. The database comes from new and can be given back through the
// XQRX10_DeleteObject overload for databases.
XqDbDatabase* XQRX10_DatabaseConstruct(int buildDefaultDrawing, int noDocument) {
    return new XqDbDatabase(buildDefaultDrawing != 0, noDocument != 0);
}

XqStatus XQRX10_ReadDrawingFile(XqDbDatabase* database, const char* path, int shareMode, const char* password) {
    (void)shareMode;
    (void)password;
    if (!database) return eNullObjectPointer;
    if (!path || !*path) {
        database->setLastError("no drawing file name given");
        return eInvalidInput;
    }
    const XqStatus status = database->readDxfFile(path);
    // A name the database already has after reading is kept; the path fills in only when there is
    // none, and only after a successful read.
    if (status == eOk && database->fileName().empty()) database->setFileName(path);
    return status;
}

const std::string& XQRX10_DatabaseLastError(const XqDbDatabase* database) {
    return database ? database->lastError() : kEmpty;
}

XqStatus XQRX10_DatabaseSave(XqDbDatabase* database) {
    if (!database) return eNullObjectPointer;
    return database->save();
}

XqStatus XQRX10_DatabaseSaveAs(XqDbDatabase* database, const char* path) {
    if (!database) return eNullObjectPointer;
    if (!path || !*path) return eInvalidInput;
    return database->saveAs(path);
}

const std::string& XQRX10_DatabaseFileName(const XqDbDatabase* database) {
    return database ? database->fileName() : kEmpty;
}

// Without a database the factor is 1.0, which leaves a value multiplied by it unchanged.
double XQRX10_DatabaseScaleValue(const XqDbDatabase* database) { return database ? database->dimScale() : 1.0; }

XqGePoint3d XQRX10_DatabaseMinPointB(const XqDbDatabase* database) {
    return database ? database->limitsMin() : XqGePoint3d();
}

XqGePoint3d XQRX10_DatabaseMaxPointB(const XqDbDatabase* database) {
    return database ? database->limitsMax() : XqGePoint3d();
}

namespace {
// Shared by the two functions for the minimum and maximum point, so both refuse the same ids with
// the same status. It reads the entity without opening it, and therefore leaves its read count
// alone.
XqStatus entityExtents(const XqDbDatabase* database, XqDbObjectId id, XqDbExtents& extents) {
    if (!database) return eNullObjectPointer;
    if (id.isNull()) return eNullObjectId;
    // An id carries its own database, so an object of another drawing, or one in no database, is
    // caught here.
    if (id.object()->database() != database) return eWrongDatabase;
    const XqDbEntity* entity = XqDbEntity::cast(id.object());
    if (!entity) return eNotThatKindOfClass;
    // Empty extents have no meaningful corners, so they are reported as a failure just like
    // extents that could not be found.
    if (!entity->getGeomExtents(extents) || extents.isEmpty()) return eInvalidInput;
    return eOk;
}
} // namespace

// The point is written on success only; on any other status the caller's value stays as it was.
XqStatus XQRX10_DatabaseMinPointA(const XqDbDatabase* database, XqDbObjectId id, XqGePoint3d& point) {
    XqDbExtents extents;
    const XqStatus status = entityExtents(database, id, extents);
    if (status == eOk) point = extents.minPoint;
    return status;
}

XqStatus XQRX10_DatabaseMaxPointA(const XqDbDatabase* database, XqDbObjectId id, XqGePoint3d& point) {
    XqDbExtents extents;
    const XqStatus status = entityExtents(database, id, extents);
    if (status == eOk) point = extents.maxPoint;
    return status;
}

XqDbDatabase* XQRX10_ObjectDatabase(const XqDbObject* object) { return object ? object->database() : nullptr; }

// The explicitly set database wins over the current document; with neither, the result is null,
// which callers must expect.
XqDbDatabase* XQRX10_WorkingDatabase() {
    if (g_workingDatabase) return g_workingDatabase;
    XqApDocument* current = XqApDocManager::instance().curDocument();
    return current ? current->database() : nullptr;
}

// Null is allowed and returns to following the current document. Only the pointer is kept;
// ownership does not pass.
void XQRX10_SetWorkingDatabase(XqDbDatabase* database) { g_workingDatabase = database; }

// Clears the setting only if it names this very database, so that deleting some other database
// does not disturb it.
void XqForgetWorkingDatabase(const XqDbDatabase* database) {
    if (database && g_workingDatabase == database) g_workingDatabase = nullptr;
}

// =========================================================================
// Ids and handles
// =========================================================================
bool XQRX10_IdIsValid(XqDbObjectId id) { return !id.isNull() && id.object()->database() != nullptr; }
bool XQRX10_IdIsNull(XqDbObjectId id) { return id.isNull(); }
// A null id counts as not erased, so a false here does not prove that there is an object.
bool XQRX10_IdIsErased(XqDbObjectId id) { return !id.isNull() && id.object()->isErased(); }

XqDbObjectId XQRX10_ObjectId(const XqDbObject* object) { return object ? object->objectId() : XqDbObjectId(); }

XqDbHandle XQRX10_ObjectHandle(const XqDbObject* object) { return object ? object->handle() : XqDbHandle(); }

// An object outside a database gives an empty text whatever its handle holds, since a handle
// identifies an object only within its database.
std::string XQRX10_ObjectHandleText(const XqDbObject* object) {
    if (!object || !object->database()) return std::string();
    return object->handle().text();
}

std::string XQRX10_IdHandleText(XqDbObjectId id) { return XQRX10_ObjectHandleText(id.object()); }

// The handle is overwritten in either case: after a false it is null and the earlier value is
// gone.
bool XQCORE10_HandleFromText(const std::string& text, XqDbHandle& handle) {
    handle = XqDbHandle::fromText(text);
    return !handle.isNull();
}

// Building a std::string from a null pointer is undefined, so null is turned into an empty text
// first.
bool XQCORE10_HandleFromText(const char* text, XqDbHandle& handle) {
    return XQCORE10_HandleFromText(std::string(text ? text : ""), handle);
}

XqStatus XQRX10_IdFromHandle(const XqDbDatabase* database, XqDbHandle handle, XqDbObjectId& id) {
    // Reset before the checks, so that a caller who ignores the status finds a null id and not one
    // from an earlier look-up.
    id = XqDbObjectId();
    if (!database) return eNullObjectPointer;
    if (handle.isNull()) return eInvalidHandle;
    id = database->idFromHandle(handle);
    return id.isNull() ? eKeyNotFound : eOk;
}

XqStatus XQRX10_IdFromHandleText(const XqDbDatabase* database, const std::string& text, XqDbObjectId& id) {
    id = XqDbObjectId();
    XqDbHandle handle;
    // With both a bad text and no database, the missing database is reported, the same precedence
    // as in XQRX10_IdFromHandle.
    if (!XQCORE10_HandleFromText(text, handle)) return database ? eInvalidHandle : eNullObjectPointer;
    return XQRX10_IdFromHandle(database, handle, id);
}

// =========================================================================
// Open, close, erase, delete
// =========================================================================
XqStatus XQRX10_OpenObject(XqDbObjectId id, XqOpenMode mode, XqDbObject*& object, bool openErased,
                           bool openOnLockedLayer) {
    return openObject(id, mode, object, openErased, openOnLockedLayer);
}

XqStatus XQRX10_OpenEntity(XqDbObjectId id, XqOpenMode mode, XqDbEntity*& entity, bool openErased,
                           bool openOnLockedLayer) {
    entity = nullptr;
    // The kind is tested before opening, so an object of another class is never left open with no
    // pointer to close it by. This status also comes before those for erased or already open
    // objects. Null ids and objects without a database pass on to openObject, which has its own
    // status for them.
    if (!id.isNull() && id.object()->database() && !XqDbEntity::cast(id.object())) return eNotThatKindOfClass;
    XqDbObject* object = nullptr;
    const XqStatus status = openObject(id, mode, object, openErased, openOnLockedLayer);
    if (status == eOk) entity = XqDbEntity::cast(object);
    return status;
}

XqStatus XQRX10_OpenAttribute(XqDbObjectId id, XqOpenMode mode, XqDbAttribute*& attribute, bool openErased) {
    attribute = nullptr;
    if (!id.isNull() && id.object()->database() && !XqDbAttribute::cast(id.object())) return eNotThatKindOfClass;
    XqDbObject* object = nullptr;
    // There is no way to ask for a locked layer here: opening an attribute for write on one always
    // gives eLockViolation.
    const XqStatus status = openObject(id, mode, object, openErased, false);
    if (status == eOk) attribute = XqDbAttribute::cast(object);
    return status;
}

// Ends one open, whichever kind it was: a writer is alone, so if the object is not open for write
// the close belongs to a reader.
XqStatus XQRX10_CloseObject(XqDbObject* object) {
    if (!object) return eNullObjectPointer;
    // An object not yet in a database was never opened through openObject, so closing it succeeds
    // without a look at its open state.
    if (!object->database()) {
        object->endWrite();
        return eOk;
    }
    if (object->isWriteEnabled()) {
        object->endWrite();
        return eOk;
    }
    if (object->readCount() > 0) {
        object->endRead();
        return eOk;
    }
    return eWasNotOpen;
}

// Turns the caller's read open into a write open. All checks come before the first change, so
// after a refusal the object is still open for read and still has to be closed.
XqStatus XQRX10_UpgradeOpen(XqDbObject* object) {
    if (!object) return eNullObjectPointer;
    if (!object->database() || object->isWriteEnabled()) return eOk;
    if (object->readCount() == 0) return eWasNotOpen;
    // A count of one is the caller's own; with two, somebody else is still reading and must not
    // see the object change.
    if (object->readCount() > 1) return eWasOpenForRead;
    if (onLockedLayer(object)) return eLockViolation;
    // The read is given up before the write begins, since an object is open either for reading or
    // for writing, and a later close ends just one of them.
    object->endRead();
    object->beginWrite();
    return eOk;
}

// The reverse of XQRX10_UpgradeOpen; an object that is already open for read is left as it is and
// counts as success.
XqStatus XQRX10_DowngradeOpen(XqDbObject* object) {
    if (!object) return eNullObjectPointer;
    if (!object->database()) return eOk;
    if (!object->isWriteEnabled()) return object->readCount() > 0 ? eOk : eWasNotOpen;
    object->endWrite();
    object->beginRead();
    return eOk;
}

bool XQRX10_ObjectIsWriteEnabled(const XqDbObject* object) { return object && object->isWriteEnabled(); }
bool XQRX10_ObjectIsReadEnabled(const XqDbObject* object) { return object && object->isReadEnabled(); }

// Sets the erased flag, or takes it back when `erase` is false; the object stays in memory and its
// ids stay usable. Erasing needs the object open for write, restoring likewise.
XqStatus XQRX10_EraseObject(XqDbObject* object, bool erase) {
    if (!object) return eNullObjectPointer;
    if (!object->database()) return eNotInDatabase;
    if (!object->isWriteEnabled()) return eNotOpenForWrite;
    // The two directions differ: erasing an erased object is an error, while restoring one that is
    // not erased falls through to the next line and succeeds without doing anything.
    if (erase && object->isErased()) return eWasErased;
    if (object->isErased() == erase) return eOk;
    object->setErased(erase);
    // The attributes and the end of a block reference go with it.
    if (XqDbBlockReference* reference = XqDbBlockReference::cast(object)) {
        // The parts are flagged directly and are not opened themselves, so only the reference has
        // to be open for write.
        for (XqDbObjectId attribute : reference->attributeIds())
            if (!attribute.isNull()) attribute.object()->setErased(erase);
        if (!reference->sequenceEnd().isNull()) reference->sequenceEnd().object()->setErased(erase);
    }
    return eOk;
}

bool XQRX10_ObjectIsErased(const XqDbObject* object) { return object && object->isErased(); }

// Only an object that belongs to no database may be freed by the caller. One that belongs to a
// database is refused, since ids still lead to it; XQRX10_EraseObject is the call for those.
XqStatus XQRX10_DeleteObject(XqDbObject* object) {
    if (!object) return eNullObjectPointer;
    if (object->database()) return eAlreadyInDb;
    delete object;
    return eOk;
}

XqStatus XQRX10_DeleteObject(XqDbObjectIterator* iterator) {
    if (!iterator) return eNullObjectPointer;
    delete iterator;
    return eOk;
}

XqStatus XQRX10_DeleteObject(XqDbDatabase* database) {
    if (!database) return eNullObjectPointer;
    // A database that a document still uses is refused, because the document would keep a pointer
    // to freed memory.
    if (XqApDocManager::instance().documentOfDatabase(database)) return eLockViolation;
    // Has to happen before the delete: otherwise XQRX10_WorkingDatabase would go on handing out
    // the freed database.
    XqForgetWorkingDatabase(database);
    delete database;
    return eOk;
}

// =========================================================================
// Runtime classes and casts
// =========================================================================
const XqRxClass* XQRX10_ObjectClass(const XqDbObject* object) { return object ? object->isA() : nullptr; }

// False if either class is null, so XQRX10_IsKindOf can pass its class on untested.
bool XQRX10_IsDerivedFrom(const XqRxClass* cls, const XqRxClass* base) {
    return cls && base && cls->isDerivedFrom(base);
}

bool XQRX10_IsKindOf(const XqDbObject* object, const XqRxClass* cls) {
    return object && XQRX10_IsDerivedFrom(object->isA(), cls);
}

// Gives an empty text for a null class, so the result can be used as a string without a test.
const char* XQRX10_ClassName(const XqRxClass* cls) { return cls ? cls->name() : ""; }

const XqRxClass* XQRX10_ObjectClassDesc() { return XqDbObject::desc(); }
const XqRxClass* XQRX10_EntityClassDesc() { return XqDbEntity::desc(); }
const XqRxClass* XQRX10_BlockReferenceClassDesc() { return XqDbBlockReference::desc(); }
const XqRxClass* XQRX10_AttributeClassDesc() { return XqDbAttribute::desc(); }
const XqRxClass* XQRX10_AttributeDefinitionClassDesc() { return XqDbAttributeDefinition::desc(); }
const XqRxClass* XQRX10_LineClassDesc() { return XqDbLine::desc(); }
const XqRxClass* XQRX10_PolylineClassDesc() { return XqDbPolyline::desc(); }
const XqRxClass* XQRX10_MTextClassDesc() { return XqDbMText::desc(); }
const XqRxClass* XQRX10_TextClassDesc() { return XqDbText::desc(); }
const XqRxClass* XQRX10_LayerRecordClassDesc() { return XqDbLayerTableRecord::desc(); }
const XqRxClass* XQRX10_BlockRecordClassDesc() { return XqDbBlockTableRecord::desc(); }
const XqRxClass* XQRX10_GroupClassDesc() { return XqDbGroup::desc(); }
// The same class as XQRX10_AttributeDefinitionClassDesc gives.
const XqRxClass* XQRX10_SearchedKindClassDesc() { return XqDbAttributeDefinition::desc(); }

// This cast and those below give null for an object of another class. They open nothing, so the
// result shares the open state of the object passed in.
XqDbEntity* XQRX10_CastToEntityClass(XqDbObject* object) { return XqDbEntity::cast(object); }
XqDbBlockReference* XQRX10_CastBlockReference(XqDbObject* object) { return XqDbBlockReference::cast(object); }
XqDbBlockTableRecord* XQRX10_CastBlockRecord(XqDbObject* object) { return XqDbBlockTableRecord::cast(object); }
XqDbLayerTableRecord* XQRX10_CastLayerRecord(XqDbObject* object) { return XqDbLayerTableRecord::cast(object); }
XqDbLinetypeTableRecord* XQRX10_CastLinetypeRecord(XqDbObject* object) {
    return XqDbLinetypeTableRecord::cast(object);
}
XqDbRegAppTableRecord* XQRX10_CastRegAppRecord(XqDbObject* object) { return XqDbRegAppTableRecord::cast(object); }
XqDbSymbolTableRecord* XQRX10_CastSymbolTableRecord(XqDbObject* object) {
    return XqDbSymbolTableRecord::cast(object);
}
XqDbSymbolTable* XQRX10_CastSymbolTable(XqDbObject* object) { return XqDbSymbolTable::cast(object); }
XqDbAttribute* XQRX10_CastAttribute(XqDbObject* object) { return XqDbAttribute::cast(object); }
XqDbAttributeDefinition* XQRX10_CastAttributeDefinition(XqDbObject* object) {
    return XqDbAttributeDefinition::cast(object);
}
XqDbText* XQRX10_CastText(XqDbObject* object) { return XqDbText::cast(object); }
XqDbLine* XQRX10_CastLine(XqDbObject* object) { return XqDbLine::cast(object); }
XqDbPolyline* XQRX10_CastPolyline(XqDbObject* object) { return XqDbPolyline::cast(object); }
XqDbMText* XQRX10_CastMText(XqDbObject* object) { return XqDbMText::cast(object); }
XqDbGroup* XQRX10_CastGroup(XqDbObject* object) { return XqDbGroup::cast(object); }
XqDbDictionary* XQRX10_CastDictionary(XqDbObject* object) { return XqDbDictionary::cast(object); }

// =========================================================================
// Extended data
// =========================================================================
namespace {

// These are the codes of x values. The matching y has the code plus 10 and the z the code plus 20,
// so 1011 goes with 1021 and 1031.
bool isPointCode(int code) { return code >= 1010 && code <= 1013; }

// The items of one record of a result list; false for a code extended data
// cannot hold.
bool itemsOfRecord(const XqResultBuffer& record, std::vector<XqXDataItem>& items) {
    const int code = record.restype;
    // 1001 is left out because it starts a run and is handled by extendedDataItems; a second one
    // slipping in here would upset the count of runs.
    if ((code >= 1000 && code <= 1005) && code != 1001) {
        items.push_back({code, record.text});
        return true;
    }
    if (isPointCode(code)) {
        // One point record becomes three items: 1010 with (1, 2, 3) gives 1010, 1020 and 1030,
        // each holding one number as text. appendRun puts them together again.
        items.push_back({code, dxf::FormatReal(record.point[0])});
        items.push_back({code + 10, dxf::FormatReal(record.point[1])});
        items.push_back({code + 20, dxf::FormatReal(record.point[2])});
        return true;
    }
    if (code >= 1040 && code <= 1042) {
        items.push_back({code, dxf::FormatReal(record.real)});
        return true;
    }
    if (code == 1070) {
        items.push_back({code, std::to_string(record.shortValue)});
        return true;
    }
    if (code == 1071) {
        items.push_back({code, std::to_string(record.longValue)});
        return true;
    }
    return false;
}

double realOf(const std::string& text) {
    double v = 0.0;
    dxf::ParseReal(text, v);
    return v;
}

// A text that is no integer is tried as a real and cut towards zero, so 12.7 gives 12. If that
// fails too the result is 0.
long long intOf(const std::string& text) {
    long long v = 0;
    if (!dxf::ParseInt(text, v)) {
        double d = 0.0;
        if (dxf::ParseReal(text, d)) v = static_cast<long long>(d);
    }
    return v;
}

// Appends the records of one application's run (its 1001 item first).
void appendRun(const std::string& application, const std::vector<XqXDataItem>& items, XqResultBuffer*& head,
               XqResultBuffer*& tail) {
    // Links a record at the end of the chain. Head and tail are the caller's variables, so the
    // runs of several applications form one list, and the first record of all becomes the head. A
    // null record is passed over without breaking the chain.
    auto push = [&](XqResultBuffer* record) {
        if (!record) return;
        if (tail) tail->next = record;
        else head = record;
        tail = record;
    };
    push(XqNewResultBuffer(XqTypedValue(1001, application)));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const XqXDataItem& item = items[i];
        const int code = item.code;
        if (isPointCode(code)) {
            XqGePoint3d p(realOf(item.value), 0.0, 0.0);
            // The index moves on only if the next item really is the matching y, so a missing one
            // leaves 0 and its neighbour is not swallowed. From 1010 and 1030 alone come x and z,
            // with y at 0.
            if (i + 1 < items.size() && items[i + 1].code == code + 10) p.y = realOf(items[++i].value);
            if (i + 1 < items.size() && items[i + 1].code == code + 20) p.z = realOf(items[++i].value);
            push(XqNewResultBuffer(XqTypedValue(code, p)));
        } else if (code >= 1040 && code <= 1042) {
            push(XqNewResultBuffer(XqTypedValue(code, realOf(item.value))));
        } else if (code == 1070) {
            const long long v = intOf(item.value);
            // A 1070 value has to fit 16 bits; one outside, such as 40000, becomes 0 and is not
            // cut to its low bits, which would give an unrelated number.
            push(XqNewResultBuffer(XqTypedValue(code, static_cast<int>(v >= -32768 && v <= 32767 ? v : 0))));
        } else if (code == 1071) {
            // Narrowed to 32 bits and widened again for the record's type, so 4294967295 comes out
            // as -1.
            push(XqNewResultBuffer(XqTypedValue(code, static_cast<long long>(static_cast<std::int32_t>(intOf(item.value))))));
        } else if (code >= 1000 && code <= 1009) {
            push(XqNewResultBuffer(XqTypedValue(code, item.value)));
        }
        // The y and z items of a point that lost its x item are passed over.
    }
}

} // namespace

namespace xqdb {

// Checks a result list and flattens it into items, counting the runs. The object itself is not
// involved, so a caller can refuse a bad list before changing anything. After a failure the items
// may be half filled and must not be used.
XqStatus extendedDataItems(const XqResultBuffer* list, const XqDbDatabase* database, std::vector<XqXDataItem>& items,
                           std::size_t& runs) {
    items.clear();
    runs = 0;
    if (!list) return eInvalidInput;
    // The runs one after another as the object keeps them, each starting
    // with its 1001 item (no record gives a 1001 item but a run's first).
    std::size_t records = 0;
    for (const XqResultBuffer* record = list; record; record = record->next) ++records;
    items.reserve(records); // a point takes three
    for (const XqResultBuffer* record = list; record; record = record->next) {
        if (record->restype == 1001) {
            if (record->text.empty()) return eInvalidInput;
            items.push_back({1001, record->text});
            ++runs;
            continue;
        }
        // A record before the first 1001 belongs to no application, so the whole list is refused.
        if (runs == 0) return eInvalidInput;
        if (!itemsOfRecord(*record, items)) return eInvalidInput;
    }
    // Each application must be registered in the database's table; a missing table counts as not
    // registered. Without a database there is nothing to check against, and any name that is not
    // empty passes.
    if (database) {
        const XqDbRegAppTable* applications = database->regAppTable();
        for (const XqXDataItem& item : items)
            if (item.code == 1001 && (!applications || !applications->has(item.value))) return eKeyNotFound;
    }
    return eOk;
}

// Expects items as extendedDataItems leaves them after success: the first is a 1001 item, and
// `runs` is the number of such items. The vector is taken by value so that the short way can move
// it into the object.
void putExtendedData(XqDbObject* object, std::vector<XqXDataItem> items, std::size_t runs) {
    // One run onto an object without extended data is the whole of it (a
    // run without items leaves none).
    if (runs == 1 && object->xdata().empty()) {
        // A single item is the 1001 alone, a run without content; clearing it keeps a bare
        // application name from being stored.
        if (items.size() == 1) items.clear();
        object->setAllXData(std::move(items));
        return;
    }
    // Goes from one 1001 to the next. With items 1001, 1000, 1070, 1001, the first round has i = 0
    // and end = 3 and hands over two items; the second has i = 3 and end = 4 and hands over an
    // empty list.
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i + 1;
        while (end < items.size() && items[end].code != 1001) ++end;
        // The 1001 item gives the application's name and is left out of the list, hence the plus
        // one. Runs of applications not named in the list are not passed here.
        object->setXDataOf(items[i].value, std::vector<XqXDataItem>(items.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                                    items.begin() + static_cast<std::ptrdiff_t>(end)));
        i = end;
    }
}

} // namespace xqdb

XqStatus XQRX10_ObjectSetExtendedData(XqDbObject* object, const XqResultBuffer* list) {
    if (!object) return eNullObjectPointer;
    if (!writable(object)) return eNotOpenForWrite;
    std::vector<XqXDataItem> items;
    std::size_t runs = 0;
    // The list is converted and checked completely before the object is touched, so a refused list
    // leaves the old extended data in place.
    if (const XqStatus s = extendedDataItems(list, object->database(), items, runs); s != eOk) return s;
    putExtendedData(object, std::move(items), runs);
    return eOk;
}

// Builds a new chain from the object's flat items, one run after another; null means that nothing
// matched. A null, empty or "*" application asks for all runs, and names are compared without
// regard to case.
XqResultBuffer* XQRX10_ObjectGetExtendedData(const XqDbObject* object, const char* application) {
    if (!object) return nullptr;
    const std::string wanted = application ? application : "";
    const bool all = wanted.empty() || wanted == "*";
    XqResultBuffer* head = nullptr;
    XqResultBuffer* tail = nullptr;
    const std::vector<XqXDataItem>& data = object->xdata();
    std::size_t i = 0;
    while (i < data.size()) {
        if (data[i].code != 1001) {
            ++i;
            continue;
        }
        const std::string name = data[i].value;
        std::vector<XqXDataItem> items;
        // The run is gathered even if its name is not wanted, because this is also what moves the
        // index to the next 1001 item.
        for (++i; i < data.size() && data[i].code != 1001; ++i) items.push_back(data[i]);
        if (all || sameNameIgnoringCase(name, wanted)) appendRun(name, items, head, tail);
    }
    return head;
}

// Uses the same rules for names as XQRX10_ObjectGetExtendedData but looks at the 1001 items only
// and builds no records, so it is the cheaper question to ask first.
bool XQRX10_ObjectHasExtendedData(const XqDbObject* object, const char* application) {
    if (!object) return false;
    const std::string_view wanted = application ? application : "";
    for (const XqXDataItem& item : object->xdata())
        if (item.code == 1001 && (wanted.empty() || wanted == "*" || sameNameIgnoringCase(item.value, wanted)))
            return true;
    return false;
}

bool XQRX10_DatabaseMayHoldExtendedData(const XqDbDatabase* database, const char* application) {
    if (!database) return false;
    const std::string_view wanted = application ? application : "";
    // The database takes an empty name for any application, so "*" has to be translated; passed on
    // as it is, it would be taken for a name.
    return database->mayHoldExtendedData(wanted.empty() || wanted == "*" ? std::string_view() : wanted);
}

// =========================================================================
// Picked ids and the display service
// =========================================================================
bool XQRX10_PickedIdSkipTest(XqDbObjectId id, const XqObjectIdArray& picked) {
    for (const XqDbObjectId& p : picked)
        if (p == id) return true;
    return false;
}

// Hands out the one service object of the program. It has static storage and must not be deleted
// by the caller.
XqHostDisplayService* XQRX10_HostServiceObject() { return &g_displayService; }

void XQRX10_HostServiceUpdate(XqHostDisplayService* service) {
    if (service) service->update();
}
