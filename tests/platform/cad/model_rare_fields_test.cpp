// Members of texts and block references that are almost always at their
// first values are kept apart: every reader sees the same values whether the
// block of them is made or not, in the heap or in a database's memory, and a
// save writes what was set. Extended data is kept beside the objects.

#include "dxf_test_support.h"
#include "platform/cad/db/XqDbDxfCommon.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

using namespace dxftest;

namespace {

// Where an object is made: on the heap, or in a database's memory as a read
// makes it (destroyed with the database).
enum class Made { Heap, Database };

template <class T>
std::unique_ptr<T, std::function<void(T*)>> Make(Made where, XqDbDatabase& db) {
    if (where == Made::Heap) return {new T, [](T* t) { delete t; }};
    return {db.newObject<T>(db.objectMemory()).release(), [](T* t) { XqDbObjectDelete()(t); }};
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

class RareFields : public ::testing::TestWithParam<Made> {};

TEST_P(RareFields, TextStartsWithItsDefaultsAndKeepsEachValueSet) {
    XqDbDatabase db(false);
    auto t = Make<XqDbAttribute>(GetParam(), db);
    EXPECT_EQ(t->alignmentPoint().x, 0.0);
    EXPECT_EQ(t->alignmentPoint().z, 0.0);
    EXPECT_EQ(t->normal().z, 1.0);
    EXPECT_EQ(t->normal().x, 0.0);
    EXPECT_EQ(t->widthFactor(), 1.0);
    EXPECT_EQ(t->horizontalMode(), 0);
    EXPECT_EQ(t->verticalMode(), 0);
    // Setting a value that is already there makes no block, yet marks the change.
    t->clearModified();
    t->setWidthFactor(1.0);
    t->setNormal({0, 0, 1});
    t->setAlignmentPoint({0, 0, 0});
    t->setHorizontalMode(0);
    EXPECT_FALSE(t->rareFieldsMade());
    EXPECT_TRUE(t->isModified());

    // One value set: the others keep their defaults.
    t->setVerticalMode(2);
    EXPECT_TRUE(t->rareFieldsMade());
    EXPECT_EQ(t->verticalMode(), 2);
    EXPECT_EQ(t->horizontalMode(), 0);
    EXPECT_EQ(t->widthFactor(), 1.0);
    EXPECT_EQ(t->normal().z, 1.0);
    t->setAlignmentPoint({12.5, -3, 1});
    t->setNormal({0, 0, -1});
    t->setWidthFactor(0.8);
    t->setHorizontalMode(4);
    EXPECT_EQ(t->alignmentPoint().x, 12.5);
    EXPECT_EQ(t->alignmentPoint().y, -3.0);
    EXPECT_EQ(t->alignmentPoint().z, 1.0);
    EXPECT_EQ(t->normal().z, -1.0);
    EXPECT_EQ(t->widthFactor(), 0.8);
    EXPECT_EQ(t->horizontalMode(), 4);
    EXPECT_EQ(t->verticalMode(), 2);
    // Back to a default once the block is made: the default is what reads back.
    t->setWidthFactor(1.0);
    t->setVerticalMode(0);
    EXPECT_EQ(t->widthFactor(), 1.0);
    EXPECT_EQ(t->verticalMode(), 0);
    EXPECT_EQ(t->horizontalMode(), 4);
    // The members that stay in the text are untouched by the others.
    EXPECT_EQ(t->height(), 1.0);
    EXPECT_EQ(t->rotation(), 0.0);
    EXPECT_EQ(t->textStyle(), "Standard");
}

TEST_P(RareFields, NegativeZeroIsNotTakenForTheDefault) {
    XqDbDatabase db(false);
    auto t = Make<XqDbText>(GetParam(), db);
    t->setAlignmentPoint({-0.0, 0, 0});
    EXPECT_TRUE(t->rareFieldsMade());
    EXPECT_TRUE(SameBits(t->alignmentPoint().x, -0.0));
    auto r = Make<XqDbBlockReference>(GetParam(), db);
    r->setNormal({0, -0.0, 1});
    EXPECT_TRUE(r->rareFieldsMade());
    EXPECT_TRUE(SameBits(r->normal().y, -0.0));
    EXPECT_TRUE(SameBits(r->scaleFactors().x, 1.0));
}

// A text's height of position and rotation are kept apart too: a flat,
// upright text makes no block; either set is read back with the position's
// own x and y, which stay in the text, and a rotated text's box turns.
TEST_P(RareFields, TextPositionHeightAndRotationKeptApart) {
    XqDbDatabase db(false);
    auto t = Make<XqDbAttribute>(GetParam(), db);
    t->setPosition({3, 4, 0});
    t->setRotation(0.0);
    EXPECT_FALSE(t->rareFieldsMade());
    EXPECT_EQ(t->position().x, 3.0);
    EXPECT_EQ(t->position().y, 4.0);
    EXPECT_EQ(t->position().z, 0.0);
    t->setTextString("AB");
    t->setHeight(2.0);
    XqDbExtents flat;
    ASSERT_TRUE(t->getGeomExtents(flat));
    t->setRotation(std::numbers::pi / 2);
    EXPECT_TRUE(t->rareFieldsMade());
    EXPECT_EQ(t->rotation(), std::numbers::pi / 2);
    EXPECT_EQ(t->position().x, 3.0);
    XqDbExtents turned;
    ASSERT_TRUE(t->getGeomExtents(turned));
    EXPECT_NEAR(turned.maxPoint.x - turned.minPoint.x, flat.maxPoint.y - flat.minPoint.y, 1e-9);
    EXPECT_NEAR(turned.maxPoint.y - turned.minPoint.y, flat.maxPoint.x - flat.minPoint.x, 1e-9);
    t->setPosition({5, 6, -0.0});
    EXPECT_TRUE(SameBits(t->position().z, -0.0));
    EXPECT_EQ(t->position().y, 6.0);
    EXPECT_EQ(t->rotation(), std::numbers::pi / 2);
    t->setPosition({5, 6, 2.5});
    EXPECT_EQ(t->position().z, 2.5);
    EXPECT_EQ(turned.minPoint.z, 0.0);
    XqDbExtents raised;
    ASSERT_TRUE(t->getGeomExtents(raised));
    EXPECT_EQ(raised.minPoint.z, 2.5);
    // The other members of the block are not touched by them.
    EXPECT_EQ(t->widthFactor(), 1.0);
    EXPECT_EQ(t->normal().z, 1.0);
    EXPECT_EQ(t->alignmentPoint().x, 0.0);
}

TEST_P(RareFields, BlockReferenceStartsWithItsDefaultsAndKeepsEachValueSet) {
    XqDbDatabase db(false);
    auto r = Make<XqDbBlockReference>(GetParam(), db);
    EXPECT_EQ(r->scaleFactors().x, 1.0);
    EXPECT_EQ(r->scaleFactors().z, 1.0);
    EXPECT_EQ(r->normal().z, 1.0);
    r->setScaleFactors({1, 1, 1});
    r->setNormal({0, 0, 1});
    EXPECT_FALSE(r->rareFieldsMade());
    r->setScaleFactors({2, 3, 4});
    EXPECT_TRUE(r->rareFieldsMade());
    EXPECT_EQ(r->normal().z, 1.0);
    EXPECT_EQ(r->scaleFactors().y, 3.0);
    // The scale is what places block points in the world.
    r->setPosition({10, 20, 0});
    XqGePoint3d p = r->blockToWorld({1, 1, 1}, {0, 0, 0});
    EXPECT_NEAR(p.x, 12.0, 1e-12);
    EXPECT_NEAR(p.y, 23.0, 1e-12);
    EXPECT_NEAR(p.z, 4.0, 1e-12);
    r->setNormal({0, 0, -1});
    EXPECT_EQ(r->normal().z, -1.0);
    EXPECT_EQ(r->scaleFactors().x, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Objects, RareFields, ::testing::Values(Made::Heap, Made::Database),
                         [](const auto& info) { return info.param == Made::Heap ? "Heap" : "Database"; });

TEST(RareFieldsUse, AlignedTextBoxStandsOnItsAlignmentPoint) {
    XqDbText t;
    t.setTextString("AB");
    t.setHeight(2.0);
    t.setPosition({100, 100, 0});
    t.setHorizontalMode(2); // right: the run ends at the alignment point
    t.setAlignmentPoint({10, 5, 0});
    t.setWidthFactor(0.5);
    XqDbExtents e;
    ASSERT_TRUE(t.getGeomExtents(e));
    EXPECT_NEAR(e.maxPoint.x, 10.0, 1e-9);
    EXPECT_NEAR(e.minPoint.x, 10.0 - 2 * 0.6 * 2.0 * 0.5, 1e-9);
    EXPECT_NEAR(e.minPoint.y, 5.0, 1e-9);
}

// A drawing read and saved with the members set on every text and block
// reference, and then with some of them back at their defaults, reads back
// with the values set.
TEST(RareFieldsUse, SetValuesAndDefaultsSetAgainSurviveASave) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk) << db.lastError();
    XqDbAttribute* aligned = FindAttribute(db, "NAME", "K1");
    ASSERT_NE(aligned, nullptr);
    EXPECT_NEAR(aligned->alignmentPoint().x, 97.0, 1e-12); // as the file has it
    EXPECT_TRUE(aligned->rareFieldsMade());

    std::size_t texts = 0, refs = 0;
    for (const auto& o : db.objects()) {
        if (auto* t = XqDbText::cast(o.get())) {
            ++texts;
            t->setAlignmentPoint({1.5, 2.5, 0});
            t->setHorizontalMode(1);
            t->setVerticalMode(3);
            t->setWidthFactor(0.75);
        } else if (auto* r = XqDbBlockReference::cast(o.get())) {
            ++refs;
            r->setScaleFactors({2, 2, 2});
            r->setNormal({0, 0, -1});
        }
    }
    ASSERT_GT(texts, 0u);
    ASSERT_GT(refs, 0u);
    std::string out = dir.file("set.dxf");
    XqDbDatabase back(false);
    ASSERT_TRUE(SavedAndReadBack(db, out, back));
    for (const auto& o : back.objects()) {
        if (auto* t = XqDbText::cast(o.get())) {
            EXPECT_NEAR(t->alignmentPoint().x, 1.5, 1e-12);
            EXPECT_NEAR(t->alignmentPoint().y, 2.5, 1e-12);
            EXPECT_EQ(t->horizontalMode(), 1);
            EXPECT_EQ(t->widthFactor(), 0.75);
            EXPECT_EQ(t->normal().z, 1.0);
            EXPECT_EQ(t->verticalMode(), 3);
        } else if (auto* r = XqDbBlockReference::cast(o.get())) {
            EXPECT_EQ(r->scaleFactors().y, 2.0);
            EXPECT_EQ(r->normal().z, -1.0);
        }
    }

    // Back at the defaults.
    for (const auto& o : back.objects()) {
        if (auto* t = XqDbText::cast(o.get())) {
            t->setWidthFactor(1.0);
        } else if (auto* r = XqDbBlockReference::cast(o.get())) {
            r->setScaleFactors({1, 1, 1});
            r->setNormal({0, 0, 1});
        }
    }
    std::string again = dir.file("defaults.dxf");
    XqDbDatabase third(false);
    ASSERT_TRUE(SavedAndReadBack(back, again, third));
    for (const auto& o : third.objects()) {
        if (auto* t = XqDbText::cast(o.get())) {
            EXPECT_EQ(t->widthFactor(), 1.0);
            EXPECT_EQ(t->horizontalMode(), 1);
        } else if (auto* r = XqDbBlockReference::cast(o.get())) {
            EXPECT_EQ(r->scaleFactors().x, 1.0);
            EXPECT_EQ(r->normal().z, 1.0);
            EXPECT_FALSE(r->rareFieldsMade()); // the defaults as read make no block
        }
    }
}

// An object's extended data goes with it: a later object (which may get the
// same memory) starts without any, and each object's data is its own.
TEST(ExtendedDataBeside, GoesWithItsObject) {
    for (int round = 0; round < 4; ++round) {
        auto line = std::make_unique<XqDbLine>();
        EXPECT_TRUE(line->xdata().empty()) << round;
        EXPECT_FALSE(line->hasXData("APP"));
        line->setXDataOf("APP", {{1000, "round " + std::to_string(round)}});
        ASSERT_EQ(line->xdataOf("APP").size(), 1u);
    }
    XqDbLine a, b;
    a.setXDataOf("APP", {{1000, "a"}});
    b.setXDataOf("APP", {{1000, "b"}});
    a.setXDataOf("APP", {});
    EXPECT_TRUE(a.xdata().empty());
    ASSERT_EQ(b.xdataOf("APP").size(), 1u);
    EXPECT_EQ(b.xdataOf("APP")[0].value, "b");

    // Made in a database's memory and added: its database knows the application,
    // and closing the database drops the data with the object.
    {
        XqDbDatabase db(false);
        auto line = db.newObject<XqDbLine>();
        line->setXDataFromFile({{1001, "READ"}, {1000, "x"}});
        XqDbObjectId id = db.addObjectFromFile(std::move(line), XqDbObjectId(), 0x40);
        EXPECT_TRUE(db.mayHoldExtendedData("read"));
        EXPECT_EQ(id.object()->xdataOf("READ")[0].value, "x");
    }
    XqDbDatabase db(false);
    auto fresh = db.newObject<XqDbLine>();
    EXPECT_TRUE(fresh->xdata().empty());
}

// Members kept beside the objects go with their object: an object made later
// (which may get the same memory) starts with the initial values, each
// object's block is its own, and the block and extended data of one object
// do not touch each other.
TEST(FieldsBeside, GoWithTheirObject) {
    for (int round = 0; round < 4; ++round) {
        auto line = std::make_unique<XqDbLine>();
        EXPECT_FALSE(line->rareFieldsMade()) << round;
        EXPECT_EQ(line->startPoint().z, 0.0) << round;
        line->setStartPoint({1, 2, 1.0 + round});
        auto pl = std::make_unique<XqDbPolyline>();
        EXPECT_FALSE(pl->rareFieldsMade()) << round;
        EXPECT_EQ(pl->constantWidth(), -1.0) << round;
        pl->setElevation(-2.0 * round - 1);
        // A text's block is a large one, in a table of its own.
        auto text = std::make_unique<XqDbAttribute>();
        EXPECT_FALSE(text->rareFieldsMade()) << round;
        EXPECT_EQ(text->rotation(), 0.0) << round;
        EXPECT_EQ(text->normal().z, 1.0) << round;
        text->setRotation(0.5 + round);
        text->setNormal({0, 1, 0});
    }
    // A text and a line, each with its block, each read back its own, and
    // each dropped with its object.
    for (int round = 0; round < 3; ++round) {
        auto text = std::make_unique<XqDbText>();
        auto line = std::make_unique<XqDbLine>();
        text->setPosition({1, 2, 7.0 + round});
        text->setAlignmentPoint({3, 4, 5});
        line->setEndPoint({0, 0, -1.0 - round});
        EXPECT_EQ(text->position().z, 7.0 + round);
        EXPECT_EQ(text->alignmentPoint().y, 4.0);
        EXPECT_EQ(text->widthFactor(), 1.0);
        EXPECT_EQ(line->endPoint().z, -1.0 - round);
        EXPECT_EQ(line->startPoint().z, 0.0);
        text.reset();
        EXPECT_EQ(line->endPoint().z, -1.0 - round);
        auto later = std::make_unique<XqDbText>();
        EXPECT_FALSE(later->rareFieldsMade());
        EXPECT_EQ(later->position().z, 0.0);
    }
    XqDbLine a, b;
    a.setEndPoint({0, 0, 4.0});
    b.setStartPoint({0, 0, -3.0});
    a.setXDataOf("APP", {{1000, "a"}});
    EXPECT_EQ(a.endPoint().z, 4.0);
    EXPECT_EQ(a.startPoint().z, 0.0);
    EXPECT_EQ(b.startPoint().z, -3.0);
    EXPECT_EQ(b.endPoint().z, 0.0);
    a.setXDataOf("APP", {});
    EXPECT_EQ(a.endPoint().z, 4.0);
    ASSERT_TRUE(a.xdata().empty());

    // In a database's memory, read from a file and saved: the heights come
    // back, and a line at z 0 beside them keeps no block.
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, std::string("  0\nSECTION\n  2\nENTITIES\n"
                                              "  0\nLINE\n  5\n20\n  8\n0\n 10\n1\n 20\n2\n 30\n0.5\n 11\n3\n 21\n4\n 31\n0\n"
                                              "  0\nLINE\n  5\n21\n  8\n0\n 10\n1\n 20\n2\n 30\n0\n 11\n3\n 21\n4\n 31\n-0.0\n"
                                              "  0\nLINE\n  5\n22\n  8\n0\n 10\n1\n 20\n2\n 11\n3\n 21\n4\n"
                                              "  0\nENDSEC\n  0\nEOF\n"), "z.dxf"), eOk);
    auto* raised = ByHandle<XqDbLine>(db, 0x20);
    auto* negativeZero = ByHandle<XqDbLine>(db, 0x21);
    auto* flat = ByHandle<XqDbLine>(db, 0x22);
    ASSERT_TRUE(raised && negativeZero && flat);
    EXPECT_EQ(raised->startPoint().z, 0.5);
    EXPECT_TRUE(raised->rareFieldsMade());
    EXPECT_TRUE(SameBits(negativeZero->endPoint().z, -0.0));
    EXPECT_TRUE(negativeZero->rareFieldsMade());
    EXPECT_FALSE(flat->rareFieldsMade());
    raised->setEndPoint({3, 4, 9.0});
    XqDbDatabase back(false);
    ASSERT_EQ(XqDbReadDxfText(back, XqDbWriteDxfText(db), "back.dxf"), eOk);
    EXPECT_EQ(ByHandle<XqDbLine>(back, 0x20)->startPoint().z, 0.5);
    EXPECT_EQ(ByHandle<XqDbLine>(back, 0x20)->endPoint().z, 9.0);
    EXPECT_TRUE(SameBits(ByHandle<XqDbLine>(back, 0x21)->endPoint().z, -0.0));
    EXPECT_FALSE(ByHandle<XqDbLine>(back, 0x22)->rareFieldsMade());
}

} // namespace

// A polyline keeps its vertices' bulges and widths apart, made only once one
// of them is not 0: every reader sees the same vertices either way, in order,
// through inserts and removals, with the sign of a zero kept.
TEST_P(RareFields, PolylineShapesMadeOnlyOnceNeededAndKeptInStepWithThePoints) {
    XqDbDatabase db(false);
    auto pl = Make<XqDbPolyline>(GetParam(), db);
    EXPECT_TRUE(pl->vertices().empty());
    EXPECT_EQ(pl->vertices().begin(), pl->vertices().end());
    pl->addVertexAt(0, {0, 0}, 0.0, -1.0, -1.0); // -1: no width of its own
    pl->addVertexAt(1, {10, 0});
    pl->setWidthsAt(1, 0.0, -1.0);
    EXPECT_FALSE(pl->shapesMade());
    // A bulge inserted before the last vertex: the others stay plain.
    pl->addVertexAt(1, {5, 5}, 0.5);
    EXPECT_TRUE(pl->shapesMade());
    ASSERT_EQ(pl->numVerts(), 3u);
    const double xs[] = {0, 5, 10}, bulges[] = {0, 0.5, 0};
    std::size_t i = 0;
    for (const XqDbPolyline::Vertex& v : pl->vertices()) {
        ASSERT_LT(i, 3u);
        EXPECT_EQ(v.point.x, xs[i]);
        EXPECT_EQ(v.bulge, bulges[i]);
        EXPECT_EQ(v.startWidth, 0.0);
        EXPECT_EQ(pl->vertices()[i].point.y, pl->pointAt(static_cast<unsigned>(i)).y);
        ++i;
    }
    EXPECT_EQ(i, 3u);
    pl->setWidthsAt(2, 1.0, 2.0);
    pl->removeVertexAt(0);
    ASSERT_EQ(pl->numVerts(), 2u);
    EXPECT_EQ(pl->vertices()[0].point.x, 5.0);
    EXPECT_EQ(pl->vertices()[0].bulge, 0.5);
    EXPECT_EQ(pl->vertices()[1].point.x, 10.0);
    EXPECT_EQ(pl->vertices()[1].startWidth, 1.0);
    EXPECT_EQ(pl->vertices()[1].endWidth, 2.0);
    pl->addVertexAt(7, {20, 0}); // past the end: appended, plain
    EXPECT_EQ(pl->vertices()[2].point.x, 20.0);
    EXPECT_EQ(pl->vertices()[2].bulge, 0.0);
    EXPECT_THROW(pl->setWidthsAt(3, 1.0, 1.0), std::out_of_range);
    EXPECT_THROW(pl->pointAt(3), std::out_of_range);

    // -0 is not 0: its sign is kept.
    auto other = Make<XqDbPolyline>(GetParam(), db);
    other->addVertexAt(0, {1, 1}, -0.0);
    EXPECT_TRUE(other->shapesMade());
    EXPECT_TRUE(SameBits(other->vertices()[0].bulge, -0.0));
}

// The points and shapes share one block that grows: through a long run of
// edits, made by hand and as a read makes them, a polyline gives every
// vertex as a plain list of them holds it, in the heap and in a database's
// memory; once it has no vertex left its next plain vertices keep no shapes.
TEST_P(RareFields, PolylineVerticesFollowAPlainListThroughEveryEdit) {
    using Vertex = XqDbPolyline::Vertex;
    XqDbDatabase db(false);
    auto pl = Make<XqDbPolyline>(GetParam(), db);
    std::vector<Vertex> model;
    std::mt19937 random(7);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    // Shapes: mostly 0, sometimes -0 or a value.
    auto shape = [&] {
        const unsigned k = pick(8);
        return k == 0 ? 0.75 : k == 1 ? -0.0 : 0.0;
    };
    auto same = [&](int step) {
        ASSERT_EQ(pl->numVerts(), model.size()) << step;
        ASSERT_EQ(pl->vertices().size(), model.size()) << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            const Vertex v = pl->vertices()[i];
            EXPECT_EQ(v.point.x, model[i].point.x) << step << ' ' << i;
            EXPECT_EQ(v.point.y, model[i].point.y) << step << ' ' << i;
            EXPECT_TRUE(SameBits(v.bulge, model[i].bulge)) << step << ' ' << i;
            EXPECT_TRUE(SameBits(v.startWidth, model[i].startWidth)) << step << ' ' << i;
            EXPECT_TRUE(SameBits(v.endWidth, model[i].endWidth)) << step << ' ' << i;
            EXPECT_EQ(pl->pointAt(static_cast<unsigned>(i)).x, model[i].point.x);
        }
        EXPECT_THROW(pl->pointAt(static_cast<unsigned>(model.size())), std::out_of_range);
    };
    for (int step = 0; step < 3000; ++step) {
        const double x = step, y = -step;
        switch (pick(step < 1500 ? 7 : 8)) { // later on, more removals
        case 0:
        case 1: {
            const unsigned at = pick(static_cast<unsigned>(model.size()) + 2); // past the end appends
            const Vertex v{{x, y}, shape(), shape(), shape()};
            pl->addVertexAt(at, v.point, v.bulge, v.startWidth, v.endWidth);
            model.insert(model.begin() + std::min<std::size_t>(at, model.size()), v);
            break;
        }
        case 2: { // as a read appends a vertex and then its members
            pl->appendVertexForFile(x);
            EXPECT_TRUE(pl->setLastYForFile(y));
            Vertex v{{x, y}};
            const double b = shape(), w = shape();
            EXPECT_TRUE(pl->setLastShapeForFile(XqDbPolyline::Shape::Bulge, b));
            EXPECT_TRUE(pl->setLastShapeForFile(XqDbPolyline::Shape::EndWidth, w));
            v.bulge = b;
            v.endWidth = w;
            model.push_back(v);
            break;
        }
        case 3:
            if (!model.empty()) {
                const unsigned at = pick(static_cast<unsigned>(model.size()));
                const double w = shape();
                pl->setWidthsAt(at, w, 2.0 * w);
                model[at].startWidth = w;
                model[at].endWidth = 2.0 * w;
            }
            break;
        case 4:
            if (pick(4) == 0) {
                const double width = pick(2) ? 1.5 : pick(2) ? -1.0 : 0.0;
                pl->setSegment({x, y}, {y, x}, width);
                const double kept = width < 0.0 ? 0.0 : width;
                model = {Vertex{{x, y}, 0.0, kept, kept}, Vertex{{y, x}}};
            }
            break;
        case 5:
            if (pick(8) == 0) pl->reserveVerticesForFile(model.size() + pick(40));
            break;
        default:
            if (!model.empty()) {
                const unsigned at = pick(static_cast<unsigned>(model.size()));
                pl->removeVertexAt(at);
                model.erase(model.begin() + at);
            }
            pl->removeVertexAt(static_cast<unsigned>(model.size())); // past the end: nothing
            break;
        }
        same(step);
        if (HasFailure()) return;
    }
    // Emptied, then given plain vertices: no shapes, all 0.
    while (pl->numVerts() > 0) pl->removeVertexAt(0);
    pl->addVertexAt(0, {1, 2});
    pl->appendVertexForFile(3);
    EXPECT_FALSE(pl->shapesMade());
    EXPECT_EQ(pl->vertices()[1].bulge, 0.0);
    EXPECT_EQ(pl->vertices()[0].startWidth, 0.0);
    // A segment without width after one with: no shapes; with width, the
    // first vertex's.
    pl->setSegment({0, 0}, {1, 0}, 2.0);
    EXPECT_TRUE(pl->shapesMade());
    pl->setSegment({0, 0}, {1, 0}, 0.0);
    EXPECT_FALSE(pl->shapesMade());
    pl->setSegment({0, 0}, {4, 0}, 0.5);
    pl->addVertexAt(2, {4, 4});
    ASSERT_EQ(pl->numVerts(), 3u);
    EXPECT_EQ(pl->vertices()[0].endWidth, 0.5);
    EXPECT_EQ(pl->vertices()[1].startWidth, 0.0);
    EXPECT_EQ(pl->vertices()[2].point.y, 4.0);
}

// Read from a file: a polyline without bulges or widths keeps no shapes; one
// whose later vertex has them keeps every vertex's; the height of one and
// the constant width of the other are theirs, and both save and read back
// the same, written from their fields.
TEST(RareFieldsUse, PolylineShapesReadSavedAndReadBack) {
    const std::string text =
        "  0\nSECTION\n  2\nENTITIES\n"
        "  0\nLWPOLYLINE\n  5\n10\n  8\n0\n 90\n3\n 70\n0\n 38\n-3.5\n"
        " 10\n0.0\n 20\n0.0\n 10\n5.0\n 20\n1.0\n 40\n0.5\n 41\n0.25\n 10\n10.0\n 20\n-2.0\n 42\n-0.0\n"
        "  0\nLWPOLYLINE\n  5\n11\n  8\n0\n 43\n0.75\n 10\n1\n 20\n2\n 42\n0.0\n 10\n3\n 20\n4\n"
        "  0\nENDSEC\n  0\nEOF\n";
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, text, "p.dxf"), eOk) << db.lastError();
    auto check = [](XqDbDatabase& d) {
        auto* shaped = ByHandle<XqDbPolyline>(d, 0x10);
        auto* plain = ByHandle<XqDbPolyline>(d, 0x11);
        ASSERT_NE(shaped, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(shaped->shapesMade());
        EXPECT_FALSE(plain->shapesMade());
        EXPECT_EQ(shaped->constantWidth(), -1.0);
        EXPECT_EQ(shaped->elevation(), -3.5);
        EXPECT_EQ(plain->constantWidth(), 0.75);
        EXPECT_EQ(plain->elevation(), 0.0);
        ASSERT_EQ(shaped->numVerts(), 3u);
        EXPECT_EQ(shaped->vertices()[0].startWidth, 0.0);
        EXPECT_EQ(shaped->vertices()[1].point.y, 1.0);
        EXPECT_EQ(shaped->vertices()[1].startWidth, 0.5);
        EXPECT_EQ(shaped->vertices()[1].endWidth, 0.25);
        EXPECT_EQ(shaped->vertices()[2].point.y, -2.0);
        EXPECT_EQ(shaped->vertices()[2].endWidth, 0.0);
        ASSERT_EQ(plain->numVerts(), 2u);
        EXPECT_EQ(plain->vertices()[1].point.x, 3.0);
        EXPECT_EQ(plain->vertices()[1].point.y, 4.0);
    };
    check(db);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SameBits(ByHandle<XqDbPolyline>(db, 0x10)->vertices()[2].bulge, -0.0));
    for (std::uint64_t h : {0x10, 0x11}) { // written from the fields
        auto* pl = ByHandle<XqDbPolyline>(db, h);
        pl->setElevation(pl->elevation());
    }
    XqDbDatabase back(false);
    ASSERT_TRUE(SavedAndReadBack(db, dir.file("p.dxf"), back));
    check(back);
}

// A polyline keeps its constant width and its height apart: their first
// values keep no block; either set to another (-0 too) is kept with the
// other's own, and its extents use both.
TEST_P(RareFields, PolylineWidthAndHeightKeptApartOnlyOnceSet) {
    XqDbDatabase db(false);
    auto pl = Make<XqDbPolyline>(GetParam(), db);
    EXPECT_EQ(pl->constantWidth(), -1.0);
    EXPECT_EQ(pl->elevation(), 0.0);
    pl->clearModified();
    pl->setConstantWidth(-1.0);
    pl->setElevation(0.0);
    EXPECT_FALSE(pl->rareFieldsMade());
    EXPECT_TRUE(pl->isModified());
    pl->setElevation(-0.0);
    EXPECT_TRUE(pl->rareFieldsMade());
    EXPECT_TRUE(SameBits(pl->elevation(), -0.0));
    EXPECT_EQ(pl->constantWidth(), -1.0);
    pl->setConstantWidth(0.5);
    pl->setElevation(2.0);
    EXPECT_EQ(pl->constantWidth(), 0.5);
    pl->addVertexAt(0, {1, 1});
    XqDbExtents box;
    ASSERT_TRUE(pl->getGeomExtents(box));
    EXPECT_EQ(box.minPoint.x, 0.75);
    EXPECT_EQ(box.maxPoint.y, 1.25);
    EXPECT_EQ(box.minPoint.z, 2.0);
    EXPECT_EQ(box.maxPoint.z, 2.0);
}

// A line keeps the heights of its ends apart: both 0 keep no block; either
// set to another value (-0 too) is kept with the other end's own.
TEST_P(RareFields, LineHeightsKeptApartOnlyOnceNotZero) {
    XqDbDatabase db(false);
    auto line = Make<XqDbLine>(GetParam(), db);
    line->setStartPoint({1, 2, 0});
    line->setEndPoint({3, 4, 0});
    EXPECT_FALSE(line->rareFieldsMade());
    EXPECT_EQ(line->startPoint().y, 2.0);
    EXPECT_EQ(line->endPoint().x, 3.0);
    line->setEndPoint({3, 4, -0.0});
    EXPECT_TRUE(line->rareFieldsMade());
    EXPECT_TRUE(SameBits(line->endPoint().z, -0.0));
    EXPECT_TRUE(SameBits(line->startPoint().z, 0.0));
    line->setStartPoint({5, 6, 7.5});
    EXPECT_EQ(line->startPoint().z, 7.5);
    EXPECT_EQ(line->startPoint().x, 5.0);
    EXPECT_TRUE(SameBits(line->endPoint().z, -0.0));
    XqDbExtents e;
    ASSERT_TRUE(line->getGeomExtents(e));
    EXPECT_EQ(e.maxPoint.z, 7.5);
    EXPECT_EQ(e.minPoint.z, 0.0);
}
