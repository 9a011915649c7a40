#pragma once
// A drawing database: every object of one drawing, by handle, with its
// tables, block definitions, model space and dictionaries. It reads and saves
// ASCII DXF files; a save writes back everything it read, handles unchanged.

#include "platform/cad/db/XqDbHandleTable.h"
#include "platform/cad/db/XqDbObject.h"
#include "platform/cad/db/XqDbObjectArena.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <new>
#include <utility>
#include <vector>

class XqDbBlockTable;
class XqDbLayerTable;
class XqDbLinetypeTable;
class XqDbRegAppTable;
class XqDbBlockTableRecord;
class XqDbDictionary;
struct XqDbFileState; // what the file adapter keeps of the file (sections it does not interpret)

class XqDbDatabase {
public:
    // buildDefaultDrawing: make the tables, "*Model_Space", "*Paper_Space", layer
    // "0", the standard linetypes, the application "ACAD" and the root
    // dictionary; otherwise the database stays empty until a file is read.
    // noDocument: the database belongs to no document (read by a command).
    explicit XqDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~XqDbDatabase();
    XqDbDatabase(const XqDbDatabase&) = delete;
    XqDbDatabase& operator=(const XqDbDatabase&) = delete;

    // Reads an ASCII DXF file into an empty database (one made without the
    // default drawing, or one whose read failed). On failure the database is
    // left empty and lastError() tells file, line and reason.
    XqStatus readDxfFile(const std::string& path);
    // Writes the database to a file through a temporary file and a rename, so
    // a failed save leaves the old file as it was.
    XqStatus saveAs(const std::string& path);
    XqStatus save(); // to fileName()
    const std::string& lastError() const { return m_lastError; }
    void setLastError(std::string message) { m_lastError = std::move(message); }

    const std::string& fileName() const { return m_fileName; }
    void setFileName(const std::string& path) { m_fileName = path; }
    bool hasDocument() const { return !m_noDocument; }
    void setHasDocument(bool on) { m_noDocument = !on; }

    // ---- objects ----
    // The object with that handle, null id when none (or erased: still found).
    XqDbObjectId idFromHandle(XqDbHandle handle) const;
    // The database's number, which its objects keep (see XqDbDatabaseNumbers).
    std::uint32_t number() const { return m_number.number; }
    XqDbObject* objectFromHandle(XqDbHandle handle) const;
    // Takes ownership of a new object, gives it the next free handle (or the
    // handle it came with from a file, when given and free) and its owner.
    XqDbObjectId addObject(XqDbObjectPtr<XqDbObject> object, XqDbObjectId owner, XqDbHandle handle = XqDbHandle());
    // The same for an object made on the heap.
    XqDbObjectId addObject(std::unique_ptr<XqDbObject> object, XqDbObjectId owner, XqDbHandle handle = XqDbHandle()) {
        return addObject(XqDbObjectPtr<XqDbObject>(object.release()), owner, handle);
    }
    // The next handle a new object gets ($HANDSEED).
    XqDbHandle handseed() const { return XqDbHandle(m_nextHandle); }
    std::size_t objectCount() const { return m_objects.size(); }
    // Every object in the order it was added.
    const std::deque<XqDbObjectPtr<XqDbObject>>& objects() const { return m_objects; }

    // ---- tables, spaces and dictionaries ----
    XqDbObjectId blockTableId() const { return m_blockTable; }
    XqDbObjectId layerTableId() const { return m_layerTable; }
    XqDbObjectId linetypeTableId() const { return m_linetypeTable; }
    XqDbObjectId regAppTableId() const { return m_regAppTable; }
    XqDbObjectId modelSpaceId() const { return m_modelSpace; }
    XqDbObjectId paperSpaceId() const { return m_paperSpace; }
    XqDbObjectId namedObjectsDictionaryId() const { return m_namedObjects; }
    // The group dictionary ("ACAD_GROUP" of the named-objects dictionary),
    // made when asked for and missing.
    XqDbObjectId groupDictionaryId(bool create = true);

    XqDbBlockTable* blockTable() const;
    XqDbLayerTable* layerTable() const;
    XqDbLinetypeTable* linetypeTable() const;
    XqDbRegAppTable* regAppTable() const;
    XqDbBlockTableRecord* modelSpace() const;

    // ---- header values ----
    const std::string& version() const { return m_version; }           // $ACADVER, e.g. "AC1024"
    void setVersion(const std::string& v) { m_version = v; }
    const std::string& codePage() const { return m_codePage; }         // $DWGCODEPAGE
    void setCodePage(const std::string& cp) { m_codePage = cp; }
    XqGePoint3d limitsMin() const { return m_limMin; }                 // $LIMMIN
    XqGePoint3d limitsMax() const { return m_limMax; }                 // $LIMMAX
    void setLimits(const XqGePoint3d& min, const XqGePoint3d& max) { m_limMin = min; m_limMax = max; m_headerModified = true; }
    XqGePoint3d extentsMin() const { return m_extMin; }                // $EXTMIN
    XqGePoint3d extentsMax() const { return m_extMax; }                // $EXTMAX
    void setExtents(const XqGePoint3d& min, const XqGePoint3d& max) { m_extMin = min; m_extMax = max; m_headerModified = true; }
    double dimScale() const { return m_dimScale; }                     // $DIMSCALE, the drawing's scale value
    void setDimScale(double s) { m_dimScale = s; m_headerModified = true; }
    const std::string& currentLayer() const { return m_currentLayer; } // $CLAYER
    // The current layer as the shared name the new entities take.
    const XqDbName& currentLayerName() const { return m_currentLayerName; }
    void setCurrentLayer(const std::string& l) {
        m_currentLayer = l;
        m_currentLayerName = XqDbName(l);
        m_headerModified = true;
    }
    bool headerModified() const { return m_headerModified; }

    // False when no object of the database ever held extended data of the
    // application (a name compared without case; empty: of any application): a walk looking for such
    // objects can be left out. True may still find none (the data was
    // replaced since, or its object erased).
    bool mayHoldExtendedData(std::string_view application) const;
    // The objects of the database, erased ones left out, that hold extended
    // data of the application (a name compared without case, not empty),
    // each once, in the order they lie in memory. The first call for an
    // application walks every object; from then on the database keeps a
    // list of the application's objects, and a call costs the objects that
    // took its data since the one before and those still holding it.
    const std::vector<XqDbObject*>& objectsWithExtendedData(std::string_view application);
    // For the objects: notes the applications of extended data an object of
    // the database takes (the object now holds `items`).
    void noteExtendedData(XqDbObject* object, const std::vector<XqXDataItem>& items);
    // The same for an object that now holds a shared list: the list keeps
    // what the note found, so that its next holder is noted without
    // comparing names while the applications and lists stay as they were.
    void noteSharedExtendedData(XqDbObject* object, XqDbSharedXData& list);

    // ---- for the file adapter ----
    void setTableIds(XqDbObjectId block, XqDbObjectId layer, XqDbObjectId linetype, XqDbObjectId regApp) {
        m_blockTable = block; m_layerTable = layer; m_linetypeTable = linetype; m_regAppTable = regApp;
    }
    void setSpaceIds(XqDbObjectId model, XqDbObjectId paper) { m_modelSpace = model; m_paperSpace = paper; }
    void setNamedObjectsDictionaryId(XqDbObjectId id) { m_namedObjects = id; }
    void setHandseed(std::uint64_t next) { if (next > m_nextHandle) m_nextHandle = next; }
    void clearHeaderModified() { m_headerModified = false; }
    XqDbFileState* fileState() const { return m_fileState.get(); }
    void setFileState(std::shared_ptr<XqDbFileState> state) { m_fileState = std::move(state); }
    // Drops every object (a failed read).
    void clear();
    // The next free handle, taken (for what a save writes beside the objects).
    XqDbHandle allocateHandle();
    // Marks a handle used by something that is not an object of the database
    // (BLOCK/ENDBLK, records of tables kept as read); false when it is taken.
    bool reserveHandle(std::uint64_t value);
    // Takes an object read from a file. handle 0: the object came without one
    // and gets the next free handle at assignPendingHandles(). A handle that is
    // already taken gives the null id (a duplicate handle).
    XqDbObjectId addObjectFromFile(XqDbObjectPtr<XqDbObject> object, XqDbObjectId owner, std::uint64_t handle);
    // A new object in the database's arena, not yet added: a read makes its
    // objects here, and they go back all at once when the database is closed.
    // Every member of the database's classes has its initial value, so an
    // object without arguments is default-initialised: its bytes are not
    // zero-filled before its constructor sets them.
    template <class T, class... Args>
    XqDbObjectPtr<T> newObject(Args&&... args) {
        void* room = m_arena.allocate(sizeof(T), alignof(T));
        T* object;
        if constexpr (sizeof...(Args) == 0) object = new (room) T;
        else object = new (room) T(std::forward<Args>(args)...);
        object->setInArena();
        return XqDbObjectPtr<T>(object);
    }
    // Memory that goes with the objects of the arena, for their lists.
    std::pmr::memory_resource* objectMemory() { return &m_arena; }
    // Room for about n objects (a read of a large file).
    void reserveObjects(std::size_t n) { m_byHandle.reserve(n); }
    // Gives every object read without a handle its handle; the number given.
    std::size_t assignPendingHandles();
    // The objects read without a handle that have none yet, in the order
    // they were added.
    const std::vector<XqDbObject*>& objectsAwaitingHandles() const { return m_pendingHandles; }

private:
    void buildDefaultDrawing();

    // The number, taken first and given back last, after the objects are gone.
    struct Number {
        explicit Number(XqDbDatabase* database) : number(XqDbDatabaseNumbers::take(database)) {}
        ~Number() { XqDbDatabaseNumbers::give(number); }
        Number(const Number&) = delete;
        Number& operator=(const Number&) = delete;
        std::uint32_t number;
    };
    Number m_number{this};
    // Declared before the objects: destroyed after them.
    XqDbObjectArena m_arena;
    std::deque<XqDbObjectPtr<XqDbObject>> m_objects;
    XqDbHandleTable m_byHandle;
    std::uint64_t m_nextHandle = 1;
    std::vector<XqDbObject*> m_pendingHandles;

    XqDbObjectId m_blockTable, m_layerTable, m_linetypeTable, m_regAppTable;
    XqDbObjectId m_modelSpace, m_paperSpace, m_namedObjects;

    std::string m_version = "AC1024";
    std::string m_codePage = "ANSI_1252";
    XqGePoint3d m_limMin{0, 0, 0}, m_limMax{420, 297, 0};
    XqGePoint3d m_extMin{0, 0, 0}, m_extMax{0, 0, 0};
    double m_dimScale = 1.0;
    std::string m_currentLayer = "0";
    XqDbName m_currentLayerName{m_currentLayer};
    bool m_headerModified = false;

    std::string m_fileName;
    std::string m_lastError;
    bool m_noDocument = false;
    std::shared_ptr<XqDbFileState> m_fileState;
    // Every application whose extended data an object of the database held,
    // each once, in the case of its first.
    std::vector<std::string> m_extendedDataApplications;
    std::size_t m_lastApplication = 0; // where noteExtendedData found or put its last
    // The applications asked for in objectsWithExtendedData, each with the
    // objects that took its data since the list was made (some maybe twice,
    // erased since or holding other data now: the next call sorts them out).
    struct ExtendedDataHolders {
        std::string application;
        std::vector<XqDbObject*> objects;
    };
    std::vector<ExtendedDataHolders> m_extendedDataHolders;
};

inline void XqDbObject::attachToDatabase(XqDbDatabase* database, XqDbHandle handle) {
    m_database = database ? database->number() : 0;
    if (handle.value() >= kHandleApart || m_handle == kHandleApart) [[unlikely]]
        setHandleApart(handle.value());
    else
        m_handle = static_cast<std::uint32_t>(handle.value());
    if (m_hasXData && m_database) noteExtendedData();
}
