// Settings files that are there but cannot be read are named to the user.

#include "foundation/PinThruTable.h"
#include "foundation/ProjectSettings.h"
#include "foundation/SettingsFileReport.h"
#include "platform/cad/core/XqCommandLine.h"
#include "settings_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// The helpers give the places of the three files that are checked: project settings, symbol
// library and through-pin file. The tests leave each one missing, make it readable or spoil it,
// and compare the list from UnreadableSettingsFiles, which the command-line report is then checked
// against.
class SettingsReportTest : public SettingsTest {
protected:
    std::string projectSettings() const { return tmp.file("project/conf/MerixTorvik.ini"); }
    std::string library() const { return tmp.file("symbol-library.tsv"); }
    std::string pinThru() const { return tmp.file("merix-torvik/TvkPinThru.ini"); }
    // Makes the list and its folder but not the file, because without them the through-pin file
    // has no path to be checked at.
    void pinThruFolder() {
        writeFile(tmp.file("product.ini"), "[FolderLists]\nMERIX-TORVIK=merix-torvik\n");
        os::CreateFolders(tmp.file("merix-torvik"));
    }
};

} // namespace

TEST_F(SettingsReportTest, ReadableOrMissingFilesGiveNothing) {
    EXPECT_EQ(UnreadableSettingsFiles(), Texts{});  // no project, no library, no through-pin file
    openProject("[Lamp]\nCount=1\nItem0=RL,Red,1\n");
    writeFile(library(), "SQ\tSEQ\t\tPB\t0\tPB\t\n");
    pinThruFolder();
    writeFile(pinThru(), "[Symbol]\nRY=1:2\n");
    EXPECT_EQ(UnreadableSettingsFiles(), Texts{});
}

TEST_F(SettingsReportTest, EachUnreadableFileIsNamedWithItsReason) {
    openProject(nullptr);
    os::CreateFolders(projectSettings());                       // a folder in the file's place
    writeFile(library(), "SQ\tSEQ\t\tPB\tflags\tPB\t\n");       // a bad field on line 1
    pinThruFolder();
    // The explicit length is needed because of the zero byte, at which a string made from the bare
    // literal would end.
    writeFile(pinThru(), std::string("[Symbol]\nRY=\xFF\xFE\x00\x01\n", 15));  // no text of the code page
    const Texts problems = UnreadableSettingsFiles();
    ASSERT_EQ(problems.size(), 3u);
    // The order of the list is fixed and not that of the writing above: project settings,
    // through-pin file, library.
    EXPECT_EQ(problems[0], projectSettings() + ": is a folder");
    // A search with rfind from position 0 finds only a match at the very start, so this is a
    // prefix test that leaves the rest of the message open.
    EXPECT_EQ(problems[1].rfind(pinThru() + ":", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind(library() + ":1: flags \"flags\"", 0), 0u) << problems[2];

    // The readers pass the files over as if they were missing.
    std::set<std::string> patterns;
    std::map<std::string, int> colours;
    EXPECT_FALSE(ReadLampSettings(patterns, colours));
    std::map<std::string, std::string> pins;
    LoadPinThruSymbolMap(pins);
    EXPECT_TRUE(pins.empty());

    XqCommandLineCapture capture;
    ReportUnreadableSettingsFiles();
    // A line feed comes before each entry and none after the last one.
    EXPECT_EQ(capture.text(), "\n" + problems[0] + " (the file is passed over)\n" + problems[1] +
                                  " (the file is passed over)\n" + problems[2] + " (the file is passed over)");
}

TEST_F(SettingsReportTest, ALibraryThatIsAFolderOrRandomBytesIsNamed) {
    os::CreateFolders(library());
    EXPECT_EQ(UnreadableSettingsFiles(), Texts{library() + ": cannot be read: is a folder"});
    // The folder has to go before a file can be written under the same name.
    std::filesystem::remove_all(library());
    writeFile(library(), std::string("\x01\x02\tx\n\x7F\x80\x81\x82\x83\x84\x85\x86\x87\x88", 15));
    const Texts problems = UnreadableSettingsFiles();
    ASSERT_EQ(problems.size(), 1u);
    // The file has two lines but gives a single entry, which names the first.
    EXPECT_EQ(problems[0].rfind(library() + ":1: ", 0), 0u) << problems[0];
}
