/*
 * Checks how a file is replaced as a whole by way of a hidden temporary in the same folder, and
 * how leftovers of earlier saves are cleared. One table fixes which names count as a temporary of
 * a given file. The main test fills a folder with a stale temporary and several look-alikes, saves
 * once and compares the complete folder listing. The last two cover the text file writer and a
 * target that is a folder.
 */
#include "OsTestSupport.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

#include "platform/os/ReplaceFile.h"
#include "platform/os/TextFile.h"

using ostest::ReadBytes;
using ostest::ScratchDir;
using ostest::WriteBytes;

namespace {

// The order of a directory listing is not specified, so the names are sorted. Hidden files are
// included, which makes leftover temporaries visible.
std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ReplaceFile, TemporaryNames) {
    struct Case {
        const char* name;
        bool ours;
    };
    // A match needs a dot, the name of the target, another dot, exactly six letters or digits and
    // ".torvik-tmp", with nothing after it. "a1B2c3" fits, while "a1B-c3" has a character that is
    // not allowed.
    const Case cases[] = {
        {".MERIX-TORVIK.opr.a1B2c3.torvik-tmp", true},
        {".MERIX-TORVIK.opr.XXXXXX.torvik-tmp", true},
        {"MERIX-TORVIK.opr.a1B2c3.torvik-tmp", false},  // not hidden
        {"MERIX-TORVIK.opr.a1B2c3", false},             // what other programs make
        {".MERIX-TORVIK.opr.a1B2c.torvik-tmp", false},  // five random characters
        {".MERIX-TORVIK.opr.a1B2c3d.torvik-tmp", false},
        {".MERIX-TORVIK.opr.a1B-c3.torvik-tmp", false},
        {".MERIX-TORVIK.opr.a1B2c3.torvik-tmp~", false},
        {".MERIX-TORVIK.opr.a1B2c3.tmp", false},
        {".MERIX-TORVIK.opr2.a1B2c.torvik-tmp", false}, // of another file
        {".other.opr.a1B2c3.torvik-tmp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(os::IsTemporaryOf(c.name, "MERIX-TORVIK.opr"), c.ours) << c.name;
}

// A save killed half-way leaves its temporary; the next save of the same file
// removes it, and only it.
TEST(ReplaceFile, NextSaveRemovesStaleTemporariesOfOursOnly) {
    ScratchDir dir;
    std::string target = dir / "MERIX-TORVIK.opr";
    WriteBytes(target, "old");
    const std::string stale = ".MERIX-TORVIK.opr.k1LL3d.torvik-tmp";
    WriteBytes(dir / stale, "half");
    const std::vector<std::string> others = {
        "MERIX-TORVIK.opr.k1LL3d",              // another program's temporary
        ".MERIX-TORVIK.opr.k1LL3d.torvik-tmp~", // a look-alike
        ".OTHER.opr.k1LL3d.torvik-tmp",         // ours, but of another file
    };
    for (const std::string& o : others)
        WriteBytes(dir / o, "keep");
    // Named as ours but a folder, a link, or held by a save in progress: they stay.
    std::filesystem::create_directory(dir / ".MERIX-TORVIK.opr.f0ldEr.torvik-tmp");
    // The link points to the target itself, and is neither followed nor removed.
    ASSERT_EQ(symlink(target.c_str(), (dir / ".MERIX-TORVIK.opr.L1nked.torvik-tmp").c_str()), 0);
    std::string busy = dir / ".MERIX-TORVIK.opr.BUSY00.torvik-tmp";
    WriteBytes(busy, "in progress");
    int fd = open(busy.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file, not to the process, so the save below meets it
    // although it runs in the same process.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);

    ASSERT_EQ(os::ReplaceFileContents(target, "new"), 0);
    // Closing releases the lock, so it must stay open until the save is done.
    close(fd);
    EXPECT_EQ(ReadBytes(target), "new");
    // The stale name is missing from this list on purpose; any temporary of the save itself would
    // show up as an extra entry.
    std::vector<std::string> expected = others;
    expected.push_back("MERIX-TORVIK.opr");
    expected.push_back(".MERIX-TORVIK.opr.f0ldEr.torvik-tmp");
    expected.push_back(".MERIX-TORVIK.opr.L1nked.torvik-tmp");
    expected.push_back(".MERIX-TORVIK.opr.BUSY00.torvik-tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(dir.path()), expected);
    for (const std::string& o : others)
        EXPECT_EQ(ReadBytes(dir / o), "keep");
}

TEST(ReplaceFile, TextFileWriterUsesIt) {
    ScratchDir dir;
    std::string target = dir / "route.txt";
    // This leftover disappears just when the text writer goes through the same cleanup.
    WriteBytes(dir / ".route.txt.Ab12Cd.torvik-tmp", "half");
    os::TextWriteOptions options;
    options.codePage = "UTF-8";
    os::WriteTextFile(target, "a\n", options);
    EXPECT_EQ(ReadBytes(target), "a\r\n");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"route.txt"});
}

TEST(ReplaceFile, FolderGivesIsADirectoryAndStaysAsItWas) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "sub");
    // The result is an errno value, with 0 for success. The listing below shows that the failed
    // save leaves no temporary beside the folder.
    EXPECT_EQ(os::ReplaceFileContents(dir / "sub", "x"), EISDIR);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"sub"});
    EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
}

} // namespace
