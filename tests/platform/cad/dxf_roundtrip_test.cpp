// Reading and saving drawings: an unchanged drawing is written back byte for
// byte; a change rewrites only the object changed, in place; new and erased
// objects; R12, CRLF and the text encodings.

#include "dxf_test_support.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbDxfCommon.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace dxftest;

namespace {

// One drawing of the fixture directory and the version string its reading must give. The file name
// up to its first dot also becomes the name of the test case, so two entries may not share that
// part.
struct FixtureCase {
    const char* file;
    const char* version;
};

class UnchangedCopy : public ::testing::TestWithParam<FixtureCase> {};

// Reads a drawing and saves it with no change between, so the copy has to carry over tag spacing,
// number formats, line ends and text encoding as they were, not just the meaning of the tags.
TEST_P(UnchangedCopy, IsByteIdentical) {
    ScratchDir dir;
    // The argument false gives a database without the default drawing, so everything it holds
    // after the read comes from the file. Without the argument the constructor builds a drawing of
    // its own.
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture(GetParam().file)), eOk) << db.lastError();
    EXPECT_EQ(db.version(), GetParam().version);
    std::string out = dir.file("copy.dxf");
    ASSERT_TRUE(SavedReadably(db, out));
    std::string a = Slurp(Fixture(GetParam().file)), b = Slurp(out);
    // The sizes are compared first and end the test when they differ: two numbers say more than
    // two unequal drawings.
    ASSERT_EQ(a.size(), b.size());
    // A plain comparison inside EXPECT_TRUE keeps a failure from printing both drawings in full,
    // as EXPECT_EQ would.
    EXPECT_TRUE(a == b);
    // Saving under a new name makes that file the database's own. The save() below takes no name
    // and relies on this to write to the copy and not to the fixture.
    EXPECT_EQ(db.fileName(), out);
    // A second save of the same database gives the same bytes again.
    ASSERT_EQ(db.save(), eOk);
    EXPECT_TRUE(Slurp(out) == a);
}

// The list spans R12 to R2018, UTF-8 and code page 932, and LF and CRLF line ends (the R2000 file
// has CRLF). Each version here is what version() must return, so a fixture remade in another
// format needs its entry changed too.
INSTANTIATE_TEST_SUITE_P(Fixtures, UnchangedCopy,
                         ::testing::Values(FixtureCase{"ezdxf_r2018.dxf", "AC1032"}, FixtureCase{"ezdxf_r2000.dxf", "AC1015"},
                                           FixtureCase{"ezdxf_r12.dxf", "AC1009"}, FixtureCase{"ezdxf_utf8_ja.dxf", "AC1024"},
                                           FixtureCase{"ezdxf_cp932_ja.dxf", "AC1015"}),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a
                             // parameter name. The extension is cut off and dashes are replaced:
                             // "ezdxf_r2018.dxf" gives "ezdxf_r2018".
                             std::string n = info.param.file;
                             n = n.substr(0, n.find('.'));
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// The handles of the records of a section of a saved text, in order.
std::vector<std::string> HandlesInSection(const std::string& text, const std::string& section) {
    std::vector<std::string> out;
    // The section is found by its name tag, code line included, so the text must have LF line ends
    // and codes padded to three characters. The first match counts: an earlier tag of code 2 with
    // the same value would be taken for the section.
    const std::size_t begin = text.find("  2\n" + section + "\n");
    // A section that is absent gives an empty list, the same as one without handles.
    if (begin == std::string::npos) return out;
    // Without an ENDSEC the end is npos, and the loop below then runs to the end of the text.
    const std::size_t end = text.find("  0\nENDSEC\n", begin);
    // The leading line break makes the pattern match a whole code line. It is five characters
    // long, so the handle starts at at + 5 and runs to the next line break: "\n  5\n50\n" gives
    // "50".
    for (std::size_t at = text.find("\n  5\n", begin); at != std::string::npos && at < end;
         at = text.find("\n  5\n", at + 1))
        out.push_back(text.substr(at + 5, text.find('\n', at + 5) - at - 5));
    return out;
}

// The entities of the ENTITIES section are written back in the section's
// order whichever space each belongs to, once each: those of model and
// paper space in turn, with a paper-space entity of the BLOCKS section left
// in its block, erased ones left out and new ones of either space after them.
TEST(DxfChange, EntitiesOfBothSpacesKeepTheSectionsOrder) {
    const std::string text =
        "  0\nSECTION\n  2\nBLOCKS\n"
        "  0\nBLOCK\n  5\n20\n  8\n0\n  2\n*Paper_Space\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
        "  0\nLINE\n  5\n40\n  8\n0\n 67\n1\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
        "  0\nENDBLK\n  5\n21\n  8\n0\n"
        "  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n"
        "  0\nLINE\n  5\n50\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n"
        "  0\nLINE\n  5\n51\n  8\n0\n 67\n1\n 10\n0\n 20\n0\n 11\n2\n 21\n2\n"
        "  0\nLINE\n  5\n52\n  8\n0\n 10\n0\n 20\n0\n 11\n3\n 21\n3\n"
        "  0\nLINE\n  5\n53\n  8\n0\n 67\n1\n 10\n0\n 20\n0\n 11\n4\n 21\n4\n"
        "  0\nLINE\n  5\n54\n  8\n0\n 67\n1\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"
        "  0\nLINE\n  5\n55\n  8\n0\n 10\n0\n 20\n0\n 11\n6\n 21\n6\n"
        "  0\nENDSEC\n  0\nEOF\n";
    XqDbDatabase db(false);
    ASSERT_EQ(XqDbReadDxfText(db, text, "spaces.dxf"), eOk) << db.lastError();
    auto* paper = XqDbBlockTableRecord::cast(db.paperSpaceId().object());
    ASSERT_NE(paper, nullptr);
    ASSERT_EQ(paper->entityIds().size(), 4u); // 40 of the block, then 51, 53 and 54
    ASSERT_EQ(db.modelSpace()->entityIds().size(), 3u);
    // Equality with the input also shows that a save adds nothing the text lacked: no header, no
    // tables and no BLOCK for the model space the database has in memory.
    const std::string unchanged = XqDbWriteDxfText(db);
    EXPECT_EQ(unchanged, text);
    const std::vector<std::string> asRead{"50", "51", "52", "53", "54", "55"};
    EXPECT_EQ(HandlesInSection(unchanged, "ENTITIES"), asRead);

    // Changed, erased and new entities of both spaces.
    ByHandle<XqDbLine>(db, 0x53)->setColorIndex(3);
    ByHandle<XqDbLine>(db, 0x50)->setLayer("W");
    // The erased line stands between two that stay, so a save that wrote the spaces one after the
    // other or lost its place after a gap would show in the order below.
    ByHandle<XqDbLine>(db, 0x52)->setErased(true);
    XqDbObjectId newPaper, newModel;
    auto* p = new XqDbLine;
    p->setEndPoint({9, 9, 0});
    // The paper-space line is appended before the model-space one, the reverse of the order in
    // which they are expected in the file.
    ASSERT_EQ(paper->appendEntity(p, newPaper), eOk);
    auto* m = new XqDbLine;
    m->setEndPoint({8, 8, 0});
    ASSERT_EQ(db.modelSpace()->appendEntity(m, newModel), eOk);
    const std::string changed = XqDbWriteDxfText(db);
    // The records read keep their places, with 52 dropped from between 51 and 53. The new ones
    // follow grouped by space, model space first, although the paper-space line was appended first
    // and got its handle first.
    const std::vector<std::string> expected{"50", "51", "53", "54", "55", newModel.handle().text(), newPaper.handle().text()};
    EXPECT_EQ(HandlesInSection(changed, "ENTITIES"), expected);
    EXPECT_EQ(HandlesInSection(changed, "BLOCKS"), (std::vector<std::string>{"20", "40", "21"}));
    XqDbDatabase back(false);
    ASSERT_EQ(XqDbReadDxfText(back, changed, "back.dxf"), eOk) << back.lastError();
    EXPECT_EQ(ByHandle<XqDbLine>(back, 0x53)->colorIndex(), 3);
    EXPECT_EQ(ByHandle<XqDbLine>(back, 0x50)->layer(), "W");
    EXPECT_EQ(ByHandle<XqDbLine>(back, 0x52), nullptr);
    // The test never marks the new line as belonging to paper space. Appending it to that block
    // has to be enough for the save to write what the reader needs to put it back there.
    EXPECT_TRUE(ByHandle<XqDbLine>(back, newPaper.handle().value())->inPaperSpace());
}

// The bytes before and after the object's record are unchanged, and the
// record is the old one with the given value lines replaced.
void ExpectOnlyRecordChanged(const std::string& before, const std::string& after, const XqDbRawRecord& raw,
                             const std::string& oldPair, const std::string& newPair) {
    // raw.begin and raw.end are byte offsets into the text before, so raw has to come from the
    // reading of that same text. The check stops a much shortened output here, since substr throws
    // when its start lies past the end. A failed ASSERT leaves this helper only; the calling test
    // goes on.
    ASSERT_GT(after.size(), raw.begin);
    EXPECT_EQ(after.substr(0, raw.begin), before.substr(0, raw.begin));
    std::string record = before.substr(raw.begin, raw.end - raw.begin);
    // oldPair holds the code line and the value line together, so an equal value under another
    // code is not taken for it. The first match in the record is the one replaced.
    auto at = record.find(oldPair);
    ASSERT_NE(at, std::string::npos) << oldPair;
    record.replace(at, oldPair.size(), newPair);
    EXPECT_EQ(after.substr(raw.begin, record.size()), record);
    // The tail starts at different offsets in the two texts when the value changes length. With
    // "K1" replaced by "KA-12" the record grows by three bytes, and the rest of the file follows
    // three bytes later.
    EXPECT_EQ(after.substr(raw.begin + record.size()), before.substr(raw.end));
}

// The same change is made in an LF file, a CRLF file and an R12 file, whose records have no
// subclass markers to show where a tag belongs.
TEST(DxfChange, AttributeTextIsReplacedInPlace) {
    for (const char* file : {"ezdxf_r2018.dxf", "ezdxf_r2000.dxf", "ezdxf_r12.dxf"}) {
        SCOPED_TRACE(file);
        ScratchDir dir;
        std::string before = Slurp(Fixture(file));
        XqDbDatabase db(false);
        ASSERT_EQ(db.readDxfFile(Fixture(file)), eOk) << db.lastError();
        XqDbAttribute* attr = FindAttribute(db, "NAME", "K1");
        ASSERT_NE(attr, nullptr);
        // The handle is kept as a number because it is what identifies the attribute in the second
        // database; object pointers and ids belong to the database they came from.
        std::uint64_t handle = attr->handle().value();
        // Copied before the change and the save, so that its offsets still describe the text held
        // in before.
        XqDbRawRecord raw = attr->raw();
        attr->setTextString("KA-12");
        std::string out = dir.file("out.dxf");
        ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();
        std::string after = Slurp(out);
        // The pair searched for must have the line ends of the file, or it would not be found in
        // the CRLF fixture at all.
        std::string nl = std::string(file) == "ezdxf_r2000.dxf" ? "\r\n" : "\n";
        ExpectOnlyRecordChanged(before, after, raw, "  1" + nl + "K1" + nl, "  1" + nl + "KA-12" + nl);

        XqDbDatabase back(false);
        ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
        auto* again = ByHandle<XqDbAttribute>(back, handle);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->textString(), "KA-12");
        EXPECT_EQ(again->tag(), "NAME");
        // Tag and height were not touched, so they must come back with their old values from the
        // rewritten record.
        EXPECT_NEAR(again->height(), attr->height(), 1e-12);
    }
}

TEST(DxfChange, LayerStatesAreReplacedInPlace) {
    ScratchDir dir;
    std::string before = Slurp(Fixture("ezdxf_r2018.dxf"));
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk);
    XqDbLayerTableRecord* frozen = Layer(db, "FROZEN");
    ASSERT_NE(frozen, nullptr);
    EXPECT_TRUE(frozen->isFrozen());
    // Taken before the layer is thawed, for the same reason as in the attribute test: the offsets
    // must be those of the file as read.
    XqDbRawRecord raw = frozen->raw();
    frozen->setIsFrozen(false);
    std::string out = dir.file("thawed.dxf");
    ASSERT_TRUE(SavedReadably(db, out));
    // Frozen is bit 1 of the flags in 70. Thawing clears that bit and leaves the others, so 1
    // becomes 0 and no other byte of the file moves.
    ExpectOnlyRecordChanged(before, Slurp(out), raw, " 70\n1\n", " 70\n0\n");

    // Off is a negative colour; locked is bit 4 of the flags; plotting is 290.
    XqDbLayerTableRecord* sym = Layer(db, "SYM");
    sym->setIsOff(true);
    sym->setIsLocked(true);
    sym->setIsPlottable(false);
    // The same database is saved a second time over its first output. The thawed layer is then a
    // change from before the earlier save, and the check on FROZEN below shows that it is not
    // lost.
    ASSERT_EQ(db.saveAs(out), eOk);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk);
    XqDbLayerTableRecord* s2 = Layer(back, "SYM");
    ASSERT_NE(s2, nullptr);
    EXPECT_TRUE(s2->isOff());
    // The colour has to survive switching the layer off: colour 3 is stored as -3, and the reader
    // must give back 3 and the off state as two separate things.
    EXPECT_EQ(s2->colorIndex(), 3);
    EXPECT_TRUE(s2->isLocked());
    EXPECT_FALSE(s2->isPlottable());
    EXPECT_FALSE(Layer(back, "FROZEN")->isFrozen());
    EXPECT_EQ(s2->handle(), sym->handle());
}

// Checks what the reader makes of one drawing that holds a sample of each kind: entities it has
// classes for must come back typed, and the others must be kept as unknown entities, neither
// dropped nor refused.
TEST(DxfRead, InterpretsLayersBlocksAttributesXDataAndKeepsOthers) {
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk) << db.lastError();
    EXPECT_TRUE(Layer(db, "OFF")->isOff());
    EXPECT_TRUE(Layer(db, "LOCKED")->isLocked());
    EXPECT_FALSE(Layer(db, "NOPLOT")->isPlottable());
    EXPECT_EQ(Layer(db, "DASHED")->linetypeName(), "DASHED");
    EXPECT_TRUE(db.regAppTable()->has("DWG_CHECK"));
    XqDbObjectId blockId;
    ASSERT_TRUE(db.blockTable()->getIdAt("COIL", blockId));
    auto* block = XqDbBlockTableRecord::cast(blockId.object());
    EXPECT_NEAR(block->origin().x, 1.0, 1e-12);
    EXPECT_NEAR(block->origin().y, 2.0, 1e-12);
    auto defs = block->attributeDefinitionIds();
    // The count is asserted before the indexing below. The definitions are expected in file order,
    // NAME's first and OPTION1 second.
    ASSERT_EQ(defs.size(), 2u);
    auto* opt = XqDbAttributeDefinition::cast(defs[1].object());
    EXPECT_EQ(opt->tag(), "OPTION1");
    EXPECT_TRUE(opt->isInvisible());
    EXPECT_EQ(XqDbAttributeDefinition::cast(defs[0].object())->prompt(), "Name");

    XqDbAttribute* k1 = FindAttribute(db, "NAME", "K1");
    ASSERT_NE(k1, nullptr);
    // The owner of an attribute is the block reference it follows, not the block or the space that
    // the reference stands in.
    auto* ref = XqDbBlockReference::cast(k1->ownerId().object());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->blockTableRecord(), blockId);
    // The model holds angles in radians: the 90 degrees of the file must read as about 1.5708.
    EXPECT_NEAR(ref->rotation(), 3.14159265358979 / 2, 1e-9); // degrees in the file
    EXPECT_EQ(ref->attributeIds().size(), 2u);
    EXPECT_FALSE(ref->sequenceEnd().isNull());
    EXPECT_EQ(ref->layer(), "SYM");

    // Each entity of model space is tallied by the class it was read as. If a type stopped being
    // interpreted, the unknown count would go up as its own count went down, so these totals fail
    // together.
    int lines = 0, unknown = 0, polylines = 0;
    bool xdataSeen = false, mtextSeen = false;
    for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
        XqDbObject* o = id.object();
        if (auto* l = XqDbLine::cast(o)) {
            ++lines;
            if (l->hasXData("DWG_CHECK")) {
                xdataSeen = true;
                // Numbers in extended data are held as the text that stood in the file ("3",
                // "2.5"), not converted. The application's name is the key of the lookup and not
                // an item of the list.
                std::vector<XqXDataItem> expected{{1000, ""}, {1070, "3"}, {1040, "2.5"}};
                EXPECT_EQ(l->xdataOf("DWG_CHECK"), expected);
                EXPECT_EQ(l->colorIndex(), 1);
            }
        }
        if (auto* m = XqDbMText::cast(o)) {
            mtextSeen = true;
            // The paragraph mark \P stays in the contents as two characters; it is not turned into
            // a line break.
            EXPECT_EQ(m->contents(), "First line\\PSecond line");
            EXPECT_TRUE(m->backgroundFillOn());
            EXPECT_EQ(m->backgroundFillColorIndex(), 2);
            EXPECT_NEAR(m->backgroundScaleFactor(), 1.5, 1e-12);
        }
        if (auto* p = XqDbPolyline::cast(o)) {
            ++polylines;
            EXPECT_TRUE(p->isClosed());
            // Asserted before the vertex at index 1 is read below.
            ASSERT_EQ(p->numVerts(), 3u);
            EXPECT_NEAR(p->vertices()[1].bulge, 0.5, 1e-12);
        }
        if (XqDbUnknownEntity::cast(o)) ++unknown;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(unknown, 3); // CIRCLE, HATCH, POLYLINE (with its vertices)
    EXPECT_TRUE(xdataSeen);
    EXPECT_TRUE(mtextSeen);
    // The paper-space line belongs to "*Paper_Space".
    auto* paper = XqDbBlockTableRecord::cast(db.paperSpaceId().object());
    ASSERT_NE(paper, nullptr);
    ASSERT_EQ(paper->entityIds().size(), 1u);
    // The static_cast is unchecked. It holds because the entity list of a block contains entities,
    // and the count just asserted makes index 0 exist.
    EXPECT_TRUE(static_cast<XqDbEntity*>(paper->entityIds()[0].object())->inPaperSpace());
    // The group "WIRES" lists the line with the extended data.
    auto* groups = XqDbDictionary::cast(db.groupDictionaryId(false).object());
    ASSERT_NE(groups, nullptr);
    XqDbObjectId gid;
    ASSERT_TRUE(groups->getAt("WIRES", gid));
    auto* group = XqDbGroup::cast(gid.object());
    ASSERT_EQ(group->entityIds().size(), 1u);
    EXPECT_TRUE(static_cast<XqDbLine*>(group->entityIds()[0].object())->hasXData("DWG_CHECK"));
}

// Adds a line, a reference with an attribute, an attribute on an old reference and a group, then
// compares the raw record of every object read at first with its record in the saved file.
TEST(DxfChange, NewEntitiesGetNewHandlesAndOtherObjectsStayAsTheyWere) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk);
    // Taken before anything is added: these are the texts that the records of the saved file are
    // compared with at the end.
    auto rawBefore = RawByHandle(db);
    // The seed is the lowest handle the file promises to be free. New objects must start from it,
    // or they could take a handle that is already in use.
    std::uint64_t seed = db.handseed().value();
    auto* line = new XqDbLine;
    line->setDatabaseDefaults(&db);
    line->setLayer("WARNING");
    line->setStartPoint({1, 2, 0});
    line->setEndPoint({3, 4, 0});
    line->setXDataOf("DWG_CHECK", {{1000, ""}});
    XqDbObjectId lineId, refId, attrId, groupId;
    ASSERT_EQ(db.modelSpace()->appendEntity(line, lineId), eOk);
    EXPECT_GE(lineId.handle().value(), seed);
    XqDbObjectId coil;
    ASSERT_TRUE(db.blockTable()->getIdAt("COIL", coil));
    auto* ref = new XqDbBlockReference;
    ref->setBlockTableRecord(coil);
    ref->setPosition({7, 8, 0});
    ASSERT_EQ(db.modelSpace()->appendEntity(ref, refId), eOk);
    auto* attr = new XqDbAttribute;
    attr->setTag("PS2");
    attr->setTextString("L1");
    attr->setLayer("PINOFF");
    attr->setInvisible(true);
    ASSERT_EQ(ref->appendAttribute(attr, attrId), eOk);
    // An attribute appended to a reference read from the file.
    XqDbAttribute* k2 = FindAttribute(db, "NAME", "K2");
    auto* oldRef = XqDbBlockReference::cast(k2->ownerId().object());
    XqDbObjectId extra;
    auto* opt = new XqDbAttribute;
    opt->setTag("OPTION2");
    opt->setTextString("NEW");
    ASSERT_EQ(oldRef->appendAttribute(opt, extra), eOk);
    auto* dict = XqDbDictionary::cast(db.groupDictionaryId().object());
    auto* group = new XqDbGroup;
    group->append(lineId);
    group->append(refId);
    // The same variable is looked up in the drawing read back, so after setAt it has to hold the
    // name under which the group is really stored.
    std::string name = "*U";
    ASSERT_EQ(dict->setAt(name, group, groupId), eOk);
    std::string out = dir.file("added.dxf");
    ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();

    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    // The group was the last object the test added, so a seed above its handle is above those of
    // the others as well. A lower one would let the next program that opens the file give a handle
    // out twice.
    EXPECT_GT(back.handseed().value(), groupId.handle().value());
    auto* l2 = ByHandle<XqDbLine>(back, lineId.handle().value());
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l2->layer(), "WARNING");
    EXPECT_NEAR(l2->endPoint().y, 4.0, 1e-12);
    std::vector<XqXDataItem> mark{{1000, ""}};
    EXPECT_EQ(l2->xdataOf("DWG_CHECK"), mark);
    EXPECT_EQ(l2->ownerId(), back.modelSpaceId());
    auto* r2 = ByHandle<XqDbBlockReference>(back, refId.handle().value());
    ASSERT_NE(r2, nullptr);
    EXPECT_EQ(r2->blockName(), "COIL");
    ASSERT_EQ(r2->attributeIds().size(), 1u);
    auto* a2 = XqDbAttribute::cast(r2->attributeIds()[0].object());
    EXPECT_EQ(a2->tag(), "PS2");
    EXPECT_EQ(a2->textString(), "L1");
    EXPECT_TRUE(a2->isInvisible());
    EXPECT_EQ(a2->layer(), "PINOFF");
    // The old reference is found by its handle, because oldRef itself belongs to the first
    // database.
    auto* old2 = XqDbBlockReference::cast(back.objectFromHandle(oldRef->handle()));
    ASSERT_EQ(old2->attributeIds().size(), 2u);
    // The reference had one attribute already. The appended one must come after it, at index 1,
    // and before the SEQEND, or it would not be read as part of the reference.
    EXPECT_EQ(XqDbAttribute::cast(old2->attributeIds()[1].object())->tag(), "OPTION2");
    auto* g2 = ByHandle<XqDbGroup>(back, groupId.handle().value());
    ASSERT_NE(g2, nullptr);
    EXPECT_TRUE(g2->isAnonymous());
    EXPECT_EQ(g2->entityIds().size(), 2u);
    XqDbObjectId found;
    EXPECT_TRUE(XqDbDictionary::cast(back.groupDictionaryId(false).object())->getAt(name, found));

    // Every object of the first file is still there with the same tags, but
    // for the group dictionary given an entry. (The reference given an
    // attribute had attributes already: its own tags stay as they were.)
    auto rawAfter = RawByHandle(back);
    std::size_t same = 0;
    for (const auto& [handle, text] : rawBefore) {
        // Asserted before the map is indexed, since operator[] would add an empty record for a
        // missing handle. Objects new in the second file are not looked at, because the loop goes
        // over the first file's handles.
        ASSERT_TRUE(rawAfter.count(handle)) << std::hex << handle;
        // The group dictionary must differ: it now lists the new group beside the old one. It is
        // the one exception, and equality here would mean that the entry was not written.
        if (handle == dict->handle().value()) {
            EXPECT_NE(rawAfter[handle], text);
            continue;
        }
        EXPECT_EQ(rawAfter[handle], text) << std::hex << handle;
        ++same;
    }
    // Shows that exactly one record was passed over. Had the dictionary's handle not been among
    // those of the first file, same would equal the whole count and this would fail.
    EXPECT_EQ(same + 1, rawBefore.size());
}

// Erases a group member, one of two attributes of a reference and the sole attribute of another.
// The traces that each leaves in other records (the group's list, the SEQEND) have to go with it.
TEST(DxfChange, ErasedObjectsAreLeftOutAndNoLongerListed) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk);
    auto* groups = XqDbDictionary::cast(db.groupDictionaryId(false).object());
    XqDbObjectId gid;
    ASSERT_TRUE(groups->getAt("WIRES", gid));
    // The group's one member. Its id is kept because the handle is needed again after the save.
    XqDbObjectId lineId = XqDbGroup::cast(gid.object())->entityIds()[0];
    lineId.object()->setErased(true);
    XqDbAttribute* k1 = FindAttribute(db, "NAME", "K1");
    std::uint64_t k1Handle = k1->handle().value();
    k1->setErased(true);
    // A reference whose only attribute goes loses its SEQEND.
    XqDbAttribute* k2 = FindAttribute(db, "NAME", "K2");
    auto* ref2 = XqDbBlockReference::cast(k2->ownerId().object());
    // Read before the attribute is erased and kept as a number, so that the save can be shown to
    // have dropped this very record.
    std::uint64_t seqend2 = ref2->sequenceEnd().handle().value();
    k2->setErased(true);
    std::string out = dir.file("erased.dxf");
    ASSERT_EQ(db.saveAs(out), eOk);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    EXPECT_TRUE(back.idFromHandle(lineId.handle()).isNull());
    EXPECT_TRUE(back.idFromHandle(XqDbHandle(k1Handle)).isNull());
    // Handles that have no record in the file read give a null id. That is how the line, the
    // attribute and the SEQEND are each shown to be gone.
    EXPECT_TRUE(back.idFromHandle(XqDbHandle(seqend2)).isNull());
    auto* r2 = ByHandle<XqDbBlockReference>(back, ref2->handle().value());
    ASSERT_NE(r2, nullptr);
    EXPECT_TRUE(r2->attributeIds().empty());
    EXPECT_NE(FindAttribute(back, "OPTION1", "A"), nullptr); // K1's neighbour stays
    auto* g2 = ByHandle<XqDbGroup>(back, gid.handle().value());
    ASSERT_NE(g2, nullptr);
    // The group loses its member but is not erased itself: an empty group stays in the drawing.
    EXPECT_TRUE(g2->entityIds().empty());
}

TEST(DxfChange, ModifiedExtendedDataIsWrittenAtTheEnd) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2000.dxf")), eOk);
    XqDbLine* line = nullptr;
    for (const XqDbObjectId& id : db.modelSpace()->entityIds())
        if (auto* l = XqDbLine::cast(id.object()); l && l->hasXData("DWG_CHECK")) line = l;
    ASSERT_NE(line, nullptr);
    // setXDataOf replaces the whole list of the named application. The next call adds the data of
    // a second application, which must not disturb the first.
    line->setXDataOf("DWG_CHECK", {{1000, "marked"}, {1070, "5"}});
    line->setXDataOf("PIN_THRU", {{1000, "x"}});
    std::string out = dir.file("xdata.dxf");
    ASSERT_EQ(db.saveAs(out), eOk);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    auto* l2 = ByHandle<XqDbLine>(back, line->handle().value());
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(l2->xdataOf("DWG_CHECK"), (std::vector<XqXDataItem>{{1000, "marked"}, {1070, "5"}}));
    std::vector<XqXDataItem> pin{{1000, "x"}};
    EXPECT_EQ(l2->xdataOf("PIN_THRU"), pin);
    // The colour was not changed. It must still be read although the end of the record was
    // rewritten.
    EXPECT_EQ(l2->colorIndex(), 1);
    // Every line of the CRLF file still ends with CRLF.
    std::string text = Slurp(out);
    std::size_t bare = 0;
    // Counts the line breaks without a carriage return before them. The test for i == 0 keeps
    // text[i - 1] from reading before the start. Tags newly written by the save must take the line
    // ends of the file, or they are counted here.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++bare;
    EXPECT_EQ(bare, 0u);
}

// R12 has neither LWPOLYLINE nor MTEXT, so the save has to write older entities in their place.
// The objects in memory keep their classes; it is the drawing read back that has different ones.
TEST(DxfR12, NewPolylineAndMTextAreWrittenAsR12Entities) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r12.dxf")), eOk) << db.lastError();
    auto* pl = new XqDbPolyline;
    pl->addVertexAt(0, {0, 0});
    pl->addVertexAt(1, {5, 0}, 0.25);
    pl->addVertexAt(2, {5, 5});
    pl->setLayer("WARNING");
    auto* mt = new XqDbMText;
    // Holds a colour code in braces and a second paragraph, neither of which an R12 TEXT can
    // express in its value.
    mt->setContents("{\\C1;Relay} K1\\Psecond line");
    mt->setLocation({10, 20, 0});
    mt->setAttachment(1);
    XqDbObjectId plId, mtId;
    ASSERT_EQ(db.modelSpace()->appendEntity(pl, plId), eOk);
    ASSERT_EQ(db.modelSpace()->appendEntity(mt, mtId), eOk);
    auto* layer = new XqDbLayerTableRecord;
    layer->setName("WARNING");
    layer->setColorIndex(6);
    layer->setIsFrozen(true);
    XqDbObjectId layerId;
    ASSERT_EQ(db.layerTable()->add(layer, layerId), eOk);
    // The layouts of an R12 file are "$MODEL_SPACE" and "$PAPER_SPACE"; they answer to their usual names.
    XqDbObjectId ms;
    ASSERT_TRUE(db.blockTable()->getIdAt("*Model_Space", ms));
    EXPECT_EQ(ms, db.modelSpaceId());
    EXPECT_TRUE(db.modelSpace()->isLayout());
    std::string out = dir.file("r12.dxf");
    ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();
    std::string text = Slurp(out);
    EXPECT_EQ(text.find("LWPOLYLINE"), std::string::npos);
    EXPECT_EQ(text.find("MTEXT"), std::string::npos);
    EXPECT_EQ(text.find("AcDb"), std::string::npos); // no subclass markers in R12

    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    EXPECT_EQ(back.version(), "AC1009");
    // The R12 polyline is not read as an XqDbPolyline but kept as an unknown entity, whose raw
    // text takes in its vertices and SEQEND. It still has the handle given to the new object.
    auto* poly = ByHandle<XqDbUnknownEntity>(back, plId.handle().value());
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->dxfName(), "POLYLINE");
    EXPECT_EQ(poly->layer(), "WARNING");
    // Counting the letter V works because nothing else in the record holds a capital one: not
    // POLYLINE, not SEQEND, not the layer name WARNING.
    EXPECT_EQ(std::count(poly->raw().text().begin(), poly->raw().text().end(), 'V'), 3); // three VERTEXes
    auto* t = ByHandle<XqDbText>(back, mtId.handle().value());
    ASSERT_NE(t, nullptr);
    // The TEXT under the MTEXT's handle holds the first paragraph with its formatting taken out:
    // "{\C1;Relay} K1" becomes "Relay K1".
    EXPECT_EQ(t->textString(), "Relay K1");
    EXPECT_EQ(t->verticalMode(), 3); // top, as the attachment was
    auto* l = Layer(back, "WARNING");
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->isFrozen());
    EXPECT_EQ(l->colorIndex(), 6);
}

TEST(DxfR12, ObjectsWithoutHandlesGetHandlesWrittenBack) {
    ScratchDir dir;
    std::string in = dir.file("nohandles.dxf");
    // The drawing says $HANDLING 0, has no $HANDSEED and gives no handle to any record.
    Spit(in,
         "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$HANDLING\n 70\n0\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n0\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
         "  0\nENDTAB\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n"
         "  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n 40\n3\n  0\nENDSEC\n  0\nEOF\n");
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(in), eOk) << db.lastError();
    std::vector<std::uint64_t> handles;
    for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
        // Handles are given out during the read, not at the save, so ids and lookups work at once
        // for such a file.
        EXPECT_FALSE(id.handle().isNull());
        handles.push_back(id.handle().value());
    }
    ASSERT_EQ(handles.size(), 2u);
    std::string out = dir.file("handled.dxf");
    ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();
    std::string text = Slurp(out);
    // The header now has to say that handles are in use, and $HANDSEED, which the input lacked,
    // has to be added for them.
    EXPECT_NE(text.find("$HANDLING\n 70\n1\n"), std::string::npos);
    EXPECT_NE(text.find("$HANDSEED"), std::string::npos);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    EXPECT_NE(ByHandle<XqDbLine>(back, handles[0]), nullptr);
    // A CIRCLE has no class of its own here, so it is checked by its record name. The order of the
    // handles is that of the entities: the line, then the circle.
    EXPECT_EQ(back.objectFromHandle(XqDbHandle(handles[1]))->dxfName(), "CIRCLE");
    EXPECT_GT(back.handseed().value(), std::max(handles[0], handles[1]));
    // Saved again, the handles stay.
    std::string again = dir.file("again.dxf");
    ASSERT_TRUE(SavedReadably(back, again));
    // Handles settle with the first save. If the reader gave out new ones each time, this second
    // file would differ from the first.
    EXPECT_EQ(Slurp(again), text);
}

// Texts are held as UTF-8 in memory whatever the file uses, so the same Japanese literals serve
// for both fixtures. The encoding shows in the saved bytes alone.
TEST(DxfEncoding, JapaneseTextsAreUtf8InsideAndTheFilesEncodingOutside) {
    ScratchDir dir;
    for (const char* file : {"ezdxf_utf8_ja.dxf", "ezdxf_cp932_ja.dxf"}) {
        SCOPED_TRACE(file);
        XqDbDatabase db(false);
        ASSERT_EQ(db.readDxfFile(Fixture(file)), eOk) << db.lastError();
        XqDbAttribute* a = FindAttribute(db, "NAME", "リレー1");
        ASSERT_NE(a, nullptr);
        bool textFound = false;
        for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
            // The second cast leaves attributes out, so that the flag can be set by a plain TEXT
            // and by nothing else.
            if (auto* t = XqDbText::cast(id.object()); t && !XqDbAttribute::cast(t))
                textFound = textFound || t->textString() == "日本語のテキスト";
            if (auto* m = XqDbMText::cast(id.object())) {
                EXPECT_EQ(m->contents(), "First line\\PSecond line\\P漢字");
            }
        }
        EXPECT_TRUE(textFound);
        a->setTextString("新しい値");
        std::string out = dir.file(std::string("changed_") + file);
        ASSERT_EQ(db.saveAs(out), eOk);
        std::string text = Slurp(out);
        bool cp932 = std::string(file).find("cp932") != std::string::npos;
        if (cp932) {
            // The V and the l are the second bytes of the first and the last character. Neither is
            // a hexadecimal digit, so the escape before each ends where it should.
            EXPECT_NE(text.find("\n\x90V\x82\xb5\x82\xa2\x92l\n"), std::string::npos); // 新しい値 in code page 932
            // The UTF-8 bytes must be absent too, which rules out a save that wrote the value in
            // both encodings.
            EXPECT_EQ(text.find("新しい値"), std::string::npos);
        } else {
            EXPECT_NE(text.find("\n新しい値\n"), std::string::npos);
        }
        if (cp932) {
            EXPECT_EQ(db.codePage(), "ANSI_932");
        }
        XqDbDatabase back(false);
        ASSERT_EQ(back.readDxfFile(out), eOk);
        EXPECT_NE(FindAttribute(back, "NAME", "新しい値"), nullptr);
    }
}

// Starts from the drawing the constructor makes, with no file read before, so all its records have
// to be written from the model and none can be copied from a source text.
TEST(DxfDefault, DefaultDrawingSavesAndReadsBack) {
    ScratchDir dir;
    XqDbDatabase db;
    XqDbObjectId id;
    auto* line = new XqDbLine;
    line->setEndPoint({10, 0, 0});
    ASSERT_EQ(db.modelSpace()->appendEntity(line, id), eOk);
    std::string out = dir.file("new.dxf");
    ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    EXPECT_EQ(back.version(), "AC1024");
    EXPECT_TRUE(back.layerTable()->has("0"));
    EXPECT_TRUE(back.groupDictionaryId(false).isValid());
    // Handles must survive the save as they are. The reader may not number the default objects
    // afresh.
    EXPECT_EQ(back.modelSpaceId().handle(), db.modelSpaceId().handle());
    EXPECT_NE(ByHandle<XqDbLine>(back, id.handle().value()), nullptr);
    // Two default drawings have the same handles.
    XqDbDatabase other;
    EXPECT_EQ(other.layerTableId().handle(), db.layerTableId().handle());
    // Compared with a fresh database and not with db, whose seed has moved on since a line was
    // appended to it.
    EXPECT_EQ(other.handseed(), XqDbDatabase().handseed());
}

TEST(DxfRead, MissingFileAndFailedReadLeaveTheDatabaseEmpty) {
    ScratchDir dir;
    XqDbDatabase db(false);
    EXPECT_EQ(db.readDxfFile(dir.file("missing.dxf")), eFileNotFound);
    EXPECT_NE(db.lastError().find("missing.dxf"), std::string::npos);
    EXPECT_EQ(db.objectCount(), 0u);
    // A database holding a drawing that reads a bad file is empty afterwards.
    XqDbDatabase full;
    std::string bad = dir.file("bad.dxf");
    // Two lines carry the handle 1F, which is what makes the file unreadable. The rest of it is
    // well formed.
    Spit(bad, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n1F\n  0\nLINE\n  5\n1F\n  0\nENDSEC\n  0\nEOF\n");
    EXPECT_EQ(full.readDxfFile(bad), eBadDxfFile);
    // The drawing held before is gone too: a failed read does not fall back to it, nor does it
    // keep the records read before the error.
    EXPECT_EQ(full.objectCount(), 0u);
    // With no model space left, modelSpace() gives a null pointer, so code that goes on after a
    // failed read has to check it.
    EXPECT_EQ(full.modelSpace(), nullptr);
    EXPECT_EQ(full.lastError(), bad + ":9: duplicate handle 1F");
}

} // namespace

namespace {

// Giving a plain INSERT its first attribute changes three things in the file: the reference gets
// 66 1, the ATTRIB and a SEQEND follow it, and the seed moves on past both.
TEST(DxfChange, ReferenceWithoutAttributesGetsTheFlagAndASequenceEnd) {
    ScratchDir dir;
    std::string in = dir.file("plain.dxf");
    Spit(in,
         "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n30\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\n20\n  8\n0\n  2\nCOIL\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n  3\nCOIL\n"
         "  0\nENDBLK\n  5\n21\n  8\n0\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  5\n22\n100\nAcDbEntity\n  8\nSYM\n100\nAcDbBlockReference\n"
         "  2\nCOIL\n 10\n5\n 20\n6\n 30\n0\n  0\nENDSEC\n  0\nEOF\n");
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(in), eOk) << db.lastError();
    auto* ref = ByHandle<XqDbBlockReference>(db, 0x22);
    ASSERT_NE(ref, nullptr);
    // The file has no BLOCK_RECORD table, so the name COIL in the reference has to be matched with
    // the BLOCK itself.
    EXPECT_TRUE(ref->blockTableRecord().isValid());
    auto* a = new XqDbAttribute;
    a->setTag("PS2");
    a->setTextString("R");
    XqDbObjectId aid;
    ASSERT_EQ(ref->appendAttribute(a, aid), eOk);
    EXPECT_EQ(aid.handle().value(), 0x30u); // $HANDSEED
    std::string out = dir.file("out.dxf");
    ASSERT_EQ(db.saveAs(out), eOk);
    std::string text = Slurp(out);
    // 66 goes at the end of the reference's own subclass, the rest stays in place.
    EXPECT_NE(text.find("100\nAcDbBlockReference\n  2\nCOIL\n 10\n5\n 20\n6\n 30\n0\n 66\n1\n  0\nATTRIB\n"), std::string::npos)
        << text;
    // The seed is hexadecimal and names the next free handle: it was 30, two objects took 30 and
    // 31, and 32 is left.
    EXPECT_NE(text.find("$HANDSEED\n  5\n32\n"), std::string::npos); // attribute 30, SEQEND 31
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    auto* r2 = ByHandle<XqDbBlockReference>(back, 0x22);
    ASSERT_EQ(r2->attributeIds().size(), 1u);
    EXPECT_EQ(r2->sequenceEnd().handle().value(), 0x31u);
    EXPECT_EQ(XqDbAttribute::cast(r2->attributeIds()[0].object())->textString(), "R");
}

} // namespace

namespace {

// ezdxf writes the alignment of an attribute (72, 11/21/31) again in the
// AcDbAttribute subclass; a change replaces both copies.
TEST(DxfChange, AttributeAlignmentIsReplacedWhereverItStands) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk);
    XqDbAttribute* a = FindAttribute(db, "NAME", "K1");
    ASSERT_NE(a, nullptr);
    // A copy of the record as it stood in the fixture, taken before the changes for the comparison
    // of lengths at the end.
    std::string old(a->raw().text());
    // Confirms the value to be replaced. Without this, the later check that it is gone could pass
    // for a fixture that never held it.
    ASSERT_NE(old.find(" 11\n97.0\n"), std::string::npos);
    a->setHorizontalMode(1);
    a->setAlignmentPoint({12.5, 49.0, 0});
    std::string out = dir.file("aligned.dxf");
    ASSERT_EQ(db.saveAs(out), eOk);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    auto* b = ByHandle<XqDbAttribute>(back, a->handle().value());
    ASSERT_NE(b, nullptr);
    std::string now(b->raw().text());
    EXPECT_EQ(now.find(" 11\n97.0\n"), std::string::npos) << now;
    std::size_t first = now.find(" 11\n12.5\n");
    ASSERT_NE(first, std::string::npos) << now;
    // The search goes on behind the first match, so it succeeds only if a second copy holds the
    // new value as well. One stale copy would leave the record contradicting itself.
    EXPECT_NE(now.find(" 11\n12.5\n", first + 1), std::string::npos) << now;
    EXPECT_EQ(now.find(" 72\n0\n"), std::string::npos) << now;
    EXPECT_EQ(b->horizontalMode(), 1);
    EXPECT_NEAR(b->alignmentPoint().x, 12.5, 1e-12);
    // 12.5 is as long as 97.0, and the 72 goes from one digit to another. A tag added or dropped
    // would therefore show as a different size.
    EXPECT_EQ(now.size(), old.size()) << old << "----\n" << now; // same tags, values of the same length
}

} // namespace

namespace {

TEST(DxfChange, MTextBackgroundAndContents) {
    ScratchDir dir;
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(Fixture("ezdxf_r2018.dxf")), eOk);
    XqDbMText* m = nullptr;
    for (const XqDbObjectId& id : db.modelSpace()->entityIds())
        if (auto* t = XqDbMText::cast(id.object())) m = t;
    ASSERT_NE(m, nullptr);
    std::string old(m->raw().text());
    // The arguments are the switch, the scale factor and the colour index.
    m->setBackgroundFill(true, 1.25, 5);
    std::string out = dir.file("bg.dxf");
    ASSERT_EQ(db.saveAs(out), eOk);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk);
    auto* m2 = ByHandle<XqDbMText>(back, m->handle().value());
    ASSERT_NE(m2, nullptr);
    EXPECT_TRUE(m2->backgroundFillOn());
    EXPECT_EQ(m2->backgroundFillColorIndex(), 5);
    EXPECT_NEAR(m2->backgroundScaleFactor(), 1.25, 1e-12);
    // The contents were not changed: their tag stays as it was.
    std::string now(m2->raw().text());
    EXPECT_NE(now.find("  1\nFirst line\\PSecond line\n"), std::string::npos) << now;
    // "1.5" became "1.25", "2" became "5", and the fill's transparency (441) was added.
    EXPECT_EQ(now.size(), old.size() + 1 + 6) << old << "----" << now;
    EXPECT_NE(now.find("\n441\n0\n"), std::string::npos);

    // Long contents are written in chunks of at most 250 bytes (3, then 1).
    std::string longText;
    // Three characters of three bytes each, 120 times over, make 1080 bytes: at least five chunks.
    // As 250 is not a multiple of three, a chunk of whole characters holds at most 249 bytes.
    for (int i = 0; i < 120; ++i) longText += "リレー";
    m2->setContents(longText);
    // Saves over the file that back was read from. The text object was changed in this second
    // database, not in the first.
    ASSERT_EQ(back.saveAs(out), eOk);
    XqDbDatabase third(false);
    ASSERT_EQ(third.readDxfFile(out), eOk);
    // The chunks have to join into exactly the text that was set, with no byte lost or doubled
    // where they meet.
    EXPECT_EQ(ByHandle<XqDbMText>(third, m->handle().value())->contents(), longText);
    std::string raw(ByHandle<XqDbMText>(third, m->handle().value())->raw().text());
    EXPECT_NE(raw.find("  3\n"), std::string::npos);
    std::size_t at = 0, longest = 0;
    while ((at = raw.find('\n', at)) != std::string::npos) {
        std::size_t next = raw.find('\n', at + 1);
        // Leaves the loop before the length is worked out, since npos in the subtraction below
        // would give a huge length. For line breaks at 3 and 10 the line between them has 10 - 3 -
        // 1 = 6 bytes.
        if (next == std::string::npos) break;
        longest = std::max(longest, next - at - 1);
        at = next;
    }
    EXPECT_LE(longest, 250u);
}

} // namespace

namespace {

// A 999 comment belongs to no object. It stands before the first section, inside the header and
// between two sections here, and must stay in each place, also when an entity is changed.
TEST(DxfRead, CommentsBetweenSectionsAndInTheHeaderAreKept) {
    ScratchDir dir;
    std::string in = dir.file("comments.dxf");
    std::string text =
        "999\ndxfrw 0.6.3\n  0\nSECTION\n  2\nHEADER\n999\nnote\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n40\n  0\nENDSEC\n"
        "999\nbetween\n  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  5\n30\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
        " 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n  0\nENDSEC\n  0\nEOF\n";
    Spit(in, text);
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(in), eOk) << db.lastError();
    std::string out = dir.file("out.dxf");
    ASSERT_TRUE(SavedReadably(db, out));
    EXPECT_EQ(Slurp(out), text);
    ByHandle<XqDbLine>(db, 0x30)->setLayer("WIRE");
    ASSERT_TRUE(SavedReadably(db, out));
    std::string changed = text;
    // The pair replaced is six bytes long with its two line breaks. Its first match in the text is
    // the layer of the LINE, since nothing before that has a code 8.
    changed.replace(changed.find("  8\n0\n"), 6, "  8\nWIRE\n");
    EXPECT_EQ(Slurp(out), changed);
}

} // namespace

namespace {

// Writes text as in.dxf of dir and reads it into db, saves db as out.dxf and
// reads that into back; gives the saved text ("" after a failure).
std::string SaveAndReadBack(const ScratchDir& dir, const std::string& text, XqDbDatabase& db, XqDbDatabase& back) {
    const std::string in = dir.file("in.dxf"), out = dir.file("out.dxf");
    Spit(in, text);
    // The comma operator records the failure and then returns an empty string. The test is marked
    // as failed but not ended, so a caller that uses the databases afterwards has to check for "".
    if (db.readDxfFile(in) != eOk) return ADD_FAILURE() << "read: " << db.lastError(), std::string();
    if (db.saveAs(out) != eOk) return ADD_FAILURE() << "save: " << db.lastError(), std::string();
    // Read before the file is opened again, so that the message of a failed reading can show what
    // was written.
    const std::string saved = Slurp(out);
    if (back.readDxfFile(out) != eOk) return ADD_FAILURE() << "read back: " << back.lastError() << "\n" << saved, std::string();
    return saved;
}

// A reference whose attributes-follow flag stands before its subclass
// markers, with a SEQEND but no attribute: the save still ends it with the
// SEQEND, so that it reads back.
TEST(DxfChange, ReferenceFlaggedWithoutAttributesKeepsItsSequenceEnd) {
    ScratchDir dir;
    XqDbDatabase db(false), back(false);
    // An empty result means that one of the steps failed. The test stops then, before it looks for
    // the reference in a database that may hold nothing.
    ASSERT_NE(SaveAndReadBack(dir,
                              "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n30\n  0\nENDSEC\n"
                              "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\n20\n  8\n0\n  2\nCOIL\n 70\n0\n 10\n0\n 20\n0\n"
                              " 30\n0\n  3\nCOIL\n  0\nENDBLK\n  5\n21\n  8\n0\n  0\nENDSEC\n"
                              "  0\nSECTION\n  2\nENTITIES\n  0\nINSERT\n  5\n22\n 66\n1\n100\nAcDbEntity\n  8\nSYM\n"
                              "100\nAcDbBlockReference\n  2\nCOIL\n 10\n5\n 20\n6\n 30\n0\n  0\nSEQEND\n  5\n23\n  8\nSYM\n"
                              "  0\nENDSEC\n  0\nEOF\n",
                              db, back),
              "");
    auto* ref = ByHandle<XqDbBlockReference>(back, 0x22);
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(ref->attributeIds().empty());
}

} // namespace

namespace {

// A POLYLINE kept as it stands, whose vertex carries extended data, in a
// file without handles: the save gives it a handle and keeps every vertex,
// the vertex's extended data and the SEQEND.
TEST(DxfR12, PolylineVerticesWithExtendedDataAreKeptWhole) {
    ScratchDir dir;
    XqDbDatabase db(false), back(false);
    const std::string text = SaveAndReadBack(
        dir,
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n1\n  0\nAPPID\n  2\nAPP\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nPOLYLINE\n  8\nWIRE\n 66\n1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
        "  0\nVERTEX\n  8\nWIRE\n 10\n0.0\n 20\n0.0\n1001\nAPP\n1000\nnote\n"
        "  0\nVERTEX\n  8\nWIRE\n 10\n3.0\n 20\n4.0\n  0\nSEQEND\n  8\nWIRE\n  0\nENDSEC\n  0\nEOF\n",
        db, back);
    // The text sought has no code 5 after VERTEX or SEQEND: the polyline gets a handle, but its
    // vertices and its end are copied as they stood. It begins inside the first vertex, so it
    // covers the extended data and the step to the next vertex.
    EXPECT_NE(text.find(" 20\n0.0\n1001\nAPP\n1000\nnote\n  0\nVERTEX\n  8\nWIRE\n 10\n3.0\n 20\n4.0\n  0\nSEQEND\n"),
              std::string::npos)
        << text;
}

// A database read from a file knows the applications whose extended data its
// objects hold (a walk for them is not left out), before and after a save.
TEST(DxfR12, ExtendedDataOfAnEntityReadIsKnownToItsDatabase) {
    ScratchDir dir;
    XqDbDatabase db(false), back(false);
    // The returned text is not needed. The helper itself records a failure of the read, the save
    // or the reading back.
    SaveAndReadBack(
        dir,
        "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n1\n  0\nAPPID\n  2\nAPP\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWIRE\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n0.0\n"
        "1001\nAPP\n1000\nnote\n  0\nENDSEC\n  0\nEOF\n",
        db, back);
    for (const XqDbDatabase* read : {&db, &back}) {
        // The file writes the name as APP: application names are matched without regard to case.
        EXPECT_TRUE(XQRX10_DatabaseMayHoldExtendedData(read, "app"));
        EXPECT_TRUE(XQRX10_DatabaseMayHoldExtendedData(read, "*"));
        // The name is neither in the APPID table nor on an entity, so the answer is no. Without
        // this case a function that always said yes would pass.
        EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(read, "DWG_CHECK"));
    }
}

} // namespace

namespace {

// A text holding line breaks (from \U+000A and \U+000D escapes) is written
// with the escapes again, since a value line cannot hold a line break.
TEST(DxfEncoding, LineBreaksInTextsAreWrittenAsEscapes) {
    ScratchDir dir;
    std::string in = dir.file("breaks.dxf");
    Spit(in,
         "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$HANDSEED\n  5\n30\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  5\n22\n100\nAcDbEntity\n  8\n0\n100\nAcDbText\n"
         " 10\n0\n 20\n0\n 30\n0\n 40\n1\n  1\nA\\U+000AB\\U+000DC\n  0\nENDSEC\n  0\nEOF\n");
    XqDbDatabase db(false);
    ASSERT_EQ(db.readDxfFile(in), eOk) << db.lastError();
    auto* text = ByHandle<XqDbText>(db, 0x22);
    ASSERT_NE(text, nullptr);
    // The escapes are resolved on reading: \U+000A becomes a line feed and \U+000D a carriage
    // return. The model holds the characters, not the escapes.
    ASSERT_EQ(text->textString(), "A\nB\rC");
    // The new value adds a third break, so the text really changes and has to be written from the
    // model; a record left alone would be copied with its old escapes.
    text->setTextString("A\nB\rC\nD");
    std::string out = dir.file("out.dxf");
    ASSERT_EQ(db.saveAs(out), eOk) << db.lastError();
    // An escape takes exactly four hexadecimal digits. In "\U+000AD" the D is therefore the next
    // letter of the text, although it could be read as a digit, and the same goes for the B after
    // the first break.
    EXPECT_NE(Slurp(out).find("  1\nA\\U+000AB\\U+000DC\\U+000AD\n"), std::string::npos) << Slurp(out);
    XqDbDatabase back(false);
    ASSERT_EQ(back.readDxfFile(out), eOk) << back.lastError();
    EXPECT_EQ(ByHandle<XqDbText>(back, 0x22)->textString(), "A\nB\rC\nD");
}

} // namespace
