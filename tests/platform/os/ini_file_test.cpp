/*
 * Exercises INI files through the Windows-style profile functions, and text parsing through
 * os::IniFile directly. The fixture tests start from a fresh copy of one sample file in a scratch
 * folder with code page CP932, so texts that are UTF-8 in this source are stored as CP932 bytes.
 * Reads mostly go through a helper that also compares the returned count with the text. Several
 * writing tests compare the raw bytes of the file afterwards, so that line ends, comments and
 * order count as well. The later tests make their own files or strings for missing, UTF-16,
 * undecodable and unwritable input.
 */
#include "OsTestSupport.h"

#include <csignal>
#include <sys/resource.h>

#include "platform/os/IniFile.h"
#include "platform/os/LastError.h"
#include "platform/os/OsString.h"
#include "platform/os/PrivateProfile.h"

using ostest::CodePageScope;
using ostest::ReadBytes;
using ostest::ScratchDir;
using ostest::WriteBytes;

namespace {

// The lines are chosen to collide: "acr1" repeats "ACR1" in another case, the comment ";
// acr1=commented" has an '=' that could pass for a key, and "[symbol]" repeats the first section
// after "[ Other ]". Several tests spell out key lists, offsets and neighbouring lines of this
// text, so a changed line here changes their expected values too.
const char* kSample =
    "; product settings\r\n"
    "[Symbol]\r\n"
    "ACR1 = (1:2),(3:4)\r\n"
    "ky2=\r\n"
    "  Spaced Key  =  spaced value  \r\n"
    "eq=a=b=c\r\n"
    "; acr1=commented\r\n"
    "acr1=second\r\n"
    "quoted=\"  keep  \"\r\n"
    "noequals line\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "x=1\r\n"
    "[symbol]\r\n"
    "late=ignored\r\n";

// SetUp writes the sample again for every test, so a test may change or delete entries without
// affecting the next one. Members are destroyed in reverse order, which lets the code page scope
// go before the scratch folder.
class IniFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be in force before the profile functions touch the file: the writing test expects
        // Japanese text as CP932 bytes.
        cp_ = std::make_unique<CodePageScope>("CP932");
        path_ = dir_ / "TvkPinThru.ini";
        WriteBytes(path_, kSample);
    }
    // The size counts characters including the ending NUL, so 260 leaves room for 259.
    std::string Get(const char* section, const char* key, const char* def = "", DWORD size = 260) {
        std::string out;
        DWORD n = GetPrivateProfileStringW(section, key, def, out, size, path_.c_str());
        // The count is in UTF-16 units, not in the bytes of the UTF-8 text: "電源" must give 2,
        // although it takes 6 bytes here.
        EXPECT_EQ(n, os::Utf16Length(out)) << "result and text disagree";
        return out;
    }
    ScratchDir dir_;
    std::unique_ptr<CodePageScope> cp_;
    std::string path_;
};

struct ValueCase {
    const char* section;
    const char* key;
    const char* expected;
};

class IniValueTable : public IniFixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(IniValueTable, ReadsValuesAsWindowsDoes) {
    // "DEF" as the default tells a missing key from an empty one: "ky2=" must give "" and not the
    // default.
    const ValueCase& c = GetParam();
    EXPECT_EQ(Get(c.section, c.key, "DEF"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniValueTable,
    ::testing::Values(ValueCase{"Symbol", "ACR1", "(1:2),(3:4)"},      // spaces around '=' trimmed
                      ValueCase{"SYMBOL", "acr1", "(1:2),(3:4)"},      // names ignore case; first key wins
                      ValueCase{"Symbol", "ky2", ""},                  // empty value is a value
                      ValueCase{"Symbol", "spaced key", "spaced value"},
                      ValueCase{"Symbol", "eq", "a=b=c"},              // value keeps later '='
                      ValueCase{"Symbol", "; acr1", "DEF"},            // comments are no keys
                      ValueCase{"Symbol", "quoted", "  keep  "},       // one pair of quotes removed
                      ValueCase{"Symbol", "noequals line", "DEF"},
                      ValueCase{"Symbol", "late", "DEF"},              // a repeated section is not read
                      ValueCase{"other", "X", "1"},                    // "[ Other ]" trimmed
                      ValueCase{"Missing", "x", "DEF"},
                      ValueCase{"Symbol", "missing", "DEF"}));

TEST_F(IniFixture, KeyNamesComeNulSeparatedInFileOrder) {
    std::string list;
    DWORD n = GetPrivateProfileStringW("Symbol", nullptr, "", list, 1024, path_.c_str());
    // The length is given because the text has NULs inside. With one NUL after each name it is 5 +
    // 4 + 11 + 3 + 5 + 7 = 35. Both "ACR1" and "acr1" are listed, as the list does not merge
    // repeated keys, and "noequals line" is left out.
    const std::string expected = std::string("ACR1\0ky2\0Spaced Key\0eq\0acr1\0quoted\0", 35);
    EXPECT_EQ(n, expected.size());
    EXPECT_EQ(list, expected);
    // The buffer form ends with an empty name.
    EXPECT_EQ(list.c_str()[list.size()], '\0');
    EXPECT_EQ(os::SplitNulList(list),
              (std::vector<std::string>{"ACR1", "ky2", "Spaced Key", "eq", "acr1", "quoted"}));
    // The convenience call must agree with the split list, and finds the section in another case.
    EXPECT_EQ(os::ProfileKeyNames("symbol", path_), os::SplitNulList(list));
}

TEST_F(IniFixture, ListsCutToTheBufferEndWithTwoNuls) {
    std::string list;
    // With room for 8, two places go to the ending NULs and 6 characters of the list remain:
    // "ACR1", a NUL and "k". The string holds 7 bytes because it keeps the first ending NUL, which
    // the count leaves out. The cut name "k" still comes out as an entry.
    DWORD n = GetPrivateProfileStringW("Symbol", nullptr, "", list, 8, path_.c_str());
    EXPECT_EQ(n, 6u); // size - 2
    EXPECT_EQ(list, std::string("ACR1\0k\0", 7));
    EXPECT_EQ(os::SplitNulList(list), (std::vector<std::string>{"ACR1", "k"}));
}

TEST_F(IniFixture, ValuesAreCutToSizeMinusOneCharacters) {
    EXPECT_EQ(Get("Symbol", "ACR1", "", 5), "(1:2");
    // Characters, not bytes: three Japanese characters in a buffer of 3.
    ASSERT_TRUE(WritePrivateProfileStringW("Symbol", "JA", "電源あい", path_.c_str()));
    // A size of 3 leaves two characters after the NUL, and 5 leaves exactly the four that are
    // needed.
    EXPECT_EQ(Get("Symbol", "JA", "", 3), "電源");
    EXPECT_EQ(Get("Symbol", "JA", "", 5), "電源あい");
}

// A default goes through the same size limit as a stored value: size 4 keeps "abc". A null default
// counts as empty text.
TEST_F(IniFixture, DefaultLosesTrailingBlanksAndIsCut) {
    EXPECT_EQ(Get("Symbol", "none", "dflt  "), "dflt");
    EXPECT_EQ(Get("Symbol", "none", "abcdef", 4), "abc");
    EXPECT_EQ(Get("Symbol", "none", nullptr), "");
}

TEST_F(IniFixture, SectionNamesOnceEachInFileOrder) {
    std::string list;
    GetPrivateProfileSectionNamesW(list, 512, path_.c_str());
    // "[symbol]" is the same name as "[Symbol]" without regard to case, so it adds no third entry,
    // and the blanks in "[ Other ]" are gone.
    EXPECT_EQ(os::SplitNulList(list), (std::vector<std::string>{"Symbol", "Other"}));
    EXPECT_EQ(os::ProfileSectionNames(path_), os::SplitNulList(list));
}

TEST_F(IniFixture, SectionLinesAsList) {
    std::string list;
    GetPrivateProfileSectionW("Other", list, 100, path_.c_str());
    // The section ends at the next header, so "late=ignored" is not in it. The NUL after the line
    // is part of the text, which makes 4 bytes.
    EXPECT_EQ(list, std::string("x=1\0", 4));
}

TEST_F(IniFixture, IntegersReadLeadingDigits) {
    ASSERT_TRUE(WritePrivateProfileStringW("Job", "Count", "12abc", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW("Job", "Neg", "-3", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW("Job", "Word", "abc", path_.c_str()));
    EXPECT_EQ(GetPrivateProfileIntW("Job", "Count", 7, path_.c_str()), 12u);
    // The function returns an unsigned number, so the cast is needed to see -3 again.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntW("Job", "Neg", 7, path_.c_str())), -3);
    // Text without leading digits gives 0. The default 7 is for a key that is not there, as the
    // next check shows.
    EXPECT_EQ(GetPrivateProfileIntW("Job", "Word", 7, path_.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntW("Job", "None", 7, path_.c_str()), 7u);
}

TEST_F(IniFixture, WritingReplacesInPlaceAndKeepsEverythingElse) {
    ASSERT_TRUE(WritePrivateProfileStringW("SYMBOL", "acr1", "new", path_.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW("Symbol", "Added", "電源", path_.c_str()));
    std::string bytes = ReadBytes(path_);
    std::string expected = kSample;
    // The 18 characters are the whole old line without its line end. The new line takes the key as
    // spelled in the call, loses the blanks around '=', and leaves the header "[Symbol]" as it
    // was. The later "acr1=second" is not touched.
    expected.replace(expected.find("ACR1 = (1:2),(3:4)"), 18, "acr1=new");
    // A new key goes after the last key of the section, "quoted", and so before the line that has
    // no '='. The four bytes are "電源" in CP932.
    expected.insert(expected.find("noequals line"), "Added=\x93\x64\x8C\xB9\r\n");
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(Get("Symbol", "Added"), "電源");
}

TEST_F(IniFixture, DeleteKeyAndSection) {
    // A null value deletes the key. If just the first match went, the read below would find
    // "second" from the other line.
    ASSERT_TRUE(WritePrivateProfileStringW("Symbol", "acr1", nullptr, path_.c_str()));
    EXPECT_EQ(Get("Symbol", "acr1", "gone"), "gone") << "every line of the key is removed";
    // A null key deletes the section, including the repeated "[symbol]" further down; otherwise
    // its name and the key "late" would now come to light. The comment ahead of the first header
    // belongs to no section and stays.
    ASSERT_TRUE(WritePrivateProfileStringW("symbol", nullptr, nullptr, path_.c_str()));
    EXPECT_EQ(os::ProfileSectionNames(path_), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(Get("Symbol", "late", "gone"), "gone");
    EXPECT_EQ(Get("Other", "x"), "1");
    EXPECT_NE(ReadBytes(path_).find("; product settings\r\n"), std::string::npos);
}

TEST(PrivateProfile, MissingFileGivesDefaultsAndIsCreatedByAWrite) {
    ScratchDir dir;
    CodePageScope cp("UTF-8");
    std::string path = dir / "new.ini";
    std::string out;
    EXPECT_EQ(GetPrivateProfileStringW("A", "k", "d", out, 10, path.c_str()), 1u);
    EXPECT_EQ(out, "d");
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Asking for the key list of a missing file gives an empty list; the default "d" is not used
    // for it.
    EXPECT_EQ(GetPrivateProfileStringW("A", nullptr, "d", out, 10, path.c_str()), 0u);
    EXPECT_EQ(out, "");
    // A delete must not create the file as a side effect, which the next check looks at.
    ASSERT_TRUE(WritePrivateProfileStringW("A", "k", nullptr, path.c_str())) << "deleting nothing succeeds";
    EXPECT_FALSE(ostest::Exists(path));
    ASSERT_TRUE(WritePrivateProfileStringW("A", "k", "v", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW("B", "k2", "v2", path.c_str()));
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=v\r\n[B]\r\nk2=v2\r\n");
}

TEST(PrivateProfile, Utf16FileIsReadAndWrittenBackAsUtf16) {
    ScratchDir dir;
    std::string path = dir / "u.ini";
    // The byte order mark FF FE marks the file as UTF-16 little-endian, so no code page is set
    // here. "電" is U+96FB and stands as FB 96. The 22 bytes are the mark plus ten two-byte units.
    WriteBytes(path, std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xFB\x96\r\0\n\0", 22));
    std::string out;
    GetPrivateProfileStringW("s", "K", "", out, 10, path.c_str());
    EXPECT_EQ(out, "電");
    ASSERT_TRUE(WritePrivateProfileStringW("S", "k", "A", path.c_str()));
    EXPECT_EQ(ReadBytes(path), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0A\0\r\0\n\0", 22));
}

TEST(PrivateProfile, UndecodableFileIsNeitherReadNorOverwritten) {
    ScratchDir dir;
    CodePageScope cp("UTF-8");
    std::string path = dir / "bad.ini";
    // The byte FF cannot occur in UTF-8, so the file as a whole cannot be decoded.
    WriteBytes(path, "[A]\nk=\xFF\n");
    std::string out;
    GetPrivateProfileStringW("A", "k", "d", out, 10, path.c_str());
    EXPECT_EQ(out, "d");
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
    // A write has to keep the other lines, and these could not be decoded, so it fails and the
    // bytes stay the same.
    EXPECT_FALSE(WritePrivateProfileStringW("A", "k", "v", path.c_str()));
    EXPECT_EQ(ReadBytes(path), "[A]\nk=\xFF\n");
    // The profile functions report the problem through the last error, while loading the class
    // directly throws.
    EXPECT_THROW(os::IniFile::Load(path), os::TextFileError);
}

TEST(PrivateProfile, FailedWriteKeepsTheOldFile) {
    ScratchDir dir;
    CodePageScope cp("UTF-8");
    std::string path = dir / "keep.ini";
    WriteBytes(path, "[A]\r\nk=v\r\n");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process. When it is ignored, a write past the limit fails with
    // an error that the code can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit l = saved;
    // The old file has 10 bytes and fits, while the new one would need 81 (10 + 5 for "long=" + 64
    // + 2). Changing just the soft limit allows it to be raised again.
    l.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &l);
    BOOL ok = WritePrivateProfileStringW("A", "long", std::string(64, 'x').c_str(), path.c_str());
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // go to a file too.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(path), "[A]\r\nk=v\r\n");
}

TEST(PrivateProfile, NullArguments) {
    std::string out;
    // Without a path even the default is not given: the result is 0, not 1.
    EXPECT_EQ(GetPrivateProfileStringW("A", "k", "d", out, 10, nullptr), 0u);
    // Three null arguments with a path are a request to flush and succeed, but a key without a
    // section is an invalid parameter.
    EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, "x.ini")) << "flush";
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, "k", "v", "x.ini"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(IniFile, LinesBeforeTheFirstSectionBelongToNone) {
    os::IniFile f = os::IniFile::Parse("k=v\r\n[A]\r\nk=w\r\n");
    EXPECT_EQ(f.SectionNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(f.Value("A", "k").value_or("-"), "w");
    // An empty section name does not reach the lines ahead of the first header. They survive the
    // deletion of "[A]" and are written out again.
    EXPECT_FALSE(f.Value("", "k").has_value());
    f.DeleteSection("A");
    EXPECT_EQ(f.ToText(), "k=v\n");
}

TEST(IniFile, ParseKeepsOrderAndSetAppendsAfterTheLastKey) {
    os::IniFile f = os::IniFile::Parse("[A]\na=1\n\n; c\n[B]\n");
    // The new key goes right after "a=1", ahead of the blank line and the comment that end the
    // section.
    f.Set("a", "b", "2");
    f.Set("New", "k", "v");
    EXPECT_EQ(f.ToText(), "[A]\na=1\nb=2\n\n; c\n[B]\n[New]\nk=v\n");
    // A section without keys takes its first key too; there is no last key to go after.
    f.Set("B", "first", "x");
    EXPECT_EQ(f.KeyNames("b"), (std::vector<std::string>{"first"}));
    EXPECT_FALSE(f.DeleteKey("A", "zz"));
    EXPECT_FALSE(f.DeleteSection("zz"));
    EXPECT_TRUE(f.HasSection("NEW"));
}

} // namespace

TEST(IniFile, CarriageReturnsAtALineEndAreLineEnd) {
    // "k=v" ended by CR CR LF: the value has no CR, and the text written out
    // reads back as itself.
    const os::IniFile ini = os::IniFile::Parse("[S]\r\nk=v\r\r\nn=1\r\r\r\n");
    EXPECT_EQ(ini.Value("S", "k"), std::optional<std::string>("v"));
    EXPECT_EQ(ini.Value("S", "n"), std::optional<std::string>("1"));
    EXPECT_EQ(ini.ToText(), "[S]\nk=v\nn=1\n");
    // If a CR stayed in the value, "v" plus CR would be written as "k=v" CR LF, and the next read
    // would take that CR as line end, giving a different text.
    EXPECT_EQ(os::IniFile::Parse(ini.ToText()).ToText(), ini.ToText());
}
