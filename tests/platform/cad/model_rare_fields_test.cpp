// Members of texts and block references that are almost always at their
// first values are kept apart: every reader sees the same values whether the
// block of them is made or not, in the heap or in a database's memory, and a
// save writes what was set. Extended data is kept beside the objects.

#include "dxf_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <memory>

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

} // namespace
