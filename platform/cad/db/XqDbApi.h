#pragma once
// The host's object API (XQRX10_*): opening, closing and erasing objects of a
// drawing database, its tables and records, block references and their
// attributes, lines, texts, polylines, multi-line texts, groups, extended
// data, handles and runtime classes.
//
// Open rules, as the host keeps them:
//   - an object opens for read any number of times, for write once; a write
//     open of an object open for read gives eWasOpenForRead, any open of an
//     object open for write gives eWasOpenForWrite;
//   - a null id gives eNullObjectId, an id whose object is in no database
//     eNotInDatabase, an erased object eWasErased unless openErased is asked;
//   - an entity on a locked layer does not open for write (eLockViolation)
//     unless openOnLockedLayer is asked;
//   - every open is ended by XQRX10_CloseObject; a close never deletes;
//   - a change of an object that belongs to a database needs a write open
//     (eNotOpenForWrite otherwise); a new object that belongs to no database
//     can be changed freely;
//   - an object appended to a database (entity to a block, record to a table,
//     attribute to a block reference, object to a dictionary) is left open
//     for write by the append and is closed by the caller;
//   - an object that was never added to a database is freed with
//     XQRX10_DeleteObject, as are iterators and databases without a document.
// Getters do not ask for an open: they read the object as it is.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"
#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbObject.h"
#include "platform/cad/db/XqDbSymbolTables.h"
#include "platform/cad/db/XqRxClass.h"

#include <cstddef>
#include <string>
#include <vector>

using XqObjectIdArray = std::vector<XqDbObjectId>;

// A colour value of the host: here always a colour index (0 BYBLOCK,
// 1..255, 256 BYLAYER).
struct XqCmColor {
    int colorIndex = kColorByLayer;
};

// ---- iterators -----------------------------------------------------------
// Walks the ids of a block's entities, a block reference's attributes or a
// table's records in their order, passing over erased ones (for tables only
// when asked). The walk reads the owner's list as it stands at each step, so
// erasing the object the iterator stands on, or appending new ones, is safe.
class XqDbObjectIterator {
public:
    XqDbObjectIterator(const std::vector<XqDbObjectId>* ids, bool skipErased);
    virtual ~XqDbObjectIterator() = default;
    bool done();
    void step();
    XqDbObjectId objectId();
    void setSkipErased(bool skip) { m_skipErased = skip; }
private:
    void settle();
    static constexpr std::size_t kReadAhead = 8;
    const std::vector<XqDbObjectId>* m_ids;
    std::size_t m_index = 0;
    bool m_skipErased;
    bool m_positioned = false;
};
using XqDbSymbolTableIterator = XqDbObjectIterator;
using XqDbBlockIterator = XqDbObjectIterator;
using XqDbAttributeIterator = XqDbObjectIterator;

// ---- the host's display service -----------------------------------------
// Counts the display updates asked of it (the stand-in draws nothing).
class XqHostDisplayService {
public:
    int updateCount() const { return m_updates; }
    void update() { ++m_updates; }
    void reset() { m_updates = 0; }
private:
    int m_updates = 0;
};

// =========================================================================
// Databases
// =========================================================================
// A new database: buildDefaultDrawing 0 leaves it empty (to read a file
// into), noDocument 1 makes it a database of no document.
XqDbDatabase* XQRX10_DatabaseConstruct(int buildDefaultDrawing, int noDocument);
// Reads a drawing file (ASCII DXF) into an empty database. The share mode
// (3 = read, others may read too) and the password (drawings here carry
// none) are accepted and not used. eOk, or the reader's status with the
// file, line and reason in XQRX10_DatabaseLastError.
XqStatus XQRX10_ReadDrawingFile(XqDbDatabase* database, const char* path, int shareMode, const char* password);
const std::string& XQRX10_DatabaseLastError(const XqDbDatabase* database);
XqStatus XQRX10_DatabaseSave(XqDbDatabase* database);
XqStatus XQRX10_DatabaseSaveAs(XqDbDatabase* database, const char* path);
const std::string& XQRX10_DatabaseFileName(const XqDbDatabase* database);
// The drawing's scale value ($DIMSCALE).
double XQRX10_DatabaseScaleValue(const XqDbDatabase* database);
// Drawing limits ($LIMMIN, $LIMMAX); (0, 0, 0) for a null database.
XqGePoint3d XQRX10_DatabaseMinPointB(const XqDbDatabase* database);
XqGePoint3d XQRX10_DatabaseMaxPointB(const XqDbDatabase* database);
// Corners of the geometric extents of one entity of the database.
// eNullObjectId, eWrongDatabase (the id is of another database),
// eNotThatKindOfClass (not an entity), eInvalidInput (no extents known).
XqStatus XQRX10_DatabaseMinPointA(const XqDbDatabase* database, XqDbObjectId id, XqGePoint3d& point);
XqStatus XQRX10_DatabaseMaxPointA(const XqDbDatabase* database, XqDbObjectId id, XqGePoint3d& point);
// The database an object belongs to (null when none).
XqDbDatabase* XQRX10_ObjectDatabase(const XqDbObject* object);
// The host's working database: the one set with XQRX10_SetWorkingDatabase,
// else the current document's; null without either.
XqDbDatabase* XQRX10_WorkingDatabase();
// Null goes back to following the current document.
void XQRX10_SetWorkingDatabase(XqDbDatabase* database);
// The host forgets a working database that is going away.
void XqForgetWorkingDatabase(const XqDbDatabase* database);

// =========================================================================
// Ids and handles
// =========================================================================
bool XQRX10_IdIsValid(XqDbObjectId id);
bool XQRX10_IdIsNull(XqDbObjectId id);
bool XQRX10_IdIsErased(XqDbObjectId id);
XqDbObjectId XQRX10_ObjectId(const XqDbObject* object);
XqDbHandle XQRX10_ObjectHandle(const XqDbObject* object);
// Upper-case hex ("1F"); "" for an object in no database.
std::string XQRX10_ObjectHandleText(const XqDbObject* object);
std::string XQRX10_IdHandleText(XqDbObjectId id);
// Hex text to a handle; false (null handle) for an empty or malformed text.
bool XQCORE10_HandleFromText(const char* text, XqDbHandle& handle);
bool XQCORE10_HandleFromText(const std::string& text, XqDbHandle& handle);
// The id of the object with that handle (erased objects are found too).
// eNullObjectPointer, eInvalidHandle (null handle), eKeyNotFound.
XqStatus XQRX10_IdFromHandle(const XqDbDatabase* database, XqDbHandle handle, XqDbObjectId& id);
// Handle text straight to an id; eInvalidHandle for a malformed text.
XqStatus XQRX10_IdFromHandleText(const XqDbDatabase* database, const std::string& text, XqDbObjectId& id);

// =========================================================================
// Open, close, erase, delete
// =========================================================================
XqStatus XQRX10_OpenObject(XqDbObjectId id, XqOpenMode mode, XqDbObject*& object, bool openErased = false,
                           bool openOnLockedLayer = false);
// As XQRX10_OpenObject; an object that is not an entity (or attribute) is
// not opened and gives eNotThatKindOfClass.
XqStatus XQRX10_OpenEntity(XqDbObjectId id, XqOpenMode mode, XqDbEntity*& entity, bool openErased = false,
                           bool openOnLockedLayer = false);
XqStatus XQRX10_OpenAttribute(XqDbObjectId id, XqOpenMode mode, XqDbAttribute*& attribute,
                              bool openErased = false);
// Ends one open: the write open, else one read open. eWasNotOpen when the
// object (in a database) was not open; eOk for an object in no database.
XqStatus XQRX10_CloseObject(XqDbObject* object);
// Read to write: eOk when this is the object's only open (or it already is
// open for write), eWasOpenForRead when others read it, eWasNotOpen,
// eLockViolation for an entity on a locked layer.
XqStatus XQRX10_UpgradeOpen(XqDbObject* object);
// Write to read.
XqStatus XQRX10_DowngradeOpen(XqDbObject* object);
bool XQRX10_ObjectIsWriteEnabled(const XqDbObject* object);
bool XQRX10_ObjectIsReadEnabled(const XqDbObject* object);
// Erases (or, with false, unerases) an object open for write. Erasing an
// erased object gives eWasErased; erased objects keep their ids and are left
// out of saves and walks.
XqStatus XQRX10_EraseObject(XqDbObject* object, bool erase = true);
bool XQRX10_ObjectIsErased(const XqDbObject* object);
// Frees an object that was never added to a database; an object of a
// database is not freed (eAlreadyInDb). Null: eNullObjectPointer.
XqStatus XQRX10_DeleteObject(XqDbObject* object);
XqStatus XQRX10_DeleteObject(XqDbObjectIterator* iterator);
// A database of an open document is not freed (eLockViolation).
XqStatus XQRX10_DeleteObject(XqDbDatabase* database);

// =========================================================================
// Runtime classes
// =========================================================================
const XqRxClass* XQRX10_ObjectClass(const XqDbObject* object); // null for null
bool XQRX10_IsDerivedFrom(const XqRxClass* cls, const XqRxClass* base);
bool XQRX10_IsKindOf(const XqDbObject* object, const XqRxClass* cls);
const char* XQRX10_ClassName(const XqRxClass* cls);
const XqRxClass* XQRX10_ObjectClassDesc();
const XqRxClass* XQRX10_EntityClassDesc();
const XqRxClass* XQRX10_BlockReferenceClassDesc();
const XqRxClass* XQRX10_AttributeClassDesc();
const XqRxClass* XQRX10_AttributeDefinitionClassDesc();
const XqRxClass* XQRX10_LineClassDesc();
const XqRxClass* XQRX10_PolylineClassDesc();
const XqRxClass* XQRX10_MTextClassDesc();
const XqRxClass* XQRX10_TextClassDesc();
const XqRxClass* XQRX10_LayerRecordClassDesc();
const XqRxClass* XQRX10_BlockRecordClassDesc();
const XqRxClass* XQRX10_GroupClassDesc();
// The class whose entities in "*Model_Space" mark a drawing that holds one
// symbol definition: the attribute definition.
const XqRxClass* XQRX10_SearchedKindClassDesc();

// Casts: null when the object is null or not of the class.
XqDbEntity* XQRX10_CastToEntityClass(XqDbObject* object);
XqDbBlockReference* XQRX10_CastBlockReference(XqDbObject* object);
XqDbBlockTableRecord* XQRX10_CastBlockRecord(XqDbObject* object);
XqDbLayerTableRecord* XQRX10_CastLayerRecord(XqDbObject* object);
XqDbLinetypeTableRecord* XQRX10_CastLinetypeRecord(XqDbObject* object);
XqDbRegAppTableRecord* XQRX10_CastRegAppRecord(XqDbObject* object);
XqDbSymbolTableRecord* XQRX10_CastSymbolTableRecord(XqDbObject* object);
XqDbSymbolTable* XQRX10_CastSymbolTable(XqDbObject* object);
XqDbAttribute* XQRX10_CastAttribute(XqDbObject* object);
XqDbAttributeDefinition* XQRX10_CastAttributeDefinition(XqDbObject* object);
XqDbText* XQRX10_CastText(XqDbObject* object);
XqDbLine* XQRX10_CastLine(XqDbObject* object);
XqDbPolyline* XQRX10_CastPolyline(XqDbObject* object);
XqDbMText* XQRX10_CastMText(XqDbObject* object);
XqDbGroup* XQRX10_CastGroup(XqDbObject* object);
XqDbDictionary* XQRX10_CastDictionary(XqDbObject* object);

// =========================================================================
// Extended data
// =========================================================================
// Sets extended data from a result list: one run per application, each
// starting with its 1001 item (anything before the first 1001 gives
// eInvalidInput). A run replaces that application's data; a run with the
// 1001 item alone removes it. For an object of a database every application
// must be registered in its APPID table (eKeyNotFound otherwise, nothing
// changed). Values: 1000-1005 texts, 1040-1042 reals, 1070 16-bit, 1071
// 32-bit integers, 1010-1013 points.
XqStatus XQRX10_ObjectSetExtendedData(XqDbObject* object, const XqResultBuffer* list);
// The extended data of one application (from its 1001 item), or of every
// application for a null, empty or "*" name; null when there is none. Free
// it with XQCORE10_FreeResultList.
XqResultBuffer* XQRX10_ObjectGetExtendedData(const XqDbObject* object, const char* application);
bool XQRX10_ObjectHasExtendedData(const XqDbObject* object, const char* application);
// False when no object of the database ever held extended data of the
// application (any application for a null, empty or "*" name), so that a walk
// for such objects can be left out; true may still find none.
bool XQRX10_DatabaseMayHoldExtendedData(const XqDbDatabase* database, const char* application);

// =========================================================================
// Symbol tables and records
// =========================================================================
XqStatus XQRX10_BlockTable(XqDbDatabase* database, XqOpenMode mode, XqDbBlockTable*& table);
XqStatus XQRX10_LayerTable(XqDbDatabase* database, XqOpenMode mode, XqDbLayerTable*& table);
XqStatus XQRX10_LinetypeTable(XqDbDatabase* database, XqOpenMode mode, XqDbLinetypeTable*& table);
XqStatus XQRX10_RegAppTable(XqDbDatabase* database, XqOpenMode mode, XqDbRegAppTable*& table);
// Names ignoring case; erased records are not found.
bool XQRX10_SymbolTableHas(const XqDbSymbolTable* table, const std::string& name);
// eKeyNotFound (id null) when the name is not in the table.
XqStatus XQRX10_SymbolTableIdByName(const XqDbSymbolTable* table, const std::string& name, XqDbObjectId& id);
XqStatus XQRX10_SymbolTableOpenRecord(const XqDbSymbolTable* table, const std::string& name, XqOpenMode mode,
                                      XqDbSymbolTableRecord*& record, bool openErased = false);
XqStatus XQRX10_SymbolTableOpenRecord(const XqDbBlockTable* table, const std::string& name, XqOpenMode mode,
                                      XqDbBlockTableRecord*& record, bool openErased = false);
XqStatus XQRX10_SymbolTableOpenRecord(const XqDbLayerTable* table, const std::string& name, XqOpenMode mode,
                                      XqDbLayerTableRecord*& record, bool openErased = false);
// Adds a new record to a table open for write; the record stays open for
// write. eNotOpenForWrite, eDuplicateKey, eInvalidInput (empty name, wrong
// record class), eAlreadyInDb.
XqStatus XQRX10_SymbolTableAdd(XqDbSymbolTable* table, XqDbSymbolTableRecord* record, XqDbObjectId& id);
XqStatus XQRX10_LayerTableAddGetId(XqDbLayerTable* table, XqDbLayerTableRecord* record, XqDbObjectId& id);
// Iterator over the records in table order; atBeginning 0 starts at the last
// record (and steps backwards), skipErased 0 shows erased records too.
XqDbSymbolTableIterator* XQRX10_NewSymbolTableIterator(const XqDbSymbolTable* table, int atBeginning = 1,
                                                       int skipErased = 1);
bool XQRX10_TableIteratorDone(XqDbSymbolTableIterator* iterator);
XqDbObjectId XQRX10_TableIteratorRecordId(XqDbSymbolTableIterator* iterator);
void XQRX10_TableIteratorStep(XqDbSymbolTableIterator* iterator, int forward = 1, int skipErased = 1);

const std::string& XQRX10_RecordGetName(const XqDbSymbolTableRecord* record);
XqStatus XQRX10_RecordSetName(XqDbSymbolTableRecord* record, const std::string& name);

// Layers.
XqDbLayerTableRecord* XQRX10_LayerRecordConstruct();
bool XQRX10_LayerIsOff(const XqDbLayerTableRecord* layer);
bool XQRX10_LayerIsFrozen(const XqDbLayerTableRecord* layer);
bool XQRX10_LayerIsLocked(const XqDbLayerTableRecord* layer);
XqStatus XQRX10_LayerSetOff(XqDbLayerTableRecord* layer, bool off);
XqStatus XQRX10_LayerSetFrozen(XqDbLayerTableRecord* layer, bool frozen);
XqStatus XQRX10_LayerSetLocked(XqDbLayerTableRecord* layer, bool locked);
// A layer's colour is an index 1..255 (eOutOfRange otherwise).
XqStatus XQRX10_LayerSetColor(XqDbLayerTableRecord* layer, const XqCmColor& color);
XqStatus XQRX10_LayerSetColorIndex(XqDbLayerTableRecord* layer, int colorIndex);
int XQRX10_LayerColorIndex(const XqDbLayerTableRecord* layer);
// The linetype by its record (looked up in the layer's database) or by name.
XqStatus XQRX10_LayerSetLinetype(XqDbLayerTableRecord* layer, XqDbObjectId linetypeId);
XqStatus XQRX10_LayerSetLinetypeName(XqDbLayerTableRecord* layer, const std::string& linetype);
const std::string& XQRX10_LayerLinetypeName(const XqDbLayerTableRecord* layer);
// A colour value holding the index 0..256 (eOutOfRange otherwise, unchanged).
XqStatus XQRX10_ColorSetIndex(XqCmColor& color, int colorIndex);
int XQRX10_ColorIndex(const XqCmColor& color);

// Registered applications.
XqDbRegAppTableRecord* XQRX10_RegAppRecordConstruct();
// Registers the application in the database's APPID table unless it is
// there; eOk in both cases, or the status of the failing step.
XqStatus XQRX10_RegisterApplication(XqDbDatabase* database, const std::string& name);

// =========================================================================
// Blocks and entities
// =========================================================================
XqDbBlockTableRecord* XQRX10_BlockRecordConstruct();
// Appends a new entity to a block open for write; the entity stays open for
// write. eNotOpenForWrite, eAlreadyInDb, eNotInDatabase.
XqStatus XQRX10_AppendEntityToBlock(XqDbBlockTableRecord* block, XqDbEntity* entity, XqDbObjectId& id);
// Iterator over the block's entities in drawing order, erased ones passed over.
XqDbBlockIterator* XQRX10_NewBlockEntityIterator(const XqDbBlockTableRecord* block);
// The entities of the block (model space, a layout or a block definition),
// erased ones left out, that carry extended data of the application (a
// name compared without case; none for a null, empty or "*" name), each
// once, in the order they lie in memory. Its cost follows the objects that
// carry the application's data, not the size of the block.
std::vector<XqDbObjectId> XQRX10_BlockEntitiesWithExtendedData(const XqDbBlockTableRecord* block,
                                                                const char* application);
// Erases those entities, each as opening it for read, upgrading the open,
// erasing the entity and closing it would (one open elsewhere or on a
// locked layer is left as it is), without the opens' look-ups and checks
// of its kind; the number erased.
std::size_t XQRX10_EraseBlockEntitiesWithExtendedData(const XqDbBlockTableRecord* block, const char* application);
bool XQRX10_ObjectIteratorDone(XqDbObjectIterator* iterator);
void XQRX10_ObjectIteratorStep(XqDbObjectIterator* iterator);
XqDbObjectId XQRX10_ObjectIteratorObjectId(XqDbObjectIterator* iterator);
XqStatus XQRX10_ObjectIteratorOpenEntity(XqDbObjectIterator* iterator, XqOpenMode mode, XqDbEntity*& entity,
                                         bool openErased = false);

// Common entity properties.
XqStatus XQRX10_EntitySetDatabaseDefaults(XqDbEntity* entity, const XqDbDatabase* database);
const std::string& XQRX10_EntityLayerName(const XqDbEntity* entity);
// For an entity of a database the layer must be in its layer table
// (eKeyNotFound); an entity in no database takes any name.
XqStatus XQRX10_EntitySetLayer(XqDbEntity* entity, const std::string& layer);
int XQRX10_EntityColorIndex(const XqDbEntity* entity);
// Colour index 0..256 (eOutOfRange otherwise).
XqStatus XQRX10_EntitySetColorIndex(XqDbEntity* entity, int colorIndex);
const std::string& XQRX10_EntityLinetype(const XqDbEntity* entity);
// "BYLAYER", "BYBLOCK", or a linetype of the entity's database (eKeyNotFound).
XqStatus XQRX10_EntitySetLinetype(XqDbEntity* entity, const std::string& linetype);
XqStatus XQRX10_EntityGeomExtents(const XqDbEntity* entity, XqDbExtents& extents);

// Lines.
XqDbLine* XQRX10_LineConstruct();
XqStatus XQRX10_LineSetStart(XqDbLine* line, const XqGePoint3d& point);
XqStatus XQRX10_LineSetEnd(XqDbLine* line, const XqGePoint3d& point);
XqGePoint3d XQRX10_LineStart(const XqDbLine* line);
XqGePoint3d XQRX10_LineEnd(const XqDbLine* line);

// Block references.
XqDbBlockReference* XQRX10_BlockReferenceConstruct();
XqGePoint3d XQRX10_BlockRefPosition(const XqDbBlockReference* reference);
XqStatus XQRX10_BlockRefSetPosition(XqDbBlockReference* reference, const XqGePoint3d& point);
// The reference's normal.
XqGeVector3d XQRX10_BlockRefVectorValue(const XqDbBlockReference* reference);
XqDbObjectId XQRX10_BlockRefDefinitionId(const XqDbBlockReference* reference);
// Sets the definition (and the block name from it).
XqStatus XQRX10_BlockRefSetDefinitionId(XqDbBlockReference* reference, XqDbObjectId block);
const std::string& XQRX10_BlockRefName(const XqDbBlockReference* reference);
XqGeVector3d XQRX10_BlockRefScaleFactors(const XqDbBlockReference* reference);
// No factor may be 0 (eInvalidInput).
XqStatus XQRX10_BlockRefSetScaleFactors(XqDbBlockReference* reference, const XqGeVector3d& scale);
// Iterator over the reference's attributes in order, erased ones passed over.
XqDbAttributeIterator* XQRX10_BlockRefAttributeIterator(const XqDbBlockReference* reference);
// Appends a new attribute to a reference open for write; the attribute stays
// open for write. eNotOpenForWrite, eAlreadyInDb, eNotInDatabase.
XqStatus XQRX10_BlockRefAppendAttribute(XqDbBlockReference* reference, XqDbAttribute* attribute, XqDbObjectId& id);
// The text of the first attribute whose tag equals the tag ignoring case.
bool XQRX10_BlockRefAttributeValue(const XqDbBlockReference* reference, const std::string& tag, std::string& text);

// Texts, attributes and attribute definitions.
XqDbAttribute* XQRX10_AttributeConstruct();
XqDbAttributeDefinition* XQRX10_AttributeDefinitionConstruct();
const std::string& XQRX10_AttributeTag(const XqDbAttribute* attribute);
XqStatus XQRX10_AttributeSetTag(XqDbAttribute* attribute, const std::string& tag);
XqStatus XQRX10_AttributeSetInvisible(XqDbAttribute* attribute, bool invisible);
const std::string& XQRX10_AttributeDefinitionTag(const XqDbAttributeDefinition* definition);
XqStatus XQRX10_AttributeDefinitionSetTag(XqDbAttributeDefinition* definition, const std::string& tag);
const std::string& XQRX10_TextString(const XqDbText* text);
XqStatus XQRX10_TextSetString(XqDbText* text, const std::string& value);
double XQRX10_TextHeight(const XqDbText* text);
// Height above 0 (eInvalidInput otherwise).
XqStatus XQRX10_TextSetHeight(XqDbText* text, double height);
XqGePoint3d XQRX10_TextPosition(const XqDbText* text);
XqStatus XQRX10_TextSetPosition(XqDbText* text, const XqGePoint3d& point);
XqStatus XQRX10_TextSetNormal(XqDbText* text, const XqGeVector3d& normal);

// Lightweight polylines.
XqDbPolyline* XQRX10_PolylineConstruct();
// Inserts a vertex before index (index = number of vertices appends; larger:
// eOutOfRange). A width below 0 is the host's default (0).
XqStatus XQRX10_PolylineAddVertexAt(XqDbPolyline* polyline, unsigned index, const XqGePoint2d& point,
                                    double bulge = 0.0, double startWidth = -1.0, double endWidth = -1.0);
// Start and end width of the segment that starts at vertex index.
XqStatus XQRX10_PolylineSetWidthsAt(XqDbPolyline* polyline, unsigned index, double startWidth, double endWidth);
unsigned XQRX10_PolylineNumVerts(const XqDbPolyline* polyline);

// Polylines of one segment each, appended one after another to a block open
// for write, all on one layer, of one width and with the same extended data
// (marks drawn over a drawing). Each is what these calls make of a new
// polyline, a step that fails leaving what it sets as it was:
// XQRX10_EntitySetDatabaseDefaults (the block's database),
// XQRX10_AppendEntityToBlock, XQRX10_PolylineAddVertexAt of the start and of
// the end (no widths), XQRX10_PolylineSetWidthsAt(0, width, width),
// XQRX10_EntitySetColorIndex, XQRX10_EntitySetLayer,
// XQRX10_ObjectSetExtendedData and XQRX10_CloseObject. The layer and the data
// are checked once for all of them, the polylines share one list of the
// data, and they live in the memory of the database's objects until it is
// closed.
class XqDbSegmentPolylines {
public:
    // The data is read here: the list may be freed afterwards.
    XqDbSegmentPolylines(XqDbBlockTableRecord* block, const std::string& layer, double width,
                         const XqResultBuffer* data);
    ~XqDbSegmentPolylines();
    XqDbSegmentPolylines(const XqDbSegmentPolylines&) = delete;
    XqDbSegmentPolylines& operator=(const XqDbSegmentPolylines&) = delete;
    // The segment's polyline in the colour index, closed; eOk, or the
    // append's status with nothing made and the null id.
    XqStatus append(const XqGePoint2d& start, const XqGePoint2d& end, int colorIndex, XqDbObjectId& id);

private:
    XqDbBlockTableRecord* m_block;
    double m_width;
    bool m_layerFound = false;
    XqDbName m_layer;
    bool m_dataValid = false;
    std::vector<XqXDataItem> m_data;
    std::size_t m_runs = 0;
    // The data as one list that every polyline holds (see XqDbSharedXData),
    // when it is one application's run with items; else null, and each
    // polyline takes its own copy.
    XqDbSharedXData* m_shared = nullptr;
};

// Multi-line texts.
XqDbMText* XQRX10_MTextConstruct();
XqStatus XQRX10_MTextSetContents(XqDbMText* text, const std::string& contents);
const std::string& XQRX10_MTextContents(const XqDbMText* text);
XqStatus XQRX10_MTextSetLocation(XqDbMText* text, const XqGePoint3d& point);
XqGePoint3d XQRX10_MTextLocation(const XqDbMText* text);
XqStatus XQRX10_MTextSetTextHeight(XqDbMText* text, double height);
XqStatus XQRX10_MTextSetBackgroundFill(XqDbMText* text, bool on);
// Scale factor 1..5 (eOutOfRange otherwise).
XqStatus XQRX10_MTextSetBackgroundScaleFactor(XqDbMText* text, double scale);
// Colour index 1..256 (eOutOfRange otherwise).
XqStatus XQRX10_MTextSetBackgroundFillColor(XqDbMText* text, int colorIndex);

// =========================================================================
// Dictionaries and groups
// =========================================================================
// The group dictionary of the database (made when missing), opened.
XqStatus XQRX10_GroupDictionary(XqDbDatabase* database, XqOpenMode mode, XqDbDictionary*& dictionary);
// A new group, selectable or not.
XqDbGroup* XQRX10_GroupConstruct(const std::string& description, bool selectable);
// Adds a new object under the name to a dictionary open for write; "*U"
// (anonymous) names are made unique and name gives the name used; the
// object stays open for write. eNotOpenForWrite, eDuplicateKey, eAlreadyInDb.
XqStatus XQRX10_DictionarySetAt(XqDbDictionary* dictionary, std::string& name, XqDbObject* object,
                                XqDbObjectId& id);
XqStatus XQRX10_DictionaryGetAt(const XqDbDictionary* dictionary, const std::string& name, XqDbObjectId& id);
// Appends an entity to a group (open for write, or in no database). The id
// must be of an entity of the group's database: eNullObjectId,
// eWrongDatabase, eNotThatKindOfClass; eDuplicateKey when already a member.
XqStatus XQRX10_GroupAppend(XqDbGroup* group, XqDbObjectId id);
const std::vector<XqDbObjectId>& XQRX10_GroupEntityIds(const XqDbGroup* group);

// =========================================================================
// Picked-id bookkeeping and the display service
// =========================================================================
// True when the id is already one of the ids picked so far.
bool XQRX10_PickedIdSkipTest(XqDbObjectId id, const XqObjectIdArray& picked);
XqHostDisplayService* XQRX10_HostServiceObject();
void XQRX10_HostServiceUpdate(XqHostDisplayService* service);

// =========================================================================
// Core API: registered applications and table search
// =========================================================================
// Registers the application name in the working database's APPID table:
// RTNORM (also when it already is), RTERROR without a working database or
// for an empty name.
int XQCORE10_RegisterAppName(const char* name);
// Whether the working database's table ("APPID", "LAYER", "BLOCK_RECORD" or
// "BLOCK", "LTYPE"; ignoring case) holds the name; false for another table.
bool XQCORE10_FindTableRecord(const char* table, const char* name);

#include "platform/cad/db/XqApDocManager.h"
