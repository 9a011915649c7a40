// Drawings read from their mapped files: unchanged saves give the file's
// bytes back whatever the file's line ends, and a file changed in place
// under an open drawing is not taken for the one that was read.
#include "dxf_test_support.h"

#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbHandleTable.h"
#include "platform/cad/db/XqDbObjectArena.h"
#include "support/LineEnds.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace dxftest;

namespace {

TEST(DxfMappedRead, UnchangedSavesGiveTheFileBack) {
    ScratchDir dir;
    const std::string lf = Slurp(Fixture("ezdxf_r2018.dxf"));
    ASSERT_EQ(lf.back(), '\n');
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"lf", lf},
        {"crlf", torvik_test::ToCrLf(lf)},
        {"no final line end", lf.substr(0, lf.size() - 1)},
        {"crlf, no final line end", torvik_test::ToCrLf(lf.substr(0, lf.size() - 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string in = dir.file("in.dxf"), out = dir.file("out.dxf");
        Spit(in, c.text);
        XqDbDatabase db(false);
        ASSERT_EQ(db.readDxfFile(in), eOk) << db.lastError();
        ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();
        EXPECT_EQ(Slurp(out), c.text);
    }
}

TEST(DxfMappedRead, EmptyFileIsABadDrawingNamedWithItsPath) {
    ScratchDir dir;
    std::string in = dir.file("empty.dxf");
    Spit(in, "");
    XqDbDatabase db(false);
    EXPECT_EQ(db.readDxfFile(in), eBadDxfFile);
    EXPECT_EQ(db.lastError().rfind(in + ":", 0), 0u) << db.lastError();
    EXPECT_EQ(db.objectCount(), 0u);
}

// The drawing saved over its own file (a temporary file renamed over it)
// still writes back what it read, time after time.
TEST(DxfMappedRead, SavesOverItsOwnFileKeepTheBytes) {
    ScratchDir dir;
    const std::string original = Slurp(Fixture("ezdxf_r2000.dxf"));
    std::string p = dir.file("a.dxf");
    Spit(p, original);
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(p), eOk) << db.lastError();
    ASSERT_EQ(db.save(), eOk) << db.lastError();
    ASSERT_EQ(db.save(), eOk) << db.lastError();
    EXPECT_EQ(Slurp(p), original);
    std::remove(p.c_str());
    ASSERT_EQ(db.saveAs(dir.file("b.dxf")), eOk) << db.lastError();
    EXPECT_EQ(Slurp(dir.file("b.dxf")), original);
}

// Another program rewriting the file in place (shorter or longer) leaves the
// drawing without the bytes it read: a save says so and writes nothing.
TEST(DxfMappedRead, FileChangedInPlaceIsNotWrittenBack) {
    ScratchDir dir;
    const std::string original = Slurp(Fixture("ezdxf_r2018.dxf"));
    for (std::size_t size : {original.size() / 2, original.size() + 100}) {
        SCOPED_TRACE(size);
        std::string p = dir.file("a.dxf"), out = dir.file("out.dxf");
        Spit(p, original);
        XqDbDatabase db(false);
        ASSERT_EQ(db.readDxfFile(p), eOk) << db.lastError();
        std::string other = original;
        other.resize(size, '\n');
        Spit(p, other);
        EXPECT_EQ(db.saveAs(out), eFileWriteError);
        EXPECT_NE(db.lastError().find("changed on disk since it was read"), std::string::npos) << db.lastError();
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// The handles of a drawing: taken once, reserved without an object, set
// again; in order and far apart, through many growths.
// An object that carries the handle the table files it under.
std::unique_ptr<XqDbObject> Carrying(std::uint64_t handle) {
    auto object = std::make_unique<XqDbObject>();
    object->attachToDatabase(nullptr, XqDbHandle(handle));
    return object;
}

TEST(DxfHandleTable, FindsEveryHandleItTook) {
    XqDbHandleTable table;
    auto a = Carrying(5), b = Carrying(6), c = Carrying(7), zero = Carrying(0);
    EXPECT_FALSE(table.contains(1));
    EXPECT_EQ(table.object(1), nullptr);
    EXPECT_FALSE(table.insert(0, zero.get())); // 0 is no handle
    EXPECT_TRUE(table.insert(5, a.get()));
    EXPECT_FALSE(table.insert(5, a.get()));
    EXPECT_FALSE(table.insert(5, nullptr));
    EXPECT_EQ(table.object(5), a.get());
    EXPECT_TRUE(table.insert(6, nullptr));
    EXPECT_TRUE(table.contains(6));
    EXPECT_EQ(table.object(6), nullptr);
    EXPECT_FALSE(table.insert(6, b.get())); // reserved: taken
    table.assign(6, b.get());               // a reserved handle gets its object
    table.assign(7, c.get());
    EXPECT_EQ(table.object(6), b.get());
    EXPECT_EQ(table.object(7), c.get());
    EXPECT_EQ(table.size(), 3u);
    auto a2 = Carrying(5);
    table.assign(5, a2.get()); // another object for a taken handle
    EXPECT_EQ(table.object(5), a2.get());
    EXPECT_EQ(table.size(), 3u);

    // Objects and reserved handles side by side, both growing far past
    // their first room.
    const std::uint64_t strides[] = {1, 16, 1u << 20, 0x100000001ULL};
    for (std::uint64_t stride : strides) {
        SCOPED_TRACE(stride);
        XqDbHandleTable many;
        std::vector<std::unique_ptr<XqDbObject>> objects;
        for (std::uint64_t i = 1; i <= 5000; ++i) {
            objects.push_back(i % 3 ? Carrying(i * stride) : nullptr);
            ASSERT_TRUE(many.insert(i * stride, objects.back().get()));
        }
        EXPECT_EQ(many.size(), 5000u);
        for (std::uint64_t i = 1; i <= 5000; ++i) {
            ASSERT_EQ(many.object(i * stride), objects[i - 1].get()) << i;
            ASSERT_TRUE(many.contains(i * stride)) << i;
            ASSERT_FALSE(many.insert(i * stride, nullptr));
            if (objects[i - 1]) {
                ASSERT_FALSE(many.insert(i * stride, objects[i - 1].get()));
            }
        }
        EXPECT_FALSE(many.contains(5001 * stride));
        auto late = Carrying(3 * stride); // reserved before
        many.assign(3 * stride, late.get());
        EXPECT_EQ(many.object(3 * stride), late.get());
        EXPECT_EQ(many.size(), 5000u);
        many.clear();
        EXPECT_FALSE(many.contains(stride));
        EXPECT_FALSE(many.contains(3 * stride));
        EXPECT_TRUE(many.insert(stride, objects[0].get()));
    }
}

int g_destroyed = 0;
class CountedObject : public XqDbObject {
public:
    ~CountedObject() override { ++g_destroyed; }
    std::vector<double> payload = std::vector<double>(100, 1.0);
};

// Objects made in a database's arena and objects made on their own are both
// destroyed with the database, and with a read that fails.
TEST(DxfObjectArena, ObjectsGoWithTheirDatabase) {
    g_destroyed = 0;
    {
        XqDbDatabase db(false);
        for (std::uint64_t h = 1; h <= 3000; ++h)
            ASSERT_FALSE(db.addObjectFromFile(db.newObject<CountedObject>(), XqDbObjectId(), h).isNull());
        db.addObject(std::make_unique<CountedObject>(), XqDbObjectId());
        // A duplicate handle: the object is not taken and goes at once.
        EXPECT_TRUE(db.addObjectFromFile(db.newObject<CountedObject>(), XqDbObjectId(), 7).isNull());
        EXPECT_EQ(g_destroyed, 1);
        EXPECT_EQ(db.objectCount(), 3001u);
        EXPECT_EQ(db.objectFromHandle(XqDbHandle(7))->handle().value(), 7u);
    }
    EXPECT_EQ(g_destroyed, 3002);

    g_destroyed = 0;
    XqDbDatabase db(false);
    db.addObjectFromFile(db.newObject<CountedObject>(), XqDbObjectId(), 1);
    EXPECT_EQ(XqDbReadDxfText(db, std::string("  0\nSECTION\n"), "bad.dxf"), eBadDxfFile);
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(db.objectCount(), 0u);
}

// An object keeps the place of its tags in few bytes: offsets and sizes past
// 32 bits come back whole, and its flags do not touch one another.
TEST(DxfObjectArena, ObjectsKeepTheirPlaceAndFlagsWhole) {
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\nA1\n  8\nW\n"
                                              "  0\nENDSEC\n  0\nEOF\n"), "a.dxf"), eOk);
    XqDbObject* line = db.objectFromHandle(XqDbHandle(0xA1));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->raw().text(), "  0\nLINE\n  5\nA1\n  8\nW\n");
    const std::size_t places[][2] = {{0, 0}, {3, 3}, {5, 4}, {7, (std::size_t(1) << 32) + 7},
                                     {(std::size_t(1) << 35) + 1, (std::size_t(1) << 35) + (std::size_t(1) << 32) - 1},
                                     {9, 9 + XqDbObject::kMaxRawSize - 1},
                                     // about the largest size the object holds itself, and back to a small one
                                     {1, 1 + 131070}, {1, 1 + 131071}, {1, 1 + 131072}, {2, 5},
                                     {1, 1 + 262142}, {1, 1 + 262143}, {1, 1 + 262144}, {2, 5},
                                     {(std::size_t(1) << 40) - 2, (std::size_t(1) << 40) - 1}};
    for (const auto& place : places) {
        line->setRaw({line->raw().source, place[0], place[1]});
        if (place[1] <= place[0]) {
            EXPECT_TRUE(line->raw().empty()) << place[0];
            continue;
        }
        EXPECT_EQ(line->raw().begin, place[0]);
        EXPECT_EQ(line->raw().end, place[1]);
    }
    // Large sizes of two objects are each the object's own.
    XqDbObject* other = db.addObjectFromFile(db.newObject<XqDbLine>(), XqDbObjectId(), 0xB1).object();
    ASSERT_NE(other, nullptr);
    other->setRaw({line->raw().source, 100, 100 + (std::size_t(1) << 20)});
    line->setRaw({line->raw().source, 7, 7 + (std::size_t(1) << 30)});
    EXPECT_EQ(other->raw().end, 100 + (std::size_t(1) << 20));
    EXPECT_EQ(line->raw().end, 7 + (std::size_t(1) << 30));
    other->setRaw({line->raw().source, 100, 104});
    EXPECT_EQ(other->raw().end, 104u);
    EXPECT_EQ(line->raw().end, 7 + (std::size_t(1) << 30));
    EXPECT_TRUE(line->inArena());
    line->clearModified();
    line->beginWrite();
    line->beginRead();
    EXPECT_TRUE(line->isWriteEnabled());
    EXPECT_FALSE(line->isErased());
    EXPECT_FALSE(line->isModified());
    line->setErased(true);
    EXPECT_TRUE(line->isErased() && line->isModified() && line->isWriteEnabled() && line->inArena());
    line->endWrite();
    EXPECT_FALSE(line->isWriteEnabled());
    EXPECT_TRUE(line->isErased() && line->isModified() && line->inArena());
    EXPECT_EQ(line->readCount(), 1);
    auto* entity = static_cast<XqDbEntity*>(line);
    entity->setInPaperSpace(true);
    entity->setColorIndex(-70000);
    EXPECT_TRUE(entity->inPaperSpace());
    EXPECT_EQ(entity->colorIndex(), -70000);
    EXPECT_EQ(entity->layer(), "W");
    EXPECT_TRUE(line->isErased() && line->inArena());
}

// Objects made in the arena are not zero-filled first: each starts with
// the same values as one made on its own, also where the arena's room held
// other bytes before (room freed with those bytes just before is what its
// first block is likely to get).
// A const object of a class without a constructor of its own compiles only
// where every member has its initial value: each class a read makes without
// arguments must be so.
template <class T>
void MembersHaveInitialValues() {
    [[maybe_unused]] const T plain;
}
template <class... T>
void EveryMemberHasAnInitialValue() {
    (MembersHaveInitialValues<T>(), ...);
}

TEST(DxfObjectArena, NewObjectsStartWithTheirInitialValues) {
    EveryMemberHasAnInitialValue<XqDbLine, XqDbPoint, XqDbAttribute, XqDbAttributeDefinition, XqDbBlockReference,
                                 XqDbSequenceEnd, XqDbLayerTableRecord, XqDbLinetypeTableRecord,
                                 XqDbRegAppTableRecord, XqDbBlockTableRecord, XqDbDictionary, XqDbGroup,
                                 XqDbLayerTable, XqDbLinetypeTable, XqDbRegAppTable, XqDbBlockTable>();
    auto same = [](const XqGePoint3d& a, const XqGePoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    for (int round = 0; round < 2; ++round) {
        // A guard after the dirty room keeps it from going back to the system.
        void* dirty = std::malloc(120 * 1024);
        void* guard = std::malloc(64);
        ASSERT_TRUE(dirty && guard);
        std::memset(dirty, 0xA5, 120 * 1024);
        std::free(dirty);
        std::unique_ptr<void, void (*)(void*)> keep(guard, std::free);
        XqDbDatabase db(false);
        auto line = db.newObject<XqDbLine>();
        const XqDbLine plainLine;
        EXPECT_TRUE(same(line->startPoint(), plainLine.startPoint()));
        EXPECT_TRUE(same(line->endPoint(), plainLine.endPoint()));
        EXPECT_EQ(line->colorIndex(), kColorByLayer);
        EXPECT_EQ(line->layer(), "0");
        EXPECT_FALSE(line->inPaperSpace() || line->isErased() || line->isWriteEnabled());
        EXPECT_TRUE(line->isModified());
        EXPECT_EQ(line->readCount(), 0);
        EXPECT_TRUE(line->xdata().empty());
        EXPECT_TRUE(line->handle().isNull() && line->ownerId().isNull() && line->database() == nullptr);
        auto attribute = db.newObject<XqDbAttribute>();
        const XqDbAttribute plainAttribute;
        EXPECT_TRUE(same(attribute->position(), plainAttribute.position()));
        EXPECT_TRUE(same(attribute->alignmentPoint(), plainAttribute.alignmentPoint()));
        EXPECT_EQ(attribute->normal().z, 1.0);
        EXPECT_EQ(attribute->height(), plainAttribute.height());
        EXPECT_EQ(attribute->rotation(), 0.0);
        EXPECT_EQ(attribute->widthFactor(), plainAttribute.widthFactor());
        EXPECT_EQ(attribute->horizontalMode(), 0);
        EXPECT_EQ(attribute->verticalMode(), 0);
        EXPECT_EQ(attribute->flags(), 0);
        EXPECT_EQ(attribute->textStyle(), "Standard");
        EXPECT_TRUE(attribute->textString().empty() && attribute->tag().empty());
        auto ref = db.newObject<XqDbBlockReference>();
        EXPECT_EQ(ref->scaleFactors().x, 1.0);
        EXPECT_EQ(ref->normal().z, 1.0);
        EXPECT_EQ(ref->rotation(), 0.0);
        EXPECT_TRUE(ref->blockTableRecord().isNull() && ref->sequenceEnd().isNull() && ref->attributeIds().empty());
        auto layer = db.newObject<XqDbLayerTableRecord>();
        EXPECT_EQ(layer->colorIndex(), 7);
        EXPECT_FALSE(layer->isOff());
        EXPECT_TRUE(layer->isPlottable());
        EXPECT_EQ(layer->flags(), 0);
        auto text = db.newObject<XqDbMText>();
        EXPECT_EQ(text->textHeight(), 2.5);
        EXPECT_EQ(text->attachment(), 1);
        EXPECT_FALSE(text->backgroundFillOn());
        EXPECT_EQ(text->backgroundScaleFactor(), 1.5);
        EXPECT_TRUE(line->inArena() && attribute->inArena() && layer->inArena());
    }
}

TEST(DxfObjectArena, HandsOutAlignedRoomOfItsOwnToEach) {
    XqDbObjectArena arena;
    std::vector<std::pair<unsigned char*, std::size_t>> got;
    for (std::size_t size : {1, 24, 7, 328, 100000, 3, 64, 65536, 5}) {
        for (std::size_t align : {1, 8, 16}) {
            auto* p = static_cast<unsigned char*>(arena.allocate(size, align));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
            std::memset(p, static_cast<int>(got.size() + 1), size);
            got.emplace_back(p, size);
        }
    }
    // No room overlaps another: each still holds its own byte.
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t k = 0; k < got[i].second; ++k) ASSERT_EQ(got[i].first[k], i + 1) << i;
    EXPECT_GE(arena.capacity(), 300000u);
    arena.release();
    EXPECT_EQ(arena.capacity(), 0u);
}

// A polyline's vertices live in its database's arena when the read made it
// there, with room for the count its 90 announces: a count above or below
// the vertices that follow, or one that is no number, changes nothing, and
// the list still grows and shrinks when it is edited.
TEST(DxfObjectArena, PolylineVerticesWhateverTheirAnnouncedCount) {
    const char* counts[] = {"4", "1", "0", "-3", "2147483647", "x", nullptr};
    for (const char* count : counts) {
        SCOPED_TRACE(count ? count : "no 90");
        std::string record = "0\nLWPOLYLINE\n5\n30\n100\nAcDbEntity\n8\nWIRE\n100\nAcDbPolyline\n";
        if (count) record += "90\n" + std::string(count) + "\n";
        record += "70\n0\n";
        for (int i = 0; i < 4; ++i) record += "10\n" + std::to_string(i) + ".5\n20\n" + std::to_string(10 * i) + ".0\n";
        std::string text = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + record +
                           "0\nENDSEC\n0\nEOF\n";
        XqDbDatabase db(false);
        ASSERT_EQ(XqDbReadDxfText(db, text, "count.dxf"), eOk) << db.lastError();
        auto* pl = XqDbPolyline::cast(db.modelSpace()->entityIds().at(0).object());
        ASSERT_NE(pl, nullptr);
        ASSERT_EQ(pl->numVerts(), 4u);
        for (unsigned i = 0; i < 4; ++i) {
            EXPECT_EQ(pl->pointAt(i).x, i + 0.5);
            EXPECT_EQ(pl->pointAt(i).y, 10.0 * i);
        }
        EXPECT_EQ(XqDbWriteDxfText(db), text);
        for (unsigned i = 0; i < 100; ++i) pl->addVertexAt(2, {100.0 + i, 0.0});
        pl->removeVertexAt(0);
        ASSERT_EQ(pl->numVerts(), 103u);
        EXPECT_EQ(pl->pointAt(0).x, 1.5);
        EXPECT_EQ(pl->pointAt(1).x, 199.0);
        EXPECT_EQ(pl->pointAt(100).x, 100.0);
        EXPECT_EQ(pl->pointAt(102).x, 3.5);
    }
}

} // namespace
