// Whole-file reading refuses what is no regular file at once, and error
// messages quote a line only in part.

#include "OsTestSupport.h"

#include "platform/os/LineExcerpt.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// One path that must be refused, with the reason as text and as errno value.
struct Refused {
    const char* name;
    std::string path;
    std::string why;
    int err;
};

} // namespace

TEST(RegularFile, ReadsARegularFileWhole) {
    ostest::ScratchDir dir;
    // The NUL and the CR LF must come through unchanged, and the long tail makes sure that reading
    // goes on to the end of the file.
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, 'x');
    ostest::WriteBytes(dir / "f.bin", bytes);
    // Old contents show that a successful read replaces the bytes and clears the reason and the
    // error number.
    std::string got = "old", why = "old";
    int err = -1;
    ASSERT_TRUE(os::ReadRegularFile(dir / "f.bin", got, why, err));
    EXPECT_EQ(got, bytes);
    EXPECT_EQ(why, "");
    EXPECT_EQ(err, 0);
    ostest::WriteBytes(dir / "empty", "");
    EXPECT_TRUE(os::ReadRegularFile(dir / "empty", got, why, err));
    EXPECT_EQ(got, "");
}

TEST(RegularFile, FoldersDevicesAndFifosAreRefusedAtOnce) {
    ostest::ScratchDir dir;
    // Opening a FIFO for reading normally blocks until there is a writer, and /dev/zero has no
    // end, so a plain open and read would hang this test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    const Refused cases[] = {
        {"a folder", dir.path(), "is a folder", EISDIR},
        {"a device that never ends", "/dev/zero", "is not a regular file", EINVAL},
        {"a FIFO without a writer", dir / "fifo", "is not a regular file", EINVAL},
        {"nothing there", dir / "missing", "No such file or directory", ENOENT},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused read must also empty the buffer, so that old bytes are not taken for the file.
        std::string bytes = "old", why;
        int err = 0;
        EXPECT_FALSE(os::ReadRegularFile(c.path, bytes, why, err));
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(bytes, "");
        // Text files say the same, naming the file.
        try {
            (void)os::ReadTextFile(c.path);
            ADD_FAILURE() << "no error";
        } catch (const os::TextFileError& e) {
            EXPECT_EQ(std::string(e.what()), c.path + ": " + c.why);
        }
    }
}

TEST(LineExcerpt, CutsLongTextsAtACharacter) {
    EXPECT_EQ(os::LineExcerpt(""), "");
    EXPECT_EQ(os::LineExcerpt(std::string(80, 'a')), std::string(80, 'a'));
    // The limit of 80 bytes covers the quoted text; the three dots come on top, giving 83.
    EXPECT_EQ(os::LineExcerpt(std::string(10 << 20, 'a')), std::string(80, 'a') + "...");
    // "é" is two bytes: a cut between them steps back before it.
    EXPECT_EQ(os::LineExcerpt("abcé", 4), "abc...");
    EXPECT_EQ(os::LineExcerpt("abcé", 5), "abcé");
    // Each character takes 3 bytes, so a limit of 7 steps back to 6 and keeps two.
    EXPECT_EQ(os::LineExcerpt("電源電源", 7), "電源...");
}
