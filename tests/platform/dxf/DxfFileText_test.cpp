#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/cad/dxf/DxfFileText.h"
#include "platform/cad/dxf/DxfTag.h"

namespace {

using dxf::DxfError;
using dxf::FileText;

class DxfFileTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/dxf_file_text_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static void Put(const std::string& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

    std::string dir_;
};

// The bytes come as they are in the file: an empty file, a last line without
// its line end, CRLF and LF, a byte-order mark, NUL bytes, and a file of many
// pages whose size is no multiple of a page.
TEST_F(DxfFileTextTest, MapsTheFilesBytesAsTheyAre) {
    std::string big;
    for (int i = 0; big.size() < 300000; ++i) big += " 10\r\n" + std::to_string(i) + ".5\r\n";
    big += "  0\r\nEOF";
    const std::string cases[] = {"", "  0\nEOF\n", "  0\nEOF", "  0\r\nEOF\r\n", "\xEF\xBB\xBF  0\nEOF\n",
                                 std::string("  1\na\0b\n", 8), big};
    int n = 0;
    for (const std::string& data : cases) {
        SCOPED_TRACE(n);
        std::string p = path("f" + std::to_string(n++) + ".dxf");
        Put(p, data);
        auto text = FileText::Map(p);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->view(), data);
        EXPECT_EQ(text->size(), data.size());
        EXPECT_EQ(text->isMapped(), !data.empty());
        EXPECT_TRUE(text->unchanged());
    }
}

TEST_F(DxfFileTextTest, RefusesWhatIsNoRegularFile) {
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {path("missing.dxf"), "cannot read: No such file or directory"},
        {dir_, "cannot read: is a folder"},
        {"/dev/zero", "cannot read: is not a regular file"},
    };
    for (const Case& c : cases) {
        try {
            FileText::Map(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const DxfError& e) {
            EXPECT_EQ(e.file(), c.path);
            EXPECT_EQ(e.line(), 0u);
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

// A file written anew through a temporary file and a rename (as a save does),
// or removed, leaves the mapped bytes as they were; one changed in place (its
// size differs, or its time of change) no longer holds them, and says so.
TEST_F(DxfFileTextTest, KnowsWhenTheFileChangedInPlace) {
    const std::string first = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
    std::string p = path("a.dxf");

    Put(p, first);
    auto replaced = FileText::Map(p);
    Put(path("new.dxf"), "  0\nEOF\n");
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
    std::ofstream(p, std::ios::binary | std::ios::app) << "  0\nEOF\n";
    EXPECT_FALSE(grown->unchanged());

    Put(p, first);
    auto shrunk = FileText::Map(p);
    ASSERT_EQ(::truncate(p.c_str(), 4), 0);
    EXPECT_FALSE(shrunk->unchanged());

    // The same size, other bytes: the time of change tells.
    Put(p, first);
    auto rewritten = FileText::Map(p);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    std::string other = first;
    other[4] = 'X';
    Put(p, other);
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    EXPECT_FALSE(rewritten->unchanged());
}

TEST_F(DxfFileTextTest, HeldTextIsAlwaysUnchanged) {
    auto text = FileText::Hold("  0\nEOF\n");
    EXPECT_EQ(text->view(), "  0\nEOF\n");
    EXPECT_FALSE(text->isMapped());
    EXPECT_TRUE(text->unchanged());
    EXPECT_EQ(FileText::Hold("")->size(), 0u);
}

}  // namespace
