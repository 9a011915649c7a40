// Drawings with the oddities of other writers (tests/fixtures/dxf/odd, made by
// make_odd.py there): each one saved unchanged comes back byte for byte, and
// saved with a change it reads back with the change.

#include "dxf_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace dxftest;

namespace {

std::string Odd(const std::string& name) { return Fixture("odd/" + name + ".dxf"); }

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The code and value of each $HANDSEED of a file written with LF line ends.
std::vector<std::pair<std::string, std::string>> HandSeeds(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = text.find("\n$HANDSEED\n"); at != std::string::npos; at = text.find("\n$HANDSEED\n", at + 1)) {
        std::size_t code = at + 11, value = text.find('\n', code) + 1;
        out.emplace_back(text.substr(code, value - code - 1), text.substr(value, text.find('\n', value) - value));
    }
    return out;
}

std::uint64_t Hex(const std::string& s) { return std::stoull(s, nullptr, 16); }

// A line from (0, 0) to (7, 7) in model space: a change that needs a new handle.
XqDbObjectId AddLine(XqDbDatabase& db) {
    auto* line = new XqDbLine;
    line->setDatabaseDefaults(&db);
    line->setEndPoint({7, 7, 0});
    XqDbObjectId id;
    EXPECT_EQ(db.modelSpace()->appendEntity(line, id), eOk);
    return id;
}

XqDbLine* AddedLine(XqDbDatabase& db) {
    for (const XqDbObjectId& id : db.modelSpace()->entityIds())
        if (auto* l = XqDbLine::cast(id.object()); l && l->endPoint().x == 7.0) return l;
    return nullptr;
}

struct OddCase {
    const char* name;
    std::function<void(XqDbDatabase&)> read;   // what the read gives
    std::function<void(XqDbDatabase&)> change; // made before the second save
    // The changed file and the drawing read back from it.
    std::function<void(const std::string& saved, XqDbDatabase& back)> check;
};

void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

void NoCheck(XqDbDatabase&) {}

void Recolour(XqDbDatabase& db) { ByHandle<XqDbLine>(db, 0x30)->setColorIndex(6); }
void Recoloured(const std::string&, XqDbDatabase& back) { EXPECT_EQ(ByHandle<XqDbLine>(back, 0x30)->colorIndex(), 6); }

void ChangeText(XqDbDatabase& db, const std::string& text) { ByHandle<XqDbText>(db, 0x34)->setTextString(text); }
void TextIs(XqDbDatabase& db, const std::string& text) { EXPECT_EQ(ByHandle<XqDbText>(db, 0x34)->textString(), text); }

// Every $HANDSEED of the file written above the new line's handle, under the code it had.
void SeedsAboveTheNewLine(const std::string& saved, XqDbDatabase& back, const std::vector<std::string>& codes) {
    XqDbLine* line = AddedLine(back);
    ASSERT_NE(line, nullptr);
    auto seeds = HandSeeds(saved);
    ASSERT_EQ(seeds.size(), codes.size()) << saved.substr(0, 300);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        EXPECT_EQ(seeds[i].first, codes[i]);
        EXPECT_GT(Hex(seeds[i].second), line->handle().value());
    }
    EXPECT_GT(back.handseed().value(), line->handle().value());
}

const OddCase kCases[] = {
    {"base", NoCheck, Recolour, Recoloured},
    // A file without $HANDSEED gets one only when the save gives new handles.
    {"no_handseed", NoCheck, [](XqDbDatabase& db) { AddLine(db); },
     [](const std::string& saved, XqDbDatabase& back) { SeedsAboveTheNewLine(saved, back, {"  5"}); }},
    {"two_handseeds", [](XqDbDatabase& db) { EXPECT_GE(db.handseed().value(), 0x40u); },
     [](XqDbDatabase& db) { AddLine(db); },
     [](const std::string& saved, XqDbDatabase& back) { SeedsAboveTheNewLine(saved, back, {"  5", "  5"}); }},
    {"handseed_code_1", [](XqDbDatabase& db) { EXPECT_GE(db.handseed().value(), 0x40u); },
     [](XqDbDatabase& db) { AddLine(db); },
     [](const std::string& saved, XqDbDatabase& back) { SeedsAboveTheNewLine(saved, back, {"  1"}); }},
    // The record SPARE has no BLOCK, and gets none from a save.
    {"record_without_block", NoCheck, Recolour,
     [](const std::string& saved, XqDbDatabase& back) {
         Recoloured(saved, back);
         EXPECT_EQ(Count(saved, "\nSPARE\n"), 1u);
         EXPECT_TRUE(back.blockTable()->has("SPARE"));
     }},
    // Read as R12, the file keeps its BLOCK_RECORD table: the owners (330) of
    // its entities stay valid, also in a block made since.
    {"no_acadver", [](XqDbDatabase& db) { EXPECT_EQ(db.version(), "AC1009"); },
     [](XqDbDatabase& db) {
         Recolour(db);
         auto* block = new XqDbBlockTableRecord;
         block->setName("LAMP");
         XqDbObjectId bid, id;
         ASSERT_EQ(db.blockTable()->add(block, bid), eOk);
         auto* line = new XqDbLine;
         line->setEndPoint({4, 0, 0});
         ASSERT_EQ(block->appendEntity(line, id), eOk);
     },
     [](const std::string& saved, XqDbDatabase& back) {
         Recoloured(saved, back);
         EXPECT_EQ(back.modelSpaceId().handle().value(), 0x1Fu);
         EXPECT_EQ(ByHandle<XqDbBlockReference>(back, 0x31)->ownerId(), back.modelSpaceId());
         XqDbObjectId lamp;
         ASSERT_TRUE(back.blockTable()->getIdAt("LAMP", lamp));
         EXPECT_EQ(XqDbBlockTableRecord::cast(lamp.object())->entityIds().size(), 1u);
         EXPECT_EQ(Count(saved, "\nBLOCK_RECORD\n"), 5u); // the table and its four records
     }},
    {"utf8_bom", NoCheck, Recolour,
     [](const std::string& saved, XqDbDatabase& back) {
         Recoloured(saved, back);
         EXPECT_EQ(saved.substr(0, 7), "\xEF\xBB\xBF  0\n");
     }},
    // Attributes announced (66 1) and ended at once: the SEQEND stays while
    // the reference is written as read and goes with 66 once it is changed.
    {"insert_no_attributes", [](XqDbDatabase& db) { EXPECT_FALSE(ByHandle<XqDbBlockReference>(db, 0x31)->sequenceEnd().isNull()); },
     [](XqDbDatabase& db) { ByHandle<XqDbBlockReference>(db, 0x31)->setPosition({25, 0, 0}); },
     [](const std::string& saved, XqDbDatabase& back) {
         auto* ref = ByHandle<XqDbBlockReference>(back, 0x31);
         EXPECT_EQ(ref->position().x, 25.0);
         EXPECT_TRUE(ref->attributeIds().empty());
         EXPECT_EQ(Count(saved, "SEQEND"), 0u);
     }},
    // A repeated tag is read from its last occurrence (as ezdxf does) and a
    // change replaces every occurrence; after an embedded object (101)
    // nothing is the model's.
    {"repeated_tags",
     [](XqDbDatabase& db) {
         EXPECT_EQ(ByHandle<XqDbLine>(db, 0x30)->colorIndex(), 3);
         TextIs(db, "Other text");
         EXPECT_EQ(ByHandle<XqDbPoint>(db, 0x35)->colorIndex(), kColorByLayer);
     },
     [](XqDbDatabase& db) {
         Recolour(db);
         ChangeText(db, "New text");
         ByHandle<XqDbPoint>(db, 0x35)->setColorIndex(2);
     },
     [](const std::string& saved, XqDbDatabase& back) {
         Recoloured(saved, back);
         TextIs(back, "New text");
         EXPECT_EQ(ByHandle<XqDbPoint>(back, 0x35)->colorIndex(), 2);
         EXPECT_EQ(Count(saved, "\n 62\n6\n"), 2u);
         EXPECT_EQ(Count(saved, "\n  1\nNew text\n"), 2u);
         EXPECT_NE(saved.find("101\nEmbedded Object\n 62\n5\n"), std::string::npos);
     }},
    // The first handle counts; a change writes it over the second.
    {"repeated_handle", [](XqDbDatabase& db) { EXPECT_NE(ByHandle<XqDbLine>(db, 0x30), nullptr); }, Recolour,
     [](const std::string& saved, XqDbDatabase& back) {
         Recoloured(saved, back);
         std::string raw(ByHandle<XqDbLine>(back, 0x30)->raw().text());
         EXPECT_EQ(Count(raw, "  5\n30\n"), 2u) << raw;
         EXPECT_EQ(saved.find("  5\n0\n"), std::string::npos);
     }},
    {"ansi_1258", [](XqDbDatabase& db) { TextIs(db, "café"); }, [](XqDbDatabase& db) { ChangeText(db, "Tết café"); },
     [](const std::string&, XqDbDatabase& back) { TextIs(back, "Tết café"); }},
    // CP932 would write the yen sign as a backslash and the em dash as a
    // horizontal bar: they are escaped.
    {"ansi_932", [](XqDbDatabase& db) { TextIs(db, "電源"); }, [](XqDbDatabase& db) { ChangeText(db, "¥100—電源"); },
     [](const std::string& saved, XqDbDatabase& back) {
         TextIs(back, "¥100—電源");
         EXPECT_NE(saved.find("\n\\U+00A5100\\U+2014\x93\x64\x8C\xB9\n"), std::string::npos);
     }},
};

class OddFile : public ::testing::TestWithParam<OddCase> {};

TEST_P(OddFile, UnchangedSaveIsByteIdenticalAndAChangeReadsBack) {
    const OddCase& c = GetParam();
    ScratchDir dir;
    std::string original = Slurp(Odd(c.name));
    ASSERT_FALSE(original.empty());
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Odd(c.name)), eOk) << db.lastError();
    c.read(db);

    // Unchanged, also when saved again from the drawing read back.
    std::string copy = dir.file("copy.dxf"), again = dir.file("again.dxf");
    XqDbDatabase back(false);
    ASSERT_TRUE(SavedAndReadBack(db, copy, back));
    EXPECT_TRUE(Slurp(copy) == original) << Slurp(copy);
    c.read(back);
    ASSERT_TRUE(SavedReadably(back, again));
    EXPECT_TRUE(Slurp(again) == original);

    c.change(db);
    std::string changed = dir.file("changed.dxf");
    XqDbDatabase after(false);
    ASSERT_TRUE(SavedAndReadBack(db, changed, after));
    c.check(Slurp(changed), after);
}

// A read leaves every object as the file has it, whatever the reader set
// on it after its record (a block reference's block, a block record's
// origin) or made without a record (tables, layouts, layer "0").
::testing::AssertionResult EveryObjectUnmodified(const std::string& path) {
    XqDbDatabase db(false);
    if (db.readDxfFile(path) != eOk) return ::testing::AssertionFailure() << db.lastError();
    for (const auto& object : db.objects())
        if (object->isModified())
            return ::testing::AssertionFailure() << object->dxfName() << " " << std::hex << object->handle().value()
                                                 << " is modified after reading " << path;
    return ::testing::AssertionSuccess();
}

TEST_P(OddFile, EveryObjectIsReadUnmodified) { EXPECT_TRUE(EveryObjectUnmodified(Odd(GetParam().name))); }

TEST(OddFile, EveryObjectOfOtherWritersIsReadUnmodified) {
    for (const char* name : {"ezdxf_r12.dxf", "ezdxf_r2000.dxf", "ezdxf_r2018.dxf", "ezdxf_cp932_ja.dxf"})
        EXPECT_TRUE(EveryObjectUnmodified(Fixture(name)));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, OddFile, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OddFile, RecordWithoutBlockGetsOneOnceItHoldsAnEntity) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Odd("record_without_block")), eOk) << db.lastError();
    XqDbObjectId spare, id;
    ASSERT_TRUE(db.blockTable()->getIdAt("SPARE", spare));
    auto* line = new XqDbLine;
    line->setEndPoint({3, 0, 0});
    ASSERT_EQ(XqDbBlockTableRecord::cast(spare.object())->appendEntity(line, id), eOk);
    std::string out = dir.file("out.dxf");
    XqDbDatabase back(false);
    ASSERT_TRUE(SavedAndReadBack(db, out, back));
    ASSERT_TRUE(back.blockTable()->getIdAt("SPARE", spare));
    auto* b = XqDbBlockTableRecord::cast(spare.object());
    ASSERT_EQ(b->entityIds().size(), 1u);
    EXPECT_EQ(b->entityIds()[0].handle(), id.handle());
    // Its BLOCK and ENDBLK have handles of their own, below $HANDSEED.
    EXPECT_FALSE(b->blockBeginHandle().isNull());
    EXPECT_FALSE(b->blockEndHandle().isNull());
    EXPECT_NE(b->blockBeginHandle(), b->blockEndHandle());
    EXPECT_GT(back.handseed().value(), std::max(b->blockBeginHandle().value(), b->blockEndHandle().value()));
}

} // namespace
