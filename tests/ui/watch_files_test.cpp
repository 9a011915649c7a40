// The watch list file (its lines, both ways, and a file in UTF-16 with a
// byte-order mark) and the annotation style file.

#include "support/ProjectBuilder.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/product/project/WelkoProject.h"
#include "ui/watch/AnnotationStyleFile.h"
#include "ui/watch/WatchListFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using torvik_test::TempFolder;

// Makes the parent folders first, as the ini file in the project test goes into a subfolder.
// Binary mode keeps \r\n and the byte-order mark exactly as given, and the temporary stream is
// closed at the end of its statement, so the file is complete on return.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-16LE with the byte-order mark, from ASCII text.
std::string Utf16WithBom(const std::string& ascii) {
    // FF FE marks the low byte as first. Each character is then followed by a zero byte, so "A"
    // becomes 41 00; this holds only for ASCII, where the high byte is zero.
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// ------------------------------------------------------------ list lines

struct LineCase {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* line;
    WatchLineParse result;
    // This and the fields below are compared only when the line is expected to be accepted.
    WatchKey key;
    short mode;
    short polarity;
    const char* message;
};

class WatchListLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(WatchListLineTest, ReadsTheFieldsItNeeds) {
    const LineCase& c = GetParam();
    WatchEntry entry;
    ASSERT_EQ(ParseWatchListLine(c.line, entry), c.result);
    // For a refused or empty line only the result counts; what the entry then holds is left open.
    if (c.result != WatchLineParse::Accepted) return;
    EXPECT_EQ(entry.key.panel, c.key.panel);
    EXPECT_EQ(entry.key.unit, c.key.unit);
    EXPECT_EQ(entry.key.device, c.key.device);
    EXPECT_EQ(entry.key.kind, c.key.kind);
    EXPECT_EQ(entry.mode, c.mode);
    EXPECT_EQ(entry.polarity, c.polarity);
    EXPECT_EQ(entry.message, c.message);
}

// The unit is empty, which is why the lines for this key have two tabs in a row after CP1.
const WatchKey kK1{"CP1", "", "K1", "Coil"};

// The fields are panel, unit, device, kind, mode, polarity and message. Mode "1", "2", "3" is read
// as 0, 1, 2 and polarity "a", "b", "c" as 0, 1, 2. Empty fields count, so a line ending in tabs
// can still have its seven; an eighth field is accepted but not used.
INSTANTIATE_TEST_SUITE_P(
    Cases, WatchListLineTest,
    ::testing::Values(
        LineCase{"seven", "CP1\t\tK1\tCoil\t1\ta\tpulled", WatchLineParse::Accepted, kK1, 0, 0, "pulled"},
        LineCase{"state1_state0", "CP1\t\tK1\tCoil\t2\tb\tm", WatchLineParse::Accepted, kK1, 1, 1, "m"},
        LineCase{"both_state1", "CP1\t\tK1\tCoil\t3\tc\tm", WatchLineParse::Accepted, kK1, 2, 2, "m"},
        // Anything else than "1" and "2" is both; anything else than "a"
        // and "b" state 1, compared exactly.
        LineCase{"other_mode", "CP1\t\tK1\tCoil\t9\tA\tm", WatchLineParse::Accepted, kK1, 2, 2, "m"},
        LineCase{"empty_fields", "CP1\t\tK1\tCoil\t\t\t", WatchLineParse::Accepted, kK1, 2, 2, ""},
        LineCase{"eight", "CP1\t\tK1\tCoil\t1\ta\tfirst\tsecond", WatchLineParse::Accepted, kK1, 0, 0, "first"},
        LineCase{"six", "CP1\t\tK1\tCoil\t1\ta", WatchLineParse::TooFewFields, {}, 0, 0, ""},
        LineCase{"no_tab", "CP1 K1 Coil 1 a message", WatchLineParse::TooFewFields, {}, 0, 0, ""},
        LineCase{"empty", "", WatchLineParse::Empty, {}, 0, 0, ""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The reverse of the parsing: mode 2 with polarity 0 is written as "3" and "a", mode 0 with
// polarity 1 as "1" and "b".
TEST(WatchListFormat, WritesModePlusOneAndThePolarityLetterAndJoinsLinesWithoutAFinalNewline) {
    const std::vector<WatchEntry> entries{{kK1, "both", 2, 0}, {{"", "U1", "X", "Make contact"}, "off", 0, 1},
                                          {{"P", "U", "D", "Load"}, "on", 1, 2}};
    EXPECT_EQ(FormatWatchList(entries),
              "CP1\t\tK1\tCoil\t3\ta\tboth\n\tU1\tX\tMake contact\t1\tb\toff\nP\tU\tD\tLoad\t2\tc\ton");
    // Every line reads back as it was.
    for (const WatchEntry& e : entries) {
        WatchEntry back;
        ASSERT_EQ(ParseWatchListLine(FormatWatchListLine(e), back), WatchLineParse::Accepted);
        EXPECT_EQ(back.mode, e.mode);
        EXPECT_EQ(back.polarity, e.polarity);
        EXPECT_EQ(back.message, e.message);
        // Neither key sorts before the other, which is how the map's order says that they are
        // equal.
        EXPECT_FALSE(WatchKeyLess()(back.key, e.key) || WatchKeyLess()(e.key, back.key));
    }
}

// Tab, carriage return and line feed each become one blank, so \r\n leaves two. A tab written as
// it is would start an eighth field, and the message would read back as "a".
TEST(WatchListFormat, ATabOrLineBreakInAMessageCannotSplitTheLine) {
    const WatchEntry entry{kK1, "a\tb\r\nc", 0, 0};
    WatchEntry back;
    ASSERT_EQ(ParseWatchListLine(FormatWatchListLine(entry), back), WatchLineParse::Accepted);
    EXPECT_EQ(back.message, "a b  c");
}

TEST(WatchKeyOrder, ComparesTheFourTextsInOrderIgnoringCase) {
    const WatchKeyLess less;
    // Both directions must be false: that makes the two spellings one key in the map.
    EXPECT_FALSE(less({"cp1", "", "k1", "coil"}, {"CP1", "", "K1", "Coil"}));
    EXPECT_FALSE(less({"CP1", "", "K1", "Coil"}, {"cp1", "", "k1", "coil"}));
    // Each pair differs in one text and has later texts in the opposite order, so a comparison
    // that looked at those first would fail.
    EXPECT_TRUE(less({"A", "Z", "Z", "Z"}, {"B", "A", "A", "A"}));  // the panel decides first
    EXPECT_TRUE(less({"A", "A", "Z", "Z"}, {"A", "B", "A", "A"}));
    EXPECT_TRUE(less({"A", "A", "A", "Coil"}, {"A", "A", "A", "Load"}));
}

// The mode selects the states that get a row message, the polarity those that get an annotation
// message; "both" fills states 0 and 1. The second store therefore replaces row state 1 and adds
// row state 0, but only adds annotation state 1 and leaves "first" at state 0.
TEST(WatchCondition, ModeGivesTheRowsAndPolarityTheDrawnMessagesReplacingTheSameState) {
    WatchConditionMap conditions;
    StoreWatchCondition(conditions, kK1, "first", kWatchModeState1, kWatchPolarityState0);
    // The reference is read again after the second store, so storing under an equal key must
    // update this record in place.
    const WatchRecord& r = conditions.at(kK1);
    EXPECT_EQ(r.rowMessages, (std::map<std::uint8_t, std::string>{{1, "first"}}));
    EXPECT_EQ(r.annotationMessages, (std::map<std::uint8_t, std::string>{{0, "first"}}));
    StoreWatchCondition(conditions, {"cp1", "", "k1", "COIL"}, "second", kWatchModeBoth, kWatchPolarityState1);
    ASSERT_EQ(conditions.size(), 1u);  // the same key, ignoring case
    EXPECT_EQ(r.rowMessages, (std::map<std::uint8_t, std::string>{{0, "second"}, {1, "second"}}));
    EXPECT_EQ(r.annotationMessages, (std::map<std::uint8_t, std::string>{{0, "first"}, {1, "second"}}));
    EXPECT_EQ(r.key.panel, "CP1");  // the key as first stored
}

// An empty unit is left out with its slash. An empty panel keeps the leading slash if there is a
// unit, and without either the device stands alone.
TEST(WatchCondition, TheDevicePathIsFormedAsTheModelNamesElements) {
    EXPECT_EQ(WatchDevicePath({"P", "U", "D", ""}), "P/U/D");
    EXPECT_EQ(WatchDevicePath({"P", "", "D", ""}), "P/D");
    EXPECT_EQ(WatchDevicePath({"", "U", "D", ""}), "/U/D");
    EXPECT_EQ(WatchDevicePath({"", "", "D", ""}), "D");
}

// ------------------------------------------------------------- list files

TEST(WatchListFile, AUtf16FileWithAByteOrderMarkLoadsItsLinesOfSevenAndEightFieldsAndNamesTheOthers) {
    TempFolder tmp("watch");
    const std::string path = tmp.file("list.txt");
    // Four lines: two are accepted, the six-field one is reported, and the empty one is neither
    // counted nor reported.
    WriteBytes(path, Utf16WithBom("CP1\t\tK1\tCoil\t3\ta\tK1 moved\r\n"
                                  "CP1\t\tK2\tCoil\t1\ta\r\n"           // six fields
                                  "\r\n"                                // empty: passed over quietly
                                  "OP1\t\tPB2\tPush button make\t2\tc\tpressed\textra\r\n"));
    WatchConditionMap conditions;
    const WatchListReadResult read = ReadWatchListFile(path, conditions);
    EXPECT_TRUE(read.opened);
    EXPECT_EQ(read.accepted, 2);
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_NE(read.errors[0].find(path), std::string::npos) << read.errors[0];
    // Lines are counted from 1, and the message must name both the file and the line.
    EXPECT_NE(read.errors[0].find("line 2"), std::string::npos) << read.errors[0];
    ASSERT_EQ(conditions.size(), 2u);
    const WatchRecord& k1 = conditions.at(kK1);
    // Mode 3 stands for both states, so the one message is held twice; polarity "a" does the same
    // for the annotations.
    EXPECT_EQ(k1.rowMessages, (std::map<std::uint8_t, std::string>{{0, "K1 moved"}, {1, "K1 moved"}}));
    EXPECT_EQ(k1.annotationMessages, k1.rowMessages);
    const WatchRecord& pb2 = conditions.at({"OP1", "", "PB2", "Push button make"});
    // Mode 2 and polarity "c" both select state 1 alone, and the eighth field "extra" is not kept.
    EXPECT_EQ(pb2.rowMessages, (std::map<std::uint8_t, std::string>{{1, "pressed"}}));
    EXPECT_EQ(pb2.annotationMessages, (std::map<std::uint8_t, std::string>{{1, "pressed"}}));
}

// The loaded line has mode 2, so it replaces the row message of state 1 only: "old" stays at state
// 0, and the record for X is not touched. The file also has no byte-order mark and no final
// newline.
TEST(WatchListFile, LoadingKeepsTheRecordsThereAndReplacesOnlyTheSameStates) {
    TempFolder tmp("watch");
    const std::string path = tmp.file("list.txt");
    WriteBytes(path, "CP1\t\tK1\tCoil\t2\tc\tnew");
    WatchConditionMap conditions;
    StoreWatchCondition(conditions, kK1, "old", kWatchModeBoth, kWatchPolarityBoth);
    StoreWatchCondition(conditions, {"", "", "X", "Coil"}, "x", kWatchModeState0, kWatchPolarityBoth);
    ASSERT_EQ(ReadWatchListFile(path, conditions).accepted, 1);
    EXPECT_EQ(conditions.size(), 2u);
    EXPECT_EQ(conditions.at(kK1).rowMessages, (std::map<std::uint8_t, std::string>{{0, "old"}, {1, "new"}}));
}

// A failure to open is told in two ways, by the opened flag and by one error with the path, and
// the map stays as it was.
TEST(WatchListFile, AFileThatCannotBeOpenedLoadsNothingAndSaysWhichFile) {
    TempFolder tmp("watch");
    WatchConditionMap conditions;
    const WatchListReadResult read = ReadWatchListFile(tmp.file("missing.txt"), conditions);
    EXPECT_FALSE(read.opened);
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_NE(read.errors[0].find(tmp.file("missing.txt")), std::string::npos) << read.errors[0];
    EXPECT_TRUE(conditions.empty());
}

// --------------------------------------------------------- annotation style

AnnotationStyle Style(const char* name, double height, int text, int back) {
    AnnotationStyle style;
    style.textStyle = name;
    style.textHeight = height;
    style.textColor = text;
    style.backgroundColor = back;
    return style;
}

struct StyleCase {
    const char* what;
    // The raw bytes to write, so a case can choose its own encoding and line ends.
    std::string file;
    AnnotationStyle expected;
};

TEST(AnnotationStyleFile, EachKeyThereIsReadAndAKeyTheFileLacksKeepsItsDefault) {
    // The defaults are "Standard", 2.5, 1 and 2. A key with nothing after the equals sign counts
    // as missing, so BackColor= keeps 2, and keys in another section are not used.
    const StyleCase cases[] = {
        // A missing height or colour would have made the annotations vanish.
        {"partial", "[Watch]\nTextStyle=Narrow\nBackColor=\n", Style("Narrow", 2.5, 1, 2)},
        {"all four, UTF-16",
         Utf16WithBom("[Watch]\r\nTextStyle=Wide\r\nTextSize=3.75\r\nTextColor=5\r\nBackColor=256\r\n"),
         Style("Wide", 3.75, 5, 256)},
        {"other section", "[Lamp]\nTextSize=9\n", Style("Standard", 2.5, 1, 2)},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp("style");
        const std::string path = tmp.file("MerixTorvikWatch.ini");
        WriteBytes(path, c.file);
        AnnotationStyle style;
        // A missing or empty key is no problem to report, so the list must be empty in these cases
        // too.
        EXPECT_TRUE(ReadAnnotationStyleFile(path, style).empty());
        EXPECT_EQ(style.textStyle, c.expected.textStyle);
        EXPECT_DOUBLE_EQ(style.textHeight, c.expected.textHeight);
        EXPECT_EQ(style.textColor, c.expected.textColor);
        EXPECT_EQ(style.backgroundColor, c.expected.backgroundColor);
    }
}

// The text abc is not a number, and the colours 0 and 300 are refused, whereas 256 is accepted in
// the test above. Each bad value leaves its own default in place and adds one problem.
TEST(AnnotationStyleFile, AValueThatWouldHideTheAnnotationsKeepsTheDefaultAndIsNamed) {
    TempFolder tmp("style");
    const std::string path = tmp.file("MerixTorvikWatch.ini");
    WriteBytes(path, "[Watch]\nTextSize=abc\nTextColor=0\nBackColor=300\n");
    AnnotationStyle style;
    const std::vector<std::string> problems = ReadAnnotationStyleFile(path, style);
    ASSERT_EQ(problems.size(), 3u);
    for (const char* key : {"TextSize=abc", "TextColor=0", "BackColor=300"}) {
        bool named = false;
        // One message must hold both the key with its value and the path; the order of the
        // messages does not matter.
        for (const std::string& p : problems) named = named || (p.find(key) != std::string::npos && p.find(path) != std::string::npos);
        EXPECT_TRUE(named) << key;
    }
    EXPECT_DOUBLE_EQ(style.textHeight, 2.5);
    EXPECT_EQ(style.textColor, 1);
    EXPECT_EQ(style.backgroundColor, 2);
}

class AnnotationStyleProjectTest : public ::testing::Test {
protected:
    // The current project is state shared by the whole process, and the last test needs it to be
    // absent. TearDown runs before the members are destroyed, so the project is closed while its
    // folder still exists.
    void TearDown() override { QBPRJ_CloseProject(); }
    TempFolder tmp{"style-project"};
};

TEST_F(AnnotationStyleProjectTest, TheFileIsReadFromThePreferencesFolderOfTheCurrentProject) {
    torvik_test::ProjectBuilder builder(tmp.file("project"));
    builder.version("21.0");
    builder.drawing("s.dxf");
    // The project must be on disk before it can be opened.
    builder.write();
    std::string error;
    ASSERT_TRUE(QBPRJ_OpenProject(builder.folder(), &error)) << error;
    AnnotationStyle style;
    LoadAnnotationStyle(style);  // no file yet: the defaults stay
    EXPECT_DOUBLE_EQ(style.textHeight, 2.5);
    // Written after the project was opened and after a first load, so the second load must look at
    // the folder again.
    WriteBytes(builder.folder() + "/Preferences/MerixTorvikWatch.ini", "[Watch]\nTextSize=4\nTextColor=0\n");
    // Must exist before the load, as it collects the command line text in which the bad value is
    // named.
    XqCommandLineCapture capture;
    LoadAnnotationStyle(style);
    EXPECT_DOUBLE_EQ(style.textHeight, 4.0);
    EXPECT_EQ(style.textColor, 1);
    EXPECT_NE(capture.text().find("TextColor=0"), std::string::npos) << capture.text();
}

TEST_F(AnnotationStyleProjectTest, WithoutACurrentProjectTheStyleStaysAsItWas) {
    AnnotationStyle style;
    // Differs from the default 2.5, so a load that reset the style would be noticed.
    style.textHeight = 7;
    LoadAnnotationStyle(style);
    EXPECT_DOUBLE_EQ(style.textHeight, 7.0);
    EXPECT_EQ(style.textStyle, "Standard");
}

} // namespace
