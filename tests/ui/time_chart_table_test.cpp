// The time-chart table's rows and fields, and the marks block the viewer
// fills for WELKO_TORVIK_UTIL.
#include "ui/timechart/TimeChartMarksBlock.h"
#include "ui/timechart/TimeChartTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of the legend table: the element kind, its tab-separated position names and the expected
// legend. The position names are filled in just for the kind 4 cases.
struct LegendCase {
    std::uint16_t kind;
    const char* positions;
    const char* legend;
};

class LegendTable : public ::testing::TestWithParam<LegendCase> {};

TEST_P(LegendTable, LegendByKind) {
    EXPECT_EQ(ElementLegend(GetParam().kind, GetParam().positions), GetParam().legend);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegendTable,
    ::testing::Values(LegendCase{1, "", "CLOSE,OPEN"},                 // contact
                      LegendCase{8, "", "CLOSE,OPEN"},                 // terminal / button coil
                      LegendCase{9, "", "CLOSE,OPEN"},
                      LegendCase{2, "", "ON,OFF"},                     // coil
                      LegendCase{32, "", "ON,OFF"},                    // load
                      LegendCase{4, "A\tB", "B,A"},                    // two positions: swapped
                      LegendCase{4, "A\tB\tC", "B,OFF,C"},             // first dropped, ",OFF," between
                      LegendCase{4, "L\tC\tR\tX", "C,OFF,R,OFF,X"},
                      LegendCase{4, "ONLY", "ONLY"}));                 // one position unchanged

// The history is one string whose items are separated by tabs, unlike the fields, which come as a
// list.
TimeChartRow Row(std::vector<std::string> fields, std::string history) { return {std::move(fields), std::move(history)}; }

// The tabs inside the history stay as separators, so seven fields and two history items give nine
// columns. Empty fields keep their column, and no newline follows the last row.
TEST(TimeChartTable, PlainFormIsTabSeparatedWithOneFieldPerHistoryItem) {
    const std::vector<TimeChartRow> rows{
        Row({"1", "Sheet 1", "", "", "PS2 a-b", "電源", "ON,OFF"}, "0.00,OFF\t1.50,ON"),
        Row({"1", "Sheet 1", "P1", "U2", "K1", "Coil", "ON,OFF"}, "0.00,OFF\t2.01,ON")};
    EXPECT_EQ(JoinTimeChartRows(rows, false),
              "1\tSheet 1\t\t\tPS2 a-b\t電源\tON,OFF\t0.00,OFF\t1.50,ON\n"
              "1\tSheet 1\tP1\tU2\tK1\tCoil\tON,OFF\t0.00,OFF\t2.01,ON");
}

// Each field is put in quotes and a quote inside it is doubled, so the comma and the line break
// can stay as they are.
TEST(TimeChartTable, QuotedFormKeepsCommasQuotesAndLineBreaksInsideTheirField) {
    const std::vector<TimeChartRow> rows{Row({"1", "Sheet \"A\", left", "", "", "K\n1", "Coil", "ON,OFF"}, "0.00,OFF")};
    EXPECT_EQ(JoinTimeChartRows(rows, true),
              "\"1\",\"Sheet \"\"A\"\", left\",\"\",\"\",\"K\n1\",\"Coil\",\"ON,OFF\",\"0.00,OFF\"");
}

// Each separator character becomes one blank, so the pair \r\n leaves two: "K\r\n1" turns into "K
// 1".
TEST(TimeChartTable, PlainFormTurnsSeparatorsInsideAFieldIntoBlanks) {
    const std::vector<TimeChartRow> rows{Row({"1", "Sheet\t1", "", "", "K\r\n1", "Coil", "ON,OFF"}, "0.00,OFF")};
    const std::string text = JoinTimeChartRows(rows, false);
    EXPECT_EQ(text, "1\tSheet 1\t\t\tK  1\tCoil\tON,OFF\t0.00,OFF");
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one row stays one line";
}

// Rows count as duplicates by their seven fields, whatever their histories say. Of the two K1 rows
// the first is written with its 1.00,ON, and the 3.00,ON of the second is lost.
TEST(TimeChartTable, DuplicateRowsComeOnce) {
    const std::vector<TimeChartRow> rows{
        Row({"1", "S", "", "", "K1", "Coil", "ON,OFF"}, "0.00,OFF\t1.00,ON"),
        Row({"1", "S", "", "", "K1", "Coil", "ON,OFF"}, "0.00,OFF\t3.00,ON"), // same fields 1-7: the first stays
        Row({"1", "S", "", "", "K2", "Coil", "ON,OFF"}, "0.00,OFF")};
    EXPECT_EQ(JoinTimeChartRows(rows, false),
              "1\tS\t\t\tK1\tCoil\tON,OFF\t0.00,OFF\t1.00,ON\n1\tS\t\t\tK2\tCoil\tON,OFF\t0.00,OFF");
}

TEST(TimeChartTable, ARowThatIsPartOfALongerRowIsStillWritten) {
    // "K1" is the beginning of "K10": a search in the text built so far
    // would find the shorter row inside the longer one and lose it.
    const std::vector<TimeChartRow> rows{Row({"1", "S", "", "", "K10", "Coil", "ON,OFF"}, "0.00,OFF"),
                                         Row({"1", "S", "", "", "K1", "Coil", "ON,OFF"}, "")};
    const std::string text = JoinTimeChartRows(rows, false);
    // An empty history adds no column, so the second row ends at ON,OFF without a trailing tab.
    EXPECT_EQ(text, "1\tS\t\t\tK10\tCoil\tON,OFF\t0.00,OFF\n1\tS\t\t\tK1\tCoil\tON,OFF");
}

// ---- the marks block

class BlockBuilder {
public:
    // Appends four bytes, lowest first. The cast to unsigned makes the shift of a negative count
    // well defined; -1 gives four FF bytes.
    BlockBuilder& Int(std::int32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
        return *this;
    }
    BlockBuilder& Real(double v) {
        std::uint64_t u;
        // Copies the bit pattern of the double so that it can be shifted out lowest byte first,
        // whatever the byte order of the machine.
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>(u >> (8 * i)));
        return *this;
    }
    // Writes UTF-16 units low byte first, followed by a zero unit. With terminated set to false
    // the text runs straight to whatever comes next, or to the end of the block.
    BlockBuilder& Text(const std::u16string& t, bool terminated = true) {
        for (char16_t c : t) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
        if (terminated) bytes.append(2, '\0');
        return *this;
    }
    // Open to the tests, which append stray bytes or cut the block short.
    std::string bytes;
};

// Shows the layout: a count and four reals for each segment, a count and a handle with a text for
// each annotation, a count and a handle with a colour for each lamp. The second segment takes the
// reals 5 to 8, so its x1 is 5 and its y2 is 8.
TEST(TimeChartMarks, AGoodBlockIsReadWhole) {
    BlockBuilder b;
    b.Int(2).Real(1).Real(2).Real(3).Real(4).Real(5).Real(6).Real(7).Real(8);
    b.Int(2).Text(u"1A2").Text(u"K1 が入").Text(u"1A2").Text(u"last");
    b.Int(1).Text(u"2F").Int(3);
    b.bytes.append(16, '\x55'); // the block may be bigger than what it holds
    TimeChartMarksBlock m;
    std::string why;
    ASSERT_TRUE(ParseTimeChartMarksBlock(b.bytes.data(), b.bytes.size(), m, why)) << why;
    ASSERT_EQ(m.segments.size(), 2u);
    EXPECT_EQ(m.segments[1].x1, 5);
    EXPECT_EQ(m.segments[1].y2, 8);
    ASSERT_EQ(m.annotations.size(), 2u);
    // The block holds UTF-16, while the parsed texts are narrow strings.
    EXPECT_EQ(m.annotations[0].text, "K1 が入");
    EXPECT_EQ(m.annotations[1].text, "last");
    ASSERT_EQ(m.lamps.size(), 1u);
    EXPECT_EQ(m.lamps[0].handle, "2F");
    EXPECT_EQ(m.lamps[0].colour, 3);
}

// Three zero counts, 12 bytes in all, are the smallest block that is accepted.
TEST(TimeChartMarks, EmptyCountsAreAGoodBlock) {
    BlockBuilder b;
    b.Int(0).Int(0).Int(0);
    TimeChartMarksBlock m;
    std::string why;
    EXPECT_TRUE(ParseTimeChartMarksBlock(b.bytes.data(), b.bytes.size(), m, why));
    EXPECT_TRUE(m.segments.empty() && m.annotations.empty() && m.lamps.empty());
}

struct BadBlock {
    const char* name;
    std::string bytes;
    // A piece of text the reported reason must contain; it tells at which part of the block the
    // reading stopped.
    const char* whyHolds;
};

std::vector<BadBlock> BadBlocks() {
    std::vector<BadBlock> cases;
    cases.push_back({"empty", "", "segment count"});
    cases.push_back({"short count", std::string(3, '\0'), "segment count"});
    cases.push_back({"negative segment count", BlockBuilder().Int(-1).Int(0).Int(0).bytes, "segment count"});
    // Two segments need 64 bytes, but only 40 follow the count. The count itself is refused,
    // before a segment is read.
    cases.push_back({"segments past the end", BlockBuilder().Int(2).Real(1).Real(2).Real(3).Real(4).Int(0).Int(0).bytes,
                     "segment count"});
    // At 32 bytes a segment this size does not fit in 32 bits, so the check of the count against
    // the block must not wrap around.
    cases.push_back({"huge segment count", BlockBuilder().Int(0x7FFFFFFF).bytes, "segment count"});
    cases.push_back({"no annotation count", BlockBuilder().Int(0).bytes, "annotation count"});
    cases.push_back({"negative annotation count", BlockBuilder().Int(0).Int(-5).Int(0).bytes, "annotation count"});
    cases.push_back({"unterminated handle", BlockBuilder().Int(0).Int(1).Text(u"1A2", false).bytes, "annotation"});
    cases.push_back({"unterminated text", BlockBuilder().Int(0).Int(1).Text(u"1A2").Text(u"abc", false).bytes,
                     "annotation"});
    // A single byte is left where a two-byte unit is needed.
    cases.push_back({"odd byte after a text", BlockBuilder().Int(0).Int(1).Text(u"1A2").bytes + "x", "annotation"});
    cases.push_back({"no lamp count", BlockBuilder().Int(0).Int(0).bytes, "lamp count"});
    // The three counts take 12 bytes and the handle with its terminator 6, so cutting at 18
    // removes exactly the colour.
    cases.push_back({"lamp without colour", BlockBuilder().Int(0).Int(0).Int(1).Text(u"2F").Int(0).bytes.substr(0, 18),
                     "colour"});
    cases.push_back({"negative lamp count", BlockBuilder().Int(0).Int(0).Int(-2).bytes, "lamp count"});
    return cases;
}

TEST(TimeChartMarks, ABlockThatDoesNotHoldWhatItSaysIsRefusedWhole) {
    for (const BadBlock& c : BadBlocks()) {
        TimeChartMarksBlock m;
        // Starts with a segment in the result, so the test also shows that a refused block empties
        // what was there before.
        m.segments.push_back({});
        std::string why;
        EXPECT_FALSE(ParseTimeChartMarksBlock(c.bytes.data(), c.bytes.size(), m, why)) << c.name;
        EXPECT_NE(why.find(c.whyHolds), std::string::npos) << c.name << ": " << why;
        EXPECT_TRUE(m.segments.empty() && m.annotations.empty() && m.lamps.empty()) << c.name << ": nothing half-read";
    }
}

TEST(TimeChartMarks, ReadsStayWithinTheGivenSize) {
    // A good block told shorter than it is: the reader must stop at the size.
    BlockBuilder b;
    b.Int(1).Real(1).Real(2).Real(3).Real(4).Int(0).Int(0);
    TimeChartMarksBlock m;
    std::string why;
    // The block has 4 + 32 + 4 + 4 = 44 bytes. Each size from 0 to 43 must be refused although the
    // bytes behind it are valid, and just the full size is accepted.
    for (std::size_t size = 0; size < b.bytes.size(); ++size)
        EXPECT_FALSE(ParseTimeChartMarksBlock(b.bytes.data(), size, m, why)) << size;
    EXPECT_TRUE(ParseTimeChartMarksBlock(b.bytes.data(), b.bytes.size(), m, why));
}

} // namespace
