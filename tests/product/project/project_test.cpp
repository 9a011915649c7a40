/*
 * Tests the project service through its free functions: parsing and writing project files, making
 * a project current, finding its drawings, lending their databases, opening and zooming them as
 * documents, comparing versions and walking product folder lists. Much of this works on the one
 * current project held by the project manager, so a test first builds a project on disk, opens it
 * and then asks for drawing handles, which are refused while another project is current. Failures
 * come back as false or null, with details in an error string or KARVOPJT_LastError, whereas the
 * project file parser throws. Database loans are counted, and a release gives one hold back.
 */
#include "ProjectFixture.h"

#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSymbolTables.h"
#include "platform/os/FileSystem.h"
#include "platform/user/ScriptedUser.h"

#include <filesystem>

using torvik_test::ProjectBuilder;

namespace {

// Three drawings: b.dxf and a.dxf included, sub/c.dxf excluded, in that order.
std::string BuildThree(const std::string& folder, const std::string& version = "21.0") {
    ProjectBuilder b(folder);
    b.name("Demo").version(version);
    // b.dxf stands before a.dxf so that project order can be told from sorted order, and it alone
    // has titles and a property, so lookups on the others must miss.
    b.drawing("b.dxf").sheetTitle("Sheet B").drawingTitle("Title B").property("BOOKMARK", "bm-b");
    b.drawing("a.dxf");
    b.drawing("sub/c.dxf").included(false);
    // The folder comes back without a trailing slash; tests add "/" and a file name to form
    // drawing paths.
    return b.write();
}

} // namespace

// With no project open the calls must take a null project and answer with false, null, zero or an
// empty value.
TEST_F(ProjectTest, WithoutAProjectNothingIsCurrent) {
    EXPECT_FALSE(QBPRJ_ProjectIsOpen());
    EXPECT_EQ(KARVOPJT_CurrentProject(), nullptr);
    EXPECT_EQ(WELKOPM_CurrentProject(WELKOPM_ProjectManagerInstance()), nullptr);
    EXPECT_FALSE(WELKOPM_ProjectIsValid(nullptr));
    EXPECT_EQ(WELKOPJM_DrawingCount(), 0);
    EXPECT_TRUE(QBPRJ_DrawingListOfKind(3).empty());
    EXPECT_EQ(QBPRJ_DrawingList(16, 1), nullptr);
    EXPECT_EQ(WELKOPJM_ProjectFolder(nullptr), "");
    WelkoVersion v;
    EXPECT_FALSE(WELKOPM_ProjectVersion(nullptr, v));
}

TEST_F(ProjectTest, OpenAndCloseAProjectFolder) {
    const std::string folder = BuildThree(tmp.file("proj"));
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(folder, &error)) << error;
    ASSERT_TRUE(QBPRJ_ProjectIsOpen());
    WelkoProject* p = KARVOPJT_CurrentProject();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(WELKOPM_CurrentProject(WELKOPM_ProjectManagerInstance()), p);
    EXPECT_TRUE(WELKOPM_ProjectIsValid(p));
    EXPECT_EQ(WELKOPM_ProjectName(p), "Demo");
    // This form ends in a slash so that a file name can be appended directly, while the WelkoPath
    // of the same folder below has none.
    EXPECT_EQ(WELKOPJM_ProjectFolder(p), folder + "/");
    EXPECT_EQ(WELKOPJM_ProjectFolder(p) + "MERIX-TORVIK.opr", folder + "/MERIX-TORVIK.opr");
    WelkoPath path;
    ASSERT_TRUE(WELKOPM_ProjectFolderToPath(p, path));
    EXPECT_EQ(WELKOPM_PathText(path), folder);
    EXPECT_TRUE(WELKOPM_PathExists(path));

    QBPRJ_CloseProject();
    EXPECT_FALSE(QBPRJ_ProjectIsOpen());
    // Called without a project, the count is that of the current one, which is now none.
    EXPECT_EQ(WELKOPJM_DrawingCount(), 0);
}

TEST_F(ProjectTest, OpenByProjectFilePathAndNameFromFolder) {
    ProjectBuilder b(tmp.file("Plant 7"));
    b.drawing("s1.dxf");
    b.write();
    // The project file's own path is accepted as well as its folder.
    ASSERT_TRUE(QBPRJ_OpenProject(b.projectFile()));
    EXPECT_EQ(WELKOPM_ProjectName(KARVOPJT_CurrentProject()), "Plant 7"); // no Name: the folder's
    EXPECT_EQ(WELKOPJM_DrawingCount(), 1);
}

TEST_F(ProjectTest, AFailedOpenKeepsTheCurrentProject) {
    const std::string good = BuildThree(tmp.file("good"));
    ASSERT_TRUE(QBPRJ_OpenProject(good));
    WelkoProject* before = KARVOPJT_CurrentProject();
    writeFile(tmp.file("bad/project.tvkprj"), "[Project]\nVersion=21.0\n[Drawing]\nIncluded=1\n");
    std::string error;
    EXPECT_FALSE(QBPRJ_OpenProject(tmp.file("bad"), &error));
    EXPECT_NE(error.find("bad/project.tvkprj:3: drawing without File"), std::string::npos) << error;
    // The same pointer, not just an equal project: handles taken before the failed open stay
    // usable.
    EXPECT_EQ(KARVOPJT_CurrentProject(), before);

    EXPECT_FALSE(QBPRJ_OpenProject(tmp.file("nowhere"), &error));
    EXPECT_NE(error.find("no project file"), std::string::npos) << error;
    EXPECT_EQ(KARVOPJT_CurrentProject(), before);
}

TEST_F(ProjectTest, MalformedProjectFilesNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    // Lines count from 1, and 0 marks a fault of the file as a whole. The repeated drawing is
    // matched ignoring case and reported at its own File line, 5, while the first one is named by
    // the line of its section, 2.
    const Case cases[] = {
        {"Name=x\n[Project]\n", 1, "before the first section"},
        {"[Project]\n\n[Sheets]\n", 3, "unknown section [Sheets]"},
        {"[Project]\nVersion=21.x\n", 2, "is not numbers separated by '.'"},
        {"[Project]\nVersion=.5\n", 2, "is not numbers"},
        {"[Project]\nColour=red\n", 2, "unknown key \"Colour\" in [Project]"},
        {"[Project]\n[Drawing]\nFile=a.dxf\nIncluded=yes\n", 4, "Included must be 1 or 0"},
        {"[Project]\n[Drawing]\nFile=a.dxf\n[Drawing]\nFile=A.DXF\n", 5, "listed twice (first at line 2)"},
        {"[Project]\n[Drawing]\nFile=a.dxf\njust text\n", 4, "neither a section nor key=value"},
        {"[Project]\n[Wiring]\nFROMTO=two\n", 3, "are not a number"},
        {"[Project]\n[List ]\n", 2, "without a name"},
        {"[Project\n", 1, "without ']'"},
        {"[Project]\n[Project]\n", 2, "second [Project]"},
        {"[Drawing]\nFile=a.dxf\n", 0, "no [Project] section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            WelkoParseProjectFile(c.text, "p.tvkprj");
            ADD_FAILURE() << "accepted";
        } catch (const WelkoProjectFileError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.path(), "p.tvkprj");
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            // Without a line number the message goes straight from the path to the reason.
            const std::string prefix = c.line > 0 ? "p.tvkprj:" + std::to_string(c.line) + ": " : "p.tvkprj: ";
            // Searching backwards from position 0 can match only at the start, so this checks for
            // a prefix.
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
        }
    }
}

TEST_F(ProjectTest, ALongBadLineIsQuotedInPart) {
    // Ten times 2^20 characters, about ten million, in a single line.
    const std::string line(10 << 20, 'x');
    try {
        WelkoParseProjectFile("[Project]\n" + line + "\n", "p.tvkprj");
        ADD_FAILURE() << "accepted";
    } catch (const WelkoProjectFileError& e) {
        // The whole message is compared: 80 characters of the line and then dots, so a huge bad
        // line cannot make a huge error text.
        EXPECT_EQ(std::string(e.what()),
                  "p.tvkprj:2: line is neither a section nor key=value: \"" + std::string(80, 'x') + "...\"");
    }
}

TEST_F(ProjectTest, AProjectFileThatIsNoRegularFileIsAnError) {
    // A folder in the project file's place, and a device that never ends.
    os::CreateFolders(tmp.file("folder/project.tvkprj"));
    // The kind of file has to be checked before reading, because a loop that reads to the end of
    // /dev/zero would never finish.
    const std::pair<std::string, std::string> cases[] = {
        {tmp.file("folder/project.tvkprj"), "is a folder"},
        {"/dev/zero", "is not a regular file"},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path);
        try {
            WelkoReadProjectFile(path);
            ADD_FAILURE() << "read";
        } catch (const WelkoProjectFileError& e) {
            EXPECT_EQ(std::string(e.what()), path + ": cannot read the project file: " + why);
        }
    }
    std::string error;
    // The parser's exception must not escape from here; it becomes a false result and the error
    // string.
    EXPECT_FALSE(QBPRJ_OpenProject(tmp.file("folder"), &error));
    EXPECT_NE(error.find("project.tvkprj: cannot read the project file: is a folder"), std::string::npos) << error;
    EXPECT_EQ(KARVOPJT_CurrentProject(), nullptr);
}

TEST_F(ProjectTest, ProjectFileRoundTrip) {
    WelkoProjectData d;
    d.name = "Demo";
    d.version = "21.0.3";
    d.settingsFolder = "settings";
    d.drawings.push_back(WelkoDrawingRecord{"s1.dxf", true, "Power", "Sheet 1", {{"BOOKMARK", "b1"}, {"REV", "C"}}});
    d.drawings.push_back(WelkoDrawingRecord{"sub/s2.dxf", false, "", "Sheet 2", {}});
    // A setting is kept as a list that carries a value, which is why it is looked up with findList
    // below, there also in another letter case.
    d.setSetting("QX7_IOTANSHI_II", "IN_");
    d.list("QX7_UNIT").items = {"UNIT*", "U_?"};
    // Asking for a list by name creates it. It stays without items, and the written file must
    // still mention it for the check at the end to find it.
    d.list("EMPTY_LIST");
    d.wiring.push_back(WelkoWiringRecord{"FROMTO", 2});

    // Formats to text and parses that text again without touching the disk; "x" only serves as a
    // name for errors.
    const WelkoProjectData r = WelkoParseProjectFile(WelkoFormatProjectFile(d), "x");
    EXPECT_EQ(r.name, "Demo");
    EXPECT_EQ(r.version, "21.0.3");
    EXPECT_EQ(r.settingsFolder, "settings");
    ASSERT_EQ(r.drawings.size(), 2u);
    EXPECT_EQ(r.drawings[0].file, "s1.dxf");
    EXPECT_TRUE(r.drawings[0].included);
    EXPECT_EQ(r.drawings[0].sheetTitle, "Power");
    EXPECT_EQ(r.drawings[0].drawingTitle, "Sheet 1");
    ASSERT_EQ(r.drawings[0].properties.size(), 2u);
    EXPECT_EQ(r.drawings[0].properties[1], (std::pair<std::string, std::string>{"REV", "C"}));
    EXPECT_EQ(r.drawings[1].file, "sub/s2.dxf");
    EXPECT_FALSE(r.drawings[1].included);
    ASSERT_NE(r.findList("qx7_iotanshi_ii"), nullptr);
    EXPECT_EQ(r.findList("QX7_IOTANSHI_II")->value, "IN_");
    ASSERT_NE(r.findList("QX7_UNIT"), nullptr);
    EXPECT_EQ(r.findList("QX7_UNIT")->items, (std::vector<std::string>{"UNIT*", "U_?"}));
    ASSERT_NE(r.findList("EMPTY_LIST"), nullptr);
    EXPECT_TRUE(r.findList("EMPTY_LIST")->items.empty());
    ASSERT_EQ(r.wiring.size(), 1u);
    EXPECT_EQ(r.wiring[0].flags, 2u);
}

TEST_F(ProjectTest, DrawingsComeInProjectOrderWithTheirMarks) {
    const std::string folder = BuildThree(tmp.file("proj"));
    ASSERT_TRUE(QBPRJ_OpenProject(folder));
    WelkoProject* p = KARVOPJT_CurrentProject();
    ASSERT_EQ(WELKOPJM_DrawingCount(p), 3);
    const char* files[] = {"b.dxf", "a.dxf", "sub/c.dxf"};
    const bool marks[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        WelkoProjectDrawing* d = KARVOPJT_DrawingAt(p, i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(WELKOPJM_DrawingAt(p, i), d);
        EXPECT_EQ(WELKOPJM_DrawingPath(d), folder + "/" + files[i]);
        EXPECT_EQ(WELKOPJM_DrawingPathText(d), WELKOPJM_DrawingPath(d));
        // Starts as the opposite of the expected mark, so that a call which returns true without
        // setting it is caught.
        bool included = !marks[i];
        ASSERT_TRUE(KARVOPJT_DrawingIncluded(d, included));
        EXPECT_EQ(included, marks[i]);
    }
    // An index outside 0 to count - 1 gives null on either side.
    EXPECT_EQ(KARVOPJT_DrawingAt(p, -1), nullptr);
    EXPECT_EQ(KARVOPJT_DrawingAt(p, 3), nullptr);
    bool included = true;
    EXPECT_FALSE(KARVOPJT_DrawingIncluded(nullptr, included));

    // Kind 1 lists the included drawings, 2 the excluded ones and 3 both.
    EXPECT_EQ(QBPRJ_DrawingListOfKind(1), (std::vector<std::string>{folder + "/b.dxf", folder + "/a.dxf"}));
    EXPECT_EQ(QBPRJ_DrawingListOfKind(2), (std::vector<std::string>{folder + "/sub/c.dxf"}));
    EXPECT_EQ(QBPRJ_DrawingListOfKind(3).size(), 3u);

    WelkoProjectDrawing* first = KARVOPJT_DrawingAt(p, 0);
    EXPECT_EQ(KARVOPJT_DrawingSheetTitle(first), "Sheet B");
    EXPECT_EQ(KARVOPJT_DrawingTitle(first), "Title B");
    std::string value;
    // Stored as BOOKMARK and asked for in lower case: property names ignore case.
    ASSERT_TRUE(KARVOPJT_DrawingProperty(first, "bookmark", value));
    EXPECT_EQ(value, "bm-b");
    EXPECT_FALSE(KARVOPJT_DrawingProperty(KARVOPJT_DrawingAt(p, 1), "BOOKMARK", value));
}

TEST_F(ProjectTest, DrawingsAreFoundByPathFileOrTitle) {
    const std::string folder = BuildThree(tmp.file("proj"));
    ASSERT_TRUE(QBPRJ_OpenProject(folder));
    WelkoProject* p = KARVOPJT_CurrentProject();
    WelkoProjectDrawing* b = KARVOPJT_DrawingAt(p, 0);
    WelkoProjectDrawing* c = KARVOPJT_DrawingAt(p, 2);
    struct Case {
        std::string name;
        WelkoProjectDrawing* expected;
    };
    // A bare name may match by file name or title alone, so "c.dxf" and "C" both find sub/c.dxf. A
    // name with a folder must fit the whole path: other/b.dxf is not taken for b.dxf, though the
    // file names agree.
    const Case cases[] = {
        {folder + "/b.dxf", b},
        {folder + "/B.DXF", b},            // ignoring case
        {folder + "/b.dwg", b},            // ".dwg" names the ".dxf" file
        {folder + "/./sub/../b.dxf", b},   // a path as the host may spell it
        {"sub/c.dxf", c},                  // as the project file names it
        {"c.dxf", c},                      // the file name alone
        {"C", c},                          // the file title
        {"c.dwg", c},
        {folder + "/other/b.dxf", nullptr},
        {"zz.dxf", nullptr},
        {"", nullptr},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        EXPECT_EQ(KARVOPJT_DrawingByName(p, cs.name), cs.expected);
    }
    EXPECT_EQ(KARVOPJT_DrawingByName(nullptr, "b.dxf"), nullptr);
}

TEST_F(ProjectTest, UsableDrawingsHaveTheirFile) {
    ProjectBuilder b(tmp.file("proj"));
    b.drawing("here.dxf");
    // Listed in the project but never written to disk, so it has a valid handle and is still not
    // usable.
    b.drawing("ghost.dxf").noFile();
    b.write();
    ASSERT_TRUE(QBPRJ_OpenProject(b.folder()));
    WelkoProject* p = KARVOPJT_CurrentProject();
    EXPECT_TRUE(WELKOPJM_DrawingIsUsable(KARVOPJT_DrawingAt(p, 0)));
    EXPECT_FALSE(WELKOPJM_DrawingIsUsable(KARVOPJT_DrawingAt(p, 1)));
    EXPECT_FALSE(WELKOPJM_DrawingIsUsable(nullptr));
}

TEST_F(ProjectTest, TheSettingsFolderIsKnownEvenWhenMissing) {
    ProjectBuilder b(tmp.file("proj"));
    b.write();
    ASSERT_TRUE(QBPRJ_OpenProject(b.folder()));
    WelkoPath path;
    ASSERT_TRUE(WELKOPM_ProjectSettingsFolder(KARVOPJT_CurrentProject(), path));
    EXPECT_EQ(WELKOPM_PathText(path), b.folder()); // default: the project folder
    EXPECT_TRUE(WELKOPM_PathExists(path));

    // A relative SettingsFolder is resolved against the project folder and not created. The call
    // still succeeds; whether the folder exists is a separate question.
    writeFile(tmp.file("proj2/project.tvkprj"), "[Project]\nSettingsFolder=conf\n");
    ASSERT_TRUE(QBPRJ_OpenProject(tmp.file("proj2")));
    ASSERT_TRUE(WELKOPM_ProjectSettingsFolder(KARVOPJT_CurrentProject(), path));
    EXPECT_EQ(WELKOPM_PathText(path), tmp.file("proj2/conf"));
    EXPECT_FALSE(WELKOPM_PathExists(path));
    WELKOPM_PathReset(path);
    // An unknown path differs from a known one that is missing: only the missing one still has a
    // text.
    EXPECT_FALSE(path.known);
    EXPECT_EQ(WELKOPM_PathText(path), "");
}

// ---------------------------------------------------------------------------
// Databases lent by the project library
// ---------------------------------------------------------------------------
class ProjectDatabaseTest : public ProjectTest {
protected:
    // Builds one drawing for each way a read can go: one.dxf reads well, excluded.dxf is left out
    // of the project, missing.dxf has no file and broken.dxf cannot be parsed.
    void SetUp() override {
        // The base class goes first, since it resets the managers and would drop a project opened
        // before it.
        ProjectTest::SetUp();
        ProjectBuilder b(tmp.file("proj"));
        XqDbDatabase& db = b.drawing("one.dxf").database();
        auto* line = new XqDbLine();
        line->setStartPoint(XqGePoint3d(0, 0, 0));
        // The end point gives extents of 10 by 5, on which the numbers in the zoom test depend.
        line->setEndPoint(XqGePoint3d(10, 5, 0));
        XqDbObjectId id;
        ASSERT_EQ(db.modelSpace()->appendEntity(line, id), eOk);
        b.drawing("excluded.dxf").included(false);
        b.drawing("missing.dxf").noFile();
        // DXF is made of pairs, a group code and then its value. This text ends after a code,
        // inside a section that is never closed.
        b.drawing("broken.dxf").rawText("  0\nSECTION\n  2\nHEADER\n  9\n");
        folder = b.write();
        ASSERT_TRUE(QBPRJ_OpenProject(folder));
        project = KARVOPJT_CurrentProject();
    }
    // Gives null for a name the project does not list, so tests check the handle or use a name
    // built in SetUp.
    WelkoProjectDrawing* drawing(const char* name) { return KARVOPJT_DrawingByName(project, name); }

    std::string folder;
    WelkoProject* project = nullptr;
};

TEST_F(ProjectDatabaseTest, ReadLoanAndReleaseCountHolds) {
    WelkoProjectDrawing* one = drawing("one.dxf");
    XqDbDatabase* db = KARVOPJT_ReadDrawingDatabase(one);
    ASSERT_NE(db, nullptr) << KARVOPJT_LastError();
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(db), 1);
    EXPECT_EQ(db->modelSpace()->entityIds().size(), 1u);
    EXPECT_FALSE(db->hasDocument());

    // A second read is refused: the library lends the one it holds.
    XqDbDatabase* again = nullptr;
    EXPECT_FALSE(KARVOPJT_ReadDrawingDatabase(one, again));
    EXPECT_EQ(again, nullptr);
    EXPECT_NE(KARVOPJT_LastError().find("holds the drawing already"), std::string::npos);
    // Each successful lookup adds a hold, so the count goes from 1 through 2 to 3, and the caller
    // owes as many releases. The path is matched ignoring case, with .dwg standing for .dxf.
    EXPECT_EQ(KARVOPJT_LoadedDatabase(folder + "/ONE.dwg"), db);
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(db), 2);
    EXPECT_EQ(KARVOPJT_LoadedDatabase(one), db);
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(db), 3);

    KARVOPJT_ReleaseDatabase(db);
    KARVOPJT_ReleaseDatabase(db);
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(db), 1);
    // This check takes a hold of its own: the count rises from 1 to 2, which is why two releases
    // follow.
    EXPECT_EQ(KARVOPJT_LoadedDatabase(one), db);
    KARVOPJT_ReleaseDatabase(db);
    KARVOPJT_ReleaseDatabase(db); // the last hold frees it
    // The database is freed by now, so the count has to be found by comparing the address, without
    // reading through the pointer.
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(db), 0);
    EXPECT_EQ(KARVOPJT_LoadedDatabase(one), nullptr);

    // Once freed the drawing can be read again.
    XqDbDatabase* fresh = nullptr;
    ASSERT_TRUE(KARVOPJT_ReadDrawingDatabase(one, fresh));
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(fresh), 1);
}

TEST_F(ProjectDatabaseTest, ReleasingAForeignDatabaseDoesNothing) {
    XqDbDatabase* db = KARVOPJT_ReadDrawingDatabase(drawing("one.dxf"));
    ASSERT_NE(db, nullptr);
    // A database on the stack that the library never lent. Releasing it must not delete it, and
    // must not touch the hold on the lent one either.
    XqDbDatabase other;
    KARVOPJT_ReleaseDatabase(&other);
    KARVOPJT_ReleaseDatabase(nullptr);
    EXPECT_EQ(KARVOPJT_DatabaseHoldCount(db), 1);
}

TEST_F(ProjectDatabaseTest, ReadFailures) {
    struct Case {
        const char* drawing;
        const char* reason;
    };
    // Each reason is a fragment sought in the last error. For broken.dxf only the file name is
    // asked for, which keeps the test free of the parser's wording.
    const Case cases[] = {
        {"excluded.dxf", "does not include the drawing"},
        {"missing.dxf", "does not exist"},
        {"broken.dxf", "broken.dxf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawing);
        WelkoProjectDrawing* d = drawing(c.drawing);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(KARVOPJT_ReadDrawingDatabase(d), nullptr);
        EXPECT_NE(KARVOPJT_LastError().find(c.reason), std::string::npos) << KARVOPJT_LastError();
        EXPECT_EQ(KARVOPJT_LoadedDatabase(d), nullptr); // nothing half-loaded is kept
    }
    EXPECT_EQ(KARVOPJT_ReadDrawingDatabase(nullptr), nullptr);
}

TEST_F(ProjectDatabaseTest, DrawingsOfAProjectNoLongerCurrentAreRefused) {
    WelkoProjectDrawing* one = drawing("one.dxf");
    ProjectBuilder other(tmp.file("other"));
    other.drawing("x.dxf");
    other.write();
    // Makes the other project current until the handle is released. The first project stays in
    // memory meanwhile, so its drawing handle still points to something but is refused.
    QbprjProjectHandle* handle = QBPRJ_ProjectHandleTest(other.folder());
    ASSERT_NE(handle, nullptr);
    bool included = false;
    EXPECT_FALSE(KARVOPJT_DrawingIncluded(one, included));
    EXPECT_EQ(KARVOPJT_ReadDrawingDatabase(one), nullptr);
    EXPECT_FALSE(WELKOPJM_DrawingIsUsable(one));
    QBPRJ_ReleaseProjectHandle(handle);
    // Releasing brings back the very same project object, and with it the drawing handle taken
    // earlier works again.
    EXPECT_EQ(KARVOPJT_CurrentProject(), project);
    EXPECT_TRUE(KARVOPJT_DrawingIncluded(one, included));
    EXPECT_TRUE(included);
}

// ---------------------------------------------------------------------------
// Opening and zooming drawings
// ---------------------------------------------------------------------------
TEST_F(ProjectDatabaseTest, OpenProjectDrawingsAsDocuments) {
    // The drawing belongs to the project but is not open yet, so there is no document to find.
    EXPECT_EQ(QBPRJ_FindDrawingDocument(folder + "/one.dxf"), nullptr);
    // Asked for as .dwg; the document then carries the name of the real .dxf file.
    ASSERT_TRUE(QBPRJ_OpenProjectDrawing(folder + "/one.dwg")) << KARVOPJT_LastError();
    XqApDocument* doc = XqApDocManager::instance().curDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->fileName(), folder + "/one.dxf");
    EXPECT_EQ(QBPRJ_FindDrawingDocument(folder + "/one.dxf"), doc);
    EXPECT_EQ(QBPRJ_FindDrawingDocument("one"), doc);
    EXPECT_EQ(QBPRJ_FindDrawingDocument(folder + "/ONE.DWG"), doc);

    // Opening it again makes the same document current.
    XqApDocument* second = XqApDocManager::instance().newDocument(tmp.file("scratch.dxf"));
    // The new document takes over as current, so the next open has something to switch away from.
    EXPECT_EQ(XqApDocManager::instance().curDocument(), second);
    ASSERT_TRUE(QBPRJ_OpenProjectDrawing("one.dxf"));
    EXPECT_EQ(XqApDocManager::instance().curDocument(), doc);
    // Still only the drawing and the scratch document: opening the drawing again made no third
    // one.
    EXPECT_EQ(XqApDocManager::instance().documentCount(), 2u);

    // Being open as a document is not enough here; the name must belong to the project.
    EXPECT_FALSE(QBPRJ_OpenProjectDrawing(tmp.file("scratch.dxf"))); // not a project drawing
    EXPECT_FALSE(QBPRJ_OpenProjectDrawing("missing.dxf"));
    EXPECT_FALSE(QBPRJ_OpenProjectDrawing("broken.dxf"));
    EXPECT_NE(KARVOPJT_LastError().find("broken.dxf"), std::string::npos);
}

TEST_F(ProjectDatabaseTest, ZoomBoxOpensTheDrawingAndRecordsTheView) {
    ASSERT_TRUE(QBPRJ_OpenDrawingZoomBox(folder + "/one.dwg", XqGePoint3d(10, 20, 0), XqGePoint3d(30, 40, 0), 0.5));
    XqApDocument* doc = XqApDocManager::instance().curDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->fileName(), folder + "/one.dxf");
    QbprjView view;
    ASSERT_TRUE(QBPRJ_DocumentView(doc, view));
    // The view keeps the centre of the box and divides its size by the factor. The box from
    // (10,20) to (30,40) has centre (20,30) and sides of 20; 20 / 0.5 = 40, so the view runs from
    // 0 to 40 in x and from 10 to 50 in y.
    EXPECT_DOUBLE_EQ(view.viewMin.x, 0);
    EXPECT_DOUBLE_EQ(view.viewMin.y, 10);
    EXPECT_DOUBLE_EQ(view.viewMax.x, 40);
    EXPECT_DOUBLE_EQ(view.viewMax.y, 50);
    // The box asked for is recorded next to the enlarged view, not replaced by it.
    EXPECT_DOUBLE_EQ(view.boxMin.x, 10);
    EXPECT_DOUBLE_EQ(view.factor, 0.5);
    const auto firstSequence = view.sequence;

    // An inverted box (corners swapped) shows the same area.
    XqDbExtents box;
    box.minPoint = XqGePoint3d(30, 40, 0);
    box.maxPoint = XqGePoint3d(10, 20, 0);
    EXPECT_FALSE(QBPRJ_OpenDrawingZoomBox("one.dxf", box, 1.0)); // empty by XqDbExtents' rule
    // The same corners passed as two points are put in order first. With factor 1 the view equals
    // the box, 10 to 30 by 20 to 40.
    ASSERT_TRUE(QBPRJ_OpenDrawingZoomBox("one.dxf", box.minPoint, box.maxPoint, 1.0));
    ASSERT_TRUE(QBPRJ_DocumentView(doc, view));
    EXPECT_DOUBLE_EQ(view.viewMin.x, 10);
    EXPECT_DOUBLE_EQ(view.viewMax.y, 40);
    // The sequence grows with a later zoom, so a new view of the same document can be told from
    // the one before.
    EXPECT_GT(view.sequence, firstSequence);

    // A factor of zero is refused, as the box size is divided by it.
    EXPECT_FALSE(QBPRJ_OpenDrawingZoomBox("one.dxf", XqGePoint3d(), XqGePoint3d(1, 1, 0), 0.0));
    EXPECT_FALSE(QBPRJ_OpenDrawingZoomBox("missing.dxf", XqGePoint3d(), XqGePoint3d(1, 1, 0), 1.0));
}

TEST_F(ProjectDatabaseTest, ZoomToAnOpenNonProjectDocument) {
    XqApDocument* scratch = XqApDocManager::instance().newDocument(tmp.file("scratch.dxf"));
    QbprjView view;
    // A document has no view until it is zoomed for the first time.
    EXPECT_FALSE(QBPRJ_DocumentView(scratch, view));
    // Makes another document current, so the check below proves that the zoom switched back to the
    // scratch one.
    ASSERT_TRUE(QBPRJ_OpenProjectDrawing("one.dxf"));
    // The file is no project drawing, so it is found among the open documents instead.
    ASSERT_TRUE(QBPRJ_OpenDrawingZoomBox(tmp.file("scratch.dxf"), XqGePoint3d(0, 0, 0), XqGePoint3d(2, 2, 0), 1.0));
    EXPECT_EQ(XqApDocManager::instance().curDocument(), scratch);
    EXPECT_TRUE(QBPRJ_DocumentView(scratch, view));
}

TEST_F(ProjectDatabaseTest, ZoomExtentsOfAnEntity) {
    ASSERT_TRUE(QBPRJ_OpenProjectDrawing("one.dxf"));
    XqApDocument* doc = XqApDocManager::instance().curDocument();
    const auto& ids = doc->database()->modelSpace()->entityIds();
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(QBPRJ_ZoomExtents(ids[0], 0.2));
    QbprjView view;
    ASSERT_TRUE(QBPRJ_DocumentView(doc, view));
    // The line runs (0,0)-(10,5): centre (5, 2.5), shown five times as large.
    EXPECT_DOUBLE_EQ(view.viewMin.x, -20);
    // Extents of 10 by 5 divided by 0.2 become 50 by 25, which gives 5 - 25 and 5 + 25 in x, 2.5 -
    // 12.5 and 2.5 + 12.5 in y.
    EXPECT_DOUBLE_EQ(view.viewMax.x, 30);
    EXPECT_DOUBLE_EQ(view.viewMin.y, -10);
    EXPECT_DOUBLE_EQ(view.viewMax.y, 15);
    // A null id and a negative factor are both refused.
    EXPECT_FALSE(QBPRJ_ZoomExtents(XqDbObjectId(), 0.2));
    EXPECT_FALSE(QBPRJ_ZoomExtents(ids[0], -1));

    // An entity of a database that is no document is not zoomed.
    XqDbDatabase* lent = KARVOPJT_ReadDrawingDatabase(drawing("one.dxf"));
    ASSERT_NE(lent, nullptr);
    // one.dxf is also open as a document, but the lent database is a separate one, so its entities
    // lead to no document.
    EXPECT_FALSE(QBPRJ_ZoomExtents(lent->modelSpace()->entityIds()[0], 1.0));
}

// ---------------------------------------------------------------------------
// Drawing picker and project handles
// ---------------------------------------------------------------------------
TEST_F(ProjectTest, ThePickerGivesTheChosenDrawingsInProjectOrder) {
    const std::string folder = BuildThree(tmp.file("proj"));
    ASSERT_TRUE(QBPRJ_OpenProject(folder));
    xq::ScriptedUser user;
    xq::UserAnswer chosen;
    // Out of order on purpose, with stray blanks, an unknown name and a.dxf given twice, once as a
    // title and once in capitals. The list follows the project's order, holds a.dxf once and drops
    // the unknown name.
    chosen.text = "sub/c.dxf; a ; nothing.dxf; b.dxf; A.DXF";
    xq::UserAnswer cancel;
    cancel.code = RTCAN;
    user.expect(xq::UserRequestKind::GetString, "Drawings", chosen)
        .expect(xq::UserRequestKind::GetString, "", chosen)
        .expect(xq::UserRequestKind::GetString, "", cancel);
    // Must be in place before the first list is asked for, since the picker puts its questions to
    // the scripted user.
    xq::ScopedHostUser scope(user);

    QbprjDrawingList* list = QBPRJ_DrawingList(16, 1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->names, (std::vector<std::string>{folder + "/b.dxf", folder + "/a.dxf", folder + "/sub/c.dxf"}));
    QBPRJ_FreeDrawingList(list);

    // The same answer, cut to one drawing. It is the first in project order, b.dxf, and not
    // sub/c.dxf, which was typed first.
    list = QBPRJ_DrawingList(16, 0); // one drawing only
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->names, (std::vector<std::string>{folder + "/b.dxf"}));
    QBPRJ_FreeDrawingList(list);

    // Cancelling gives null and not an empty list, so callers must test the pointer before using
    // it.
    EXPECT_EQ(QBPRJ_DrawingList(16, 1), nullptr);
    EXPECT_TRUE(user.done());
}

TEST_F(ProjectTest, ProjectHandlesOfBatchRuns) {
    // An empty folder means the current project, and none is open yet.
    EXPECT_EQ(QBPRJ_ProjectHandleTest(""), nullptr); // no project at all

    const std::string first = BuildThree(tmp.file("first"));
    ProjectBuilder other(tmp.file("second"));
    other.drawing("x.dxf");
    other.write();
    ASSERT_TRUE(QBPRJ_OpenProject(first));
    WelkoProject* current = KARVOPJT_CurrentProject();

    // Now that a project is open, the empty folder gives a handle to it, and neither taking nor
    // releasing that handle changes what is current.
    QbprjProjectHandle* same = QBPRJ_ProjectHandleTest("");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(KARVOPJT_CurrentProject(), current);
    QBPRJ_ReleaseProjectHandle(same);
    EXPECT_EQ(KARVOPJT_CurrentProject(), current);

    // A handle to another folder switches the current project. The count below is then that of the
    // second project, 1 and not 3, until the release switches back.
    QbprjProjectHandle* batch = QBPRJ_ProjectHandleTest(other.folder());
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(WELKOPJM_ProjectFolder(KARVOPJT_CurrentProject()), other.folder() + "/");
    EXPECT_EQ(WELKOPJM_DrawingCount(), 1);
    QBPRJ_ReleaseProjectHandle(batch);
    EXPECT_EQ(KARVOPJT_CurrentProject(), current);

    // A folder without a project gives null and leaves the current project in place, so there is
    // nothing to release.
    EXPECT_EQ(QBPRJ_ProjectHandleTest(tmp.file("none")), nullptr);
    EXPECT_EQ(KARVOPJT_CurrentProject(), current);
    QBPRJ_ReleaseProjectHandle(nullptr);
}

// ---------------------------------------------------------------------------
// Versions
// ---------------------------------------------------------------------------
TEST(ProjectVersion, ComparesNumberByNumber) {
    struct Case {
        const char* a;
        const char* b;
        bool below;
    };
    // Parts compare as numbers, not as text: 9.5 is below 21.0, 2.9 is below 2.10 and 021 equals
    // 21. Missing parts count as zero, so 21 and 21.0 are equal and neither is below the other.
    const Case cases[] = {
        {"9.5", "21.0", true},  {"21.0", "9.5", false}, {"21.0", "21.0", false}, {"21", "21.0", false},
        {"21.0", "21", false},  {"20.9", "21.0", true}, {"21.0.1", "21.0", false}, {"21.0", "21.0.1", true},
        {"100.0", "23.0", false}, {"2.10", "2.9", false}, {"2.9", "2.10", true}, {"021.0", "21.0", false},
        {"0", "0.0.1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        WelkoVersion a, b;
        ASSERT_TRUE(WELKOPM_VersionFromText(c.a, a));
        ASSERT_TRUE(WELKOPM_VersionFromText(c.b, b));
        // The result is a yes or no for "a is below b", not a three-way comparison: false covers
        // both equal and above.
        EXPECT_EQ(WELKOPM_VersionCompare(a, b), c.below);
    }
    WelkoVersion v;
    // An empty part, a sign or a letter makes the whole text invalid; only blanks around it are
    // accepted, as the last check shows.
    for (const char* bad : {"", "21.", ".1", "21..0", "v21", "21.0a", "-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(WELKOPM_VersionFromText(bad, v));
    }
    EXPECT_TRUE(WELKOPM_VersionFromText(" 21.0 ", v));
}

TEST_F(ProjectTest, TheProjectsDataVersion) {
    ASSERT_TRUE(QBPRJ_OpenProject(BuildThree(tmp.file("p21"), "21.0")));
    WelkoVersion version, limit;
    ASSERT_TRUE(WELKOPM_ProjectVersion(KARVOPJT_CurrentProject(), version));
    ASSERT_TRUE(WELKOPM_VersionFromText("21.0", limit));
    // A project of exactly the limit's version is not below it.
    EXPECT_FALSE(WELKOPM_VersionCompare(version, limit));
    ASSERT_TRUE(WELKOPM_VersionFromText("23.0", limit));
    EXPECT_TRUE(WELKOPM_VersionCompare(version, limit));

    // Opening another project needs no close first; it takes the place of the current one.
    ASSERT_TRUE(QBPRJ_OpenProject(BuildThree(tmp.file("p9"), "9.5")));
    ASSERT_TRUE(WELKOPM_ProjectVersion(KARVOPJT_CurrentProject(), version));
    ASSERT_TRUE(WELKOPM_VersionFromText("21.0", limit));
    EXPECT_TRUE(WELKOPM_VersionCompare(version, limit));

    writeFile(tmp.file("nover/project.tvkprj"), "[Project]\n");
    ASSERT_TRUE(QBPRJ_OpenProject(tmp.file("nover")));
    // A project file without a Version still opens, so callers have to check this result before
    // they compare.
    EXPECT_FALSE(WELKOPM_ProjectVersion(KARVOPJT_CurrentProject(), version));
}

// ---------------------------------------------------------------------------
// The project manager: program folder, folder lists and their walks
// ---------------------------------------------------------------------------
TEST_F(ProjectTest, ProgramFolderIsTheRunningProgramsFolder) {
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    ASSERT_TRUE(WELKOPM_HandleIsValid(manager));
    // On Linux this link leads to the running executable, which gives the expected folder without
    // asking the code under test.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    WelkoPath path;
    ASSERT_TRUE(WELKOPM_ProjectPathTest(manager, path));
    EXPECT_EQ(WELKOPM_PathText(path), os::FolderOf(exe));
    EXPECT_EQ(WELKOPM_ProgramFolder(), os::FolderOf(exe));

    // A folder set by hand takes the place of the one derived from the executable.
    WELKOPM_SetProgramFolder(tmp.path());
    ASSERT_TRUE(WELKOPM_ProjectPathTest(manager, path));
    EXPECT_EQ(WELKOPM_PathText(path), tmp.path());

    manager->setAvailable(false);
    // The pointer is still good, yet the handle counts as invalid: validity includes the manager
    // being available. The flag sits on the shared manager, so later tests rely on the fixture's
    // reset.
    EXPECT_FALSE(WELKOPM_HandleIsValid(manager));
    EXPECT_FALSE(WELKOPM_ProjectPathTest(manager, path));
}

TEST_F(ProjectTest, ProductSettingsDefaultBesideTheProgram) {
    // Clears the path the fixture set, so that the default applies.
    WELKOPM_SetProductSettingsPath("");
    WELKOPM_SetProgramFolder(tmp.path());
    // If the environment of the test run sets this variable, the default may not apply, so the
    // check is left out.
    if (!std::getenv("TORVIK_PRODUCT_SETTINGS")) {
        EXPECT_EQ(WELKOPM_ProductSettingsPath(), tmp.file("product.ini"));
    }
}

TEST_F(ProjectTest, FolderListsAreWalkedInFileOrder) {
    // A list may name several folders, parted by ';' with blanks around them ignored. A relative
    // one such as merix counts from the folder of product.ini; an absolute one is taken as it
    // stands.
    writeFile(tmp.file("product/product.ini"),
              "[FolderLists]\nOTHER=other\nMERIX-TORVIK=merix ; /abs/second\nEMPTY=\n");
    os::CreateFolders(tmp.file("product/merix"));
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();

    WelkoFolderWalk walk = WELKOPM_FileSearchBegin(manager);
    std::vector<std::string> names;
    // Begin sets the walk to its first entry, Done is asked before each use, and Next moves on.
    // Current is only worth reading while Done is false; past the end it gives null.
    for (WELKOPM_FolderWalkBegin(walk); !WELKOPM_FolderWalkDone(walk); WELKOPM_FolderWalkNext(walk)) {
        const WelkoPmHandle* entry = WELKOPM_FileSearchCurrent(walk);
        ASSERT_TRUE(WELKOPM_HandleIsValid(entry));
        names.push_back(WELKOPM_ProjectName(entry));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"OTHER", "MERIX-TORVIK", "EMPTY"}));
    EXPECT_EQ(WELKOPM_FileSearchCurrent(walk), nullptr);

    // List names are found ignoring case.
    WelkoFolderEntry* merix = WELKOPM_ProductFolderLists(manager, "merix-torvik");
    ASSERT_NE(merix, nullptr);
    WelkoPath path;
    // For an entry with several folders this gives the first, here merix and not /abs/second.
    ASSERT_TRUE(WELKOPM_ProjectFolder(merix, path));
    EXPECT_EQ(WELKOPM_PathText(path), tmp.file("product/merix"));
    EXPECT_TRUE(WELKOPM_PathExists(path));

    // The same walk functions also go through the folders of a single entry. Each item bears the
    // entry's name and differs only in its folder.
    WelkoFolderWalk items = WELKOPM_FileSearchBegin(merix);
    std::vector<std::string> folders;
    for (WELKOPM_FolderWalkBegin(items); !WELKOPM_FolderWalkDone(items); WELKOPM_FolderWalkNext(items)) {
        const WelkoPmHandle* item = WELKOPM_FileSearchCurrent(items);
        EXPECT_EQ(WELKOPM_ProjectName(item), "MERIX-TORVIK");
        WelkoPath p;
        ASSERT_TRUE(WELKOPM_ProjectFolder(item, p));
        folders.push_back(WELKOPM_PathText(p));
    }
    EXPECT_EQ(folders, (std::vector<std::string>{tmp.file("product/merix"), "/abs/second"}));

    WelkoFolderEntry* empty = WELKOPM_ProductFolderLists(manager, "EMPTY");
    ASSERT_NE(empty, nullptr);
    // A list without folders still has an entry, but no folder to give and nothing to walk. An
    // unknown name gives no entry at all.
    EXPECT_FALSE(WELKOPM_ProjectFolder(empty, path));
    EXPECT_TRUE(WELKOPM_FolderWalkDone(WELKOPM_FileSearchBegin(empty)));
    EXPECT_EQ(WELKOPM_ProductFolderLists(manager, "NOPE"), nullptr);

    manager->setAvailable(false);
    EXPECT_EQ(WELKOPM_ProductFolderLists(manager, "MERIX-TORVIK"), nullptr);
    // With the manager unavailable a walk can still be begun; it is done at once, so a loop over
    // it needs no check of its own.
    EXPECT_TRUE(WELKOPM_FolderWalkDone(WELKOPM_FileSearchBegin(manager)));
}

TEST_F(ProjectTest, NoProductSettingsFileMeansNoFolderLists) {
    // The fixture sets the path of product.ini, but nothing wrote the file. A missing file counts
    // as one without lists and not as an error.
    WelkoFolderWalk walk = WELKOPM_FileSearchBegin(WELKOPM_ProjectManagerInstance());
    EXPECT_TRUE(WELKOPM_FolderWalkDone(walk));
    EXPECT_EQ(WELKOPM_ProductFolderLists(WELKOPM_ProjectManagerInstance(), "MERIX-TORVIK"), nullptr);
}

TEST_F(ProjectTest, EntriesHandedOutStayValidWhenTheListIsReadAgain) {
    writeFile(tmp.file("product/product.ini"), "[FolderLists]\nMERIX-TORVIK=merix\n");
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    WelkoFolderWalk walk = WELKOPM_FileSearchBegin(manager);
    ASSERT_FALSE(WELKOPM_FolderWalkDone(walk));
    // This pointer is held across a second reading of the list, as happens when code starts
    // another walk inside its loop.
    const WelkoPmHandle* entry = WELKOPM_FileSearchCurrent(walk);
    // Another walk reads the list again meanwhile.
    WelkoFolderWalk inner = WELKOPM_FileSearchBegin(manager);
    EXPECT_FALSE(WELKOPM_FolderWalkDone(inner));
    // If the second reading had destroyed the entries of the first, this pointer would dangle. The
    // manager must therefore keep alive the entries it has handed out.
    EXPECT_EQ(WELKOPM_ProjectName(entry), "MERIX-TORVIK");
    WelkoPath path;
    EXPECT_TRUE(WELKOPM_ProjectFolder(entry, path));
}
