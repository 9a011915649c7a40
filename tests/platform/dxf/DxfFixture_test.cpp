// Files written by an independent DXF library (ezdxf): the reader must take
// them apart and the writer must put them together again byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cad/dxf/DxfFile.h"
#include "platform/cad/dxf/DxfNumbers.h"
#include "platform/cad/dxf/DxfTagReader.h"
#include "platform/cad/dxf/DxfTagWriter.h"
#include "support/LineEnds.h"

namespace {

using namespace dxf;

std::string Fixture(const char* name) { return std::string(TORVIK_SOURCE_DIR) + "/tests/fixtures/dxf/" + name; }

using torvik_test::ToCrLf;

// The value of a header variable, or empty.
std::string Header(const std::vector<Tag>& tags, std::string_view name) {
    for (std::size_t i = 0; i + 1 < tags.size(); ++i) {
        if (tags[i].code == 9 && tags[i].value == name) return std::string(tags[i + 1].value);
    }
    return {};
}

struct FixtureCase {
    const char* file;
    const char* acadver;
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureTest, ReadsAndRewritesByteForByte) {
    const std::string lf = ReadWholeFile(Fixture(GetParam().file));
    for (const std::string& text : {lf, ToCrLf(lf)}) {
        TagReader reader(text, GetParam().file);
        std::vector<Tag> tags;
        Tag t;
        while (reader.next(t)) tags.push_back(t);
        ASSERT_GT(tags.size(), 100u);
        EXPECT_EQ(tags.front().code, 0);
        EXPECT_EQ(tags.front().value, "SECTION");
        EXPECT_EQ(tags.back().code, 0);
        EXPECT_EQ(tags.back().value, "EOF");
        EXPECT_EQ(Header(tags, "$ACADVER"), GetParam().acadver);
        // The last value line is the file's last line.
        EXPECT_EQ(tags.back().line + 1u, static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')));

        // Slices and rewriting each tag from its value give the text back.
        std::string sliced, written;
        TagWriter writer(written, reader.lineEnd());
        for (const Tag& tag : tags) {
            sliced += text.substr(tag.begin, tag.end - tag.begin);
            writer.tag(tag.code, tag.value);
        }
        EXPECT_EQ(sliced, text);
        EXPECT_EQ(written, text);

        // Every number-typed value parses as its type says.
        for (const Tag& tag : tags) {
            int type = GroupCodeValueType(tag.code);
            if (IsRealValueType(type)) {
                double v;
                EXPECT_TRUE(ParseReal(tag.value, v)) << tag.line << ": " << tag.value;
            } else if (IsIntValueType(type)) {
                long long v;
                EXPECT_TRUE(ParseInt(tag.value, v)) << tag.line << ": " << tag.value;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ezdxf, FixtureTest,
                         ::testing::Values(FixtureCase{"ezdxf_r12.dxf", "AC1009"},
                                           FixtureCase{"ezdxf_r2018.dxf", "AC1032"}),
                         [](const auto& info) { return std::string(info.param.acadver); });

}  // namespace
