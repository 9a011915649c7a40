// Writing a drawing database back to an ASCII DXF file.
//
// The file is written as it was read: its sections in order, every tag the
// model does not interpret in place. An object that was not modified is
// copied as the bytes it was read from. A modified object is written from
// the tags it was read from, with the values the model interprets replaced
// where they stand (missing ones added at the end of their subclass) and its
// extended data written again at its end. A new object is written from its
// fields in the file's version. Erased objects are left out.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbFileState.h"
#include "platform/cad/db/XqDbSymbolTables.h"
#include "platform/cad/dxf/DxfFile.h"
#include "platform/cad/dxf/DxfNumbers.h"
#include "platform/cad/dxf/DxfTagReader.h"
#include "platform/cad/dxf/DxfTagWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_set>

using namespace xqdxf;

namespace {

// Turns an XqDbDatabase into DXF text in memory and, through saveAs(), into a file.
// XqDbWriteDxfText() pairs the database with the state kept from its file, or with one made up for
// a new drawing, and Writer::run() walks the sections. The section methods hand records to
// object(), which copies the bytes, rewrites them through patch() and apply(), or builds them in
// fresh(); an empty raw record means an object has no tags to start from. Handles taken while
// writing raise maxWritten_, so run() settles $HANDSEED last and may write the HEADER a second
// time.
constexpr double kDegree = std::numbers::pi / 180.0;


// The subclass of the tags of an embedded object (after 101).
constexpr std::string_view kEmbedded = "\x01";

// The group code of a header variable's value (the first tag after its 9);
// otherwise when it has none.
int ValueCode(std::string_view variable, int otherwise) {
    // Comment tags (999) are passed over like the 9, so a remark between name and value is not
    // taken for the value. A slice with the tags 9, 999, 5 gives 5; one that holds only its 9
    // gives the fallback.
    dxf::TagReader r(variable, std::string());
    dxf::Tag t;
    while (r.next(t))
        if (t.code != 9 && t.code != 999) return t.code;
    return otherwise;
}

// The tolerance is relative above 1 and absolute below: near 1000 a difference of up to 1e-9
// counts as equal, near 0.001 one of up to 1e-12. An angle kept in radians and turned back to
// degrees can differ from its tag in the last digits, and an exact test would rewrite that tag for
// nothing.
bool SameReal(double a, double b) { return a == b || std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a)); }

// ---- patching the tags of a modified object ---------------------------------

// One value the model interprets, to be put in place of every tag that holds
// it: the reader takes the last of them, other readers may take another, and
// some writers repeat a tag in a second subclass (ezdxf the alignment of an
// attribute).
struct Field {
    // A view, not a copy, so the text must outlive the patch; the literals used here do. It
    // decides only where a missing tag goes: a tag already in the record is replaced in whatever
    // subclass it stands.
    std::string_view sub; // subclass marker the tag belongs under ("" before any, or in R12): where it is added
    int code = 0;
    enum Kind { Text, Real, Int, Handle } kind = Text;
    std::string value;    // the value as written (text already encoded)
    std::string model;    // Text: the value in UTF-8, compared with the decoded tag
    double real = 0.0;
    long long integer = 0;
    int mask = 0;         // Int: only these bits are the model's, the others stay as read
    // apply() clears this when the record already holds the code, so what is still set afterwards
    // is really missing. False from the start means replace only: a default value updates a tag
    // that is there but adds none.
    bool add = true;      // written at the end of its subclass when the object lacks it
    bool drop = false;    // the tag is removed
    // Stops a second addition, not a second replacement: repeats of the tag further on are still
    // rewritten.
    bool done = false;
};

// A run of tags (vertices, dictionary entries, group members) written anew:
// every tag of these codes in the subclass goes, and text takes the place of the first.
struct Run {
    Run(std::string_view s, std::vector<int> c) : sub(s), codes(std::move(c)) {}
    std::string_view sub;
    // Matched together with the subclass, unlike the code of a Field, so the same code in another
    // subclass is left alone.
    std::vector<int> codes;
    std::string text;
    bool done = false;
    // A text run (MTEXT contents): kept as it stands when its values, joined
    // and decoded, are this text.
    bool isText = false;
    std::string model;
    bool keep = false;
};

// Serves one apply() only: the add, done and keep flags inside change while the record is written.
struct Patch {
    std::vector<Field> fields;
    std::vector<Run> runs;
    std::string handle;       // inserted after the first tag when not empty
    // False for header variables and BLOCK records, which are patched without a list of items;
    // their extended data, if there is some, is then copied as read.
    bool xdata = true;        // the extended data is written from the model
    const std::vector<XqXDataItem>* items = nullptr;
};

// Keeps references to the database, the file state and the output, so all three must outlive it.
// It is meant for one run(): the written blocks, the highest handle and the seed build up during
// that run and are not reset.
class Writer {
public:
    Writer(XqDbDatabase& db, XqDbFileState& fs, std::string& out)
        : db_(db), fs_(fs), out_(out), w_(out, fs.lineEnd), codec_(fs.codec) {
        // The version and the flags drawn from it are settled here, so the file state must be
        // filled in before a Writer is made from it. The database's own version counts only when
        // the file state names none.
        const std::string& v = fs.version.empty() ? db.version() : fs.version;
        version_ = v;
        // Anything older than AC1012 is treated as R12: records are then built without 100 markers
        // and without 330 owners.
        r12_ = !VersionAtLeast(v, "AC1012");
        r2010_ = VersionAtLeast(v, "AC1024");
        // R12 has no BLOCK_RECORD table, but a file read as R12 (one without
        // $ACADVER) may have one: it stays, with the records made since.
        const XqDbBlockTable* bt = db.blockTable();
        blockRecords_ = !r12_ || (bt && !bt->raw().empty());
    }

    void run(bool synthesized);

private:
    // ---- tags ----
    void tag(int code, std::string_view v) { w_.tag(code, v); }
    // Text from the model goes through here to be encoded. tag() writes its bytes as they are,
    // which suits markers, fixed names and text that is encoded already.
    void str(int code, std::string_view utf8) { w_.tag(code, std::string_view(EncodeText(codec_, utf8))); }
    void real(int code, double v) { w_.tag(code, v); }
    void integer(int code, long long v) { w_.tag(code, v); }
    // Codes 5 and 105 give a record its own handle, the others refer to another object, so only
    // these two count towards the highest handle. run() compares that number with the seed at the
    // end.
    void handle(int code, XqDbHandle h) {
        if ((code == 5 || code == 105) && h.value() > maxWritten_) maxWritten_ = h.value();
        w_.tag(code, std::string_view(FormatHandle(h.value())));
    }
    void handle(int code, XqDbObjectId id) { handle(code, id.handle()); }
    // The coordinates are 10 codes apart: a point at code 11 is written as 11, 21 and 31, or as 11
    // and 21 without z.
    void point(int code, const XqGePoint3d& p, bool z = true) {
        real(code, p.x);
        real(code + 10, p.y);
        if (z) real(code + 20, p.z);
    }
    void xdata(const std::vector<XqXDataItem>& items);
    std::string rendered(const std::vector<XqXDataItem>& items);

    // ---- objects ----
    bool live(const XqDbObject* o) const {
        // An implicit object, one the read made up, counts as absent until it is modified. Without
        // this test, opening and saving a file would add records to it. A null pointer counts as
        // absent too.
        return o && !o->isErased() && (fs_.implicit.empty() || !fs_.implicit.count(o) || o->isModified());
    }
    bool dirty(const XqDbObject* o) const;
    // Copies, patches or writes one object (not what follows it).
    void object(XqDbObject* o, bool evenImplicit = false);
    void entityTree(XqDbEntity* e); // an INSERT with its attributes and SEQEND
    void patch(const XqDbObject* o, Patch& p);
    void apply(std::string_view raw, Patch& p);
    void fields(const XqDbObject* o, Patch& p);
    // For an Int this is the model's plain number, right for a tag that is added. When apply()
    // replaces a tag it writes the number merged with the bits read instead.
    std::string fieldValue(const Field& f) const {
        switch (f.kind) {
        case Field::Text: return f.value.empty() ? EncodeText(codec_, f.model) : f.value;
        case Field::Handle: return f.model;
        case Field::Real: return dxf::FormatReal(f.real);
        default: return std::to_string(f.integer);
        }
    }
    void fresh(XqDbObject* o);
    void entityHead(const XqDbEntity* e, const char* type);
    void textBody(const XqDbText* t);

    // ---- sections ----
    void section(const XqDbSection& s, const char* name, std::size_t partIndex);
    void header(const XqDbSection* s);
    void tables(const XqDbSection* s);
    void table(const XqDbTablePiece* piece, XqDbSymbolTable* t, const char* name);
    void blocks(const XqDbSection* s);
    void block(XqDbBlockTableRecord* b, const std::vector<XqDbObjectId>* entities);
    void entities(const XqDbSection* s);
    void objects(const XqDbSection* s);
    void keptDefaults(const char* name); // tables the model does not hold, for a drawing not read from a file
    // Whether the save gives handles the file did not have (new objects,
    // objects of a file without handles): only then is $HANDSEED written.
    bool newHandles() const { return seed_ > fs_.handseed || fs_.handlesAdded; }
    // Whether a BLOCK ... ENDBLK is written for a block that the BLOCKS
    // section of the file does not hold.
    bool freshBlockWanted(XqDbBlockTableRecord* b) const;

    XqDbDatabase& db_;
    XqDbFileState& fs_;
    std::string& out_;
    dxf::TagWriter w_;
    const dxf::TextCodec& codec_;
    std::string version_;
    bool r12_ = false, r2010_ = false;
    bool blockRecords_ = true; // a BLOCK_RECORD table is written
    bool synthesized_ = false;
    // Keeps blocks() from writing a block twice, once from the file's section and once from the
    // block table.
    std::unordered_set<const XqDbObject*> writtenBlocks_;
    std::uint64_t maxWritten_ = 0; // highest handle written anew
    // Read by header() and newHandles(), so it must be set before the HEADER is written, and again
    // before it is rewritten.
    std::uint64_t seed_ = 0;       // the $HANDSEED written
    // Reused by apply().
    std::vector<dxf::Tag> scratchTags_;
    std::vector<std::string_view> scratchSub_;
    std::vector<char> scratchGrouped_;
};

bool Writer::dirty(const XqDbObject* o) const {
    if (o->isModified()) return true;
    // These objects were given their handle by the read. Their bytes do not hold it, so a plain
    // copy would lose it. The loops below catch objects that are unchanged themselves but refer to
    // something erased, which a copy would go on naming.
    if (!fs_.handled.empty() && fs_.handled.count(o)) return true;
    if (const auto* ref = XqDbBlockReference::cast(o)) {
        for (const XqDbObjectId& a : ref->attributeIds())
            if (a.isErased()) return true;
    } else if (const auto* g = XqDbGroup::cast(o)) {
        for (const XqDbObjectId& m : g->entityIds())
            if (m.isErased()) return true;
    } else if (const auto* d = XqDbDictionary::cast(o)) {
        for (const auto& entry : d->entries())
            if (entry.second.isErased()) return true;
    } else if (const auto* t = XqDbSymbolTable::cast(o)) {
        // A new record makes the table dirty as well, because the count in its 70 goes stale: with
        // 5 records read and one added, the head has to be rewritten with a 70 of 6.
        for (const XqDbObjectId& r : t->recordIds())
            if (r.isErased() || (r.object()->raw().empty() && live(r.object()))) return true;
    }
    return false;
}

void Writer::object(XqDbObject* o, bool evenImplicit) {
    // evenImplicit lets through an object the read made up, but not an erased one. table() asks
    // for this when it writes a whole table anew.
    if (!live(o) && !(evenImplicit && o && !o->isErased())) return;
    const XqDbRawRecord& raw = o->raw();
    // The bytes may be copied only when they come from the text of this file state. A record whose
    // source is another text goes through patch() even when it is unchanged.
    if (!raw.empty() && fs_.text && raw.source == fs_.text->data() && !dirty(o)) {
        out_.append(raw.text());
        return;
    }
    if (!raw.empty()) {
        // A patched record does not write its own handle through handle(), so the highest handle
        // is kept up to date here.
        if (o->handle().value() > maxWritten_) maxWritten_ = o->handle().value();
        Patch p;
        patch(o, p);
        apply(raw.text(), p);
        return;
    }
    fresh(o);
}

// Whether the written record (from its "0" tag) says that attributes follow
// (group code 66 not 0): then a SEQEND must end them, even when none is left.
bool SaysAttributesFollow(std::string_view record) {
    // Reading stops at the first code of 1000 or more, where extended data begins. A 66 of 0, or
    // one that is not a number, does not count.
    dxf::TagReader r(record, std::string());
    dxf::Tag t;
    long long v = 0;
    while (r.next(t)) {
        if (t.code >= 1000) break;
        if (t.code == 66 && dxf::ParseInt(t.value, v) && v != 0) return true;
    }
    return false;
}

void Writer::entityTree(XqDbEntity* e) {
    if (!live(e)) return;
    // An offset, not a pointer, because out_ may move as it grows. The text from here on is read
    // again below to see whether the INSERT just written announces attributes.
    const std::size_t start = out_.size();
    object(e);
    auto* ref = XqDbBlockReference::cast(e);
    if (!ref) return;
    bool any = false;
    for (const XqDbObjectId& a : ref->attributeIds()) {
        if (!live(a.object())) continue;
        any = true;
        object(a.object());
    }
    // Either a live attribute or a 66 in the written text calls for a SEQEND. An INSERT copied as
    // read may say 66 although no attribute is left, and a reader would then go on looking for the
    // end of the sequence.
    if (!any && !SaysAttributesFollow(std::string_view(out_).substr(start))) return;
    if (XqDbObject* seqend = ref->sequenceEnd().object()) {
        if (!seqend->isErased()) {
            object(seqend);
            return;
        }
    }
    // Attributes always end with a SEQEND.
    tag(0, "SEQEND");
    // This handle is taken after the HEADER was written. handle() notes it in maxWritten_, so
    // run() can raise $HANDSEED if the handle reaches it.
    handle(5, db_.allocateHandle());
    if (!r12_) {
        handle(330, ref->objectId());
        tag(100, "AcDbEntity");
    }
    str(8, ref->layer());
}

std::string Writer::rendered(const std::vector<XqXDataItem>& items) {
    std::string text;
    dxf::TagWriter w(text, fs_.lineEnd);
    for (const XqXDataItem& item : items) {
        // These three codes hold free text (strings, application names, layer names) and need
        // encoding. The values of other codes are written as they are kept.
        bool isText = item.code == 1000 || item.code == 1001 || item.code == 1003;
        w.tag(item.code, std::string_view(isText ? EncodeText(codec_, item.value) : item.value));
    }
    return text;
}

void Writer::xdata(const std::vector<XqXDataItem>& items) { out_.append(rendered(items)); }

// -- the fields each class interprets, as patch fields --

struct FieldList {
    // The methods only queue fields; nothing is written before apply() meets the tags of the
    // record. Callers put their "differs from the default" test in add, so defaults do not swell a
    // record that went without them.
    Patch& p;
    const dxf::TextCodec& codec;
    void text(std::string_view sub, int code, const std::string& v, bool add = true) {
        Field f;
        f.sub = sub, f.code = code, f.kind = Field::Text, f.model = v, f.add = add;
        p.fields.push_back(std::move(f));
    }
    void real(std::string_view sub, int code, double v, bool add = true) {
        Field f;
        f.sub = sub, f.code = code, f.kind = Field::Real, f.real = v, f.add = add;
        p.fields.push_back(std::move(f));
    }
    void point(std::string_view sub, int code, const XqGePoint3d& v, bool add = true, bool z = true) {
        real(sub, code, v.x, add);
        real(sub, code + 10, v.y, add);
        // A missing elevation is 0: added only when it is not.
        if (z) real(sub, code + 20, v.z, add && v.z != 0.0);
    }
    void vector(std::string_view sub, int code, const XqGeVector3d& v, bool add) {
        real(sub, code, v.x, add);
        real(sub, code + 10, v.y, add);
        real(sub, code + 20, v.z, add);
    }
    void integer(std::string_view sub, int code, long long v, bool add = true, int mask = 0) {
        Field f;
        f.sub = sub, f.code = code, f.kind = Field::Int, f.integer = v, f.add = add, f.mask = mask;
        p.fields.push_back(std::move(f));
    }
    // add is off as well, so a record without the tag stays without it, and one that has it loses
    // each occurrence outside groups and embedded objects.
    void drop(std::string_view sub, int code) {
        Field f;
        f.sub = sub, f.code = code, f.drop = true, f.add = false;
        p.fields.push_back(std::move(f));
    }
};

// Queues the values of o according to its class, for patch() and, in the case of MTEXT contents,
// for fresh(). In apply() the first field with a tag's code wins, whatever its subclass, so two
// fields of one code in the same list would not each find their own tag.
void Writer::fields(const XqDbObject* o, Patch& p) {
    FieldList f{p, codec_};
    if (const auto* e = XqDbEntity::cast(o)) {
        std::string_view s = "AcDbEntity";
        f.text(s, 8, e->layer());
        // Colour and linetype are queued even when they are ByLayer: a tag left from an earlier
        // setting is overwritten, while a record that has none gets none.
        f.integer(s, 62, e->colorIndex(), e->colorIndex() != kColorByLayer);
        f.text(s, 6, e->linetype(), !EqualNoCase(e->linetype(), "BYLAYER"));
        if (e->inPaperSpace()) f.integer(s, 67, 1);
    }
    if (const auto* l = XqDbLine::cast(o)) {
        f.point("AcDbLine", 10, l->startPoint());
        f.point("AcDbLine", 11, l->endPoint());
    } else if (const auto* pt = XqDbPoint::cast(o)) {
        f.point("AcDbPoint", 10, pt->position());
    } else if (const auto* pl = XqDbPolyline::cast(o)) {
        std::string_view s = "AcDbPolyline";
        // The mask of 1 gives the model only the closed bit. A 70 of 129 on a polyline that is no
        // longer closed becomes (129 & ~1) | 0 = 128, so the other flag survives.
        f.integer(s, 70, pl->isClosed() ? 1 : 0, true, 1);
        // A negative constant width means that the widths are kept per vertex. The 43 has to go
        // then, and the run below writes 40 and 41 at the vertices instead.
        if (pl->constantWidth() >= 0.0) f.real(s, 43, pl->constantWidth());
        else f.drop(s, 43);
        f.real(s, 38, pl->elevation(), pl->elevation() != 0.0);
        // The count (90) is part of the run, so it is rewritten together with the vertices it
        // counts. The single values 38, 43 and 70 stay outside as fields. A 91 in the old tags is
        // removed and not written again.
        Run run(s, {90, 10, 20, 40, 41, 42, 91});
        dxf::TagWriter w(run.text, fs_.lineEnd);
        w.tag(90, static_cast<long long>(pl->numVerts()));
        for (const auto& v : pl->vertices()) {
            w.tag(10, v.point.x);
            w.tag(20, v.point.y);
            if (pl->constantWidth() < 0.0 && (v.startWidth != 0.0 || v.endWidth != 0.0)) {
                w.tag(40, v.startWidth);
                w.tag(41, v.endWidth);
            }
            if (v.bulge != 0.0) w.tag(42, v.bulge);
        }
        p.runs.push_back(std::move(run));
    } else if (const auto* t = XqDbText::cast(o)) {
        std::string_view s = "AcDbText";
        bool aligned = t->horizontalMode() != 0 || t->verticalMode() != 0;
        f.point(s, 10, t->position());
        f.real(s, 40, t->height());
        f.text(s, 1, t->textString());
        // The model keeps angles in radians, the file in degrees: pi / 2 divided by pi / 180 is
        // written as 90.
        f.real(s, 50, t->rotation() / kDegree, t->rotation() != 0.0);
        f.real(s, 41, t->widthFactor(), t->widthFactor() != 1.0);
        f.text(s, 7, t->textStyle(), !EqualNoCase(t->textStyle(), "Standard"));
        f.integer(s, 72, t->horizontalMode(), t->horizontalMode() != 0);
        f.point(s, 11, t->alignmentPoint(), aligned);
        XqGeVector3d n = t->normal();
        f.vector(s, 210, n, n.x != 0.0 || n.y != 0.0 || n.z != 1.0);
        // Attributes and attribute definitions are texts too, so they are told apart inside this
        // branch. Their vertical mode has code 74, where a plain text uses 73.
        if (const auto* a = XqDbAttribute::cast(o)) {
            f.text("AcDbAttribute", 2, a->tag());
            f.integer("AcDbAttribute", 70, a->flags());
            f.integer("AcDbAttribute", 74, a->verticalMode(), a->verticalMode() != 0);
        } else if (const auto* d = XqDbAttributeDefinition::cast(o)) {
            f.text("AcDbAttributeDefinition", 3, d->prompt());
            f.text("AcDbAttributeDefinition", 2, d->tag());
            f.integer("AcDbAttributeDefinition", 70, d->flags());
            f.integer("AcDbAttributeDefinition", 74, d->verticalMode(), d->verticalMode() != 0);
        } else {
            f.integer(s, 73, t->verticalMode(), t->verticalMode() != 0);
        }
    } else if (const auto* m = XqDbMText::cast(o)) {
        std::string_view s = "AcDbMText";
        f.point(s, 10, m->location());
        f.real(s, 40, m->textHeight());
        f.real(s, 41, m->width(), m->width() != 0.0);
        f.integer(s, 71, m->attachment());
        f.text(s, 7, m->textStyle(), !EqualNoCase(m->textStyle(), "Standard"));
        f.real(s, 50, m->rotation() / kDegree, m->rotation() != 0.0);
        // Background fill exists from R2004 (AC1018) on.
        if (VersionAtLeast(version_, "AC1018")) {
            bool on = m->backgroundFillOn();
            // Bits 1 and 2 are the model's. With the fill on, a 90 of 18 becomes (18 & ~3) | 1 =
            // 17; with it off, 16. A record without a 90 gets one only when the fill is on.
            f.integer(s, 90, on ? 1 : 0, on, 3);
            f.integer(s, 63, m->backgroundFillColorIndex(), on);
            f.real(s, 45, m->backgroundScaleFactor(), on);
            f.integer(s, 441, 0, on);
        }
        // The contents in chunks of at most 250 bytes: 3 for all but the last, 1 for the last.
        Run run(s, {1, 3});
        // Lets apply() compare the joined chunks with the contents and leave them alone when they
        // are equal, instead of cutting them anew at other places.
        run.isText = true;
        run.model = m->contents();
        dxf::TagWriter w(run.text, fs_.lineEnd);
        const std::string& c = m->contents();
        std::size_t i = 0;
        std::vector<std::string> chunks;
        // The test for no chunks gives an empty text one pass, and so one tag 1 with an empty
        // value.
        while (i < c.size() || chunks.empty()) {
            std::size_t n = std::min<std::size_t>(250, c.size() - i);
            // Never split a character or an escape of the code page.
            while (n > 0 && i + n < c.size() && (static_cast<unsigned char>(c[i + n]) & 0xC0) == 0x80) --n;
            std::string enc = EncodeText(codec_, std::string_view(c).substr(i, n));
            while (enc.size() > 250 && n > 1) {
                // Encoding can make a chunk longer than its UTF-8 source, so the source is
                // shortened by a third until the result fits: 250, 166, 110, 73 bytes and so on.
                // Each cut then moves back to the start of a character.
                n = n * 2 / 3;
                while (n > 0 && (static_cast<unsigned char>(c[i + n]) & 0xC0) == 0x80) --n;
                enc = EncodeText(codec_, std::string_view(c).substr(i, n));
            }
            chunks.push_back(std::move(enc));
            i += n;
            // A chunk of no bytes does not move i forward, so the loop has to end here.
            if (n == 0) break;
        }
        for (std::size_t k = 0; k < chunks.size(); ++k) w.tag(k + 1 == chunks.size() ? 1 : 3, std::string_view(chunks[k]));
        p.runs.push_back(std::move(run));
    } else if (const auto* r = XqDbBlockReference::cast(o)) {
        std::string_view s = "AcDbBlockReference";
        bool attrs = false;
        // The flag follows the live attributes, not the length of the list. When the last one is
        // erased the 66 is removed, and entityTree() then finds no reason for a SEQEND.
        for (const XqDbObjectId& a : r->attributeIds()) attrs = attrs || live(a.object());
        if (attrs) f.integer(s, 66, 1);
        else f.drop(s, 66);
        f.text(s, 2, r->blockName());
        f.point(s, 10, r->position());
        XqGeVector3d sc = r->scaleFactors();
        f.real(s, 41, sc.x, sc.x != 1.0);
        f.real(s, 42, sc.y, sc.y != 1.0);
        f.real(s, 43, sc.z, sc.z != 1.0);
        f.real(s, 50, r->rotation() / kDegree, r->rotation() != 0.0);
        XqGeVector3d n = r->normal();
        f.vector(s, 210, n, n.x != 0.0 || n.y != 0.0 || n.z != 1.0);
    } else if (const auto* l = XqDbLayerTableRecord::cast(o)) {
        std::string_view s = "AcDbLayerTableRecord";
        f.text(s, 2, l->getName());
        f.integer(s, 70, l->flags());
        // A layer that is off is stored with a negative colour: colour 7 switched off is written
        // as -7.
        f.integer(s, 62, l->isOff() ? -l->colorIndex() : l->colorIndex());
        f.text(s, 6, l->linetypeName());
        if (!r12_) f.integer(s, 290, l->isPlottable() ? 1 : 0, !l->isPlottable());
    } else if (const auto* lt = XqDbLinetypeTableRecord::cast(o)) {
        f.text("AcDbLinetypeTableRecord", 2, lt->getName());
        f.integer("AcDbLinetypeTableRecord", 70, lt->flags());
        f.text("AcDbLinetypeTableRecord", 3, lt->description());
    } else if (const auto* app = XqDbRegAppTableRecord::cast(o)) {
        f.text("AcDbRegAppTableRecord", 2, app->getName());
        f.integer("AcDbRegAppTableRecord", 70, app->flags());
    } else if (const auto* b = XqDbBlockTableRecord::cast(o)) {
        f.text("AcDbBlockTableRecord", 2, b->getName());
    } else if (const auto* t = XqDbSymbolTable::cast(o)) {
        long long n = 0;
        // Only records that will be written are counted, so that the 70 agrees with what table()
        // puts after a patched head.
        for (const XqDbObjectId& r : t->recordIds()) n += live(r.object()) && (blockRecords_ || !XqDbBlockTable::cast(o)) ? 1 : 0;
        f.integer("AcDbSymbolTable", 70, n);
    } else if (const auto* g = XqDbGroup::cast(o)) {
        std::string_view s = "AcDbGroup";
        f.text(s, 300, g->description());
        f.integer(s, 70, g->isAnonymous() ? 1 : 0);
        f.integer(s, 71, g->isSelectable() ? 1 : 0);
        Run run(s, {340});
        dxf::TagWriter w(run.text, fs_.lineEnd);
        // Erased members are left out, so the group names no handle that the file no longer holds.
        // dirty() sends a group here even if only one of its members was erased.
        for (const XqDbObjectId& id : g->entityIds())
            if (live(id.object())) w.tag(340, std::string_view(FormatHandle(id.handle().value())));
        p.runs.push_back(std::move(run));
    } else if (const auto* d = XqDbDictionary::cast(o)) {
        Run run("AcDbDictionary", {3, 350, 360});
        int code = 350;
        // Keep the kind of reference the dictionary used (360 owns its entries).
        std::string_view raw = d->raw().text();
        // 360 is kept only when the text has no line starting with 350. A new dictionary, or one
        // that mixes both, is written with 350 throughout.
        if (raw.find("\n360") != std::string_view::npos && raw.find("\n350") == std::string_view::npos) code = 360;
        dxf::TagWriter w(run.text, fs_.lineEnd);
        for (const auto& [key, id] : d->entries()) {
            // Key and handle are left out as a pair, since readers match each 350 or 360 with the
            // 3 before it.
            if (!live(id.object())) continue;
            w.tag(3, std::string_view(EncodeText(codec_, key)));
            w.tag(code, std::string_view(FormatHandle(id.handle().value())));
        }
        p.runs.push_back(std::move(run));
    }
}

void Writer::patch(const XqDbObject* o, Patch& p) {
    fields(o, p);
    p.items = &o->xdata();
    // The handle: a record that repeats its 5 gets the handle the read took
    // (the first) in each; one given a handle by the read gets it after its
    // first tag, or in place of its 5 of 0.
    if (!o->handle().isNull()) {
        Field h;
        h.code = 5, h.kind = Field::Handle, h.model = FormatHandle(o->handle().value()), h.add = false;
        p.fields.push_back(std::move(h));
    }
    // apply() inserts this only when the record has no 5 of its own. If it has one, the field
    // queued above replaces the value in place.
    if (!fs_.handled.empty() && fs_.handled.count(o)) p.handle = FormatHandle(o->handle().value());
}

// Writes raw (the tags of one record) with the patch applied.
void Writer::apply(std::string_view raw, Patch& p) {
    // Works in passes: read the tags, note the subclass and group of each, find where missing
    // values go, then write the tags in order. The tags are views into raw, so raw must not lie in
    // out_, which grows meanwhile. The scratch vectors are shared members, so apply() must not be
    // entered again while it runs.
    dxf::TagReader r(raw, std::string());
    std::vector<dxf::Tag>& tags = scratchTags_;
    tags.clear();
    dxf::Tag t;
    std::size_t xdataAt = std::string_view::npos;
    // A record may carry records of its own after it (the VERTEXes and SEQEND
    // of a POLYLINE kept as it stands): its extended data is its own, before
    // the first of them, and they follow it as they stand.
    std::size_t ownEnd = std::string_view::npos;
    bool markers = false;
    while (r.next(t)) {
        if (t.code == 0 && !tags.empty() && ownEnd == std::string_view::npos) ownEnd = tags.size();
        if (ownEnd == std::string_view::npos) {
            if (t.code == 1001 && xdataAt == std::string_view::npos) xdataAt = tags.size();
            if (t.code == 100 && xdataAt == std::string_view::npos) markers = true;
        }
        tags.push_back(t);
    }
    if (ownEnd == std::string_view::npos) ownEnd = tags.size();
    // Patching covers the tags before n. In a record 0, 8, 1001, 1000 followed by the 0 of a
    // VERTEX, xdataAt is 2 and ownEnd is 4, so n is 2: tags 2 and 3 are the extended data, and
    // from tag 4 on the text is copied.
    std::size_t n = xdataAt == std::string_view::npos ? ownEnd : xdataAt;
    // The subclass of each tag, and the last tag of each subclass.
    std::vector<std::string_view>& sub = scratchSub_;
    sub.assign(n, std::string_view());
    std::string_view current;
    bool inGroup = false;
    std::vector<char>& grouped = scratchGrouped_;
    grouped.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const dxf::Tag& g = tags[i];
        // A 102 opens a group when its value starts with '{' and closes it otherwise; both ends
        // count as grouped. Codes in between, such as the 330 of a reactor, are not the object's
        // own values and must not be matched.
        if (g.code == 102) {
            inGroup = !g.value.empty() && g.value.front() == '{';
            grouped[i] = 1;
        } else if (inGroup) {
            grouped[i] = 1;
        } else if (g.code == 100) {
            current = Trim(g.value);
        } else if (g.code == 101) {
            current = kEmbedded; // nothing of an embedded object is the model's
        }
        sub[i] = current;
    }
    auto matches = [&](std::string_view fieldSub, std::string_view tagSub) {
        // A record without markers, as in R12, leaves the subclass of its tags empty, and such
        // tags match whatever subclass a field or run names. This lets the same lists serve R12
        // and later files.
        return markers ? fieldSub == tagSub : tagSub.empty();
    };
    std::vector<std::pair<std::string_view, std::size_t>> lastCache;
    auto lastOf = [&](std::string_view fieldSub) -> std::size_t {
        // Index after which the missing tags of this subclass are added.
        for (const auto& [key, at] : lastCache)
            if (key.data() == fieldSub.data() || key == fieldSub) return at;
        // If the record lacks the subclass, the place is its last tag before the extended data. A
        // record with no such tags gives 0, which the flush(0) after the main loop picks up.
        std::size_t last = std::string_view::npos;
        for (std::size_t i = 0; i < n; ++i)
            if (!grouped[i] && matches(fieldSub, sub[i])) last = i;
        last = last == std::string_view::npos ? (n ? n - 1 : 0) : last;
        lastCache.emplace_back(fieldSub, last);
        return last;
    };
    for (Run& run : p.runs) {
        if (!run.isText) continue;
        // The values are joined before they are decoded, because an escape or a character of
        // several bytes may run across the border between two chunks.
        std::string joined;
        for (std::size_t i = 0; i < n; ++i)
            if (!grouped[i] && matches(run.sub, sub[i]) &&
                std::find(run.codes.begin(), run.codes.end(), tags[i].code) != run.codes.end())
                joined.append(tags[i].value);
        run.keep = DecodeText(codec_, joined) == run.model;
    }
    // A field's tags: every tag of its code outside 102 groups and embedded
    // objects, in whatever subclass it stands.
    auto fieldTag = [&](std::size_t i) { return !grouped[i] && sub[i] != kEmbedded; };
    std::vector<std::size_t> fieldAt(p.fields.size()), runAt(p.runs.size());
    bool handleTag = false;
    // This has to be known before the writing starts: a missing handle goes in right after the
    // first tag, when a 5 further on would not have been met yet.
    for (std::size_t i = 0; i < n; ++i) handleTag = handleTag || (tags[i].code == 5 && fieldTag(i));
    for (std::size_t k = 0; k < p.fields.size(); ++k) {
        Field& f = p.fields[k];
        fieldAt[k] = lastOf(f.sub);
        for (std::size_t i = 0; i < n && f.add; ++i)
            if (tags[i].code == f.code && fieldTag(i)) f.add = false;
    }
    for (std::size_t k = 0; k < p.runs.size(); ++k) runAt[k] = lastOf(p.runs[k].sub);

    auto slice = [&](const dxf::Tag& g) { return raw.substr(g.begin, g.end - g.begin); };
    // Everything from the start of the tag to its value, so the code keeps its padding and line
    // end as read. It relies on the value being a view into raw.
    auto codeLine = [&](const dxf::Tag& g) {
        std::size_t valueStart = static_cast<std::size_t>(g.value.data() - raw.data());
        return raw.substr(g.begin, valueStart - g.begin);
    };
    // Called once tag i is dealt with: adds the runs, then the missing fields, whose subclass ends
    // at i. A run that met its first tag in the loop is done by then and is not written again.
    auto flush = [&](std::size_t i) {
        for (std::size_t k = 0; k < p.runs.size(); ++k) {
            Run& run = p.runs[k];
            if (!run.done && runAt[k] == i) {
                out_.append(run.text);
                run.done = true;
            }
        }
        for (std::size_t k = 0; k < p.fields.size(); ++k) {
            Field& f = p.fields[k];
            if (!f.done && f.add && !f.drop && fieldAt[k] == i) {
                w_.tag(f.code, std::string_view(fieldValue(f)));
                f.done = true;
            }
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        const dxf::Tag& g = tags[i];
        bool handled = false;
        if (!grouped[i]) {
            // Runs are tried before fields, so a tag replaced by a run is not looked up among the
            // fields. A tag of a kept run passes on and is copied if no field claims it.
            for (Run& run : p.runs) {
                if (std::find(run.codes.begin(), run.codes.end(), g.code) == run.codes.end()) continue;
                if (!matches(run.sub, sub[i])) continue;
                if (run.keep) {
                    run.done = true;
                    break; // written as it stands, below
                }
                // The whole new text goes in at the run's first tag and its later tags are
                // swallowed, so the vertices or entries stay at their old place in the record.
                if (!run.done) out_.append(run.text);
                run.done = true;
                handled = true;
                break;
            }
            if (!handled && fieldTag(i)) {
                for (Field& f : p.fields) {
                    if (f.code != g.code) continue;
                    f.done = true;
                    handled = true;
                    // The tag is marked as handled and nothing is written, which removes it.
                    if (f.drop) break;
                    bool same = false;
                    long long merged = f.integer;
                    if (f.kind == Field::Text) {
                        // Plain ASCII can be compared byte by byte; other text is decoded first,
                        // so that the comparison is made in UTF-8 and not in the file's code page.
                        same = PlainAscii(g.value) ? g.value == f.model : codec_.decode(g.value) == f.model;
                    } else if (f.kind == Field::Handle) {
                        std::uint64_t a = 0, b = 0;
                        same = ParseHandle(g.value, a) && ParseHandle(f.model, b) && a == b;
                    } else if (f.kind == Field::Real) {
                        double v;
                        same = dxf::ParseReal(g.value, v) && SameReal(v, f.real);
                    } else {
                        long long v;
                        // A tag that does not parse as a number leaves "same" false and is
                        // replaced by the model's value.
                        if (dxf::ParseInt(g.value, v)) {
                            if (f.mask) merged = (v & ~static_cast<long long>(f.mask)) | (f.integer & f.mask);
                            same = merged == v;
                        }
                    }
                    if (same) {
                        // An equal value keeps its spelling: a 1.50 in the file stays 1.50 when
                        // only another value of the record changed.
                        out_.append(slice(g));
                    } else {
                        out_.append(codeLine(g));
                        out_.append(f.kind == Field::Int ? std::to_string(merged) : fieldValue(f));
                        out_.append(fs_.lineEnd);
                    }
                    break;
                }
            }
        }
        if (!handled) out_.append(slice(g));
        if (i == 0 && !p.handle.empty() && !handleTag) w_.tag(5, std::string_view(p.handle));
        flush(i);
    }
    // The loop did not run, so all that was to be added is still waiting at index 0.
    if (n == 0) flush(0);
    if (p.xdata && p.items) {
        // The old extended data between n and ownEnd is not copied: the model's items take its
        // place, or nothing does when the list is empty.
        xdata(*p.items);
        for (std::size_t i = ownEnd; i < tags.size(); ++i) out_.append(slice(tags[i]));
    } else {
        for (std::size_t i = n; i < tags.size(); ++i) out_.append(slice(tags[i]));
    }
}

// -- new objects --

void Writer::entityHead(const XqDbEntity* e, const char* type) {
    tag(0, type);
    handle(5, e->handle());
    if (!r12_) {
        handle(330, e->ownerId());
        tag(100, "AcDbEntity");
    }
    if (e->inPaperSpace()) integer(67, 1);
    str(8, e->layer().empty() ? std::string("0") : e->layer());
    if (!EqualNoCase(e->linetype(), "BYLAYER") && !e->linetype().empty()) str(6, e->linetype());
    if (e->colorIndex() != kColorByLayer) integer(62, e->colorIndex());
}

void Writer::textBody(const XqDbText* t) {
    // Shared by TEXT, ATTRIB and ATTDEF. The vertical mode is left to the callers because its code
    // differs, 73 in a TEXT and 74 in the other two.
    if (!r12_) tag(100, "AcDbText");
    point(10, t->position());
    real(40, t->height());
    str(1, t->textString());
    if (t->rotation() != 0.0) real(50, t->rotation() / kDegree);
    if (t->widthFactor() != 1.0) real(41, t->widthFactor());
    str(7, t->textStyle());
    if (t->horizontalMode() != 0) integer(72, t->horizontalMode());
    if (t->horizontalMode() != 0 || t->verticalMode() != 0) point(11, t->alignmentPoint());
    XqGeVector3d n = t->normal();
    if (n.x != 0.0 || n.y != 0.0 || n.z != 1.0) {
        real(210, n.x);
        real(220, n.y);
        real(230, n.z);
    }
}

// The first paragraph of a multi-line text without its format codes, for an
// R12 TEXT.
std::string PlainFirstLine(const std::string& c) {
    // Traced on {\C1;Hello}\PWorld: the brace is dropped, \C1; is skipped up to its semicolon,
    // Hello is kept, the closing brace is dropped, and \P ends the line, giving Hello.
    std::string out;
    for (std::size_t i = 0; i < c.size(); ++i) {
        char ch = c[i];
        if (ch == '{' || ch == '}') continue;
        if (ch == '\\' && i + 1 < c.size()) {
            char k = c[i + 1];
            if (k == 'P') break;
            if (k == '\\' || k == '{' || k == '}') {
                out += k;
                ++i;
                continue;
            }
            if (k == '~') {
                out += ' ';
                ++i;
                continue;
            }
            // The backslash is kept and the letter follows on the next pass, so a character escape
            // goes out whole.
            if (k == 'U' || k == 'M') {
                out += ch;
                continue;
            }
            // \C1; \H2.5; \f...; and the like end at ';' (\L \O \K and others are single letters).
            std::size_t semi = c.find(';', i);
            // Codes with an argument are skipped up to the next semicolon. If there is none, only
            // the backslash and the letter go, so the rest of the text is not swallowed.
            if (std::string_view("CcHhFfTtQqWwAa").find(k) != std::string_view::npos && semi != std::string::npos) i = semi;
            else ++i;
            continue;
        }
        out += ch;
    }
    return out;
}

void Writer::fresh(XqDbObject* o) {
    // The order of the casts matters: attributes and attribute definitions must be tried before
    // XqDbText, whose cast accepts them as well, or they would be written as plain TEXT.
    if (auto* l = XqDbLine::cast(o)) {
        entityHead(l, "LINE");
        if (!r12_) tag(100, "AcDbLine");
        point(10, l->startPoint());
        point(11, l->endPoint());
    } else if (auto* pt = XqDbPoint::cast(o)) {
        entityHead(pt, "POINT");
        if (!r12_) tag(100, "AcDbPoint");
        point(10, pt->position());
    } else if (auto* pl = XqDbPolyline::cast(o)) {
        if (r12_) {
            // R12 has no lightweight polyline: POLYLINE, VERTEXes, SEQEND.
            entityHead(pl, "POLYLINE");
            integer(66, 1);
            // Only the elevation counts in this point; x and y are 0, and each VERTEX repeats the
            // elevation as its z.
            point(10, {0, 0, pl->elevation()});
            integer(70, pl->isClosed() ? 1 : 0);
            if (pl->constantWidth() > 0.0) {
                real(40, pl->constantWidth());
                real(41, pl->constantWidth());
            }
            for (const auto& v : pl->vertices()) {
                tag(0, "VERTEX");
                // The model has no objects for these vertices, so their handles are taken here.
                // They can reach the seed already written in the HEADER, which run() corrects at
                // the end.
                handle(5, db_.allocateHandle());
                str(8, pl->layer());
                point(10, {v.point.x, v.point.y, pl->elevation()});
                if (pl->constantWidth() < 0.0 && (v.startWidth != 0.0 || v.endWidth != 0.0)) {
                    real(40, v.startWidth);
                    real(41, v.endWidth);
                }
                if (v.bulge != 0.0) real(42, v.bulge);
            }
            tag(0, "SEQEND");
            handle(5, db_.allocateHandle());
            str(8, pl->layer());
        } else {
            entityHead(pl, "LWPOLYLINE");
            tag(100, "AcDbPolyline");
            integer(90, static_cast<long long>(pl->numVerts()));
            integer(70, pl->isClosed() ? 1 : 0);
            if (pl->constantWidth() >= 0.0) real(43, pl->constantWidth());
            if (pl->elevation() != 0.0) real(38, pl->elevation());
            for (const auto& v : pl->vertices()) {
                real(10, v.point.x);
                real(20, v.point.y);
                if (pl->constantWidth() < 0.0 && (v.startWidth != 0.0 || v.endWidth != 0.0)) {
                    real(40, v.startWidth);
                    real(41, v.endWidth);
                }
                if (v.bulge != 0.0) real(42, v.bulge);
            }
        }
    } else if (auto* a = XqDbAttribute::cast(o)) {
        entityHead(a, "ATTRIB");
        textBody(a);
        if (!r12_) {
            tag(100, "AcDbAttribute");
            if (r2010_) integer(280, 0);
        }
        str(2, a->tag());
        integer(70, a->flags());
        if (a->verticalMode() != 0) integer(74, a->verticalMode());
    } else if (auto* d = XqDbAttributeDefinition::cast(o)) {
        entityHead(d, "ATTDEF");
        textBody(d);
        if (!r12_) {
            tag(100, "AcDbAttributeDefinition");
            if (r2010_) integer(280, 0);
        }
        str(3, d->prompt());
        str(2, d->tag());
        integer(70, d->flags());
        if (d->verticalMode() != 0) integer(74, d->verticalMode());
    } else if (auto* t = XqDbText::cast(o)) {
        entityHead(t, "TEXT");
        textBody(t);
        // A TEXT carries its marker twice, and the vertical mode belongs under the second one.
        if (!r12_) tag(100, "AcDbText");
        if (t->verticalMode() != 0) integer(73, t->verticalMode());
    } else if (auto* m = XqDbMText::cast(o)) {
        if (r12_) {
            // R12 has no multi-line text: its first line as a TEXT, placed by its attachment.
            entityHead(m, "TEXT");
            // Attachments 1 to 9 run row by row from the top left. Attachment 5 gives col 1 and
            // row 1, written as 72 = 1 and 73 = 2; attachment 1 gives col 0 and row 0, so no 72
            // and a 73 of 3.
            int col = (m->attachment() - 1) % 3, row = (m->attachment() - 1) / 3;
            point(10, m->location());
            real(40, m->textHeight());
            str(1, PlainFirstLine(m->contents()));
            if (m->rotation() != 0.0) real(50, m->rotation() / kDegree);
            str(7, m->textStyle());
            if (col != 0) integer(72, col);
            // The 73 below is 3, 2 or 1 for attachments 1 to 9, never 0, and a text with such a
            // mode is placed by its point 11. So the location is written there too.
            point(11, m->location());
            integer(73, 3 - row);
        } else {
            entityHead(m, "MTEXT");
            tag(100, "AcDbMText");
            point(10, m->location());
            real(40, m->textHeight());
            real(41, m->width());
            integer(71, m->attachment());
            integer(72, 5);
            // Borrows the cutting into chunks from fields(). Only the run is used, not the queued
            // fields, and back() is the contents because the MTEXT branch queues a single run.
            Patch p;
            fields(m, p);
            out_.append(p.runs.back().text);
            str(7, m->textStyle());
            if (m->rotation() != 0.0) real(50, m->rotation() / kDegree);
            if (m->backgroundFillOn() && VersionAtLeast(version_, "AC1018")) {
                integer(90, 1);
                integer(63, m->backgroundFillColorIndex());
                real(45, m->backgroundScaleFactor());
                integer(441, 0);
            }
        }
    } else if (auto* r = XqDbBlockReference::cast(o)) {
        entityHead(r, "INSERT");
        if (!r12_) tag(100, "AcDbBlockReference");
        bool attrs = false;
        // The same test as in entityTree(), so the 66 is written just when attributes will follow.
        for (const XqDbObjectId& id : r->attributeIds()) attrs = attrs || live(id.object());
        if (attrs) integer(66, 1);
        const XqDbBlockTableRecord* b = XqDbBlockTableRecord::cast(r->blockTableRecord().object());
        // The name the block record has now comes first; the name kept in the reference serves
        // only when the record cannot be found.
        str(2, b ? b->getName() : r->blockName());
        point(10, r->position());
        XqGeVector3d sc = r->scaleFactors();
        if (sc.x != 1.0) real(41, sc.x);
        if (sc.y != 1.0) real(42, sc.y);
        if (sc.z != 1.0) real(43, sc.z);
        if (r->rotation() != 0.0) real(50, r->rotation() / kDegree);
        XqGeVector3d n = r->normal();
        if (n.x != 0.0 || n.y != 0.0 || n.z != 1.0) {
            real(210, n.x);
            real(220, n.y);
            real(230, n.z);
        }
    } else if (auto* s = XqDbSequenceEnd::cast(o)) {
        entityHead(s, "SEQEND");
    } else if (XqDbUnknownEntity::cast(o) || XqDbUnknownObject::cast(o)) {
        return; // nothing to write: it has no tags
    } else if (auto* l = XqDbLayerTableRecord::cast(o)) {
        tag(0, "LAYER");
        handle(5, l->handle());
        if (!r12_) {
            handle(330, l->ownerId());
            tag(100, "AcDbSymbolTableRecord");
            tag(100, "AcDbLayerTableRecord");
        }
        str(2, l->getName());
        integer(70, l->flags());
        integer(62, l->isOff() ? -l->colorIndex() : l->colorIndex());
        str(6, l->linetypeName());
        if (!r12_) {
            if (!l->isPlottable()) integer(290, 0);
            integer(370, -3);
            // The plot style: the default one of the dictionary, when there is one.
            tag(390, "0");
        }
    } else if (auto* lt = XqDbLinetypeTableRecord::cast(o)) {
        tag(0, "LTYPE");
        handle(5, lt->handle());
        if (!r12_) {
            handle(330, lt->ownerId());
            tag(100, "AcDbSymbolTableRecord");
            tag(100, "AcDbLinetypeTableRecord");
        }
        str(2, lt->getName());
        integer(70, lt->flags());
        str(3, lt->description());
        integer(72, 65);
        // The count and the 49 tags below come from the same list and must stay in step.
        integer(73, static_cast<long long>(lt->dashes().size()));
        real(40, lt->patternLength());
        for (double dash : lt->dashes()) {
            real(49, dash);
            if (!r12_) integer(74, 0);
        }
    } else if (auto* app = XqDbRegAppTableRecord::cast(o)) {
        tag(0, "APPID");
        handle(5, app->handle());
        if (!r12_) {
            handle(330, app->ownerId());
            tag(100, "AcDbSymbolTableRecord");
            tag(100, "AcDbRegAppTableRecord");
        }
        str(2, app->getName());
        integer(70, app->flags());
    } else if (auto* b = XqDbBlockTableRecord::cast(o)) {
        if (!blockRecords_) return; // R12 has no BLOCK_RECORD table
        tag(0, "BLOCK_RECORD");
        handle(5, b->handle());
        if (!r12_) {
            handle(330, b->ownerId());
            tag(100, "AcDbSymbolTableRecord");
            tag(100, "AcDbBlockTableRecord");
        }
        str(2, b->getName());
    } else if (auto* g = XqDbGroup::cast(o)) {
        if (r12_) return;
        tag(0, "GROUP");
        handle(5, g->handle());
        tag(102, "{ACAD_REACTORS");
        handle(330, g->ownerId());
        tag(102, "}");
        handle(330, g->ownerId());
        tag(100, "AcDbGroup");
        str(300, g->description());
        integer(70, g->isAnonymous() ? 1 : 0);
        integer(71, g->isSelectable() ? 1 : 0);
        for (const XqDbObjectId& id : g->entityIds())
            if (live(id.object())) handle(340, id);
    } else if (auto* d = XqDbDictionary::cast(o)) {
        if (r12_) return;
        tag(0, "DICTIONARY");
        handle(5, d->handle());
        // A dictionary without an owner gets no reactor group, but its 330 is still written, with
        // the null handle.
        if (!d->ownerId().isNull()) {
            tag(102, "{ACAD_REACTORS");
            handle(330, d->ownerId());
            tag(102, "}");
        }
        handle(330, d->ownerId());
        tag(100, "AcDbDictionary");
        integer(281, 1);
        for (const auto& [key, id] : d->entries()) {
            if (!live(id.object())) continue;
            str(3, key);
            handle(350, id);
        }
    } else {
        return;
    }
    // Branches that write no record return before this point. Extended data without a record of
    // its own would be read as part of the record before it.
    if (!o->xdata().empty()) xdata(o->xdata());
}

// ---- sections ----

void Writer::header(const XqDbSection* s) {
    // run() may call this twice, the second time with a higher seed_. The method allocates no
    // handles and writes the seed through tag(), not handle(), so maxWritten_ stays as it is and
    // one repeat is enough.
    std::string hs = FormatHandle(seed_);
    auto var = [&](const char* name) {
        tag(9, name);
    };
    if (!s || s->head.empty()) {
        tag(0, "SECTION");
        tag(2, "HEADER");
    } else {
        out_.append(fs_.slice(s->head));
    }
    bool seenSeed = false, seenHandling = false;
    if (s && !synthesized_) {
        for (const XqDbHeaderVariable& v : s->variables) {
            Patch p;
            p.xdata = false;
            FieldList f{p, codec_};
            bool change = false;
            if (v.name == "$HANDSEED") {
                // Only a save that gave new handles changes it: then every
                // $HANDSEED of the file, its value under the code it has.
                seenSeed = true;
                Field fl;
                // apply() finds a tag by its code. If the file holds the value under a code other
                // than 5, a fixed 5 would be added beside it and the old value would remain.
                fl.code = ValueCode(fs_.slice(v.slice), 5), fl.kind = Field::Handle, fl.model = hs;
                p.fields.push_back(fl);
                change = newHandles();
            } else if (v.name == "$HANDLING") {
                seenHandling = true;
                if (fs_.handlesAdded) {
                    f.integer("", 70, 1);
                    change = true;
                }
            } else if (db_.headerModified()) {
                change = true;
                // add is off for these variables, so only coordinates that the file holds are
                // replaced, and an extent written without a z does not gain one.
                if (v.name == "$LIMMIN") f.point("", 10, db_.limitsMin(), false, false);
                else if (v.name == "$LIMMAX") f.point("", 10, db_.limitsMax(), false, false);
                else if (v.name == "$EXTMIN") f.point("", 10, db_.extentsMin(), false);
                else if (v.name == "$EXTMAX") f.point("", 10, db_.extentsMax(), false);
                else if (v.name == "$DIMSCALE") f.real("", 40, db_.dimScale(), false);
                else if (v.name == "$CLAYER") f.text("", 8, db_.currentLayer(), false);
                else change = false;
            }
            if (change) apply(fs_.slice(v.slice), p);
            else out_.append(fs_.slice(v.slice));
        }
    } else {
        // A drawing that was not read from a file.
        var("$ACADVER");
        tag(1, version_);
        var("$DWGCODEPAGE");
        tag(3, db_.codePage().empty() ? "ANSI_1252" : db_.codePage());
        var("$INSBASE");
        point(10, {0, 0, 0});
        var("$EXTMIN");
        point(10, db_.extentsMin());
        var("$EXTMAX");
        point(10, db_.extentsMax());
        var("$LIMMIN");
        point(10, db_.limitsMin(), false);
        var("$LIMMAX");
        point(10, db_.limitsMax(), false);
        var("$CLAYER");
        str(8, db_.currentLayer());
        var("$DIMSCALE");
        real(40, db_.dimScale());
    }
    if (!seenHandling && (fs_.handlesAdded || synthesized_) && r12_) {
        var("$HANDLING");
        integer(70, 1);
    }
    // A HEADER that lacks the variable gets it only when handles were given; a new drawing gets it
    // in any case.
    if (!seenSeed && (synthesized_ || newHandles())) {
        var("$HANDSEED");
        tag(5, hs);
    }
    if (!s || s->tail.empty()) tag(0, "ENDSEC");
    else out_.append(fs_.slice(s->tail));
}

void Writer::table(const XqDbTablePiece* piece, XqDbSymbolTable* t, const char* name) {
    // The model does not hold this table, so it is copied whole, and the method returns before it
    // would write an ENDTAB.
    if (piece && !piece->table.object()) {
        out_.append(fs_.slice(piece->whole));
        return;
    }
    if (!t) return;
    if (!blockRecords_ && XqDbBlockTable::cast(t)) return;
    if (!t->raw().empty()) {
        object(t);
    } else {
        tag(0, "TABLE");
        tag(2, name);
        handle(5, t->handle());
        if (!r12_) {
            tag(330, "0");
            tag(100, "AcDbSymbolTable");
        }
        long long n = 0;
        // Counts each record that is not erased, including those the read made up, because the
        // loop below passes them through with evenImplicit. The patched head in fields() counts
        // only live() records, since there they are not let through.
        for (const XqDbObjectId& r : t->recordIds()) n += r.isErased() ? 0 : 1;
        integer(70, n);
    }
    // A table written anew holds also the records the read made (layer "0"
    // of a file without a LAYER table).
    bool fresh = t->raw().empty();
    for (const XqDbObjectId& r : t->recordIds()) object(r.object(), fresh);
    if (piece && !piece->endtab.empty()) out_.append(fs_.slice(piece->endtab));
    else tag(0, "ENDTAB");
}

void Writer::keptDefaults(const char* name) {
    // Tables of a drawing made from nothing that the model does not hold:
    // the ones every reader expects, with the standard text and dimension styles.
    std::string_view n = name;
    // Kept in a variable because the record inside the table names the table as its owner in its
    // 330.
    XqDbHandle th = db_.allocateHandle();
    tag(0, "TABLE");
    tag(2, name);
    handle(5, th);
    if (!r12_) {
        tag(330, "0");
        tag(100, "AcDbSymbolTable");
    }
    if (n == "STYLE" || n == "DIMSTYLE" || n == "VPORT") {
        integer(70, 1);
        if (n == "DIMSTYLE" && !r12_) tag(100, "AcDbDimStyleTable");
        tag(0, name);
        // A DIMSTYLE record has its own handle under 105 instead of 5; handle() counts both.
        handle(n == "DIMSTYLE" ? 105 : 5, db_.allocateHandle());
        if (!r12_) {
            handle(330, th);
            tag(100, "AcDbSymbolTableRecord");
            tag(100, n == "STYLE" ? "AcDbTextStyleTableRecord" : n == "VPORT" ? "AcDbViewportTableRecord" : "AcDbDimStyleTableRecord");
        }
        tag(2, n == "VPORT" ? "*Active" : "Standard");
        integer(70, 0);
        if (n == "STYLE") {
            real(40, 0.0);
            real(41, 1.0);
            real(50, 0.0);
            integer(71, 0);
            real(42, 2.5);
            tag(3, "txt");
            tag(4, "");
        } else if (n == "VPORT") {
            point(10, {0, 0, 0}, false);
            point(11, {1, 1, 0}, false);
            point(12, {210, 148.5, 0}, false);
            real(40, 297.0);
            real(41, 1.414);
        }
    } else {
        integer(70, 0);
    }
    tag(0, "ENDTAB");
}

void Writer::tables(const XqDbSection* s) {
    if (!s || s->head.empty()) {
        tag(0, "SECTION");
        tag(2, "TABLES");
    } else {
        out_.append(fs_.slice(s->head));
    }
    std::unordered_set<const XqDbObject*> done;
    if (s) {
        for (const XqDbTablePiece& piece : s->tables) {
            XqDbSymbolTable* t = XqDbSymbolTable::cast(piece.table.object());
            table(&piece, t, piece.name.c_str());
            if (t) done.insert(t);
        }
    }
    // Tables the file did not have, once they hold something to write.
    struct Named { XqDbSymbolTable* t; const char* name; };
    const Named all[] = {{db_.linetypeTable(), "LTYPE"}, {db_.layerTable(), "LAYER"},
                         {db_.regAppTable(), "APPID"}, {db_.blockTable(), "BLOCK_RECORD"}};
    // A new file gets VPORT, LTYPE, LAYER, STYLE, VIEW and UCS here, with the linetypes ahead of
    // the layers that name them. APPID, DIMSTYLE and BLOCK_RECORD follow from the loop below,
    // where "done" keeps LTYPE and LAYER from being repeated.
    if (synthesized_) {
        keptDefaults("VPORT");
        for (const Named& n : all) if (n.t && n.name == std::string_view("LTYPE")) { table(nullptr, n.t, n.name); done.insert(n.t); }
        for (const Named& n : all) if (n.t && n.name == std::string_view("LAYER")) { table(nullptr, n.t, n.name); done.insert(n.t); }
        keptDefaults("STYLE");
        keptDefaults("VIEW");
        keptDefaults("UCS");
    }
    for (const Named& n : all) {
        if (!n.t || done.count(n.t)) continue;
        // A table the read made up is not live until it is modified. It is then written only for a
        // live record without tags, so saving an unchanged file adds no table.
        bool any = live(n.t);
        for (const XqDbObjectId& r : n.t->recordIds()) any = any || (live(r.object()) && r.object()->raw().empty());
        if (!any) continue;
        // DIMSTYLE takes its turn just ahead of BLOCK_RECORD. In an R12 drawing table() then
        // writes nothing for BLOCK_RECORD, but DIMSTYLE is still there.
        if (synthesized_ && std::string_view(n.name) == "BLOCK_RECORD") keptDefaults("DIMSTYLE");
        table(nullptr, n.t, n.name);
    }
    if (!s || s->tail.empty()) tag(0, "ENDSEC");
    else out_.append(fs_.slice(s->tail));
}

// "entities" is the list read from the file's BLOCKS section. Null means that the block is written
// from the model alone; an empty list means a layout whose entities are left to the ENTITIES
// section.
void Writer::block(XqDbBlockTableRecord* b, const std::vector<XqDbObjectId>* entities) {
    writtenBlocks_.insert(b);
    bool modified = b->isModified() || (!fs_.handled.empty() && fs_.handled.count(b));
    const XqDbRawRecord& begin = b->blockBeginRaw();
    if (!begin.empty() && !modified) {
        out_.append(begin.text());
    } else if (!begin.empty()) {
        Patch p;
        FieldList f{p, codec_};
        f.text("AcDbBlockBegin", 2, b->getName());
        // The second copy of the name is updated where it stands but not added when missing,
        // unlike the 2 above.
        f.text("AcDbBlockBegin", 3, b->getName(), false);
        f.integer("AcDbBlockBegin", 70, b->flags());
        f.point("AcDbBlockBegin", 10, b->origin());
        p.xdata = false;
        apply(begin.text(), p);
    } else {
        // A record of the file that had no BLOCK gets the handles of its BLOCK and ENDBLK now.
        if (b->blockBeginHandle().isNull()) b->blockBeginHandle() = db_.allocateHandle();
        // New handles are stored in the record itself, so a later save uses them again. They are
        // taken after run() worked out the seed, and handle() makes sure they are counted.
        if (b->blockEndHandle().isNull() && b->blockEndRaw().empty()) b->blockEndHandle() = db_.allocateHandle();
        tag(0, "BLOCK");
        if (!b->blockBeginHandle().isNull()) handle(5, b->blockBeginHandle());
        if (!r12_) {
            handle(330, b->objectId());
            tag(100, "AcDbEntity");
        }
        tag(8, "0");
        if (!r12_) tag(100, "AcDbBlockBegin");
        str(2, b->getName());
        integer(70, b->flags());
        point(10, b->origin());
        str(3, b->getName());
        tag(1, "");
    }
    if (entities) {
        for (const XqDbObjectId& id : *entities) entityTree(static_cast<XqDbEntity*>(id.object()));
    }
    bool layout = b->isLayout() || b == db_.modelSpace() || b->objectId() == db_.paperSpaceId();
    // Entities without tags were not in the file. An ordinary block takes them here, ahead of its
    // ENDBLK. For a layout given a list they are left out, because entities() writes those of
    // model and paper space and they would appear twice.
    if (!layout || !entities) {
        for (const XqDbObjectId& id : b->entityIds()) {
            XqDbObject* e = id.object();
            if (e->raw().empty()) entityTree(static_cast<XqDbEntity*>(e));
        }
    }
    if (!b->blockEndRaw().empty()) {
        out_.append(b->blockEndRaw().text());
    } else {
        tag(0, "ENDBLK");
        if (!b->blockEndHandle().isNull()) handle(5, b->blockEndHandle());
        if (!r12_) {
            handle(330, b->objectId());
            tag(100, "AcDbEntity");
        }
        tag(8, "0");
        if (!r12_) tag(100, "AcDbBlockEnd");
    }
}

bool Writer::freshBlockWanted(XqDbBlockTableRecord* b) const {
    // A record of the file without a BLOCK gets one once it holds something.
    if (b->raw().empty() || !b->blockBeginRaw().empty()) return true;
    // Reached only by a record from the file that has no BLOCK there. While it holds nothing live
    // it stays without one, so an unchanged file gains no block.
    for (const XqDbObjectId& id : b->entityIds())
        if (live(id.object())) return true;
    return false;
}

void Writer::blocks(const XqDbSection* s) {
    if (!s || s->head.empty()) {
        tag(0, "SECTION");
        tag(2, "BLOCKS");
    } else {
        out_.append(fs_.slice(s->head));
    }
    if (s) {
        for (const XqDbBlockPiece& piece : s->blocks) {
            auto* b = XqDbBlockTableRecord::cast(piece.record.object());
            if (!b || b->isErased()) continue;
            // Entities of a layout made by the API go to the ENTITIES section.
            block(b, &piece.entities);
        }
    }
    if (XqDbBlockTable* bt = db_.blockTable()) {
        for (const XqDbObjectId& id : bt->recordIds()) {
            auto* b = XqDbBlockTableRecord::cast(id.object());
            if (!b || b->isErased() || writtenBlocks_.count(b)) continue;
            if (!fs_.implicit.empty() && fs_.implicit.count(b) && !b->isModified()) continue;
            if (!freshBlockWanted(b)) continue;
            if (b->isLayout() || b == db_.modelSpace() || b->objectId() == db_.paperSpaceId()) {
                // A layout's entities are in ENTITIES; its BLOCK is written for a new file.
                if (!synthesized_ && !(s == nullptr)) continue;
                std::vector<XqDbObjectId> none;
                // The list is empty but not null, so block() writes the BLOCK and ENDBLK and
                // leaves the layout's new entities to entities().
                block(b, &none);
                continue;
            }
            block(b, nullptr);
        }
    }
    if (!s || s->tail.empty()) tag(0, "ENDSEC");
    else out_.append(fs_.slice(s->tail));
}

void Writer::entities(const XqDbSection* s) {
    if (!s || s->head.empty()) {
        tag(0, "SECTION");
        tag(2, "ENTITIES");
    } else {
        out_.append(fs_.slice(s->head));
    }
    const XqDbBlockTableRecord* const spaces[2] = {db_.modelSpace(), XqDbBlockTableRecord::cast(db_.paperSpaceId().object())};
    if (s && !s->whole.empty()) {
        // The entities the section held as read, in its order: those of
        // model and paper space whose tags stand in the section. Each space
        // lists them in the order they were read, so the two lists merged
        // by their place in the file give the section's order.
        const std::vector<XqDbObjectId>* lists[2] = {spaces[0] ? &spaces[0]->entityIds() : nullptr,
                                                     spaces[1] && spaces[1] != spaces[0] ? &spaces[1]->entityIds() : nullptr};
        std::size_t at[2] = {0, 0};
        std::size_t place[2] = {0, 0};
        XqDbEntity* head[2] = {nullptr, nullptr};
        // Moves list k on to its next entity whose tags stand inside this section. Entities read
        // from elsewhere, or made without tags, are passed over. A null head means that the list
        // is used up.
        auto advance = [&](int k) {
            head[k] = nullptr;
            if (!lists[k]) return;
            const std::vector<XqDbObjectId>& list = *lists[k];
            while (at[k] < list.size()) {
                XqDbObject* e = list[at[k]++].object();
                const XqDbRawRecord raw = e->raw();
                if (!raw.empty() && raw.begin >= s->whole.begin && raw.begin < s->whole.end) {
                    head[k] = static_cast<XqDbEntity*>(e);
                    place[k] = raw.begin;
                    return;
                }
            }
        };
        advance(0);
        advance(1);
        while (head[0] || head[1]) {
            // Takes whichever entity stands first in the file: with model space at 100 and 400 and
            // paper space at 250, the order is 100, 250, 400. Once one list is used up the other
            // is drained.
            const int k = !head[1] || (head[0] && place[0] < place[1]) ? 0 : 1;
            entityTree(head[k]);
            advance(k);
        }
    }
    for (const XqDbBlockTableRecord* space : spaces) {
        if (!space) continue;
        for (const XqDbObjectId& id : space->entityIds()) {
            XqDbObject* e = id.object();
            if (e->raw().empty()) entityTree(static_cast<XqDbEntity*>(e));
        }
    }
    if (!s || s->tail.empty()) tag(0, "ENDSEC");
    else out_.append(fs_.slice(s->tail));
}

void Writer::objects(const XqDbSection* s) {
    if (!s || s->head.empty()) {
        tag(0, "SECTION");
        tag(2, "OBJECTS");
    } else {
        out_.append(fs_.slice(s->head));
    }
    XqDbObject* root = db_.namedObjectsDictionaryId().object();
    // A root dictionary without tags goes first in the section. One that was read keeps its place
    // in the file's list below.
    if (root && root->raw().empty()) object(root);
    if (s)
        for (const XqDbObjectId& id : s->objects) object(id.object());
    for (const auto& o : db_.objects()) {
        XqDbObject* p = o.get();
        if (p == root || !p->raw().empty()) continue;
        if (XqDbDictionary::cast(p) || XqDbGroup::cast(p)) object(p);
    }
    if (!s || s->tail.empty()) tag(0, "ENDSEC");
    else out_.append(fs_.slice(s->tail));
}

void Writer::run(bool synthesized) {
    synthesized_ = synthesized;
    // Reserves an eighth more than the file, plus a little: 800,000 bytes read reserve 904,096.
    // This only saves regrowing.
    if (fs_.text) out_.reserve(fs_.text->size() + fs_.text->size() / 8 + 4096);
    out_.append(fs_.slice(fs_.prefix));
    // $HANDSEED is one past the highest handle the file holds. It is written
    // with the HEADER, before the objects; the handles given while writing
    // (vertices of an R12 polyline, a missing SEQEND) can raise it, in which
    // case the header is written again in its place at the end.
    std::uint64_t seed = fs_.handseed;
    for (const auto& o : db_.objects()) {
        // With a $HANDSEED of 2A in the file and a new object at 30 (both hexadecimal), the seed
        // becomes 31. Equality counts too, because the seed itself must still be free.
        if (o->raw().empty() && live(o.get()) && o->handle().value() >= seed) seed = o->handle().value() + 1;
        // The handles of BLOCK and ENDBLK are kept in the block record and have no entry of their
        // own in objects(), so they are looked at separately. A null handle counts as 0 and
        // changes nothing of weight.
        if (auto* b = XqDbBlockTableRecord::cast(o.get()); b && b->blockBeginRaw().empty())
            seed = std::max({seed, b->blockBeginHandle().value() + 1, b->blockEndHandle().value() + 1});
    }
    if (!fs_.handled.empty())
        for (const XqDbObject* o : fs_.handled) seed = std::max(seed, o->handle().value() + 1);
    seed_ = seed;
    const XqDbSection* headerSection = nullptr;
    std::size_t headerBegin = std::string::npos, headerEnd = 0;
    bool haveTables = false, haveBlocks = false, haveObjects = false, haveHeader = false;
    for (const XqDbSection& s : fs_.sections) {
        haveTables = haveTables || s.kind == XqDbSection::Tables;
        haveBlocks = haveBlocks || s.kind == XqDbSection::Blocks;
        haveObjects = haveObjects || s.kind == XqDbSection::Objects;
        haveHeader = haveHeader || s.kind == XqDbSection::Header;
    }
    // Does the model hold something for a section the file lacks?
    auto tablesWanted = [&] {
        for (XqDbSymbolTable* t : {static_cast<XqDbSymbolTable*>(db_.layerTable()), static_cast<XqDbSymbolTable*>(db_.linetypeTable()),
                                   static_cast<XqDbSymbolTable*>(db_.regAppTable()), static_cast<XqDbSymbolTable*>(db_.blockTable())}) {
            if (!t) continue;
            if (!blockRecords_ && XqDbBlockTable::cast(t)) continue;
            for (const XqDbObjectId& r : t->recordIds())
                if (live(r.object())) return true;
        }
        return false;
    };
    auto blocksWanted = [&] {
        if (XqDbBlockTable* bt = db_.blockTable())
            for (const XqDbObjectId& r : bt->recordIds()) {
                auto* b = XqDbBlockTableRecord::cast(r.object());
                if (b && live(b) && !b->isLayout() && freshBlockWanted(b)) return true;
            }
        return false;
    };
    auto objectsWanted = [&] {
        if (r12_) return false;
        for (const auto& o : db_.objects())
            if ((XqDbDictionary::cast(o.get()) || XqDbGroup::cast(o.get())) && live(o.get())) return true;
        return false;
    };
    // Set from the start for a section the file has, so that insertMissing() does not write it a
    // second time ahead of its place.
    bool insertedTables = haveTables, insertedBlocks = haveBlocks;
    // Called before each section with its kind. A file of HEADER and ENTITIES gets TABLES and then
    // BLOCKS, if the model has something for them, just before ENTITIES. Each flag is set before
    // its test, so the question is asked once.
    auto insertMissing = [&](XqDbSection::Kind before) {
        // TABLES and BLOCKS come before ENTITIES and OBJECTS.
        if (!insertedTables && (before == XqDbSection::Blocks || before == XqDbSection::Entities || before == XqDbSection::Objects)) {
            insertedTables = true;
            if (tablesWanted()) tables(nullptr);
        }
        if (!insertedBlocks && (before == XqDbSection::Entities || before == XqDbSection::Objects)) {
            insertedBlocks = true;
            if (blocksWanted()) blocks(nullptr);
        }
    };
    // A file without a HEADER gets one when it has been given handles.
    if (!haveHeader && fs_.handlesAdded) {
        headerBegin = out_.size();
        header(nullptr);
        headerEnd = out_.size();
    }
    for (const XqDbSection& s : fs_.sections) {
        insertMissing(s.kind);
        switch (s.kind) {
        case XqDbSection::Header:
            headerSection = &s;
            headerBegin = out_.size();
            header(&s);
            headerEnd = out_.size();
            break;
        case XqDbSection::Tables: tables(&s); break;
        case XqDbSection::Blocks: blocks(&s); break;
        case XqDbSection::Entities: entities(&s); break;
        case XqDbSection::Objects: objects(&s); break;
        case XqDbSection::Kept: out_.append(fs_.slice(s.whole)); break;
        }
    }
    // A file without ENTITIES and OBJECTS may not have asked for the missing sections yet, so this
    // call does, before a new OBJECTS section is added.
    insertMissing(XqDbSection::Objects);
    if (!haveObjects && objectsWanted()) objects(nullptr);
    if (fs_.eof.empty()) tag(0, "EOF");
    else out_.append(fs_.slice(fs_.eof));
    // If the seed was 31 and a SEQEND written since took handle 31 (hexadecimal), maxWritten_ + 1
    // is 32 and the HEADER has to change.
    std::uint64_t actual = std::max(seed, maxWritten_ + 1);
    if (actual != seed_ && headerBegin != std::string::npos) {
        seed_ = actual;
        // The new HEADER may differ in length, so the text after it is set aside, out_ is cut back
        // to where the HEADER began, and both are appended again.
        std::string rest = out_.substr(headerEnd);
        out_.resize(headerBegin);
        header(headerSection);
        out_.append(rest);
    }
}

} // namespace

// Builds the file text of the database.
std::string XqDbWriteDxfText(XqDbDatabase& db) {
    std::string out;
    // A file state exists only for a drawing that was read. If its text has changed on disk the
    // exception below ends the save before anything is written, and saveAs() turns it into
    // eFileWriteError.
    XqDbFileState* fs = db.fileState();
    if (fs) {
        // What the drawing does not change is copied from the file it was
        // read from: a file changed in place since no longer holds it.
        if (fs->text && !fs->text->unchanged())
            throw dxf::DxfError(db.fileName(), 0, "the drawing's file changed on disk since it was read");
        Writer w(db, *fs, out);
        w.run(false);
        return out;
    }
    // A drawing not read from a file: every section written from the model.
    XqDbFileState made;
    made.version = db.version();
    made.codePage = db.codePage();
    // Versions from AC1021 on are written in UTF-8, older ones in the drawing's code page. The
    // codec must be set before the Writer is made, which keeps a reference to it.
    made.codec = VersionAtLeast(made.version, "AC1021") ? dxf::TextCodec::utf8() : dxf::TextCodec::forCodePage(made.codePage);
    for (auto [kind, name] : {std::pair{XqDbSection::Header, "HEADER"}, {XqDbSection::Tables, "TABLES"},
                              {XqDbSection::Blocks, "BLOCKS"}, {XqDbSection::Entities, "ENTITIES"},
                              {XqDbSection::Objects, "OBJECTS"}}) {
        if (kind == XqDbSection::Objects && !VersionAtLeast(made.version, "AC1012")) continue;
        // Only kind and name are set. The empty head and tail make each section method write its
        // own SECTION and ENDSEC, and the empty "whole" makes entities() skip the merge by place.
        XqDbSection s;
        s.kind = kind;
        s.name = name;
        made.sections.push_back(std::move(s));
    }
    Writer w(db, made, out);
    w.run(true);
    return out;
}

XqStatus XqDbDatabase::saveAs(const std::string& path) {
    std::string text;
    try {
        // The whole text is built before the file is touched, so a failure while writing the
        // records leaves the file on disk as it was.
        text = XqDbWriteDxfText(*this);
        dxf::WriteFileAtomically(path, text);
    } catch (const dxf::DxfError& e) {
        m_lastError = e.what();
        return eFileWriteError;
    } catch (const std::exception& e) {
        m_lastError = path + ": " + e.what();
        return eFileWriteError;
    }
    // Reached only after the file was written, so a failed save leaves the drawing with the name
    // it had.
    m_fileName = path;
    m_lastError.clear();
    return eOk;
}

XqStatus XqDbDatabase::save() {
    if (m_fileName.empty()) {
        m_lastError = "the drawing has no file name";
        return eFileWriteError;
    }
    // "path" then refers to m_fileName itself, and the assignment at the end of saveAs() gives the
    // name its own value.
    return saveAs(m_fileName);
}
