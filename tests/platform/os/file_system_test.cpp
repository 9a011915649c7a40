/*
 * Exercises the Windows-style file calls against real files in a scratch folder. Most tests
 * prepare the disk with plain helpers, make a call, then check its result, the last error and what
 * is left on disk. The last error is read straight after the failing call, before another call can
 * replace it. Two tests redirect TMPDIR and put it back at their end, as the environment is shared
 * by the whole process. The path helpers at the end work on text alone and need no files.
 */
#include "OsTestSupport.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/FileSystem.h"
#include "platform/os/Handles.h"
#include "platform/os/LastError.h"

using ostest::ReadBytes;
using ostest::ScratchDir;
using ostest::WriteBytes;

namespace {

TEST(FileSystem, ExistenceAndAttributes) {
    ScratchDir dir;
    WriteBytes(dir / "f.txt", "x");
    EXPECT_TRUE(PathFileExistsW((dir / "f.txt").c_str()));
    EXPECT_TRUE(PathFileExistsW(dir.path().c_str()));
    EXPECT_FALSE(PathFileExistsW((dir / "none").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(PathFileExistsW(""));
    EXPECT_EQ(GetFileAttributesW(dir.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // Tests the folder bit alone, because the other attribute bits of a plain file are not fixed
    // here.
    EXPECT_EQ(GetFileAttributesW((dir / "f.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_EQ(GetFileAttributesW((dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PathIsDirectoryW(dir.path().c_str()));
    EXPECT_FALSE(PathIsDirectoryW((dir / "f.txt").c_str()));
}

TEST(FileSystem, CopyHonoursFailIfExists) {
    ScratchDir dir;
    WriteBytes(dir / "a", "new");
    WriteBytes(dir / "b", "old");
    EXPECT_FALSE(CopyFileW((dir / "a").c_str(), (dir / "b").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // A refused copy must leave the old content, so the check for an existing target has to come
    // before the target is opened for writing.
    EXPECT_EQ(ReadBytes(dir / "b"), "old");
    EXPECT_TRUE(CopyFileW((dir / "a").c_str(), (dir / "b").c_str(), FALSE));
    EXPECT_EQ(ReadBytes(dir / "b"), "new");
    EXPECT_TRUE(CopyFileW((dir / "a").c_str(), (dir / "c").c_str(), TRUE));
    EXPECT_EQ(ReadBytes(dir / "c"), "new");
    EXPECT_FALSE(CopyFileW((dir / "none").c_str(), (dir / "d").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing source must not leave an empty target behind.
    EXPECT_FALSE(ostest::Exists(dir / "d"));
    // Copying into a missing folder fails without leftovers.
    EXPECT_FALSE(CopyFileW((dir / "a").c_str(), (dir / "no/x").c_str(), FALSE));
    // A missing folder in the path gives a different code from the missing source file above, and
    // callers can tell the two apart.
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(FileSystem, DeleteAndMove) {
    ScratchDir dir;
    WriteBytes(dir / "a", "A");
    WriteBytes(dir / "b", "B");
    // POSIX rename would silently replace the target, so the plain move has to refuse an existing
    // one itself; replacing takes the explicit flag.
    EXPECT_FALSE(MoveFileW((dir / "a").c_str(), (dir / "b").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileExW((dir / "a").c_str(), (dir / "b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadBytes(dir / "b"), "A");
    EXPECT_FALSE(ostest::Exists(dir / "a"));
    EXPECT_TRUE(MoveFileW((dir / "b").c_str(), (dir / "c").c_str()));
    EXPECT_TRUE(DeleteFileW((dir / "c").c_str()));
    EXPECT_FALSE(DeleteFileW((dir / "c").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The scratch folder is empty by now (a became b, b became c, c was deleted), so the refusal
    // is about it being a folder, not about its contents.
    EXPECT_FALSE(DeleteFileW(dir.path().c_str())) << "folders are not files";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST(FileSystem, CreateAndRemoveFolders) {
    ScratchDir dir;
    std::string sub = dir / "sub";
    EXPECT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(sub.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // CreateDirectoryW makes one level only and x does not exist yet; os::CreateFolders below
    // makes x, x/y and x/y/z in one call.
    EXPECT_FALSE(CreateDirectoryW((dir / "x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(os::CreateFolders(dir / "x/y/z"));
    EXPECT_TRUE(PathIsDirectoryW((dir / "x/y/z").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(sub.c_str()));
    // x still holds y, and removal does not descend into it.
    EXPECT_FALSE(RemoveDirectoryW((dir / "x").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
}

// Of the six names, Other.ini fails at the prefix and TvkAdd_c.ini.bak at the end, as the pattern
// must cover the whole name. Four remain, among them the folder, since the search does not filter
// by type.
TEST(FileSystem, FindFilesByWildcardIgnoringCase) {
    ScratchDir dir;
    for (const char* n : {"TvkAdd_b.ini", "tvkadd_A.INI", "TvkAdd_.ini", "TvkAdd_c.ini.bak", "Other.ini"})
        WriteBytes(dir / n, "");
    std::filesystem::create_directory(dir / "TvkAdd_dir.ini");
    // Compared with the count after FindClose, so handles open before this test do not matter.
    std::size_t handles = os::OpenHandleCount();
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir / "TvkAdd_*.ini").c_str(), &data);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The first match arrives with the opening call, so it is stored before the loop asks for the
    // next one.
    std::vector<std::string> names{data.cFileName};
    std::vector<DWORD> attrs{data.dwFileAttributes};
    while (FindNextFileW(h, &data)) {
        names.push_back(data.cFileName);
        attrs.push_back(data.dwFileAttributes);
    }
    // FindNextFileW returns false both at the end and on an error; this code tells that the list
    // was complete.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    EXPECT_EQ(os::OpenHandleCount(), handles);
    // The order ignores case: after the common prefix come ".", "a", "b" and "d". Plain byte order
    // would put tvkadd_A.INI last, as "t" sorts after "T".
    EXPECT_EQ(names, (std::vector<std::string>{"TvkAdd_.ini", "tvkadd_A.INI", "TvkAdd_b.ini", "TvkAdd_dir.ini"}));
    EXPECT_EQ(attrs.back(), FILE_ATTRIBUTE_DIRECTORY);
    // "?" stands for exactly one character, which rules out TvkAdd_.ini with none and
    // TvkAdd_dir.ini with three.
    EXPECT_EQ(os::ListFolder(dir / "?vkadd_?.ini"), (std::vector<std::string>{"tvkadd_A.INI", "TvkAdd_b.ini"}));
}

TEST(FileSystem, FindFailures) {
    ScratchDir dir;
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirstFileW((dir / "*.none").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileW((dir / "missing/*.ini").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FileSystem, TempPathIsAPrivateFolderInsideTmpdir) {
    const char* saved = std::getenv("TMPDIR");
    // The text is copied because setenv may invalidate the pointer from getenv; afterwards saved
    // serves only to tell whether the variable was set.
    std::string keep = saved ? saved : "";
    ScratchDir dir;
    setenv("TMPDIR", dir.path().c_str(), 1);
    const std::string expected = dir.path() + "/torvik-" + std::to_string(geteuid()) + "/";
    std::string out;
    DWORD n = GetTempPathW(256, out);
    EXPECT_EQ(out, expected);
    // The returned length leaves out the terminating NUL, unlike the size returned below when the
    // buffer is too small.
    EXPECT_EQ(n, out.size());
    struct stat st {};
    // lstat does not follow links, so a symbolic link to a folder would fail the check below.
    ASSERT_EQ(lstat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetTempPathW(5, out), expected.size() + 1) << "too small: the size needed";
    EXPECT_EQ(out, "");
    EXPECT_EQ(GetTempPathW(256, out), n) << "the folder made before is used again";
    EXPECT_EQ(os::TempFolder(), dir.path() + "/") << "the shared folder stays $TMPDIR";
    // An unset variable is removed again rather than set to an empty text, which would be a
    // different state for later tests.
    if (saved)
        setenv("TMPDIR", keep.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Puts three wrong things in turn where the private folder belongs: a link, a folder with open
// permissions and a plain file. Each is removed before the next, and each must give length 0.
TEST(FileSystem, TempPathRefusesALinkOrAFolderOpenToOthers) {
    const char* saved = std::getenv("TMPDIR");
    std::string keep = saved ? saved : "";
    ScratchDir dir;
    setenv("TMPDIR", dir.path().c_str(), 1);
    const std::string own = dir.path() + "/torvik-" + std::to_string(geteuid());
    const std::string elsewhere = dir.path() + "/elsewhere";
    // The link's target is itself a folder of this user with mode 0700, so the refusal can only
    // come from the link.
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), own.c_str()), 0);
    std::string out = "old";
    EXPECT_EQ(GetTempPathW(256, out), 0u) << "a symbolic link in its place";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(out, "");
    ASSERT_EQ(unlink(own.c_str()), 0);
    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);
    // mkdir applies the umask to its mode; chmod sets exactly 0777.
    ASSERT_EQ(chmod(own.c_str(), 0777), 0);
    EXPECT_EQ(GetTempPathW(256, out), 0u) << "a folder that others may write into";
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_EQ(rmdir(own.c_str()), 0);
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // next call.
    std::ofstream(own) << "x";
    EXPECT_EQ(GetTempPathW(256, out), 0u) << "a file in its place";
    std::remove(own.c_str());
    if (saved)
        setenv("TMPDIR", keep.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// With number 0 the call picks a free number and creates the file, which keeps the second call
// from choosing the same name. With a given number it only builds the name: 0x1A gives T1A.tmp and
// no file.
TEST(FileSystem, TempFileNamesAreUniqueAndCreated) {
    ScratchDir dir;
    std::string a, b;
    UINT na = GetTempFileNameW(dir.path().c_str(), "TVKX", 0, a);
    UINT nb = GetTempFileNameW(dir.path().c_str(), "TVKX", 0, b);
    EXPECT_NE(na, 0u);
    EXPECT_NE(nb, na);
    EXPECT_NE(a, b);
    EXPECT_TRUE(ostest::Exists(a));
    EXPECT_TRUE(ostest::Exists(b));
    // Only three characters of the prefix are used, so TVKX becomes TVK.
    EXPECT_EQ(os::FileNameOf(a).substr(0, 3), "TVK");
    EXPECT_EQ(os::FileNameOf(a).substr(os::FileNameOf(a).size() - 4), ".tmp");
    EXPECT_EQ(GetTempFileNameW((dir / "none").c_str(), "T", 0, a), 0u);
    EXPECT_EQ(GetTempFileNameW(dir.path().c_str(), "T", 0x1A, a), 0x1Au);
    EXPECT_EQ(a, dir / "T1A.tmp");
    EXPECT_FALSE(ostest::Exists(a));
}

// One row for PathCombineW; file may be null, which leaves the folder alone.
struct CombineCase {
    const char* folder;
    const char* file;
    const char* expected;
};

class CombineTable : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombineTable, JoinsWithOneSlash) {
    std::string out;
    const char* r = PathCombineW(out, GetParam().folder, GetParam().file);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, GetParam().expected);
}

// Joining also tidies the path: for /a/b and ../c.dwg, ".." drops b and leaves /a/c.dwg; "." and
// doubled slashes vanish. An absolute file name replaces the folder, and a relative folder stays
// relative.
INSTANTIATE_TEST_SUITE_P(Cases, CombineTable,
                         ::testing::Values(CombineCase{"/p/MERIX-TORVIK", "TvkPinThru.ini", "/p/MERIX-TORVIK/TvkPinThru.ini"},
                                           CombineCase{"/tmp/", "MERIX-TORVIK.CSV", "/tmp/MERIX-TORVIK.CSV"},
                                           CombineCase{"/a/b", "../c.dwg", "/a/c.dwg"},
                                           CombineCase{"/a/./b//", "./c", "/a/b/c"},
                                           CombineCase{"/a", "/abs/x", "/abs/x"},
                                           CombineCase{"", "x.ini", "x.ini"},
                                           CombineCase{"rel", "x.ini", "rel/x.ini"},
                                           CombineCase{"/a", nullptr, "/a"}));

TEST(FileSystem, PathPartHelpers) {
    EXPECT_STREQ(PathFindFileNameW("/a/b/c.ini"), "c.ini");
    EXPECT_STREQ(PathFindFileNameW("c.ini"), "c.ini");
    EXPECT_STREQ(PathFindExtensionW("/a/b.c/d.dwg"), ".dwg");
    // The dot belongs to a folder name, so the file has no extension; the search must stop at the
    // last slash.
    EXPECT_STREQ(PathFindExtensionW("/a/b.c/d"), "");
    std::string p = "/a/b/c.ini";
    EXPECT_TRUE(PathRemoveFileSpecW(p));
    EXPECT_EQ(p, "/a/b");
    p = "/x";
    // Removing the last part of /x keeps the root slash instead of leaving an empty path.
    PathRemoveFileSpecW(p);
    EXPECT_EQ(p, "/");
    p = "/a/draw.dwg";
    PathRenameExtensionW(p, ".opr");
    EXPECT_EQ(p, "/a/draw.opr");
    // Without an extension the new one is appended, and the dot in the folder a.b is left alone.
    EXPECT_EQ(os::ChangeExtension("/a.b/noext", ".txt"), "/a.b/noext.txt");
    p = "/a";
    PathAddBackslashW(p);
    // The second call changes nothing, as the path already ends in a separator, which here is "/".
    PathAddBackslashW(p);
    EXPECT_EQ(p, "/a/");
    std::string drive, folder, title, ext;
    _wsplitpath("/prj/dwg/S-001.dwg", &drive, &folder, &title, &ext);
    EXPECT_EQ(drive, "");
    EXPECT_EQ(folder, "/prj/dwg/");
    EXPECT_EQ(title, "S-001");
    EXPECT_EQ(ext, ".dwg");
    // The folder part keeps its closing slash so that the pieces can be joined back by plain
    // concatenation; FolderOf below returns it without one.
    EXPECT_EQ(drive + folder, "/prj/dwg/");
    EXPECT_EQ(os::FolderOf("/prj/dwg/S-001.dwg"), "/prj/dwg");
}

} // namespace
