/*
 * Checks the text that TagWriter appends to a caller's string, byte for byte and by reading it
 * back through TagReader. Each tag becomes a code line and a value line, both closed by the
 * writer's line end, which is CRLF unless another is given. Raw text goes through unchanged, so
 * slices found by a reader can be mixed with newly written tags.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cad/dxf/DxfTagReader.h"
#include "platform/cad/dxf/DxfTagWriter.h"

namespace {

using dxf::Tag;
using dxf::TagReader;
using dxf::TagWriter;

// Codes are right-aligned to three columns, sign included (-1 gives " -1"), and wider ones such as
// 1001 are not cut. Whole reals keep a decimal point: 10.0, not 10.
TEST(TagWriter, CodeColumnsAndValues) {
    std::string out;
    TagWriter w(out);
    w.tag(0, "SECTION");
    w.tag(10, 1.5);
    w.tag(20, 10.0);
    w.tag(70, 4);
    w.tag(100, "AcDbEntity");
    w.tag(160, 123456789012345LL);
    w.tag(1001, "ACAD");
    w.tag(1071, -7);
    w.tag(-1, "X");
    w.tag(1, "  spaced  ");
    w.tag(1, "");
    EXPECT_EQ(out,
              "  0\r\nSECTION\r\n"
              " 10\r\n1.5\r\n"
              " 20\r\n10.0\r\n"
              " 70\r\n4\r\n"
              "100\r\nAcDbEntity\r\n"
              "160\r\n123456789012345\r\n"
              "1001\r\nACAD\r\n"
              "1071\r\n-7\r\n"
              " -1\r\nX\r\n"
              "  1\r\n  spaced  \r\n"
              "  1\r\n\r\n");
}

TEST(TagWriter, LfLineEndAndOtherIntegerTypes) {
    // The initial text must survive, since the writer appends and does not clear.
    std::string out = "kept";
    TagWriter w(out, "\n");
    EXPECT_EQ(w.lineEnd(), "\n");
    w.tag(90, 3000000000u);
    w.tag(160, static_cast<unsigned long long>(18446744073709551615ULL));
    w.tag(90, 5L);
    w.tag(290, true);
    w.tag(40, 1e20);
    w.raw("  0\nEOF\n");
    EXPECT_EQ(out, "kept 90\n3000000000\n160\n18446744073709551615\n 90\n5\n290\n1\n 40\n1.0E+20\n  0\nEOF\n");
}

TEST(TagWriter, LineBreakInValueIsRefused) {
    std::string out;
    TagWriter w(out);
    w.tag(0, "TEXT");
    std::string before = out;
    EXPECT_THROW(w.tag(1, "two\nlines"), std::invalid_argument);
    EXPECT_THROW(w.tag(1, "cr\r"), std::invalid_argument);
    // A refused value must leave no code line behind, or every later pair would shift.
    EXPECT_EQ(out, before);
}

TEST(TagWriter, OutputReadsBackToTheSameTags) {
    for (const char* le : {"\r\n", "\n"}) {
        std::string out;
        TagWriter w(out, le);
        w.tag(0, "LINE");
        w.tag(8, " layer with spaces ");
        w.tag(10, 0.1);
        w.tag(62, 256);
        w.tag(1000, "");
        TagReader r(out, "w.dxf");
        EXPECT_EQ(r.lineEnd(), le);
        std::vector<Tag> tags;
        Tag t;
        while (r.next(t)) tags.push_back(t);
        ASSERT_EQ(tags.size(), 5u);
        EXPECT_EQ(tags[0].code, 0);
        EXPECT_EQ(tags[1].value, " layer with spaces ");
        EXPECT_EQ(tags[2].value, "0.1");
        EXPECT_EQ(tags[3].code, 62);
        EXPECT_EQ(tags[3].value, "256");
        EXPECT_EQ(tags[4].code, 1000);
        EXPECT_EQ(tags[4].value, "");
        // The empty last value still has its own line end, which the tag's slice includes.
        EXPECT_EQ(tags[4].end, out.size());
    }
}

TEST(TagWriter, RawCopiesASliceVerbatim) {
    std::string original = "  0\r\nLINE\r\n  8\r\n0\r\n  0\nCIRCLE\n";
    TagReader r(original, "o.dxf");
    Tag a, b;
    ASSERT_TRUE(r.next(a));
    ASSERT_TRUE(r.next(b));
    std::string out;
    TagWriter w(out, "\n");
    // Bytes 0 to 19 keep their CRLF although this writer ends lines with LF.
    w.raw(std::string_view(original).substr(a.begin, b.end - a.begin));
    w.tag(0, "CIRCLE");
    EXPECT_EQ(out, original);
}

}  // namespace
