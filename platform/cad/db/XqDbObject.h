#pragma once
// The base of every object of a drawing database, and of every entity.
//
// An object read from a file keeps the place of its tags in the file text
// (XqDbRawRecord). Until it is modified, a save writes those bytes back as
// they came; once modified, the save writes the tags it read with the values
// it interprets replaced and every other tag kept in place.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqGeometry.h"
#include "platform/cad/db/XqDbDatabaseNumbers.h"
#include "platform/cad/db/XqDbName.h"
#include "platform/cad/db/XqRxClass.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// Where an object's tags stand in the text of the file it was read from.
// The file text is the one the database's file state keeps (XqDbFileState::
// text), which lives as long as the objects read from it; an object keeps
// only the offsets.
struct XqDbRawRecord {
    const char* source = nullptr; // the first byte of the whole file text
    std::size_t begin = 0;        // offset of the object's "0" tag
    std::size_t end = 0;          // offset just past its last tag
    bool empty() const { return !source || end <= begin; }
    std::string_view text() const { return empty() ? std::string_view() : std::string_view(source + begin, end - begin); }
};

// One value of extended data, as its group code and text (numbers in the
// text form of the file). Points are three items 1010/1020/1030 (or 1011...).
struct XqXDataItem {
    int code = 1000;
    std::string value;
    bool operator==(const XqXDataItem&) const = default;
};

// Members of an object that almost always keep their initial values (those
// of Fields), kept apart: the object holds one word for them, and their block
// is made the first time one of them is set to another value. The block comes
// from the memory the object was made with (its database's, for the objects a
// read makes: given back with them) or else from the heap.
template <class Fields>
class XqDbRareFields {
    static_assert(std::is_trivially_destructible_v<Fields> && alignof(Fields) >= 4);

public:
    explicit XqDbRareFields(std::pmr::memory_resource* memory = nullptr)
        : m_word(memory ? reinterpret_cast<std::uintptr_t>(memory) | kMemory : 0) {}
    ~XqDbRareFields() {
        if (m_word & kHeapBlock) delete block();
    }
    XqDbRareFields(const XqDbRareFields&) = delete;
    XqDbRareFields& operator=(const XqDbRareFields&) = delete;

    // Whether the block is made (some member was set to another value).
    bool made() const { return m_word != 0 && !(m_word & kMemory); }
    const Fields& get() const { return made() ? *block() : initial(); }
    // Sets one member. Its initial value (the same bits: -0.0 is not 0.0)
    // makes no block.
    template <class Value>
    void set(Value Fields::*member, const Value& value) {
        if (!made() && std::memcmp(&value, &(initial().*member), sizeof(Value)) == 0) return;
        make().*member = value;
    }

private:
    // The word: null (no block, the heap's memory), a memory resource with
    // kMemory (no block), a block from the heap with kHeapBlock, or a block
    // from the memory resource.
    static constexpr std::uintptr_t kMemory = 1, kHeapBlock = 2;
    static const Fields& initial() {
        static const Fields fields{};
        return fields;
    }
    Fields* block() const { return reinterpret_cast<Fields*>(m_word & ~(kMemory | kHeapBlock)); }
    Fields& make() {
        if (made()) return *block();
        if (m_word & kMemory) {
            auto* memory = reinterpret_cast<std::pmr::memory_resource*>(m_word & ~kMemory);
            Fields* fields = new (memory->allocate(sizeof(Fields), alignof(Fields))) Fields();
            m_word = reinterpret_cast<std::uintptr_t>(fields);
        } else {
            m_word = reinterpret_cast<std::uintptr_t>(new Fields()) | kHeapBlock;
        }
        return *block();
    }

    std::uintptr_t m_word;
};

class XqDbObject;
class XqDbSharedXData;

// Destroys an object of a drawing database: one the database made in its
// arena (see XqDbDatabase::newObject) is only destroyed, its memory going
// back with the arena; any other is deleted.
struct XqDbObjectDelete {
    void operator()(XqDbObject* object) const;
};
template <class T>
using XqDbObjectPtr = std::unique_ptr<T, XqDbObjectDelete>;

class XqDbObject {
public:
    XqDbObject() = default;
    virtual ~XqDbObject() {
        if (m_hasXData) dropExtendedData();
        if (m_rawSize == kRawSizeApart) [[unlikely]]
            dropRawSize();
        if (m_hasFieldsBeside) [[unlikely]]
            dropFieldsBeside();
        if (m_handle == kHandleApart) [[unlikely]]
            dropHandle();
        if (m_readCount == kReadCountApart) [[unlikely]]
            dropReadCount();
    }
    XqDbObject(const XqDbObject&) = delete;
    XqDbObject& operator=(const XqDbObject&) = delete;

    static const XqRxClass* desc();
    virtual const XqRxClass* isA() const { return desc(); }
    // The DXF name of the object ("LINE", "INSERT", "LAYER", "DICTIONARY"...).
    virtual std::string dxfName() const { return isA()->dxfName(); }

    // Identity. An object belongs to a database once it has been added to it.
    XqDbObjectId objectId() const { return m_database ? XqDbObjectId(const_cast<XqDbObject*>(this)) : XqDbObjectId(); }
    XqDbHandle handle() const { return m_handle != kHandleApart ? XqDbHandle(m_handle) : handleApart(); }
    XqDbDatabase* database() const { return XqDbDatabaseNumbers::of(m_database); }
    XqDbObjectId ownerId() const { return m_ownerId; }
    void setOwnerId(XqDbObjectId owner) { m_ownerId = owner; markModified(); }

    bool isErased() const { return m_erased; }
    // Erasing keeps the object in memory (ids stay valid); a save leaves it out.
    void setErased(bool erased) {
        // An object coming back is found again by its extended data.
        if (!erased && m_erased && m_hasXData && m_database) noteExtendedData();
        m_erased = erased;
        markModified();
    }

    // Open state: any number of readers or one writer.
    int readCount() const { return m_readCount != kReadCountApart ? static_cast<int>(m_readCount) : readCountApart(); }
    bool isWriteEnabled() const { return m_writeOpen; }
    bool isReadEnabled() const { return m_readCount > 0 || m_writeOpen; }
    bool isOpen() const { return isReadEnabled(); }

    // Extended data of every application, in file order: each application's
    // run starts with its 1001 item.
    const std::vector<XqXDataItem>& xdata() const;
    // The items of one application without its 1001 item; empty when none.
    std::vector<XqXDataItem> xdataOf(const std::string& application) const;
    bool hasXData(const std::string& application) const;
    // Replaces the run of one application (adds it at the end when new);
    // an empty list removes the application's data.
    void setXDataOf(const std::string& application, const std::vector<XqXDataItem>& items);
    void setAllXData(std::vector<XqXDataItem> items) { setXDataFromFile(std::move(items)); markModified(); }
    // As setAllXData with a copy of the list's items, the object holding
    // the list itself instead (see XqDbSharedXData).
    void setAllXDataShared(XqDbSharedXData& list);

    bool isModified() const { return m_modified; }
    void markModified() { m_modified = true; }

    // The object's tags in the text of its database's file (empty for an
    // object that was not read from it).
    XqDbRawRecord raw() const;

    // ---- for the database and the file adapter ----
    // Inline, in XqDbDatabase.h (it asks the database its number).
    void attachToDatabase(XqDbDatabase* database, XqDbHandle handle);
    // raw must lie in the text of the file state the database gets, begin
    // and size each below kMaxRawSize.
    static constexpr std::size_t kMaxRawSize = std::size_t(1) << 40;
    // The most bytes of the members a subclass keeps beside (see
    // fieldsBeside()): blocks of up to kFieldsBesideSize bytes (a line's, a
    // polyline's) and larger ones (a text's) are kept in tables of their own.
    static constexpr std::size_t kFieldsBesideSize = 32;
    static constexpr std::size_t kLargeFieldsBesideSize = 96;
    void setRaw(const XqDbRawRecord& raw) {
        const std::size_t size = raw.end > raw.begin ? raw.end - raw.begin : 0;
        m_rawBegin = raw.begin;
        if (size >= kRawSizeApart || m_rawSize == kRawSizeApart) [[unlikely]]
            setRawSizeApart(size);
        else
            m_rawSize = size;
    }
    void clearModified() { m_modified = false; }
    void setXDataFromFile(std::vector<XqXDataItem> items);
    void setOwnerFromFile(XqDbObjectId owner) { m_ownerId = owner; }
    void beginRead() {
        if (m_readCount < kReadCountApart - 1) [[likely]]
            ++m_readCount;
        else
            addReaderApart();
    }
    void endRead() {
        if (m_readCount == kReadCountApart) [[unlikely]]
            dropReaderApart();
        else if (m_readCount > 0)
            --m_readCount;
    }
    void beginWrite() { m_writeOpen = true; }
    void endWrite() { m_writeOpen = false; }
    bool inArena() const { return m_inArena; }
    void setInArena() { m_inArena = true; }

protected:
    // A flag of the object's word for a subclass of its own (an entity: in
    // paper space); false as the object is made.
    bool subclassFlag() const { return m_subclassFlag; }
    void setSubclassFlag(bool on) { m_subclassFlag = on; }

    // Members of a subclass that almost always keep their initial values
    // (those of Fields, of at most kLargeFieldsBesideSize bytes), kept beside
    // the objects: the object holds only a flag for them, and their block is
    // made, found by the object's address (see XqDbModel.cpp), the first time
    // one of them is set to another value. For the classes of which a drawing
    // holds the most and that almost never set them (lines, polylines,
    // texts and attributes); a class whose objects often set them keeps them
    // in a block of its own (XqDbRareFields), which is found without a look-up.
    template <class Fields>
    const Fields& fieldsBeside() const {
        return m_hasFieldsBeside ? *static_cast<const Fields*>(fieldsBesideBlock(IsLarge<Fields>()))
                                 : InitialFields<Fields>();
    }
    // Sets one member. Its initial value (the same bits: -0.0 is not 0.0)
    // makes no block.
    template <class Fields, class Value>
    void setFieldBeside(Value Fields::*member, const Value& value) {
        static_assert(std::is_trivially_destructible_v<Fields> && sizeof(Fields) <= kLargeFieldsBesideSize &&
                      alignof(Fields) <= alignof(std::max_align_t));
        if (!m_hasFieldsBeside) {
            if (std::memcmp(&value, &(InitialFields<Fields>().*member), sizeof(Value)) == 0) return;
            new (makeFieldsBeside(IsLarge<Fields>())) Fields();
        }
        static_cast<Fields*>(fieldsBesideBlock(IsLarge<Fields>()))->*member = value;
    }
    // Whether the block is made.
    bool fieldsBesideMade() const { return m_hasFieldsBeside; }

private:
    template <class Fields>
    static const Fields& InitialFields() {
        static const Fields fields{};
        return fields;
    }
    template <class Fields>
    static constexpr bool IsLarge() { return sizeof(Fields) > kFieldsBesideSize; }
    // The block of the table of small or large blocks (an object has blocks
    // of one size only).
    void* fieldsBesideBlock(bool large) const;
    // The block made (its bytes not set) and the flag set.
    void* makeFieldsBeside(bool large);
    void dropFieldsBeside();

    void noteExtendedData();
    void dropExtendedData();
    // Lets go of the shared list the object holds (m_sharedList not 0).
    void releaseSharedExtendedData();
    // A size of kRawSizeApart or more is kept beside the objects (see
    // XqDbModel.cpp), found by the object's address; m_rawSize holds
    // kRawSizeApart then.
    static constexpr std::size_t kRawSizeApart = (std::size_t(1) << 17) - 1;
    void setRawSizeApart(std::size_t size);
    void dropRawSize();
    // A handle of kHandleApart or more is kept beside the objects too;
    // m_handle holds kHandleApart then.
    static constexpr std::uint32_t kHandleApart = UINT32_MAX;
    XqDbHandle handleApart() const;
    void setHandleApart(std::uint64_t handle);
    void dropHandle();
    // A read count of kReadCountApart or more is kept beside the objects
    // too; m_readCount holds kReadCountApart then.
    static constexpr std::uint32_t kReadCountApart = (std::uint32_t(1) << 24) - 1;
    int readCountApart() const;
    void addReaderApart();
    void dropReaderApart();
    void dropReadCount();

    // A drawing holds hundreds of thousands of objects: the members are laid
    // out so that the object ends in half a word, which an entity's own
    // members fill with a word more.
    XqDbObjectId m_ownerId;
    // One word: where raw() stands in the file text (its first byte is the
    // database's), the offset of 40 bits and the size of 17 (a larger one
    // is kept apart: records of 128 KiB are few), and the flags.
    std::uint64_t m_rawBegin : 40 = 0;
    std::uint64_t m_rawSize : 17 = 0;
    bool m_erased : 1 = false;
    bool m_modified : 1 = true; // new objects are written from their fields
    bool m_writeOpen : 1 = false;
    bool m_inArena : 1 = false; // made in its database's arena
    // Most objects have no extended data: an object's list, once it has
    // one, is kept beside the objects (see XqDbModel.cpp), found by the
    // object's address; a shared list, by m_sharedList.
    bool m_hasXData : 1 = false;
    bool m_subclassFlag : 1 = false;
    bool m_hasFieldsBeside : 1 = false; // see fieldsBeside()
    // The database's number (see XqDbDatabaseNumbers), 0 outside one.
    std::uint32_t m_database = 0;
    // The handle, when below kHandleApart (files give handles from 1 up).
    std::uint32_t m_handle = 0;
    // The count of opens for read (see kReadCountApart), and the shared
    // list the object holds (see XqDbSharedXData): 0 when it holds none,
    // else the list's number among the lists alive (XqDbSharedXData::
    // number()), or XqDbSharedXData::kNoNumber for a list without one,
    // found by the object's address.
    std::uint32_t m_readCount : 24 = 0;
    std::uint32_t m_sharedList : 8 = 0;
};

inline void XqDbObjectDelete::operator()(XqDbObject* object) const {
    if (!object) return;
    if (object->inArena()) object->~XqDbObject();
    else delete object;
}

// Colour indices of the host: 0 BYBLOCK, 1..255 colours, 256 BYLAYER.
constexpr int kColorByBlock = 0;
constexpr int kColorByLayer = 256;

class XqDbEntity : public XqDbObject {
    XQ_DECLARE_MEMBERS(XqDbEntity)
public:
    XqDbEntity();
    const std::string& layer() const { return m_layer.str(); }
    void setLayer(const std::string& layer) { m_layer = XqDbName(layer); markModified(); }
    void setLayer(const XqDbName& layer) { m_layer = layer; markModified(); }
    int colorIndex() const { return m_colorIndex; }
    void setColorIndex(int index) { m_colorIndex = index; markModified(); }
    const std::string& linetype() const { return m_linetype.str(); }
    void setLinetype(const std::string& linetype) { m_linetype = XqDbName(linetype); markModified(); }
    void setLinetype(const XqDbName& linetype) { m_linetype = linetype; markModified(); }
    // Paper-space entities (group 67 = 1) are not part of model space.
    bool inPaperSpace() const { return subclassFlag(); }
    void setInPaperSpace(bool paper) { setSubclassFlag(paper); }
    // Layer "0", colour BYLAYER, linetype BYLAYER, or the database's current ones.
    void setDatabaseDefaults(const XqDbDatabase* database);
    // Geometric extents in world coordinates; false when unknown.
    virtual bool getGeomExtents(XqDbExtents& extents) const { (void)extents; return false; }

private:
    // They fill the end of the object's last word and one more.
    int m_colorIndex = kColorByLayer;
    // Shared with every entity of the same layer and linetype.
    XqDbName m_layer;
    XqDbName m_linetype;
};
