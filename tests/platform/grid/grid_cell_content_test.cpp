// A cell's content: its text kept inline up to kInlineText bytes, a longer
// text, a tag or a border of its own in a block apart; each step checked
// against plain strings, and the content copied, moved and copied over
// cells of a grid.

#include "GridFixture.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Plain {
    std::string text, tag;
    SpreadBorder border;
};

void ExpectSame(const SpreadCellContent& c, const Plain& p, const std::string& where) {
    EXPECT_EQ(c.Text(), p.text) << where;
    EXPECT_EQ(c.TextEmpty(), p.text.empty()) << where;
    EXPECT_EQ(c.Tag(), p.tag) << where;
    EXPECT_EQ(c.TagEmpty(), p.tag.empty()) << where;
    EXPECT_TRUE(c.Border() == p.border) << where;
}

struct Step {
    enum Kind { Text, Tag, Border } kind;
    std::string value;
    SpreadBorder border{};
};

const std::string kEleven = "ABCDEFGHIJK";                   // the longest inline text
const std::string kTwelve = "ABCDEFGHIJKL";                  // the shortest that is not
const std::string kWithNul = std::string("K1\0tail", 7);     // a NUL kept as a byte
const std::string kLongNul = std::string("a\0b\0c\0d\0e\0f\0g", 13);
const SpreadBorder kBox{16, 1, 0x112233};

}  // namespace

TEST(GridCellContent, EveryStepReadsAsPlainStringsWouldAndSoDoItsCopies) {
    const std::vector<std::vector<Step>> cases = {
        {{Step::Text, kEleven}, {Step::Text, kTwelve}, {Step::Text, kEleven}, {Step::Text, ""}},
        {{Step::Text, kWithNul}, {Step::Text, kLongNul}, {Step::Text, kWithNul}},
        {{Step::Text, kTwelve + kTwelve}, {Step::Text, kTwelve + "x"}, {Step::Text, kTwelve}, {Step::Text, kTwelve + "yz"},
         {Step::Text, kLongNul}},
        {{Step::Text, "0"}, {Step::Tag, "tag"}, {Step::Text, kTwelve}, {Step::Tag, ""}, {Step::Text, "1"}},
        {{Step::Tag, "only a tag"}, {Step::Text, "x"}, {Step::Tag, ""}, {Step::Text, ""}},
        {{Step::Text, "ON"}, {Step::Border, "", kBox}, {Step::Text, kTwelve + kTwelve}, {Step::Border, "", {}}},
        {{Step::Border, "", {}}, {Step::Tag, ""}, {Step::Text, kEleven}},
        {{Step::Text, kTwelve}, {Step::Tag, "t"}, {Step::Border, "", kBox}, {Step::Tag, ""}, {Step::Text, ""},
         {Step::Border, "", {}}, {Step::Text, kEleven}},
    };
    for (std::size_t n = 0; n < cases.size(); ++n) {
        SpreadCellContent c;
        Plain p;
        ExpectSame(c, p, "case " + std::to_string(n) + " fresh");
        for (std::size_t k = 0; k < cases[n].size(); ++k) {
            const Step& s = cases[n][k];
            if (s.kind == Step::Text) {
                c.SetText(s.value);
                p.text = s.value;
            } else if (s.kind == Step::Tag) {
                c.SetTag(s.value);
                p.tag = s.value;
            } else {
                c.SetBorder(s.border);
                p.border = s.border;
            }
            const std::string where = "case " + std::to_string(n) + " step " + std::to_string(k);
            ExpectSame(c, p, where);

            SpreadCellContent copy(c);
            ExpectSame(copy, p, where + " copied");
            copy.SetText("changed in the copy");
            copy.SetTag("copy's tag");
            ExpectSame(c, p, where + " after its copy changed");

            SpreadCellContent assigned;
            assigned.SetText(kTwelve + "before");
            assigned = c;
            ExpectSame(assigned, p, where + " assigned over a long text");

            SpreadCellContent moved(std::move(assigned));
            ExpectSame(moved, p, where + " moved");
            ExpectSame(assigned, Plain{}, where + " moved from");
            SpreadCellContent target;
            target.SetTag("dropped");
            target = std::move(moved);
            ExpectSame(target, p, where + " move-assigned");
        }
    }
}

TEST(GridCellContent, ATextSetFromItsOwnBytesIsKept) {
    for (const std::string& start : {kEleven, kTwelve + kTwelve}) {
        SpreadCellContent c;
        c.SetText(start);
        c.SetText(c.Text().substr(1));
        EXPECT_EQ(c.Text(), start.substr(1)) << start;
        c.SetText(c.Text());
        EXPECT_EQ(c.Text(), start.substr(1)) << start;
    }
    SpreadCellContent c;
    c.SetText(kTwelve);
    c.SetText(c.Text().substr(0, 3));   // back inline from the piece it is read from
    EXPECT_EQ(c.Text(), "ABC");
    c.SetText(kTwelve + kTwelve);
    c.SetText(c.Text().substr(5, 14));   // a shorter long text from its own bytes, in place
    EXPECT_EQ(c.Text(), (kTwelve + kTwelve).substr(5, 14));
}

// Every inline length written over every inline length, from a text apart
// and from every part of the cell's own text (the parts overlap what they
// are written over, either way): the text reads as the plain string does.
TEST(GridCellContent, EveryShortTextOverEveryShortTextFromAnywhereIsKept) {
    for (std::size_t before = 0; before <= kEleven.size(); ++before) {
        const std::string old = kEleven.substr(0, before);
        for (std::size_t n = 0; n <= SpreadCellContent::kInlineText; ++n) {
            SpreadCellContent c;
            c.SetText(old);
            const std::string apart = std::string("0123456789ab").substr(0, n);
            c.SetText(apart);
            ASSERT_EQ(c.Text(), apart) << before << " " << n;
            for (std::size_t from = 0; from + n <= before; ++from) {
                SpreadCellContent own;
                own.SetText(old);
                own.SetText(own.Text().substr(from, n));
                ASSERT_EQ(own.Text(), old.substr(from, n)) << before << " " << n << " from " << from;
                ASSERT_EQ(own.TextEmpty(), n == 0);
            }
        }
    }
    // A short text over a long one and over a text with a tag.
    SpreadCellContent c;
    c.SetText(kTwelve);
    c.SetText("abc");
    EXPECT_EQ(c.Text(), "abc");
    c.SetTag("t");
    c.SetText("0123456");
    EXPECT_EQ(c.Text(), "0123456");
    EXPECT_EQ(c.Tag(), "t");
}

TEST_F(GridTest, LongTextsTagsAndBordersGoWithTheirCellsThroughCopiesAndShifts) {
    const std::string longText = "a text far longer than a cell keeps inline";
    grid->SetText(1, 1, longText);
    grid->SetTag(1, 1, "tag of (1,1)");
    grid->SetText(2, 1, kEleven);
    grid->SetBorder(2, 1, kBox);
    grid->SetText(3, 1, kWithNul);

    ASSERT_TRUE(SSCopyRange(hwnd, 1, 1, 3, 1, 1, 3));
    for (int row : {1, 3}) {
        EXPECT_EQ(grid->Text(1, row), longText) << row;
        EXPECT_EQ(grid->Tag(1, row), "tag of (1,1)") << row;
        EXPECT_EQ(grid->Text(2, row), kEleven) << row;
        EXPECT_TRUE(grid->Format(2, row).border == kBox) << row;
        EXPECT_EQ(grid->Text(3, row), kWithNul) << row;
    }
    grid->SetText(1, 3, "short");
    EXPECT_EQ(grid->Text(1, 1), longText) << "the copy is a cell of its own";
    EXPECT_EQ(grid->Tag(1, 3), "tag of (1,1)") << "a text set keeps the tag";

    ASSERT_TRUE(SSInsRowRange(hwnd, 1, 1, 3, 1));
    EXPECT_EQ(grid->Text(1, 2), longText);
    EXPECT_EQ(grid->Tag(1, 2), "tag of (1,1)");
    EXPECT_TRUE(grid->Format(2, 2).border == kBox);
    EXPECT_EQ(grid->Text(1, 1), "");
    EXPECT_EQ(grid->Tag(1, 1), "");

    char buffer[64] = {};
    EXPECT_EQ(SSGetData(hwnd, 1, 2, buffer, sizeof buffer), static_cast<int>(longText.size()));
    EXPECT_STREQ(buffer, longText.c_str());
    EXPECT_EQ(SSGetDataLen(hwnd, 3, 2), static_cast<int>(kWithNul.size()));
}
