// Reading an ASCII DXF file into a drawing database.
//
// The tag reader gives group-code/value pairs; this file turns the records the
// model interprets into objects and keeps, for every object, where its tags
// stand in the file text (the writer copies or patches them). Everything the
// model does not interpret stays in the file text, reached through the file
// state. Values are parsed only for the codes the model holds.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbFileState.h"
#include "platform/cad/db/XqDbSymbolTables.h"
#include "platform/cad/dxf/DxfFile.h"
#include "platform/cad/dxf/DxfNumbers.h"
#include "platform/cad/dxf/DxfTagReader.h"
#include "platform/os/LineExcerpt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <unordered_map>

using namespace xqdxf;

namespace {

// The place of TABLES, BLOCKS and ENTITIES in a file's order; 0 for any
// other section.
int OrderedSectionRank(std::string_view name) {
    if (name == "TABLES") return 1;
    if (name == "BLOCKS") return 2;
    if (name == "ENTITIES") return 3;
    return 0;
}

constexpr double kDegree = std::numbers::pi / 180.0;

// A symbol drawing has an object for every 150 to 250 bytes.
constexpr std::size_t kBytesPerObject = 160;

class Reader {
public:
    Reader(XqDbDatabase& db, std::shared_ptr<const dxf::FileText> text, std::string fileName)
        : db_(db), text_(std::move(text)), base_(text_->data()), end_(base_ + text_->size()), r_(text_->view(), fileName), fileName_(std::move(fileName)) {
        state_ = std::make_shared<XqDbFileState>();
        state_->text = text_;
        state_->lineEnd = std::string(r_.lineEnd());
    }

    void run();

private:
    // ---- tags: one tag of look-ahead kept here, so no tag is read twice ----
    bool get(dxf::Tag& t) { return getInRecord(t); }
    // get() always inline, for the loop over a record's tags.
    [[gnu::always_inline]] bool getInRecord(dxf::Tag& t) {
        if (hasPending_) [[unlikely]] {
            t = pending_;
            hasPending_ = false;
            return true;
        }
        return r_.next(t);
    }
    void unget(const dxf::Tag& t) {
        pending_ = t;
        hasPending_ = true;
    }
    bool peekTag(dxf::Tag& t) {
        if (!get(t)) return false;
        unget(t);
        return true;
    }
    // Offset of the next tag.
    std::size_t pos() const { return hasPending_ ? pending_.begin : r_.position(); }
    std::uint32_t lineNo() const { return hasPending_ ? pending_.line : r_.lineNumber(); }

    // ---- small helpers ----
    [[noreturn]] void fail(std::uint32_t line, const std::string& message) const { r_.fail(line, message); }
    [[noreturn]] __attribute__((noinline, cold)) void badValue(const dxf::Tag& t) const {
        fail(t.line, "bad value '" + os::LineExcerpt(t.value) + "' for group code " + std::to_string(t.code));
    }
    // A short decimal (most values) without the rest of ParseReal, whose
    // call would keep the value in memory.
    // A value with nine bytes of the text from its first (as all but the
    // last few of a file) is read a word at a time.
    double real(const dxf::Tag& t) const {
        double v;
        if (end_ - t.value.data() >= 9) [[likely]] {
            if (dxf::detail::ShortDecimalInWord(t.value, v)) [[likely]]
                return v;
        } else if (dxf::detail::ShortDecimal(t.value, v)) {
            return v;
        }
        return otherReal(t);
    }
    [[gnu::noinline]] double otherReal(const dxf::Tag& t) const {
        double v = 0.0;
        if (!dxf::detail::ParseOtherReal(t.value, v)) badValue(t);
        return v;
    }
    int integer(const dxf::Tag& t) const {
        long long v = 0;
        if (!dxf::ParseInt(t.value, v)) [[unlikely]]
            badValue(t);
        return static_cast<int>(v);
    }
    // A handle with eight bytes of the text from its first (all but the last
    // few of a file) is read a word at a time.
    std::uint64_t handle(const dxf::Tag& t) const {
        std::uint64_t h = 0;
        const bool ok = end_ - t.value.data() >= 8 ? ParseHandleInWord(t.value, h) : ParseHandle(t.value, h);
        if (!ok) [[unlikely]]
            fail(t.line, "bad handle '" + os::LineExcerpt(t.value) + "'");
        return h;
    }
    // The owner's handle: the records of one block or table follow each
    // other with the same text for it, read once.
    std::uint64_t ownerHandle(const dxf::Tag& t) {
        // (A text read well is not empty: an empty one is never taken as read.)
        if (lastOwnerText_.empty() || !SameBytes(t.value, lastOwnerText_)) {
            lastOwner_ = handle(t);
            lastOwnerText_ = t.value;
        }
        return lastOwner_;
    }
    std::string text(std::string_view v) const { return DecodeText(state_->codec, v); }
    // Whether two short texts (names, mostly of a few bytes) hold the same
    // bytes: compared in words that may overlap, without a call to memcmp.
    static bool SameBytes(std::string_view a, std::string_view b) {
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        const char* p = a.data();
        const char* q = b.data();
        if (n >= 8) {
            std::uint64_t x, y;
            for (std::size_t i = 0; i + 8 < n; i += 8) {
                std::memcpy(&x, p + i, 8);
                std::memcpy(&y, q + i, 8);
                if (x != y) return false;
            }
            std::memcpy(&x, p + n - 8, 8);
            std::memcpy(&y, q + n - 8, 8);
            return x == y;
        }
        if (n >= 4) {
            std::uint32_t x0, y0, x1, y1;
            std::memcpy(&x0, p, 4);
            std::memcpy(&y0, q, 4);
            std::memcpy(&x1, p + n - 4, 4);
            std::memcpy(&y1, q + n - 4, 4);
            return ((x0 ^ y0) | (x1 ^ y1)) == 0;
        }
        return n == 0 || (p[0] == q[0] && p[n / 2] == q[n / 2] && p[n - 1] == q[n - 1]);
    }
    // Names repeat from record to record (layers, styles, tags, record
    // types): the last ones met are kept by the bytes they were read from,
    // so that most come without decoding or looking them up. Record types
    // are not decoded (decode false).
    struct NameSlot {
        std::string_view raw; // into the file text
        XqDbName name;
    };
    const XqDbName& sharedName(std::string_view raw, bool decode = true) { return slotName(names_[decode], raw, decode); }
    // The same for the texts of texts and attributes, in slots of their own
    // (values differ more than names, and would push the names out).
    const XqDbName& sharedText(std::string_view raw) { return slotName(texts_, raw, true); }
    // The slot of a text: its size and its first and last bytes (up to
    // eight each, read as SameBytes reads them) mixed, so that the few
    // dozen names of a drawing ("DWG_TITLE", "SHEET_TITLE", "A1", "A2")
    // seldom share a slot.
    static std::uint64_t SlotKey(std::string_view raw) {
        const std::size_t n = raw.size();
        const char* p = raw.data();
        std::uint64_t a = 0, b = 0;
        if (n >= 8) {
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + n - 8, 8);
        } else if (n >= 4) {
            std::uint32_t x, y;
            std::memcpy(&x, p, 4);
            std::memcpy(&y, p + n - 4, 4);
            a = x;
            b = y;
        } else if (n > 0) {
            a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
                static_cast<unsigned char>(p[n - 1]) << 16;
        }
        const std::uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ ((b + n) * 0xC2B2AE3D27D4EB4Full);
        return h ^ (h >> 29);
    }
    template <std::size_t kSlots>
    const XqDbName& slotName(NameSlot (&slots)[kSlots], std::string_view raw, bool decode) {
        static_assert((kSlots & (kSlots - 1)) == 0);
        NameSlot& slot = slots[(SlotKey(raw) >> 20) & (kSlots - 1)];
        if (!SameBytes(slot.raw, raw)) {
            slot.name = !decode || PlainAscii(raw) ? XqDbName(raw) : XqDbName(state_->codec.decode(raw));
            slot.raw = raw;
        }
        return slot.name;
    }

    // Reads the tags of the record that starts with first (a code 0 tag) up
    // to the next code 0 tag. The handle (the first 5), the owner (the first
    // 330 outside 102 groups) and extended data are taken here; every other
    // tag goes to field(), but for those of an embedded object (after 101),
    // which are not the model's. A field that a record repeats is read from
    // its last tag; the writer replaces all of them.
    struct Record {
        std::size_t begin = 0, end = 0;
        std::uint32_t line = 0;
        std::uint64_t handle = 0;
        std::uint64_t owner = 0;
        std::vector<XqXDataItem> xdata;
    };
    template <class Field>
    void readRecord(const dxf::Tag& first, Record& rec, Field&& field) {
        rec.begin = first.begin;
        rec.line = first.line;
        bool inGroup = false, inXData = false, ownerSeen = false, handleSeen = false, embedded = false;
        dxf::Tag t;
        while (getInRecord(t)) {
            // Most tags are fields of codes 1 to 99 (but the handle's 5),
            // outside groups, extended data and embedded objects: one test.
            if (static_cast<unsigned>(t.code) - 1 < 99 && t.code != 5 && !(inGroup | inXData | embedded)) [[likely]] {
                field(t);
                continue;
            }
            if (t.code == 0) {
                unget(t);
                break;
            }
            if (inXData || t.code == 1001) {
                inXData = true;
                if (t.code < 1000) fail(t.line, "group code " + std::to_string(t.code) + " inside extended data");
                bool isText = t.code == 1000 || t.code == 1001 || t.code == 1003;
                rec.xdata.push_back({t.code, isText ? text(t.value) : std::string(t.value)});
                continue;
            }
            // A subclass marker (a sixth of a drawing's tags) is no field.
            if (t.code == 100) continue;
            if (t.code == 102) {
                inGroup = !t.value.empty() && t.value.front() == '{';
                continue;
            }
            if (inGroup) continue;
            if (t.code == 5) {
                // A second 5 (some writers add one, of 0) does not replace the handle.
                if (!handleSeen) rec.handle = handle(t);
                handleSeen = true;
                continue;
            }
            if (t.code == 330 && !ownerSeen) {
                ownerSeen = true;
                rec.owner = ownerHandle(t);
                continue;
            }
            if (t.code == 101) embedded = true;
            if (embedded) continue;
            field(t);
        }
        rec.end = pos();
    }

    XqDbObjectId adopt(XqDbObjectPtr<XqDbObject> object, XqDbObjectId owner, Record& rec) {
        XqDbObject* raw = object.get();
        if (rec.end - rec.begin >= XqDbObject::kMaxRawSize) fail(rec.line, "an object of 1 TiB or more cannot be read");
        if (rec.begin >= XqDbObject::kMaxRawSize) fail(rec.line, "an object past the first TiB of a file cannot be read");
        raw->setRaw({base_, rec.begin, rec.end});
        if (!rec.xdata.empty()) raw->setXDataFromFile(std::move(rec.xdata));
        XqDbObjectId id = db_.addObjectFromFile(std::move(object), owner, rec.handle);
        if (id.isNull()) fail(rec.line, "duplicate handle " + FormatHandle(rec.handle));
        // Read as the file has it: unmodified, cleared while the object is
        // still in the cache (whatever the read sets later clears it again).
        raw->clearModified();
        if (rec.owner && owner.isNull()) pendingOwners_.emplace_back(raw, rec.owner);
        return id;
    }
    // Adds an object the read makes itself (with no record of its own, or
    // the block record of a BLOCK); finish() clears its modified mark.
    XqDbObjectId addMade(XqDbObjectPtr<XqDbObject> object, XqDbObjectId owner) {
        XqDbObject* raw = object.get();
        XqDbObjectId id = db_.addObjectFromFile(std::move(object), owner, 0);
        made_.push_back(raw);
        return id;
    }
    void reserve(std::uint64_t h, std::uint32_t line) {
        if (h && !db_.reserveHandle(h)) fail(line, "duplicate handle " + FormatHandle(h));
    }

    // ---- sections ----
    void header(XqDbSection& s);
    void tables(XqDbSection& s);
    void keptTable(XqDbTablePiece& piece, const dxf::Tag& first, bool dimstyle);
    void interpretedTable(XqDbTablePiece& piece, const dxf::Tag& first, const dxf::Tag& nameTag);
    void blocks(XqDbSection& s);
    void entities(XqDbSection& s);
    void objects(XqDbSection& s);
    void kept(XqDbSection& s);
    // Reads the section's records up to ENDSEC; entity(first) for each.
    template <class Each>
    void records(XqDbSection& s, std::uint32_t sectionLine, Each&& each);
    void endSection(XqDbSection& s, const dxf::Tag& endsec);

    // ---- entities ----
    // Reads the entity that starts with first into block (ATTRIBs and the SEQEND
    // of an INSERT, VERTEXes and the SEQEND of a POLYLINE with it).
    XqDbObjectId entity(const dxf::Tag& first, XqDbBlockTableRecord* block, XqDbObjectId ownerId);
    bool commonField(XqDbEntity& e, const dxf::Tag& t);
    bool textField(XqDbText& e, const dxf::Tag& t);

    void ensureTables();
    XqDbBlockTableRecord* layoutBlock(bool paper);
    void finish();
    void setCodec();

    XqDbDatabase& db_;
    std::shared_ptr<const dxf::FileText> text_;
    const char* base_; // the text's first byte, where the objects' raw records point
    const char* end_;  // just past its last
    dxf::TagReader r_;
    std::string fileName_;
    std::shared_ptr<XqDbFileState> state_;
    dxf::Tag pending_;
    bool hasPending_ = false;
    static constexpr std::size_t kNameSlots = 256;
    NameSlot names_[2][kNameSlots]; // as they stand, decoded
    static constexpr std::size_t kTextSlots = 1024;
    NameSlot texts_[kTextSlots]; // decoded

    std::string version_ = "AC1009";
    std::string codePage_;
    std::uint64_t handseed_ = 0;
    bool sawHeader_ = false, sawTables_ = false;
    std::unordered_map<std::string, XqDbBlockTableRecord*> blocksByName_; // lower-case names
    std::vector<std::pair<XqDbObject*, std::uint64_t>> pendingOwners_;
    std::vector<std::pair<XqDbDictionary*, std::vector<std::pair<std::string, std::uint64_t>>>> pendingEntries_;
    std::vector<std::pair<XqDbGroup*, std::vector<std::uint64_t>>> pendingGroups_;
    std::vector<XqDbBlockReference*> inserts_;
    std::vector<XqDbObjectId> attributes_; // of the INSERT being read
    std::vector<XqDbObject*> made_;         // see addMade()
    std::string_view lastOwnerText_;         // into the file text
    std::uint64_t lastOwner_ = 0;
};

void Reader::setCodec() {
    bool utf8 = VersionAtLeast(version_, "AC1021");
    state_->codec = utf8 ? dxf::TextCodec::utf8() : dxf::TextCodec::forCodePage(codePage_);
    // decoded with the codec before
    for (NameSlot& slot : names_[1]) slot = NameSlot();
    for (NameSlot& slot : texts_) slot = NameSlot();
}

void Reader::run() {
    db_.reserveObjects(text_->size() / kBytesPerObject);
    dxf::Tag t;
    // What stands before the first tag (a UTF-8 byte-order mark) is written back with the file.
    if (peekTag(t)) state_->prefix = {0, t.begin};
    for (;;) {
        if (!get(t)) fail(lineNo() > 1 ? lineNo() - 1 : 1, "missing EOF");
        if (t.code == 999) {
            // A comment between sections (some writers start the file with one): kept in its place.
            XqDbSection c;
            c.kind = XqDbSection::Kept;
            c.whole = {t.begin, t.end};
            state_->sections.push_back(std::move(c));
            continue;
        }
        if (t.code != 0) fail(t.line, "expected group code 0, found " + std::to_string(t.code));
        std::string_view v = Trim(t.value);
        if (v == "EOF") {
            state_->eof = {t.begin, text_->size()};
            break;
        }
        if (v != "SECTION") fail(t.line, "expected SECTION, found '" + os::LineExcerpt(v) + "'");
        dxf::Tag name;
        if (!get(name) || name.code != 2) fail(t.line, "SECTION without a name");
        XqDbSection s;
        s.name = std::string(Trim(name.value));
        s.head = {t.begin, name.end};
        s.whole.begin = t.begin;
        std::size_t index = state_->sections.size();
        for (const XqDbSection& other : state_->sections)
            if (other.name == s.name && !s.name.empty() && s.name != "ACDSDATA") fail(t.line, "second " + os::LineExcerpt(s.name) + " section");
        // Tables, blocks and entities come in this order: a block record or
        // block that an earlier section had to make could not be written
        // back before it.
        if (int rank = OrderedSectionRank(s.name))
            for (const XqDbSection& other : state_->sections)
                if (OrderedSectionRank(other.name) > rank) fail(t.line, "section " + s.name + " after section " + other.name);
        state_->sections.push_back(std::move(s));
        XqDbSection& sec = state_->sections[index];
        sec.whole.begin = t.begin;
        if (sec.name == "HEADER") {
            sec.kind = XqDbSection::Header;
            header(sec);
        } else if (sec.name == "TABLES") {
            sec.kind = XqDbSection::Tables;
            setCodec();
            tables(sec);
        } else if (sec.name == "BLOCKS") {
            sec.kind = XqDbSection::Blocks;
            setCodec();
            blocks(sec);
        } else if (sec.name == "ENTITIES") {
            sec.kind = XqDbSection::Entities;
            setCodec();
            entities(sec);
        } else if (sec.name == "OBJECTS") {
            sec.kind = XqDbSection::Objects;
            setCodec();
            objects(sec);
        } else {
            sec.kind = XqDbSection::Kept;
            kept(sec);
        }
    }
    finish();
}

void Reader::endSection(XqDbSection& s, const dxf::Tag& endsec) {
    s.tail = {endsec.begin, endsec.end};
    s.whole.end = endsec.end;
}

// Reads code-0 records up to ENDSEC, giving each record's first tag to each().
// each() consumes the record's tags.
template <class Each>
void Reader::records(XqDbSection& s, std::uint32_t sectionLine, Each&& each) {
    dxf::Tag t;
    for (;;) {
        if (!get(t)) fail(sectionLine, "missing ENDSEC of section " + os::LineExcerpt(s.name));
        if (t.code != 0) fail(t.line, "expected group code 0, found " + std::to_string(t.code));
        std::string_view v = Trim(t.value);
        if (IsWord(v, "ENDSEC")) {
            endSection(s, t);
            return;
        }
        if (IsWord(v, "SECTION")) fail(t.line, "SECTION inside section " + os::LineExcerpt(s.name));
        if (IsWord(v, "EOF")) fail(t.line, "missing ENDSEC of section " + os::LineExcerpt(s.name));
        each(t);
    }
}

void Reader::header(XqDbSection& s) {
    sawHeader_ = true;
    std::uint32_t sectionLine = lineNo() - 4;
    dxf::Tag t;
    XqDbHeaderVariable* var = nullptr;
    std::string clayer;
    bool clayerSeen = false;
    auto point = [&](const dxf::Tag& tag, XqGePoint3d& p) {
        if (tag.code == 10) p.x = real(tag);
        else if (tag.code == 20) p.y = real(tag);
        else if (tag.code == 30) p.z = real(tag);
    };
    XqGePoint3d limMin = db_.limitsMin(), limMax = db_.limitsMax(), extMin = db_.extentsMin(), extMax = db_.extentsMax();
    double dimScale = db_.dimScale();
    for (;;) {
        if (!get(t)) fail(sectionLine, "missing ENDSEC of section HEADER");
        if (t.code == 0 || t.code == 9) {
            if (var) var->slice.end = t.begin;
            var = nullptr;
        }
        if (t.code == 0) {
            std::string_view v = Trim(t.value);
            if (v == "ENDSEC") {
                endSection(s, t);
                break;
            }
            if (v == "SECTION") fail(t.line, "SECTION inside section HEADER");
            fail(t.line, "missing ENDSEC of section HEADER");
        }
        if (t.code == 9) {
            s.variables.push_back({std::string(Trim(t.value)), {t.begin, t.end}});
            var = &s.variables.back();
            continue;
        }
        if (!var) {
            if (t.code != 999) fail(t.line, "header value without a variable name");
            // A comment before the first variable is kept with it.
            s.variables.push_back({std::string(), {t.begin, t.end}});
            var = &s.variables.back();
            continue;
        }
        const std::string& n = var->name;
        if (n == "$ACADVER" && t.code == 1) version_ = std::string(Trim(t.value));
        else if (n == "$DWGCODEPAGE" && t.code == 3) codePage_ = std::string(Trim(t.value));
        else if (n == "$HANDSEED") {
            // The highest of them, when a file has several; some writers give
            // the value another code than 5.
            std::uint64_t h = 0;
            if (t.code == 5) h = handle(t);
            else ParseHandle(t.value, h);
            handseed_ = std::max(handseed_, h);
        }
        else if (n == "$LIMMIN") point(t, limMin);
        else if (n == "$LIMMAX") point(t, limMax);
        else if (n == "$EXTMIN") point(t, extMin);
        else if (n == "$EXTMAX") point(t, extMax);
        else if (n == "$DIMSCALE" && t.code == 40) dimScale = real(t);
        else if (n == "$CLAYER" && t.code == 8) {
            clayer = std::string(t.value);
            clayerSeen = true;
        }
    }
    if (version_.size() != 6 || version_.compare(0, 2, "AC") != 0 || !VersionAtLeast(version_, "AC1009") ||
        VersionAtLeast(version_, "AC1033"))
        fail(sectionLine, "unsupported DXF version '" + os::LineExcerpt(version_) + "' (R12 to R2018 are read)");
    setCodec();
    db_.setLimits(limMin, limMax);
    db_.setExtents(extMin, extMax);
    db_.setDimScale(dimScale);
    if (clayerSeen) db_.setCurrentLayer(text(clayer));
}

void Reader::kept(XqDbSection& s) {
    std::uint32_t sectionLine = lineNo() - 4;
    dxf::Tag t;
    for (;;) {
        if (!get(t)) fail(sectionLine, "missing ENDSEC of section " + os::LineExcerpt(s.name));
        if (t.code != 0) continue;
        std::string_view v = Trim(t.value);
        if (v == "ENDSEC") {
            endSection(s, t);
            return;
        }
        if (v == "SECTION") fail(t.line, "SECTION inside section " + os::LineExcerpt(s.name));
        if (v == "EOF") fail(t.line, "missing ENDSEC of section " + os::LineExcerpt(s.name));
    }
}

void Reader::ensureTables() {
    auto make = [&](XqDbObjectId current, auto proto) {
        if (!current.isNull()) return current;
        using T = typename decltype(proto)::element_type;
        auto t = db_.newObject<T>();
        XqDbObject* raw = t.get();
        XqDbObjectId id = addMade(std::move(t), XqDbObjectId());
        state_->implicit.insert(raw);
        return id;
    };
    db_.setTableIds(make(db_.blockTableId(), XqDbObjectPtr<XqDbBlockTable>()),
                    make(db_.layerTableId(), XqDbObjectPtr<XqDbLayerTable>()),
                    make(db_.linetypeTableId(), XqDbObjectPtr<XqDbLinetypeTable>()),
                    make(db_.regAppTableId(), XqDbObjectPtr<XqDbRegAppTable>()));
}

void Reader::tables(XqDbSection& s) {
    sawTables_ = true;
    std::uint32_t sectionLine = lineNo() - 4;
    records(s, sectionLine, [&](const dxf::Tag& first) {
        if (Trim(first.value) != "TABLE") fail(first.line, "expected TABLE, found '" + os::LineExcerpt(Trim(first.value)) + "'");
        dxf::Tag nameTag;
        if (!peekTag(nameTag) || nameTag.code != 2) fail(first.line, "TABLE without a name");
        std::string name(Trim(nameTag.value));
        s.tables.emplace_back();
        XqDbTablePiece& piece = s.tables.back();
        piece.name = name;
        if (name == "LAYER" || name == "LTYPE" || name == "APPID" || name == "BLOCK_RECORD")
            interpretedTable(piece, first, nameTag);
        else
            keptTable(piece, first, name == "DIMSTYLE");
    });
}

void Reader::keptTable(XqDbTablePiece& piece, const dxf::Tag& first, bool dimstyle) {
    dxf::Tag t;
    bool inRecord = false; // a DIMSTYLE record's handle is 105 (its 5 is a block name)
    for (;;) {
        if (!get(t)) fail(first.line, "missing ENDTAB of table " + os::LineExcerpt(piece.name));
        if ((t.code == 5 && !(dimstyle && inRecord)) || (dimstyle && inRecord && t.code == 105)) reserve(handle(t), t.line);
        if (t.code != 0) continue;
        inRecord = true;
        std::string_view v = Trim(t.value);
        if (v == "ENDTAB") break;
        if (v == "TABLE" || v == "ENDSEC" || v == "SECTION" || v == "EOF")
            fail(t.line, "missing ENDTAB of table " + os::LineExcerpt(piece.name));
    }
    // ENDTAB may carry tags of its own.
    dxf::Tag u;
    while (get(u)) {
        if (u.code == 0) {
            unget(u);
            break;
        }
    }
    piece.whole = {first.begin, pos()};
}

void Reader::interpretedTable(XqDbTablePiece& piece, const dxf::Tag& first, const dxf::Tag& nameTag) {
    (void)nameTag;
    Record head;
    readRecord(first, head, [](const dxf::Tag&) {});
    const std::string& name = piece.name;
    XqDbObjectPtr<XqDbSymbolTable> table;
    if (name == "LAYER") table = db_.newObject<XqDbLayerTable>();
    else if (name == "LTYPE") table = db_.newObject<XqDbLinetypeTable>();
    else if (name == "APPID") table = db_.newObject<XqDbRegAppTable>();
    else table = db_.newObject<XqDbBlockTable>();
    XqDbSymbolTable* tab = table.get();
    XqDbObjectId existing = name == "LAYER" ? db_.layerTableId() : name == "LTYPE" ? db_.linetypeTableId()
                          : name == "APPID" ? db_.regAppTableId() : db_.blockTableId();
    if (!existing.isNull()) fail(first.line, "second " + os::LineExcerpt(name) + " table");
    head.owner = 0;
    XqDbObjectId tableId = adopt(std::move(table), XqDbObjectId(), head);
    piece.table = tableId;
    if (name == "LAYER") db_.setTableIds(db_.blockTableId(), tableId, db_.linetypeTableId(), db_.regAppTableId());
    else if (name == "LTYPE") db_.setTableIds(db_.blockTableId(), db_.layerTableId(), tableId, db_.regAppTableId());
    else if (name == "APPID") db_.setTableIds(db_.blockTableId(), db_.layerTableId(), db_.linetypeTableId(), tableId);
    else db_.setTableIds(tableId, db_.layerTableId(), db_.linetypeTableId(), db_.regAppTableId());

    const std::string recordType = name;
    dxf::Tag t;
    for (;;) {
        if (!get(t)) fail(first.line, "missing ENDTAB of table " + os::LineExcerpt(name));
        if (t.code != 0) fail(t.line, "expected group code 0, found " + std::to_string(t.code));
        std::string_view v = Trim(t.value);
        if (v == "ENDTAB") {
            std::size_t begin = t.begin;
            dxf::Tag u;
            while (get(u)) {
        if (u.code == 0) {
            unget(u);
            break;
        }
    }
            piece.endtab = {begin, pos()};
            return;
        }
        if (v == "TABLE" || v == "ENDSEC" || v == "SECTION" || v == "EOF")
            fail(t.line, "missing ENDTAB of table " + os::LineExcerpt(name));
        if (v != recordType) fail(t.line, "a " + os::LineExcerpt(v) + " record in the " + os::LineExcerpt(name) + " table");
        Record rec;
        XqDbObjectPtr<XqDbSymbolTableRecord> record;
        if (name == "LAYER") {
            auto layer = db_.newObject<XqDbLayerTableRecord>();
            XqDbLayerTableRecord* l = layer.get();
            readRecord(t, rec, [&](const dxf::Tag& f) {
                switch (f.code) {
                case 2: l->setName(text(f.value)); break;
                case 70: l->setFlags(integer(f)); break;
                case 62: {
                    int c = integer(f);
                    l->setIsOff(c < 0);
                    l->setColorIndex(c < 0 ? -c : c);
                    break;
                }
                case 6: l->setLinetypeName(text(f.value)); break;
                case 290: l->setIsPlottable(integer(f) != 0); break;
                default: break;
                }
            });
            record = std::move(layer);
        } else if (name == "LTYPE") {
            auto lt = db_.newObject<XqDbLinetypeTableRecord>();
            XqDbLinetypeTableRecord* l = lt.get();
            double total = 0.0;
            std::vector<double> dashes;
            readRecord(t, rec, [&](const dxf::Tag& f) {
                switch (f.code) {
                case 2: l->setName(text(f.value)); break;
                case 70: l->setFlags(integer(f)); break;
                case 3: l->setDescription(text(f.value)); break;
                case 40: total = real(f); break;
                case 49: dashes.push_back(real(f)); break;
                default: break;
                }
            });
            l->setPattern(total, std::move(dashes));
            record = std::move(lt);
        } else if (name == "APPID") {
            auto app = db_.newObject<XqDbRegAppTableRecord>();
            XqDbRegAppTableRecord* a = app.get();
            readRecord(t, rec, [&](const dxf::Tag& f) {
                if (f.code == 2) a->setName(text(f.value));
                else if (f.code == 70) a->setFlags(integer(f));
            });
            record = std::move(app);
        } else {
            auto block = db_.newObject<XqDbBlockTableRecord>();
            XqDbBlockTableRecord* b = block.get();
            readRecord(t, rec, [&](const dxf::Tag& f) {
                if (f.code == 2) b->setName(text(f.value));
            });
            blocksByName_.emplace(Lower(b->getName()), b);
            record = std::move(block);
        }
        if (record->getName().empty()) fail(t.line, "a " + os::LineExcerpt(name) + " record without a name");
        XqDbObjectId id = adopt(std::move(record), tableId, rec);
        tab->recordIdsForFile().push_back(id);
    }
}

XqDbBlockTableRecord* Reader::layoutBlock(bool paper) {
    XqDbObjectId id = paper ? db_.paperSpaceId() : db_.modelSpaceId();
    if (auto* b = XqDbBlockTableRecord::cast(id.object())) return b;
    // R12 names them "$MODEL_SPACE" and "$PAPER_SPACE".
    static const char* const kPaperNames[] = {"*paper_space", "$paper_space"};
    static const char* const kModelNames[] = {"*model_space", "$model_space"};
    for (const char* n : paper ? kPaperNames : kModelNames) {
        auto it = blocksByName_.find(n);
        if (it != blocksByName_.end()) {
            if (paper) db_.setSpaceIds(db_.modelSpaceId(), it->second->objectId());
            else db_.setSpaceIds(it->second->objectId(), db_.paperSpaceId());
            return it->second;
        }
    }
    ensureTables();
    auto block = db_.newObject<XqDbBlockTableRecord>();
    block->setName(paper ? kPaperSpace : kModelSpace);
    XqDbBlockTableRecord* b = block.get();
    XqDbObjectId bid = addMade(std::move(block), db_.blockTableId());
    db_.blockTable()->recordIdsForFile().push_back(bid);
    state_->implicit.insert(b);
    blocksByName_.emplace(Lower(b->getName()), b);
    if (paper) db_.setSpaceIds(db_.modelSpaceId(), bid);
    else db_.setSpaceIds(bid, db_.paperSpaceId());
    return b;
}

void Reader::blocks(XqDbSection& s) {
    std::uint32_t sectionLine = lineNo() - 4;
    ensureTables();
    bool r12 = !VersionAtLeast(version_, "AC1012");
    records(s, sectionLine, [&](const dxf::Tag& first) {
        std::string_view v = Trim(first.value);
        if (v != "BLOCK") fail(first.line, "expected BLOCK, found '" + os::LineExcerpt(v) + "'");
        Record rec;
        std::string name;
        XqGePoint3d origin;
        int flags = 0;
        readRecord(first, rec, [&](const dxf::Tag& f) {
            switch (f.code) {
            case 2: name = text(f.value); break;
            case 70: flags = integer(f); break;
            case 10: origin.x = real(f); break;
            case 20: origin.y = real(f); break;
            case 30: origin.z = real(f); break;
            default: break;
            }
        });
        if (name.empty()) fail(first.line, "BLOCK without a name");
        reserve(rec.handle, rec.line);
        XqDbBlockTableRecord* block = nullptr;
        auto it = blocksByName_.find(Lower(name));
        if (it != blocksByName_.end()) {
            block = it->second;
            if (!block->blockBeginRaw().empty()) fail(first.line, "second definition of block " + os::LineExcerpt(name));
        } else {
            auto made = db_.newObject<XqDbBlockTableRecord>();
            made->setName(name);
            block = made.get();
            XqDbObjectId id = addMade(std::move(made), db_.blockTableId());
            db_.blockTable()->recordIdsForFile().push_back(id);
            // R12 has no BLOCK_RECORD table: its records are the model's own.
            if (r12) state_->implicit.insert(block);
            blocksByName_.emplace(Lower(name), block);
        }
        block->setOrigin(origin);
        block->setFlags(flags);
        block->clearModified(); // as read (a record of the table is read before)
        block->blockBeginRaw() = {base_, rec.begin, rec.end};
        block->blockBeginHandle() = XqDbHandle(rec.handle);
        s.blocks.push_back({block->objectId(), {}});
        std::size_t pieceIndex = s.blocks.size() - 1;
        dxf::Tag t;
        for (;;) {
            if (!get(t)) fail(first.line, "missing ENDBLK of block " + os::LineExcerpt(name));
            if (t.code != 0) fail(t.line, "expected group code 0, found " + std::to_string(t.code));
            std::string_view e = Trim(t.value);
            if (IsWord(e, "ENDBLK")) {
                Record end;
                readRecord(t, end, [](const dxf::Tag&) {});
                reserve(end.handle, end.line);
                block->blockEndRaw() = {base_, end.begin, end.end};
                block->blockEndHandle() = XqDbHandle(end.handle);
                break;
            }
            if (IsWord(e, "BLOCK")) fail(t.line, "BLOCK inside block " + os::LineExcerpt(name));
            if (IsWord(e, "ENDSEC") || IsWord(e, "SECTION") || IsWord(e, "EOF")) fail(t.line, "missing ENDBLK of block " + os::LineExcerpt(name));
            XqDbObjectId id = entity(t, block, block->objectId());
            s.blocks[pieceIndex].entities.push_back(id);
        }
    });
}

void Reader::entities(XqDbSection& s) {
    std::uint32_t sectionLine = lineNo() - 4;
    ensureTables();
    XqDbBlockTableRecord* model = layoutBlock(false);
    XqDbBlockTableRecord* paper = layoutBlock(true);
    XqDbObjectId modelId = model->objectId(), paperId = paper->objectId();
    // Room for the entities the rest of the file may hold (see run()), so
    // that the list is not copied as it grows. The section keeps no list of
    // its own: its entities are those of the two spaces read from it (see
    // the writer).
    std::size_t estimate = (text_->size() - pos()) / kBytesPerObject;
    model->entityIdsForFile().reserve(model->entityIdsForFile().size() + estimate);
    records(s, sectionLine, [&](const dxf::Tag& first) {
        XqDbObjectId id = entity(first, model, modelId);
        XqDbEntity* e = static_cast<XqDbEntity*>(id.object());
        if (e->inPaperSpace()) {
            // Moved from model space to paper space.
            model->entityIdsForFile().pop_back();
            paper->entityIdsForFile().push_back(id);
            e->setOwnerFromFile(paperId);
        }
    });
}

bool Reader::commonField(XqDbEntity& e, const dxf::Tag& t) {
    switch (t.code) {
    case 8: e.setLayer(sharedName(t.value)); return true;
    case 62: e.setColorIndex(integer(t)); return true;
    case 6: e.setLinetype(sharedName(t.value)); return true;
    case 67: e.setInPaperSpace(integer(t) != 0); return true;
    default: return false;
    }
}

bool Reader::textField(XqDbText& e, const dxf::Tag& t) {
    switch (t.code) {
    case 10: e.setPositionXForFile(real(t)); return true;
    case 20: e.setPositionYForFile(real(t)); return true;
    case 30: e.setPositionZForFile(real(t)); return true;
    case 11: { auto p = e.alignmentPoint(); p.x = real(t); e.setAlignmentPoint(p); return true; }
    case 21: { auto p = e.alignmentPoint(); p.y = real(t); e.setAlignmentPoint(p); return true; }
    case 31: { auto p = e.alignmentPoint(); p.z = real(t); e.setAlignmentPoint(p); return true; }
    case 40: e.setHeight(real(t)); return true;
    case 1: e.setTextString(sharedText(t.value)); return true;
    case 50: e.setRotation(real(t) * kDegree); return true;
    case 41: e.setWidthFactor(real(t)); return true;
    case 7: e.setTextStyle(sharedName(t.value)); return true;
    case 72: e.setHorizontalMode(integer(t)); return true;
    case 210: { auto n = e.normal(); n.x = real(t); e.setNormal(n); return true; }
    case 220: { auto n = e.normal(); n.y = real(t); e.setNormal(n); return true; }
    case 230: { auto n = e.normal(); n.z = real(t); e.setNormal(n); return true; }
    default: return false;
    }
}

XqDbObjectId Reader::entity(const dxf::Tag& first, XqDbBlockTableRecord* block, XqDbObjectId ownerId) {
    std::string_view type = Trim(first.value);
    Record rec;
    auto place = [&](XqDbObjectPtr<XqDbEntity> e) {
        XqDbObjectId id = adopt(std::move(e), ownerId, rec);
        block->entityIdsForFile().push_back(id);
        return id;
    };
    if (IsWord(type, "LINE")) {
        auto e = db_.newObject<XqDbLine>();
        XqGePoint3d a, b;
        readRecord(first, rec, [&](const dxf::Tag& t) {
            switch (t.code) {
            case 10: a.x = real(t); break;
            case 20: a.y = real(t); break;
            case 30: a.z = real(t); break;
            case 11: b.x = real(t); break;
            case 21: b.y = real(t); break;
            case 31: b.z = real(t); break;
            default: commonField(*e, t); break;
            }
        });
        e->setStartPoint(a);
        e->setEndPoint(b);
        return place(std::move(e));
    }
    if (IsWord(type, "POINT")) {
        auto e = db_.newObject<XqDbPoint>();
        XqGePoint3d a;
        readRecord(first, rec, [&](const dxf::Tag& t) {
            switch (t.code) {
            case 10: a.x = real(t); break;
            case 20: a.y = real(t); break;
            case 30: a.z = real(t); break;
            default: commonField(*e, t); break;
            }
        });
        e->setPosition(a);
        return place(std::move(e));
    }
    if (IsWord(type, "LWPOLYLINE")) {
        auto e = db_.newObject<XqDbPolyline>(db_.objectMemory());
        bool anyVertex = false;
        readRecord(first, rec, [&](const dxf::Tag& t) {
            switch (t.code) {
            case 90: {
                // The number of vertices, when it stands before them: room
                // for them at once (no more than the rest of the file can
                // hold, a vertex taking at least 8 bytes). Not interpreted
                // otherwise: a bad value is no error.
                long long n = 0;
                if (!anyVertex && dxf::ParseInt(t.value, n) && n > 0)
                    e->reserveVerticesForFile(static_cast<std::size_t>(std::min<long long>({n, 4096, static_cast<long long>((text_->size() - t.end) / 8)})));
                break;
            }
            case 10: e->appendVertexForFile(real(t)); anyVertex = true; break;
            case 20: if (anyVertex) e->setLastYForFile(real(t)); break;
            case 40: if (anyVertex) e->setLastShapeForFile(XqDbPolyline::Shape::StartWidth, real(t)); break;
            case 41: if (anyVertex) e->setLastShapeForFile(XqDbPolyline::Shape::EndWidth, real(t)); break;
            case 42: if (anyVertex) e->setLastShapeForFile(XqDbPolyline::Shape::Bulge, real(t)); break;
            case 70: e->setClosed((integer(t) & 1) != 0); break;
            case 43: e->setConstantWidth(real(t)); break;
            case 38: e->setElevation(real(t)); break;
            default: commonField(*e, t); break;
            }
        });
        return place(std::move(e));
    }
    if (IsWord(type, "TEXT")) {
        auto e = db_.newObject<XqDbText>(db_.objectMemory());
        readRecord(first, rec, [&](const dxf::Tag& t) {
            if (t.code == 73) e->setVerticalMode(integer(t));
            else if (!textField(*e, t)) commonField(*e, t);
        });
        return place(std::move(e));
    }
    if (IsWord(type, "ATTDEF")) {
        auto e = db_.newObject<XqDbAttributeDefinition>(db_.objectMemory());
        readRecord(first, rec, [&](const dxf::Tag& t) {
            switch (t.code) {
            case 2: e->setTag(sharedName(t.value)); break;
            case 3: e->setPrompt(text(t.value)); break;
            case 70: e->setFlags(integer(t)); break;
            case 74: e->setVerticalMode(integer(t)); break;
            default: if (!textField(*e, t)) commonField(*e, t); break;
            }
        });
        return place(std::move(e));
    }
    if (IsWord(type, "MTEXT")) {
        auto e = db_.newObject<XqDbMText>();
        std::string contents;
        bool fillOn = false;
        double fillScale = 1.5;
        int fillColor = 0;
        XqGePoint3d loc;
        readRecord(first, rec, [&](const dxf::Tag& t) {
            switch (t.code) {
            case 10: loc.x = real(t); break;
            case 20: loc.y = real(t); break;
            case 30: loc.z = real(t); break;
            case 40: e->setTextHeight(real(t)); break;
            case 41: e->setWidth(real(t)); break;
            case 71: e->setAttachment(integer(t)); break;
            case 1: case 3: contents.append(t.value); break;
            case 7: e->setTextStyle(sharedName(t.value)); break;
            case 50: e->setRotation(real(t) * kDegree); break;
            case 90: fillOn = (integer(t) & 1) != 0; break;
            case 63: fillColor = integer(t); break;
            case 45: fillScale = real(t); break;
            default: commonField(*e, t); break;
            }
        });
        e->setLocation(loc);
        e->setContents(text(contents));
        e->setBackgroundFill(fillOn, fillScale, fillColor);
        return place(std::move(e));
    }
    if (IsWord(type, "INSERT")) {
        auto e = db_.newObject<XqDbBlockReference>(db_.objectMemory());
        bool follow = false;
        XqGePoint3d p;
        XqGeVector3d scale{1, 1, 1}, normal{0, 0, 1};
        readRecord(first, rec, [&](const dxf::Tag& t) {
            switch (t.code) {
            case 66: follow = integer(t) != 0; break;
            case 2: e->setBlockName(sharedName(t.value)); break;
            case 10: p.x = real(t); break;
            case 20: p.y = real(t); break;
            case 30: p.z = real(t); break;
            case 41: scale.x = real(t); break;
            case 42: scale.y = real(t); break;
            case 43: scale.z = real(t); break;
            case 50: e->setRotation(real(t) * kDegree); break;
            case 210: normal.x = real(t); break;
            case 220: normal.y = real(t); break;
            case 230: normal.z = real(t); break;
            default: commonField(*e, t); break;
            }
        });
        e->setPosition(p);
        e->setScaleFactors(scale);
        e->setNormal(normal);
        XqDbBlockReference* ref = e.get();
        XqDbObjectId id = place(std::move(e));
        inserts_.push_back(ref);
        if (follow) {
            dxf::Tag t;
            for (;;) {
                if (!peekTag(t) || t.code != 0) fail(first.line, "attributes of the INSERT end without SEQEND");
                std::string_view v = Trim(t.value);
                if (IsWord(v, "SEQEND")) {
                    get(t);
                    Record end;
                    auto seqend = db_.newObject<XqDbSequenceEnd>();
                    readRecord(t, end, [&](const dxf::Tag& f) { commonField(*seqend, f); });
                    XqDbObjectId sid = adopt(std::move(seqend), id, end);
                    ref->setSequenceEndForFile(sid);
                    break;
                }
                if (!IsWord(v, "ATTRIB")) fail(t.line, "attributes of the INSERT at line " + std::to_string(first.line) + " end without SEQEND");
                get(t);
                Record arec;
                auto a = db_.newObject<XqDbAttribute>(db_.objectMemory());
                readRecord(t, arec, [&](const dxf::Tag& f) {
                    switch (f.code) {
                    case 2: a->setTag(sharedName(f.value)); break;
                    case 70: a->setFlags(integer(f)); break;
                    case 74: a->setVerticalMode(integer(f)); break;
                    default: if (!textField(*a, f)) commonField(*a, f); break;
                    }
                });
                attributes_.push_back(adopt(std::move(a), id, arec));
            }
            // The list made at once at its size, not grown attribute by attribute.
            ref->attributeIdsForFile().assign(attributes_.begin(), attributes_.end());
            attributes_.clear();
        }
        return id;
    }
    if (IsWord(type, "ATTRIB")) fail(first.line, "ATTRIB outside a block reference");
    if (IsWord(type, "SEQEND") || IsWord(type, "VERTEX")) fail(first.line, os::LineExcerpt(type) + " without a POLYLINE or INSERT before it");
    // Any other entity is kept as read; a POLYLINE with its VERTEXes and SEQEND.
    auto e = db_.newObject<XqDbUnknownEntity>(sharedName(type, false));
    readRecord(first, rec, [&](const dxf::Tag& t) { commonField(*e, t); });
    if (IsWord(type, "POLYLINE")) {
        dxf::Tag t;
        for (;;) {
            if (!peekTag(t) || t.code != 0) fail(first.line, "vertices of the POLYLINE end without SEQEND");
            std::string_view v = Trim(t.value);
            if (!IsWord(v, "VERTEX") && !IsWord(v, "SEQEND"))
                fail(t.line, "vertices of the POLYLINE at line " + std::to_string(first.line) + " end without SEQEND");
            get(t);
            Record sub;
            readRecord(t, sub, [](const dxf::Tag&) {});
            reserve(sub.handle, sub.line);
            if (IsWord(v, "SEQEND")) break;
        }
        rec.end = pos();
    }
    return place(std::move(e));
}

void Reader::objects(XqDbSection& s) {
    std::uint32_t sectionLine = lineNo() - 4;
    records(s, sectionLine, [&](const dxf::Tag& first) {
        std::string_view type = Trim(first.value);
        Record rec;
        XqDbObjectId id;
        if (IsWord(type, "DICTIONARY")) {
            auto d = db_.newObject<XqDbDictionary>();
            std::vector<std::pair<std::string, std::uint64_t>> entries;
            std::string key;
            readRecord(first, rec, [&](const dxf::Tag& t) {
                if (t.code == 3) key = text(t.value);
                else if (t.code == 350 || t.code == 360) entries.emplace_back(key, handle(t));
            });
            XqDbDictionary* dict = d.get();
            id = adopt(std::move(d), XqDbObjectId(), rec);
            pendingEntries_.emplace_back(dict, std::move(entries));
            if (db_.namedObjectsDictionaryId().isNull()) db_.setNamedObjectsDictionaryId(id);
        } else if (IsWord(type, "GROUP")) {
            auto g = db_.newObject<XqDbGroup>();
            std::vector<std::uint64_t> members;
            readRecord(first, rec, [&](const dxf::Tag& t) {
                switch (t.code) {
                case 300: g->setDescription(text(t.value)); break;
                case 70: g->setAnonymous(integer(t) != 0); break;
                case 71: g->setSelectable(integer(t) != 0); break;
                case 340: members.push_back(handle(t)); break;
                default: break;
                }
            });
            XqDbGroup* group = g.get();
            id = adopt(std::move(g), XqDbObjectId(), rec);
            pendingGroups_.emplace_back(group, std::move(members));
        } else {
            auto o = db_.newObject<XqDbUnknownObject>(sharedName(type, false));
            readRecord(first, rec, [](const dxf::Tag&) {});
            id = adopt(std::move(o), XqDbObjectId(), rec);
        }
        s.objects.push_back(id);
    });
}

void Reader::finish() {
    ensureTables();
    layoutBlock(false);
    layoutBlock(true);
    XqDbObjectId id;
    if (!db_.layerTable()->has("0")) {
        auto zero = db_.newObject<XqDbLayerTableRecord>();
        zero->setName("0");
        zero->setLinetypeName("CONTINUOUS");
        XqDbObject* raw = zero.get();
        id = addMade(std::move(zero), db_.layerTableId());
        db_.layerTable()->recordIdsForFile().push_back(id);
        state_->implicit.insert(raw);
    }
    if (db_.namedObjectsDictionaryId().isNull()) {
        auto root = db_.newObject<XqDbDictionary>();
        XqDbObject* raw = root.get();
        db_.setNamedObjectsDictionaryId(addMade(std::move(root), XqDbObjectId()));
        state_->implicit.insert(raw);
    }
    // References by handle.
    for (auto& [object, owner] : pendingOwners_) object->setOwnerFromFile(db_.idFromHandle(XqDbHandle(owner)));
    for (auto& [dict, entries] : pendingEntries_) {
        auto& out = dict->entriesForFile();
        for (auto& [key, h] : entries) {
            XqDbObjectId target = db_.idFromHandle(XqDbHandle(h));
            if (!target.isNull()) out.emplace_back(std::move(key), target);
        }
    }
    for (auto& [group, members] : pendingGroups_) {
        auto& out = group->entityIdsForFile();
        for (std::uint64_t h : members) {
            XqDbObjectId target = db_.idFromHandle(XqDbHandle(h));
            if (!target.isNull()) out.push_back(target);
        }
    }
    // References to one block often follow each other: the block of the
    // last name is looked up once (names are equal when they share their text).
    XqDbName lastName;
    XqDbBlockTableRecord* lastBlock = nullptr;
    bool lastLookedUp = false;
    for (XqDbBlockReference* ref : inserts_) {
        if (!lastLookedUp || !(ref->blockNameShared() == lastName)) {
            auto it = blocksByName_.find(Lower(ref->blockName()));
            lastBlock = it != blocksByName_.end() ? it->second : nullptr;
            lastName = ref->blockNameShared();
            lastLookedUp = true;
        }
        if (lastBlock) {
            ref->setBlockTableRecord(lastBlock->objectId());
            ref->clearModified();
        }
    }
    // Objects that came without handles (R12 with $HANDLING 0) get handles,
    // which the next save writes.
    // (Table heads of R12 files have none and get one only in memory.)
    state_->handseed = std::max(handseed_, db_.handseed().value());
    // The objects that came without a handle wait for one, in the order
    // they were read. The read leaves every object unmodified: those read
    // from a record were cleared as they were read, the rest here.
    for (XqDbObject* object : db_.objectsAwaitingHandles()) {
        if (!state_->implicit.count(object) && !XqDbSymbolTable::cast(object)) {
            state_->handlesAdded = true;
            state_->handled.insert(object);
        }
    }
    for (XqDbObject* object : made_) object->clearModified();
    db_.assignPendingHandles();
    if (handseed_) db_.setHandseed(handseed_);
    db_.setVersion(version_);
    db_.setCodePage(codePage_.empty() ? std::string("ANSI_1252") : codePage_);
    state_->version = version_;
    state_->codePage = codePage_;
    db_.clearHeaderModified();
    db_.setFileState(state_);
}

} // namespace

XqStatus XqDbReadDxfText(XqDbDatabase& db, std::shared_ptr<const dxf::FileText> text, const std::string& fileName) {
    db.clear();
    try {
        const dxf::FileText& bytes = *text;
        Reader reader(db, std::move(text), fileName);
        reader.run();
        // A file changed in place while it was mapped may have given bytes of
        // two versions.
        if (!bytes.unchanged()) throw dxf::DxfError(fileName, 0, "the file changed while it was read");
    } catch (const dxf::DxfError& e) {
        db.clear();
        db.setLastError(e.what());
        return eBadDxfFile;
    }
    db.setLastError("");
    return eOk;
}

XqStatus XqDbReadDxfText(XqDbDatabase& db, std::string text, const std::string& fileName) {
    return XqDbReadDxfText(db, dxf::FileText::Hold(std::move(text)), fileName);
}

XqStatus XqDbDatabase::readDxfFile(const std::string& path) {
    std::shared_ptr<const dxf::FileText> text;
    try {
        text = dxf::FileText::Map(path);
    } catch (const dxf::DxfError& e) {
        clear();
        m_lastError = e.what();
        std::error_code ec;
        return std::filesystem::exists(path, ec) ? eFileAccessErr : eFileNotFound;
    }
    XqStatus status = XqDbReadDxfText(*this, std::move(text), path);
    if (status == eOk) m_fileName = path;
    return status;
}
