/*
 * Runs the whole-file reader, the atomic writer and the mapped text against real files, so that
 * what the operating system does with links, limits and permissions is part of the check. The
 * fixture gives each test a fresh folder under /tmp and removes it afterwards. Tests prepare files
 * with plain streams rather than with the writer under test, call one function, then compare the
 * bytes and often the folder's whole listing, which shows up a leftover temporary file. Some tests
 * change state of the whole process (umask, current folder, file size limit, a signal handler) and
 * put it back before they go on.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cad/dxf/DxfFile.h"
#include "platform/cad/dxf/DxfFileText.h"
#include "platform/cad/dxf/DxfTag.h"

namespace {

using dxf::DxfError;
using dxf::FileText;
using dxf::ReadWholeFile;
using dxf::WriteFileAtomically;

class DxfFileTest : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the six X in place, so the template must be a writable
    // array and not a pointer to a literal. The folder is new for each test, so exact listings can
    // be expected.
    void SetUp() override {
        char tmpl[] = "/tmp/dxf_file_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Absolute, because dir_ is; it still names the same file while a test has changed the current
    // folder.
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // The stream is a temporary that closes at the semicolon, so the bytes are in the file when
    // the call returns. An existing file is truncated and rewritten in place, not replaced:
    // anything that still maps it sees the change.
    static void Put(const std::string& p, const std::string& data) {
        std::ofstream(p, std::ios::binary) << data;
    }
    // Names in a folder, hidden ones included.
    static std::vector<std::string> Entries(const std::string& d) {
        // A folder that cannot be opened gives an empty list, the same as an empty folder.
        std::vector<std::string> names;
        if (DIR* dp = opendir(d.c_str())) {
            while (dirent* e = readdir(dp)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(dp);
        }
        // readdir returns names in no set order; sorting lets tests compare with a fixed list.
        // Byte order puts names with a leading dot before letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Absolute path of the test's folder, without a slash at the end.
    std::string dir_;
};

TEST_F(DxfFileTest, ReadsBytesExactly) {
    // The length is given because the text holds a NUL, where a string made from the bare literal
    // would end. CRLF and the byte FF show that nothing is translated or decoded.
    std::string data("  0\r\nSECTION\r\n\0\xFF tail", 20);
    Put(path("a.dxf"), data);
    EXPECT_EQ(ReadWholeFile(path("a.dxf")), data);
    Put(path("empty.dxf"), "");
    EXPECT_EQ(ReadWholeFile(path("empty.dxf")), "");
}

TEST_F(DxfFileTest, ReadsALargeFile) {
    std::string data;
    // The pairs add up to 2,488,890 bytes: 7 fixed bytes for each of 200,000 pairs, and 1,088,890
    // digits.
    for (int i = 0; i < 200000; ++i) data += " 10\n" + std::to_string(i) + ".5\n";
    Put(path("big.dxf"), data);
    EXPECT_EQ(ReadWholeFile(path("big.dxf")), data);
}

TEST_F(DxfFileTest, ReadErrorsNameThePath) {
    struct Case {
        std::string path;
        std::string message;
    };
    // A missing file and a missing parent folder give the system's text for the same error, while
    // a folder and a device have wordings of their own. /dev/zero has no end, so its kind must be
    // found out before reading: a loop up to the end of file would not finish.
    const Case cases[] = {
        {path("missing.dxf"), "cannot read: No such file or directory"},
        {dir_, "cannot read: is a folder"},
        {"/dev/zero", "cannot read: is not a regular file"},
        {path("missing/x.dxf"), "cannot read: No such file or directory"},
    };
    // The file read into memory and the file mapped refuse alike.
    for (bool mapped : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(mapped ? "mapped" : "read");
            try {
                if (mapped) FileText::Map(c.path);
                else ReadWholeFile(c.path);
                // Reached only if nothing was thrown. It records the failure without leaving the
                // test, so the remaining paths are still tried.
                ADD_FAILURE() << "no error for " << c.path;
            } catch (const DxfError& e) {
                EXPECT_EQ(e.file(), c.path);
                EXPECT_EQ(e.line(), 0u);
                EXPECT_EQ(e.message(), c.message);
                EXPECT_EQ(std::string(e.what()), c.path + ": " + c.message);
            }
        }
    }
}

// The second text is shorter than the first, so old bytes left at the end would show, and the
// empty one shows that no data still means an empty file. The listing at the end proves that three
// saves left only the drawing.
TEST_F(DxfFileTest, WritesNewFileAndReplacesContent) {
    std::string p = path("d.dxf");
    WriteFileAtomically(p, "first version, longer than the second\n");
    EXPECT_EQ(ReadWholeFile(p), "first version, longer than the second\n");
    WriteFileAtomically(p, "second\n");
    EXPECT_EQ(ReadWholeFile(p), "second\n");
    WriteFileAtomically(p, "");
    EXPECT_EQ(ReadWholeFile(p), "");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"d.dxf"});
}

TEST_F(DxfFileTest, KeepsPermissionsOfTheOldFile) {
    std::string p = path("perm.dxf");
    Put(p, "old");
    // Set by chmod and not left to creation, where the umask of whoever runs the test would decide
    // the bits.
    ASSERT_EQ(chmod(p.c_str(), 0640), 0);
    WriteFileAtomically(p, "new");
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    // st_mode also carries the file type; the mask keeps the permission bits with setuid, setgid
    // and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A new file gets ordinary permissions, not those of a private temporary file.
    mode_t mask = umask(022);
    // With umask 022 an ordinary new file gets 0666 less 022, which is 0644; a file from mkstemp
    // would have 0600. The umask belongs to the whole process, so it is put back before any check
    // can leave the test.
    WriteFileAtomically(path("fresh.dxf"), "x");
    umask(mask);
    ASSERT_EQ(stat(path("fresh.dxf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DxfFileTest, RelativePathWritesInTheCurrentFolder) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    // A bare name has no folder part to put a temporary file beside, so the current folder must
    // serve. The old folder is restored before the checks, which use absolute paths.
    WriteFileAtomically("rel.dxf", "r");
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(ReadWholeFile(path("rel.dxf")), "r");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"rel.dxf"});
}

TEST_F(DxfFileTest, FolderMissingFailsAndLeavesNothing) {
    std::string p = path("nofolder/d.dxf");
    try {
        WriteFileAtomically(p, "data");
        FAIL() << "no error";
    } catch (const DxfError& e) {
        EXPECT_EQ(e.file(), p);
        EXPECT_EQ(e.line(), 0u);
        // The text is the system's for the error, after a prefix that tells a failed write from a
        // failed read. The error names the path asked for, not that of a temporary file.
        EXPECT_EQ(e.message(), "cannot write: No such file or directory");
    }
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(DxfFileTest, PathThatIsAFolderFailsAndLeavesItIntact) {
    std::string p = path("sub");
    ASSERT_EQ(mkdir(p.c_str(), 0755), 0);
    // A file inside makes the folder non-empty, so the checks below can tell a folder left alone
    // from one removed and made again.
    Put(p + "/inside.txt", "keep");
    try {
        WriteFileAtomically(p, "data");
        FAIL() << "no error";
    } catch (const DxfError& e) {
        EXPECT_EQ(e.file(), p);
        EXPECT_EQ(e.message(), "cannot write: Is a directory");
    }
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"sub"});  // no temporary file left
    EXPECT_EQ(Entries(p), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(ReadWholeFile(p + "/inside.txt"), "keep");
}

// A write that fails half way (file size limit, which holds for root too)
// leaves the old content and no temporary file.
TEST_F(DxfFileTest, FailedWriteKeepsTheOldFile) {
    std::string p = path("old.dxf");
    Put(p, "old content\n");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with "File too large", the error the test is after.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. 4096 bytes leave room for a part of the 100000, so the failure comes after some data
    // could be written.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    std::string message;
    try {
        WriteFileAtomically(p, std::string(100000, 'x'));
    } catch (const DxfError& e) {
        threw = true;
        message = e.message();
    }
    // Limit and handler are restored before the first check, because test output sent to a file
    // would fall under the limit too. That is why the outcome is kept in threw and message.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(threw);
    EXPECT_EQ(message, "cannot write: File too large");
    EXPECT_EQ(ReadWholeFile(p), "old content\n");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"old.dxf"});
}

// A save killed half-way leaves its hidden temporary beside the drawing; the
// next save removes it, but no file that is not its own.
TEST_F(DxfFileTest, NextSaveRemovesTheTemporaryOfAKilledSave) {
    std::string p = path("drawing.dxf");
    Put(p, "old");
    // This name has all the marks of the writer's own temporaries: a leading dot, the drawing's
    // name, six characters and the suffix. The two files after it each lack some of them and must
    // survive.
    Put(path(".drawing.dxf.K1ll3d.torvik-tmp"), "half");
    Put(path("drawing.dxf.K1ll3d"), "another program's");
    Put(path(".drawing.dxf.tmpK1ll3d"), "not ours");
    WriteFileAtomically(p, "new");
    EXPECT_EQ(ReadWholeFile(p), "new");
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{".drawing.dxf.tmpK1ll3d", "drawing.dxf", "drawing.dxf.K1ll3d"}));
}

TEST_F(DxfFileTest, SymbolicLinkKeepsPointingAtTheNewContent) {
    std::string target = path("real.dxf");
    std::string link = path("link.dxf");
    Put(target, "old");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    WriteFileAtomically(link, "new");
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it to the target. A rename onto the
    // link's own path would have turned it into a regular file and left real.dxf old.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadWholeFile(target), "new");
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"link.dxf", "real.dxf"}));
}

// ---- the mapped file text ----

// The bytes come as they are in the file: an empty file, a last line without
// its line end, CRLF and LF, a byte-order mark, NUL bytes, and a file of many
// pages whose size is no multiple of a page.
TEST_F(DxfFileTest, MapsTheFilesBytesAsTheyAre) {
    std::string big;
    for (int i = 0; big.size() < 300000; ++i) big += " 10\r\n" + std::to_string(i) + ".5\r\n";
    // The size comes to 300020 bytes, which is 73 pages of 4096 and 1012 bytes more.
    big += "  0\r\nEOF";
    const std::string cases[] = {"", "  0\nEOF\n", "  0\nEOF", "  0\r\nEOF\r\n", "\xEF\xBB\xBF  0\nEOF\n",
                                 std::string("  1\na\0b\n", 8), big};
    int n = 0;
    for (const std::string& data : cases) {
        // Traced before n goes up, so the number in a failure is the one in the file's name.
        SCOPED_TRACE(n);
        std::string p = path("f" + std::to_string(n++) + ".dxf");
        Put(p, data);
        auto text = FileText::Map(p);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->view(), data);
        EXPECT_EQ(text->size(), data.size());
        // mmap refuses a length of zero, so an empty file has to be given without a mapping.
        EXPECT_EQ(text->isMapped(), !data.empty());
        EXPECT_TRUE(text->unchanged());
    }
}

// A file written anew through a temporary file and a rename (as a save does),
// or removed, leaves the mapped bytes as they were; one changed in place (its
// size differs, or its time of change) no longer holds them, and says so.
TEST_F(DxfFileTest, KnowsWhenTheFileChangedInPlace) {
    const std::string first = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    std::string p = path("a.dxf");

    Put(p, first);
    auto replaced = FileText::Map(p);
    Put(path("new.dxf"), "  0\nEOF\n");
    // The rename gives the name to another file, while the mapping keeps the old one alive. Later
    // calls of Put on this path write to the new file and do not disturb the old bytes.
    ASSERT_EQ(std::rename(path("new.dxf").c_str(), p.c_str()), 0);
    EXPECT_TRUE(replaced->unchanged());
    EXPECT_EQ(replaced->view(), first);

    Put(p, first);
    auto removed = FileText::Map(p);
    ASSERT_EQ(std::remove(p.c_str()), 0);
    EXPECT_TRUE(removed->unchanged());
    EXPECT_EQ(removed->view(), first);

    Put(p, first);
    auto grown = FileText::Map(p);
    // Appends 8 bytes to the same file, from 44 to 52, so the size alone gives the change away.
    std::ofstream(p, std::ios::binary | std::ios::app) << "  0\nEOF\n";
    EXPECT_FALSE(grown->unchanged());

    Put(p, first);
    auto shrunk = FileText::Map(p);
    // Only unchanged() is asked here, not view(): 40 of the 44 bytes are gone from the file, and
    // touching mapped pages beyond a file's end raises SIGBUS.
    ASSERT_EQ(::truncate(p.c_str(), 4), 0);
    EXPECT_FALSE(shrunk->unchanged());

    // The same size, other bytes: the time of change tells.
    Put(p, first);
    auto rewritten = FileText::Map(p);
    // UTIME_OMIT leaves the access time alone; the second entry sets the modification time to a
    // moment in 2001. Two quick writes could otherwise get the same time from a coarse clock, and
    // the test would pass or fail by chance.
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    std::string other = first;
    // Turns SECTION into XECTION, so the size stays at 44 bytes.
    other[4] = 'X';
    Put(p, other);
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    EXPECT_FALSE(rewritten->unchanged());
}

TEST_F(DxfFileTest, HeldTextIsAlwaysUnchanged) {
    // No file stands behind held text, so nothing outside can change it.
    auto text = FileText::Hold("  0\nEOF\n");
    EXPECT_EQ(text->view(), "  0\nEOF\n");
    EXPECT_FALSE(text->isMapped());
    EXPECT_TRUE(text->unchanged());
    EXPECT_EQ(FileText::Hold("")->size(), 0u);
}

}  // namespace
