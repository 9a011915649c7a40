// The host's object API: symbol tables, their records and iterators, layers,
// colours and registered applications.

#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbApiInternal.h"

using namespace xqdb;

// =========================================================================
// Iterators
// =========================================================================
XqDbObjectIterator::XqDbObjectIterator(const std::vector<XqDbObjectId>* ids, bool skipErased)
    : m_ids(ids), m_skipErased(skipErased) {}

// Moves onto the next id to report, unless the iterator already stands on
// one: erasing the object it stands on does not move it.
void XqDbObjectIterator::settle() {
    // The flag keeps repeated calls of done() and objectId() on the same place. It is set even if
    // the search below runs to the end, so a finished walk is not searched again.
    if (!m_ids || m_positioned) return;
    m_positioned = true;
    const std::size_t count = m_ids->size();
    while (m_index < count) {
        // A walk reads each object once, far from the last in memory: the
        // object some steps ahead is asked for early.
        if (m_index + kReadAhead < count)
            if (const XqDbObject* ahead = (*m_ids)[m_index + kReadAhead].object()) __builtin_prefetch(ahead);
        // Null ids are always passed over, erased objects only if the iterator skips them. With a
        // null id, an erased object and a live one in the list, the index stops at 2 when skipping
        // and at 1 when not.
        const XqDbObjectId& id = (*m_ids)[m_index];
        if (!id.isNull() && !(m_skipErased && id.object()->isErased())) break;
        ++m_index;
    }
}

// Not a plain test: it may move the iterator forward to the next id to report. Without a list the
// walk is finished from the start.
bool XqDbObjectIterator::done() {
    settle();
    return !m_ids || m_index >= m_ids->size();
}

void XqDbObjectIterator::step() {
    // The iterator must stand on a reportable id before it leaves it. With an erased A followed by
    // B and C, a step on a fresh iterator settles on B and moves to C; without this call it would
    // only pass A and still report B.
    settle();
    if (m_ids && m_index < m_ids->size()) ++m_index;
    // Only marks the place as unsettled. The search for the next id waits until the iterator is
    // asked, so it sees objects erased in the meantime.
    m_positioned = false;
}

// At the end the result is a null id, so the list is not read beyond its last element.
XqDbObjectId XqDbObjectIterator::objectId() {
    return done() ? XqDbObjectId() : (*m_ids)[m_index];
}

namespace {

// A table walk from the end goes over a reversed copy of the ids; the copy
// lives with the iterator.
class ReverseTableIterator : public XqDbObjectIterator {
public:
    // The base is constructed before m_reversed, so it gets the address of a vector that does not
    // exist yet. This works because the base constructor only stores the pointer; it must not read
    // the list.
    ReverseTableIterator(const std::vector<XqDbObjectId>& ids, bool skipErased)
        : XqDbObjectIterator(&m_reversed, skipErased), m_reversed(ids.rbegin(), ids.rend()) {}
private:
    // A snapshot: records added to the table after the iterator was made do not appear, whereas a
    // forward walk reads the table's own list.
    std::vector<XqDbObjectId> m_reversed;
};

// Shared by the four table functions below. The table is null unless eOk is returned, and a table
// returned is open, so the caller has to close it.
template <class Table>
XqStatus openTable(XqDbDatabase* database, XqDbObjectId id, XqOpenMode mode, Table*& table) {
    table = nullptr;
    if (!database) return eNullObjectPointer;
    if (id.isNull()) return eKeyNotFound;
    XqDbObject* object = nullptr;
    const XqStatus status = openObject(id, mode, object, false, false);
    if (status != eOk) return status;
    table = Table::cast(object);
    if (!table) {
        // The open succeeded but the class is wrong. The object is closed here because the caller
        // receives no pointer to it.
        XQRX10_CloseObject(object);
        return eNotThatKindOfClass;
    }
    return eOk;
}

// Finds the record by name and opens it as the wanted class. An unknown name gives eKeyNotFound.
// The table itself is only read, so it need not be open for write even if the record is opened so.
template <class Record>
XqStatus openRecord(const XqDbSymbolTable* table, const std::string& name, XqOpenMode mode, Record*& record,
                    bool openErased) {
    record = nullptr;
    if (!table) return eNullObjectPointer;
    XqDbObjectId id;
    if (!table->getIdAt(name, id)) return eKeyNotFound;
    XqDbObject* object = nullptr;
    const XqStatus status = openObject(id, mode, object, openErased, false);
    if (status != eOk) return status;
    record = Record::cast(object);
    if (!record) {
        XQRX10_CloseObject(object);
        return eNotThatKindOfClass;
    }
    return eOk;
}

const std::string kEmpty;

} // namespace

// =========================================================================
// Tables
// =========================================================================
XqStatus XQRX10_BlockTable(XqDbDatabase* database, XqOpenMode mode, XqDbBlockTable*& table) {
    // The arguments are evaluated before openTable can test the database, so a null database has
    // to be caught here as well. The same holds for the next three functions.
    return openTable(database, database ? database->blockTableId() : XqDbObjectId(), mode, table);
}

XqStatus XQRX10_LayerTable(XqDbDatabase* database, XqOpenMode mode, XqDbLayerTable*& table) {
    return openTable(database, database ? database->layerTableId() : XqDbObjectId(), mode, table);
}

XqStatus XQRX10_LinetypeTable(XqDbDatabase* database, XqOpenMode mode, XqDbLinetypeTable*& table) {
    return openTable(database, database ? database->linetypeTableId() : XqDbObjectId(), mode, table);
}

XqStatus XQRX10_RegAppTable(XqDbDatabase* database, XqOpenMode mode, XqDbRegAppTable*& table) {
    return openTable(database, database ? database->regAppTableId() : XqDbObjectId(), mode, table);
}

bool XQRX10_SymbolTableHas(const XqDbSymbolTable* table, const std::string& name) {
    return table && table->has(name);
}

XqStatus XQRX10_SymbolTableIdByName(const XqDbSymbolTable* table, const std::string& name, XqDbObjectId& id) {
    id = XqDbObjectId();
    if (!table) return eNullObjectPointer;
    if (!table->getIdAt(name, id)) {
        // getIdAt writes into the caller's variable, so the id is cleared again to be null on
        // every failure.
        id = XqDbObjectId();
        return eKeyNotFound;
    }
    return eOk;
}

XqStatus XQRX10_SymbolTableOpenRecord(const XqDbSymbolTable* table, const std::string& name, XqOpenMode mode,
                                      XqDbSymbolTableRecord*& record, bool openErased) {
    return openRecord(table, name, mode, record, openErased);
}

XqStatus XQRX10_SymbolTableOpenRecord(const XqDbBlockTable* table, const std::string& name, XqOpenMode mode,
                                      XqDbBlockTableRecord*& record, bool openErased) {
    return openRecord(table, name, mode, record, openErased);
}

XqStatus XQRX10_SymbolTableOpenRecord(const XqDbLayerTable* table, const std::string& name, XqOpenMode mode,
                                      XqDbLayerTableRecord*& record, bool openErased) {
    return openRecord(table, name, mode, record, openErased);
}

// The record must be new and the table open for write in a database. On success the record stays
// open for write until the caller closes it; on failure the id is null.
XqStatus XQRX10_SymbolTableAdd(XqDbSymbolTable* table, XqDbSymbolTableRecord* record, XqDbObjectId& id) {
    id = XqDbObjectId();
    if (!table || !record) return eNullObjectPointer;
    if (!table->database()) return eNotInDatabase;
    if (!table->isWriteEnabled()) return eNotOpenForWrite;
    if (record->database()) return eAlreadyInDb;
    const XqStatus status = table->add(record, id);
    if (status != eOk) {
        id = XqDbObjectId();
        return status;
    }
    leaveOpenForWrite(record);
    return eOk;
}

XqStatus XQRX10_LayerTableAddGetId(XqDbLayerTable* table, XqDbLayerTableRecord* record, XqDbObjectId& id) {
    return XQRX10_SymbolTableAdd(table, record, id);
}

XqDbSymbolTableIterator* XQRX10_NewSymbolTableIterator(const XqDbSymbolTable* table, int atBeginning,
                                                       int skipErased) {
    if (!table) return nullptr;
    // Walking forward needs no copy: the iterator reads the table's list directly, so the table
    // must outlive it. Any value of atBeginning other than 0 chooses this way.
    if (atBeginning) return new XqDbObjectIterator(&table->recordIds(), skipErased != 0);
    return new ReverseTableIterator(table->recordIds(), skipErased != 0);
}

bool XQRX10_TableIteratorDone(XqDbSymbolTableIterator* iterator) { return !iterator || iterator->done(); }

XqDbObjectId XQRX10_TableIteratorRecordId(XqDbSymbolTableIterator* iterator) {
    return iterator ? iterator->objectId() : XqDbObjectId();
}

void XQRX10_TableIteratorStep(XqDbSymbolTableIterator* iterator, int forward, int skipErased) {
    // The direction is the one the iterator was made with.
    (void)forward;
    if (!iterator) return;
    // Set before the step, so the search for the next record already follows the new choice. A
    // record the iterator has settled on is still the one it steps away from.
    iterator->setSkipErased(skipErased != 0);
    iterator->step();
}

const std::string& XQRX10_RecordGetName(const XqDbSymbolTableRecord* record) {
    return record ? record->getName() : kEmpty;
}

XqStatus XQRX10_RecordSetName(XqDbSymbolTableRecord* record, const std::string& name) {
    if (const XqStatus s = checkWritable(record); s != eOk) return s;
    if (name.empty()) return eInvalidInput;
    record->setName(name);
    return eOk;
}

// =========================================================================
// Layers and colours
// =========================================================================
XqDbLayerTableRecord* XQRX10_LayerRecordConstruct() { return new XqDbLayerTableRecord(); }

// A null layer answers false to all three questions, so false alone does not prove that there is a
// layer.
bool XQRX10_LayerIsOff(const XqDbLayerTableRecord* layer) { return layer && layer->isOff(); }
bool XQRX10_LayerIsFrozen(const XqDbLayerTableRecord* layer) { return layer && layer->isFrozen(); }
bool XQRX10_LayerIsLocked(const XqDbLayerTableRecord* layer) { return layer && layer->isLocked(); }

XqStatus XQRX10_LayerSetOff(XqDbLayerTableRecord* layer, bool off) {
    if (const XqStatus s = checkWritable(layer); s != eOk) return s;
    layer->setIsOff(off);
    return eOk;
}

XqStatus XQRX10_LayerSetFrozen(XqDbLayerTableRecord* layer, bool frozen) {
    if (const XqStatus s = checkWritable(layer); s != eOk) return s;
    layer->setIsFrozen(frozen);
    return eOk;
}

XqStatus XQRX10_LayerSetLocked(XqDbLayerTableRecord* layer, bool locked) {
    if (const XqStatus s = checkWritable(layer); s != eOk) return s;
    layer->setIsLocked(locked);
    return eOk;
}

XqStatus XQRX10_LayerSetColorIndex(XqDbLayerTableRecord* layer, int colorIndex) {
    if (const XqStatus s = checkWritable(layer); s != eOk) return s;
    // A layer needs a colour of its own, so 0 and 256, which an entity accepts, are refused here.
    if (colorIndex < 1 || colorIndex > 255) return eOutOfRange;
    layer->setColorIndex(colorIndex);
    return eOk;
}

// XQRX10_ColorSetIndex accepts 0 to 256, so a colour it has accepted can still be refused here
// with eOutOfRange.
XqStatus XQRX10_LayerSetColor(XqDbLayerTableRecord* layer, const XqCmColor& color) {
    return XQRX10_LayerSetColorIndex(layer, color.colorIndex);
}

int XQRX10_LayerColorIndex(const XqDbLayerTableRecord* layer) { return layer ? layer->colorIndex() : 0; }

// The id serves to find the record and to check its class. A layer in a database accepts linetypes
// of that database only.
XqStatus XQRX10_LayerSetLinetype(XqDbLayerTableRecord* layer, XqDbObjectId linetypeId) {
    if (const XqStatus s = checkWritable(layer); s != eOk) return s;
    if (linetypeId.isNull()) return eNullObjectId;
    const XqDbLinetypeTableRecord* linetype = XqDbLinetypeTableRecord::cast(linetypeId.object());
    if (!linetype) return eNotThatKindOfClass;
    if (layer->database() && linetype->database() != layer->database()) return eWrongDatabase;
    // The layer keeps the linetype by name, not by id, so this ends in the same setting as
    // XQRX10_LayerSetLinetypeName.
    layer->setLinetypeName(linetype->getName());
    return eOk;
}

XqStatus XQRX10_LayerSetLinetypeName(XqDbLayerTableRecord* layer, const std::string& linetype) {
    if (const XqStatus s = checkWritable(layer); s != eOk) return s;
    if (linetype.empty()) return eInvalidInput;
    // The name can be checked only through a database. A layer not yet added to a table takes any
    // name that is not empty.
    if (const XqDbDatabase* database = layer->database()) {
        const XqDbLinetypeTable* linetypes = database->linetypeTable();
        if (!linetypes || !linetypes->has(linetype)) return eKeyNotFound;
    }
    layer->setLinetypeName(linetype);
    return eOk;
}

const std::string& XQRX10_LayerLinetypeName(const XqDbLayerTableRecord* layer) {
    return layer ? layer->linetypeName() : kEmpty;
}

XqStatus XQRX10_ColorSetIndex(XqCmColor& color, int colorIndex) {
    if (colorIndex < 0 || colorIndex > 256) return eOutOfRange;
    color.colorIndex = colorIndex;
    return eOk;
}

int XQRX10_ColorIndex(const XqCmColor& color) { return color.colorIndex; }

// =========================================================================
// Registered applications
// =========================================================================
XqDbRegAppTableRecord* XQRX10_RegAppRecordConstruct() { return new XqDbRegAppTableRecord(); }

// Registering a name twice is no error: the second call finds it and returns eOk. The table is
// closed again on each way out once it was opened.
XqStatus XQRX10_RegisterApplication(XqDbDatabase* database, const std::string& name) {
    if (!database) return eNullObjectPointer;
    if (name.empty()) return eInvalidInput;
    XqDbRegAppTable* table = nullptr;
    XqStatus status = XQRX10_RegAppTable(database, kForRead, table);
    if (status != eOk) return status;
    if (table->has(name)) {
        XQRX10_CloseObject(table);
        return eOk;
    }
    // The table is opened for read first and upgraded only when a record must be added, so a name
    // already known needs no write access.
    status = XQRX10_UpgradeOpen(table);
    if (status == eOk) {
        XqDbRegAppTableRecord* record = XQRX10_RegAppRecordConstruct();
        record->setName(name);
        XqDbObjectId id;
        status = XQRX10_SymbolTableAdd(table, record, id);
        // Once added, the record belongs to the database and is only closed. If the add failed, no
        // table has taken it, and it is deleted here.
        if (status == eOk) XQRX10_CloseObject(record);
        else XQRX10_DeleteObject(record);
    }
    // Reached after a failed upgrade too, when the table is still open for read.
    XQRX10_CloseObject(table);
    return status;
}

// Works on the current working database and reduces every status to RTNORM or RTERROR, so the
// caller does not learn the reason for a failure.
int XQCORE10_RegisterAppName(const char* name) {
    if (!name || !*name) return RTERROR;
    XqDbDatabase* database = XQRX10_WorkingDatabase();
    if (!database) return RTERROR;
    return XQRX10_RegisterApplication(database, name) == eOk ? RTNORM : RTERROR;
}

// Asks the working database's tables directly, without opening them. A false result can mean an
// unknown table name, no database or no such record.
bool XQCORE10_FindTableRecord(const char* table, const char* name) {
    if (!table || !name || !*name) return false;
    const XqDbDatabase* database = XQRX10_WorkingDatabase();
    if (!database) return false;
    const XqDbSymbolTable* symbols = nullptr;
    // Table names are compared ignoring case, and "BLOCK" and "BLOCK_RECORD" lead to the same
    // table. Any other name leaves symbols null, which the return turns into false.
    if (sameNameIgnoringCase(table, "APPID")) symbols = database->regAppTable();
    else if (sameNameIgnoringCase(table, "LAYER")) symbols = database->layerTable();
    else if (sameNameIgnoringCase(table, "BLOCK") || sameNameIgnoringCase(table, "BLOCK_RECORD"))
        symbols = database->blockTable();
    else if (sameNameIgnoringCase(table, "LTYPE")) symbols = database->linetypeTable();
    return symbols && symbols->has(name);
}
