/*
 * Drives SaveLayerStates, UnlockAllLayers and RestoreLayerStates against a database built in
 * memory, whose layers cover plain, off, frozen, locked and all three flags together. A snapshot
 * taken by the first function is the input of the other two, so a test saves, changes the layers
 * and then compares. The flags are read back straight from the layer records, which keeps the
 * expectations independent of the functions under test. Further cases hold a layer or the table
 * open, or erase a layer, to fix what happens when an open fails.
 */
#include "foundation/LayerState.h"

#include "hostdoc_support.h"

#include <memory>

namespace {

using hostdoc::AddLayer;
using hostdoc::FlagsOf;
using hostdoc::LayerFlags;
using hostdoc::SetFlags;

class LayerStateTest : public hostdoc::HostDocTest {
protected:
    void SetUp() override {
        db.reset(XQRX10_DatabaseConstruct(1, 1));
        zero = XqDbObjectId();
        // Layer "0" comes with a new database, so it stands before the five layers added below;
        // Expected() relies on that order.
        db->layerTable()->getIdAt("0", zero);
        plain = AddLayer(db.get(), "PLAIN");
        off = AddLayer(db.get(), "OFF", true, false, false);
        frozen = AddLayer(db.get(), "FROZEN", false, true, false);
        locked = AddLayer(db.get(), "LOCKED", false, false, true);
        all = AddLayer(db.get(), "ALL", true, true, true);
    }
    // Hands the database back through the host's own delete call. The fixture's members are
    // destroyed after TearDown, so the database outlives the host clean-up.
    struct DbDeleter {
        void operator()(XqDbDatabase* d) const { XQRX10_DeleteObject(d); }
    };
    std::unique_ptr<XqDbDatabase, DbDeleter> db;
    XqDbObjectId zero, plain, off, frozen, locked, all;

    // The order must match the order of creation in SetUp, because the snapshot is compared entry
    // by entry.
    std::vector<std::pair<XqDbObjectId, LayerFlags>> Expected() const {
        return {{zero, {false, false, false}},  {plain, {false, false, false}}, {off, {true, false, false}},
                {frozen, {false, true, false}}, {locked, {false, false, true}}, {all, {true, true, true}}};
    }
};

TEST_F(LayerStateTest, SnapshotHoldsEveryLayerInTableOrder) {
    const XqDbObjectId gone = AddLayer(db.get(), "GONE", true, true, true);
    // The erased record would be a seventh entry if SaveLayerStates did not skip it.
    hostdoc::Erase(gone);
    CLayerStateList snapshot;
    ASSERT_TRUE(SaveLayerStates(snapshot, db.get()));
    const auto expected = Expected();
    ASSERT_EQ(snapshot.size(), expected.size()); // the erased layer is not in it
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(snapshot[i].layer, expected[i].first);
        EXPECT_EQ((LayerFlags{snapshot[i].off, snapshot[i].frozen, snapshot[i].locked}), expected[i].second);
    }
    // The layer table is closed again.
    XqDbLayerTable* table = nullptr;
    // A write open fails while somebody still holds the table for read, so eOk proves that
    // SaveLayerStates closed it.
    ASSERT_EQ(XQRX10_LayerTable(db.get(), kForWrite, table), eOk);
    XQRX10_CloseObject(table);
}

TEST_F(LayerStateTest, ALayerThatCannotBeReadIsRecordedAsPlain) {
    XqDbObject* busy = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(all, kForWrite, busy), eOk); // open for write elsewhere
    CLayerStateList snapshot;
    ASSERT_TRUE(SaveLayerStates(snapshot, db.get()));
    XQRX10_CloseObject(busy);
    ASSERT_EQ(snapshot.size(), 6u);
    // Entry 5 is the layer added last. It really has all three flags set, yet is recorded with
    // none, while its neighbour, entry 4, is still read properly.
    EXPECT_EQ(snapshot[5].layer, all);
    EXPECT_FALSE(snapshot[5].off || snapshot[5].frozen || snapshot[5].locked);
    EXPECT_TRUE(snapshot[4].locked);
}

TEST_F(LayerStateTest, NoLayerTableNoSnapshot) {
    CLayerStateList snapshot;
    EXPECT_FALSE(SaveLayerStates(snapshot, nullptr));
    XqDbLayerTable* table = nullptr;
    ASSERT_EQ(XQRX10_LayerTable(db.get(), kForWrite, table), eOk); // cannot be opened for read now
    EXPECT_FALSE(SaveLayerStates(snapshot, db.get()));
    XQRX10_CloseObject(table);
    EXPECT_TRUE(snapshot.empty());
}

TEST_F(LayerStateTest, UnlockingAloneKeepsFrozenAndOffLayers) {
    CLayerStateList snapshot;
    ASSERT_TRUE(SaveLayerStates(snapshot, db.get()));
    EXPECT_TRUE(UnlockAllLayers(snapshot, false));
    EXPECT_EQ(FlagsOf(locked), (LayerFlags{false, false, false}));
    // Only the lock goes: {true, true, true} becomes {true, true, false}.
    EXPECT_EQ(FlagsOf(all), (LayerFlags{true, true, false}));
    EXPECT_EQ(FlagsOf(off), (LayerFlags{true, false, false}));
    EXPECT_EQ(FlagsOf(frozen), (LayerFlags{false, true, false}));
}

TEST_F(LayerStateTest, UnlockingAllAlsoThawsAndTurnsOn) {
    CLayerStateList snapshot;
    ASSERT_TRUE(SaveLayerStates(snapshot, db.get()));
    EXPECT_TRUE(UnlockAllLayers(snapshot, true));
    for (const auto& [id, flags] : Expected()) EXPECT_EQ(FlagsOf(id), (LayerFlags{false, false, false}));
}

TEST_F(LayerStateTest, RestorePutsTheSavedStatesBack) {
    CLayerStateList snapshot;
    ASSERT_TRUE(SaveLayerStates(snapshot, db.get()));
    ASSERT_TRUE(UnlockAllLayers(snapshot, true));
    // Restoring must also clear flags: this layer was saved with none set and has all three now.
    SetFlags(plain, {true, true, true}); // changed by the work in between
    EXPECT_TRUE(RestoreLayerStates(snapshot));
    for (const auto& [id, flags] : Expected()) EXPECT_EQ(FlagsOf(id), flags);
}

TEST_F(LayerStateTest, LayersThatCannotBeOpenedArePassedOver) {
    CLayerStateList snapshot;
    ASSERT_TRUE(SaveLayerStates(snapshot, db.get()));
    ASSERT_TRUE(UnlockAllLayers(snapshot, true));
    hostdoc::Erase(locked); // erased during the work
    XqDbObject* reader = nullptr;
    ASSERT_EQ(XQRX10_OpenObject(off, kForRead, reader), eOk); // held open for read: no write open
    EXPECT_TRUE(RestoreLayerStates(snapshot));
    EXPECT_TRUE(UnlockAllLayers(snapshot, false));
    XQRX10_CloseObject(reader);
    EXPECT_TRUE(XQRX10_IdIsErased(locked));
    // The unlock before the erase cleared the lock, and the restore did not write it back to the
    // erased record.
    EXPECT_EQ(FlagsOf(locked), (LayerFlags{false, false, false}));
    EXPECT_EQ(FlagsOf(off), (LayerFlags{false, false, false}));    // not restored
    // Unlocking everything gave {false, false, false}, the restore {true, true, true}, and the
    // second unlock, with false, took away only the lock.
    EXPECT_EQ(FlagsOf(all), (LayerFlags{true, true, false}));      // restored, then unlocked
    EXPECT_EQ(FlagsOf(frozen), (LayerFlags{false, true, false}));  // restored
    // Every layer was closed: each opens for write again.
    for (const auto& [id, flags] : Expected()) {
        if (id == locked) continue;
        XqDbObject* object = nullptr;
        ASSERT_EQ(XQRX10_OpenObject(id, kForWrite, object), eOk);
        XQRX10_CloseObject(object);
    }
}

} // namespace
