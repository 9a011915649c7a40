// Records read one after another keep what is theirs: the reader carries
// lists and texts from record to record (the attributes of the block
// reference being read, the owner text last read), and none of it may leak
// into the next record.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDxfCommon.h"
#include "platform/cad/db/XqDbEntities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Insert(const std::string& handle, const std::vector<std::string>& attributes, bool follow = true) {
    std::string s = "  0\nINSERT\n  5\n" + handle + "\n";
    if (follow) s += " 66\n1\n";
    s += "  2\nCOIL\n";
    if (!follow) return s;
    for (std::size_t i = 0; i < attributes.size(); ++i)
        s += "  0\nATTRIB\n  5\n" + attributes[i] + "\n  2\nTAG" + std::to_string(i) + "\n  1\n" + attributes[i] + "\n";
    return s + "  0\nSEQEND\n";
}

// Block references of 3, 0, 1 and 2 attributes, one without any (no 66),
// another after it: each has exactly its own, in file order.
TEST(DxfRecordSequence, EveryBlockReferenceHasItsOwnAttributes) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> refs = {
        {"A0", {"B1", "B2", "B3"}}, {"A1", {}}, {"A2", {"C1"}}, {"A3", {"D1", "D2"}}};
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    for (const auto& [handle, attributes] : refs) text += Insert(handle, attributes);
    text += Insert("A4", {}, false) + Insert("A5", {"E1"});
    text += "  0\nENDSEC\n  0\nEOF\n";
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, text, "refs.dxf"), eOk) << db.lastError();
    auto attributesOf = [&](std::uint64_t handle) {
        std::vector<std::string> out;
        auto* ref = XqDbBlockReference::cast(db.objectFromHandle(XqDbHandle(handle)));
        EXPECT_NE(ref, nullptr) << std::hex << handle;
        if (!ref) return out;
        for (XqDbObjectId id : ref->attributeIds()) {
            auto* a = XqDbAttribute::cast(id.object());
            EXPECT_NE(a, nullptr);
            if (!a) continue;
            EXPECT_EQ(a->ownerId(), ref->objectId()) << a->textString();
            out.push_back(a->textString());
        }
        return out;
    };
    for (const auto& [handle, attributes] : refs) EXPECT_EQ(attributesOf(std::stoull(handle, nullptr, 16)), attributes) << handle;
    EXPECT_EQ(attributesOf(0xA4), std::vector<std::string>());
    EXPECT_EQ(attributesOf(0xA5), std::vector<std::string>({"E1"}));
}

// Objects whose owner texts change from record to record, come back to one
// read before, and differ only in case or in a digit: each is owned by the
// object its own text names.
TEST(DxfRecordSequence, EveryObjectHasTheOwnerItsTextNames) {
    struct Object {
        const char* handle;
        const char* owner; // nullptr: none
    };
    const Object objects[] = {{"C", nullptr}, {"D", "C"},  {"E", "D"}, {"F", "C"},  {"10", "D"},
                              {"11", "d"},     {"12", "10"}, {"13", "11"}, {"14", "11"}};
    std::string text = "  0\nSECTION\n  2\nOBJECTS\n";
    for (const Object& o : objects) {
        text += "  0\nDICTIONARY\n  5\n" + std::string(o.handle) + "\n";
        if (o.owner) text += "330\n" + std::string(o.owner) + "\n";
    }
    text += "  0\nENDSEC\n  0\nEOF\n";
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, text, "owners.dxf"), eOk) << db.lastError();
    for (const Object& o : objects) {
        XqDbObject* object = db.objectFromHandle(XqDbHandle(std::stoull(o.handle, nullptr, 16)));
        ASSERT_NE(object, nullptr) << o.handle;
        XqDbObjectId expected = o.owner ? db.idFromHandle(XqDbHandle(std::stoull(o.owner, nullptr, 16))) : XqDbObjectId();
        if (o.owner) {
            ASSERT_FALSE(expected.isNull()) << o.owner;
        }
        EXPECT_EQ(object->ownerId(), expected) << o.handle;
    }
}

} // namespace
