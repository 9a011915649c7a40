// The check layer service of the drawing checks is compiled in here, as the
// library has it; the marker tests use the real one.
#include "checks/CheckLayer.cpp"

#include "foundation/CheckMarker.h"
#include "foundation/MarkerBlockFiles.h"

#include "hostdoc_support.h"

#include "platform/cad/core/XqResultList.h"
#include "platform/os/FileSystem.h"
#include "platform/os/OsString.h"

#include <algorithm>
#include <cctype>

namespace {

using hostdoc::AddBlock;
using hostdoc::AddSymbol;

// Gives each test an empty database and a product settings file that maps LAMP_ON to a small
// drawing, so a marker block can be loaded from disk.
class CheckMarkerTest : public hostdoc::HostDocTest {
protected:
    void SetUp() override {
        // The product names the marker file under a stem of its own, so the
        // block gets its name from the marker, not from the file.
        os::CreateFolders(TempPath("marks"));
        XqDbDatabase marker(true, true);
        // Two crossing diagonals form the marker. Tests recognise a block loaded from this file by
        // its two entities.
        hostdoc::AddModelLine(&marker, {-2, -2, 0}, {2, 2, 0});
        hostdoc::AddModelLine(&marker, {-2, 2, 0}, {2, -2, 0});
        hostdoc::Check(marker.saveAs(TempPath("marks/lamp.dxf")), "marker file");
        // The entry is a relative path; marks lies in the same folder as product.ini.
        hostdoc::WriteText(TempPath("product.ini"), "[BlockFiles]\nLAMP_ON=marks/lamp.dxf\n");
        WELKOPM_SetProductSettingsPath(TempPath("product.ini"));
        db = XQRX10_DatabaseConstruct(1, 1);
    }
    void TearDown() override {
        // The service is shared by all tests of the process and some set it to null. Putting it
        // back here works even when a test stopped early at a failed assertion.
        SetCheckLayerService(&EnsureCheckLayer);
        XQRX10_DeleteObject(db);
        HostDocTest::TearDown();
    }

    // The model-space block references of the database.
    std::vector<const XqDbBlockReference*> References(XqDbDatabase* d) const {
        // Keeps the order of the model space, so index 0 is the oldest reference and the newest
        // marker comes last. Lines and other entities fail the cast and are left out.
        std::vector<const XqDbBlockReference*> refs;
        for (XqDbObjectId id : d->modelSpace()->entityIds())
            if (const XqDbBlockReference* r = XqDbBlockReference::cast(id.object()); r && !r->isErased())
                refs.push_back(r);
        return refs;
    }
    std::size_t BlockEntityCount(XqDbDatabase* d, const std::string& name) const {
        XqDbObjectId id;
        // An undefined block counts as 0, the same as an empty one.
        if (!d->blockTable()->getIdAt(name, id)) return 0;
        return XqDbBlockTableRecord::cast(id.object())->entityIds().size();
    }
    // Checks everything a marker must have. A null reference ends only this helper, not the
    // calling test. The scale applies to x and y, while z must stay 1.0 for any scale.
    static void ExpectMark(const XqDbBlockReference* r, int color, XqGePoint3d at, double scale) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(XQRX10_BlockRefName(r), "LAMP_ON");
        EXPECT_EQ(XQRX10_EntityLayerName(r), "WARNING");
        EXPECT_EQ(XQRX10_EntityColorIndex(r), color);
        const XqGePoint3d p = XQRX10_BlockRefPosition(r);
        EXPECT_DOUBLE_EQ(p.x, at.x);
        EXPECT_DOUBLE_EQ(p.y, at.y);
        const XqGeVector3d s = XQRX10_BlockRefScaleFactors(r);
        EXPECT_DOUBLE_EQ(s.x, scale);
        EXPECT_DOUBLE_EQ(s.y, scale);
        EXPECT_DOUBLE_EQ(s.z, 1.0);
        XqResultListPtr data(XQRX10_ObjectGetExtendedData(r, "*"));
        // Group code 1001 carries the registered application name and 1000 a string. The whole
        // list is compared, so additional data would fail too.
        XqResultListPtr expected(XQCORE10_BuildResultList({{1001, "DWG_CHECK"}, {1000, ""}}));
        EXPECT_TRUE(XqResultListsEqual(data.get(), expected.get())) << XqResultListText(data.get());
        // A reference left open would block later write opens.
        EXPECT_FALSE(r->isOpen());
    }

    XqDbDatabase* db = nullptr;
};

void AddLinetype(XqDbDatabase* d, const std::string& name) {
    XqDbLinetypeTable* table = nullptr;
    hostdoc::Check(XQRX10_LinetypeTable(d, kForWrite, table), "linetype table");
    auto* record = new XqDbLinetypeTableRecord;
    XQRX10_RecordSetName(record, name);
    XqDbObjectId id;
    // After the add the record belongs to the database, which is why it is closed and not deleted.
    hostdoc::Check(XQRX10_SymbolTableAdd(table, record, id), "add linetype");
    XQRX10_CloseObject(record);
    XQRX10_CloseObject(table);
}

TEST_F(CheckMarkerTest, TheCheckLayerIsMadeOnceWithItsColourAndLinetype) {
    // The mixed case is deliberate: the linetype has to be found whatever the case of its name.
    AddLinetype(db, "Hidden");
    XqDbObjectId layerId;
    ASSERT_TRUE(EnsureCheckLayer(db, layerId));
    const XqDbLayerTableRecord* layer = XqDbLayerTableRecord::cast(layerId.object());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(XQRX10_RecordGetName(layer), "WARNING");
    EXPECT_EQ(XQRX10_LayerColorIndex(layer), 6);
    EXPECT_TRUE(os::EqualsNoCase(XQRX10_LayerLinetypeName(layer), "HIDDEN"));
    EXPECT_FALSE(layer->isOpen());
    EXPECT_TRUE(db->regAppTable()->has("DWG_CHECK"));
    XqDbObjectId again;
    // A second call must find the layer of the first and give the same id, not add another.
    ASSERT_TRUE(EnsureCheckLayer(db, again));
    EXPECT_EQ(again, layerId);
}

TEST_F(CheckMarkerTest, AnExistingCheckLayerKeepsItsProperties) {
    // Both the lower-case name and colour 3 differ from what EnsureCheckLayer would create, so a
    // replaced or recoloured layer would show.
    const XqDbObjectId mine = hostdoc::AddLayer(db, "warning", false, false, false, 3);
    XqDbObjectId layerId;
    ASSERT_TRUE(EnsureCheckLayer(db, layerId));
    EXPECT_EQ(layerId, mine);
    EXPECT_EQ(XQRX10_LayerColorIndex(XqDbLayerTableRecord::cast(mine.object())), 3);
}

TEST_F(CheckMarkerTest, WithoutHiddenLinetypeTheLayerKeepsItsOwn) {
    XqDbDatabase* bare = XQRX10_DatabaseConstruct(1, 1);
    // A linetype is present, but not the wanted one. The layer must still be made with colour 6,
    // and the call must still succeed.
    AddLinetype(bare, "DASHED");
    XqDbObjectId layerId;
    ASSERT_TRUE(EnsureCheckLayer(bare, layerId));
    const XqDbLayerTableRecord* layer = XqDbLayerTableRecord::cast(layerId.object());
    EXPECT_FALSE(os::EqualsNoCase(XQRX10_LayerLinetypeName(layer), "HIDDEN"));
    EXPECT_EQ(XQRX10_LayerColorIndex(layer), 6);
    XQRX10_DeleteObject(bare);
}

TEST_F(CheckMarkerTest, RegisterAppNameInADatabaseOrTheWorkingOne) {
    EXPECT_TRUE(RegisterAppName("TVK_APP", db));
    EXPECT_TRUE(db->regAppTable()->has("TVK_APP"));
    EXPECT_TRUE(RegisterAppName("tvk_app", db)); // there already: no second record
    const auto& records = db->regAppTable()->recordIds();
    // Counts without regard to case, so a second record named "tvk_app" would make this 2.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](XqDbObjectId id) {
                                return os::EqualsNoCase(XqDbSymbolTableRecord::cast(id.object())->getName(), "TVK_APP");
                            }),
              1);
    XqDbRegAppTable* table = nullptr;
    ASSERT_EQ(XQRX10_RegAppTable(db, kForWrite, table), eOk); // the table was closed
    XQRX10_CloseObject(table);

    EXPECT_FALSE(RegisterAppName("TVK_APP2", nullptr)); // no working database
    // With a null database the name goes to the working database. The base TearDown clears that
    // setting, so it does not reach the next test.
    XQRX10_SetWorkingDatabase(db);
    EXPECT_TRUE(RegisterAppName("TVK_APP2", nullptr));
    EXPECT_TRUE(db->regAppTable()->has("TVK_APP2"));
}

TEST_F(CheckMarkerTest, AMissingBlockIsLoadedFromTheProductsFile) {
    EXPECT_EQ(InsertCheckMarker(db, "LAMP_ON", {10, 20, 0}, 3, false), MarkerInsertion::Inserted);
    ASSERT_EQ(References(db).size(), 1u);
    ExpectMark(References(db)[0], 3, {10, 20, 0}, 1.0);
    // The two diagonals of the marker file.
    EXPECT_EQ(BlockEntityCount(db, "LAMP_ON"), 2u);
    EXPECT_FALSE(db->blockTable()->has("lamp")); // named as asked, not after the file
}

TEST_F(CheckMarkerTest, ADefinedBlockIsNotLoadedAgain) {
    // Five lines set this definition apart from the file's two: a reload would change the count
    // below.
    AddBlock(db, "LAMP_ON", 5);
    WELKOPM_SetProductSettingsPath(TempPath("nowhere.ini")); // no file to load from either
    InsertCheckMarker(db, "LAMP_ON", {1, 2, 0}, 4, false);
    InsertCheckMarker(db, "LAMP_ON", {3, 4, 0}, 5, false);
    ASSERT_EQ(References(db).size(), 2u);
    EXPECT_EQ(BlockEntityCount(db, "LAMP_ON"), 5u);
    ExpectMark(References(db)[0], 4, {1, 2, 0}, 1.0);
    ExpectMark(References(db)[1], 5, {3, 4, 0}, 1.0);
}

// One lookup object reads the settings once per block name, its answer
// (found or not) kept for later databases; a fresh one reads them again.
TEST_F(CheckMarkerTest, MarkerBlockFilesReadTheSettingsOncePerName) {
    MarkerBlockFiles files;
    // This first insertion makes the object look up LAMP_ON and keep the path.
    InsertCheckMarker(db, "LAMP_ON", {1, 2, 0}, 4, false, files);
    std::string file;
    // A miss is an answer as well, and must be kept like a hit.
    EXPECT_FALSE(files.Find("NO_SUCH_MARK", file));

    // The settings name other files now; the object keeps its answers.
    hostdoc::WriteText(TempPath("product.ini"), "[BlockFiles]\nLAMP_ON=marks/gone.dxf\nNO_SUCH_MARK=marks/lamp.dxf\n");
    XqDbDatabase* second = XQRX10_DatabaseConstruct(1, 1);
    // The second database has no LAMP_ON block, so a file is needed again. The kept path still
    // leads to lamp.dxf, although the settings now say gone.dxf.
    InsertCheckMarker(second, "LAMP_ON", {3, 4, 0}, 5, false, files);
    EXPECT_FALSE(files.Find("NO_SUCH_MARK", file));
    ASSERT_EQ(References(second).size(), 1u);
    ExpectMark(References(second)[0], 5, {3, 4, 0}, 1.0);

    // Without one the settings are read afresh: the file named is gone.
    XqDbDatabase* third = XQRX10_DatabaseConstruct(1, 1);
    InsertCheckMarker(third, "LAMP_ON", {0, 0, 0}, 1, false);
    EXPECT_TRUE(References(third).empty());
    MarkerBlockFiles fresh;
    // The new settings do name this block, so a new object finds what the old one keeps reporting
    // as missing.
    EXPECT_TRUE(fresh.Find("NO_SUCH_MARK", file));
    XQRX10_DeleteObject(second);
    XQRX10_DeleteObject(third);
}

TEST_F(CheckMarkerTest, TheScaleFlagScalesByTheDrawingsScaleInXAndY) {
    // With the flag set the marker gets 1.0 x 2.5 = 2.5 in x and y; without it the same drawing
    // gives 1.0.
    db->setDimScale(2.5);
    InsertCheckMarker(db, "LAMP_ON", {0, 0, 0}, 1, true);
    InsertCheckMarker(db, "LAMP_ON", {5, 0, 0}, 1, false);
    ASSERT_EQ(References(db).size(), 2u);
    ExpectMark(References(db)[0], 1, {0, 0, 0}, 2.5);
    ExpectMark(References(db)[1], 1, {5, 0, 0}, 1.0);
}

TEST_F(CheckMarkerTest, NothingIsInsertedWhenAStepFails) {
    // Each case breaks one input and names the expected outcome: NoBlockFile when no file can be
    // found for the block, Failed for the empty block name.
    struct Case {
        const char* what;
        std::string block;
        std::string settings;
        MarkerInsertion outcome;
    } cases[] = {
        {"no block name", "", TempPath("product.ini"), MarkerInsertion::Failed},
        {"no file for the block", "NO_SUCH_MARK", TempPath("product.ini"), MarkerInsertion::NoBlockFile},
        {"no product settings", "LAMP_ON", TempPath("nowhere.ini"), MarkerInsertion::NoBlockFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WELKOPM_SetProductSettingsPath(c.settings);
        EXPECT_EQ(InsertCheckMarker(db, c.block, {0, 0, 0}, 1, false), c.outcome);
        EXPECT_TRUE(References(db).empty());
    }
    // An unreadable marker file: named, but no block comes of it.
    hostdoc::WriteText(TempPath("marks/lamp.dxf"), "0\nSECTION\n");
    // The last case left the path at nowhere.ini. Without this line the outcome would be
    // NoBlockFile, and the broken file would not be reached.
    WELKOPM_SetProductSettingsPath(TempPath("product.ini"));
    EXPECT_EQ(InsertCheckMarker(db, "LAMP_ON", {0, 0, 0}, 1, false), MarkerInsertion::Failed);
    EXPECT_TRUE(References(db).empty());
    // A failed load must not leave a definition behind, or the next insertion would take it as
    // already loaded.
    EXPECT_FALSE(db->blockTable()->has("LAMP_ON"));
}

TEST_F(CheckMarkerTest, WithoutTheCheckLayerNoMarker) {
    // The block file is still available here, so the missing service alone causes the failure.
    SetCheckLayerService(nullptr);
    EXPECT_EQ(InsertCheckMarker(db, "LAMP_ON", {0, 0, 0}, 1, false), MarkerInsertion::Failed);
    EXPECT_TRUE(References(db).empty());
    EXPECT_FALSE(db->layerTable()->has("WARNING"));
    InsertCheckMarker(nullptr, "LAMP_ON", {0, 0, 0}, 1, false); // nor without a database
    SetCheckLayerService(&EnsureCheckLayer);
    // With the service back, the null database is the only obstacle left; the call just has to
    // return.
    InsertCheckMarker(nullptr, "LAMP_ON", {0, 0, 0}, 1, false);
}

TEST_F(CheckMarkerTest, TheLibraryRegistersTheCheckLayerService) {
    EXPECT_EQ(GetCheckLayerService(), &EnsureCheckLayer);
}

// Adds an open document with a symbol and a plain line. ShowLampMarker takes only a handle and a
// colour and works on the current document, so these tests look at DocDb() and not at db.
class LampMarkerTest : public CheckMarkerTest {
protected:
    void SetUp() override {
        // Must come first: it writes the marker file and the settings from which LAMP_ON is
        // loaded.
        CheckMarkerTest::SetUp();
        // The new document becomes the current one. The document manager owns it, and closeAll in
        // the base TearDown closes it.
        document = XqApDocManager::instance().newDocument(TempPath("sheet1.dxf"));
        XqDbDatabase* d = XQRX10_DocumentDatabase(document);
        AddBlock(d, "PL");
        lamp = AddSymbol(d, "PL", {120, 80, 0});
        // Has a valid handle but is no block reference, for the test of handles without a symbol.
        line = hostdoc::AddModelLine(d, {0, 0, 0}, {10, 0, 0});
    }
    XqDbDatabase* DocDb() const { return XQRX10_DocumentDatabase(document); }
    XqApDocument* document = nullptr;
    XqDbObjectId lamp, line;
};

TEST_F(LampMarkerTest, MarksTheSymbolAtItsInsertionPoint) {
    DocDb()->setDimScale(4.0); // never scaled
    ShowLampMarker(XQRX10_IdHandleText(lamp), 2);
    const auto refs = References(DocDb());
    ASSERT_EQ(refs.size(), 2u); // the lamp and its marker
    // The lamp was appended in SetUp and is entry 0, so the marker is entry 1. Its scale stays 1.0
    // despite the drawing scale of 4.0.
    ExpectMark(refs[1], 2, {120, 80, 0}, 1.0);
    EXPECT_FALSE(XQRX10_DocumentIsLocked(document));
    // A handle in lower case names the same symbol.
    std::string handle = XQRX10_IdHandleText(lamp);
    // The cast matters because std::tolower is undefined for negative values other than EOF, and
    // plain char may be signed.
    for (char& ch : handle) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    ShowLampMarker(handle, 5);
    ASSERT_EQ(References(DocDb()).size(), 3u);
    ExpectMark(References(DocDb())[2], 5, {120, 80, 0}, 1.0);
}

TEST_F(LampMarkerTest, NothingWithoutASymbolBehindTheHandle) {
    // Four ways to miss: an entity of another type, a well-formed handle that nothing uses, text
    // that is no hexadecimal number, and an empty string.
    for (const std::string& handle : {XQRX10_IdHandleText(line), std::string("FFFFF"), std::string("not hex"),
                                      std::string()}) {
        SCOPED_TRACE(handle);
        ShowLampMarker(handle, 2);
        EXPECT_EQ(References(DocDb()).size(), 1u);
    }
    // A handle that leads nowhere must leave the drawing untouched, so not even the check layer
    // may appear.
    EXPECT_FALSE(DocDb()->layerTable()->has("WARNING"));
}

TEST_F(LampMarkerTest, OnlyTheCurrentDocumentsDrawing) {
    // Taken as text while sheet1 is current. Handles are unique only within one drawing, so the
    // same text may name something else in sheet2.
    const std::string handle = XQRX10_IdHandleText(lamp);
    XqApDocument* other = XqApDocManager::instance().newDocument(TempPath("sheet2.dxf"));
    ASSERT_EQ(XqApDocManager::instance().curDocument(), other);
    ShowLampMarker(handle, 2); // the handle names nothing (or no symbol) in sheet2
    EXPECT_EQ(References(DocDb()).size(), 1u);
    EXPECT_TRUE(References(XQRX10_DocumentDatabase(other)).empty());
    // From here on the document pointer is no longer valid, so DocDb() must not be called again.
    XqApDocManager::instance().closeAll();
    ShowLampMarker(handle, 2); // no current document: nothing
}

} // namespace
