// The operation file: the reader (file texts -> queued events and collected
// errors), the errors and their collector, the writer's text for a small
// log, round trips, and saves that leave the log alone.

#include "ui/operationfile/ErrorMgr.h"
#include "ui/operationfile/OperationFile.h"
#include "ui/operationfile/StringJoin.h"

#include "engine/elements/Dengen.h"
#include "extraction/ExtractionStore.h"
#include "support/ProjectBuilder.h"
#include "support/TextFiles.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/os/TextFile.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using torvik_test::ReadBytes;
constexpr auto WriteBytes = &torvik_test::WriteText;

// One event as "source|device|kind|state|operation interval|event interval|page|handle|E"
// (E: the interval field is present and empty, - otherwise).
std::string Summary(const OprEvent& e) {
    char op[64], ev[64];
    std::snprintf(op, sizeof op, "%g", e.operationInterval);
    std::snprintf(ev, sizeof ev, "%g", e.eventInterval);
    return e.sourceDefinition + "|" + e.deviceName + "|" + e.kind + "|" + e.state + "|" + op + "|" + ev + "|" +
           e.pageName + "|" + e.handle + "|" + (e.intervalEmpty ? "E" : "-");
}

// One error as "kind:line:message".
std::string Summary(const ErrorBase& e) {
    return std::to_string(e.GetKind()) + ":" + std::to_string(e.line()) + ":" + e.GetMessage();
}

// Keeps one queue and one collector per test, writes the file under test into a temporary folder
// and turns what was read into lists of strings, which compare and print more readily than the
// structures.
class OprFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Japanese literals go into the file as UTF-8, so the reader must take the user's code
        // page to be UTF-8; tests in CP932 set it again themselves.
        ASSERT_TRUE(os::SetUserCodePage("UTF-8"));
        errors.fileName.clear();
    }
    void TearDown() override {
        os::SetUserCodePage("");
        // The store is made with new in OprWriteTest::SetUp and freed here. Where a test made
        // none, deleting null does nothing; setting the pointer to null keeps the next TearDown
        // from deleting the same store twice.
        delete g_extractionStore;
        g_extractionStore = nullptr;
    }

    // Reads a file holding exactly these bytes.
    OprReadResult read(const std::string& bytes) {
        // Neither the queue nor the collector is emptied first, so whatever a test put there
        // beforehand stays in front of what this read adds.
        WriteBytes(path, bytes);
        return ReadOprFile(path, folder, queue, errors);
    }
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const OprEvent& e : queue) out.push_back(Summary(e));
        return out;
    }
    std::vector<std::string> errorList() const {
        std::vector<std::string> out;
        for (const auto& e : errors.errors()) out.push_back(Summary(*e));
        return out;
    }

    // tmp must be declared before path and folder, whose initialisers call it, since members are
    // initialised in the order of their declaration.
    torvik_test::TempFolder tmp{"opr"};
    std::string path = tmp.file(kOprFileName);
    std::string folder = tmp.path() + "/";
    OprEventQueue queue;
    ErrorMgr errors;
    XqCommandLineCapture commandLine;
};

// ---------------------------------------------------------------------------
// The reader, as a table of file texts
// ---------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string text;
    std::vector<std::string> events;
    std::vector<std::string> errors;
    // The defaults suit a text read to its end; a case that stops gives both the status and the
    // number, counted from 1, of the line that stopped it.
    OprReadStatus status = OprReadStatus::Complete;
    int stopLine = 0;
};

const std::string kDef = "PS2-1\tPS2\tR-S\n";
const std::string kFull = "PS2-1\tP1\tU2\tK1\tコイル\tCLOSEのまま維持\t3.000000\t0.010000\tsheet1\t1A2B";
const std::string kFullEvent = "PS2 R-S|P1/U2/K1|コイル|CLOSEのまま維持|3|0.01|sheet1|1A2B|-";

// Once a comment is cut off, the number of tab-separated fields decides what a line is: three
// define a source, six or more are an operation, and one, two, four or five give an error of kind
// 1, after which reading goes on. A negative or nan interval, or a source operation with an
// undefined id, ends the reading; the events before it stay queued. An element operation with an
// undefined id is kept with an empty definition.
std::vector<ReadCase> ReadCases() {
    return {
        {"OnlyCommentsAndEmptyLines", ";電源\t相\t線番\n\n;   \n;x\t\t\t\t\t\n\n", {}, {}},
        {"LineOfSpacesIsNoEmptyLine", kDef + "   ;comment\n", {}, {"1:2:oprの定義が不正です(2行目)"}},
        {"SourceOperationOfSixFields", kDef + "PS2-1\t\t\t\t電源\tON\n", {"PS2 R-S||電源|ON|0|0|||-"}, {}},
        {"TenFieldsAndFurtherFieldsIgnored", kDef + kFull + "\textra\tmore\n", {kFullEvent}, {}},
        {"LastLineWithoutLineFeed", kDef + kFull, {kFullEvent}, {}},
        {"CrLfLines", "PS2-1\tPS2\tR-S\r\n" + kFull + "\r\n", {kFullEvent}, {}},
        {"CarriageReturnsBeforeLineEndsAndAtTheEnd", "PS2-1\tPS2\tR-S\r\r\n" + kFull + "\r", {kFullEvent}, {}},
        {"EmptyIntervalFieldSetsTheFlag", kDef + "PS2-1\t\t\tK1\tコイル\tON\t\n", {"PS2 R-S|K1|コイル|ON|0|0|||E"}, {}},
        {"SevenFields", kDef + "PS2-1\t\t\tK1\tコイル\tON\t2.5\n", {"PS2 R-S|K1|コイル|ON|2.5|0|||-"}, {}},
        {"DeviceNameFromPanelOnlyAndUnitOnly",
         kDef + "PS2-1\tP1\t\tK1\tk\ts\nPS2-1\t\tU2\tK2\tk\ts\n",
         {"PS2 R-S|P1/K1|k|s|0|0|||-", "PS2 R-S|/U2/K2|k|s|0|0|||-"},
         {}},
        {"NumbersThatAreNoNumbersGiveZero",
         kDef + "PS2-1\t\t\tK1\tk\ts\tabc\tx\nPS2-1\t\t\tK1\tk\ts\t1.5abc\t 2\nPS2-1\t\t\tK1\tk\ts\t+4\t1e1\n",
         {"PS2 R-S|K1|k|s|0|0|||-", "PS2 R-S|K1|k|s|1.5|2|||-", "PS2 R-S|K1|k|s|4|10|||-"},
         {}},
        {"FieldsKeepTheirSpaces", "PS2-1\tPS2\tR-S ;comment\nPS2-1\t\t\t K1\tk\t ON \n",
         {"PS2 R-S | K1|k| ON |0|0|||-"}, {}},
        {"CommentCutsTheFieldCount", kDef + "PS2-1\t\t\tK1\tk;\ts\n",
         {}, {"1:2:oprの定義が不正です(2行目)"}},
        {"TooFewFields",
         kDef + "x\nx\ty\nPS2-1\t\t\tK1\nPS2-1\t\t\tK1\tk\n" + kFull + "\n",
         {kFullEvent},
         {"1:2:oprの定義が不正です(2行目)", "1:3:oprの定義が不正です(3行目)", "1:4:oprの定義が不正です(4行目)",
          "1:5:oprの定義が不正です(5行目)"}},
        {"DefinitionWithAnEmptyFieldAndReadingGoesOn",
         "PS2-1\t\tR-S\n\tPS2\tR-S\nPS2-2\tPS2\t\nPS2-3\tPS2\tU-V\nPS2-3\t\t\t\t電源\tOFF\n",
         {"PS2 U-V||電源|OFF|0|0|||-"},
         {"1:1:opr電源定義部で電源ID,相,線番のいずれかが空です(1行目)",
          "1:2:opr電源定義部で電源ID,相,線番のいずれかが空です(2行目)",
          "1:3:opr電源定義部で電源ID,相,線番のいずれかが空です(3行目)"}},
        {"LineNumbersCountCommentsAndEmptyLines", ";head\n\n;\n" + kDef + "\nbad\n",
         {}, {"1:6:oprの定義が不正です(6行目)"}},
        {"NegativeIntervalStopsReading",
         kDef + kFull + "\nPS2-1\t\t\tK2\tk\ts\t-1\n" + kFull + "\nbad\n",
         {kFullEvent},
         {"2:3:oprの操作間隔の値が不正(-1.000000)です(3行目)"},
         OprReadStatus::Stopped, 3},
        {"IntervalThatIsNoFiniteNumberStopsReading",
         kDef + "PS2-1\t\t\tK2\tk\ts\tnan\n" + kFull + "\n",
         {},
         {"2:2:oprの操作間隔の値が不正(nan)です(2行目)"},
         OprReadStatus::Stopped, 2},
        {"UndefinedSourceOfASourceOperationStopsReading",
         kDef + kFull + "\nPS3-1\t\t\t\t電源\tON\n" + kFull + "\n",
         {kFullEvent},
         {"3:3:電源定義部に定義のない電源ID(PS3-1)です(3行目)"},
         OprReadStatus::Stopped, 3},
        {"UndefinedSourceOfAnElementGivesAnEmptyDefinition", "PS9-1\t\t\tK1\tk\ts\n", {"|K1|k|s|0|0|||-"}, {}},
        {"IdsAreCaseSensitiveAndTheLastDefinitionWins",
         "PS2-1\tPS2\tR-S\nPS2-1\tPS2\tU-V\nps2-1\t\t\tK1\tk\ts\nPS2-1\t\t\t\t電源\tON\n",
         {"|K1|k|s|0|0|||-", "PS2 U-V||電源|ON|0|0|||-"},
         {}},
        {"DefinitionAfterItsUseIsNotSeenByEarlierLines",
         "PS2-1\t\t\tK1\tk\ts\nPS2-1\tPS2\tR-S\nPS2-1\t\t\tK2\tk\ts\n",
         {"|K1|k|s|0|0|||-", "PS2 R-S|K2|k|s|0|0|||-"},
         {}},
    };
}

class OprReadTable : public OprFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OprReadTable, GivesTheseEventsAndErrors) {
    const ReadCase& c = GetParam();
    const OprReadResult result = read(c.text);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(errorList(), c.errors);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.stopLine, c.stopLine);
    EXPECT_EQ(result.stopped(), c.status == OprReadStatus::Stopped);
    EXPECT_EQ(result.hasEvents, !c.events.empty());
    for (const OprEvent& e : queue) EXPECT_EQ(e.folder, folder);
    // Every collected error is on the command line, after the file's name.
    std::string printed;
    // The expected output is built from the collected errors in their order, so a missing,
    // repeated or reordered message shows up as well as a wrong one.
    for (const auto& e : errors.errors()) printed += "\n" + path + ": " + e->GetMessage();
    EXPECT_EQ(commandLine.text(), printed);
}

INSTANTIATE_TEST_SUITE_P(Texts, OprReadTable, ::testing::ValuesIn(ReadCases()),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(OprFileTest, MissingFileQueuesNothingAndReportsNothing) {
    // An event queued beforehand tells an untouched queue from an emptied one, and shows that
    // hasEvents speaks of this read and not of the queue.
    queue.push_back(OprEvent{});
    const OprReadResult result = ReadOprFile(tmp.file("none.opr"), folder, queue, errors);
    EXPECT_EQ(result.status, OprReadStatus::NotOpened);
    EXPECT_FALSE(result.hasEvents);
    EXPECT_EQ(queue.size(), 1u); // what was queued before stays
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(commandLine.text(), "");
}

TEST_F(OprFileTest, ReaderAppendsToTheQueue) {
    queue.push_back(OprEvent{});
    const OprReadResult result = read(kDef + kFull + "\n");
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_TRUE(result.hasEvents);
    EXPECT_EQ(Summary(queue[1]), kFullEvent);
}

TEST_F(OprFileTest, FileInTheUsersCodePage) {
    ASSERT_TRUE(os::SetUserCodePage("CP932"));
    const std::string text = kDef + "PS2-1\t\t\t\t電源\tON\n" + kFull + "\n";
    read(os::EncodeText(text, "CP932"));
    EXPECT_EQ(events(), (std::vector<std::string>{"PS2 R-S||電源|ON|0|0|||-", kFullEvent}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(OprFileTest, Utf16FileWithAByteOrderMark) {
    // With CP932 as the user's code page, the events come out right only if the byte order mark
    // takes precedence over it.
    ASSERT_TRUE(os::SetUserCodePage("CP932"));
    os::TextWriteOptions utf16;
    utf16.encoding = os::TextEncoding::Utf16LE;
    utf16.crlf = true;
    const std::string bytes = os::EncodeFileBytes(kDef + "PS2-1\t\t\t\t電源\tON\n" + kFull + "\nbad\n", utf16);
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    read(bytes);
    EXPECT_EQ(events(), (std::vector<std::string>{"PS2 R-S||電源|ON|0|0|||-", kFullEvent}));
    EXPECT_EQ(errorList(), std::vector<std::string>{"1:4:oprの定義が不正です(4行目)"});
}

TEST_F(OprFileTest, BytesThatAreNoTextAreReportedWithFileAndLine) {
    const OprReadResult result = read(kDef + "PS2-1\t\t\t\t電源\tON\n\xFF\xFE\x01\n");
    EXPECT_EQ(result.status, OprReadStatus::Undecodable);
    EXPECT_FALSE(result.hasEvents);
    EXPECT_TRUE(queue.empty());
    EXPECT_NE(result.errorText.find(path), std::string::npos) << result.errorText;
    EXPECT_NE(result.errorText.find(":3:"), std::string::npos) << result.errorText;
    EXPECT_EQ(commandLine.text(), "\n" + result.errorText);
}

TEST_F(OprFileTest, LongLineIsReadInPiecesWithConsecutiveLineNumbers) {
    // 2047 characters come in one piece: the definition's wire numbers fill
    // it, the rest of the line is a line of its own.
    const std::string head = "PS2-1\tPS2\t";
    // head has 10 characters, so 2037 letters follow and the first piece ends exactly before tail.
    const std::string wires(2047 - head.size(), 'w');
    read(head + wires + "tail\nbad\n" + "PS2-1\t\t\t\t電源\tON\n");
    EXPECT_EQ(errorList(), (std::vector<std::string>{"1:2:oprの定義が不正です(2行目)", "1:3:oprの定義が不正です(3行目)"}));
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].sourceDefinition, "PS2 " + wires);
}

TEST_F(OprFileTest, LineOfJapaneseTextIsCutByCharactersNotBytes) {
    // 2047 characters of three bytes each still make one piece.
    std::string state;
    // 2034 characters make a state of 6102 bytes, and the line is 13 + 2034 = 2047 characters
    // long. A limit counted in bytes would cut it inside the state field.
    for (int i = 0; i < 2047 - 13; ++i) state += "あ"; // after 13 characters of fields
    read(kDef + "PS2-1\t\t\tK1\tk\t" + state + "\n");
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(queue.size(), 1u);
    // A plain comparison inside EXPECT_TRUE prints the size on failure and not two texts of
    // thousands of bytes.
    EXPECT_TRUE(queue[0].state == state) << queue[0].state.size() << " bytes";
}

// ---------------------------------------------------------------------------
// Errors and the collector
// ---------------------------------------------------------------------------

TEST(OprErrors, KindsAndMessages) {
    EXPECT_EQ(Summary(InvalidOprFormat(7, "x")), "1:7:oprの定義が不正です(7行目)");
    EXPECT_EQ(Summary(InvalidOprDefPowerSourceFormat(2, "a\t\tb")),
              "1:2:opr電源定義部で電源ID,相,線番のいずれかが空です(2行目)");
    EXPECT_EQ(Summary(InvalidInterval(12, -0.5)), "2:12:oprの操作間隔の値が不正(-0.500000)です(12行目)");
    EXPECT_EQ(Summary(NoSuchPowerSource(4, "PS3-2")), "3:4:電源定義部に定義のない電源ID(PS3-2)です(4行目)");
    EXPECT_EQ(Summary(NoSuchPowerSource(0, "PS3 R-S-T")), "3:0:oprで参照されている電源(PS3 R-S-T)が存在しません");
    EXPECT_EQ(InvalidOprFormat(7, "x\ty").lineText(), "x\ty");
    EXPECT_EQ(InvalidInterval(1, -2.0).value(), -2.0);
}

TEST(OprErrors, ALongSourceIdIsQuotedInPart) {
    const std::string id(2000, '9');
    EXPECT_EQ(NoSuchPowerSource(4, id).GetMessage(),
              "電源定義部に定義のない電源ID(" + std::string(80, '9') + "...)です(4行目)");
    EXPECT_EQ(NoSuchPowerSource(0, id).GetMessage(), "oprで参照されている電源(" + std::string(80, '9') + "...)が存在しません");
}

TEST(OprErrors, CollectorOwnsPrintsAndClears) {
    XqCommandLineCapture commandLine;
    ErrorMgr errors;
    // No file name is set yet, so this error prints without a prefix; the one added after the name
    // is set prints path, colon and message.
    errors.Add(std::make_unique<NoSuchPowerSource>(0, "PS2 R-S"));
    errors.fileName = "/dwg/MERIX-TORVIK.opr";
    errors.Add(std::make_unique<InvalidOprFormat>(3, "x"));
    errors.Add(nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors.errors().front()->GetKind(), 3);
    EXPECT_EQ(errors.errors().back()->line(), 3);
    EXPECT_EQ(commandLine.text(),
              "\noprで参照されている電源(PS2 R-S)が存在しません\n/dwg/MERIX-TORVIK.opr: oprの定義が不正です(3行目)");
    errors.Clear();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(&TheErrorMgr(), &TheErrorMgr());
}

// ---------------------------------------------------------------------------
// Numbers, titles and joins
// ---------------------------------------------------------------------------

TEST(OprNumbers, WrittenAndReadWithAPointWhateverTheLocale) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0.000000"}, Case{3, "3.000000"}, Case{0.01, "0.010000"}, Case{-1.5, "-1.500000"},
                          Case{123456.0000004, "123456.000000"}}) {
        EXPECT_EQ(FormatDouble(c.value), c.text);
        // Writing rounds to six decimals, so 123456.0000004 becomes 123456.000000 and reads back
        // as 123456.0; the other values come back unchanged.
        EXPECT_DOUBLE_EQ(OprTextToDouble(c.text), c.value == 123456.0000004 ? 123456.0 : c.value);
    }
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // points to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The C library formats with a decimal comma in this locale, so plain printf would write
    // 0,010000 here. Where the locale is not installed, the checks above have still run before the
    // skip.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatDouble(0.01), "0.010000");
    EXPECT_DOUBLE_EQ(OprTextToDouble("0.5"), 0.5);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(OprNumbers, FileTitle) {
    EXPECT_EQ(FileTitle("/dwg/sheet1.dwg"), "sheet1");
    // Both kinds of slash end the folder part and only the last dot starts the extension, so
    // sheet.1 survives; the dot in dwg.d below belongs to a folder and cuts nothing.
    EXPECT_EQ(FileTitle("C:\\dwg\\sheet.1.dwg"), "sheet.1");
    EXPECT_EQ(FileTitle("sheet2"), "sheet2");
    EXPECT_EQ(FileTitle("/dwg.d/sheet3"), "sheet3");
    EXPECT_EQ(FileTitle(""), "");
}

TEST(StringJoin, PrefixAndSuffixOnEveryItemSeparatorBetween) {
    const std::vector<std::string> items = {"a", "b", "c"};
    EXPECT_EQ(JoinStrings(items, 3, "\t"), "a\tb\tc");
    EXPECT_EQ(JoinStrings(items, 2, ", ", "[", "]"), "[a], [b]");
    EXPECT_EQ(JoinStrings(items, 9, "-"), "a-b-c");
    EXPECT_EQ(JoinStrings({}, 0, "-", "<", ">"), "");
    // One empty item still gets prefix and suffix, while no items give an empty text without them.
    EXPECT_EQ(JoinStrings({""}, 1, "-", "<", ">"), "<>");
    EXPECT_EQ(JoinStringList({"x", "", "y"}, "\n", "\"", "\""), "\"x\"\n\"\"\n\"y\"");
    EXPECT_EQ(JoinStringList({}, "\n"), "");
}

// ---------------------------------------------------------------------------
// The writer
// ---------------------------------------------------------------------------

class OprWriteTest : public OprFileTest {
protected:
    void SetUp() override {
        OprFileTest::SetUp();
        // Freed by OprFileTest::TearDown, which this class does not override. It has to exist
        // before MakeSymKey and deviceNameParts are used below.
        g_extractionStore = new CCadHelper(false);
        coil = g_extractionStore->MakeSymKey("/dwg/sheet1.dwg", "1A2B");
        g_extractionStore->deviceNameParts[coil] = DeviceNameParts{"P1", "U2", "K1", ""};
        button = g_extractionStore->MakeSymKey("C:\\dwg\\sheet2.dwg", "3C");
        g_extractionStore->deviceNameParts[button] = DeviceNameParts{"", "", "PB1", ""};
        // Ids count per first word in this order: PS2 R-S becomes PS2-1, PS3 R-S-T becomes PS3-1
        // and PS2 U-V becomes PS2-2.
        for (const char* name : {"PS2 R-S", "PS3 R-S-T", "PS2 U-V"}) addSource(name);
        // A source operation has an empty key and is named by its source; an element operation is
        // found by its key. The third entry names no source, so its id field must stay empty in
        // the file.
        log = {
            {SymKey{}, "ON", "PS2 R-S", 0, 0.01, "電源"},
            {coil, "CLOSEのまま維持", "PS2 U-V", 3, 0.01, "コイル"},
            {button, "CLOSE", "", 3, 0.01, "押釦"},
        };
    }
    void addSource(const std::string& name) {
        // owned keeps the objects alive and sources holds plain pointers to them; the objects stay
        // put when the vector of unique_ptr grows. A test may therefore clear sources alone.
        owned.push_back(std::make_unique<CDengen>());
        owned.back()->name = name;
        sources.push_back(owned.back().get());
    }

    std::vector<std::unique_ptr<CDengen>> owned;
    std::vector<CDengen*> sources;
    OperationLog log;
    SymKey coil, button;
};

// Definitions are in the order of their ids, not of sources, so PS2-2 stands before PS3-1. The
// heads start with a semicolon, which makes them comments to the reader; the last line has no line
// end.
const char* const kWritten =
    ";電源\t相\t線番\n"
    "PS2-1\tPS2\tR-S\n"
    "PS2-2\tPS2\tU-V\n"
    "PS3-1\tPS3\tR-S-T\n"
    "\n"
    ";電源\t盤No\t装置ユニット\t器具番号\t種別\t状態\t操作間隔\tイベント間隔\tページ名\tハンドル\n"
    "PS2-1\t\t\t\t電源\tON\t0.000000\t0.010000\t\t\n"
    "PS2-2\tP1\tU2\tK1\tコイル\tCLOSEのまま維持\t3.000000\t0.010000\tsheet1\t1A2B\n"
    "\t\t\tPB1\t押釦\tCLOSE\t3.000000\t0.010000\tsheet2\t3C";

TEST_F(OprWriteTest, TextOfASmallLog) {
    EXPECT_EQ(FormatOprFileText(sources, log), kWritten);
}

TEST_F(OprWriteTest, EachEntryNamesTheDrawingOfItsOwnSymbol) {
    // Entries of two drawings in turn, a source's (no drawing) between them.
    log = {{coil, "ON", "", 1, 0.01, "コイル"},   {coil, "OFF", "", 2, 0.01, "コイル"},
           {button, "CLOSE", "", 3, 0.01, "押釦"}, {SymKey{}, "OFF", "PS2 R-S", 4, 0.01, "電源"},
           {coil, "ON", "", 5, 0.01, "コイル"},   {button, "OPEN", "", 6, 0.01, "押釦"}};
    const std::string text = FormatOprFileText(sources, log);
    std::vector<std::string> pages;
    // Goes from line feed to line feed, starting at the head line. The page name is the field
    // before the last, so it lies between the last two tabs of a line; the final line has no line
    // feed and runs to the end of the text.
    for (std::size_t at = text.find(";電源\t盤No"); (at = text.find('\n', at)) != std::string::npos; ++at) {
        const std::size_t end = text.find('\n', at + 1);
        const std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        const std::size_t last = line.rfind('\t');
        const std::size_t before = line.rfind('\t', last - 1);
        pages.push_back(line.substr(before + 1, last - before - 1));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"sheet1", "sheet1", "sheet2", "", "sheet1", "sheet2"}));
}

TEST_F(OprWriteTest, EachEntryNamesItsOwnSymbolWhateverTheOrderOfTheLog) {
    // Symbols of two drawings made in one order and logged in another, some
    // more than once and apart, one without name parts and a source between.
    std::vector<SymKey> keys;
    for (int i = 0; i < 6; ++i) {
        keys.push_back(g_extractionStore->MakeSymKey(i % 2 ? "/dwg/b.dwg" : "/dwg/a.dwg", "H" + std::to_string(i)));
        // Symbol 4 gets no name parts, so its device number must come out empty and not as that of
        // the entry before it.
        if (i != 4) g_extractionStore->deviceNameParts[keys.back()] = DeviceNameParts{"", "", "D" + std::to_string(i), ""};
    }
    const int order[] = {5, 0, 3, 3, 4, -1, 1, 5, 2, 0, 4, 5};
    log.clear();
    std::vector<std::string> expected;
    for (int i : order) {
        // -1 marks the source entry. The test for it must come before the index, since -1 as a
        // size_t would reach far outside keys.
        log.push_back({i < 0 ? SymKey{} : keys[static_cast<std::size_t>(i)], "ON", i < 0 ? "PS2 R-S" : "", 1, 0.01, "x"});
        expected.push_back(i < 0 || i == 4 ? "" : "D" + std::to_string(i));
    }
    const std::string text = FormatOprFileText(sources, log);
    std::vector<std::string> devices;
    for (std::size_t at = text.find(";電源\t盤No"); (at = text.find('\n', at)) != std::string::npos; ++at) {
        std::size_t field = at + 1;
        for (int f = 0; f < 3; ++f) field = text.find('\t', field) + 1;
        devices.push_back(text.substr(field, text.find('\t', field) - field));
    }
    EXPECT_EQ(devices, expected);
}

TEST_F(OprWriteTest, EachEntryGivesItsOwnStepAndInterval) {
    // Repeats, a negative zero after a zero, and a change of one number while
    // the other stays.
    const std::pair<double, double> numbers[] = {{0, 0.01}, {0, 0.01}, {-0.0, 0.01}, {3, 0.01},
                                                 {3, 0.02}, {3, 0.02}, {0.5, 0.02}, {0.5, 0.01}};
    // -0.0 == 0.0 is true, yet the texts differ in the sign; a writer that kept the last text for
    // as long as the number compares equal would fail at the third entry.
    const std::pair<const char*, const char*> texts[] = {
        {"0.000000", "0.010000"}, {"0.000000", "0.010000"}, {"-0.000000", "0.010000"}, {"3.000000", "0.010000"},
        {"3.000000", "0.020000"}, {"3.000000", "0.020000"}, {"0.500000", "0.020000"}, {"0.500000", "0.010000"}};
    log.clear();
    for (const auto& [step, interval] : numbers) log.push_back({coil, "ON", "", step, interval, "コイル"});
    const std::string text = FormatOprFileText(sources, log);
    std::size_t at = text.find(";電源\t盤No");
    for (const auto& [step, interval] : texts) {
        at = text.find('\n', at) + 1;
        // find gives npos when no line is left, and npos + 1 wraps to 0, so this catches a missing
        // line.
        ASSERT_NE(at, 0u);
        std::size_t field = at;
        for (int k = 0; k < 6; ++k) field = text.find('\t', field) + 1;
        const std::size_t tab = text.find('\t', field);
        EXPECT_EQ(text.substr(field, tab - field), step);
        EXPECT_EQ(text.substr(tab + 1, text.find('\t', tab + 1) - tab - 1), interval);
    }
}

TEST_F(OprWriteTest, FileIsTheTextWithCrLfLineEndsInTheCodePage) {
    ASSERT_TRUE(os::SetUserCodePage("CP932"));
    ASSERT_TRUE(WriteOprFile(path, sources, log));
    std::string expected = kWritten;
    std::string crlf;
    for (char ch : expected) {
        if (ch == '\n') crlf += '\r';
        crlf += ch;
    }
    EXPECT_EQ(ReadBytes(path), os::EncodeText(crlf, "CP932"));
}

TEST_F(OprWriteTest, SourcesWithoutTwoWordsGetNoIdAndEmptyLogWritesOnlyTheHeads) {
    sources.clear();
    // PS2 has no second word and in the next name the second word is empty, so neither gets an id
    // or a definition line; the null pointer is passed over as well.
    addSource("PS2");
    addSource("PS2 ");
    addSource("PS3 R-S-T");
    sources.push_back(nullptr);
    EXPECT_EQ(FormatOprFileText(sources, {}),
              ";電源\t相\t線番\nPS3-1\tPS3\tR-S-T\n\n"
              ";電源\t盤No\t装置ユニット\t器具番号\t種別\t状態\t操作間隔\tイベント間隔\tページ名\tハンドル");
    const std::string text = FormatOprFileText(sources, {{SymKey{}, "ON", "PS2", 1, 0.01, "電源"}});
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "\t\t\t\t電源\tON\t1.000000\t0.010000\t\t");
}

TEST_F(OprWriteTest, IdsAreSortedAsTextsBeyondNine) {
    sources.clear();
    for (int i = 0; i < 10; ++i) addSource("PS2 L" + std::to_string(i) + "-N");
    const std::string text = FormatOprFileText(sources, {});
    // npos is larger than the text's size, so the comparison holds just when the ids stand in this
    // order. As texts, PS2-10 sorts before PS2-2, because the character 1 comes before 2.
    EXPECT_LT(text.find("PS2-1\tPS2\tL0-N\nPS2-10\tPS2\tL9-N\nPS2-2\t"), text.size()) << text;
}

TEST_F(OprWriteTest, RoundTripGivesTheLoggedOperations) {
    // The name is split at its first space into PS2 and R 1-S, then joined again on reading, so
    // the further space survives the trip. This fourth source gets the id PS2-3.
    addSource("PS2 R 1-S"); // a line-number text with a space
    log.push_back({SymKey{}, "OFF", "PS2 R 1-S", 5, 0.01, "電源"});
    ASSERT_TRUE(WriteOprFile(path, sources, log));
    const OprReadResult result = ReadOprFile(path, folder, queue, errors);
    EXPECT_EQ(result.status, OprReadStatus::Complete);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "PS2 R-S||電源|ON|0|0.01|||-",
                            "PS2 U-V|P1/U2/K1|コイル|CLOSEのまま維持|3|0.01|sheet1|1A2B|-",
                            "|PB1|押釦|CLOSE|3|0.01|sheet2|3C|-",
                            "PS2 R 1-S||電源|OFF|5|0.01|||-",
                        }));
    // The definition of each source id is the source's name again.
    EXPECT_EQ(queue[3].sourceDefinition, sources[3]->name);
}

TEST_F(OprWriteTest, SavingTwiceWritesTheSameBytesAndLeavesTheLogAlone) {
    log.push_back({coil, "元に戻す", "PS2 U-V", 7, 0.01, "コイル"});
    const OperationLog before = log;
    int written = 0;
    ASSERT_TRUE(SaveOprFile(path, sources, log, [&] { ++written; }));
    const std::string first = ReadBytes(path);
    ASSERT_TRUE(SaveOprFile(path, sources, log, [&] { ++written; }));
    EXPECT_EQ(ReadBytes(path), first);
    EXPECT_EQ(written, 2);
    ASSERT_EQ(log.size(), before.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].key, before[i].key);
        EXPECT_EQ(log[i].operation, before[i].operation);
        EXPECT_EQ(log[i].page, before[i].page);
        EXPECT_EQ(log[i].step, before[i].step) << "entry " << i;
        EXPECT_EQ(log[i].interval, before[i].interval);
        EXPECT_EQ(log[i].kind, before[i].kind);
    }
    EXPECT_EQ(commandLine.text(), "\nThe operation file has been saved.\nThe operation file has been saved.");
    // The steps are written as logged, not summed.
    EXPECT_NE(first.find("\t元に戻す\t7.000000\t"), std::string::npos);
}

TEST_F(OprWriteTest, FailedSaveReportsFalseAndLeavesWhatIsThere) {
    int written = 0;
    EXPECT_FALSE(SaveOprFile(tmp.file("no-folder/x.opr"), sources, log, [&] { ++written; }));
    // A folder standing where the file should be stays as it is.
    const std::string folderPath = tmp.file("taken.opr");
    std::filesystem::create_directory(folderPath);
    WriteBytes(folderPath + "/inside", "kept");
    EXPECT_FALSE(SaveOprFile(folderPath, sources, log, [&] { ++written; }));
    EXPECT_EQ(ReadBytes(folderPath + "/inside"), "kept");
    EXPECT_EQ(written, 0);
    EXPECT_EQ(commandLine.text(), "");
    // The iterator does not go into subfolders, so the one entry is taken.opr itself; a temporary
    // file left behind by a failed save would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 1); // no temporary left
}

// ---------------------------------------------------------------------------
// The start of a replay
// ---------------------------------------------------------------------------

TEST_F(OprWriteTest, ReplayStartsFromAnEmptyQueueAndAnEmptyLog) {
    ASSERT_TRUE(WriteOprFile(path, sources, log));
    queue.push_back(OprEvent{});
    OperationLog running = log;
    // The folder is passed without adding a slash, so the function has to join the file name
    // itself; the events carry the folder as given.
    const OprReadResult result = LoadOprFileForReplay(tmp.path(), queue, running, errors);
    EXPECT_EQ(result.status, OprReadStatus::Complete);
    EXPECT_EQ(queue.size(), 3u);
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(queue[0].folder, tmp.path());
}

TEST_F(OprWriteTest, ReplayWithoutEventsKeepsTheLog) {
    OperationLog running = log;
    queue.push_back(OprEvent{});
    // With no file the queue is emptied all the same, while the log stays.
    EXPECT_EQ(LoadOprFileForReplay(folder, queue, running, errors).status, OprReadStatus::NotOpened);
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(running.size(), 3u);
    // Read to its end but without events: the log is cleared when there is something to replay,
    // not just because the read succeeds.
    WriteBytes(path, ";nothing\n");
    const OprReadResult result = LoadOprFileForReplay(folder, queue, running, errors);
    EXPECT_EQ(result.status, OprReadStatus::Complete);
    EXPECT_FALSE(result.hasEvents);
    EXPECT_EQ(running.size(), 3u);
}

TEST_F(OprWriteTest, StoppedReadIsFlaggedForTheReplay) {
    WriteBytes(path, kDef + kFull + "\nPS4-1\t\t\t\t電源\tON\n");
    OperationLog running = log;
    const OprReadResult result = LoadOprFileForReplay(folder, queue, running, errors);
    EXPECT_TRUE(result.stopped());
    EXPECT_TRUE(result.hasEvents);
    EXPECT_EQ(result.stopLine, 3);
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_EQ(commandLine.text(), "\n" + path + ": 電源定義部に定義のない電源ID(PS4-1)です(3行目)");
}

} // namespace
