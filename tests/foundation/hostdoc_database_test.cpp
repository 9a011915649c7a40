/*
 * Checks how an open document is found by its path and how a drawing's database is obtained and
 * given back. OpenDrawingDatabase prefers a document that is already open, then asks the open
 * project, and reads the file itself only when no project is open. The holder's two flags record
 * which way was taken, and they decide what a release does: nothing, giving the hold back to the
 * project, or deleting the database. Releasing by hand, leaving the holder's scope and opening
 * again all have to end that hold exactly once. The tests follow this through the project's hold
 * counts and the host's working database.
 */
#include "foundation/DrawingDatabaseHolder.h"
#include "foundation/HostDocument.h"

#include "hostdoc_support.h"

#include <algorithm>
#include <cctype>

namespace {

using hostdoc::HasLayer;
using hostdoc::WriteDrawing;
using torvik_test::ProjectBuilder;

std::string Upper(std::string s) {
    // The parameter is unsigned char because toupper is undefined for negative values, which a
    // plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

class FindOpenDocumentTest : public hostdoc::HostDocTest {};

TEST_F(FindOpenDocumentTest, TwoDocumentsDifferingOnlyInCase) {
    XqApDocManager& manager = XqApDocManager::instance();
    XqApDocument* lower = manager.newDocument(TempPath("sheet.dxf"));
    XqApDocument* upper = manager.newDocument(TempPath("SHEET.dxf"));
    XqApDocument* other = manager.newDocument(TempPath("other.dxf"));
    ASSERT_NE(lower, upper);

    // Neither is current: the first in the host's order.
    ASSERT_EQ(manager.curDocument(), other);
    // The spelling matches neither document exactly, so the comparison ignores case and both fit;
    // the order of creation decides.
    EXPECT_EQ(FindOpenDocument(TempPath("Sheet.DXF")), lower);
    // The current document wins when it matches.
    ASSERT_EQ(manager.setCurDocument(upper, false), eOk);
    // This path is spelled exactly like the other document's, yet the current one is returned:
    // being current counts for more than matching case.
    EXPECT_EQ(FindOpenDocument(TempPath("sheet.dxf")), upper);
    ASSERT_EQ(manager.setCurDocument(lower, false), eOk);
    EXPECT_EQ(FindOpenDocument(TempPath("SHEET.DXF")), lower);
    EXPECT_EQ(FindOpenDocument(TempPath("other.dxf")), other);
}

TEST_F(FindOpenDocumentTest, NoMatchIsNull) {
    EXPECT_EQ(FindOpenDocument(TempPath("a.dxf")), nullptr); // no documents at all
    XqApDocManager::instance().newDocument(TempPath("a.dxf"));
    EXPECT_EQ(FindOpenDocument(TempPath("b.dxf")), nullptr);
    EXPECT_EQ(FindOpenDocument("a.dxf"), nullptr); // the whole path must match
    XqApDocManager::instance().closeAll();
    EXPECT_EQ(FindOpenDocument(TempPath("a.dxf")), nullptr);
}

class DrawingDatabaseHolderTest : public hostdoc::HostDocTest {
protected:
    // A project with an included, an excluded and a broken drawing, and a
    // drawing file beside it that the project does not list.
    void MakeProject() {
        ProjectBuilder b(TempPath("p"));
        hostdoc::AddLayer(&b.drawing("in.dxf").database(), "IN_PROJECT");
        // Excluded, but a sound drawing in the project's list, so a refusal to open it can only
        // come from the exclusion.
        hostdoc::AddLayer(&b.drawing("out.dxf").included(false).database(), "EXCLUDED");
        // The section holds an unknown entity and is never closed, so the project lists and
        // includes this drawing but cannot read it.
        b.drawing("bad.dxf").rawText("0\nSECTION\n2\nENTITIES\n0\nBOGUS\n");
        b.write();
        // Written beside the project's drawings without the builder, so the file exists but the
        // project does not know it.
        WriteDrawing(b.path("stray.dxf"), "STRAY");
        ASSERT_TRUE(QBPRJ_OpenProject(b.folder()));
        in = b.path("in.dxf");
        out = b.path("out.dxf");
        bad = b.path("bad.dxf");
        stray = b.path("stray.dxf");
    }
    // The state of a holder that has nothing to release: no database and neither way of giving one
    // back.
    static void ExpectEmpty(const DrawingDatabaseHolder& h) {
        EXPECT_EQ(h.database, nullptr);
        EXPECT_FALSE(h.owned);
        EXPECT_FALSE(h.releaseThroughProject);
    }
    std::string in, out, bad, stray;
};

TEST_F(DrawingDatabaseHolderTest, AnOpenDocumentIsUsedThroughItsDocument) {
    MakeProject();
    for (const std::string& path : {in, out}) { // also when the project excludes it
        SCOPED_TRACE(path);
        XqApDocument* document = nullptr;
        ASSERT_EQ(XqApDocManager::instance().openDocument(path, document), eOk);
        DrawingDatabaseHolder h;
        // The upper-case path still has to find the open document, which shows that the holder
        // uses the same lookup without regard to case.
        OpenDrawingDatabase(h, Upper(path));
        EXPECT_EQ(h.database, XQRX10_DocumentDatabase(document));
        EXPECT_FALSE(h.owned);
        EXPECT_FALSE(h.releaseThroughProject);
        ReleaseDrawingDatabase(h);
        EXPECT_EQ(h.database, nullptr);
        // Neither deleted nor given back: the document keeps working.
        ASSERT_TRUE(XqApDocManager::instance().isOpen(document));
        EXPECT_TRUE(HasLayer(XQRX10_DocumentDatabase(document), path == in ? "IN_PROJECT" : "EXCLUDED"));
        // A count of 0 shows that the project was not asked, although it lists both drawings.
        EXPECT_EQ(KARVOPJT_DatabaseHoldCount(XQRX10_DocumentDatabase(document)), 0);
    }
}

TEST_F(DrawingDatabaseHolderTest, AnIncludedDrawingIsReadByTheProjectAndGivenBack) {
    MakeProject();
    DrawingDatabaseHolder h;
    OpenDrawingDatabase(h, in);
    ASSERT_NE(h.database, nullptr);
    EXPECT_TRUE(h.releaseThroughProject);
    EXPECT_FALSE(h.owned);
    EXPECT_TRUE(HasLayer(h.database, "IN_PROJECT"));
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(h.database), 1);
    // Kept apart because the release sets the holder's pointer to null, and the count is still to
    // be asked for.
    XqDbDatabase* read = h.database;
    ReleaseDrawingDatabase(h);
    ExpectEmpty(h);
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(read), 0); // the project freed it
    EXPECT_EQ(KARVOPJT_LoadedDatabase(in), nullptr);
}

TEST_F(DrawingDatabaseHolderTest, DrawingsTheProjectDoesNotIncludeAreNotOpened) {
    MakeProject();
    for (const std::string& path : {out, stray}) { // excluded; not a drawing of the project
        SCOPED_TRACE(path);
        DrawingDatabaseHolder h;
        // With a project open there is no falling back to the file: stray.dxf could be read, and
        // the holder stays empty all the same.
        OpenDrawingDatabase(h, path);
        ExpectEmpty(h);
    }
}

TEST_F(DrawingDatabaseHolderTest, ADrawingTheProjectHoldsAlreadyIsLent) {
    MakeProject();
    // The test takes the first hold itself, so the holder finds the drawing already loaded.
    XqDbDatabase* first = KARVOPJT_ReadDrawingDatabase(KARVOPJT_DrawingByName(KARVOPJT_CurrentProject(), in));
    ASSERT_NE(first, nullptr);
    {
        DrawingDatabaseHolder h;
        OpenDrawingDatabase(h, in); // the project read fails: already held
        EXPECT_EQ(h.database, first);
        EXPECT_TRUE(h.releaseThroughProject);
        EXPECT_FALSE(h.owned);
        // One hold belongs to the test and one to the holder; the release may take back only the
        // second.
        EXPECT_EQ(KARVOPJT_DatabaseHoldCount(first), 2);
        ReleaseDrawingDatabase(h);
        EXPECT_EQ(KARVOPJT_DatabaseHoldCount(first), 1);
    }
    // The holder's destructor has run after the release by hand. Had it released again, the count
    // would be 0 and the test's own hold gone.
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(first), 1); // released once only
    KARVOPJT_ReleaseDatabase(first);
}

TEST_F(DrawingDatabaseHolderTest, AnIncludedDrawingThatCannotBeReadGivesNothing) {
    MakeProject();
    DrawingDatabaseHolder h;
    OpenDrawingDatabase(h, bad);
    ExpectEmpty(h);
    EXPECT_EQ(KARVOPJT_LoadedDatabase(bad), nullptr);
}

TEST_F(DrawingDatabaseHolderTest, WithoutProjectTheFileIsReadAndOwned) {
    const std::string path = TempPath("loose.dxf");
    WriteDrawing(path, "LOOSE");
    DrawingDatabaseHolder h;
    // No project is open in this test, so the file is read directly and the holder must delete the
    // result.
    OpenDrawingDatabase(h, path);
    ASSERT_NE(h.database, nullptr);
    EXPECT_TRUE(h.owned);
    EXPECT_FALSE(h.releaseThroughProject);
    EXPECT_TRUE(HasLayer(h.database, "LOOSE"));
    EXPECT_FALSE(h.database->hasDocument());
    XqDbDatabase* read = h.database;
    // A deleted database cannot be examined, so it is made the working one first: when the host no
    // longer names it, it has been deleted.
    XQRX10_SetWorkingDatabase(read); // the host forgets it only when it is deleted
    ReleaseDrawingDatabase(h);
    ExpectEmpty(h);
    EXPECT_NE(XQRX10_WorkingDatabase(), read);
    ReleaseDrawingDatabase(h); // a second release does nothing
    ExpectEmpty(h);
}

TEST_F(DrawingDatabaseHolderTest, AFileThatCannotBeReadGivesNothing) {
    // The header section is never closed, so this file exists but fails to load, while the other
    // path has no file at all.
    hostdoc::WriteText(TempPath("broken.dxf"), "0\nSECTION\n2\nHEADER\n");
    for (const std::string& path : {TempPath("missing.dxf"), TempPath("broken.dxf")}) {
        SCOPED_TRACE(path);
        DrawingDatabaseHolder h;
        OpenDrawingDatabase(h, path);
        ExpectEmpty(h);
    }
}

TEST_F(DrawingDatabaseHolderTest, EveryDatabaseReadIsReleasedByItsHolder) {
    MakeProject();
    XqDbDatabase* fromProject = nullptr;
    {
        DrawingDatabaseHolder h;
        OpenDrawingDatabase(h, in);
        fromProject = h.database;
        ASSERT_EQ(KARVOPJT_DatabaseHoldCount(fromProject), 1);
    } // never released by hand
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(fromProject), 0);
    EXPECT_EQ(KARVOPJT_LoadedDatabase(in), nullptr);

    // The project has to be closed first; while it is open, a file it does not list is not opened,
    // and the owned case could not be reached.
    QBPRJ_CloseProject();
    const std::string loose = TempPath("loose.dxf");
    WriteDrawing(loose, "LOOSE");
    XqDbDatabase* owned = nullptr;
    {
        DrawingDatabaseHolder h;
        OpenDrawingDatabase(h, loose);
        owned = h.database;
        ASSERT_TRUE(h.owned);
        // The same trick as above, this time to see that the destructor deletes an owned database.
        XQRX10_SetWorkingDatabase(owned);
    }
    EXPECT_NE(XQRX10_WorkingDatabase(), owned);
}

TEST_F(DrawingDatabaseHolderTest, OpeningAgainReleasesWhatWasHeld) {
    MakeProject();
    DrawingDatabaseHolder h;
    OpenDrawingDatabase(h, in);
    XqDbDatabase* first = h.database;
    ASSERT_EQ(KARVOPJT_DatabaseHoldCount(first), 1);
    // The second open finds nothing to hold, so the first database is given back even when no new
    // one takes its place.
    OpenDrawingDatabase(h, out); // excluded: nothing, and the first is given back
    ExpectEmpty(h);
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(first), 0);
    EXPECT_EQ(KARVOPJT_LoadedDatabase(in), nullptr);
}

} // namespace
