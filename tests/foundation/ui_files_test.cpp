// Text files through the user's code page and the UTF-16 mark, the file
// dialog and copying a file over another.

#include "foundation/FilePrompt.h"
#include "foundation/TextFileWriter.h"
#include "foundation/TextLineReader.h"
#include "ui_fixture.h"

#include "platform/gui/WinTypes.h"
#include "platform/os/TextFile.h"
#include "support/ProjectBuilder.h"
#include "support/TextFiles.h"

#include <clocale>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using torvik_test::ReadBytes;
// Puts prepared bytes on disk without going through the writer under test, so the reader tests do
// not depend on it. The auto type works only while WriteText has a single overload.
constexpr auto WriteBytes = &torvik_test::WriteText;

// A null locale name asks for the current locale without changing it. The result is copied into a
// string because a later setlocale call may overwrite the buffer it points to.
std::string CurrentLocale() {
    const char* name = std::setlocale(LC_ALL, nullptr);
    return name ? name : "";
}

class FilesTest : public UiTest {
protected:
    // The code page is fixed so that the expected bytes do not depend on the machine. If it cannot
    // be set, the assertion keeps the test body from running.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(os::SetUserCodePage("CP932"));
    }
    void TearDown() override {
        os::SetUserCodePage("");
        UiTest::TearDown();
    }
    // Opens a new reader on each call, so the reading starts at the beginning of the file. A
    // failed Open is recorded as a failure and gives an empty list, because ReadLine then returns
    // false at once. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    std::vector<std::string> readAll(const std::string& path, int size) {
        TextLineReader reader;
        EXPECT_TRUE(reader.Open(path)) << reader.ErrorText();
        std::vector<std::string> lines;
        std::string line;
        while (reader.ReadLine(line, size)) lines.push_back(line);
        return lines;
    }
    torvik_test::TempFolder tmp{"fset-files"};
};

// "電源\tK1%d" in CP932 and in UTF-16LE.
const std::string kCp932Line = "\x93\x64\x8C\xB9\tK1%d";

} // namespace

TEST_F(FilesTest, WrittenTextIsInTheCodePageWithCrLfAndPercentSignsAsTheyStand) {
    const std::string path = tmp.file("routes.txt");
    const std::string localeBefore = CurrentLocale();
    ASSERT_TRUE(WriteTextFile(path, "電源\tK1%d\n%s%n\n"));
    // Each line feed becomes CR LF, while "%d", "%s" and "%n" come out unchanged, so the text must
    // not be used as a format string.
    EXPECT_EQ(ReadBytes(path), kCp932Line + "\r\n%s%n\r\n");
    EXPECT_EQ(CurrentLocale(), localeBefore);

    // An existing file is replaced.
    ASSERT_TRUE(WriteTextFile(path, "x"));
    // No line end is added to a text that has none.
    EXPECT_EQ(ReadBytes(path), "x");
}

TEST_F(FilesTest, WrittenLinesReadBackAsTheyWere) {
    const std::string path = tmp.file("watch.txt");
    const std::vector<std::string> lines{"K1\tコイル\tON", "100% の %s", "", "ＰＬ１,赤"};
    std::string text;
    // The last line gets its line feed too, and reading back must not turn that into an extra
    // empty line.
    for (const std::string& line : lines) text += line + "\n";
    ASSERT_TRUE(WriteTextFile(path, text));
    EXPECT_FALSE(TextLineReader::HasUtf16Bom(path.c_str()));
    EXPECT_EQ(readAll(path, 1024), lines);

    // A character that the code page cannot hold is written as '?'.
    ASSERT_TRUE(WriteTextFile(path, "a\xE2\x82\xAC b\n"));  // the euro sign is not in CP932
    // The three UTF-8 bytes of the euro sign are one character and so give a single '?'.
    EXPECT_EQ(readAll(path, 1024), (std::vector<std::string>{"a? b"}));
}

TEST_F(FilesTest, WriteThatCannotOpenTheFileFailsAndPutsTheLocaleBack) {
    const std::string localeBefore = CurrentLocale();
    // The writer does not create a missing folder.
    EXPECT_FALSE(WriteTextFile(tmp.file("no-such-folder/routes.txt"), "text"));
    EXPECT_EQ(CurrentLocale(), localeBefore);
    EXPECT_FALSE(WriteTextFile("", "text"));
}

TEST_F(FilesTest, Utf16FileWithMarkAndCodePageFileGiveTheSameLines) {
    const std::string codePage = tmp.file("cp.txt");
    const std::string utf16 = tmp.file("u16.txt");
    // The line ends are mixed on purpose: CR LF, a bare line feed, an empty line, and a last line
    // without any end.
    WriteBytes(codePage, kCp932Line + "\r\nline 2\n\nlast");
    os::TextWriteOptions options;
    options.encoding = os::TextEncoding::Utf16LE;
    os::WriteTextFile(utf16, "電源\tK1%d\nline 2\n\nlast", options);
    // Makes sure that the second file really is UTF-16 with its mark; otherwise the comparison
    // below could pass on two code page files.
    ASSERT_EQ(ReadBytes(utf16).substr(0, 2), "\xFF\xFE");

    EXPECT_TRUE(TextLineReader::HasUtf16Bom(utf16.c_str()));
    EXPECT_FALSE(TextLineReader::HasUtf16Bom(codePage.c_str()));
    const std::vector<std::string> expected{"電源\tK1%d", "line 2", "", "last"};
    EXPECT_EQ(readAll(codePage, 1024), expected);
    EXPECT_EQ(readAll(utf16, 1024), expected);
}

TEST_F(FilesTest, LongLineComesInPiecesOfSizeMinusOne) {
    const std::string path = tmp.file("long.txt");
    ASSERT_TRUE(WriteTextFile(path, "電源電源電源電\nab\n"));
    // A buffer of 4 units takes 3 characters per call; the piece that ends
    // the line ends where the line feed was.
    EXPECT_EQ(readAll(path, 4), (std::vector<std::string>{"電源電", "源電源", "電", "ab"}));
}

TEST_F(FilesTest, ReaderRefusesWhatItCannotDo) {
    TextLineReader reader;
    std::string line = "old";
    EXPECT_FALSE(reader.ReadLine(line, 100));  // not open: false and an empty buffer
    EXPECT_EQ(line, "");
    line = "old";
    EXPECT_FALSE(reader.ReadLine(line, 0));     // no room: buffer untouched
    EXPECT_EQ(line, "old");
    EXPECT_FALSE(reader.ReadLine(nullptr, 10));

    EXPECT_FALSE(reader.Open(""));
    EXPECT_FALSE(reader.Open(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(reader.Open(tmp.file("missing.txt")));
    EXPECT_FALSE(reader.IsOpen());

    const std::string path = tmp.file("a.txt");
    ASSERT_TRUE(WriteTextFile(path, "one\ntwo\n"));
    ASSERT_TRUE(reader.Open(path));
    // The refused second Open must not disturb the file already open: the next read still gives
    // its first line.
    EXPECT_FALSE(reader.Open(path));  // already open
    ASSERT_TRUE(reader.ReadLine(line, 100));
    EXPECT_EQ(line, "one");
    reader.Close();
    EXPECT_FALSE(reader.ReadLine(line, 100));
    ASSERT_TRUE(reader.Open(path));   // opened again from the start
    ASSERT_TRUE(reader.ReadLine(line, 100));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(reader.ReadLine(line, 100));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(reader.ReadLine(line, 100));  // end of the file
    EXPECT_EQ(line, "");
}

TEST_F(FilesTest, FileThatIsNotInTheCodePageIsRefusedNamingFileAndLine) {
    const std::string path = tmp.file("bad.txt");
    WriteBytes(path, "ok\r\n\x82\r\n");  // a lead byte without its trail byte
    TextLineReader reader;
    // Open itself refuses the file although its first line is good, so a caller does not get part
    // of a bad file. Lines are counted from 1, which makes the bad one ":2".
    EXPECT_FALSE(reader.Open(path));
    EXPECT_NE(reader.ErrorText().find(path), std::string::npos) << reader.ErrorText();
    EXPECT_NE(reader.ErrorText().find(":2"), std::string::npos) << reader.ErrorText();
}

TEST_F(FilesTest, Utf16MarkIsExactlyFfFe) {
    struct Case {
        std::string bytes;
        bool mark;
    };
    // Lengths are given because some rows hold zero bytes. The literals are split after the hex
    // escapes because a following "a" would otherwise be read as another hex digit.
    const Case cases[] = {
        {std::string("\xFF\xFE", 2), true},
        {std::string("\xFF\xFE" "a\0", 4), true},
        {std::string("\xFF", 1), false},
        {std::string(), false},
        {std::string("\xFE\xFF" "\0a", 4), false},
        {std::string("\xEF\xBB\xBF" "a", 4), false},
    };
    const std::string path = tmp.file("mark.txt");
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        EXPECT_EQ(TextLineReader::HasUtf16Bom(path.c_str()), c.mark) << c.bytes.size();
    }
    EXPECT_FALSE(TextLineReader::HasUtf16Bom(tmp.file("missing.txt").c_str()));
    // A folder, like a missing file or a null path, gives false.
    EXPECT_FALSE(TextLineReader::HasUtf16Bom(tmp.path().c_str()));
    EXPECT_FALSE(TextLineReader::HasUtf16Bom(nullptr));
}

TEST_F(FilesTest, CopyReplacesTheTargetUnlessItIsTheSameName) {
    const std::string source = tmp.file("chosen.opr");
    const std::string target = tmp.file("MERIX-TORVIK.opr");
    WriteBytes(source, "new");
    WriteBytes(target, "old");
    CopyFileIfDifferent(source, target);
    EXPECT_EQ(ReadBytes(target), "new");

    // The same name in another case is taken as the same file: nothing is copied.
    const std::string sameIgnoringCase = tmp.file("merix-torvik.OPR");
    // This needs a file system that tells upper and lower case apart. There it makes a second
    // file, and the target keeping "new" proves that the copy was left out; elsewhere this line
    // would itself overwrite the target.
    WriteBytes(sameIgnoringCase, "other");
    CopyFileIfDifferent(sameIgnoringCase, target);
    EXPECT_EQ(ReadBytes(target), "new");

    // A missing source leaves the target alone and reports nothing.
    CopyFileIfDifferent(tmp.file("missing.opr"), target);
    EXPECT_EQ(ReadBytes(target), "new");
}

TEST_F(FilesTest, FileDialogGivesThePathOnOkAndLeavesItOnCancel) {
    xq::UserAnswer chosen;
    chosen.code = IDOK;
    // The answer has no extension, so the default one is added: "run1" comes back as "run1.opr".
    chosen.text = tmp.file("run1");
    // The answer has to be queued before the call, since the dialog takes it from the scripted
    // user. The fifth argument of PromptFileName chooses the dialog: false asks for a file to
    // save, true for one to open.
    user.expect(xq::UserRequestKind::SaveFileDialog, "", chosen);
    std::string path = "unchanged";
    const char* filter = "操作ファイル (*.opr)|*.opr||";
    EXPECT_TRUE(PromptFileName(path, tmp.path(), "opr", filter, false, nullptr));
    EXPECT_EQ(path, tmp.file("run1.opr"));
    ASSERT_EQ(user.received().size(), 1u);
    const xq::UserRequest& request = user.received()[0];
    EXPECT_EQ(request.folder, tmp.path());
    EXPECT_EQ(request.defaultText, "opr");
    EXPECT_EQ(request.filter, filter);
    EXPECT_EQ(request.style, 6u);
    EXPECT_EQ(request.fileName, "");

    user.expect(xq::UserRequestKind::OpenFileDialog, "", code(IDCANCEL));
    // Set again because the first call changed it; only then does the check after the cancel show
    // that the path was left alone.
    path = "unchanged";
    EXPECT_FALSE(PromptFileName(path, tmp.path(), "opr", filter, true, nullptr));
    EXPECT_EQ(path, "unchanged");
    EXPECT_TRUE(user.done());
}
