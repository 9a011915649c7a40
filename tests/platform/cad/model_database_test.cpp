// The drawing database's objects: default drawing, handles, tables,
// block references with attributes, dictionaries, groups and extended data.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSymbolTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The two constructors are set against each other: the plain one builds the tables, spaces and
// group dictionary itself, while passing false gives a database with no objects at all, whose
// table accessors return null and so must be checked before use.
TEST(ModelDatabase, DefaultDrawingHasTablesSpacesAndLayerZero) {
    XqDbDatabase db;
    ASSERT_NE(db.blockTable(), nullptr);
    ASSERT_NE(db.layerTable(), nullptr);
    ASSERT_NE(db.linetypeTable(), nullptr);
    ASSERT_NE(db.regAppTable(), nullptr);
    ASSERT_NE(db.modelSpace(), nullptr);
    EXPECT_EQ(db.modelSpace()->getName(), "*Model_Space");
    EXPECT_TRUE(db.modelSpace()->isLayout());
    EXPECT_TRUE(db.layerTable()->has("0"));
    EXPECT_TRUE(db.linetypeTable()->has("continuous")); // names ignore case
    EXPECT_TRUE(db.regAppTable()->has("acad"));
    XqDbObjectId ps;
    EXPECT_TRUE(db.blockTable()->getIdAt("*PAPER_SPACE", ps));
    EXPECT_EQ(ps, db.paperSpaceId());
    // The dictionary is there even when asked for with false, so a default drawing already has it;
    // in the empty database below even true yields a null id.
    EXPECT_TRUE(db.groupDictionaryId(false).isValid());
    EXPECT_FALSE(db.idFromHandle(db.modelSpaceId().handle()).isNull());

    XqDbDatabase empty(false);
    EXPECT_EQ(empty.objectCount(), 0u);
    EXPECT_EQ(empty.blockTable(), nullptr);
    EXPECT_TRUE(empty.groupDictionaryId(true).isNull()); // no root dictionary to hold it
}

TEST(ModelDatabase, HandlesAreUniqueAndHandseedGrows) {
    XqDbDatabase db(false);
    // An explicit handle is honoured while it is free, and the seed moves one past it: 0x20 taken,
    // 0x21 next.
    XqDbObjectId a = db.addObject(std::make_unique<XqDbLine>(), XqDbObjectId(), XqDbHandle(0x20));
    EXPECT_EQ(a.handle().value(), 0x20u);
    EXPECT_EQ(db.handseed().value(), 0x21u);
    // A taken handle is not given twice.
    XqDbObjectId b = db.addObject(std::make_unique<XqDbLine>(), XqDbObjectId(), XqDbHandle(0x20));
    // Adding under a taken handle still succeeds, but with another number, so a caller has to read
    // the handle from the returned id instead of assuming the one it asked for. The lookup of 0x20
    // keeps leading to the first object.
    EXPECT_NE(b.handle(), a.handle());
    EXPECT_EQ(db.idFromHandle(XqDbHandle(0x20)), a);
    EXPECT_EQ(db.idFromHandle(b.handle()), b);
    EXPECT_TRUE(db.idFromHandle(XqDbHandle(0x999)).isNull());
    // Reserving takes a number without an object. The second call fails because the first took it,
    // and the seed must pass 0x30 so that no later object is given it.
    EXPECT_TRUE(db.reserveHandle(0x30));
    EXPECT_FALSE(db.reserveHandle(0x30));
    EXPECT_GT(db.handseed().value(), 0x30u);
    // Erased objects keep their ids.
    a.object()->setErased(true);
    // Erasing only marks the object: its id stays valid and its handle still finds it. Only clear
    // drops both.
    EXPECT_TRUE(a.isErased());
    EXPECT_TRUE(a.isValid());
    EXPECT_EQ(db.idFromHandle(XqDbHandle(0x20)), a);
    db.clear();
    EXPECT_EQ(db.objectCount(), 0u);
    EXPECT_TRUE(db.idFromHandle(XqDbHandle(0x20)).isNull());
}

// A successful add hands the record over to the database, while a refused one leaves it with the
// caller. That is why the test deletes the refused records and no others, and why the application
// record refused by the layer table can go on to its own table.
TEST(ModelDatabase, SymbolTableAddRejectsDuplicatesIgnoringCaseAndWrongClasses) {
    XqDbDatabase db;
    XqDbObjectId id;
    auto* layer = new XqDbLayerTableRecord;
    layer->setName("PinThru");
    ASSERT_EQ(db.layerTable()->add(layer, id), eOk);
    EXPECT_EQ(layer->ownerId(), db.layerTableId());
    auto* same = new XqDbLayerTableRecord;
    same->setName("PINTHRU");
    EXPECT_EQ(db.layerTable()->add(same, id), eDuplicateKey);
    delete same;
    auto* unnamed = new XqDbLayerTableRecord;
    EXPECT_EQ(db.layerTable()->add(unnamed, id), eInvalidInput);
    delete unnamed;
    auto* app = new XqDbRegAppTableRecord;
    app->setName("DWG_CHECK");
    EXPECT_EQ(db.layerTable()->add(app, id), eInvalidInput); // not a layer
    EXPECT_EQ(db.regAppTable()->add(app, id), eOk);
    // By now the name is in the table too, yet the answer is eAlreadyInDb and not eDuplicateKey: a
    // record that already belongs to a database is reported as such first.
    EXPECT_EQ(db.regAppTable()->add(app, id), eAlreadyInDb);
    XqDbObjectId found;
    ASSERT_TRUE(db.layerTable()->getIdAt("pinthru", found));
    EXPECT_EQ(found.object(), layer);
    // A lookup by name passes over erased records, unlike the lookup by handle, which still
    // returns them.
    layer->setErased(true);
    EXPECT_FALSE(db.layerTable()->has("PINTHRU"));

    // Freezing sets bit 1 and locking bit 4, each leaving the other bits alone: 2 becomes 1 + 2 +
    // 4 = 7, and thawing takes it to 6.
    XqDbLayerTableRecord states;
    states.setFlags(2);
    states.setIsFrozen(true);
    states.setIsLocked(true);
    EXPECT_EQ(states.flags(), 1 | 2 | 4);
    states.setIsFrozen(false);
    EXPECT_EQ(states.flags(), 2 | 4);
}

TEST(ModelDatabase, BlockReferenceAttributesGetOneSequenceEnd) {
    XqDbDatabase db;
    auto* ref = new XqDbBlockReference;
    ref->setLayer("SYM");
    auto* orphanAttr = new XqDbAttribute;
    XqDbObjectId id;
    // A reference takes attributes only once it is in a database itself, so it has to be appended
    // to its block first. The refused attribute stays with the caller.
    EXPECT_EQ(ref->appendAttribute(orphanAttr, id), eNotInDatabase);
    delete orphanAttr;
    XqDbObjectId refId;
    ASSERT_EQ(db.modelSpace()->appendEntity(ref, refId), eOk);
    EXPECT_EQ(ref->ownerId(), db.modelSpaceId());
    // The sequence end is made along with the first attribute, not when the reference is appended.
    // It is owned by the reference, takes over its layer, and is reused for later attributes.
    EXPECT_TRUE(ref->sequenceEnd().isNull());
    auto* a1 = new XqDbAttribute;
    a1->setTag("PS2");
    XqDbObjectId id1, id2;
    ASSERT_EQ(ref->appendAttribute(a1, id1), eOk);
    XqDbObjectId seqend = ref->sequenceEnd();
    ASSERT_FALSE(seqend.isNull());
    EXPECT_EQ(seqend.object()->ownerId(), refId);
    EXPECT_EQ(static_cast<XqDbEntity*>(seqend.object())->layer(), "SYM");
    ASSERT_EQ(ref->appendAttribute(new XqDbAttribute, id2), eOk);
    EXPECT_EQ(ref->sequenceEnd(), seqend);
    EXPECT_EQ(ref->attributeIds(), (std::vector<XqDbObjectId>{id1, id2}));
    EXPECT_EQ(id1.object()->ownerId(), refId);
    EXPECT_EQ(ref->appendAttribute(a1, id1), eAlreadyInDb);
    EXPECT_EQ(db.modelSpace()->appendEntity(ref, refId), eAlreadyInDb);
}

TEST(ModelDatabase, BlockToWorldAndReferenceExtents) {
    XqDbDatabase db;
    auto* block = new XqDbBlockTableRecord;
    block->setName("COIL");
    // The origin is off zero so that it counts: the line's start (1,0) falls exactly on the
    // reference's position, and its end (3,1) becomes (2,1) before scaling.
    block->setOrigin({1, 0, 0});
    XqDbObjectId blockId, id;
    ASSERT_EQ(db.blockTable()->add(block, blockId), eOk);
    EXPECT_FALSE(block->isLayout());
    auto* line = new XqDbLine;
    line->setStartPoint({1, 0, 0});
    line->setEndPoint({3, 1, 0});
    ASSERT_EQ(block->appendEntity(line, id), eOk);
    auto* def = new XqDbAttributeDefinition;
    def->setTag("NAME");
    ASSERT_EQ(block->appendEntity(def, id), eOk);
    // Here id holds the definition's id, as the second append overwrote the line's.
    EXPECT_EQ(block->attributeDefinitionIds(), std::vector<XqDbObjectId>{id});

    auto* ref = new XqDbBlockReference;
    ref->setBlockTableRecord(blockId);
    ref->setPosition({10, 20, 0});
    ref->setScaleFactors({2, 2, 1});
    ref->setRotation(std::acos(-1.0) / 2.0);
    ASSERT_EQ(db.modelSpace()->appendEntity(ref, id), eOk);
    XqGePoint3d p = ref->blockToWorld({3, 1, 0}, block->origin());
    EXPECT_NEAR(p.x, 10 - 2, 1e-9); // (2,1) scaled to (4,2), turned a quarter to (-2,4)
    EXPECT_NEAR(p.y, 20 + 4, 1e-9);
    XqDbExtents e;
    // The line's ends land on (10,20) and (8,24), and these alone make the box; the attribute
    // definition adds nothing to it.
    ASSERT_TRUE(ref->getGeomExtents(e));
    EXPECT_NEAR(e.minPoint.x, 8, 1e-9);
    EXPECT_NEAR(e.maxPoint.x, 10, 1e-9);
    EXPECT_NEAR(e.minPoint.y, 20, 1e-9);
    EXPECT_NEAR(e.maxPoint.y, 24, 1e-9);
}

TEST(ModelDatabase, PolylineVerticesAndExtents) {
    XqDbPolyline pl;
    pl.addVertexAt(0, {0, 0}, 0, -1, -1);
    pl.addVertexAt(1, {10, 0});
    pl.addVertexAt(1, {5, 5}); // inserted before index 1
    ASSERT_EQ(pl.numVerts(), 3u);
    EXPECT_EQ(pl.pointAt(1).y, 5);
    EXPECT_EQ(pl.vertices()[0].startWidth, 0.0); // -1 is the default width
    pl.setWidthsAt(0, 1.0, 1.0);
    EXPECT_EQ(pl.vertices()[0].endWidth, 1.0);
    // Without (5,5) the points left are (0,0) and (10,0), so any extent in y can come only from
    // the width.
    pl.removeVertexAt(1);
    EXPECT_EQ(pl.numVerts(), 2u);
    XqDbExtents e;
    ASSERT_TRUE(pl.getGeomExtents(e));
    EXPECT_NEAR(e.minPoint.y, -0.5, 1e-9); // half the width of vertex 0
    // Vertex 1 has no width, so the box ends at 10 and not at 10.5.
    EXPECT_NEAR(e.maxPoint.x, 10, 1e-9);
    EXPECT_THROW(pl.pointAt(5), std::out_of_range);
}

TEST(ModelDatabase, ExtendedDataPerApplication) {
    XqDbLine line;
    line.setXDataOf("DWG_CHECK", {{1000, ""}});
    line.setXDataOf("OTHER", {{1070, "3"}, {1000, "x"}});
    EXPECT_TRUE(line.hasXData("dwg_check"));
    EXPECT_EQ(line.xdataOf("OTHER"), (std::vector<XqXDataItem>{{1070, "3"}, {1000, "x"}}));
    line.setXDataOf("DWG_CHECK", {{1000, "a"}, {1000, "b"}});
    // The data is one flat list in which a 1001 item naming the application opens each section: 1
    // + 2 items for DWG_CHECK, then 1 + 2 for OTHER, makes 6.
    ASSERT_EQ(line.xdata().size(), 6u);
    EXPECT_EQ(line.xdata()[0], (XqXDataItem{1001, "DWG_CHECK"})); // replaced in place
    EXPECT_EQ(line.xdata()[2].value, "b");
    // An empty list removes the whole section with its 1001 item, which brings OTHER's to the
    // front.
    line.setXDataOf("DWG_CHECK", {});
    EXPECT_FALSE(line.hasXData("DWG_CHECK"));
    EXPECT_EQ(line.xdata().front().value, "OTHER");
    EXPECT_TRUE(line.xdataOf("NONE").empty());
}

TEST(ModelDatabase, DictionaryAnonymousNamesAndGroups) {
    XqDbDatabase db;
    XqDbObjectId dictId = db.groupDictionaryId();
    auto* dict = XqDbDictionary::cast(dictId.object());
    ASSERT_NE(dict, nullptr);
    std::string n1 = "*U", n2 = "*U", n3 = "*A";
    XqDbObjectId g1, g2, g3;
    auto* group = new XqDbGroup;
    // A name of "*" and a letter asks for an anonymous entry. The name is passed by reference and
    // comes back with a number added, counted for each prefix apart, so "*A" starts at 1 after
    // "*U2".
    ASSERT_EQ(dict->setAt(n1, group, g1), eOk);
    ASSERT_EQ(dict->setAt(n2, new XqDbGroup, g2), eOk);
    ASSERT_EQ(dict->setAt(n3, new XqDbGroup, g3), eOk);
    EXPECT_EQ(n1, "*U1");
    EXPECT_EQ(n2, "*U2");
    EXPECT_EQ(n3, "*A1");
    EXPECT_TRUE(group->isAnonymous());
    EXPECT_EQ(group->ownerId(), dictId);
    std::string named = "WIRES";
    XqDbObjectId w;
    ASSERT_EQ(dict->setAt(named, new XqDbGroup, w), eOk);
    std::string again = "wires";
    auto* dup = new XqDbGroup;
    EXPECT_EQ(dict->setAt(again, dup, w), eDuplicateKey);
    delete dup;
    EXPECT_TRUE(dict->has("*u2"));
    EXPECT_EQ(dict->remove("*U2"), eOk);
    EXPECT_EQ(dict->remove("*U2"), eKeyNotFound);

    XqDbObjectId a(reinterpret_cast<XqDbObject*>(group)), b(dictId);
    group->append(a);
    group->append(b);
    group->append(a);
    // Although a was appended twice, one remove leaves no trace of it.
    group->remove(a);
    EXPECT_EQ(group->entityIds(), std::vector<XqDbObjectId>{b});
}

TEST(ModelDatabase, ClassDescriptorsAndDefaults) {
    EXPECT_TRUE(XqDbAttribute::desc()->isDerivedFrom(XqDbText::desc()));
    EXPECT_TRUE(XqDbAttribute::desc()->isDerivedFrom(XqDbEntity::desc()));
    EXPECT_FALSE(XqDbMText::desc()->isDerivedFrom(XqDbText::desc()));
    EXPECT_TRUE(XqDbLayerTable::desc()->isDerivedFrom(XqDbSymbolTable::desc()));
    EXPECT_STREQ(XqDbBlockReference::desc()->dxfName(), "INSERT");
    XqDbPolyline pl;
    EXPECT_EQ(pl.dxfName(), "LWPOLYLINE");
    // The name given at construction is what the object reports, so an entity of a class without a
    // type here still keeps its own DXF name.
    XqDbUnknownEntity hatch("HATCH");
    EXPECT_EQ(hatch.dxfName(), "HATCH");
    XqDbEntity* e = &pl;
    // The cast goes by the object's real class, not the pointer's type, and gives null when that
    // class does not match.
    EXPECT_EQ(XqDbText::cast(e), nullptr);
    EXPECT_EQ(XqDbPolyline::cast(e), &pl);

    XqDbDatabase db;
    db.setCurrentLayer("WARNING");
    XqDbLine line;
    line.setColorIndex(3);
    // The defaults overwrite what was set before: colour 3 gives way to by-layer, and the layer
    // becomes the database's current one.
    line.setDatabaseDefaults(&db);
    EXPECT_EQ(line.layer(), "WARNING");
    EXPECT_EQ(line.colorIndex(), kColorByLayer);
    db.clear(); // a failed read: the current layer is "0" again
    // The line was never added to the database, so it outlives the clear and can take the defaults
    // a second time.
    line.setDatabaseDefaults(&db);
    EXPECT_EQ(line.layer(), "0");
}

} // namespace
