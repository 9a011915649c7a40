// The objects of a drawing database: class descriptors, ids, extended data,
// geometry, the tables, dictionaries and the database's own bookkeeping.

#include "platform/cad/db/XqDbAddressMap.h"
#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbFileState.h"
#include "platform/cad/db/XqDbSharedXData.h"
#include "platform/cad/db/XqDbSymbolTables.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using xqdxf::EqualNoCase;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// "*Model_Space" or "*Paper_Space" in any case.
bool IsLayoutName(const std::string& name) {
    return !name.empty() && name[0] == '*' && (EqualNoCase(name, kModelSpace) || EqualNoCase(name, kPaperSpace));
}

} // namespace

// ---- class descriptors ----------------------------------------------------

#define XQ_DEFINE_DESC(Class, Parent, DxfName)              \
    const XqRxClass* Class::desc() {                        \
        static const XqRxClass c(#Class, Parent, DxfName);  \
        return &c;                                          \
    }

// The root of the class tree is written out because it has no parent. A descriptor is a
// function-local static: its address stays the same for the whole run, and building a child's
// descriptor calls the parent's desc() first, so the parent exists whatever the order of first
// use.
const XqRxClass* XqDbObject::desc() {
    static const XqRxClass c("XqDbObject", nullptr, "");
    return &c;
}
// The DXF name does not identify a class: the symbol tables share "TABLE", and the general and
// unknown classes have an empty name. ATTDEF and ATTRIB descend from the text class, so a test for
// text by descent takes them in as well.
XQ_DEFINE_DESC(XqDbEntity, XqDbObject::desc(), "")
XQ_DEFINE_DESC(XqDbLine, XqDbEntity::desc(), "LINE")
XQ_DEFINE_DESC(XqDbPoint, XqDbEntity::desc(), "POINT")
XQ_DEFINE_DESC(XqDbPolyline, XqDbEntity::desc(), "LWPOLYLINE")
XQ_DEFINE_DESC(XqDbText, XqDbEntity::desc(), "TEXT")
XQ_DEFINE_DESC(XqDbAttributeDefinition, XqDbText::desc(), "ATTDEF")
XQ_DEFINE_DESC(XqDbAttribute, XqDbText::desc(), "ATTRIB")
XQ_DEFINE_DESC(XqDbMText, XqDbEntity::desc(), "MTEXT")
XQ_DEFINE_DESC(XqDbBlockReference, XqDbEntity::desc(), "INSERT")
XQ_DEFINE_DESC(XqDbSequenceEnd, XqDbEntity::desc(), "SEQEND")
XQ_DEFINE_DESC(XqDbUnknownEntity, XqDbEntity::desc(), "")
XQ_DEFINE_DESC(XqDbSymbolTableRecord, XqDbObject::desc(), "")
XQ_DEFINE_DESC(XqDbSymbolTable, XqDbObject::desc(), "TABLE")
XQ_DEFINE_DESC(XqDbLayerTableRecord, XqDbSymbolTableRecord::desc(), "LAYER")
XQ_DEFINE_DESC(XqDbLinetypeTableRecord, XqDbSymbolTableRecord::desc(), "LTYPE")
XQ_DEFINE_DESC(XqDbRegAppTableRecord, XqDbSymbolTableRecord::desc(), "APPID")
XQ_DEFINE_DESC(XqDbBlockTableRecord, XqDbSymbolTableRecord::desc(), "BLOCK_RECORD")
XQ_DEFINE_DESC(XqDbBlockTable, XqDbSymbolTable::desc(), "TABLE")
XQ_DEFINE_DESC(XqDbLayerTable, XqDbSymbolTable::desc(), "TABLE")
XQ_DEFINE_DESC(XqDbLinetypeTable, XqDbSymbolTable::desc(), "TABLE")
XQ_DEFINE_DESC(XqDbRegAppTable, XqDbSymbolTable::desc(), "TABLE")
XQ_DEFINE_DESC(XqDbDictionary, XqDbObject::desc(), "DICTIONARY")
XQ_DEFINE_DESC(XqDbGroup, XqDbObject::desc(), "GROUP")
XQ_DEFINE_DESC(XqDbUnknownObject, XqDbObject::desc(), "")

// ---- ids ----------------------------------------------------------------

const XqDbObjectId XqDbObjectId::kNull;

// An id is a pointer to its object, so it answers from the object's present state. It is valid
// only while the object is attached to a database.
bool XqDbObjectId::isValid() const { return m_object && m_object->database() != nullptr; }
// A null id is reported as not erased, so code that needs an object must test for null as well.
bool XqDbObjectId::isErased() const { return m_object && m_object->isErased(); }
XqDbDatabase* XqDbObjectId::database() const { return m_object ? m_object->database() : nullptr; }
XqDbHandle XqDbObjectId::handle() const { return m_object ? m_object->handle() : XqDbHandle(); }

// ---- extended data ------------------------------------------------------

namespace {
// The extended data of every object that has a list of its own, by object.
// Made once and never destroyed, so that objects destroyed at the program's
// exit still find it.
std::unordered_map<const XqDbObject*, std::vector<XqXDataItem>>& ExtendedDataOfObjects() {
    static auto& lists = *new std::unordered_map<const XqDbObject*, std::vector<XqXDataItem>>;
    return lists;
}
// The shared list without a number (see XqDbSharedXData) of every object
// that holds one, by object. An object holding a shared list with a number
// keeps the number (m_sharedList); one holding a list without a number is
// here; an object with a list of its own is in the table above.
XqDbAddressMap<XqDbSharedXData*>& SharedExtendedDataOfObjects() {
    static auto& lists = *new XqDbAddressMap<XqDbSharedXData*>;
    return lists;
}
} // namespace

const XqDbAddressMap<XqDbSharedXData*>& XqDbSharedXData::listsOfObjects() { return SharedExtendedDataOfObjects(); }

// Indexed by list number. Number 0 stays unused, since 0 in an object's m_sharedList means that it
// holds no shared list, and kNoNumber marks a list that found no number free.
XqDbSharedXData* XqDbSharedXData::s_numbered[kNoNumber + 1] = {};

// Gives a new list the lowest free number, so that its holders can keep the small number instead
// of an entry in the address table. When all numbers are taken the list works without one, and
// setAllXDataShared records its holders by address.
XqDbSharedXData* XqDbSharedXData::make(std::vector<XqXDataItem> items) {
    auto* list = new XqDbSharedXData(std::move(items));
    // The first number free; lists are made a few at a time, and live as
    // long as their marks.
    for (unsigned n = 1; n < kNoNumber; ++n)
        if (!s_numbered[n]) {
            s_numbered[n] = list;
            list->m_number = n;
            break;
        }
    return list;
}

XqDbSharedXData::~XqDbSharedXData() {
    // The number can be given to another list from here on. An object still carrying it would read
    // that other list's data, so every holder must have let go before the list is destroyed.
    if (m_number != kNoNumber) s_numbered[m_number] = nullptr;
}

// Call it only when m_sharedList is not 0. The list is looked up before the fields leading to it
// are cleared, and m_hasXData is left as it was: the caller must either put another list in place
// or clear the flag.
void XqDbObject::releaseSharedExtendedData() {
    XqDbSharedXData* list = nullptr;
    if (m_sharedList != XqDbSharedXData::kNoNumber) list = XqDbSharedXData::ofNumber(m_sharedList);
    else SharedExtendedDataOfObjects().erase(this, &list);
    m_sharedList = 0;
    list->release();
}

// Finds the list in one of three places: the table of own lists (m_sharedList 0), the numbered
// shared lists, or the address table of shared lists without a number. The lookups are not
// checked, so m_hasXData and m_sharedList must agree with the tables. The reference should not be
// kept across a change of the object's extended data.
const std::vector<XqXDataItem>& XqDbObject::xdata() const {
    static const std::vector<XqXDataItem> kNone;
    if (!m_hasXData) return kNone;
    if (m_sharedList == 0) return ExtendedDataOfObjects().find(this)->second;
    if (m_sharedList != XqDbSharedXData::kNoNumber) return XqDbSharedXData::ofNumber(m_sharedList)->items();
    return (*SharedExtendedDataOfObjects().find(this))->items();
}

void XqDbObject::setXDataFromFile(std::vector<XqXDataItem> items) {
    // An empty list is not stored: m_hasXData set means that there is at least one item.
    if (items.empty()) {
        if (m_hasXData) dropExtendedData();
        return;
    }
    if (m_sharedList != 0) releaseSharedExtendedData(); // a list of its own takes the shared one's place
    auto [place, fresh] = ExtendedDataOfObjects().try_emplace(this, std::move(items));
    if (!fresh) place->second = std::move(items); // not moved from when the object had a list
    m_hasXData = true;
    if (m_database) database()->noteExtendedData(this, place->second);
}

void XqDbObject::setAllXDataShared(XqDbSharedXData& list) {
    // Nothing is held for an empty list, which keeps the rule that a set m_hasXData comes with
    // items.
    if (list.items().empty()) {
        setAllXData({});
        return;
    }
    list.hold(); // first: the object may hold the list already
    if (m_hasXData) dropExtendedData();
    m_sharedList = list.number();
    if (m_sharedList == XqDbSharedXData::kNoNumber) SharedExtendedDataOfObjects().assign(this, &list);
    m_hasXData = true;
    if (m_database) database()->noteSharedExtendedData(this, list);
    markModified();
}

// Forgets the data wherever it is held. The database's lists of holders are not touched here;
// objectsWithExtendedData sorts out stale entries when it is next asked.
void XqDbObject::dropExtendedData() {
    if (m_sharedList != 0) releaseSharedExtendedData();
    else ExtendedDataOfObjects().erase(this);
    m_hasXData = false;
}

void XqDbObject::noteExtendedData() { database()->noteExtendedData(this, xdata()); }

// Records which applications occur in the items (a 1001 item names one) and adds the object to the
// holder lists already made for them. Only the last entry of a holder list is compared, so an
// object noted again later can be listed twice; objectsWithExtendedData removes such repeats.
void XqDbDatabase::noteExtendedData(XqDbObject* object, const std::vector<XqXDataItem>& items) {
    std::vector<std::string>& known = m_extendedDataApplications;
    for (const XqXDataItem& item : items) {
        if (item.code != 1001) continue;
        for (ExtendedDataHolders& holders : m_extendedDataHolders)
            if ((holders.objects.empty() || holders.objects.back() != object) &&
                EqualNoCase(holders.application, item.value))
                holders.objects.push_back(object);
        // Objects tagged one after another mostly carry the same application.
        if (m_lastApplication < known.size() && EqualNoCase(known[m_lastApplication], item.value)) continue;
        const auto found = std::find_if(known.begin(), known.end(),
                                        [&](const std::string& name) { return EqualNoCase(name, item.value); });
        // When the name is new this equals the old size of the list, which is the index the
        // push_back on the next line fills.
        m_lastApplication = static_cast<std::size_t>(found - known.begin());
        if (found == known.end()) known.push_back(item.value);
    }
}

namespace {
// How far ahead of the object asked objectsWithExtendedData fetches an
// object.
constexpr std::size_t kObjectsAhead = 16;

// Sorts the objects by address. They were listed mostly in the order they
// were made, and objects made one after another mostly lie one after
// another: a few rising runs, merged; many runs are sorted as a whole.
void SortByRuns(std::vector<XqDbObject*>& objects) {
    // More than 16 rising runs means the order is too mixed for merging to pay, and the 17th run
    // found switches to a full sort. The extra element of starts holds the end of the last run.
    constexpr std::size_t kMostRuns = 16;
    const std::less<XqDbObject*> before;
    std::size_t starts[kMostRuns + 1];
    std::size_t runs = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Equal neighbours stay in one run, so an object listed twice in a row does not start a
        // new one.
        if (i > 0 && !before(objects[i], objects[i - 1])) continue;
        if (runs == kMostRuns) {
            std::sort(objects.begin(), objects.end(), before);
            return;
        }
        starts[runs++] = i;
    }
    starts[runs] = objects.size();
    // Each pass merges neighbouring runs two by two.
    while (runs > 1) {
        std::size_t merged = 0;
        // Five runs become three, then two, then one; an odd last run is carried over unmerged.
        for (std::size_t r = 0; r < runs; r += 2) {
            if (r + 1 < runs)
                std::inplace_merge(objects.begin() + static_cast<std::ptrdiff_t>(starts[r]),
                                   objects.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]),
                                   objects.begin() + static_cast<std::ptrdiff_t>(starts[r + 2]),
                                   before);
            // Writing into the array being read is sound because merged is never above r, so the
            // starts still to be read are intact.
            starts[merged++] = starts[r];
        }
        starts[merged] = objects.size();
        runs = merged;
    }
}
} // namespace

// Does the work of noteExtendedData once for a shared list and remembers in the list which holder
// lists it belongs to. Later objects given the same list are then added straight to those, without
// comparing application names.
void XqDbDatabase::noteSharedExtendedData(XqDbObject* object, XqDbSharedXData& list) {
    XqDbSharedXData::Noted& noted = list.noted();
    // The two counts serve as a version: a holder list or application added since makes them
    // differ, and the remembered indices are worked out again.
    if (noted.database == this && noted.holderLists == m_extendedDataHolders.size() &&
        noted.applications == m_extendedDataApplications.size()) {
        for (std::size_t h : noted.holders) {
            std::vector<XqDbObject*>& objects = m_extendedDataHolders[h].objects;
            if (objects.empty() || objects.back() != object) objects.push_back(object);
        }
        return;
    }
    noteExtendedData(object, list.items());
    // Taken after noteExtendedData, which may have added applications; counts taken before it
    // would make the next call miss for no reason.
    noted.database = this;
    noted.holderLists = m_extendedDataHolders.size();
    noted.applications = m_extendedDataApplications.size();
    noted.holders.clear();
    for (std::size_t h = 0; h < m_extendedDataHolders.size(); ++h)
        if (std::any_of(list.items().begin(), list.items().end(), [&](const XqXDataItem& item) {
                return item.code == 1001 && EqualNoCase(m_extendedDataHolders[h].application, item.value);
            }))
            noted.holders.push_back(h);
}

// Answers "may" because applications are added to the list when data is noted and are not taken
// out when data is dropped. A false answer lets a caller skip the search; a true one still needs
// the objects to be asked. An empty name asks about any application.
bool XqDbDatabase::mayHoldExtendedData(std::string_view application) const {
    if (application.empty()) return !m_extendedDataApplications.empty();
    return std::any_of(m_extendedDataApplications.begin(), m_extendedDataApplications.end(),
                       [&](const std::string& name) { return EqualNoCase(name, application); });
}

// The first question about an application makes its holder list by walking all objects; from then
// on noteExtendedData and noteSharedExtendedData keep it up. Each call then cleans the list and
// returns it sorted by address without repeats. The result is the live list, so giving an object
// this application's data while walking it may add to it.
const std::vector<XqDbObject*>& XqDbDatabase::objectsWithExtendedData(std::string_view application) {
    auto holders = std::find_if(m_extendedDataHolders.begin(), m_extendedDataHolders.end(),
                                [&](const ExtendedDataHolders& h) { return EqualNoCase(h.application, application); });
    if (holders == m_extendedDataHolders.end()) {
        // The list is kept even when nothing holds the application yet, so that objects tagged
        // later are added to it and the walk over all objects is not repeated.
        m_extendedDataHolders.push_back({std::string(application), {}});
        holders = std::prev(m_extendedDataHolders.end());
        if (mayHoldExtendedData(application))
            for (const XqDbObjectPtr<XqDbObject>& object : m_objects)
                if (!object->xdata().empty()) holders->objects.push_back(object.get());
    }
    std::vector<XqDbObject*>& objects = holders->objects;
    // Objects that hold one list (see XqDbSharedXData) hold the application
    // alike: the answer for the list met last is taken again.
    const std::vector<XqXDataItem>* lastList = nullptr;
    bool lastHolds = false;
    const auto holds = [&](const XqDbObject* o) {
        const std::vector<XqXDataItem>& list = o->xdata();
        // Comparing the address is enough: objects sharing a list get the same vector back from
        // xdata(), and so do all objects without data.
        if (&list != lastList) {
            lastList = &list;
            lastHolds = std::any_of(list.begin(), list.end(), [&](const XqXDataItem& item) {
                return item.code == 1001 && EqualNoCase(item.value, application);
            });
        }
        return lastHolds;
    };
    // The erased objects and those no longer holding the application's
    // data go, the others keep their order. The objects lie apart in
    // memory, the marks of a drawing by the thousand: they are fetched a
    // few ahead of the one asked.
    const std::size_t count = objects.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kObjectsAhead < count) {
            // Its first and its last bytes: an object of the arena may start
            // anywhere in a cache line, and its flags lie at its end.
            const char* const ahead = reinterpret_cast<const char*>(objects[i + kObjectsAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(XqDbObject) - 1);
        }
        XqDbObject* const o = objects[i];
        if (o->isErased() || !holds(o)) continue;
        objects[kept++] = o;
    }
    objects.resize(kept);
    SortByRuns(objects);
    // Unique drops only neighbouring repeats, so it has to follow the sort.
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    return objects;
}

// Returns the items between the application's 1001 item and the next 1001 item, without the 1001
// item itself. The result is empty both when the application is absent and when it has no items;
// hasXData tells the two apart.
std::vector<XqXDataItem> XqDbObject::xdataOf(const std::string& application) const {
    std::vector<XqXDataItem> out;
    bool in = false;
    for (const XqXDataItem& item : xdata()) {
        if (item.code == 1001) {
            if (in) break;
            in = EqualNoCase(item.value, application);
            continue;
        }
        if (in) out.push_back(item);
    }
    return out;
}

bool XqDbObject::hasXData(const std::string& application) const {
    const std::vector<XqXDataItem>& all = xdata();
    return std::any_of(all.begin(), all.end(), [&](const XqXDataItem& item) {
        return item.code == 1001 && EqualNoCase(item.value, application);
    });
}

// Replaces one application's run and keeps the others in order. With runs A, B, C, setting B gives
// A, new B, C; setting an application not there puts it at the end; setting B to no items removes
// its run. If B occurs twice, the new items stand at the first place and the second run is
// dropped.
void XqDbObject::setXDataOf(const std::string& application, const std::vector<XqXDataItem>& items) {
    std::vector<XqXDataItem> out;
    out.reserve(xdata().size() + items.size() + 1);
    bool skipping = false;
    bool placed = false;
    auto place = [&] {
        // Guards both callers: the items go in once, and an empty set writes no bare 1001 item.
        if (placed || items.empty()) return;
        out.push_back({1001, application});
        out.insert(out.end(), items.begin(), items.end());
        placed = true;
    };
    for (const XqXDataItem& item : xdata()) {
        if (item.code == 1001) {
            skipping = EqualNoCase(item.value, application);
            if (skipping) {
                place(); // the new run takes the old run's place
                continue;
            }
        }
        if (!skipping) out.push_back(item);
    }
    place();
    // The new list is complete before this call, because xdata() refers to the very list that is
    // replaced here.
    setXDataFromFile(std::move(out));
    markModified();
}

namespace {
// What is kept beside the objects, by object, one table a kind: the sizes of
// the raw records of kRawSizeApart bytes or more, the handles of kHandleApart
// or more, the read counts of kReadCountApart or more, and the blocks of the
// members kept beside (see fieldsBeside()), whose values stay where they are
// as their table grows. Each table is made once and never destroyed, as the
// extended data.
enum class Apart { RawSize, Handle, ReadCount, FieldsBeside, LargeFieldsBeside };
// The kind is a template argument so that two tables with the same value type stay apart. Raw
// sizes and handles may both be 64-bit integers, and without it they would share one map.
template <Apart kind, class V>
std::unordered_map<const XqDbObject*, V>& ValuesApart() {
    static auto& values = *new std::unordered_map<const XqDbObject*, V>;
    return values;
}
template <std::size_t kSize>
struct FieldsBesideBlock {
    // Raw storage aligned for any ordinary type, since the block does not know what will be kept
    // in it.
    alignas(std::max_align_t) std::byte bytes[kSize];
};
auto& RawSizesApart() { return ValuesApart<Apart::RawSize, std::size_t>(); }
auto& HandlesApart() { return ValuesApart<Apart::Handle, std::uint64_t>(); }
auto& ReadCountsApart() { return ValuesApart<Apart::ReadCount, int>(); }
auto& FieldsBesideOfObjects() {
    return ValuesApart<Apart::FieldsBeside, FieldsBesideBlock<XqDbObject::kFieldsBesideSize>>();
}
auto& LargeFieldsBesideOfObjects() {
    return ValuesApart<Apart::LargeFieldsBeside, FieldsBesideBlock<XqDbObject::kLargeFieldsBesideSize>>();
}
} // namespace

// Small sizes stay in the object. From kRawSizeApart on, the field holds kRawSizeApart itself as a
// mark and the real size goes into the table. A size that becomes small again first removes the
// table entry, so no stale value is left under this address.
void XqDbObject::setRawSizeApart(std::size_t size) {
    if (size < kRawSizeApart) {
        dropRawSize();
        m_rawSize = size;
        return;
    }
    RawSizesApart()[this] = size;
    m_rawSize = kRawSizeApart;
}

void XqDbObject::dropRawSize() {
    RawSizesApart().erase(this);
    m_rawSize = 0;
}

// Only for an object whose m_handle is kHandleApart; any other has no entry and the lookup is not
// checked.
XqDbHandle XqDbObject::handleApart() const { return XqDbHandle(HandlesApart().find(this)->second); }

// The value kHandleApart is itself kept apart, as the field's copy of it is the mark. Smaller
// handles fit the 32-bit field and need no entry.
void XqDbObject::setHandleApart(std::uint64_t handle) {
    if (handle < kHandleApart) {
        dropHandle();
        m_handle = static_cast<std::uint32_t>(handle);
        return;
    }
    HandlesApart()[this] = handle;
    m_handle = kHandleApart;
}

void XqDbObject::dropHandle() {
    HandlesApart().erase(this);
    m_handle = 0;
}

int XqDbObject::readCountApart() const { return ReadCountsApart().find(this)->second; }

// The first call moves the count out of the object: a field at kReadCountApart - 1 becomes an
// entry of kReadCountApart, and the field turns into the mark. Later calls count in the table.
void XqDbObject::addReaderApart() {
    if (m_readCount == kReadCountApart) {
        ++ReadCountsApart().find(this)->second;
        return;
    }
    ReadCountsApart()[this] = static_cast<int>(m_readCount) + 1;
    m_readCount = kReadCountApart;
}

// The reverse of addReaderApart: when the count falls to kReadCountApart - 1 it fits the field
// again, the entry goes and the field takes it. The entry must exist.
void XqDbObject::dropReaderApart() {
    const auto found = ReadCountsApart().find(this);
    const int count = --found->second;
    if (count >= static_cast<int>(kReadCountApart)) return;
    ReadCountsApart().erase(found);
    m_readCount = static_cast<std::uint32_t>(count);
}

void XqDbObject::dropReadCount() {
    ReadCountsApart().erase(this);
    m_readCount = 0;
}

// The caller must ask with the same size it made the block with, as the two sizes live in separate
// tables and a missing entry is not checked for.
void* XqDbObject::fieldsBesideBlock(bool large) const {
    return large ? LargeFieldsBesideOfObjects().find(this)->second.bytes
                 : FieldsBesideOfObjects().find(this)->second.bytes;
}

void* XqDbObject::makeFieldsBeside(bool large) {
    // A new entry is value-initialised, so the block starts as zero bytes. Growth of the table
    // does not move it, and the pointer stays good until the entry is erased.
    void* block = large ? LargeFieldsBesideOfObjects()[this].bytes : FieldsBesideOfObjects()[this].bytes;
    m_hasFieldsBeside = true;
    return block;
}

// Only the bytes are given up; no destructor runs for what was built in them, so this has to be
// done before. The large table is tried only when the small one had no entry.
void XqDbObject::dropFieldsBeside() {
    if (FieldsBesideOfObjects().erase(this) == 0) LargeFieldsBesideOfObjects().erase(this);
    m_hasFieldsBeside = false;
}

// Gives the range of the file text the object was read from. It is empty for an object without a
// raw size, outside a database, or in a database with no file text. The range points into the text
// held by the file state, so it must not outlive that.
XqDbRawRecord XqDbObject::raw() const {
    const std::size_t size = m_rawSize == kRawSizeApart ? RawSizesApart().find(this)->second : m_rawSize;
    const XqDbFileState* state = size != 0 && m_database ? database()->fileState() : nullptr;
    if (!state || !state->text) return {};
    const std::size_t begin = m_rawBegin;
    return {state->text->data(), begin, begin + size};
}

// ---- entities -----------------------------------------------------------

namespace {
// The names new entities start with, made once.
const XqDbName& LayerZero() {
    // Made on first use, so entities built during static initialisation elsewhere find the name
    // ready.
    static const XqDbName name("0");
    return name;
}
const XqDbName& ByLayer() {
    static const XqDbName name("BYLAYER");
    return name;
}
const XqDbName& StandardStyle() {
    static const XqDbName name("Standard");
    return name;
}
} // namespace

XqDbEntity::XqDbEntity() : m_layer(LayerZero()), m_linetype(ByLayer()) {}
XqDbText::XqDbText(std::pmr::memory_resource* memory) : m_style(StandardStyle()) { (void)memory; }
XqDbMText::XqDbMText() : m_style(StandardStyle()) {}

void XqDbEntity::setDatabaseDefaults(const XqDbDatabase* database) {
    // Without a database, or when its current layer has no name, the entity goes to layer "0".
    m_layer = database && !database->currentLayer().empty() ? database->currentLayerName() : LayerZero();
    m_colorIndex = kColorByLayer;
    m_linetype = ByLayer();
    markModified();
}

bool XqDbLine::getGeomExtents(XqDbExtents& extents) const {
    extents = XqDbExtents();
    extents.addPoint(startPoint());
    extents.addPoint(endPoint());
    return true;
}

bool XqDbPoint::getGeomExtents(XqDbExtents& extents) const {
    extents = XqDbExtents();
    extents.addPoint(m_position);
    return true;
}

// Inserts before index. Points and shapes are two arrays in one block, and the shapes exist only
// once some vertex has a bulge or width, so a plain polyline pays for points alone.
void XqDbPolyline::addVertexAt(unsigned index, const XqGePoint2d& point, double bulge, double startWidth,
                               double endWidth) {
    // The host's default width (-1) means "no width of its own".
    const VertexShape shape{bulge, startWidth < 0.0 ? 0.0 : startWidth, endWidth < 0.0 ? 0.0 : endWidth};
    const bool plain = PlainShape(shape.bulge) && PlainShape(shape.startWidth) && PlainShape(shape.endWidth);
    // Most polylines made one vertex at a time are lines of two.
    if (m_capacity == 0) reallocate(2, false);
    else if (m_size == m_capacity) grow();
    // An index past the end appends: index 9 on 3 vertices inserts at 3.
    const std::size_t at = std::min<std::size_t>(index, m_size);
    const bool shaped = hasShapes();
    // Copied from the back, since source and destination overlap by all but one place.
    std::copy_backward(m_points + at, m_points + m_size, m_points + m_size + 1);
    m_points[at] = point;
    if (shaped) {
        VertexShape* list = shapes();
        std::copy_backward(list + at, list + m_size, list + m_size + 1);
        list[at] = shape;
    }
    ++m_size;
    // Comes after the size is raised: makeShapes fills as many shapes as there are vertices, and
    // for the first vertex it would otherwise leave the polyline marked as unshaped.
    if (!plain && !shaped) makeShapes()[at] = shape;
    markModified();
}

void XqDbPolyline::setSegment(const XqGePoint2d& start, const XqGePoint2d& end, double width) {
    if (width < 0.0) width = 0.0;
    const bool shaped = !PlainShape(width);
    // The points and their shapes made together in one block.
    if (m_capacity < 2 || (shaped && !m_shapeRoom)) {
        // The old vertices are about to be overwritten, so the size is cleared first and
        // reallocate has nothing to copy.
        m_size = 0;
        m_shaped = false;
        reallocate(std::max<std::size_t>(m_capacity, 2), shaped);
    }
    m_size = 2;
    m_points[0] = start;
    m_points[1] = end;
    m_shaped = shaped;
    if (shaped) {
        VertexShape* list = shapes();
        // A segment's widths belong to its start vertex. The second vertex starts no segment here
        // and gets the plain shape.
        list[0] = VertexShape{0.0, width, width};
        list[1] = VertexShape{};
    }
    markModified();
}

void XqDbPolyline::setWidthsAt(unsigned index, double startWidth, double endWidth) {
    if (index >= m_size) ThrowOutOfRange(index);
    startWidth = startWidth < 0.0 ? 0.0 : startWidth;
    endWidth = endWidth < 0.0 ? 0.0 : endWidth;
    // Zero widths on a polyline without shapes need no storage, as a missing shape already reads
    // as plain.
    if (!PlainShape(startWidth) || !PlainShape(endWidth)) makeShapes();
    if (hasShapes()) {
        shapes()[index].startWidth = startWidth;
        shapes()[index].endWidth = endWidth;
    }
    markModified();
}

// An index past the end is ignored, unlike in setWidthsAt, which throws. The block is not shrunk,
// so adding a vertex again needs no allocation.
void XqDbPolyline::removeVertexAt(unsigned index) {
    if (index >= m_size) return;
    std::copy(m_points + index + 1, m_points + m_size, m_points + index);
    if (hasShapes()) {
        VertexShape* list = shapes();
        std::copy(list + index + 1, list + m_size, list + index);
    }
    --m_size;
    // No vertex left: no shapes either, as when the polyline was new.
    if (m_size == 0) m_shaped = false;
    markModified();
}

// For the reader, where bulge and widths follow the vertex they belong to. It returns false when
// no vertex has come yet, and it does not mark the polyline modified, since the values are those
// of the file.
bool XqDbPolyline::setLastShapeForFile(Shape member, double value) {
    if (m_size == 0) return false;
    if (PlainShape(value) && !hasShapes()) return true;
    VertexShape& shape = makeShapes()[m_size - 1];
    switch (member) {
    case Shape::Bulge: shape.bulge = value; break;
    case Shape::StartWidth: shape.startWidth = value; break;
    case Shape::EndWidth: shape.endWidth = value; break;
    }
    return true;
}

// Returns the shapes, first making them plain for all present vertices if there were none. The
// returned pointer is good until the next reallocation.
XqDbPolyline::VertexShape* XqDbPolyline::makeShapes() {
    if (!m_shaped) {
        if (!m_shapeRoom) reallocate(m_capacity, true);
        std::fill(shapes(), shapes() + m_size, VertexShape{});
        // An empty polyline stays unshaped, so the pointer returned for it must not be written
        // through.
        m_shaped = m_size > 0;
    }
    return shapes();
}

// Moves the vertices to a new block. The shapes begin right after the last point slot, at block +
// capacity, so a change of capacity moves them too and both arrays are copied.
void XqDbPolyline::reallocate(std::size_t capacity, bool shapeRoom) {
    if (capacity < m_size) capacity = m_size;
    if (capacity > std::numeric_limits<unsigned>::max()) throw std::length_error("too many vertices");
    shapeRoom = shapeRoom || m_shaped; // kept shapes keep their room
    // Allocated before anything of the old block is given up: if this throws, the polyline is
    // unchanged.
    auto* block = static_cast<XqGePoint2d*>(m_memory->allocate(BlockBytes(capacity, shapeRoom), alignof(double)));
    std::copy(m_points, m_points + m_size, block);
    if (m_shaped) std::copy(shapes(), shapes() + m_size, reinterpret_cast<VertexShape*>(block + capacity));
    // Must run while m_capacity and m_shapeRoom still describe the old block, because its size for
    // the memory resource is worked out from them.
    freeVertices();
    m_points = block;
    m_capacity = static_cast<unsigned>(capacity);
    m_shapeRoom = shapeRoom;
}

void XqDbPolyline::freeVertices() {
    if (m_points) m_memory->deallocate(m_points, BlockBytes(m_capacity, m_shapeRoom), alignof(double));
    m_points = nullptr;
}

void XqDbPolyline::ThrowOutOfRange(std::size_t index) {
    throw std::out_of_range("no vertex " + std::to_string(index) + " in the polyline");
}

bool XqDbPolyline::getGeomExtents(XqDbExtents& extents) const {
    extents = XqDbExtents();
    // The box is left empty and the result is false, so callers can skip a polyline without
    // vertices.
    if (m_size == 0) return false;
    const double z = elevation(), width = constantWidth();
    for (std::size_t i = 0; i < m_size; ++i) {
        const Vertex v = vertexAt(i);
        extents.addPoint({v.point.x, v.point.y, z});
        // An arc segment bulges out by its sagitta; the box of the chord
        // grown by it contains the arc.
        if (v.bulge != 0.0 && (i + 1 < m_size || m_closed)) {
            // For the last vertex of a closed polyline the remainder leads back to vertex 0, the
            // end of the closing segment.
            const Vertex w = vertexAt((i + 1) % m_size);
            double chord = v.point.distanceTo(w.point);
            double sagitta = std::abs(v.bulge) * chord / 2.0;
            double radius = (chord * chord / 4.0 + sagitta * sagitta) / (2.0 * sagitta);
            double grow = std::abs(v.bulge) > 1.0 ? radius : sagitta;
            extents.addPoint({std::min(v.point.x, w.point.x) - grow, std::min(v.point.y, w.point.y) - grow, z});
            extents.addPoint({std::max(v.point.x, w.point.x) + grow, std::max(v.point.y, w.point.y) + grow, z});
        }
        double half = std::max(v.startWidth, v.endWidth) / 2.0;
        if (width > 0.0) half = std::max(half, width / 2.0);
        if (half > 0.0) {
            extents.addPoint({v.point.x - half, v.point.y - half, z});
            extents.addPoint({v.point.x + half, v.point.y + half, z});
        }
    }
    return true;
}

namespace {

// The box of a text run of width w and height h whose lower left corner is at
// base, turned by angle around base.
void AddTextBox(XqDbExtents& e, const XqGePoint3d& base, double w, double h, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    // The corners go around from the lower left; all four are needed, since under a rotation any
    // of them can be the outermost.
    const double xs[4] = {0, w, w, 0}, ys[4] = {0, 0, h, h};
    for (int i = 0; i < 4; ++i)
        e.addPoint({base.x + xs[i] * c - ys[i] * s, base.y + xs[i] * s + ys[i] * c, base.z});
}

} // namespace

bool XqDbText::getGeomExtents(XqDbExtents& extents) const {
    extents = XqDbExtents();
    // Characters are taken as 0.6 of the height wide (wide characters twice).
    double units = 0.0;
    const std::string& text = m_text.str();
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The length of a UTF-8 character follows from its first byte. Characters of three or four
        // bytes count as wide, and those of one or two as narrow.
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        units += n >= 3 ? 1.2 : 0.6;
        i += n;
    }
    const XqDbTextRareFields& rare = fieldsBeside<XqDbTextRareFields>();
    const int hmode = rare.hmode, vmode = rare.vmode;
    const double rotation = rare.rotation;
    // "AB" at height 10 and width factor 1 gives 2 x 0.6 x 10 = 12.
    double w = units * m_height * rare.widthFactor;
    XqGePoint3d base = position();
    // Modes 3 and 5 are left to the insertion position, as is text with both modes 0.
    if ((hmode != 0 || vmode != 0) && !(hmode == 3 || hmode == 5)) {
        // Aligned by the alignment point: the run ends there (right), is
        // centred on it (centre, middle) and stands on it or under it (vmode).
        double c = std::cos(rotation), s = std::sin(rotation);
        // The shift is worked out along the text's own axes and turned with the rotation
        // afterwards. A right-aligned run (2) moves back by its whole width, a centred or middle
        // one (1 or 4) by half of it.
        double dx = hmode == 1 || hmode == 4 ? -w / 2.0 : hmode == 2 ? -w : 0.0;
        double dy = vmode == 3 ? -m_height : vmode == 2 ? -m_height / 2.0 : 0.0;
        if (hmode == 4) dy = -m_height / 2.0;
        const XqGePoint3d& a = rare.alignment;
        base = {a.x + dx * c - dy * s, a.y + dx * s + dy * c, a.z};
    }
    AddTextBox(extents, base, w, m_height, rotation);
    return true;
}

bool XqDbMText::getGeomExtents(XqDbExtents& extents) const {
    extents = XqDbExtents();
    // Lines are split at "\P"; format codes are counted as characters, which
    // only makes the box larger.
    std::size_t lines = 1, longest = 0, current = 0;
    for (std::size_t i = 0; i < m_contents.size(); ++i) {
        if (m_contents[i] == '\\' && i + 1 < m_contents.size() && m_contents[i + 1] == 'P') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
            ++i;
            continue;
        }
        // Counts the bytes that are not UTF-8 continuation bytes, which gives one per character.
        if ((static_cast<unsigned char>(m_contents[i]) & 0xC0) != 0x80) ++current;
    }
    longest = std::max(longest, current);
    double w = m_width > 0.0 ? m_width : static_cast<double>(longest) * 0.6 * m_height;
    double h = m_height * (static_cast<double>(lines) * 1.6667 - 0.6667);
    // Attachments 1 to 9 run row by row from the top left. Attachment 6 gives column 2 and row 1:
    // right and middle, so the box reaches a whole width to the left and half a height up and
    // down.
    int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
    double dx = col == 0 ? 0.0 : col == 1 ? -w / 2.0 : -w;
    double dy = row == 0 ? -h : row == 1 ? -h / 2.0 : 0.0;
    double c = std::cos(m_rotation), s = std::sin(m_rotation);
    XqGePoint3d base{m_location.x + dx * c - dy * s, m_location.y + dx * s + dy * c, m_location.z};
    AddTextBox(extents, base, w, h, m_rotation);
    return true;
}

// The reference takes over the attribute only from addObject on; after one of the error results
// the caller still owns it. The reference must be in a database itself, since the attribute gets
// its handle there.
XqStatus XqDbBlockReference::appendAttribute(XqDbAttribute* attribute, XqDbObjectId& id) {
    if (!attribute) return eNullObjectPointer;
    XqDbDatabase* db = database();
    if (!db) return eNotInDatabase;
    if (attribute->database()) return eAlreadyInDb;
    id = db->addObject(XqDbObjectPtr<XqDbObject>(attribute), objectId());
    m_attributes.push_back(id);
    if (m_seqend.isNull()) {
        // A run of attributes is closed by a SEQEND entity, so the first attribute brings one
        // along, on the reference's layer. Later attributes find it in place.
        auto seqend = std::make_unique<XqDbSequenceEnd>();
        seqend->setLayer(layer());
        m_seqend = db->addObject(std::move(seqend), objectId());
    }
    markModified();
    return eOk;
}

// The order matters: the block's base point is taken off first, then the scale, the rotation
// around Z and the position are applied. Scaling after the rotation would skew a block with
// unequal scales.
XqGePoint3d XqDbBlockReference::blockToWorld(const XqGePoint3d& blockPoint, const XqGePoint3d& basePoint) const {
    const XqGeVector3d& scale = m_rare.get().scale;
    double x = (blockPoint.x - basePoint.x) * scale.x;
    double y = (blockPoint.y - basePoint.y) * scale.y;
    double z = (blockPoint.z - basePoint.z) * scale.z;
    double c = std::cos(m_rotation), s = std::sin(m_rotation);
    return {m_position.x + x * c - y * s, m_position.y + x * s + y * c, m_position.z + z};
}

// Adds up the boxes of the block's entities, turned into the space the reference stands in, and of
// its own attributes.
bool XqDbBlockReference::extentsOf(XqDbExtents& extents, int depth) const {
    extents = XqDbExtents();
    const XqDbBlockTableRecord* block = XqDbBlockTableRecord::cast(m_block.object());
    // The limit ends the walk for a block that contains itself. A reference at depth 16 gives the
    // box of its attributes or its bare position.
    if (block && depth < 16) {
        for (const XqDbObjectId& eid : block->entityIds()) {
            const XqDbEntity* e = XqDbEntity::cast(eid.object());
            // An attribute definition is the pattern for attributes; what a reference shows is the
            // attributes it holds, which are added below.
            if (!e || e->isErased() || XqDbAttributeDefinition::cast(e)) continue;
            XqDbExtents local;
            bool ok;
            if (const XqDbBlockReference* nested = XqDbBlockReference::cast(e))
                ok = nested->extentsOf(local, depth + 1);
            else
                ok = e->getGeomExtents(local);
            if (!ok || local.isEmpty()) continue;
            const XqGePoint3d& a = local.minPoint;
            const XqGePoint3d& b = local.maxPoint;
            // All four corners in x and y are needed because the reference may be turned. Two of
            // them carry the lowest z and two the highest, which covers the height as well.
            const XqGePoint3d corners[4] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
            for (const XqGePoint3d& p : corners) extents.addPoint(blockToWorld(p, block->origin()));
        }
    }
    for (const XqDbObjectId& aid : m_attributes) {
        const XqDbAttribute* a = XqDbAttribute::cast(aid.object());
        if (!a || a->isErased() || a->isInvisible()) continue;
        XqDbExtents local;
        // Attributes already lie in the space of the reference, so their boxes are added without
        // blockToWorld.
        if (a->getGeomExtents(local)) extents.addExtents(local);
    }
    // A reference to an empty or missing block still has a place, so the box holds at least its
    // position and the result can be true.
    if (extents.isEmpty()) extents.addPoint(m_position);
    return true;
}

bool XqDbBlockReference::getGeomExtents(XqDbExtents& extents) const { return extentsOf(extents, 0); }

// ---- symbol tables ------------------------------------------------------

const XqDbSymbolTableRecord* XqDbSymbolTable::recordAt(std::size_t index, const std::string& name) const {
    const XqDbSymbolTableRecord* r = XqDbSymbolTableRecord::cast(m_records[index].object());
    // An erased record does not count as found, so its name is free to be used again.
    return r && !r->isErased() && EqualNoCase(r->getName(), name) ? r : nullptr;
}

bool XqDbSymbolTable::has(const std::string& name) const {
    // The remembered index is only a hint: recordAt compares the name again, so a stale one costs
    // a search and gives no wrong answer.
    if (m_lastFound < m_records.size() && recordAt(m_lastFound, name)) return true;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (recordAt(i, name)) {
            m_lastFound = i;
            return true;
        }
    }
    // R12 files name the layouts "$MODEL_SPACE" and "$PAPER_SPACE".
    return IsLayoutName(name) && has("$" + name.substr(1));
}

bool XqDbSymbolTable::getIdAt(const std::string& name, XqDbObjectId& id) const {
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (recordAt(i, name)) {
            id = m_records[i];
            return true;
        }
    }
    // R12 files name the layouts "$MODEL_SPACE" and "$PAPER_SPACE".
    if (IsLayoutName(name)) return getIdAt("$" + name.substr(1), id);
    return false;
}

// All checks come before addObject, which takes ownership: after an error the record still belongs
// to the caller and the table is unchanged.
XqStatus XqDbSymbolTable::add(XqDbSymbolTableRecord* record, XqDbObjectId& id) {
    if (!record) return eNullObjectPointer;
    if (!record->isA()->isDerivedFrom(recordClass()) || record->getName().empty()) return eInvalidInput;
    XqDbDatabase* db = database();
    if (!db) return eNotInDatabase;
    if (record->database()) return eAlreadyInDb;
    // Because has() also knows the R12 spelling, "*Model_Space" is refused when "$MODEL_SPACE" is
    // there.
    if (has(record->getName())) return eDuplicateKey;
    id = db->addObject(XqDbObjectPtr<XqDbObject>(record), objectId());
    m_records.push_back(id);
    if (XqDbBlockTableRecord* block = XqDbBlockTableRecord::cast(record)) {
        // BLOCK and ENDBLK carry handles of their own, though no object stands for them. A handle
        // the record already has is kept.
        if (block->blockBeginHandle().isNull()) block->blockBeginHandle() = db->allocateHandle();
        if (block->blockEndHandle().isNull()) block->blockEndHandle() = db->allocateHandle();
    }
    markModified();
    return eOk;
}

bool XqDbBlockTableRecord::isLayout() const {
    const std::string& n = getName();
    if (n.empty() || (n[0] != '*' && n[0] != '$')) return false;
    std::string_view rest = std::string_view(n).substr(1);
    // Model space has to match whole, while paper space matches by its beginning: "*Paper_Space0"
    // is a layout too.
    return EqualNoCase(rest, "Model_Space") || StartsWithNoCase(rest, "Paper_Space");
}

XqStatus XqDbBlockTableRecord::appendEntity(XqDbEntity* entity, XqDbObjectId& id) {
    if (!entity) return eNullObjectPointer;
    XqDbDatabase* db = database();
    if (!db) return eNotInDatabase;
    if (entity->database()) return eAlreadyInDb;
    // "*Paper_Space..." or "$Paper_Space..." (a layout).
    const std::string& name = getName();
    const bool layoutMark = !name.empty() && (name[0] == '*' || name[0] == '$');
    // The single-letter test spares most blocks the longer comparison, which would otherwise run
    // for every entity added.
    if (layoutMark && (name.size() > 1 && (name[1] == 'P' || name[1] == 'p')) &&
        StartsWithNoCase(std::string_view(name).substr(1), "Paper_Space"))
        entity->setInPaperSpace(true);
    id = db->addObject(XqDbObjectPtr<XqDbObject>(entity), objectId());
    m_entities.push_back(id);
    return eOk;
}

std::vector<XqDbObjectId> XqDbBlockTableRecord::attributeDefinitionIds() const {
    std::vector<XqDbObjectId> out;
    for (const XqDbObjectId& id : m_entities) {
        const XqDbObject* o = id.object();
        // Constant time is not to be expected: the entities are walked anew on each call, with
        // erased definitions left out.
        if (o && !o->isErased() && XqDbAttributeDefinition::cast(o)) out.push_back(id);
    }
    return out;
}

// ---- dictionaries and groups ---------------------------------------------

bool XqDbDictionary::has(const std::string& name) const {
    XqDbObjectId id;
    return getAt(name, id);
}

bool XqDbDictionary::getAt(const std::string& name, XqDbObjectId& id) const {
    for (const auto& [key, value] : m_entries) {
        // An erased entry is passed over and the search goes on, as a live entry of the same name
        // may follow it; setAt lets the two stand side by side.
        if (EqualNoCase(key, name) && !value.isErased()) {
            id = value;
            return true;
        }
    }
    return false;
}

// On success the dictionary's database owns the object; after an error the caller still does. The
// name is taken by reference because an anonymous one is replaced by the name actually given.
XqStatus XqDbDictionary::setAt(std::string& name, XqDbObject* object, XqDbObjectId& id) {
    if (!object) return eNullObjectPointer;
    if (name.empty()) return eInvalidInput;
    XqDbDatabase* db = database();
    if (!db) return eNotInDatabase;
    if (object->database()) return eAlreadyInDb;
    // Asked without creating: groupDictionaryId(true) itself comes through here to add the group
    // dictionary, and creating it again would recurse.
    bool groupDictionary = db->groupDictionaryId(false) == objectId();
    bool anonymous = StartsWithNoCase(name, "*U") || (groupDictionary && StartsWithNoCase(name, "*A"));
    if (anonymous) {
        // One past the highest number already used by "*U<n>"/"*A<n>".
        std::string prefix = name.substr(0, 2);
        long long highest = 0;
        for (const auto& entry : m_entries) {
            const std::string& key = entry.first;
            // With "*A1", "*A7" and "*A7x" present, the last is passed over for its letter, the
            // highest is 7 and the new name is "*A8". Entries of erased objects count too, so
            // their numbers are not given again.
            if (!StartsWithNoCase(key, prefix) || key.size() == 2) continue;
            long long n = 0;
            bool digits = true;
            for (std::size_t i = 2; i < key.size() && digits; ++i) {
                if (!std::isdigit(static_cast<unsigned char>(key[i]))) digits = false;
                else n = n * 10 + (key[i] - '0');
            }
            if (digits) highest = std::max(highest, n);
        }
        name = prefix + std::to_string(highest + 1);
        if (XqDbGroup* group = XqDbGroup::cast(object)) group->setAnonymous(true);
    } else {
        for (const auto& entry : m_entries)
            if (EqualNoCase(entry.first, name) && !entry.second.isErased()) return eDuplicateKey;
    }
    id = db->addObject(XqDbObjectPtr<XqDbObject>(object), objectId());
    m_entries.emplace_back(name, id);
    markModified();
    return eOk;
}

XqStatus XqDbDictionary::remove(const std::string& name) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (EqualNoCase(it->first, name)) {
            m_entries.erase(it);
            markModified();
            return eOk;
        }
    }
    return eKeyNotFound;
}

void XqDbGroup::remove(XqDbObjectId id) {
    // Takes out every occurrence of the id. When there is none the group is left unmarked.
    auto it = std::remove(m_entities.begin(), m_entities.end(), id);
    if (it == m_entities.end()) return;
    m_entities.erase(it, m_entities.end());
    markModified();
}

// ---- database -----------------------------------------------------------

XqDbDatabase::XqDbDatabase(bool buildDefault, bool noDocument) : m_noDocument(noDocument) {
    if (buildDefault) buildDefaultDrawing();
}

XqDbDatabase::~XqDbDatabase() = default;

// Hands out the next free handle without entering it in the table. It is not given twice because
// m_nextHandle moves past it; the caller attaches it to whatever it is for.
XqDbHandle XqDbDatabase::allocateHandle() {
    while (m_byHandle.contains(m_nextHandle)) ++m_nextHandle;
    return XqDbHandle(m_nextHandle++);
}

// Keeps a handle from being given to an object, for example one used by something the model holds
// no object for. False for 0 and for a handle already taken.
bool XqDbDatabase::reserveHandle(std::uint64_t value) {
    if (value == 0 || !m_byHandle.insert(value, nullptr)) return false;
    if (value >= m_nextHandle) m_nextHandle = value + 1;
    return true;
}

// Takes ownership and makes the object part of the database. A handle asked for that is already
// taken or reserved is quietly replaced by a new one, so the caller should read the handle back
// from the result.
XqDbObjectId XqDbDatabase::addObject(XqDbObjectPtr<XqDbObject> object, XqDbObjectId owner, XqDbHandle handle) {
    if (!object) return XqDbObjectId();
    if (handle.isNull() || m_byHandle.contains(handle.value())) handle = allocateHandle();
    if (handle.value() >= m_nextHandle) m_nextHandle = handle.value() + 1;
    XqDbObject* raw = object.get();
    raw->attachToDatabase(this, handle);
    raw->setOwnerFromFile(owner);
    // The object must carry its handle by now, since the table compares it through the object.
    m_byHandle.assign(handle.value(), raw);
    m_objects.push_back(std::move(object));
    return XqDbObjectId(raw);
}

// Unlike addObject it does not replace a handle that is taken: the id returned is null and the
// object is destroyed with the parameter. The object must not be null.
XqDbObjectId XqDbDatabase::addObjectFromFile(XqDbObjectPtr<XqDbObject> object, XqDbObjectId owner,
                                             std::uint64_t handle) {
    XqDbObject* raw = object.get();
    // The table finds an object by the handle it carries.
    raw->attachToDatabase(this, XqDbHandle(handle));
    if (handle != 0) {
        if (!m_byHandle.insert(handle, raw)) return XqDbObjectId();
        if (handle >= m_nextHandle) m_nextHandle = handle + 1;
    } else {
        // Objects without a handle wait until the file is read. Giving them one at once could take
        // a handle that a later object of the file carries.
        m_pendingHandles.push_back(raw);
    }
    raw->setOwnerFromFile(owner);
    m_objects.push_back(std::move(object));
    return XqDbObjectId(raw);
}

// Call it when all handles of the file are known. The objects get theirs in the order they were
// read, and the count tells the caller whether any were added.
std::size_t XqDbDatabase::assignPendingHandles() {
    std::size_t n = m_pendingHandles.size();
    for (XqDbObject* o : m_pendingHandles) {
        XqDbHandle h = allocateHandle();
        o->attachToDatabase(this, h);
        m_byHandle.assign(h.value(), o);
    }
    m_pendingHandles.clear();
    return n;
}

XqDbObjectId XqDbDatabase::idFromHandle(XqDbHandle handle) const {
    return XqDbObjectId(objectFromHandle(handle));
}

XqDbObject* XqDbDatabase::objectFromHandle(XqDbHandle handle) const {
    return m_byHandle.object(handle.value());
}

void XqDbDatabase::clear() {
    // The objects go before the arena is released, because their destructors still work on memory
    // that may lie in it.
    m_objects.clear();
    m_arena.release();
    m_byHandle.clear();
    m_pendingHandles.clear();
    m_nextHandle = 1;
    m_blockTable = m_layerTable = m_linetypeTable = m_regAppTable = XqDbObjectId();
    m_modelSpace = m_paperSpace = m_namedObjects = XqDbObjectId();
    m_version = "AC1024";
    m_codePage = "ANSI_1252";
    m_limMin = {0, 0, 0};
    m_limMax = {420, 297, 0};
    m_extMin = m_extMax = {0, 0, 0};
    m_dimScale = 1.0;
    m_currentLayer = "0";
    m_currentLayerName = XqDbName(m_currentLayer);
    m_headerModified = false;
    m_fileState.reset();
    m_extendedDataHolders.clear();
}

// Finds the dictionary by name in the root dictionary, so it gives a null id as long as no root is
// set. With create false nothing is changed.
XqDbObjectId XqDbDatabase::groupDictionaryId(bool create) {
    XqDbDictionary* root = XqDbDictionary::cast(m_namedObjects.object());
    if (!root) return XqDbObjectId();
    XqDbObjectId id;
    if (root->getAt("ACAD_GROUP", id)) return id;
    if (!create) return XqDbObjectId();
    std::string name = "ACAD_GROUP";
    if (root->setAt(name, new XqDbDictionary, id) != eOk) return XqDbObjectId();
    return id;
}

XqDbBlockTable* XqDbDatabase::blockTable() const { return XqDbBlockTable::cast(m_blockTable.object()); }
XqDbLayerTable* XqDbDatabase::layerTable() const { return XqDbLayerTable::cast(m_layerTable.object()); }
XqDbLinetypeTable* XqDbDatabase::linetypeTable() const { return XqDbLinetypeTable::cast(m_linetypeTable.object()); }
XqDbRegAppTable* XqDbDatabase::regAppTable() const { return XqDbRegAppTable::cast(m_regAppTable.object()); }
XqDbBlockTableRecord* XqDbDatabase::modelSpace() const {
    return XqDbBlockTableRecord::cast(m_modelSpace.object());
}

namespace {

// The default drawing as objects: tables, the two layouts, layer "0", the
// standard linetypes, the application "ACAD", the root and group dictionaries.
void BuildDefaultObjects(XqDbDatabase& db) {
    // Tables have no owner, hence the null id.
    auto table = [&](std::unique_ptr<XqDbSymbolTable> t) { return db.addObject(std::move(t), XqDbObjectId()); };
    XqDbObjectId block = table(std::make_unique<XqDbBlockTable>());
    XqDbObjectId layer = table(std::make_unique<XqDbLayerTable>());
    XqDbObjectId linetype = table(std::make_unique<XqDbLinetypeTable>());
    XqDbObjectId regApp = table(std::make_unique<XqDbRegAppTable>());
    // Has to precede the records below: blockTable() and its like find their table through these
    // ids.
    db.setTableIds(block, layer, linetype, regApp);
    XqDbObjectId id, model, paper;
    auto* modelRecord = new XqDbBlockTableRecord;
    modelRecord->setName(kModelSpace);
    db.blockTable()->add(modelRecord, model);
    auto* paperRecord = new XqDbBlockTableRecord;
    paperRecord->setName(kPaperSpace);
    db.blockTable()->add(paperRecord, paper);
    db.setSpaceIds(model, paper);
    for (const char* name : {"ByBlock", "ByLayer", "Continuous"}) {
        auto* lt = new XqDbLinetypeTableRecord;
        lt->setName(name);
        if (std::string_view(name) == "Continuous") lt->setDescription("Solid line");
        db.linetypeTable()->add(lt, id);
    }
    auto* zero = new XqDbLayerTableRecord;
    zero->setName("0");
    zero->setColorIndex(7);
    zero->setLinetypeName("Continuous");
    db.layerTable()->add(zero, id);
    auto* acad = new XqDbRegAppTableRecord;
    acad->setName("ACAD");
    db.regAppTable()->add(acad, id);
    db.setNamedObjectsDictionaryId(db.addObject(std::make_unique<XqDbDictionary>(), XqDbObjectId()));
    // Needs the root dictionary set on the line before, or it would do nothing.
    db.groupDictionaryId(true);
}

} // namespace

void XqDbDatabase::buildDefaultDrawing() {
    // The default drawing is read from the text of the objects above, so that
    // it has every table and object a reader of the saved file expects, with
    // handles that stay the same from one save to the next.
    static const std::shared_ptr<const dxf::FileText> kTemplate = [] {
        // Built with buildDefault false: with true, the constructor would come back here while
        // kTemplate is still being made.
        XqDbDatabase made(false);
        BuildDefaultObjects(made);
        return dxf::FileText::Hold(XqDbWriteDxfText(made));
    }();
    if (XqDbReadDxfText(*this, kTemplate, "(default drawing)") != eOk) {
        // A failed read may leave part of a drawing behind; it is cleared so that the objects
        // built directly do not meet it.
        clear();
        BuildDefaultObjects(*this);
    }
}
