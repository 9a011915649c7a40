// What an object keeps in few bytes: its database as a number, its handle
// in 4 bytes when it is below the mark of those kept beside the objects.
// Objects on both sides of that mark, and databases whose numbers are given
// back and taken again, must answer as before.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDatabaseNumbers.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbEntities.h"
#include "dxf_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using dxftest::SavedAndReadBack;
using dxftest::ScratchDir;

// Handles about the 4-byte mark (UINT32_MAX), and the largest a file gives.
const std::uint64_t kHandles[] = {0x2A, 0xFFFFFFFEULL, 0xFFFFFFFFULL, 0x100000000ULL, 0x123456789ABULL,
                                  0xFFFFFFFFFFFFFFF0ULL};

std::string DrawingOfLines() {
    std::string text = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1024\n  0\nENDSEC\n"
                       "  0\nSECTION\n  2\nENTITIES\n";
    for (std::uint64_t h : kHandles)
        text += "  0\nLINE\n  5\n" + xqdxf::FormatHandle(h) + "\n  8\nWIRE\n 10\n1.0\n 20\n2.0\n 11\n3.0\n 21\n4.0\n";
    return text + "  0\nENDSEC\n  0\nEOF\n";
}

TEST(ObjectWords, HandlesOnBothSidesOfTheMarkReadFoundAndWrittenBack) {
    XqDbDatabase db(false);
    const std::string text = DrawingOfLines();
    ASSERT_EQ(XqDbReadDxfText(db, text, "lines.dxf"), eOk) << db.lastError();
    for (std::uint64_t h : kHandles) {
        XqDbObject* object = db.objectFromHandle(XqDbHandle(h));
        ASSERT_NE(object, nullptr) << std::hex << h;
        EXPECT_EQ(object->handle().value(), h) << std::hex << h;
        EXPECT_EQ(object->objectId().handle().value(), h) << std::hex << h;
        EXPECT_EQ(object->database(), &db);
        auto* line = XqDbLine::cast(object);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->endPoint().x, 3.0);
        // Written from its fields at the save below, its handle with them.
        line->setStartPoint({static_cast<double>(h % 1000), 0, 0});
    }
    ScratchDir dir;
    XqDbDatabase back(false);
    ASSERT_TRUE(SavedAndReadBack(db, dir.file("lines.dxf"), back));
    for (std::uint64_t h : kHandles) {
        auto* line = XqDbLine::cast(back.objectFromHandle(XqDbHandle(h)));
        ASSERT_NE(line, nullptr) << std::hex << h;
        EXPECT_EQ(line->handle().value(), h);
        EXPECT_EQ(line->startPoint().x, static_cast<double>(h % 1000));
    }
    // The next handle follows the largest (and those the read gave the
    // tables it made); the object added after them gets it.
    const std::uint64_t seed = db.handseed().value();
    EXPECT_GT(seed, 0xFFFFFFFFFFFFFFF0ULL);
    const XqDbObjectId added = db.addObject(std::make_unique<XqDbLine>(), db.modelSpaceId());
    EXPECT_EQ(added.handle().value(), seed);
    EXPECT_EQ(db.idFromHandle(added.handle()), added);
}

TEST(ObjectWords, AHandleMovesAcrossTheMarkBothWays) {
    // An object given one handle after another (as the database's adapter
    // does for one read without a handle), on both sides of the mark.
    XqDbDatabase db(false);
    XqDbLine line;
    const std::uint64_t order[] = {0, 5, 0xFFFFFFFFULL, 0x100000000ULL, 7, 0xFFFFFFFEULL, 0x1FFFFFFFFULL, 0};
    for (std::uint64_t h : order) {
        line.attachToDatabase(&db, XqDbHandle(h));
        EXPECT_EQ(line.handle().value(), h) << std::hex << h;
        EXPECT_EQ(line.database(), &db);
    }
    // Left with a handle apart: the destructor takes it away (seen under the
    // address sanitizer as no leak, and by a new object at the same place).
    line.attachToDatabase(&db, XqDbHandle(0x100000000ULL));
}

TEST(ObjectWords, ANumberGivenBackGoesToTheNextDatabase) {
    EXPECT_EQ(XqDbDatabaseNumbers::of(0), nullptr);
    auto first = std::make_unique<XqDbDatabase>(true);
    auto second = std::make_unique<XqDbDatabase>(true);
    ASSERT_NE(first->number(), 0u);
    ASSERT_NE(second->number(), 0u);
    ASSERT_NE(first->number(), second->number());
    EXPECT_EQ(XqDbDatabaseNumbers::of(first->number()), first.get());
    EXPECT_EQ(first->modelSpace()->database(), first.get());
    EXPECT_EQ(second->modelSpace()->database(), second.get());
    const std::uint32_t freed = first->number();
    first.reset();
    EXPECT_EQ(XqDbDatabaseNumbers::of(freed), nullptr);
    // The freed number is taken again, by a database whose objects find it.
    auto third = std::make_unique<XqDbDatabase>(true);
    EXPECT_EQ(third->number(), freed);
    EXPECT_EQ(third->modelSpace()->database(), third.get());
    EXPECT_EQ(second->modelSpace()->database(), second.get());
    // Many at once: each its own number.
    std::vector<std::unique_ptr<XqDbDatabase>> many;
    for (int i = 0; i < 100; ++i) many.push_back(std::make_unique<XqDbDatabase>(true));
    for (const auto& db : many) {
        EXPECT_EQ(db->modelSpace()->database(), db.get());
        EXPECT_EQ(db->modelSpaceId().database(), db.get());
    }
    // An object outside any database has none.
    XqDbLine loose;
    EXPECT_EQ(loose.database(), nullptr);
    EXPECT_TRUE(loose.objectId().isNull());
}

} // namespace
