/*
 * Exercises the text-file layer: choosing the user's code page, converting between UTF-8 and file
 * bytes, writing whole files, reading them back whole or line by line, and noting writes that
 * failed. Text is UTF-8 on the program's side, so the tests compare UTF-8 strings with raw file
 * bytes, planted by WriteBytes or fetched by ReadBytes. The user's code page is shared state fed
 * by an override, the environment or the locale; tests that depend on it hold a CodePageScope or
 * pass a code page themselves. The code relies on POSIX calls for environment, signals, limits and
 * inodes.
 */
#include "OsTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/os/FailedWrites.h"
#include "platform/os/LastError.h"
#include "platform/os/TextFile.h"

using ostest::CodePageScope;
using ostest::ReadBytes;
using ostest::ScratchDir;
using ostest::WriteBytes;

namespace {

// Two lines with bare line feeds. Tests below count on exactly two lines and on the text starting
// with 電源.
const std::string kJapanese = "電源が指定されていません。\n2母線をショートしている配線があります。\n";

TEST(UserCodePage, OverrideWinsAndUnknownNamesAreRefused) {
    {
        CodePageScope cp("CP932");
        EXPECT_EQ(os::UserCodePage(), "CP932");
        // A refused name must leave the earlier override in force, hence the same check before and
        // after.
        EXPECT_FALSE(os::SetUserCodePage("NO-SUCH-CODEPAGE-XYZ"));
        EXPECT_EQ(os::UserCodePage(), "CP932");
    }
    // Outside the braces the override is gone. This holds only if the environment and locale of
    // the test run do not themselves name CP932.
    EXPECT_NE(os::UserCodePage(), "CP932");
}

TEST(UserCodePage, PosixLocaleCountsAsUtf8) {
    const char* saved = std::getenv("LC_ALL");
    // Copied before setenv, because a later change of the environment may invalidate the pointer
    // getenv gave.
    std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    // The variable can name the code page too, which would hide the answer drawn from the locale.
    unsetenv("TORVIK_CODEPAGE");
    std::string cp = os::UserCodePage();
    if (saved)
        setenv("LC_ALL", keep.c_str(), 1);
    else
        unsetenv("LC_ALL");
    EXPECT_EQ(cp, "UTF-8");
}

TEST(UserCodePage, EnvironmentVariableNamesTheCodePage) {
    setenv("TORVIK_CODEPAGE", "CP1252", 1);
    std::string cp = os::UserCodePage();
    unsetenv("TORVIK_CODEPAGE");
    EXPECT_EQ(cp, "CP1252");
}

// One text in both forms. The same row drives encoding and decoding, so only texts that survive
// both directions belong here.
struct EncodeCase {
    const char* codePage;
    std::string utf8;
    std::string bytes;
};

class EncodeTable : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, EncodesAndDecodesTheBytesOfTheCodePage) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(os::EncodeText(c.utf8, c.codePage), c.bytes);
    EXPECT_EQ(os::DecodeText(c.bytes, "x.txt", false, c.codePage).text, c.utf8);
}

// The SHIFT_JIS literal is split before the A because \x takes in as many hex digits as follow:
// "\xA0A" would be a single escape.
INSTANTIATE_TEST_SUITE_P(CodePages, EncodeTable,
                         ::testing::Values(EncodeCase{"CP932", "電あ", "\x93\x64\x82\xA0"},
                                           EncodeCase{"SHIFT_JIS", "あA", "\x82\xA0"
                                                                          "A"},
                                           EncodeCase{"CP1252", "€é", "\x80\xE9"},
                                           EncodeCase{"UTF-8", "電", "\xE9\x9B\xBB"},
                                           // Their converters hold the last letter back.
                                           EncodeCase{"CP1258", "café", "caf\xE9"},
                                           EncodeCase{"CP1255", "אב", "\xE0\xE1"}));

// One question mark stands for one character, not one byte: 日本 is six bytes of UTF-8 and gives two
// marks, the four-byte emoji gives one.
TEST(EncodeText, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
    EXPECT_EQ(os::EncodeText("a日本b", "CP1252"), "a??b");
    EXPECT_EQ(os::EncodeText("x\xF0\x9F\x98\x80y", "CP932"), "x?y"); // an emoji
    // CP932 would write these as look-alikes that read back as other
    // characters (the backslash, U+FFE2, U+2015, U+FF5E); the look-alikes
    // themselves are its own.
    EXPECT_EQ(os::EncodeText("¥100 ¬—〜 ―￢～\\", "CP932"), "?100 ??? \x81\x5C\x81\xCA\x81\x60\\");
}

// UTF-8 out: plain ASCII as it stands, bytes that are not UTF-8 as '?',
// wherever in the text they stand.
TEST(EncodeText, Utf8KeepsAsciiAndValidCharactersAndMarksStrayBytes) {
    struct Case {
        std::string utf8, bytes;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ascii\r\n", "plain ascii\r\n"},
        {"ab\xFF", "ab?"},
        {"\xC3", "?"},
        {"ok \xE9\x9B\xBB then\x80x", "ok \xE9\x9B\xBB then?x"},
        {"\xE9\x9B\xBB", "\xE9\x9B\xBB"},
        {"tail\xE9\x9B", "tail??"},
        {"\xE9\x9B" "a\xE9\x9B\xBB", "??a\xE9\x9B\xBB"}, // a character cut short by an ASCII byte
        {"\xED\xA0\x80 \xC0\xAF;\xF0\x9F\x98\x80", "??? ??;\xF0\x9F\x98\x80"}, // a surrogate, an overlong form
    };
    for (const Case& c : cases) EXPECT_EQ(os::EncodeText(c.utf8, "UTF-8"), c.bytes) << c.utf8;
}

TEST(TextFile, JapaneseRoundTripsThroughCp932WithCrlf) {
    ScratchDir dir;
    CodePageScope cp("CP932");
    std::string path = dir / "ja.txt";
    // No options are passed, so the user's code page and CRLF line ends apply.
    os::WriteTextFile(path, kJapanese);
    std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.substr(0, 4), "\x93\x64\x8C\xB9"); // 電源
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
    os::DecodedText d = os::ReadTextFile(path);
    EXPECT_EQ(d.encoding, os::TextEncoding::CodePage);
    EXPECT_EQ(d.text, kJapanese);
    // Binary mode keeps the CR.
    EXPECT_EQ(os::ReadTextFile(path, false).text.find("\r\n"), kJapanese.find('\n'));
}

TEST(TextFile, LfOnlyWhenCrlfIsNotAskedAndNoDoubleCr) {
    ScratchDir dir;
    os::TextWriteOptions lf;
    lf.crlf = false;
    lf.codePage = "UTF-8";
    os::WriteTextFile(dir / "a.txt", "a\nb\n", lf);
    EXPECT_EQ(ReadBytes(dir / "a.txt"), "a\nb\n");
    os::TextWriteOptions crlf;
    crlf.codePage = "UTF-8";
    // The first line has its CR already and must not gain a second, the bare LF gains one, and the
    // unfinished last line gets no line end.
    os::WriteTextFile(dir / "b.txt", "a\r\nb\nc", crlf);
    EXPECT_EQ(ReadBytes(dir / "b.txt"), "a\r\nb\r\nc");
}

TEST(TextFile, CrlfGoesBeforeEveryLineFeedWithoutOne) {
    os::TextWriteOptions crlf;
    crlf.codePage = "UTF-8";
    // Whether an LF gains a CR depends on the byte before it. In "\r\r\n\ra\n" the first LF
    // follows a CR and stays, the lone CR before the a is left alone, and only the last LF
    // changes.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"no line feed", "no line feed"},
        {"\n", "\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"\r\n\n", "\r\n\r\n"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb\n", "a\r\nb\r\n"},
        {"\r\r\n\ra\n", "\r\r\n\ra\r\n"},
        {"接点\n接点", "接点\r\n接点"},
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(os::EncodeFileBytes(text, crlf), bytes) << text;
}

struct BomCase {
    const char* name;
    std::string bytes;
    os::TextEncoding encoding;
};

class BomTable : public ::testing::TestWithParam<BomCase> {};

TEST_P(BomTable, FilesWithAByteOrderMarkIgnoreTheCodePage) {
    ScratchDir dir;
    CodePageScope cp("CP1252"); // would garble the text if it were used
    std::string path = dir / "bom.txt";
    WriteBytes(path, GetParam().bytes);
    os::DecodedText d = os::ReadTextFile(path);
    EXPECT_EQ(d.encoding, GetParam().encoding);
    EXPECT_EQ(d.text, "電A\nあ\n");
}

// The lengths are given because the UTF-16 rows hold zero bytes, at which a plain literal would
// end. 電 is U+96FB, thus FB 96 in little-endian and 96 FB in big-endian order. The three rows must
// decode to the same text, with CRLF turned into LF.
INSTANTIATE_TEST_SUITE_P(
    Marks, BomTable,
    ::testing::Values(BomCase{"utf16le", std::string("\xFF\xFE\xFB\x96" "A\0\r\0\n\0\x42\x30\r\0\n\0", 16),
                              os::TextEncoding::Utf16LE},
                      BomCase{"utf16be", std::string("\xFE\xFF\x96\xFB\0A\0\r\0\n\x30\x42\0\r\0\n", 16),
                              os::TextEncoding::Utf16BE},
                      BomCase{"utf8", "\xEF\xBB\xBF\xE9\x9B\xBB" "A\r\n\xE3\x81\x82\r\n", os::TextEncoding::Utf8Bom}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, Utf16FilesAreWrittenBackWithTheirMark) {
    ScratchDir dir;
    os::TextWriteOptions o;
    o.encoding = os::TextEncoding::Utf16LE;
    os::WriteTextFile(dir / "u.txt", "電\n", o);
    // The added CR is a full 16-bit unit: two bytes of mark, two for 電, two for CR and two for LF
    // make eight.
    EXPECT_EQ(ReadBytes(dir / "u.txt"), std::string("\xFF\xFE\xFB\x96\r\0\n\0", 8));
    EXPECT_EQ(os::ReadTextFile(dir / "u.txt").text, "電\n");
}

TEST(TextFile, SurrogatePairsDecode) {
    // The units D83D and DE00 combine to 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which takes
    // four bytes in UTF-8.
    EXPECT_EQ(os::DecodeText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "e.txt").text, "\xF0\x9F\x98\x80");
}

struct BadCase {
    const char* name;
    std::string bytes;
    const char* codePage;
    int line;
};

class BadTable : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTable, InvalidBytesGiveAnErrorNamingFileAndLine) {
    const BadCase& c = GetParam();
    try {
        // No such file exists; the path is passed only to be named in the error.
        os::DecodeText(c.bytes, "/some/where/bad.ini", true, c.codePage);
        FAIL() << "no error";
    } catch (const os::TextFileError& e) {
        EXPECT_EQ(e.path(), "/some/where/bad.ini");
        EXPECT_EQ(e.line(), c.line);
        EXPECT_NE(std::string(e.what()).find("/some/where/bad.ini:" + std::to_string(c.line)), std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadTable,
    ::testing::Values(BadCase{"utf8", "ok\nok\n\xFF\n", "UTF-8", 3},
                      BadCase{"cp932_lead_byte_at_end", "a\nb\x82", "CP932", 2},
                      BadCase{"utf16_odd_length", std::string("\xFF\xFE" "a\0\n\0b", 7), "UTF-8", 2},
                      BadCase{"utf16_lone_surrogate", std::string("\xFF\xFE\x00\xDC", 4), "UTF-8", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, MissingFileErrorNamesTheFile) {
    ScratchDir dir;
    std::string path = dir / "none.txt";
    try {
        os::ReadTextFile(path);
        FAIL() << "no error";
    } catch (const os::TextFileError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        // The cause is also left in the last-error value, so nothing that runs while the exception
        // unwinds may overwrite it.
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    }
}

// Makes writes beyond a few bytes fail (EFBIG), also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Crossing the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored the write returns an error instead, so this has to come before the limit drops.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_;
        // Only the soft limit is lowered; the hard one stays as it was, so the destructor can
        // raise the soft limit again without privileges.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // The limit goes back up before the signal's handler returns, so no write can meet the low
    // limit with the default action in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST(TextFile, FailedWriteLeavesTheEarlierFileAndNoTemporary) {
    ScratchDir dir;
    std::string path = dir / "keep.txt";
    WriteBytes(path, "old");
    bool threw = false;
    {
        // The inner block ends the limit before the final checks, because it holds for the whole
        // process and would also hit test output sent to a file.
        FileSizeLimit limit(16);
        try {
            os::WriteTextFile(path, std::string(100, 'x'));
        } catch (const os::TextFileError& e) {
            threw = true;
            EXPECT_EQ(e.path(), path);
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos);
        }
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadBytes(path), "old");
    // One entry is keep.txt itself; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(TextFile, AFileThatAlreadyHoldsTheBytesIsLeftAsItStands) {
    // A replace gives the name a new file (a new inode); a file already
    // holding what would be written keeps its own.
    auto inode = [](const std::string& p) {
        struct stat st {};
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // lambda that returns one.
        EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
        return st.st_ino;
    };
    struct Case {
        const char* held;
        const char* written;
        bool replaced;
    };
    // What counts is the held bytes against the bytes after CRLF conversion, not against the text:
    // a held "a\nb\n" is replaced, as the write makes "a\r\nb\r\n".
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n", false}, // the bytes the write would make
        {"a\r\nc\r\n", "a\nb\n", true},  // same size, one byte apart
        {"a\nb\n", "a\nb\n", true},        // line ends apart
        {"a\r\nb\r\nc", "a\nb\n", true}, // longer
        {"", "", false},
    };
    ScratchDir dir;
    const std::string path = dir / "t.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        std::filesystem::remove(path);
        WriteBytes(path, c.held);
        const auto before = inode(path);
        os::WriteTextFile(path, c.written);
        EXPECT_EQ(ReadBytes(path), os::EncodeFileBytes(c.written, {}));
        EXPECT_EQ(inode(path) != before, c.replaced);
    }
    // Through a link: the link stays, and so does the file it names.
    const std::string link = dir / "link.txt";
    std::filesystem::create_symlink(path, link);
    const auto before = inode(path);
    // The last case left t.txt empty, so writing an empty text through the link asks for no
    // change.
    os::WriteTextFile(link, "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(inode(path), before);
}

// Writing does not create folders: a missing parent is an error that carries the path as the
// caller gave it.
TEST(TextFile, WriteIntoAMissingFolderNamesTheFile) {
    ScratchDir dir;
    std::string path = dir / "no/such.txt";
    try {
        os::WriteTextFile(path, "x");
        FAIL() << "no error";
    } catch (const os::TextFileError& e) {
        EXPECT_EQ(e.path(), path);
    }
}

TEST(TextFileReader, GivesLinesInPiecesOfAtMostSizeMinusOne) {
    ScratchDir dir;
    CodePageScope cp("CP932");
    std::string path = dir / "lines.txt";
    WriteBytes(path, os::EncodeText("abcdef\r\n電源あい\r\n\r\nlast", "CP932"));
    os::TextFileReader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_FALSE(r.Open(path)) << "already open";
    std::string line;
    std::vector<std::string> got;
    while (r.ReadLine(line, 4))
        got.push_back(line);
    // With size 4 a piece has at most three characters, not bytes: 電源あ is nine bytes of UTF-8 and
    // still fits. The LF counts as one, so abcdef fills two pieces and its LF comes alone, while い
    // and its LF share a piece. The last line has no LF and gets none.
    EXPECT_EQ(got, (std::vector<std::string>{"abc", "def", "\n", "電源あ", "い\n", "\n", "las", "t"}));
    r.Close();
    EXPECT_FALSE(r.ReadLine(line, 10));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(r.Open(path)) << "can be opened again";
}

TEST(TextFileReader, Utf16AndCodePageFilesGiveTheSameLines) {
    ScratchDir dir;
    CodePageScope cp("CP932");
    os::TextWriteOptions u16;
    u16.encoding = os::TextEncoding::Utf16LE;
    os::WriteTextFile(dir / "a.txt", kJapanese, u16);
    os::WriteTextFile(dir / "b.txt", kJapanese);
    auto lines = [](const std::string& p) {
        os::TextFileReader r;
        EXPECT_TRUE(r.Open(p));
        std::vector<std::string> out;
        std::string l;
        // The size exceeds the length of either line, so each line comes in one piece.
        while (r.ReadLine(l, 2048))
            out.push_back(l);
        return out;
    };
    auto a = lines(dir / "a.txt");
    // Pins the count, so that the comparison below cannot pass with two empty lists.
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(a, lines(dir / "b.txt"));
}

TEST(TextFileReader, OpenFailsForMissingOrUndecodableFiles) {
    ScratchDir dir;
    os::TextFileReader r;
    EXPECT_FALSE(r.Open(""));
    EXPECT_FALSE(r.Open(dir / "missing.txt"));
    WriteBytes(dir / "bad.txt", "x\n\xFF");
    CodePageScope cp("UTF-8");
    // The first line is sound, yet Open already fails: bad bytes further down show up here and not
    // at a later ReadLine.
    EXPECT_FALSE(r.Open(dir / "bad.txt"));
    EXPECT_NE(r.errorText().find("bad.txt:2"), std::string::npos) << r.errorText();
}

} // namespace

namespace {

// A write that fails is noted with its file, so that the program can tell
// at its end that a save did not happen; a good write is not.
TEST(FailedWrites, AFailedWriteIsNotedWithItsFileAndAGoodOneIsNot) {
    ScratchDir dir;
    // The list outlives a test, and tests above fail writes of their own, so it is cleared before
    // counting and again at the end.
    os::ClearFailedWrites();
    os::WriteTextFile(dir / "good.txt", "a\n");
    EXPECT_TRUE(os::FailedWrites().empty());
    // A folder under the target's name makes the write fail for root as well, which permission
    // bits would not.
    std::filesystem::create_directory(dir / "taken.opr");
    EXPECT_THROW(os::WriteTextFile(dir / "taken.opr", "a\n"), os::TextFileError);
    EXPECT_THROW(os::WriteTextFile(dir / "no-such-folder/x.txt", "a\n"), os::TextFileError);
    // ASSERT, because the lines below index into the list, which holds the failures in the order
    // they happened.
    ASSERT_EQ(os::FailedWrites().size(), 2u);
    EXPECT_EQ(os::FailedWrites()[0].path, dir / "taken.opr");
    EXPECT_FALSE(os::FailedWrites()[0].reason.empty());
    EXPECT_EQ(os::FailedWrites()[1].path, dir / "no-such-folder/x.txt");
    os::ClearFailedWrites();
}

} // namespace
