// The handle table with a slot for each handle below the room asked for
// before a read, beside its hashed slots for every other handle: the same
// answers as a plain map, whichever part a handle falls in.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbHandleTable.h"
#include "platform/cad/db/XqDbObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<XqDbObject> Carrying(std::uint64_t handle) {
    auto object = std::make_unique<XqDbObject>();
    object->attachToDatabase(nullptr, XqDbHandle(handle));
    return object;
}

struct RoomCase {
    const char* name;
    std::size_t reserveBefore; // 0: none
    bool reserveAfterFirst;    // asked for room once a handle is taken
};

class HandleTableRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(HandleTableRoom, AnswersAsAMapDoes) {
    const RoomCase& setup = GetParam();
    XqDbHandleTable table;
    if (setup.reserveBefore) table.reserve(setup.reserveBefore);
    std::map<std::uint64_t, XqDbObject*> model; // null: reserved without an object
    std::vector<std::unique_ptr<XqDbObject>> objects;
    auto check = [&](std::uint64_t h) {
        auto it = model.find(h);
        ASSERT_EQ(table.contains(h), it != model.end()) << h;
        ASSERT_EQ(table.object(h), it == model.end() ? nullptr : it->second) << h;
    };
    // Handles on both sides of twice the room (200 for 100), the edges among them.
    const std::uint64_t handles[] = {1, 2, 3, 198, 199, 200, 201, 5000, 0x100000001ULL, 150, 7, 64, 65};
    bool first = true;
    for (std::uint64_t h : handles) {
        const bool reserveOnly = h % 3 == 0;
        objects.push_back(reserveOnly ? nullptr : Carrying(h));
        XqDbObject* o = objects.back().get();
        ASSERT_TRUE(table.insert(h, o)) << h;
        model[h] = o;
        EXPECT_FALSE(table.insert(h, o)) << h;       // taken
        EXPECT_FALSE(table.insert(h, nullptr)) << h; // taken
        if (first && setup.reserveAfterFirst) table.reserve(100);
        first = false;
    }
    EXPECT_FALSE(table.insert(0, nullptr)); // 0 is no handle
    EXPECT_EQ(table.size(), model.size());
    for (std::uint64_t h = 0; h < 260; ++h) check(h);
    for (std::uint64_t h : handles) check(h);
    check(0x100000000ULL);

    // A reserved handle gets its object, a taken one another object, a free
    // one is reserved by a null assign; the count grows only for new handles.
    for (std::uint64_t h : handles) {
        if (h % 3 != 0) continue;
        objects.push_back(Carrying(h));
        table.assign(h, objects.back().get());
        model[h] = objects.back().get();
    }
    objects.push_back(Carrying(2));
    table.assign(2, objects.back().get());
    model[2] = objects.back().get();
    table.assign(11, nullptr);
    model[11] = nullptr;
    table.assign(202, nullptr);
    model[202] = nullptr;
    table.assign(11, nullptr); // already taken: stays reserved
    objects.push_back(Carrying(12));
    table.assign(12, objects.back().get());
    model[12] = objects.back().get();
    EXPECT_EQ(table.size(), model.size());
    for (std::uint64_t h = 0; h < 260; ++h) check(h);
    for (std::uint64_t h : handles) check(h);

    table.clear();
    EXPECT_EQ(table.size(), 0u);
    for (std::uint64_t h : handles) EXPECT_FALSE(table.contains(h)) << h;
    // After a clear the table takes handles again, with or without room.
    table.reserve(10);
    auto again = Carrying(5);
    EXPECT_TRUE(table.insert(5, again.get()));
    EXPECT_EQ(table.object(5), again.get());
    EXPECT_EQ(table.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Room, HandleTableRoom,
                         ::testing::Values(RoomCase{"NoRoom", 0, false}, RoomCase{"RoomBefore", 100, false},
                                           RoomCase{"RoomAfterFirst", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
