// The host's object API over small drawings built in code: open rules,
// writes, erase during walks, layers, attributes, extended data, groups,
// handles and runtime classes.

#include "api_test_support.h"

#include "platform/cad/core/XqResultList.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbDxfCommon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace apitest;

namespace {

// A new fixture object is made for each test, so each one starts with a drawing of its own:
// layers, handles and open counts do not carry over from one test to the next.
class ApiTest : public ::testing::Test {
protected:
    // The tests count on what a new drawing already holds, such as layer "0" and model space,
    // which they use without adding them.
    XqDbDatabase db{true, true};
};

// ---- open rules -----------------------------------------------------------

enum class Op { Read, Write, ReadErased, WriteOnLocked, Close, Upgrade, Downgrade, Erase, SetStart, SetXData };

// One call and the status it must give. The steps of a case run in order on one object, so an
// expected status depends on the opens that the earlier steps left behind.
struct Step {
    Op op;
    XqStatus expected;
};

// A script of steps for one line, which lies on a locked layer or on layer "0". A case may end
// with the line still open; the drawing goes away with the fixture.
struct OpenCase {
    const char* name;
    bool onLockedLayer;
    std::vector<Step> steps;
};

// The test library finds this function by its name and prints the case's name in its messages,
// instead of the bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class OpenRules : public ApiTest, public ::testing::WithParamInterface<OpenCase> {};

// Only the opening steps go through the id. Close, upgrade, downgrade, erase and the two writes
// take the object's pointer straight from the id, so that they can also be tried while nothing is
// open.
TEST_P(OpenRules, StatusOfEachStep) {
    const OpenCase& c = GetParam();
    if (c.onLockedLayer) addLayer(db, "LOCKED", false, false, true);
    // The application is registered first so that a SetXData step can be refused only because of
    // the open state, and not with eKeyNotFound for an unknown name.
    ASSERT_EQ(XQRX10_RegisterApplication(&db, "APP"), eOk);
    const XqDbObjectId id = addLine(db, c.onLockedLayer ? "LOCKED" : "0");
    XqDbObject* opened = nullptr;
    XqResultListPtr xdata(XQCORE10_BuildResultList({{1001, "APP"}, {1000, "x"}}));
    int index = 0;
    for (const Step& step : c.steps) {
        XqStatus got = eOk;
        // The pointer starts at null in each step, so a value in it afterwards can only come from
        // that step's open.
        XqDbObject* object = nullptr;
        switch (step.op) {
        case Op::Read: got = XQRX10_OpenObject(id, XQCORE10_OpenForRead, object); break;
        case Op::Write: got = XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object); break;
        case Op::ReadErased: got = XQRX10_OpenObject(id, XQCORE10_OpenForRead, object, true); break;
        // The last argument lets the write open pass the lock of the layer; the argument before it
        // asks for erased objects and stays off here.
        case Op::WriteOnLocked: got = XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object, false, true); break;
        case Op::Close: got = XQRX10_CloseObject(id.object()); break;
        case Op::Upgrade: got = XQRX10_UpgradeOpen(id.object()); break;
        case Op::Downgrade: got = XQRX10_DowngradeOpen(id.object()); break;
        case Op::Erase: got = XQRX10_EraseObject(id.object()); break;
        case Op::SetStart: got = XQRX10_LineSetStart(XQRX10_CastLine(id.object()), XqGePoint3d(1, 1, 0)); break;
        case Op::SetXData: got = XQRX10_ObjectSetExtendedData(id.object(), xdata.get()); break;
        }
        EXPECT_EQ(got, step.expected) << c.name << ", step " << index << ": got " << XqStatusText(got);
        // A refused open must leave no pointer behind: whenever one came back, the status has to
        // be eOk.
        if (object) {
            EXPECT_EQ(got, eOk);
            opened = object;
        }
        ++index;
    }
    if (opened) {
        EXPECT_EQ(opened, id.object());
    }
}

// The first case traced: two reads make two readers, so the write is refused; one close leaves one
// reader and the write is refused again; the second close leaves none and the write succeeds. In
// the upgrade case the downgrade turns the writer into one reader, a further read makes two, two
// closes take them away and the third close finds nothing open. On a locked layer the lock is met
// when opening for write or upgrading; once an open was let by, the setter itself works.
INSTANTIATE_TEST_SUITE_P(
    Api, OpenRules,
    ::testing::Values(
        OpenCase{"many readers, then no writer until all closed", false,
                 {{Op::Read, eOk}, {Op::Read, eOk}, {Op::Write, eWasOpenForRead}, {Op::Close, eOk},
                  {Op::Write, eWasOpenForRead}, {Op::Close, eOk}, {Op::Write, eOk}}},
        OpenCase{"one writer shuts everybody out", false,
                 {{Op::Write, eOk}, {Op::Read, eWasOpenForWrite}, {Op::Write, eWasOpenForWrite}, {Op::Close, eOk},
                  {Op::Read, eOk}}},
        OpenCase{"closing what is not open", false, {{Op::Close, eWasNotOpen}, {Op::Read, eOk}, {Op::Close, eOk},
                                                     {Op::Close, eWasNotOpen}}},
        OpenCase{"upgrade of the only reader", false,
                 {{Op::Upgrade, eWasNotOpen}, {Op::Read, eOk}, {Op::Upgrade, eOk}, {Op::Read, eWasOpenForWrite},
                  {Op::SetStart, eOk}, {Op::Downgrade, eOk}, {Op::Read, eOk}, {Op::Close, eOk}, {Op::Close, eOk},
                  {Op::Close, eWasNotOpen}}},
        OpenCase{"upgrade while another reads", false,
                 {{Op::Read, eOk}, {Op::Read, eOk}, {Op::Upgrade, eWasOpenForRead}}},
        OpenCase{"writes need a write open", false,
                 {{Op::SetStart, eNotOpenForWrite}, {Op::Read, eOk}, {Op::SetStart, eNotOpenForWrite},
                  {Op::Erase, eNotOpenForWrite}, {Op::SetXData, eNotOpenForWrite}, {Op::Upgrade, eOk},
                  {Op::SetStart, eOk}, {Op::SetXData, eOk}, {Op::Erase, eOk}}},
        OpenCase{"erased objects open only when asked", false,
                 {{Op::Write, eOk}, {Op::Erase, eOk}, {Op::Erase, eWasErased}, {Op::Close, eOk},
                  {Op::Read, eWasErased}, {Op::Write, eWasErased}, {Op::ReadErased, eOk}}},
        OpenCase{"an entity on a locked layer reads but does not write", true,
                 {{Op::Write, eLockViolation}, {Op::Read, eOk}, {Op::Upgrade, eLockViolation}, {Op::Close, eOk},
                  {Op::WriteOnLocked, eOk}, {Op::SetStart, eOk}}}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(ApiTest, OpenRefusesNullIdsFreeObjectsAndWrongClasses) {
    // The pointer starts with a value other than null so that the check after the call shows that
    // the refusal clears it. The value is never followed.
    XqDbObject* object = reinterpret_cast<XqDbObject*>(1);
    EXPECT_EQ(XQRX10_OpenObject(XqDbObjectId(), XQCORE10_OpenForRead, object), eNullObjectId);
    EXPECT_EQ(object, nullptr);

    // A constructed line belongs to no database until it is appended. An id can be made for it,
    // but opening by that id is refused, and the test has to delete the line itself.
    XqDbLine* free = XQRX10_LineConstruct();
    EXPECT_EQ(XQRX10_OpenObject(XqDbObjectId(free), XQCORE10_OpenForRead, object), eNotInDatabase);
    EXPECT_EQ(XQRX10_DeleteObject(free), eOk);

    // A layer record is no entity: it is not left open by the refusal.
    const XqDbObjectId layer = addLayer(db, "L1");
    XqDbEntity* entity = nullptr;
    EXPECT_EQ(XQRX10_OpenEntity(layer, XQCORE10_OpenForRead, entity), eNotThatKindOfClass);
    EXPECT_EQ(entity, nullptr);
    EXPECT_TRUE(isClosed(layer));
    XqDbAttribute* attribute = nullptr;
    EXPECT_EQ(XQRX10_OpenAttribute(addLine(db), XQCORE10_OpenForRead, attribute), eNotThatKindOfClass);
    // This open for write also shows that the refused OpenEntity left no reader on the layer,
    // since one reader would give eWasOpenForRead.
    EXPECT_EQ(XQRX10_OpenObject(layer, XQCORE10_OpenForWrite, object), eOk);
    EXPECT_NE(XQRX10_CastLayerRecord(object), nullptr);
    EXPECT_EQ(XQRX10_CastBlockReference(object), nullptr);
    XQRX10_CloseObject(object);
}

TEST_F(ApiTest, AppendLeavesTheNewObjectOpenForWriteAndOnlyFreeObjectsAreDeleted) {
    XqDbBlockTable* blocks = nullptr;
    ASSERT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    XqDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(blocks, "*MODEL_SPACE", XQCORE10_OpenForRead, space), eOk);
    // The record has an open of its own, so the table can be closed as soon as the record is in
    // hand.
    XQRX10_CloseObject(blocks);

    XqDbLine* line = XQRX10_LineConstruct();
    XqDbObjectId id;
    // The append writes to the block, so an open for read is not enough. The refusal gives no id
    // and leaves the line free, which is why the same line can be appended after the upgrade.
    EXPECT_EQ(XQRX10_AppendEntityToBlock(space, line, id), eNotOpenForWrite);
    EXPECT_TRUE(id.isNull());
    ASSERT_EQ(XQRX10_UpgradeOpen(space), eOk);
    ASSERT_EQ(XQRX10_AppendEntityToBlock(space, line, id), eOk);
    EXPECT_TRUE(XQRX10_IdIsValid(id));
    // After the append the line is still open for write, and the setter below relies on that
    // without opening it again. The open has to be closed by the caller before the line can be
    // opened for read further down.
    EXPECT_TRUE(XQRX10_ObjectIsWriteEnabled(line));
    EXPECT_EQ(XQRX10_LineSetEnd(line, XqGePoint3d(3, 4, 0)), eOk);
    XqDbObjectId again;
    EXPECT_EQ(XQRX10_AppendEntityToBlock(space, line, again), eAlreadyInDb);
    EXPECT_TRUE(again.isNull());
    // Once appended, the line belongs to the database, so the caller may no longer delete it; it
    // can only be closed here.
    EXPECT_EQ(XQRX10_DeleteObject(line), eAlreadyInDb);
    EXPECT_EQ(XQRX10_CloseObject(line), eOk);
    EXPECT_EQ(XQRX10_CloseObject(space), eOk);

    XqDbEntity* entity = nullptr;
    ASSERT_EQ(XQRX10_OpenEntity(id, XQCORE10_OpenForRead, entity), eOk);
    EXPECT_EQ(XQRX10_LineEnd(XQRX10_CastLine(entity)).x, 3.0);
    EXPECT_EQ(XQRX10_ObjectDatabase(entity), &db);
    XQRX10_CloseObject(entity);
}

// ---- walks that erase ------------------------------------------------------

struct EraseWalkCase {
    const char* name;
    // This is added to the index of the line just visited to find the line that is erased.
    int eraseOffset; // 0: the entity stood on, 1: the next one
    // The number of the five lines that the walk reaches when lines are erased on the way.
    int expectedVisits;
};

void PrintTo(const EraseWalkCase& c, std::ostream* os) { *os << c.name; }

class EraseWhileWalking : public ApiTest, public ::testing::WithParamInterface<EraseWalkCase> {};

TEST_P(EraseWhileWalking, VisitsWhatIsLeft) {
    std::vector<XqDbObjectId> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(addLine(db, "0", i));
    XqDbBlockTableRecord* space = nullptr;
    XqDbBlockTable* blocks = nullptr;
    ASSERT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForRead, space), eOk);
    XQRX10_CloseObject(blocks);
    XqDbBlockIterator* it = XQRX10_NewBlockEntityIterator(space);
    ASSERT_NE(it, nullptr);
    std::vector<XqDbObjectId> visited;
    for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbEntity* entity = nullptr;
        ASSERT_EQ(XQRX10_ObjectIteratorOpenEntity(it, XQCORE10_OpenForRead, entity), eOk);
        visited.push_back(XQRX10_ObjectId(entity));
        // The entity is closed before the erase, because with offset 0 it is the very object to be
        // erased, and a reader on it would bar an open for write.
        XQRX10_CloseObject(entity);
        auto at = std::find(lines.begin(), lines.end(), visited.back());
        // The position of the visited line in creation order plus the offset; the test below keeps
        // the last line from reaching past the vector.
        const std::size_t target = static_cast<std::size_t>(at - lines.begin()) + GetParam().eraseOffset;
        if (target < lines.size()) eraseObject(lines[target]);
    }
    XQRX10_DeleteObject(it);
    EXPECT_EQ(static_cast<int>(visited.size()), GetParam().expectedVisits) << GetParam().name;
    EXPECT_EQ(visited.front(), lines[0]);

    // A new walk sees no erased entity.
    XqDbBlockIterator* again = XQRX10_NewBlockEntityIterator(space);
    for (; !XQRX10_ObjectIteratorDone(again); XQRX10_ObjectIteratorStep(again))
        EXPECT_FALSE(XQRX10_IdIsErased(XQRX10_ObjectIteratorObjectId(again)));
    XQRX10_DeleteObject(again);
    XQRX10_CloseObject(space);
}

INSTANTIATE_TEST_SUITE_P(Api, EraseWhileWalking,
                         ::testing::Values(EraseWalkCase{"erase the entity stood on", 0, 5},
                                           EraseWalkCase{"erase the next entity", 1, 3}));

// ---- layers ------------------------------------------------------------------

TEST_F(ApiTest, LayerStatesAreSnapshotAndRestoredThroughTheTableWalk) {
    // The three flags of addLayer are frozen, off and locked, in that order, as the checks on the
    // snapshot show.
    addLayer(db, "FROZEN", true, false, false);
    addLayer(db, "OFFLOCKED", false, true, true);
    const XqDbObjectId gone = addLayer(db, "GONE");
    // A record erased before the walk: the first walk has to pass over it, and the last walk,
    // which asks for erased records, has to show it.
    eraseObject(gone);

    XqDbLayerTable* table = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForRead, table), eOk);
    // The first 1 asks for the walk from the first record on, the second 1 leaves erased records
    // out. The step call takes the same two values as the constructor.
    XqDbSymbolTableIterator* it = XQRX10_NewSymbolTableIterator(table, 1, 1);
    XQRX10_CloseObject(table); // the walk goes on after the table is closed
    struct State { std::string name; bool off, frozen, locked; XqDbObjectId id; };
    std::vector<State> states;
    for (; !XQRX10_TableIteratorDone(it); XQRX10_TableIteratorStep(it, 1, 1)) {
        XqDbObject* object = nullptr;
        const XqDbObjectId id = XQRX10_TableIteratorRecordId(it);
        ASSERT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForRead, object), eOk);
        XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object);
        ASSERT_NE(layer, nullptr);
        // The state is copied out together with the id, not the pointer, because the record is
        // closed at the end of each round and opened anew by its id later.
        states.push_back({XQRX10_RecordGetName(layer), XQRX10_LayerIsOff(layer), XQRX10_LayerIsFrozen(layer),
                          XQRX10_LayerIsLocked(layer), id});
        // The record is open for read only, so the setter is refused and the state just noted
        // stays true.
        EXPECT_EQ(XQRX10_LayerSetLocked(layer, false), eNotOpenForWrite);
        XQRX10_CloseObject(object);
    }
    XQRX10_DeleteObject(it);
    // Layer "0" comes with the drawing and the two added layers follow in the order they were
    // added; the erased one is missing.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[0].name, "0");
    EXPECT_EQ(states[1].name, "FROZEN");
    EXPECT_TRUE(states[1].frozen && !states[1].off && !states[1].locked);
    EXPECT_EQ(states[2].name, "OFFLOCKED");
    EXPECT_TRUE(!states[2].frozen && states[2].off && states[2].locked);

    // Unlock, thaw and switch on every layer, then put the states back.
    for (const State& s : states) {
        XqDbObject* object = nullptr;
        ASSERT_EQ(XQRX10_OpenObject(s.id, XQCORE10_OpenForWrite, object), eOk);
        XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object);
        // A locked layer record itself still opens for write: the lock holds for the entities on
        // the layer, not for the record.
        EXPECT_EQ(XQRX10_LayerSetLocked(layer, false), eOk);
        EXPECT_EQ(XQRX10_LayerSetFrozen(layer, false), eOk);
        EXPECT_EQ(XQRX10_LayerSetOff(layer, false), eOk);
        XQRX10_CloseObject(object);
    }
    EXPECT_FALSE(XQRX10_LayerIsLocked(XQRX10_CastLayerRecord(states[2].id.object())));
    for (const State& s : states) {
        XqDbObject* object = nullptr;
        ASSERT_EQ(XQRX10_OpenObject(s.id, XQCORE10_OpenForWrite, object), eOk);
        XqDbLayerTableRecord* layer = XQRX10_CastLayerRecord(object);
        // The statuses are not looked at here; the effect is checked below on the layer that was
        // both off and locked.
        XQRX10_LayerSetOff(layer, s.off);
        XQRX10_LayerSetFrozen(layer, s.frozen);
        XQRX10_LayerSetLocked(layer, s.locked);
        XQRX10_CloseObject(object);
    }
    // The state is read through the id's pointer with no open at all: these getters work on a
    // closed record.
    const XqDbLayerTableRecord* restored = XQRX10_CastLayerRecord(states[2].id.object());
    EXPECT_TRUE(XQRX10_LayerIsOff(restored) && XQRX10_LayerIsLocked(restored) && !XQRX10_LayerIsFrozen(restored));

    // The erased record shows when erased records are asked for.
    ASSERT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForRead, table), eOk);
    // The 0 in third place asks for erased records too, so the walk counts "0", FROZEN, OFFLOCKED
    // and GONE: four.
    XqDbSymbolTableIterator* all = XQRX10_NewSymbolTableIterator(table, 1, 0);
    int count = 0;
    bool sawGone = false;
    for (; !XQRX10_TableIteratorDone(all); XQRX10_TableIteratorStep(all, 1, 0)) {
        ++count;
        sawGone |= XQRX10_TableIteratorRecordId(all) == gone;
    }
    XQRX10_DeleteObject(all);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(sawGone);
    // A lookup by name does not see an erased record, though the walk above did. Names match
    // whatever their case, so "frozen" finds FROZEN.
    EXPECT_FALSE(XQRX10_SymbolTableHas(table, "GONE"));
    EXPECT_TRUE(XQRX10_SymbolTableHas(table, "frozen"));
    XQRX10_CloseObject(table);
}

TEST_F(ApiTest, TableWalkFromTheEnd) {
    addLayer(db, "A");
    addLayer(db, "B");
    XqDbLayerTable* table = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForRead, table), eOk);
    std::vector<std::string> names;
    // The 0 in second place starts the walk at the last record. A and B were added after "0", so
    // the names come as B, A, 0.
    XqDbSymbolTableIterator* it = XQRX10_NewSymbolTableIterator(table, 0, 1);
    for (; !XQRX10_TableIteratorDone(it); XQRX10_TableIteratorStep(it, 0, 1))
        names.push_back(XQRX10_RecordGetName(XQRX10_CastLayerRecord(XQRX10_TableIteratorRecordId(it).object())));
    XQRX10_DeleteObject(it);
    XQRX10_CloseObject(table);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "0"}));
}

TEST_F(ApiTest, NewLayerWithColourAndDuplicateName) {
    XqCmColor color;
    // An index out of range is refused when it is put into the colour, before any layer sees it.
    EXPECT_EQ(XQRX10_ColorSetIndex(color, 300), eOutOfRange);
    ASSERT_EQ(XQRX10_ColorSetIndex(color, 5), eOk);
    XqDbLayerTableRecord* layer = XQRX10_LayerRecordConstruct();
    XQRX10_RecordSetName(layer, "PIN_THRU");
    EXPECT_EQ(XQRX10_LayerSetColor(layer, color), eOk);
    XqCmColor byLayer;
    XQRX10_ColorSetIndex(byLayer, 256);
    // Index 256 means by layer, which a layer itself cannot take. The refusal leaves the 5 set
    // before, as the check after the add shows.
    EXPECT_EQ(XQRX10_LayerSetColor(layer, byLayer), eOutOfRange);
    XqDbLayerTable* table = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForRead, table), eOk);
    XqDbObjectId id;
    // Adding a record writes to the table, so the table needs an open for write. The layer stays
    // free after the refusal and is added again after the upgrade.
    EXPECT_EQ(XQRX10_LayerTableAddGetId(table, layer, id), eNotOpenForWrite);
    ASSERT_EQ(XQRX10_UpgradeOpen(table), eOk);
    ASSERT_EQ(XQRX10_LayerTableAddGetId(table, layer, id), eOk);
    // The add leaves the new record open, so the caller has to close it.
    XQRX10_CloseObject(layer);
    EXPECT_EQ(XQRX10_LayerColorIndex(XQRX10_CastLayerRecord(id.object())), 5);

    XqDbLayerTableRecord* twin = XQRX10_LayerRecordConstruct();
    // The same name in another case counts as a duplicate. The refused record was not taken over
    // by the table, so the caller still owns it and deletes it.
    XQRX10_RecordSetName(twin, "pin_thru");
    XqDbObjectId twinId;
    EXPECT_EQ(XQRX10_LayerTableAddGetId(table, twin, twinId), eDuplicateKey);
    EXPECT_EQ(XQRX10_DeleteObject(twin), eOk);
    XqDbObjectId found;
    EXPECT_EQ(XQRX10_SymbolTableIdByName(table, "Pin_Thru", found), eOk);
    EXPECT_EQ(found, id);
    // The variable still holds the id found before; the failed lookup must clear it, so that a
    // caller who ignores the status does not go on with an old id.
    EXPECT_EQ(XQRX10_SymbolTableIdByName(table, "NONE", found), eKeyNotFound);
    EXPECT_TRUE(found.isNull());
    XQRX10_CloseObject(table);

    // An entity of the database takes only layers of its table.
    XqDbLine* line = XQRX10_LineConstruct();
    EXPECT_EQ(XQRX10_EntitySetLayer(line, "NOWHERE"), eOk); // no database yet: any name
    // The line gets a layer that exists before it joins the database, because the unknown name was
    // accepted only while it was free.
    XQRX10_EntitySetLayer(line, "0");
    const XqDbObjectId lineId = appendToModelSpace(db, line);
    XqDbEntity* entity = nullptr;
    ASSERT_EQ(XQRX10_OpenEntity(lineId, XQCORE10_OpenForWrite, entity), eOk);
    EXPECT_EQ(XQRX10_EntitySetLayer(entity, "NOWHERE"), eKeyNotFound);
    EXPECT_EQ(XQRX10_EntitySetLayer(entity, "pin_thru"), eOk);
    // The refused values leave the entity usable: the next call sets colour 6, and that is what is
    // read back after the close.
    EXPECT_EQ(XQRX10_EntitySetColorIndex(entity, 257), eOutOfRange);
    EXPECT_EQ(XQRX10_EntitySetColorIndex(entity, 6), eOk);
    EXPECT_EQ(XQRX10_EntitySetLinetype(entity, "HIDDEN"), eKeyNotFound);
    EXPECT_EQ(XQRX10_EntitySetLinetype(entity, "Continuous"), eOk);
    XQRX10_CloseObject(entity);
    EXPECT_EQ(XQRX10_EntityColorIndex(XQRX10_CastToEntityClass(lineId.object())), 6);
}

// The layer table tries the record it found last first, and keeps the
// shared name it made last: a record renamed or erased since is not found
// through either, and each entity keeps the name in the case it was given.
TEST_F(ApiTest, ALayerFoundAgainIsLookedUpAfresh) {
    XqDbLayerTable* table = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForWrite, table), eOk);
    XqDbObjectId ids[2];
    const char* names[2] = {"MARKS", "NOTES"};
    // Both records are added under one write open of the table, and each is closed after its add
    // because the add leaves it open.
    for (int i = 0; i < 2; ++i) {
        XqDbLayerTableRecord* layer = XQRX10_LayerRecordConstruct();
        XQRX10_RecordSetName(layer, names[i]);
        ASSERT_EQ(XQRX10_LayerTableAddGetId(table, layer, ids[i]), eOk);
        XQRX10_CloseObject(layer);
    }
    XQRX10_CloseObject(table);

    XqDbEntity* line = nullptr;
    // The line is appended first and then opened for write by its id. It stays open through the
    // whole test, so a refusal in setLayer can only come from the layer lookup.
    ASSERT_EQ(XQRX10_OpenEntity(appendToModelSpace(db, XQRX10_LineConstruct()), XQCORE10_OpenForWrite, line), eOk);
    // The status is returned together with the layer name the line has afterwards, so that a
    // refused call also has to show the old name.
    auto setLayer = [&](const char* name) {
        const XqStatus status = XQRX10_EntitySetLayer(line, name);
        return std::pair<XqStatus, std::string>(status, XQRX10_EntityLayerName(line));
    };
    using Result = std::pair<XqStatus, std::string>;
    EXPECT_EQ(setLayer("MARKS"), Result(eOk, "MARKS"));
    // The record is the same as before but the name is spelled in another case: the line has to
    // show the spelling it was given, not the one shared with the call before.
    EXPECT_EQ(setLayer("marks"), Result(eOk, "marks"));
    EXPECT_EQ(setLayer("Marks"), Result(eOk, "Marks"));

    XqDbObject* record = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(ids[0], XQCORE10_OpenForWrite, record), eOk);
    // The renamed record is the one found last. The line keeps the text "Marks", but neither that
    // spelling nor the original one may find the record any longer, while the new name does.
    XQRX10_RecordSetName(XQRX10_CastLayerRecord(record), "CHECKS");
    XQRX10_CloseObject(record);
    EXPECT_EQ(setLayer("Marks"), Result(eKeyNotFound, "Marks"));
    EXPECT_EQ(setLayer("MARKS"), Result(eKeyNotFound, "Marks"));
    EXPECT_EQ(setLayer("checks"), Result(eOk, "checks"));

    EXPECT_EQ(setLayer("NOTES"), Result(eOk, "NOTES"));
    ASSERT_EQ(XQRX10_OpenObject(ids[1], XQCORE10_OpenForWrite, record), eOk);
    // Now the record found last is erased instead of renamed. The lookup must refuse it even
    // though the line still carries its name.
    ASSERT_EQ(XQRX10_EraseObject(record), eOk);
    XQRX10_CloseObject(record);
    EXPECT_EQ(setLayer("NOTES"), Result(eKeyNotFound, "NOTES"));
    EXPECT_EQ(setLayer("CHECKS"), Result(eOk, "CHECKS"));
    XQRX10_CloseObject(line);

    // The table's own lookup has to agree with what the entity saw: the new name is there, the old
    // and the erased one are not.
    XqDbLayerTable* layers = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(&db, XQCORE10_OpenForRead, layers), eOk);
    EXPECT_TRUE(XQRX10_SymbolTableHas(layers, "checks"));
    EXPECT_FALSE(XQRX10_SymbolTableHas(layers, "notes"));
    EXPECT_FALSE(XQRX10_SymbolTableHas(layers, "marks"));
    EXPECT_TRUE(XQRX10_SymbolTableHas(layers, "0"));
    XQRX10_CloseObject(layers);
}

// ---- attributes --------------------------------------------------------------

TEST_F(ApiTest, AttributesAreAppendedToAReferenceOpenForWriteAndWalkedInOrder) {
    const XqDbObjectId refId = addBlockReference(db, "SYM", XqGePoint3d(10, 20, 0));
    XqDbEntity* entity = nullptr;
    // The reference is open for read only at first, so that the append can be shown to be refused
    // before the upgrade.
    ASSERT_EQ(XQRX10_OpenEntity(refId, XQCORE10_OpenForRead, entity), eOk);
    XqDbBlockReference* reference = XQRX10_CastBlockReference(entity);
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(XQRX10_BlockRefName(reference), "SYM");

    // The attribute is filled while it is still free, when its setters need no open. Default
    // values, normal and position are taken from the reference, which has to be open at this time.
    auto makeAttribute = [&](const std::string& tag, const std::string& text) {
        XqDbAttribute* attribute = XQRX10_AttributeConstruct();
        EXPECT_EQ(XQRX10_EntitySetDatabaseDefaults(attribute, XQRX10_ObjectDatabase(reference)), eOk);
        EXPECT_EQ(XQRX10_TextSetString(attribute, text), eOk);
        EXPECT_EQ(XQRX10_AttributeSetTag(attribute, tag), eOk);
        // A height of 0 is refused and the next call sets 1.0, which is what the walk below reads
        // back.
        EXPECT_EQ(XQRX10_TextSetHeight(attribute, 0.0), eInvalidInput);
        EXPECT_EQ(XQRX10_TextSetHeight(attribute, 1.0), eOk);
        EXPECT_EQ(XQRX10_TextSetNormal(attribute, XQRX10_BlockRefVectorValue(reference)), eOk);
        EXPECT_EQ(XQRX10_TextSetPosition(attribute, XQRX10_BlockRefPosition(reference)), eOk);
        return attribute;
    };
    XqDbAttribute* first = makeAttribute("PIN_THRU", "1:2");
    XqDbObjectId firstId;
    // Appending an attribute writes to the reference, so an open for read does not do. The
    // attribute is still free after the refusal, and the same one is appended after the upgrade.
    EXPECT_EQ(XQRX10_BlockRefAppendAttribute(reference, first, firstId), eNotOpenForWrite);
    ASSERT_EQ(XQRX10_UpgradeOpen(reference), eOk);
    ASSERT_EQ(XQRX10_BlockRefAppendAttribute(reference, first, firstId), eOk);
    // As with an entity added to a block, the new attribute is left open for write and has to be
    // closed by the caller.
    EXPECT_TRUE(XQRX10_ObjectIsWriteEnabled(first));
    XQRX10_CloseObject(first);
    XqDbAttribute* second = makeAttribute("PS2", "S1");
    XqDbObjectId secondId;
    ASSERT_EQ(XQRX10_BlockRefAppendAttribute(reference, second, secondId), eOk);
    XQRX10_CloseObject(second);
    XQRX10_CloseObject(reference);

    ASSERT_EQ(XQRX10_OpenEntity(refId, XQCORE10_OpenForRead, entity), eOk);
    reference = XQRX10_CastBlockReference(entity);
    std::vector<std::string> seen;
    XqDbAttributeIterator* it = XQRX10_BlockRefAttributeIterator(reference);
    for (; !XQRX10_ObjectIteratorDone(it); XQRX10_ObjectIteratorStep(it)) {
        XqDbAttribute* attribute = nullptr;
        ASSERT_EQ(XQRX10_OpenAttribute(XQRX10_ObjectIteratorObjectId(it), XQCORE10_OpenForRead, attribute), eOk);
        // The text is noted before the upgrade below changes it, so the list shows S1 for PS2
        // while the lookup after the walk gives S2.
        seen.push_back(XQRX10_AttributeTag(attribute) + "=" + XQRX10_TextString(attribute));
        EXPECT_EQ(XQRX10_TextPosition(attribute).y, 20.0);
        EXPECT_EQ(XQRX10_TextHeight(attribute), 1.0);
        // The attribute read during the walk is upgraded to get its value.
        if (XQRX10_AttributeTag(attribute) == "PS2") {
            // The upgrade works because this round holds the only open of the attribute. The
            // reference itself stays open for read the whole time.
            ASSERT_EQ(XQRX10_UpgradeOpen(attribute), eOk);
            EXPECT_EQ(XQRX10_TextSetString(attribute, "S2"), eOk);
        }
        XQRX10_CloseObject(attribute);
    }
    XQRX10_DeleteObject(it);
    EXPECT_EQ(seen, (std::vector<std::string>{"PIN_THRU=1:2", "PS2=S1"}));
    std::string value;
    // The tag is matched whatever its case, and the value is the one written during the walk. A
    // tag that no attribute has gives false.
    EXPECT_TRUE(XQRX10_BlockRefAttributeValue(reference, "ps2", value));
    EXPECT_EQ(value, "S2");
    EXPECT_FALSE(XQRX10_BlockRefAttributeValue(reference, "NAME", value));
    XQRX10_CloseObject(reference);

    // Erasing the reference takes its attributes along.
    eraseObject(refId);
    EXPECT_TRUE(XQRX10_IdIsErased(firstId));
    EXPECT_TRUE(XQRX10_IdIsErased(secondId));
}

TEST_F(ApiTest, BlockReferenceScaleFactorsAndDefinition) {
    const XqDbObjectId refId = addBlockReference(db, "LAMP_ON", XqGePoint3d(1, 2, 0));
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(refId, XQCORE10_OpenForWrite, object), eOk);
    XqDbBlockReference* reference = XQRX10_CastBlockReference(object);
    // One factor of 0 is enough for a refusal, even with the other two in order.
    EXPECT_EQ(XQRX10_BlockRefSetScaleFactors(reference, XqGeVector3d(2, 2, 0)), eInvalidInput);
    EXPECT_EQ(XQRX10_BlockRefSetScaleFactors(reference, XqGeVector3d(2.5, 2.5, 1)), eOk);
    EXPECT_EQ(XQRX10_BlockRefScaleFactors(reference).x, 2.5);
    // The definition has to be a block record, so the id of a layer is refused. The reference
    // keeps its old definition, whose name is read below.
    EXPECT_EQ(XQRX10_BlockRefSetDefinitionId(reference, addLayer(db, "X")), eNotThatKindOfClass);
    XqDbObject* block = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(XQRX10_BlockRefDefinitionId(reference), XQCORE10_OpenForRead, block), eOk);
    ASSERT_NE(XQRX10_CastBlockRecord(block), nullptr);
    EXPECT_EQ(XQRX10_RecordGetName(XQRX10_CastBlockRecord(block)), "LAMP_ON");
    XQRX10_CloseObject(block);
    XQRX10_CloseObject(object);
}

// ---- extended data ---------------------------------------------------------

struct XDataCase {
    const char* name;
    // When this is false the application is unknown to the drawing, which matters only for an
    // object that belongs to it.
    bool registerApp;
    // When this is false the data goes onto a free line, for which no registration can be checked.
    bool inDatabase;
    std::vector<XqTypedValue> values;
    // With eOk the same list must be read back; with any other status the line must hold no
    // extended data at all.
    XqStatus expected;
};

void PrintTo(const XDataCase& c, std::ostream* os) { *os << c.name; }

class ExtendedData : public ApiTest, public ::testing::WithParamInterface<XDataCase> {};

XqResultBuffer* buildList(const std::vector<XqTypedValue>& values) {
    // The list is linked through the last record, so the values keep their order. No values give a
    // null list. The caller owns the result, and the tests hand it to an XqResultListPtr that
    // frees it.
    XqResultBuffer* head = nullptr;
    XqResultBuffer* tail = nullptr;
    for (const XqTypedValue& v : values) {
        // The first record becomes the head, and each later one is hung on the record before it.
        XqResultBuffer* record = XqNewResultBuffer(v);
        (tail ? tail->next : head) = record;
        tail = record;
    }
    return head;
}

TEST_P(ExtendedData, SetAndReadBack) {
    const XDataCase& c = GetParam();
    // The registration has to come before the data is set, since the set call looks the name up.
    if (c.registerApp) {
        ASSERT_EQ(XQRX10_RegisterApplication(&db, "DWG_CHECK"), eOk);
    }
    XqResultListPtr list(buildList(c.values));
    XqDbLine* free = nullptr;
    XqDbObject* object = nullptr;
    if (c.inDatabase) {
        ASSERT_EQ(XQRX10_OpenObject(addLine(db), XQCORE10_OpenForWrite, object), eOk);
    } else {
        // The free line is kept in a variable of its own, because at the end it must be deleted,
        // while the line of the drawing is only closed.
        free = XQRX10_LineConstruct();
        object = free;
    }
    EXPECT_EQ(XQRX10_ObjectSetExtendedData(object, list.get()), c.expected) << c.name;
    // The data is asked for by application, so the list read back holds that application's run
    // with its name record first, just like the list that was set.
    XqResultListPtr back(XQRX10_ObjectGetExtendedData(object, "DWG_CHECK"));
    if (c.expected == eOk) {
        EXPECT_TRUE(XqResultListsEqual(back.get(), list.get()))
            << c.name << ": " << XqResultListText(back.get()) << " vs " << XqResultListText(list.get());
        // The name is found whatever its case.
        EXPECT_TRUE(XQRX10_ObjectHasExtendedData(object, "dwg_check"));
    } else {
        // A refusal must set nothing: neither the application's own run nor, as the "*" asks, the
        // run of some other one.
        EXPECT_EQ(back.get(), nullptr) << c.name;
        EXPECT_FALSE(XQRX10_ObjectHasExtendedData(object, "*"));
    }
    if (free) XQRX10_DeleteObject(free);
    else XQRX10_CloseObject(object);
}

// The third case has the same kinds of records in the wrong order: the name record has to come
// first, as it says whose values follow. The case with every kind of value uses 1071 for 70000,
// which does not fit the 16 bits of code 1070.
INSTANTIATE_TEST_SUITE_P(
    Api, ExtendedData,
    ::testing::Values(
        XDataCase{"marker data of a registered application", true, true, {{1001, "DWG_CHECK"}, {1000, ""}}, eOk},
        XDataCase{"application not registered", false, true, {{1001, "DWG_CHECK"}, {1000, ""}}, eKeyNotFound},
        XDataCase{"no application name first", true, true, {{1000, "x"}, {1001, "DWG_CHECK"}}, eInvalidInput},
        XDataCase{"every kind of value",
                  true,
                  true,
                  {{1001, "DWG_CHECK"}, {1000, "text"}, {1070, 5}, {1071, 70000}, {1040, 2.5},
                   {1010, XqGePoint3d(1, 2, 3)}, {1005, "1F"}},
                  eOk},
        XDataCase{"a code extended data cannot hold", true, true, {{1001, "DWG_CHECK"}, {40, 1.0}}, eInvalidInput},
        XDataCase{"an object of no database needs no registration", false, false, {{1001, "DWG_CHECK"}, {1000, "a"}},
                  eOk}));

TEST_F(ApiTest, ExtendedDataRunsReplaceAndRemoveOneApplication) {
    XQRX10_RegisterApplication(&db, "A1");
    XQRX10_RegisterApplication(&db, "A2");
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(addLine(db), XQCORE10_OpenForWrite, object), eOk);
    // One list may carry the runs of several applications; each 1001 record starts a new one.
    XqResultListPtr both(XQCORE10_BuildResultList({{1001, "A1"}, {1000, "one"}, {1001, "A2"}, {1070, 2}}));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, both.get()), eOk);
    // Only the run of A1 is replaced, and it keeps its place before the run of A2, as the whole
    // data read below shows.
    XqResultListPtr replace(XQCORE10_BuildResultList({{1001, "A1"}, {1000, "uno"}}));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, replace.get()), eOk);
    XqResultListPtr all(XQRX10_ObjectGetExtendedData(object, nullptr));
    XqResultListPtr expected(XQCORE10_BuildResultList({{1001, "A1"}, {1000, "uno"}, {1001, "A2"}, {1070, 2}}));
    EXPECT_TRUE(XqResultListsEqual(all.get(), expected.get())) << XqResultListText(all.get());
    // A name record with nothing after it removes that application's run and leaves the other's
    // alone.
    XqResultListPtr removeA2(XQCORE10_BuildResultList({{1001, "A2"}}));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, removeA2.get()), eOk);
    EXPECT_FALSE(XQRX10_ObjectHasExtendedData(object, "A2"));
    EXPECT_TRUE(XQRX10_ObjectHasExtendedData(object, "A1"));
    XQRX10_CloseObject(object);
}

// Lists set one after another on a new line, and the whole of its extended
// data after them: a list's runs apply in order, each replacing the run of
// its application (names ignoring case) or removing it when it has no items.
struct XDataSequenceCase {
    // The lists are set one after another on one line, and the name is what a failed check prints.
    const char* name;
    std::vector<std::vector<XqTypedValue>> lists;
    // The status of the last list only; what the lists before it did is seen from the expected
    // data.
    XqStatus lastStatus;
    std::vector<XqTypedValue> expected; // empty: no extended data
};

void PrintTo(const XDataSequenceCase& c, std::ostream* os) { *os << c.name; }

class ExtendedDataSequence : public ApiTest, public ::testing::WithParamInterface<XDataSequenceCase> {};

TEST_P(ExtendedDataSequence, WholeDataAfterTheLists) {
    const XDataSequenceCase& c = GetParam();
    XQRX10_RegisterApplication(&db, "A1");
    XQRX10_RegisterApplication(&db, "A2");
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(addLine(db), XQCORE10_OpenForWrite, object), eOk);
    XqStatus status = eOk;
    for (const auto& values : c.lists) {
        // The list is freed at the end of each round and the data is read after the loop, so the
        // object must not lean on the list it was given.
        XqResultListPtr list(buildList(values));
        status = XQRX10_ObjectSetExtendedData(object, list.get());
    }
    EXPECT_EQ(status, c.lastStatus);
    XqResultListPtr all(XQRX10_ObjectGetExtendedData(object, nullptr));
    // No expected values stand for a null list, which is what an object without extended data
    // gives back.
    XqResultListPtr expected(c.expected.empty() ? nullptr : buildList(c.expected));
    EXPECT_TRUE(XqResultListsEqual(all.get(), expected.get())) << XqResultListText(all.get());
    // The "*" asks for data of any application, so the answer has to agree with whether something
    // is expected at all.
    EXPECT_EQ(XQRX10_ObjectHasExtendedData(object, "*"), !c.expected.empty());
    XQRX10_CloseObject(object);
}

// The case with one application twice, traced: A1 with "x" is set, A2 with 2 goes after it, then
// "a1" matches A1 and takes its place, name spelling included, so the result is a1 with "y", then
// A2. In the last two cases the failing part stands after a good one, which shows that a list is
// checked as a whole before any of it is applied.
INSTANTIATE_TEST_SUITE_P(
    Api, ExtendedDataSequence,
    ::testing::Values(
        XDataSequenceCase{"one run without items leaves none", {{{1001, "A1"}}}, eOk, {}},
        XDataSequenceCase{"one run on an object without data", {{{1001, "A1"}, {1000, "x"}}}, eOk,
                          {{1001, "A1"}, {1000, "x"}}},
        XDataSequenceCase{"a second application goes after the first",
                          {{{1001, "A2"}, {1070, 2}}, {{1001, "A1"}, {1000, "x"}}},
                          eOk,
                          {{1001, "A2"}, {1070, 2}, {1001, "A1"}, {1000, "x"}}},
        XDataSequenceCase{"the same application twice in one list: the later run in its place",
                          {{{1001, "A1"}, {1000, "x"}, {1001, "A2"}, {1070, 2}, {1001, "a1"}, {1000, "y"}}},
                          eOk,
                          {{1001, "a1"}, {1000, "y"}, {1001, "A2"}, {1070, 2}}},
        XDataSequenceCase{"a run without items removes its application of the same list",
                          {{{1001, "A1"}, {1000, "x"}, {1001, "A1"}}}, eOk, {}},
        XDataSequenceCase{"a run without items removes the data set before",
                          {{{1001, "A1"}, {1000, "x"}}, {{1001, "A1"}}}, eOk, {}},
        XDataSequenceCase{"an application not registered sets none of the list",
                          {{{1001, "A1"}, {1000, "x"}, {1001, "A9"}, {1000, "y"}}}, eKeyNotFound, {}},
        XDataSequenceCase{"a bad record later in the list sets none of it",
                          {{{1001, "A2"}, {1070, 2}}, {{1001, "A1"}, {1000, "x"}, {40, 1.0}}}, eInvalidInput,
                          {{1001, "A2"}, {1070, 2}}}));

// A database answers whether any object of it ever held an application's
// extended data, whichever way the data came: set on an object of it, or
// brought by an object added with data set before.
TEST_F(ApiTest, ADatabaseKnowsTheApplicationsItsObjectsEverHeld) {
    // Both names are registered, so registration alone must not turn the answer to true; only data
    // held by an object does.
    XQRX10_RegisterApplication(&db, "A1");
    XQRX10_RegisterApplication(&db, "A2");
    const XqDbObjectId plain = addLine(db);
    for (const char* name : {"A1", "A2", "*", ""}) EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(&db, name)) << name;
    EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(&db, nullptr));
    EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(nullptr, "A1"));

    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(plain, XQCORE10_OpenForWrite, object), eOk);
    // The run of A1 is good and stands before that of the unknown A9. As the list is refused as a
    // whole, A1 must not be noted as held either.
    XqResultListPtr refused(buildList({{1001, "A1"}, {1000, "x"}, {1001, "A9"}, {1000, "y"}}));
    EXPECT_EQ(XQRX10_ObjectSetExtendedData(object, refused.get()), eKeyNotFound);
    EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(&db, "A1")) << "a list refused sets nothing";
    XqResultListPtr list(buildList({{1001, "A1"}, {1000, "x"}}));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, list.get()), eOk);
    // "*" and the empty name both ask for any application at all, so they turn true with the first
    // run.
    for (const char* name : {"A1", "a1", "*", ""}) EXPECT_TRUE(XQRX10_DatabaseMayHoldExtendedData(&db, name)) << name;
    EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(&db, "A2"));
    // Removing the data again may leave the answer true (a walk then finds
    // nothing), never false while an object holds it.
    XqResultListPtr removal(buildList({{1001, "A1"}}));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, removal.get()), eOk);
    EXPECT_FALSE(XQRX10_ObjectHasExtendedData(object, "A1"));
    XQRX10_CloseObject(object);

    // A second drawing, in which no application is registered. The set call still succeeds, since
    // the line only took its defaults from there and is not one of its objects yet.
    XqDbDatabase other{true, true};
    XqDbLine* line = XQRX10_LineConstruct();
    XQRX10_EntitySetDatabaseDefaults(line, &other);
    XqResultListPtr early(buildList({{1001, "A2"}, {1070, 2}}));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(line, early.get()), eOk);
    EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(&other, "A2")) << "not yet an object of it";
    // With the append the data comes along, and the drawing has to learn of A2 without a set call
    // on an object of its own.
    appendToModelSpace(other, line);
    EXPECT_TRUE(XQRX10_DatabaseMayHoldExtendedData(&other, "A2"));
    EXPECT_FALSE(XQRX10_DatabaseMayHoldExtendedData(&other, "A1"));
}

// What a walk of the block finds of the entities not erased that carry the
// application's data, in the order they lie in memory.
std::vector<XqDbObjectId> WalkedWithData(const XqDbBlockTableRecord* block, const char* application) {
    std::vector<XqDbObjectId> found;
    // The walk asks each entity of the block by itself and uses no lookup by application, which
    // makes it a fair check of the quick question.
    for (const XqDbObjectId& id : block->entityIds())
        if (!id.object()->isErased() && XQRX10_ObjectHasExtendedData(id.object(), application)) found.push_back(id);
    // The quick question gives its answer in the order of the objects' addresses, so the walked
    // ids are sorted in the same way before the two lists are compared as they are.
    std::sort(found.begin(), found.end(),
              [](const XqDbObjectId& a, const XqDbObjectId& b) { return a.object() < b.object(); });
    return found;
}

// Gives the object the extended data of the values.
void SetExtendedData(XqDbObjectId id, const std::vector<XqTypedValue>& values) {
    XqDbObject* object = nullptr;
    // A failed check here returns from this helper alone; the calling test goes on, with the
    // failure noted.
    ASSERT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object), eOk);
    XqResultListPtr list(buildList(values));
    ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, list.get()), eOk);
    XQRX10_CloseObject(object);
}

// The entities of a block that carry an application's data: found as a walk
// of the block would find them, whether tagged before the first question or
// after it, erased or brought back, untagged or tagged anew.
TEST_F(ApiTest, ABlocksEntitiesWithAnApplicationsDataAreFoundWithoutAWalk) {
    XQRX10_RegisterApplication(&db, "MARK");
    XQRX10_RegisterApplication(&db, "OTHER");
    // A short name for the shared helper. It opens the entity for write by itself, so the entity
    // must not be held open when it is called.
    const auto setData = SetExtendedData;
    auto setErased = [](XqDbObjectId id, bool erased) {
        XqDbObject* object = nullptr;
        // Erased objects are asked for too, because bringing one back means opening it while it is
        // still erased.
        ASSERT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object, true), eOk);
        ASSERT_EQ(XQRX10_EraseObject(object, erased), eOk);
        XQRX10_CloseObject(object);
    };
    XqDbBlockTableRecord* model = db.modelSpace();
    // The two ways to the same answer, side by side: the full walk and the quick question that is
    // under test.
    auto walked = [&](const char* application) { return WalkedWithData(model, application); };
    auto found = [&](const char* application) { return XQRX10_BlockEntitiesWithExtendedData(model, application); };

    EXPECT_TRUE(found("MARK").empty()) << "nothing tagged";
    const XqDbObjectId first = addLine(db), plain = addLine(db), second = addLine(db);
    // The MARK run stands second on this line, so a search that looks only at the first
    // application of an entity would miss it.
    setData(first, {{1001, "OTHER"}, {1000, "o"}, {1001, "MARK"}, {1000, "a"}});
    EXPECT_EQ(found("mark"), walked("MARK")) << "tagged before the first question";
    EXPECT_EQ(found("MARK").size(), 1u);
    setData(second, {{1001, "MARK"}, {1000, "b"}});
    setData(second, {{1001, "MARK"}, {1000, "c"}}); // tagged twice: listed once
    const XqDbObjectId third = addLine(db);
    setData(third, {{1001, "MARK"}, {1000, "d"}});
    EXPECT_EQ(found("MARK"), walked("MARK"));
    EXPECT_EQ(found("MARK").size(), 3u);
    EXPECT_EQ(found("OTHER"), walked("OTHER"));
    // Only the first line carries OTHER here, next to its MARK run.
    EXPECT_EQ(found("OTHER").size(), 1u);

    setErased(second, true);
    // With the second line erased and the third without its data, only the first line is left to
    // be found.
    setData(third, {{1001, "MARK"}}); // the application's data removed
    EXPECT_EQ(found("MARK"), walked("MARK"));
    EXPECT_EQ(found("MARK").size(), 1u);
    // Bringing the line back must make it show up again, although its data was not touched in
    // between.
    setErased(second, false);
    setData(third, {{1001, "MARK"}, {1000, "again"}});
    setData(plain, {{1001, "OTHER"}, {1000, "p"}});
    EXPECT_EQ(found("MARK"), walked("MARK")) << "brought back and tagged anew";
    EXPECT_EQ(found("MARK").size(), 3u);
    // The plain line got OTHER only now, and the first line has had it from the start: two.
    EXPECT_EQ(found("OTHER").size(), 2u);

    // Only the block's own entities; no pattern, no null block.
    const XqDbObjectId definition = defineBlock(db, "SYM");
    XqDbObject* opened = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(definition, XQCORE10_OpenForWrite, opened), eOk);
    XqDbBlockTableRecord* block = XqDbBlockTableRecord::cast(opened);
    ASSERT_NE(block, nullptr);
    // A line inside the definition of SYM. It carries the same application's data as those in
    // model space, so a search that did not keep the blocks apart would count it there.
    XqDbLine* inBlock = XQRX10_LineConstruct();
    XqDbObjectId inBlockId;
    ASSERT_EQ(XQRX10_AppendEntityToBlock(block, inBlock, inBlockId), eOk);
    XQRX10_CloseObject(inBlock);
    XQRX10_CloseObject(block);
    setData(inBlockId, {{1001, "MARK"}, {1000, "in a block"}});
    // Still three in model space: the new line is found only when its own block is asked.
    EXPECT_EQ(found("MARK").size(), 3u);
    const std::vector<XqDbObjectId> inDefinition = XQRX10_BlockEntitiesWithExtendedData(
        XqDbBlockTableRecord::cast(definition.object()), "MARK");
    EXPECT_EQ(inDefinition, std::vector<XqDbObjectId>{inBlockId});
    // Here "*" and the empty name are no patterns and find nothing, unlike in the question whether
    // an object has data at all.
    for (const char* name : {"*", "", "NONE"}) EXPECT_TRUE(found(name).empty()) << name;
    EXPECT_TRUE(found(nullptr).empty());
    EXPECT_TRUE(XQRX10_BlockEntitiesWithExtendedData(nullptr, "MARK").empty());
}

// A drawing with marks in every state an erase of the marks meets, built
// the same each time: the ids of its objects and the opens it leaves.
struct MarkedDrawing {
    XqDbDatabase db{true, true};
    // The order in which the objects are made is also the order of the states, so an index in the
    // test points to a fixed object: 1 is the line held for read, 3 the one on the locked layer, 7
    // the reference and 8 its attribute.
    std::vector<XqDbObjectId> objects; // every entity and attribute made
    // The open on this line and the one below is left on purpose. Whoever builds the drawing has
    // to end both.
    XqDbObject* heldForRead = nullptr;
    XqDbObject* heldForWrite = nullptr;

    MarkedDrawing() {
        XQRX10_RegisterApplication(&db, "MARK");
        XQRX10_RegisterApplication(&db, "OTHER");
        addLayer(db, "LOCKED", false, false, true);
        // Tags the object and notes it in the list. The id is handed on so that the call can be
        // used inside another one.
        const auto tagged = [&](XqDbObjectId id, const char* application) {
            SetExtendedData(id, {{1001, application}, {1000, "m"}});
            objects.push_back(id);
            return id;
        };
        tagged(addLine(db), "MARK");
        heldForRead = tagged(addLine(db), "MARK").object();
        heldForWrite = tagged(addLine(db), "MARK").object();
        {
            // Tagged through an open that the lock lets by.
            const XqDbObjectId locked = addLine(db, "LOCKED");
            XqDbObject* object = nullptr;
            // A plain open for write would be refused on this layer. The checks in here are EXPECT
            // ones because an ASSERT cannot stand in a constructor.
            EXPECT_EQ(XQRX10_OpenObject(locked, XQCORE10_OpenForWrite, object, false, true), eOk);
            XqResultListPtr list(buildList({{1001, "MARK"}, {1000, "m"}}));
            EXPECT_EQ(XQRX10_ObjectSetExtendedData(object, list.get()), eOk);
            XQRX10_CloseObject(object);
            // Noted by hand, since the helper above opens without passing the lock and could not
            // have tagged this line.
            objects.push_back(locked);
        }
        // This line keeps its data but is erased already, so it must neither be counted nor
        // change.
        eraseObject(tagged(addLine(db), "MARK"));
        tagged(addLine(db), "OTHER");
        objects.push_back(addLine(db));
        // A marked reference: its attribute goes with it.
        const XqDbObjectId reference = tagged(addBlockReference(db, "SYM", XqGePoint3d(5, 5, 0)), "MARK");
        XqDbObject* opened = nullptr;
        EXPECT_EQ(XQRX10_OpenObject(reference, XQCORE10_OpenForWrite, opened), eOk);
        XqDbAttribute* attribute = XQRX10_AttributeConstruct();
        XQRX10_EntitySetDatabaseDefaults(attribute, &db);
        XQRX10_AttributeSetTag(attribute, "TAG");
        XqDbObjectId attributeId;
        // The reference is open for write at this point, which the append needs. The attribute is
        // left open by it and closed right after.
        EXPECT_EQ(XQRX10_BlockRefAppendAttribute(XQRX10_CastBlockReference(opened), attribute, attributeId), eOk);
        XQRX10_CloseObject(attribute);
        XQRX10_CloseObject(opened);
        objects.push_back(attributeId);
        // One more mark after all the special ones, to show that the erase goes on past those it
        // cannot have.
        tagged(addLine(db), "MARK");
        // Opens held elsewhere while the marks are erased.
        heldForRead->beginRead();
        // The holds begin only now, after the data has been set, because the tagging needs an open
        // for write of its own.
        heldForWrite->beginWrite();
    }
    // Each object's erased flag and open state.
    std::vector<std::string> states() const {
        // Each text joins the erased flag, the number of readers and a "w" for a writer, as in
        // "kept r1", so comparing two drawings also shows an open that was left behind or lost.
        std::vector<std::string> out;
        for (const XqDbObjectId& id : objects) {
            const XqDbObject* o = id.object();
            out.push_back(std::string(o->isErased() ? "erased" : "kept") + " r" + std::to_string(o->readCount()) +
                          (o->isWriteEnabled() ? " w" : ""));
        }
        return out;
    }
};

// The marks erased at once: each as opening it for read, upgrading the open
// and erasing it one by one leaves it, the count those erase.
TEST(BlockEntitiesWithExtendedData, ErasedAtOnceAsOneByOne) {
    // Two drawings built alike: one is erased mark by mark, the other in one call, and the states
    // must agree at the end.
    MarkedDrawing one, all;
    std::size_t erasedOne = 0;
    for (const XqDbObjectId& id : XQRX10_BlockEntitiesWithExtendedData(one.db.modelSpace(), "mark")) {
        XqDbEntity* entity = nullptr;
        // The line held for write is refused already at this open, so there is nothing to close.
        if (XQRX10_OpenEntity(id, XQCORE10_OpenForRead, entity) != eOk) continue;
        // The upgrade is refused for the line with another reader and for the one on the locked
        // layer. Only a mark that passes both calls is counted.
        if (XQRX10_UpgradeOpen(entity) == eOk && XQRX10_EraseObject(entity) == eOk) ++erasedOne;
        // The close is also needed after a refused upgrade, since the read open from above is
        // still on the entity.
        XQRX10_CloseObject(entity);
    }
    EXPECT_EQ(XQRX10_EraseBlockEntitiesWithExtendedData(all.db.modelSpace(), "mark"), erasedOne);
    EXPECT_EQ(all.states(), one.states());
    // Of the seven objects tagged with MARK, one was erased before, one is held for read, one held
    // for write and one lies on the locked layer. That leaves three.
    EXPECT_EQ(erasedOne, 3u) << "a line, the reference and the last line";
    const std::vector<std::string> states = all.states();
    EXPECT_EQ(states[7], "erased r0") << "the reference";
    EXPECT_EQ(states[8], "erased r0") << "its attribute";
    EXPECT_EQ(states[1], "kept r1") << "held for read";
    EXPECT_EQ(states[3], "kept r0") << "on the locked layer";
    // The marks that could not be erased are refused once more, so the second call counts none.
    EXPECT_EQ(XQRX10_EraseBlockEntitiesWithExtendedData(all.db.modelSpace(), "MARK"), 0u) << "nothing left to erase";
    EXPECT_EQ(XQRX10_EraseBlockEntitiesWithExtendedData(nullptr, "MARK"), 0u);
    // The holds set up by the constructor are ended by hand before the drawings go out of scope.
    one.heldForRead->endRead();
    one.heldForWrite->endWrite();
    all.heldForRead->endRead();
    all.heldForWrite->endWrite();
}

// The entities tagged after the first question, in orders that list them
// in a few rising runs of their places in memory or in many: found as the
// walk finds them, each once.
TEST(BlockEntitiesWithExtendedData, TaggedInAnyOrderAreFoundInTheOrderTheyLieIn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing; each
        // gives the order in which the n lines are tagged.
        std::vector<std::size_t> (*order)(std::size_t n);
    };
    const Case cases[] = {
        {"in order", [](std::size_t n) {
             std::vector<std::size_t> o(n);
             for (std::size_t i = 0; i < n; ++i) o[i] = i;
             return o;
         }},
        {"backwards: a run each", [](std::size_t n) {
             std::vector<std::size_t> o(n);
             for (std::size_t i = 0; i < n; ++i) o[i] = n - 1 - i;
             return o;
         }},
        {"three runs, one tagged twice", [](std::size_t n) {
             std::vector<std::size_t> o;
             // Starting at 2, then 1, then 0 with steps of three gives three rising runs: 2, 5, 8
             // and so on, then 1, 4, 7, then 0, 3, 6.
             for (std::size_t start : {std::size_t(2), std::size_t(1), std::size_t(0)})
                 for (std::size_t i = start; i < n; i += 3) o.push_back(i);
             // With n = 101 this is index 50, which was tagged already in the first run. It is not
             // one of those skipped below, so it really is tagged twice and must still be listed
             // once.
             o.push_back(n / 2);
             return o;
         }},
        {"seventeen runs", [](std::size_t n) {
             std::vector<std::size_t> o;
             // The count goes down inside the condition, so the body sees 16 to 0 and the unsigned
             // value is not used after it has wrapped.
             for (std::size_t start = 17; start-- > 0;)
                 for (std::size_t i = start; i < n; i += 17) o.push_back(i);
             return o;
         }},
        {"shuffled", [](std::size_t n) {
             std::vector<std::size_t> o(n);
             // Since 101 is prime, multiplying by 37 reaches each index exactly once: 0, 37, 74,
             // 10 and so on.
             for (std::size_t i = 0; i < n; ++i) o[i] = (i * 37) % n; // n is prime
             return o;
         }},
    };
    for (const Case& c : cases) {
        XqDbDatabase db(true, true);
        XQRX10_RegisterApplication(&db, "MARK");
        XqDbBlockTableRecord* model = db.modelSpace();
        // The question is asked before there is a line at all, so each tag that follows comes
        // after the first question.
        EXPECT_TRUE(XQRX10_BlockEntitiesWithExtendedData(model, "MARK").empty()) << c.name;
        constexpr std::size_t n = 101;
        std::vector<XqDbObjectId> lines(n);
        for (XqDbObjectId& id : lines) id = addLine(db);
        // One list serves for all the lines, which works because setting the data does not use the
        // list up.
        XqResultListPtr list(buildList({{1001, "MARK"}, {1000, "m"}}));
        for (std::size_t i : c.order(n)) {
            if (i % 5 == 4) continue; // some never tagged
            XqDbObject* object = nullptr;
            ASSERT_EQ(XQRX10_OpenObject(lines[i], XQCORE10_OpenForWrite, object), eOk);
            ASSERT_EQ(XQRX10_ObjectSetExtendedData(object, list.get()), eOk);
            XQRX10_CloseObject(object);
        }
        const std::vector<XqDbObjectId> walked = WalkedWithData(model, "MARK");
        // The skipped indexes are 4, 9 and so on up to 99, which is 101 / 5 = 20 of them, leaving
        // 81 lines tagged.
        EXPECT_EQ(walked.size(), n - n / 5) << c.name;
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "MARK"), walked) << c.name;
    }
}

// ---- groups ---------------------------------------------------------------

TEST_F(ApiTest, AnonymousGroupsInTheGroupDictionary) {
    const XqDbObjectId text = addLine(db);
    const XqDbObjectId arrow = addLine(db);
    XqDbDictionary* dictionary = nullptr;
    ASSERT_EQ(XQRX10_GroupDictionary(&db, XQCORE10_OpenForRead, dictionary), eOk);
    XqDbGroup* group = XQRX10_GroupConstruct("", true);
    // The name goes in as "*U" and comes back as the full name that was given to the group, so it
    // has to be a variable that can be changed.
    std::string name = "*U";
    XqDbObjectId groupId;
    // The dictionary is open for read only. The group stays free after the refusal and is put in
    // after the upgrade.
    EXPECT_EQ(XQRX10_DictionarySetAt(dictionary, name, group, groupId), eNotOpenForWrite);
    ASSERT_EQ(XQRX10_UpgradeOpen(dictionary), eOk);
    ASSERT_EQ(XQRX10_DictionarySetAt(dictionary, name, group, groupId), eOk);
    EXPECT_EQ(name.rfind("*U", 0), 0u);
    EXPECT_GT(name.size(), 2u);
    EXPECT_TRUE(group->isAnonymous());
    EXPECT_TRUE(group->isSelectable());
    // The group is still open for write from being put into the dictionary, and the appends rely
    // on that.
    EXPECT_EQ(XQRX10_GroupAppend(group, text), eOk);
    EXPECT_EQ(XQRX10_GroupAppend(group, arrow), eOk);
    EXPECT_EQ(XQRX10_GroupAppend(group, arrow), eDuplicateKey);
    EXPECT_EQ(XQRX10_GroupAppend(group, XqDbObjectId()), eNullObjectId);
    EXPECT_EQ(XQRX10_GroupAppend(group, db.layerTableId()), eNotThatKindOfClass);
    // A line of a second drawing: a group may hold only entities of its own one.
    XqDbDatabase other(true, true);
    EXPECT_EQ(XQRX10_GroupAppend(group, addLine(other)), eWrongDatabase);
    XQRX10_CloseObject(group);
    // The text is in the group already, but the closed group is refused for its open state before
    // the duplicate is noticed.
    EXPECT_EQ(XQRX10_GroupAppend(group, text), eNotOpenForWrite);

    XqDbGroup* second = XQRX10_GroupConstruct("", true);
    std::string secondName = "*U";
    XqDbObjectId secondId;
    ASSERT_EQ(XQRX10_DictionarySetAt(dictionary, secondName, second, secondId), eOk);
    // The second group started from the same "*U" and must have got a name of its own, or the
    // first could no longer be found by its name.
    EXPECT_NE(secondName, name);
    XQRX10_CloseObject(second);
    XqDbObjectId found;
    EXPECT_EQ(XQRX10_DictionaryGetAt(dictionary, name, found), eOk);
    EXPECT_EQ(found, groupId);
    XQRX10_CloseObject(dictionary);
    // None of the refused appends left a trace, and the two members stand in the order they were
    // added.
    EXPECT_EQ(XQRX10_GroupEntityIds(XQRX10_CastGroup(groupId.object())), (std::vector<XqDbObjectId>{text, arrow}));
}

TEST_F(ApiTest, MultiLineTextBackgroundFill) {
    XqDbMText* text = XQRX10_MTextConstruct();
    XQRX10_EntitySetDatabaseDefaults(text, &db);
    // The contents are set while the text is free and read back at the end, which also shows that
    // characters beyond ASCII come through unchanged.
    XQRX10_MTextSetContents(text, "注記");
    const XqDbObjectId id = appendToModelSpace(db, text);
    XqDbObject* object = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object), eOk);
    XqDbMText* mtext = XQRX10_CastMText(object);
    ASSERT_NE(mtext, nullptr);
    EXPECT_EQ(XQRX10_MTextSetBackgroundFill(mtext, true), eOk);
    // The factor 0.5 is refused and the next call sets 1.5, so the value read after the close has
    // to be the second one.
    EXPECT_EQ(XQRX10_MTextSetBackgroundScaleFactor(mtext, 0.5), eOutOfRange);
    EXPECT_EQ(XQRX10_MTextSetBackgroundScaleFactor(mtext, 1.5), eOk);
    EXPECT_EQ(XQRX10_MTextSetBackgroundFillColor(mtext, 2), eOk);
    XQRX10_CloseObject(object);
    EXPECT_TRUE(mtext->backgroundFillOn());
    EXPECT_EQ(mtext->backgroundScaleFactor(), 1.5);
    EXPECT_EQ(mtext->backgroundFillColorIndex(), 2);
    EXPECT_EQ(XQRX10_MTextContents(mtext), "注記");
    // The pointer can still be read after the close, but a write through it is refused.
    EXPECT_EQ(XQRX10_MTextSetBackgroundFill(mtext, false), eNotOpenForWrite);
}

TEST_F(ApiTest, PolylineVerticesAndWidths) {
    XqDbPolyline* polyline = XQRX10_PolylineConstruct();
    // A vertex may be put in at an index up to the present count. With no vertices only 0 is
    // possible, so 1 is refused.
    EXPECT_EQ(XQRX10_PolylineAddVertexAt(polyline, 1, XqGePoint2d(0, 0)), eOutOfRange);
    // The widths of -1 mean that none is given: the second vertex, added in the same way, shows 0
    // below.
    EXPECT_EQ(XQRX10_PolylineAddVertexAt(polyline, 0, XqGePoint2d(0, 0), 0.0, -1.0, -1.0), eOk);
    EXPECT_EQ(XQRX10_PolylineAddVertexAt(polyline, 1, XqGePoint2d(5, 0), 0.0, -1.0, -1.0), eOk);
    EXPECT_EQ(XQRX10_PolylineSetWidthsAt(polyline, 0, 1.0, 1.0), eOk);
    // The two vertices have the indexes 0 and 1, so 2 is out of range for a width, though a new
    // vertex could go there.
    EXPECT_EQ(XQRX10_PolylineSetWidthsAt(polyline, 2, 1.0, 1.0), eOutOfRange);
    EXPECT_EQ(XQRX10_PolylineNumVerts(polyline), 2u);
    EXPECT_EQ(polyline->vertices()[0].startWidth, 1.0);
    EXPECT_EQ(polyline->vertices()[1].startWidth, 0.0);
    EXPECT_EQ(XQRX10_DeleteObject(polyline), eOk);
}

// ---- segment polylines appended in a run ------------------------------------

struct SegmentCase {
    const char* name;
    // The name may be unknown, empty or in another case; the run has to treat it as the setter for
    // one entity does.
    std::string layer;
    double width;
    int colour;
    // When this is false the data names an application the drawing does not know, and the
    // polylines must come out without data.
    bool registerApp;
    std::vector<XqTypedValue> data; // none: a null list
    // The block that takes the segments, model space or paper space.
    const char* space;
};

void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class SegmentPolylines : public ::testing::TestWithParam<SegmentCase> {};

// A drawing with the layers "MARKS" and "CUR" (current) into whose block the
// case's segments go, call by call or through XqDbSegmentPolylines; its
// saved text and the number of the block's entities.
std::pair<std::string, std::size_t> DrawSegments(const SegmentCase& c, bool inOneRun) {
    XqDbDatabase db(true, true);
    addLayer(db, "MARKS");
    addLayer(db, "CUR");
    // The current layer is not the one asked for, so a refused layer name shows itself: the
    // polylines then stay on CUR and not on MARKS.
    db.setCurrentLayer("CUR");
    if (c.registerApp) {
        EXPECT_EQ(XQRX10_RegisterApplication(&db, "DWG_CHECK"), eOk);
    }
    XqDbBlockTable* blocks = nullptr;
    EXPECT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    XqDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(XQRX10_SymbolTableOpenRecord(blocks, c.space, XQCORE10_OpenForWrite, block), eOk);
    XQRX10_CloseObject(blocks);
    // A level segment, an upright one that starts below zero, and one whose two ends are the same
    // point.
    const std::vector<std::pair<XqGePoint2d, XqGePoint2d>> segments = {
        {{0, 0}, {10, 0}}, {{5, -2.5}, {5, 8}}, {{1, 1}, {1, 1}}};
    {
        XqResultListPtr list(c.data.empty() ? nullptr : buildList(c.data));
        // The run object is built in both ways of drawing, so that the two differ only in who
        // makes the polylines.
        XqDbSegmentPolylines lines(block, c.layer, c.width, list.get());
        list.reset(); // the run keeps what it needs of the list
        // The first list is gone by now, so the separate calls need one of their own.
        XqResultListPtr again(c.data.empty() ? nullptr : buildList(c.data));
        for (const auto& [start, end] : segments) {
            XqDbObjectId id;
            if (inOneRun) {
                EXPECT_EQ(lines.append(start, end, c.colour, id), eOk);
            } else {
                // The calls that the run has to match, in their order: defaults, append, vertices,
                // width, colour, layer, data. Statuses of the setters are not checked, because
                // several cases make one of them fail and the point is what the polyline looks
                // like afterwards.
                XqDbPolyline* line = XQRX10_PolylineConstruct();
                XQRX10_EntitySetDatabaseDefaults(line, &db);
                EXPECT_EQ(XQRX10_AppendEntityToBlock(block, line, id), eOk);
                XQRX10_PolylineAddVertexAt(line, 0, start);
                XQRX10_PolylineAddVertexAt(line, 1, end);
                // Only the first vertex gets the width, as it stands for the one segment that
                // starts there.
                XQRX10_PolylineSetWidthsAt(line, 0, c.width, c.width);
                XQRX10_EntitySetColorIndex(line, c.colour);
                XQRX10_EntitySetLayer(line, c.layer);
                XQRX10_ObjectSetExtendedData(line, again.get());
                XQRX10_CloseObject(line);
            }
            XqDbObject* object = nullptr;
            // The open for read would be refused if the append had left the polyline open for
            // write, so this holds the run to closing what it made.
            EXPECT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForRead, object), eOk) << "closed after the append";
            XQRX10_CloseObject(object);
        }
    }
    XQRX10_CloseObject(block);
    // The saved text, and what it may leave out: the polylines as they are
    // held (a width of -0 and one of 0 are saved alike).
    std::string text = XqDbWriteDxfText(db);
    for (const XqDbObjectId& id : block->entityIds()) {
        const auto* line = XqDbPolyline::cast(id.object());
        // Entities of other kinds have no vertices to print and are passed over.
        if (!line) continue;
        std::ostringstream held;
        held << line->handle().text() << ' ' << line->layer() << ' ' << line->colorIndex() << ' ' << line->linetype()
             << ' ' << line->inPaperSpace() << ' ' << line->shapesMade() << ' ' << line->isModified();
        // The sign bit is printed beside each number so that -0 and 0 give different text.
        for (const XqDbPolyline::Vertex& v : line->vertices())
            held << " (" << v.point.x << ',' << v.point.y << ' ' << std::signbit(v.bulge) << v.bulge << ' '
                 << std::signbit(v.startWidth) << v.startWidth << ' ' << std::signbit(v.endWidth) << v.endWidth << ')';
        for (const XqXDataItem& item : line->xdata()) held << ' ' << item.code << '=' << item.value;
        text += '\n' + held.str();
    }
    // The text is compared as a whole; the count guards against both ways making nothing and
    // agreeing on that.
    return {text, block->entityIds().size()};
}

TEST_P(SegmentPolylines, AreWhatTheCallsMakeOfEachSegment) {
    const SegmentCase& c = GetParam();
    // Each call builds a drawing of its own from the same steps, so handles and saved text can be
    // compared one to one.
    const auto [byCalls, callCount] = DrawSegments(c, false);
    const auto [inRun, runCount] = DrawSegments(c, true);
    EXPECT_EQ(runCount, 3u);
    EXPECT_EQ(callCount, 3u);
    EXPECT_EQ(inRun, byCalls);
    // The case's properties are in the saved polylines (or left out as the
    // calls leave them).
    EXPECT_EQ(inRun.find("DWG_CHECK") != std::string::npos, c.registerApp);
    EXPECT_NE(inRun.find("LWPOLYLINE"), std::string::npos);
}

// The cases name no expected values, as the separate calls set the standard. Many hold one value
// that its setter refuses, such as colour 300 or width -1, to show that the run skips just that
// property and still makes the polyline.
INSTANTIATE_TEST_SUITE_P(
    Api, SegmentPolylines,
    ::testing::Values(
        SegmentCase{"marks", "MARKS", 1.0, 1, true, {{1001, "DWG_CHECK"}, {1000, ""}}, kModelSpace},
        SegmentCase{"layer named in another case", "marks", 1.0, 5, true, {{1001, "DWG_CHECK"}, {1000, ""}},
                    kModelSpace},
        SegmentCase{"unknown layer keeps the current one", "NONE", 1.0, 1, true, {{1001, "DWG_CHECK"}}, kModelSpace},
        SegmentCase{"empty layer name", "", 2.0, 1, true, {{1001, "DWG_CHECK"}, {1000, "x"}}, kModelSpace},
        SegmentCase{"colour out of range stays by layer", "MARKS", 1.0, 300, true,
                    {{1001, "DWG_CHECK"}, {1000, ""}}, kModelSpace},
        SegmentCase{"colour below 0", "MARKS", 1.0, -1, true, {{1001, "DWG_CHECK"}, {1070, 7}}, kModelSpace},
        SegmentCase{"application not registered", "MARKS", 1.0, 3, false, {{1001, "DWG_CHECK"}, {1000, ""}},
                    kModelSpace},
        SegmentCase{"no data", "MARKS", 1.0, 3, false, {}, kModelSpace},
        SegmentCase{"data without an application first", "MARKS", 1.0, 3, false, {{1000, "x"}}, kModelSpace},
        SegmentCase{"two runs of one application", "MARKS", 1.0, 3, true,
                    {{1001, "DWG_CHECK"}, {1000, "a"}, {1001, "DWG_CHECK"}, {1040, 2.5}, {1010, XqGePoint3d(1, 2, 3)}},
                    kModelSpace},
        SegmentCase{"no width", "MARKS", 0.0, 3, true, {{1001, "DWG_CHECK"}, {1000, ""}}, kModelSpace},
        SegmentCase{"width below 0 is refused", "MARKS", -1.0, 3, true, {{1001, "DWG_CHECK"}, {1000, ""}},
                    kModelSpace},
        SegmentCase{"width of -0 is kept", "MARKS", -0.0, 3, true, {{1001, "DWG_CHECK"}, {1000, ""}}, kModelSpace},
        SegmentCase{"paper space", "MARKS", 1.0, 2, true, {{1001, "DWG_CHECK"}, {1000, ""}}, kPaperSpace}));

// The polylines of a run hold its data together: a change of one polyline's
// data (replaced, another application's run added, removed, erased and
// brought back) leaves the others' as they were, after the run has ended,
// as when each polyline took a copy of its own.
std::string ChangeMarksData(bool inOneRun) {
    XqDbDatabase db(true, true);
    EXPECT_EQ(XQRX10_RegisterApplication(&db, "DWG_CHECK"), eOk);
    EXPECT_EQ(XQRX10_RegisterApplication(&db, "OTHER"), eOk);
    XqDbBlockTable* blocks = nullptr;
    EXPECT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    XqDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForWrite, block), eOk);
    XQRX10_CloseObject(blocks);
    const std::vector<XqTypedValue> data = {{1001, "DWG_CHECK"}, {1000, ""}, {1070, 3}};
    // Four of the polylines each meet another kind of change below, and the fifth is left alone to
    // show that it stays as it was.
    std::vector<XqDbObjectId> ids(5);
    {
        // One list for all five: the run takes it once, while the separate calls set it on each
        // polyline.
        XqResultListPtr list(buildList(data));
        XqDbSegmentPolylines lines(block, "0", 1.0, list.get());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const XqGePoint2d start{double(i), 0}, end{double(i), 5};
            if (inOneRun) {
                EXPECT_EQ(lines.append(start, end, 1, ids[i]), eOk);
                // The rest of the round is the way by separate calls, which must lead to the same
                // polylines.
                continue;
            }
            XqDbPolyline* line = XQRX10_PolylineConstruct();
            XQRX10_EntitySetDatabaseDefaults(line, &db);
            EXPECT_EQ(XQRX10_AppendEntityToBlock(block, line, ids[i]), eOk);
            XQRX10_PolylineAddVertexAt(line, 0, start);
            XQRX10_PolylineAddVertexAt(line, 1, end);
            XQRX10_PolylineSetWidthsAt(line, 0, 1.0, 1.0);
            XQRX10_EntitySetColorIndex(line, 1);
            XQRX10_EntitySetLayer(line, "0");
            XQRX10_ObjectSetExtendedData(line, list.get());
            XQRX10_CloseObject(line);
        }
    }
    XQRX10_CloseObject(block);
    // With the flag set, an erased object can be opened as well, which is needed to bring one
    // back.
    auto open = [](XqDbObjectId id, bool erased = false) {
        XqDbObject* object = nullptr;
        EXPECT_EQ(XQRX10_OpenObject(id, XQCORE10_OpenForWrite, object, erased), eOk);
        return object;
    };
    auto setData = [&](XqDbObjectId id, const std::vector<XqTypedValue>& values) {
        XqDbObject* object = open(id);
        XqResultListPtr list(buildList(values));
        EXPECT_EQ(XQRX10_ObjectSetExtendedData(object, list.get()), eOk);
        XQRX10_CloseObject(object);
    };
    setData(ids[0], {{1001, "DWG_CHECK"}, {1000, "replaced"}});
    // Setting OTHER adds a run beside DWG_CHECK. If the five shared one piece of data for good,
    // the addition would turn up on all of them.
    setData(ids[1], {{1001, "OTHER"}, {1000, "added"}});
    setData(ids[2], {{1001, "DWG_CHECK"}}); // removed
    XqDbObject* erased = open(ids[3]);
    EXPECT_EQ(XQRX10_EraseObject(erased, true), eOk);
    XQRX10_CloseObject(erased);
    // Counted while the fourth polyline is erased and the third has lost its data, so 5 - 2 = 3
    // are found. After the erase is undone the count is 4.
    const std::size_t marked = XQRX10_BlockEntitiesWithExtendedData(db.modelSpace(), "DWG_CHECK").size();
    erased = open(ids[3], true);
    EXPECT_EQ(XQRX10_EraseObject(erased, false), eOk);
    XQRX10_CloseObject(erased);

    std::ostringstream held;
    held << marked << ' ' << XQRX10_BlockEntitiesWithExtendedData(db.modelSpace(), "dwg_check").size() << ' '
         << XQRX10_BlockEntitiesWithExtendedData(db.modelSpace(), "OTHER").size();
    for (const XqDbObjectId& id : ids) {
        // Each line gives the modified flag, whether the application's data is there, and then the
        // items themselves.
        held << '\n' << id.object()->isModified() << ' ' << id.object()->hasXData("DWG_CHECK");
        for (const XqXDataItem& item : id.object()->xdata()) held << ' ' << item.code << '=' << item.value;
    }
    // The saved drawing follows after a separator line, so that a test can cut the short report
    // off in front of it.
    return held.str() + "\n--\n" + XqDbWriteDxfText(db);
}

// A run's polylines are found by their application as a walk finds them,
// whatever was asked or tagged between their appends: a first question, a
// question for another application, another application's data, the
// polylines' own data replaced.
TEST(SegmentPolylinesData, AreFoundByTheirApplicationWhateverComesBetweenAppends) {
    XqDbDatabase db(true, true);
    for (const char* name : {"DWG_CHECK", "OTHER", "NEW"}) ASSERT_EQ(XQRX10_RegisterApplication(&db, name), eOk);
    // A line made before the polylines, which later gets the data of a third application.
    const XqDbObjectId other = addLine(db);
    XqDbBlockTable* blocks = nullptr;
    ASSERT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    XqDbBlockTableRecord* model = nullptr;
    // Model space stays open for write to the end because the run appends to it in several goes.
    // The tags in between open only the entities.
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForWrite, model), eOk);
    XQRX10_CloseObject(blocks);
    auto walked = [&](const char* application) { return WalkedWithData(model, application); };
    const auto tag = SetExtendedData;
    // The name is spelled in lower case while the questions use capitals, so the matching has to
    // ignore case here too.
    XqResultListPtr data(buildList({{1001, "dwg_check"}, {1000, ""}}));
    XqDbSegmentPolylines lines(model, "0", 1.0, data.get());
    std::vector<XqDbObjectId> made;
    // The count made so far gives the x of each segment, so no two of them lie on each other.
    auto append = [&](int n) {
        for (int i = 0; i < n; ++i) {
            XqDbObjectId id;
            ASSERT_EQ(lines.append({double(made.size()), 0}, {double(made.size()), 1}, 1, id), eOk);
            made.push_back(id);
        }
    };
    // Two polylines are added between any two disturbances, so that the run has to carry on
    // properly after each of them.
    append(2);
    EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK"), walked("DWG_CHECK")) << "first question";
    append(2);
    // Nothing carries OTHER yet. The question is asked all the same, in case it upsets what is
    // known of the run's own application.
    EXPECT_TRUE(XQRX10_BlockEntitiesWithExtendedData(model, "OTHER").empty());
    append(2);
    tag(other, {{1001, "NEW"}, {1000, "n"}});
    append(2);
    tag(made[1], {{1001, "OTHER"}, {1000, "o"}}); // a second run on one polyline
    tag(made[2], {{1001, "DWG_CHECK"}});          // its data removed
    append(2);
    for (const char* name : {"DWG_CHECK", "OTHER", "NEW"})
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, name), walked(name)) << name;
    // Ten polylines were made and one lost its data, so nine are left. The one with both runs
    // counts for each of its applications.
    EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK").size(), made.size() - 1);
    EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "OTHER").size(), 1u);
    XQRX10_CloseObject(model);
}

// Many marks asked for after some of them were erased, lost their data or
// took a second application's data beside it (a list of their own then),
// in runs of every kind before, at and past the few objects
// that the question reads ahead: found as the walk finds them, asked once
// and asked again after more changes.
TEST(SegmentPolylinesData, ManyMarksChangedAfterTheFirstQuestionAreFoundAsTheWalkFindsThem) {
    struct Case {
        const char* name;
        // The number of polylines made by the run; the line tagged by hand comes on top of it.
        std::size_t marks;
        std::size_t erasedEvery, untaggedEvery, retaggedEvery; // 0: none
    };
    const Case cases[] = {
        {"a few, none changed", 5, 0, 0, 0},
        {"up to the reach ahead", 8, 3, 0, 0},
        {"just past it", 17, 2, 5, 0},
        {"every kind of change", 60, 3, 5, 7},
        {"every mark erased", 40, 1, 0, 0},
        {"all taking a second application's data", 33, 0, 0, 1},
        {"many, a few lost", 500, 97, 89, 101},
    };
    for (const Case& c : cases) {
        XqDbDatabase db(true, true);
        for (const char* name : {"DWG_CHECK", "OTHER"}) ASSERT_EQ(XQRX10_RegisterApplication(&db, name), eOk);
        // A line with a list of its own before the marks.
        const XqDbObjectId own = addLine(db);
        // Its data does not come from the run, so the answer mixes data held together with data
        // held alone.
        SetExtendedData(own, {{1001, "DWG_CHECK"}, {1000, "own"}});
        XqDbBlockTable* blocks = nullptr;
        ASSERT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
        XqDbBlockTableRecord* model = nullptr;
        ASSERT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForWrite, model), eOk);
        XQRX10_CloseObject(blocks);
        XqResultListPtr data(buildList({{1001, "DWG_CHECK"}, {1000, ""}}));
        std::vector<XqDbObjectId> made;
        {
            XqDbSegmentPolylines lines(model, "0", 1.0, data.get());
            for (std::size_t i = 0; i < c.marks; ++i) {
                XqDbObjectId id;
                ASSERT_EQ(lines.append({double(i), 0}, {double(i), 1}, 1, id), eOk);
                made.push_back(id);
            }
        }
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK"), WalkedWithData(model, "DWG_CHECK"))
            << c.name << ": first question";
        // The marks of the run and the one line tagged by hand.
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK").size(), c.marks + 1) << c.name;
        std::size_t lost = 0;
        for (std::size_t i = 0; i < made.size(); ++i) {
            // Model space is open for write here: erased through the object.
            if (c.erasedEvery && i % c.erasedEvery == 0) {
                XqDbObject* object = made[i].object();
                // The erase needs a write open, which is begun and ended on the object directly
                // instead of through an open by id.
                object->beginWrite();
                ASSERT_EQ(XQRX10_EraseObject(object, true), eOk);
                object->endWrite();
                ++lost;
            } else if (c.untaggedEvery && i % c.untaggedEvery == 1) {
                // A name record alone removes the data, so this mark counts as lost just like an
                // erased one.
                SetExtendedData(made[i], {{1001, "DWG_CHECK"}});
                ++lost;
            } else if (c.retaggedEvery && i % c.retaggedEvery == (c.retaggedEvery > 1 ? 2 : 0)) {
                // The branch takes remainder 2, so that it meets other marks than the two above;
                // when every mark is to be changed the remainder can only be 0, and that is asked
                // for instead.
                SetExtendedData(made[i], {{1001, "OTHER"}, {1000, "o"}}); // kept, with both
            }
        }
        const std::vector<XqDbObjectId> walked = WalkedWithData(model, "DWG_CHECK");
        // For 17 marks, erasing the even indexes takes 9; of the indexes 1, 6, 11 and 16 only 1
        // and 11 are still there to lose their data. That makes 11 lost, and 17 + 1 - 11 = 7 are
        // found.
        EXPECT_EQ(walked.size(), c.marks + 1 - lost) << c.name;
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK"), walked) << c.name;
        // The same question with no change in between, since asking may not alter what the next
        // answer is.
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK"), walked) << c.name << ": asked again";
        EXPECT_EQ(XQRX10_BlockEntitiesWithExtendedData(model, "OTHER"), WalkedWithData(model, "OTHER")) << c.name;
        // The rest erased at once: nothing with the data is left.
        XQRX10_CloseObject(model);
        ASSERT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
        // Model space is opened again for read only, which is enough for the erase at once: it
        // writes to the entities, not to the block.
        ASSERT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForRead, model), eOk);
        XQRX10_CloseObject(blocks);
        // No mark is held open and none lies on a locked layer, so all those found can be erased
        // and the count must match.
        EXPECT_EQ(XQRX10_EraseBlockEntitiesWithExtendedData(model, "DWG_CHECK"), walked.size()) << c.name;
        EXPECT_TRUE(XQRX10_BlockEntitiesWithExtendedData(model, "DWG_CHECK").empty()) << c.name;
        EXPECT_TRUE(WalkedWithData(model, "DWG_CHECK").empty()) << c.name;
        XQRX10_CloseObject(model);
    }
}

TEST(SegmentPolylinesData, OnePolylinesChangeLeavesTheOthersAsCopiesWould) {
    const std::string byCalls = ChangeMarksData(false);
    const std::string inRun = ChangeMarksData(true);
    // Equal texts could still both be wrong, so the short report is also checked against fixed
    // values. Its first line holds the three counts, then one line follows for each polyline; the
    // third, "1 0", is the one whose data was removed.
    EXPECT_EQ(inRun, byCalls);
    // What the changes made, as the calls made it.
    EXPECT_EQ(inRun.substr(0, inRun.find("\n--\n")),
              "3 4 1"
              "\n1 1 1001=DWG_CHECK 1000=replaced"
              "\n1 1 1001=DWG_CHECK 1000= 1070=3 1001=OTHER 1000=added"
              "\n1 0"
              "\n1 1 1001=DWG_CHECK 1000= 1070=3"
              "\n1 1 1001=DWG_CHECK 1000= 1070=3");
}

TEST_F(ApiTest, SegmentPolylinesNeedABlockOfADatabaseOpenForWrite) {
    XqDbBlockTable* blocks = nullptr;
    ASSERT_EQ(XQRX10_BlockTable(&db, XQCORE10_OpenForRead, blocks), eOk);
    XqDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(XQRX10_SymbolTableOpenRecord(blocks, kModelSpace, XQCORE10_OpenForRead, space), eOk);
    XQRX10_CloseObject(blocks);
    // Noted before the attempts, to show at the end that a refused append made no object.
    const std::size_t objects = db.objectCount();
    // The id starts out filled, so the null check after the call shows that the refusal clears it.
    XqDbObjectId id = XqDbObjectId(space);
    EXPECT_EQ(XqDbSegmentPolylines(space, "0", 1.0, nullptr).append({0, 0}, {1, 0}, 1, id), eNotOpenForWrite);
    EXPECT_TRUE(id.isNull());
    id = XqDbObjectId(space);
    // Building the run on a null block is allowed; the fault is reported by the append.
    EXPECT_EQ(XqDbSegmentPolylines(nullptr, "0", 1.0, nullptr).append({0, 0}, {1, 0}, 1, id), eNullObjectPointer);
    EXPECT_TRUE(id.isNull());
    // A block record that no database owns. It is deleted by hand, as no drawing will do it.
    XqDbBlockTableRecord* loose = XQRX10_BlockRecordConstruct();
    EXPECT_EQ(XqDbSegmentPolylines(loose, "0", 1.0, nullptr).append({0, 0}, {1, 0}, 1, id), eNotInDatabase);
    EXPECT_TRUE(id.isNull());
    XQRX10_DeleteObject(loose);
    EXPECT_EQ(db.objectCount(), objects);
    EXPECT_TRUE(space->entityIds().empty());
    XQRX10_CloseObject(space);
}

// ---- handles, ids, classes -----------------------------------------------

TEST_F(ApiTest, HandleTextAndIdsGoBothWays) {
    const XqDbObjectId id = addLine(db);
    const std::string text = XQRX10_IdHandleText(id);
    ASSERT_FALSE(text.empty());
    // The text has to be hexadecimal with capital letters only.
    for (char c : text) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;

    struct Case { std::string text; XqStatus expected; };
    std::string lower = text;
    // The cast to unsigned char is needed because tolower is not defined for negative values,
    // which a plain char may have.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The empty text and "XYZ" are no hexadecimal numbers and are refused as such, while "FFFFFF"
    // is well formed but belongs to no object, which gives another status.
    const std::vector<Case> cases = {{text, eOk}, {lower, eOk}, {"", eInvalidHandle}, {"XYZ", eInvalidHandle},
                                     {"FFFFFF", eKeyNotFound}};
    for (const Case& c : cases) {
        XqDbObjectId found;
        EXPECT_EQ(XQRX10_IdFromHandleText(&db, c.text, found), c.expected) << c.text;
        if (c.expected == eOk) {
            EXPECT_EQ(found, id) << c.text;
        } else {
            EXPECT_TRUE(found.isNull()) << c.text;
        }
    }
    XqDbHandle handle;
    EXPECT_TRUE(XQCORE10_HandleFromText(text.c_str(), handle));
    EXPECT_EQ(handle, XQRX10_ObjectHandle(id.object()));
    // One wrong letter in the text is enough, even with a digit after it.
    EXPECT_FALSE(XQCORE10_HandleFromText("G1", handle));
    XqDbObjectId found;
    // A handle made by default stands for no object and is refused as invalid, not as missing.
    EXPECT_EQ(XQRX10_IdFromHandle(&db, XqDbHandle(), found), eInvalidHandle);

    // Erased objects keep their handle and are still found by it.
    eraseObject(id);
    EXPECT_EQ(XQRX10_IdFromHandleText(&db, text, found), eOk);
    EXPECT_TRUE(XQRX10_IdIsErased(found));
    XqDbLine* free = XQRX10_LineConstruct();
    // A line that was never appended has no handle yet, so its text is empty.
    EXPECT_EQ(XQRX10_ObjectHandleText(free), "");
    XQRX10_DeleteObject(free);
}

TEST_F(ApiTest, ClassDescriptorsAndDerivation) {
    const XqDbObjectId ref = addBlockReference(db, "SYM", XqGePoint3d());
    const XqDbObjectId line = addLine(db);
    // The definition stays free throughout, so it is deleted at the end. Its class can be asked
    // without a database.
    XqDbAttributeDefinition* definition = XQRX10_AttributeDefinitionConstruct();
    EXPECT_TRUE(XQRX10_IsDerivedFrom(XQRX10_ObjectClass(ref.object()), XQRX10_BlockReferenceClassDesc()));
    EXPECT_TRUE(XQRX10_IsDerivedFrom(XQRX10_ObjectClass(ref.object()), XQRX10_EntityClassDesc()));
    EXPECT_FALSE(XQRX10_IsDerivedFrom(XQRX10_ObjectClass(line.object()), XQRX10_BlockReferenceClassDesc()));
    // A null object has no class, and the derivation test has to answer false for it instead of
    // failing.
    EXPECT_FALSE(XQRX10_IsDerivedFrom(XQRX10_ObjectClass(nullptr), XQRX10_BlockReferenceClassDesc()));
    EXPECT_TRUE(XQRX10_IsKindOf(definition, XQRX10_SearchedKindClassDesc()));
    EXPECT_TRUE(XQRX10_IsKindOf(definition, XQRX10_TextClassDesc()));
    // A definition is a kind of text but not an attribute, so the cast to the attribute class
    // below gives null as well.
    EXPECT_FALSE(XQRX10_IsKindOf(definition, XQRX10_AttributeClassDesc()));
    EXPECT_NE(XQRX10_CastAttributeDefinition(definition), nullptr);
    EXPECT_EQ(XQRX10_CastAttribute(definition), nullptr);
    EXPECT_EQ(XQRX10_CastMText(line.object()), nullptr);
    // The layer table is an object of the database but no entity.
    EXPECT_EQ(XQRX10_CastToEntityClass(db.layerTableId().object()), nullptr);
    XQRX10_DeleteObject(definition);
}

TEST_F(ApiTest, PickedIdSkipTestFindsEarlierPicks) {
    const XqDbObjectId a = addLine(db);
    const XqDbObjectId b = addLine(db);
    XqObjectIdArray picked{a};
    // True means that the id was picked before and is to be passed over; with an empty list
    // nothing is.
    EXPECT_TRUE(XQRX10_PickedIdSkipTest(a, picked));
    EXPECT_FALSE(XQRX10_PickedIdSkipTest(b, picked));
    EXPECT_FALSE(XQRX10_PickedIdSkipTest(a, {}));
}

TEST_F(ApiTest, DatabaseValuesAndEntityExtents) {
    db.setDimScale(2.5);
    EXPECT_EQ(XQRX10_DatabaseScaleValue(&db), 2.5);
    // The form with B reads the limits of the drawing, and the one with A further down gives the
    // extents of a single entity.
    EXPECT_EQ(XQRX10_DatabaseMaxPointB(&db).x, db.limitsMax().x);
    // A null database gives the zero point.
    EXPECT_EQ(XQRX10_DatabaseMinPointB(nullptr).x, 0.0);
    // The third argument is the line's y, as the extents show: the line runs from x 0 to x 10 at y
    // 3.
    const XqDbObjectId line = addLine(db, "0", 3.0);
    XqGePoint3d low, high;
    ASSERT_EQ(XQRX10_DatabaseMinPointA(&db, line, low), eOk);
    ASSERT_EQ(XQRX10_DatabaseMaxPointA(&db, line, high), eOk);
    EXPECT_EQ(low.x, 0.0);
    EXPECT_EQ(high.x, 10.0);
    EXPECT_EQ(high.y, 3.0);
    XqDbDatabase other(true, true);
    // The entity has to belong to the database that is asked, and it has to be an entity: the
    // table below is refused for its class.
    EXPECT_EQ(XQRX10_DatabaseMinPointA(&other, line, low), eWrongDatabase);
    EXPECT_EQ(XQRX10_DatabaseMinPointA(&db, db.layerTableId(), low), eNotThatKindOfClass);
}

// ---- reading a drawing file ----------------------------------------------

TEST(ApiFile, ReadDrawingFileIntoANewDatabase) {
    // The database is made on the heap by the API, so the test deletes it at the end, which takes
    // the objects read from the file along.
    XqDbDatabase* db = XQRX10_DatabaseConstruct(0, 1);
    ASSERT_EQ(XQRX10_ReadDrawingFile(db, fixturePath("api_small.dxf").c_str(), 3, ""), eOk)
        << XQRX10_DatabaseLastError(db);
    XqDbObjectId ref;
    // The handle is the one written in the fixture file, so the read has to keep the file's
    // handles and not give out new ones.
    ASSERT_EQ(XQRX10_IdFromHandleText(db, "36", ref), eOk);
    XqDbEntity* entity = nullptr;
    ASSERT_EQ(XQRX10_OpenEntity(ref, XQCORE10_OpenForRead, entity), eOk);
    std::string name;
    EXPECT_TRUE(XQRX10_BlockRefAttributeValue(XQRX10_CastBlockReference(entity), "NAME", name));
    EXPECT_EQ(name, "K1");
    XQRX10_CloseObject(entity);
    // The line on the locked layer of the file does not open for write.
    XqDbObjectId locked;
    ASSERT_EQ(XQRX10_IdFromHandleText(db, "3A", locked), eOk);
    // The layer's lock comes from the file, and the open must respect it as it does for layers
    // made in code.
    EXPECT_EQ(XQRX10_OpenEntity(locked, XQCORE10_OpenForWrite, entity), eLockViolation);
    EXPECT_EQ(XQRX10_DeleteObject(db), eOk);
}

TEST(ApiFile, AFailedReadNamesFileAndLine) {
    XqDbDatabase* db = XQRX10_DatabaseConstruct(0, 1);
    EXPECT_NE(XQRX10_ReadDrawingFile(db, fixturePath("api_broken.dxf").c_str(), 3, ""), eOk);
    // The message has to say which file failed and at which line, so both the name and the number
    // 41 are looked for in it.
    EXPECT_NE(XQRX10_DatabaseLastError(db).find("api_broken.dxf"), std::string::npos) << XQRX10_DatabaseLastError(db);
    EXPECT_NE(XQRX10_DatabaseLastError(db).find("41"), std::string::npos) << XQRX10_DatabaseLastError(db);
    // A database whose read failed is still a whole object and has to be deleted like any other.
    EXPECT_EQ(XQRX10_DeleteObject(db), eOk);
    XqDbDatabase* missing = XQRX10_DatabaseConstruct(0, 1);
    // Here the file is not there at all, and that has to be reported as a failure too.
    EXPECT_NE(XQRX10_ReadDrawingFile(missing, fixturePath("api_none.dxf").c_str(), 3, ""), eOk);
    XQRX10_DeleteObject(missing);
}

} // namespace
