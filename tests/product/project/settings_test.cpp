/*
 * Checks the settings services from the user's file up to the open project: a user store that
 * gathers writes and saves them at close, INI documents worked on through a selected section, and
 * named lists in which project values replace product defaults. The tests put files into the
 * fixture's temporary folder, go through the service calls, and compare returned values or the
 * exact bytes on disk. Store calls run construct, open section, read or write, close. Document
 * calls run load or open, select a section, use its keys, and save if something was written.
 * Strings returned by a document belong to the caller until released.
 */
#include "ProjectFixture.h"

#include "platform/os/FailedWrites.h"
#include "platform/os/PrivateProfile.h"

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using torvik_test::ProjectBuilder;

namespace {

// Copies a string returned by the settings service and releases it.
std::string Take(char* text) {
    // Null becomes a visible text, since a std::string cannot be built from a null pointer. It
    // also lets a test tell a missing key, "<null>", from a key whose value is empty.
    if (!text) return "<null>";
    // The copy has to be made before the release, after which the text may no longer be read.
    std::string copy = text;
    WELKOPM_SettingsPostProcessString(text);
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------
// User settings store
// ---------------------------------------------------------------------------
TEST_F(ProjectTest, UserStoreTellsPresentFromAbsent) {
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    WelkoUserSection* section = WELKOCLD_OpenSection(store, "WELKO_TORVIK_CHECK");
    ASSERT_NE(section, nullptr);
    // 77 is a marker: a read that fails must leave the caller's variable alone, so a default
    // placed there beforehand survives.
    int value = 77;
    EXPECT_FALSE(WELKOCLD_ReadInt(section, "MAIN_X", value));
    EXPECT_EQ(value, 77);
    ASSERT_TRUE(WELKOCLD_WriteInt(section, "MAIN_X", -15));
    // A stored 0 must still count as present, so presence is told by the return value and not by
    // the number.
    ASSERT_TRUE(WELKOCLD_WriteInt(section, "Col 0", 0));
    ASSERT_TRUE(WELKOCLD_WriteText(section, "CD_DISP_SECT", "表示 1"));
    WELKOCLD_StoreClose(store);

    // A new store sees what the last one wrote.
    store = WELKOCLD_StoreConstruct();
    // The section was written in capitals and is opened in small letters, so section names ignore
    // case.
    section = WELKOCLD_OpenSection(store, "welko_torvik_check");
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(WELKOCLD_ReadInt(section, "MAIN_X", value));
    EXPECT_EQ(value, -15);
    ASSERT_TRUE(WELKOCLD_ReadInt(section, "Col 0", value)); // present with 0
    EXPECT_EQ(value, 0);
    std::string text;
    ASSERT_TRUE(WELKOCLD_ReadText(section, "CD_DISP_SECT", text));
    EXPECT_EQ(text, "表示 1");
    EXPECT_FALSE(WELKOCLD_ReadInt(section, "CD_DISP_SECT", value)); // no number
    EXPECT_FALSE(WELKOCLD_ReadText(section, "MAIN_Y", text));

    // Sections are separate.
    WelkoUserSection* other = WELKOCLD_OpenSection(store, "ITVK_SetAtrFlt");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(WELKOCLD_ReadInt(other, "MAIN_X", value));
    // The delete is seen at once by the next read, and a second delete of the same key returns
    // false because nothing is left to remove.
    EXPECT_TRUE(WELKOCLD_DeleteKey(section, "MAIN_X"));
    EXPECT_FALSE(WELKOCLD_ReadInt(section, "MAIN_X", value));
    EXPECT_FALSE(WELKOCLD_DeleteKey(section, "MAIN_X"));
    WELKOCLD_StoreClose(store);
    EXPECT_TRUE(PathFileExistsW(tmp.file("user/user-settings.ini").c_str()));
}

TEST_F(ProjectTest, UserStoreThatCannotBeUsedOpensNoSection) {
    // The store's place is a folder: nothing opens, nothing is written.
    os::CreateFolders(tmp.file("user/user-settings.ini"));
    // Construction does not report the unusable place. It shows only when a section is asked for,
    // which gives null, and the reads and writes below accept that null section by returning
    // false.
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    EXPECT_EQ(WELKOCLD_OpenSection(store, "WELKO_TORVIK_CHECK"), nullptr);
    EXPECT_EQ(WELKOCLD_OpenSection(nullptr, "X"), nullptr);
    int value = 0;
    EXPECT_FALSE(WELKOCLD_ReadInt(nullptr, "X", value));
    EXPECT_FALSE(WELKOCLD_WriteInt(nullptr, "X", 1));
    WELKOCLD_StoreClose(store);

    // A file whose folder is a file.
    writeFile(tmp.file("blocker"), "x");
    // "blocker" is a plain file, so no folder can be made on the way to user.ini, and the section
    // again comes back null.
    WELKOCLD_SetStorePath(tmp.file("blocker/user.ini"));
    store = WELKOCLD_StoreConstruct();
    EXPECT_EQ(WELKOCLD_OpenSection(store, "WELKO_TORVIK_CHECK"), nullptr);
    WELKOCLD_StoreClose(store);
}

TEST_F(ProjectTest, UserStoreKeepsOtherKeysWhenWriting) {
    writeFile(tmp.file("user/user-settings.ini"), "; mine\n[A]\nX=1\n[B]\nY=2\n");
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    WelkoUserSection* a = WELKOCLD_OpenSection(store, "A");
    ASSERT_TRUE(WELKOCLD_WriteInt(a, "Z", 3));
    WELKOCLD_StoreClose(store);
    // Only the presence of each piece is checked here, so the test does not depend on line ends or
    // on where the new key lands.
    const std::string text = readFile(tmp.file("user/user-settings.ini"));
    EXPECT_NE(text.find("; mine"), std::string::npos);
    EXPECT_NE(text.find("X=1"), std::string::npos);
    EXPECT_NE(text.find("Y=2"), std::string::npos);
    EXPECT_NE(text.find("Z=3"), std::string::npos);
}

TEST_F(ProjectTest, UserStoreWritesReachTheFileTogetherAtClose) {
    const std::string path = tmp.file("user/user-settings.ini");
    writeFile(path, "[A]\nX=1\n");
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    WelkoUserSection* a = WELKOCLD_OpenSection(store, "A");
    ASSERT_TRUE(WELKOCLD_WriteInt(a, "Y", 2));
    ASSERT_TRUE(WELKOCLD_WriteText(a, "Z", "three"));
    // X exists only in the file, Y and Z only in the pending writes. Deleting X must therefore be
    // remembered as a change of its own and carried out at the close.
    EXPECT_TRUE(WELKOCLD_DeleteKey(a, "X"));
    ASSERT_TRUE(WELKOCLD_WriteInt(a, "Y", 4)); // the later write of a key wins
    // Nothing reached the file yet; the store reads its own writes.
    EXPECT_EQ(readFile(path), "[A]\nX=1\n");
    int value = 0;
    ASSERT_TRUE(WELKOCLD_ReadInt(a, "Y", value));
    EXPECT_EQ(value, 4);
    EXPECT_FALSE(WELKOCLD_ReadInt(a, "X", value));
    // X is still in the file on disk, but the store answers from file and pending changes
    // together, so for it the key is already gone.
    EXPECT_FALSE(WELKOCLD_DeleteKey(a, "X"));
    EXPECT_TRUE(WELKOCLD_StoreClose(store));
    // The saved file has CRLF line ends throughout, although it was read with LF. Y keeps the
    // place of its first write, before Z, and holds the later value 4.
    EXPECT_EQ(readFile(path), "[A]\r\nY=4\r\nZ=three\r\n");
}

TEST_F(ProjectTest, UserStoreLeavesAFileThatAlreadySaysTheChanges) {
    // Each case closes a store whose writes leave the file's settings as
    // they were: the file keeps its bytes (its LF line ends among them),
    // and the close still tells success.
    struct Case {
        const char* name;
        // The lambdas return void because a failing ASSERT leaves its function with a plain
        // return. It leaves only the lambda, so the close and the checks in the loop still run.
        std::function<void(WelkoUserSection*)> writes;
    };
    const Case cases[] = {
        {"the same value again", [](WelkoUserSection* a) { ASSERT_TRUE(WELKOCLD_WriteInt(a, "X", 1)); }},
        {"changed and changed back",
         [](WelkoUserSection* a) {
             ASSERT_TRUE(WELKOCLD_WriteInt(a, "X", 2));
             ASSERT_TRUE(WELKOCLD_WriteText(a, "Y", "new"));
             EXPECT_TRUE(WELKOCLD_DeleteKey(a, "Y"));
             ASSERT_TRUE(WELKOCLD_WriteInt(a, "X", 1));
         }},
    };
    const std::string path = tmp.file("user/user-settings.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, "; mine\n[A]\nX=1\n[B]\nZ=3\n");
        // The record of failed writes is shared by the process, so it is emptied to make the check
        // at the end of the loop speak for this case alone.
        os::ClearFailedWrites();
        WelkoUserStore* store = WELKOCLD_StoreConstruct();
        c.writes(WELKOCLD_OpenSection(store, "A"));
        EXPECT_TRUE(WELKOCLD_StoreClose(store));
        // The LF ends are the proof that no save took place, because a save would have turned them
        // into CRLF. The second case ends with X back at 1 and Y gone, so what counts is the final
        // state and not the number of writes.
        EXPECT_EQ(readFile(path), "; mine\n[A]\nX=1\n[B]\nZ=3\n");
        EXPECT_TRUE(os::FailedWrites().empty());
    }
    // A write that does change the file still replaces it.
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    // The same file with one real change, Z from 3 to 4: all lines now end in CRLF, and the
    // comment and the other section are still there.
    ASSERT_TRUE(WELKOCLD_WriteInt(WELKOCLD_OpenSection(store, "B"), "Z", 4));
    EXPECT_TRUE(WELKOCLD_StoreClose(store));
    EXPECT_EQ(readFile(path), "; mine\r\n[A]\r\nX=1\r\n[B]\r\nZ=4\r\n");
}

TEST_F(ProjectTest, UserStoresOfOneFileShareWritesAndTheLastCloseSaves) {
    const std::string path = tmp.file("user/user-settings.ini");
    writeFile(path, "[A]\nX=1\n");
    WelkoUserStore* first = WELKOCLD_StoreConstruct();
    ASSERT_TRUE(WELKOCLD_WriteInt(WELKOCLD_OpenSection(first, "A"), "X", 5));
    // A second store of the same file reads the first one's write at once.
    WelkoUserStore* second = WELKOCLD_StoreConstruct();
    // Opened as "a" while the first store used "A": both names lead to the same section and the
    // same pending writes.
    WelkoUserSection* a = WELKOCLD_OpenSection(second, "a");
    int value = 0;
    ASSERT_TRUE(WELKOCLD_ReadInt(a, "X", value));
    EXPECT_EQ(value, 5);
    ASSERT_TRUE(WELKOCLD_WriteInt(a, "W", 6));
    // This close succeeds though it saves nothing. The pending write X=5 stays with the store that
    // is still open.
    EXPECT_TRUE(WELKOCLD_StoreClose(first));
    EXPECT_EQ(readFile(path), "[A]\nX=1\n"); // the second store is still open
    EXPECT_TRUE(WELKOCLD_StoreClose(second));
    // One save carries the writes of both stores: X=5 from the first and W=6 from the second.
    EXPECT_EQ(readFile(path), "[A]\r\nX=5\r\nW=6\r\n");
}

TEST_F(ProjectTest, UserStoreKeepsWhatAnotherProgramWroteMeanwhile) {
    const std::string path = tmp.file("user/user-settings.ini");
    writeFile(path, "[A]\nX=1\n");
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    ASSERT_TRUE(WELKOCLD_WriteInt(WELKOCLD_OpenSection(store, "A"), "X", 2));
    // The file changes on disk after the store has taken its write, as if another program had
    // saved it.
    writeFile(path, "[A]\nX=1\n[B]\nOther=7\n");
    EXPECT_TRUE(WELKOCLD_StoreClose(store));
    // The close applies its changes to the file as it stands at that moment. X becomes 2 and the
    // foreign section [B] remains; writing back the content read earlier would have dropped
    // Other=7.
    EXPECT_EQ(readFile(path), "[A]\r\nX=2\r\n[B]\r\nOther=7\r\n");
}

TEST_F(ProjectTest, UserStoreFailedSaveAtCloseIsToldAndKeepsTheWrites) {
    const std::string path = tmp.file("user/user-settings.ini");
    writeFile(path, "[A]\nX=1\n");
    WelkoUserStore* store = WELKOCLD_StoreConstruct();
    ASSERT_TRUE(WELKOCLD_WriteInt(WELKOCLD_OpenSection(store, "A"), "X", 2));
    // The file cannot be replaced: its place became a folder.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    os::ClearFailedWrites();
    // A failed save is told in two ways: the close returns false, and the record of failed writes
    // gets one entry with the path.
    EXPECT_FALSE(WELKOCLD_StoreClose(store));
    ASSERT_EQ(os::FailedWrites().size(), 1u);
    EXPECT_EQ(os::FailedWrites()[0].path, path);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    os::ClearFailedWrites();

    // The write is not lost: the next store reads it and its close saves it.
    std::filesystem::remove(path);
    // The store that made the write is closed, so the pending change must live outside it, tied to
    // the file, to be found here.
    store = WELKOCLD_StoreConstruct();
    int value = 0;
    ASSERT_TRUE(WELKOCLD_ReadInt(WELKOCLD_OpenSection(store, "A"), "X", value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(WELKOCLD_StoreClose(store));
    // The file no longer existed, so the old content is not there to merge with. The saved text is
    // made from the kept write alone.
    EXPECT_EQ(readFile(path), "[A]\r\nX=2\r\n");
    EXPECT_TRUE(os::FailedWrites().empty());
}

TEST_F(ProjectTest, UserStoreNeverClosedIsSavedWhenTheProgramEnds) {
    const std::string path = tmp.file("user/user-settings.ini");
    // EXPECT_EXIT runs the block in a child process, so the exit does not end the test program.
    // std::exit still runs the exit handlers and static destructors, which gives the pending write
    // its chance to be saved. The parent then reads the file.
    EXPECT_EXIT(
        {
            WelkoUserStore* store = WELKOCLD_StoreConstruct(); // never closed
            WELKOCLD_WriteInt(WELKOCLD_OpenSection(store, "A"), "X", 9);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(path), "[A]\r\nX=9\r\n");
}

TEST(UserStorePath, EnvironmentAndHome) {
    WELKOCLD_SetStorePath("");
    const char* saved = std::getenv("TORVIK_USER_SETTINGS");
    // The value is copied because the pointer from getenv may become invalid once setenv or
    // unsetenv changes the variable.
    const std::string keep = saved ? saved : "";
    ::setenv("TORVIK_USER_SETTINGS", "/tmp/x/user.ini", 1);
    EXPECT_EQ(WELKOCLD_StorePath(), "/tmp/x/user.ini");
    ::unsetenv("TORVIK_USER_SETTINGS");
    // The home path can be predicted only when XDG_CONFIG_HOME is unset and HOME is set; elsewhere
    // this check is skipped.
    if (!std::getenv("XDG_CONFIG_HOME") && std::getenv("HOME")) {
        EXPECT_EQ(WELKOCLD_StorePath(), std::string(std::getenv("HOME")) + "/.config/torvik/user-settings.ini");
    }
    // The variable is put back for the tests that follow, using the copy and not the old pointer.
    if (saved) ::setenv("TORVIK_USER_SETTINGS", keep.c_str(), 1);
    WELKOCLD_SetStorePath("/tmp/set.ini");
    EXPECT_EQ(WELKOCLD_StorePath(), "/tmp/set.ini");
    WELKOCLD_SetStorePath("");
}

// ---------------------------------------------------------------------------
// Settings documents
// ---------------------------------------------------------------------------
class SettingsDocTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        doc = WELKOPM_SettingsDocConstruct();
    }
    void TearDown() override {
        // Tear down in the reverse order of SetUp: the document goes while the project fixture
        // still stands.
        WELKOPM_SettingsDocDestroy(doc);
        EXPECT_EQ(WELKOPM_SettingsStringsOutstanding(), outstanding) << "a returned string was not released";
        ProjectTest::TearDown();
    }
    SettingsDocument* doc = nullptr;
    // This initializer runs when the fixture object is built, before SetUp, so it holds the count
    // from before the test. TearDown compares with this number and not with zero, so a string
    // leaked by one test is not blamed on the next.
    int outstanding = WELKOPM_SettingsStringsOutstanding();
};

TEST_F(SettingsDocTest, LoadAndReadWithDefaults) {
    writeFile(tmp.file("s/MerixTorvik.ini"),
              "[Lamp]\nSymbol=LAMP*,PL*\nCount=2\nItem0=RL,red,1\nItem1=GL,green\nBad=x12\n[CheckShort]\nSymbolCount=3\n");
    // Folder and file name are given apart here; other tests pass one full path. On failure the
    // document's own error text is added to the message.
    ASSERT_TRUE(WELKOPM_SettingsDocLoad(doc, tmp.file("s"), "MerixTorvik.ini")) << doc->lastError();
    EXPECT_FALSE(WELKOPM_SettingsSelectSection(doc, "Missing"));
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "lamp"));
    EXPECT_EQ(WELKOPM_SettingsReadInt(doc, "Count", 0), 2);
    EXPECT_EQ(WELKOPM_SettingsReadInt(doc, "Nothing", -4), -4);
    // The default -4 is for a missing key only. "Bad=x12" exists, so the result is 0, whereas the
    // user store's ReadInt returns false for a text that is no number.
    EXPECT_EQ(WELKOPM_SettingsReadInt(doc, "Bad", -4), 0); // present but no number
    EXPECT_TRUE(WELKOPM_SettingsHasKey(doc, "symbol"));
    EXPECT_FALSE(WELKOPM_SettingsHasKey(doc, "Item2"));
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(doc, "Symbol")), "LAMP*,PL*");
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(doc, "Item1")), "GL,green");
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(doc, "Item2")), "<null>");
    // With a default the call returns a string even for a missing key, and that string needs
    // releasing too, which Take does.
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(doc, "Item2", "")), "");
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "CheckShort"));
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(doc, "SymbolCount")), "3");
    EXPECT_EQ(WELKOPM_SettingsReadInt(doc, "Count", 9), 9); // keys of the selected section only
}

TEST_F(SettingsDocTest, NameListsComeInFileOrderWithTheirCase) {
    writeFile(tmp.file("TvkPinThru.ini"), "[Symbol]\nRelay_B=(1:2),(3:4)\n; note\nabc=1:2\nRelay_A=\n[Other]\nX=1\n");
    ASSERT_TRUE(WELKOPM_SettingsDocLoad(doc, tmp.file("TvkPinThru.ini")));
    // With no section selected the list is empty, which is not reported as an error.
    EXPECT_EQ(WELKOPM_NameListCount(doc), 0); // nothing selected yet
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "Symbol"));
    ASSERT_EQ(WELKOPM_NameListCount(doc), 3);
    // Three entries, because the comment line is skipped and "Relay_A=" counts with an empty
    // value. Its value is an empty string and not null.
    const char* names[] = {"Relay_B", "abc", "Relay_A"};
    const char* values[] = {"(1:2),(3:4)", "1:2", ""};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Take(WELKOPM_NameListName(doc, i)), names[i]);
        EXPECT_EQ(Take(WELKOPM_NameListValue(doc, i)), values[i]);
    }
    // Indexes run from 0 to count - 1. Anything outside, on either side, gives null.
    EXPECT_EQ(WELKOPM_NameListName(doc, 3), nullptr);
    EXPECT_EQ(WELKOPM_NameListValue(doc, -1), nullptr);
}

TEST_F(SettingsDocTest, MissingFilesDoNotLoad) {
    EXPECT_FALSE(WELKOPM_SettingsDocLoad(doc, tmp.file("nothing.ini")));
    EXPECT_NE(doc->lastError().find("nothing.ini"), std::string::npos);
    // After a failed load there is no section to select, so a caller that ignores the result of
    // the load still gets a clear refusal here.
    EXPECT_FALSE(WELKOPM_SettingsSelectSection(doc, "Lamp"));
    EXPECT_FALSE(WELKOPM_SettingsDocLoad(doc, tmp.path())); // a folder
    EXPECT_FALSE(WELKOPM_SettingsDocLoad(doc, "", "MerixTorvik.ini"));
    EXPECT_FALSE(WELKOPM_SettingsDocLoad(nullptr, tmp.file("x.ini")));
}

TEST_F(SettingsDocTest, WriterClearsOneSectionAndSaves) {
    const std::string path = tmp.file("MerixTorvik.ini");
    writeFile(path, "[Lamp]\nSymbol=OLD\nCount=5\nItem4=X,Y,3\n[CheckShort]\nExclusiveLayer=W1\n");
    ASSERT_TRUE(WELKOPM_SettingsDocOpenWithFlags(doc, path, 0xFF004));
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "Lamp"));
    // Clearing comes before the writes because they replace only the keys they name. Without it
    // the old Item4 would stay beside Symbol, Count and Item0, and the count read back below would
    // be 4 and not 3.
    ASSERT_TRUE(WELKOPM_SettingsClearSection(doc));
    EXPECT_FALSE(WELKOPM_SettingsHasKey(doc, "Item4"));
    ASSERT_TRUE(WELKOPM_SettingsWriteString(doc, "Symbol", "LAMP*"));
    ASSERT_TRUE(WELKOPM_SettingsWriteInt(doc, "Count", 1));
    ASSERT_TRUE(WELKOPM_SettingsWriteString(doc, "Item0", "RL,赤,1"));
    ASSERT_TRUE(WELKOPM_SettingsDocSave(doc));

    // A second document reads the file from disk, so the checks prove the save and not just what
    // the first document holds in memory.
    SettingsDocument* reread = WELKOPM_SettingsDocConstruct();
    ASSERT_TRUE(WELKOPM_SettingsDocLoad(reread, path));
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(reread, "Lamp"));
    EXPECT_EQ(WELKOPM_NameListCount(reread), 3);
    EXPECT_EQ(WELKOPM_SettingsReadInt(reread, "Count"), 1);
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(reread, "Item0")), "RL,赤,1");
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(reread, "CheckShort"));
    EXPECT_EQ(Take(WELKOPM_SettingsReadString(reread, "ExclusiveLayer")), "W1"); // untouched
    WELKOPM_SettingsDocDestroy(reread);
}

TEST_F(SettingsDocTest, OpenWithFlagsCreatesOnlyAMissingFile) {
    const std::string path = tmp.file("new/MerixTorvik.ini");
    EXPECT_FALSE(WELKOPM_SettingsDocOpenWithFlags(doc, path, 0xFF004)); // no folder
    os::CreateFolders(tmp.file("new"));
    EXPECT_FALSE(WELKOPM_SettingsDocOpenWithFlags(doc, path, 0)); // no create flag
    ASSERT_TRUE(WELKOPM_SettingsDocOpenWithFlags(doc, path, 0xFF004));
    EXPECT_FALSE(PathFileExistsW(path.c_str())); // nothing written until saved
    // In this new document a missing section is created by selecting it. In a document opened with
    // SettingsDocLoad, selecting a missing section returns false.
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "CheckShort")); // made on selecting
    ASSERT_TRUE(WELKOPM_SettingsWriteInt(doc, "SymbolCount", 0));
    ASSERT_TRUE(WELKOPM_SettingsDocSave(doc));
    EXPECT_NE(readFile(path).find("[CheckShort]"), std::string::npos);

    // An existing file that cannot be read is not replaced.
    const std::string broken = tmp.file("broken.ini");
    writeFile(broken, "[Lamp]\nCount=1\n");
    ::chmod(broken.c_str(), 0);
    // Mode 0 does not stop root from reading, so the refusal is checked only when access says the
    // file really cannot be read.
    if (::access(broken.c_str(), R_OK) != 0) { // not when running as root
        EXPECT_FALSE(WELKOPM_SettingsDocOpenWithFlags(doc, broken, 0xFF004));
    }
    ::chmod(broken.c_str(), 0644);
    // The mode is restored first so that the test can read the file. Its content must be what was
    // written, not an empty new document.
    EXPECT_EQ(readFile(broken), "[Lamp]\nCount=1\n");
}

TEST_F(SettingsDocTest, WritesNeedASelectedSection) {
    writeFile(tmp.file("a.ini"), "[A]\nX=1\n");
    ASSERT_TRUE(WELKOPM_SettingsDocLoad(doc, tmp.file("a.ini")));
    EXPECT_FALSE(WELKOPM_SettingsWriteInt(doc, "X", 2));
    EXPECT_FALSE(WELKOPM_SettingsClearSection(doc));
    // Given a name, the clear needs no selection, but the section must exist: "Nope" fails and "A"
    // succeeds.
    EXPECT_FALSE(WELKOPM_SettingsClearSection(doc, "Nope"));
    EXPECT_TRUE(WELKOPM_SettingsClearSection(doc, "A"));
    SettingsDocument fresh; // loaded from nowhere: no file to save to
    EXPECT_FALSE(WELKOPM_SettingsDocSave(&fresh));
}

TEST_F(SettingsDocTest, FirstMatchingFileOfAFolder) {
    writeFile(tmp.file("tools/TvkAdd_beta.ini"), "[Menu]\nCount=2\n");
    writeFile(tmp.file("tools/tvkadd_Alpha.INI"), "[Menu]\nCount=1\n");
    writeFile(tmp.file("tools/TvkAddX.ini"), "[Menu]\nCount=9\n");
    // This folder matches the pattern, and its '0' sorts before the letters, so it would be the
    // first match if folders were not left out.
    os::CreateFolders(tmp.file("tools/TvkAdd_0folder.ini"));
    std::string found;
    // TvkAddX.ini lacks the underscore and does not match. Of the other two, "alpha" comes before
    // "beta" once case is ignored, while byte order would put the capital 'T' of TvkAdd_beta.ini
    // first. The match is also loaded, as Count=1 shows below.
    ASSERT_TRUE(WELKOPM_FindFirstMatchingFile(doc, tmp.file("tools"), "TvkAdd_*.ini", &found));
    EXPECT_EQ(found, tmp.file("tools/tvkadd_Alpha.INI")); // ignoring case, name order, no folders
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "Menu"));
    EXPECT_EQ(WELKOPM_SettingsReadInt(doc, "Count"), 1);

    WelkoPath folder;
    folder.text = tmp.file("tools");
    folder.known = true;
    ASSERT_TRUE(WELKOPM_FindFirstMatchingFile(doc, folder, "TvkAdd?beta.ini", &found));
    EXPECT_EQ(found, tmp.file("tools/TvkAdd_beta.ini"));
    EXPECT_FALSE(WELKOPM_FindFirstMatchingFile(doc, folder, "TvkPinThru.ini"));
    EXPECT_FALSE(WELKOPM_FindFirstMatchingFile(doc, tmp.file("none"), "*.ini"));
    // Left as constructed, without known set to true, the path is refused and no folder is
    // searched.
    WelkoPath unknown;
    EXPECT_FALSE(WELKOPM_FindFirstMatchingFile(doc, unknown, "*.ini"));
}

// ---------------------------------------------------------------------------
// Named setting lists and wiring settings
// ---------------------------------------------------------------------------
TEST_F(ProjectTest, NamedListsWithoutAProjectGiveTheProductDefaults) {
    // The old text shows that a successful call replaces the buffer and does not append to it.
    std::string buffer = "stale";
    const WelkoSettingList* in = WELKOPSM_NamedList("QX7_IOTANSHI_II");
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(WELKOPSM_ListValue(in, buffer));
    EXPECT_EQ(buffer, "IO_DEFIN");
    ASSERT_TRUE(WELKOPSM_ListValue(WELKOPSM_NamedList("QX7_IOTANSHI_IO"), buffer));
    EXPECT_EQ(buffer, "IO_DEFOUT");
    ASSERT_TRUE(WELKOPSM_ListValue(WELKOPSM_NamedList("QX7_IOTANSHI_CI"), buffer));
    EXPECT_EQ(buffer, "IO_DEFCOM");
    const WelkoSettingList* unit = WELKOPSM_NamedList("QX7_UNIT");
    ASSERT_NE(unit, nullptr);
    // A list the product knows exists without a project and merely has no items. Only an unknown
    // name gives null, so callers must tell the two apart.
    EXPECT_EQ(WELKOPSM_ItemCount(unit), 0);
    EXPECT_EQ(WELKOPSM_NamedList("NO_SUCH_LIST"), nullptr);
    EXPECT_FALSE(WELKOPSM_ListValue(nullptr, buffer));
    EXPECT_EQ(WELKOPSM_ItemCount(nullptr), 0);
}

TEST_F(ProjectTest, NamedListsOfTheProject) {
    ProjectBuilder b(tmp.file("proj"));
    b.setting("QX7_IOTANSHI_II", "IN_").setting("QX7_IOTANSHI_IO", "").setting("OWN", "v");
    // The third item has 300 characters to pass the limit checked below: 255 characters and an end
    // mark fill a buffer of 256.
    b.list("QX7_UNIT", {"UNIT*", "TB_U?", std::string(300, 'x')});
    b.write();
    // The builder must write its files before the project is opened, because the open call gets
    // only the folder.
    ASSERT_TRUE(QBPRJ_OpenProject(b.folder()));

    std::string buffer;
    const WelkoSettingList* in = WELKOPSM_NamedList("qx7_iotanshi_ii");
    ASSERT_TRUE(WELKOPSM_ListValue(in, buffer));
    EXPECT_EQ(buffer, "IN_");
    ASSERT_TRUE(WELKOPSM_ListValue(WELKOPSM_NamedList("QX7_IOTANSHI_IO"), buffer));
    EXPECT_EQ(buffer, ""); // the project's empty value stands
    ASSERT_TRUE(WELKOPSM_ListValue(WELKOPSM_NamedList("OWN"), buffer));
    EXPECT_EQ(buffer, "v");

    const WelkoSettingList* unit = WELKOPSM_NamedList("QX7_UNIT");
    ASSERT_EQ(WELKOPSM_ItemCount(unit), 3);
    std::string joined;
    for (int i = 0; i < WELKOPSM_ItemCount(unit); ++i) {
        std::string item;
        WELKOPSM_ItemText(unit, i, item);
        if (i) joined += ",";
        joined += item;
    }
    EXPECT_EQ(joined, "UNIT*,TB_U?," + std::string(255, 'x')); // cut like a buffer of 256
    std::string item = "stale";
    // An index past the end empties the text. It does not leave the old value standing, as the
    // failed reads of the user store do.
    WELKOPSM_ItemText(unit, 3, item);
    EXPECT_EQ(item, "");

    // The pointer handed out follows the project.
    QBPRJ_CloseProject();
    // For a name the product knows, the pointer stays the same while what it shows changes back to
    // the defaults. OWN came from the project alone, so looking it up after the close gives null.
    EXPECT_EQ(WELKOPSM_NamedList("QX7_UNIT"), unit);
    EXPECT_EQ(WELKOPSM_ItemCount(unit), 0);
    EXPECT_EQ(WELKOPSM_NamedList("QX7_IOTANSHI_II"), in);
    ASSERT_TRUE(WELKOPSM_ListValue(in, buffer));
    EXPECT_EQ(buffer, "IO_DEFIN");
    EXPECT_EQ(WELKOPSM_NamedList("OWN"), nullptr);
}

TEST_F(ProjectTest, MarkerBlockFiles) {
    std::string buffer;
    EXPECT_FALSE(WELKOPSM_SettingTextByName("LAMP_ON", buffer));
    writeFile(tmp.file("product/blocks/LAMP_ON.dxf"), "x");
    // Without an entry in product.ini the name itself leads to blocks/<name>.dxf under the product
    // folder, provided that file exists.
    ASSERT_TRUE(WELKOPSM_SettingTextByName("LAMP_ON", buffer));
    EXPECT_EQ(buffer, tmp.file("product/blocks/LAMP_ON.dxf"));
    writeFile(tmp.file("product/product.ini"), "[BlockFiles]\nLAMP_ON=marks/lamp.dxf\n");
    // The new entry wins over the file in blocks, is found whatever the case, and is taken
    // relative to the product folder. It counts at once, though the same name was asked for
    // before. This test never creates marks/lamp.dxf, so the entry alone decides.
    ASSERT_TRUE(WELKOPSM_SettingTextByName("lamp_on", buffer));
    EXPECT_EQ(buffer, tmp.file("product/marks/lamp.dxf"));
    // A path too long for the given size is refused, not cut as list items are, since a shortened
    // path would name another file.
    EXPECT_FALSE(WELKOPSM_SettingTextByName("LAMP_ON", buffer, 10)); // does not fit
    EXPECT_FALSE(WELKOPSM_SettingTextByName("OTHER", buffer));
    EXPECT_FALSE(WELKOPSM_SettingTextByName("", buffer));
}

TEST_F(ProjectTest, WiringSettingsByName) {
    EXPECT_EQ(WELKOSTB_SettingsByName("FROMTO"), nullptr); // no project
    ProjectBuilder b(tmp.file("proj"));
    b.wiring("FROMTO", 0x6);
    b.write();
    ASSERT_TRUE(QBPRJ_OpenProject(b.folder()));
    WelkoWiringSettings* s = WELKOSTB_SettingsByName("fromto");
    ASSERT_NE(s, nullptr);
    // 0x6 has the bits 2 and 4 set, so testing bit 2 alone gives 2 and the whole value gives 6.
    EXPECT_EQ(WELKOSTB_SettingsFlags(s) & 2u, 2u);
    EXPECT_EQ(WELKOSTB_SettingsFlags(s), 6u);
    WELKOSTB_ReleaseSettings(s);
    EXPECT_EQ(WELKOSTB_SettingsByName("OTHER"), nullptr);
    EXPECT_EQ(WELKOSTB_SettingsFlags(nullptr), 0u);
}

// The through-pin reader's road: the product's "MERIX-TORVIK" folder list
// entry, its folder, "TvkPinThru.ini" in it, the [Symbol] entries in order.
TEST_F(SettingsDocTest, PinThroughFileOfTheProductFolderList) {
    writeFile(tmp.file("product/product.ini"), "[FolderLists]\nMERIX-TORVIK=merix\n");
    writeFile(tmp.file("product/merix/TvkPinThru.ini"), "[Symbol]\nRY_4C=(1:2,3:4)\nTB_2=1:2\n");
    // Each step feeds the next: the manager gives the entry, the entry fills the folder path, the
    // folder is searched for the file, and the found file is loaded into doc. The ASSERTs stop at
    // the first step that fails.
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    WelkoFolderEntry* entry = WELKOPM_ProductFolderLists(manager, "MERIX-TORVIK");
    ASSERT_TRUE(WELKOPM_HandleIsValid(entry));
    WelkoPath folder;
    WELKOPM_PathReset(folder);
    ASSERT_TRUE(WELKOPM_ProjectFolder(entry, folder));
    ASSERT_TRUE(WELKOPM_PathExists(folder));
    ASSERT_TRUE(WELKOPM_FindFirstMatchingFile(doc, folder, "TvkPinThru.ini"));
    ASSERT_TRUE(WELKOPM_SettingsSelectSection(doc, "Symbol"));
    // Collected in pairs so that one comparison checks names, values and their order in the file.
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < WELKOPM_NameListCount(doc); ++i)
        entries.emplace_back(Take(WELKOPM_NameListName(doc, i)), Take(WELKOPM_NameListValue(doc, i)));
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"RY_4C", "(1:2,3:4)"}, {"TB_2", "1:2"}}));

    // The same file through the private-profile road of the extraction store.
    std::string text;
    // Both ways of reading must agree on the same value. The key is written "RY_4C" in the file
    // and asked for in small letters, and the joined path is a temporary that lives until the call
    // has returned.
    GetPrivateProfileStringW("Symbol", "ry_4c", "", text, 260,
                             (WELKOPM_PathText(folder) + "/TvkPinThru.ini").c_str());
    EXPECT_EQ(text, "(1:2,3:4)");
}
