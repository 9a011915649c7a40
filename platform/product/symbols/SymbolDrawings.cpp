/*
 * Turns a drawing path or a database into a shared hold, and reads block references and their
 * attributes. SymOpenDrawing asks the open documents first, then the project library, then a cache
 * of files read here, and reads the file last. The cache keeps weak references with a file stamp,
 * while a short queue of strong ones decides how long an unused database stays loaded.
 * SymFindAttribute searches a reference afresh at each call; SymAttributeIndex gathers its tags
 * once for repeated look-ups.
 */
#include "platform/product/symbols/SymbolDrawings.h"

#include "platform/product/symbols/ProductPaths.h"
#include "platform/product/symbols/SymbolProjectLink.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <sys/stat.h>

namespace {

struct CachedFile {
    std::weak_ptr<SymDrawingHold> hold;
    long long mtime = 0;
    long long size = 0;
};

std::map<std::string, CachedFile>& FileCache() {
    static std::map<std::string, CachedFile> cache;
    return cache;
}

// Leaves mtime and size untouched and gives false for a missing path or one that is no regular
// file. The time is in nanoseconds, so 2 s and 5 ns give 2000000005, and two saves within one
// second can differ.
bool FileStamp(const std::string& path, long long& mtime, long long& size) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    size = static_cast<long long>(st.st_size);
    return true;
}

// The drawings read last stay loaded, so that a walk asking one drawing
// symbol by symbol reads its file once.
constexpr std::size_t kRecentDrawings = 8;
// Never destroyed: its databases must not outlive the host's objects at exit.
std::deque<SymDrawing>& Recent() {
    static auto* recent = new std::deque<SymDrawing>();
    return *recent;
}

// Both ownership flags stay false here, so dropping such a hold leaves the database alone; a
// caller that owns or borrows it sets a flag afterwards.
SymDrawing HoldOf(XqDbDatabase* database, const std::string& path) {
    auto hold = std::make_shared<SymDrawingHold>();
    hold->database = database;
    hold->path = path;
    return hold;
}

} // namespace

// Runs when the last sharer lets go. SymOpenDrawing sets at most one of the two flags, so a
// database is either deleted or given back to the project, not both.
SymDrawingHold::~SymDrawingHold() {
    if (ownsDatabase && database) XQRX10_DeleteObject(database);
    if (releaseThroughProject && database) SymProjectReleaseDatabase(database);
}

SymDrawing SymOpenDrawing(const std::string& drawingPath, std::string* error) {
    if (drawingPath.empty()) {
        if (error) *error = "no drawing path";
        return nullptr;
    }
    std::string path = ProductDrawingPath(drawingPath);
    XqApDocManager& docs = XqApDocManager::instance();
    XqApDocument* doc = docs.findDocument(path);
    if (!doc && path != drawingPath) doc = docs.findDocument(drawingPath);
    if (doc && doc->database()) return HoldOf(doc->database(), doc->fileName());

    if (XqDbDatabase* loaded = SymProjectLoadedDatabase(path)) {
        SymDrawing hold = HoldOf(loaded, path);
        hold->releaseThroughProject = true;
        return hold;
    }

    // Stamped before the read: a file rewritten while it is being read then differs from its stamp
    // and is read again at the next call.
    long long mtime = 0, size = 0;
    if (!FileStamp(path, mtime, size)) {
        if (error) *error = path + ": no such drawing";
        return nullptr;
    }
    CachedFile& cached = FileCache()[path];
    // A changed stamp falls through to a fresh read. Those who hold the earlier database keep it,
    // since only the cache entry is replaced.
    if (SymDrawing alive = cached.hold.lock()) {
        if (cached.mtime == mtime && cached.size == size) return alive;
    }
    XqDbDatabase* database = XQRX10_DatabaseConstruct(0, 1);
    XqStatus status = XQRX10_ReadDrawingFile(database, path.c_str(), 3, "");
    if (status != XQCORE10_StatusOk) {
        if (error) *error = XQRX10_DatabaseLastError(database);
        XQRX10_DeleteObject(database);
        return nullptr;
    }
    SymDrawing hold = HoldOf(database, path);
    hold->ownsDatabase = true;
    cached.hold = hold;
    cached.mtime = mtime;
    cached.size = size;
    // This strong reference keeps the file loaded after the caller drops its own. The ninth read
    // pushes out the first, in order of reading and not of last use.
    Recent().push_back(hold);
    if (Recent().size() > kRecentDrawings) Recent().pop_front();
    return hold;
}

// Saving changes the file's stamp, which would make the next SymOpenDrawing read it again. Skipped
// when the cache entry by now belongs to a later read of the same path.
void SymNoteDrawingSaved(const SymDrawing& drawing) {
    if (!drawing || !drawing->ownsDatabase) return;
    auto it = FileCache().find(drawing->path);
    if (it != FileCache().end() && it->second.hold.lock() == drawing)
        FileStamp(drawing->path, it->second.mtime, it->second.size);
}

void SymForgetReadDrawings() {
    Recent().clear();
    FileCache().clear();
}

// Looks for the existing hold of a database read here, so that the caller shares its ownership. A
// database found nowhere gets a hold that does not own it and so does not keep it alive.
SymDrawing SymDrawingOfDatabase(XqDbDatabase* database) {
    if (!database) return nullptr;
    if (XqApDocument* doc = XqApDocManager::instance().documentOfDatabase(database))
        return HoldOf(database, doc->fileName());
    for (auto& [path, cached] : FileCache())
        if (SymDrawing alive = cached.hold.lock())
            if (alive->database == database) return alive;
    return HoldOf(database, database->fileName());
}

const XqDbBlockReference* SymBlockRef(XqDbObjectId id) {
    if (!XQRX10_IdIsValid(id)) return nullptr;
    const XqDbBlockReference* ref = XqDbBlockReference::cast(id.object());
    if (!ref || ref->isErased()) return nullptr;
    return ref;
}

bool SymIsNamedModelSpaceInsert(const XqDbBlockReference* ref) {
    if (!ref || ref->isErased() || ref->inPaperSpace()) return false;
    const XqDbDatabase* db = ref->database();
    if (!db || ref->ownerId() != db->modelSpaceId()) return false;
    const std::string& name = ref->blockName();
    return !name.empty() && name[0] != '*';
}

bool SymIsSymbol(const XqDbBlockReference* ref) {
    return SymIsNamedModelSpaceInsert(ref) && SymFindAttribute(ref, "IDENT") != nullptr;
}

const XqDbAttribute* SymFindAttribute(const XqDbBlockReference* ref, std::string_view tag) {
    if (!ref) return nullptr;
    for (const XqDbObjectId& id : ref->attributeIds()) {
        const XqDbAttribute* attribute = XqDbAttribute::cast(id.object());
        if (attribute && attribute->tag().size() == tag.size() && !attribute->isErased() &&
            SymEqualIgnoringCase(attribute->tag(), tag))
            return attribute;
    }
    return nullptr;
}

bool SymAttributeText(const XqDbBlockReference* ref, const std::string& tag, std::string& text) {
    const XqDbAttribute* attribute = SymFindAttribute(ref, tag);
    if (!attribute) return false;
    text = attribute->textString();
    return true;
}

std::vector<const XqDbAttribute*> SymAttributes(const XqDbBlockReference* ref) {
    std::vector<const XqDbAttribute*> out;
    if (!ref) return out;
    for (const XqDbObjectId& id : ref->attributeIds()) {
        const XqDbAttribute* attribute = XqDbAttribute::cast(id.object());
        if (attribute && !attribute->isErased()) out.push_back(attribute);
    }
    return out;
}

// The leading slash marks a missing panel: unit U2 without a panel gives /U2/K1, while panel U2
// without a unit gives U2/K1.
std::string SymFormatDeviceKey(const std::string& device, const std::string& panel, const std::string& unit) {
    if (!panel.empty() && !unit.empty()) return panel + "/" + unit + "/" + device;
    if (!panel.empty()) return panel + "/" + device;
    if (!unit.empty()) return "/" + unit + "/" + device;
    return device;
}

using symattr::FoldWord;
using symattr::HeadOf;
using symattr::UpperAscii;

bool SymEqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

SymAttributeIndex::SymAttributeIndex(const XqDbBlockReference* ref) { assign(ref); }

// A fold that changes the head shows a lower-case letter in the first eight bytes; only longer
// tags need the scan. DWG_TITLE passes both tests and keeps a pointer into the tag's own storage,
// while Dwg_Title gets null.
SymAttributeIndex::TagFacts SymAttributeIndex::FactsOf(std::string_view tag) {
    const std::uint64_t head = HeadOf(tag);
    const std::uint64_t upperHead = FoldWord(head);
    const bool lower = upperHead != head || (tag.size() > 8 && std::any_of(tag.begin() + 8, tag.end(), [](char c) {
                                                 return c >= 'a' && c <= 'z';
                                             }));
    return TagFacts{upperHead, lower ? nullptr : tag.data(), tag.size()};
}

void SymAttributeIndex::assign(const XqDbBlockReference* ref) {
    assignWith(ref, [](const XqDbAttribute& attribute) { return FactsOf(attribute.tag()); });
}

void SymAttributeIndex::assign(const XqDbBlockReference* ref, TagMemo& memo) {
    assignWith(ref, [&memo](const XqDbAttribute& attribute) -> const TagFacts& { return memo.of(attribute.tagShared()); });
}

template <class Facts>
void SymAttributeIndex::assignWith(const XqDbBlockReference* ref, Facts factsOf) {
    m_entries.clear();
    m_upper.clear();
    m_upperAt.clear();
    if (!ref) return;
    const std::vector<XqDbObjectId>& ids = ref->attributeIds();
    // Room for every attribute, written in place and cut to the live ones.
    m_entries.resize(ids.size());
    std::size_t count = 0;
    // Where each lower-case tag's text begins in m_upper; the entries point
    // there once m_upper has its last size.
    constexpr std::size_t kOwnText = ~std::size_t{0};
    // The class asked once: a reference's attributes are of it itself.
    const XqRxClass* const attributeClass = XqDbAttribute::desc();
    for (const XqDbObjectId& id : ids) {
        const XqDbObject* object = id.object();
        if (!object || object->isErased()) continue;
        const XqRxClass* const type = object->isA();
        // The exact class is compared first; only another type pays for the look through its
        // bases. The static_cast below relies on this test.
        if (type != attributeClass && !type->isDerivedFrom(attributeClass)) continue;
        const XqDbAttribute& attribute = static_cast<const XqDbAttribute&>(*object);
        const TagFacts& facts = factsOf(attribute);
        // A repeated tag stays in the list: find meets its first one first.
        m_entries[count++] = Entry{facts.head, facts.text, &attribute, facts.length};
        const bool lower = facts.text == nullptr;
        // m_upperAt stays empty until the first lower-case tag, then keeps pace with count. For
        // NAME, Ident, UNIT it ends as kOwnText, 0, kOwnText, and m_upper holds IDENT.
        if (!lower && m_upperAt.empty()) continue;
        m_upperAt.resize(count, kOwnText);
        if (!lower) continue;
        m_upperAt.back() = m_upper.size();
        for (char c : attribute.tag()) m_upper.push_back(UpperAscii(c));
    }
    m_entries.resize(count);
    // Done only now because push_back may move m_upper's text as it grows; pointers taken in the
    // loop above would dangle.
    for (std::size_t i = 0; i < m_upperAt.size(); ++i)
        if (m_upperAt[i] != kOwnText) m_entries[i].tag = m_upper.data() + m_upperAt[i];
}

// An entry counts when find returns its own attribute, which holds only for the first of its tag:
// NAME, IDENT, Name gives 2. Every entry costs a search.
std::size_t SymAttributeIndex::size() const {
    std::size_t distinct = 0;
    for (const Entry& entry : m_entries)
        if (find(std::string_view(entry.tag, entry.length)) == entry.attribute) ++distinct;
    return distinct;
}

