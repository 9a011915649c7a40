#include <gtest/gtest.h>

#include <charconv>
#include <iterator>
#include <string>
#include <vector>

#include "platform/cad/dxf/DxfTagReader.h"

namespace {

using dxf::DxfError;
using dxf::Tag;
using dxf::TagReader;

struct Expected {
    int code;
    std::string value;
    std::uint32_t line;
};

std::vector<Tag> ReadAll(std::string_view text) {
    TagReader reader(text, "t.dxf");
    std::vector<Tag> tags;
    Tag tag;
    while (reader.next(tag)) tags.push_back(tag);
    return tags;
}

struct TokenCase {
    const char* name;
    std::string text;
    std::vector<Expected> tags;
    std::size_t firstOffset;  // where the first tag starts (past a byte-order mark)
};

const std::vector<TokenCase>& TokenCases() {
    static const std::vector<TokenCase> cases = {
        {"Lf", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n",
         {{0, "SECTION", 1}, {2, "HEADER", 3}, {0, "ENDSEC", 5}, {0, "EOF", 7}}, 0},
        {"CrLf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nEOF\r\n",
         {{0, "SECTION", 1}, {2, "ENTITIES", 3}, {0, "EOF", 5}}, 0},
        {"MixedLineEnds", "  0\r\nLINE\n  8\n0\r\n 10\r\n1.5\n  0\nEOF\r\n",
         {{0, "LINE", 1}, {8, "0", 3}, {10, "1.5", 5}, {0, "EOF", 7}}, 0},
        {"CodeTrimming", "0\nA\n\t 10 \t\n1.0\n1001 \nACAD\n -1\nX\n+5\n1F\n",
         {{0, "A", 1}, {10, "1.0", 3}, {1001, "ACAD", 5}, {-1, "X", 7}, {5, "1F", 9}}, 0},
        {"ValuesKeepSpaces", "  1\n  two  words \t\n  1\r\n trailing \r\n",
         {{1, "  two  words \t", 1}, {1, " trailing ", 3}}, 0},
        {"EmptyValues", "  1\n\n  1\r\n\r\n  3\n   \n  0\nEOF\n",
         {{1, "", 1}, {1, "", 3}, {3, "   ", 5}, {0, "EOF", 7}}, 0},
        {"LastValueWithoutLineEnd", "  0\nSECTION\n  0\nEOF", {{0, "SECTION", 1}, {0, "EOF", 3}}, 0},
        {"BlankAfterLastTag", "  0\nEOF\n\n  \r\n\x1A", {{0, "EOF", 1}}, 0},
        {"ByteOrderMark", "\xEF\xBB\xBF  0\nSECTION\n  0\nEOF\n", {{0, "SECTION", 1}, {0, "EOF", 3}}, 3},
        {"Empty", "", {}, 0},
        {"LongAndSignedCodes", "0000000010\nX\n 0001071 \r\n7\n-5\n-5\n", {{10, "X", 1}, {1071, "7", 3}, {-5, "-5", 5}}, 0},
        {"Utf8Value", "  1\n\xE9\x9B\xBB\xE6\xBA\x90\n", {{1, "\xE9\x9B\xBB\xE6\xBA\x90", 1}}, 0},
    };
    return cases;
}

class TokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTest, CodesValuesAndLines) {
    const TokenCase& c = GetParam();
    std::vector<Tag> tags = ReadAll(c.text);
    ASSERT_EQ(tags.size(), c.tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tags[i].code, c.tags[i].code);
        EXPECT_EQ(tags[i].value, c.tags[i].value);
        EXPECT_EQ(tags[i].line, c.tags[i].line);
    }
}

TEST_P(TokenTest, SlicesReproduceTheText) {
    const TokenCase& c = GetParam();
    std::vector<Tag> tags = ReadAll(c.text);
    std::string joined;
    std::size_t expectBegin = c.firstOffset;
    for (const Tag& t : tags) {
        EXPECT_EQ(t.begin, expectBegin);  // tags are contiguous
        ASSERT_LE(t.end, c.text.size());
        // The value views the text itself, inside the tag's slice.
        EXPECT_GE(t.value.data(), c.text.data() + t.begin);
        EXPECT_LE(t.value.data() + t.value.size(), c.text.data() + t.end);
        joined += c.text.substr(t.begin, t.end - t.begin);
        expectBegin = t.end;
    }
    std::string rest = c.text.substr(expectBegin);
    EXPECT_EQ(c.text.substr(0, c.firstOffset) + joined + rest, c.text);
    // Only trailing blank space is outside the tags.
    EXPECT_EQ(rest.find_first_not_of(" \t\r\n\x1A"), std::string::npos) << rest;
}

INSTANTIATE_TEST_SUITE_P(Texts, TokenTest, ::testing::ValuesIn(TokenCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagReader, SlicesReproduceALargerMixedText) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        const char* le = (i % 3 == 0) ? "\r\n" : "\n";
        text += (i % 7 == 0 ? " 10" : "  8");
        text += le;
        text += (i % 5 == 0 ? std::string() : " v" + std::to_string(i) + " ");
        text += le;
    }
    std::vector<Tag> tags = ReadAll(text);
    ASSERT_EQ(tags.size(), 500u);
    std::string joined;
    for (const Tag& t : tags) joined += text.substr(t.begin, t.end - t.begin);
    EXPECT_EQ(joined, text);
    EXPECT_EQ(tags[499].line, 999u);
    EXPECT_EQ(tags[1].value, " v1 ");
}

struct ErrorCase {
    const char* name;
    std::string text;
    std::uint32_t line;
    std::string message;
};

class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ReaderErrorTest, ThrowsWithFileAndLine) {
    const ErrorCase& c = GetParam();
    TagReader reader(c.text, "dir/drawing.dxf");
    Tag tag;
    try {
        while (reader.next(tag)) {
        }
        FAIL() << "no error";
    } catch (const DxfError& e) {
        EXPECT_EQ(e.file(), "dir/drawing.dxf");
        EXPECT_EQ(e.line(), c.line);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(std::string(e.what()), "dir/drawing.dxf:" + std::to_string(c.line) + ": " + c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, ReaderErrorTest,
    ::testing::Values(
        ErrorCase{"WordAsCode", "  0\nSECTION\n  2\nHEADER\nHEADER\n  9\n  0\nEOF\n", 5, "bad group code 'HEADER'"},
        ErrorCase{"EmptyCodeLine", "  0\nA\n\n  0\n", 3, "bad group code ''"},
        ErrorCase{"BlankCodeLine", "  0\r\nA\r\n   \r\nB\r\n", 3, "bad group code '   '"},
        ErrorCase{"RealAsCode", "  0\nA\n  8\nL\n1.5\nx\n", 5, "bad group code '1.5'"},
        ErrorCase{"TrailingGarbage", "  0\nA\n 10x\n1\n", 3, "bad group code ' 10x'"},
        ErrorCase{"SignOnly", "  0\nA\n -\n1\n", 3, "bad group code ' -'"},
        ErrorCase{"InnerSpace", "  0\nA\n1 0\n1\n", 3, "bad group code '1 0'"},
        ErrorCase{"CodeOverflow", "  0\nA\n99999999999\n1\n", 3, "bad group code '99999999999'"},
        ErrorCase{"CrLfLinesCounted", "  0\r\nA\r\n  1\r\nB\r\n  1\r\nC\r\nX\r\nD\r\n", 7, "bad group code 'X'"},
        ErrorCase{"MissingValueAtEnd", "  0\nSECTION\n  2\n", 3, "missing value after group code 2"},
        ErrorCase{"MissingValueNoLineEnd", "  0\nSECTION\n 10", 3, "missing value after group code 10"},
        ErrorCase{"CarriageReturnInsideAValue", "  0\nA\n  8\nWIRE\rX\n  0\nEOF\n", 4,
                  "carriage return inside the value of group code 8"},
        ErrorCase{"CarriageReturnInsideTheLastValue", "  0\r\nA\r\n  1\r\nB\r\r\n", 4,
                  "carriage return inside the value of group code 1"},
        // What is quoted of a long line is cut to a readable length.
        ErrorCase{"LongCodeLineQuotedInPart", "  0\nA\n" + std::string(5000, '7') + "x\n1\n", 3,
                  "bad group code '" + std::string(80, '7') + "...'"},
        // A lost line shifts the pairing: a value is then read as a code.
        ErrorCase{"ShiftedPairs", "  0\nLINE\n  8\n 10\n1.0\n 20\n2.0\n", 5, "bad group code '1.0'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The group code a code line (up to its '\n') holds by the rule (one '\r'
// before the '\n' dropped, blanks around it, a '+' before it, an integer in
// between), or false where the line is bad.
bool CodeByTheRule(std::string line, int& code) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t b = line.find_first_not_of(" \t"), e = line.find_last_not_of(" \t");
    if (b == std::string::npos) return false;
    std::string s = line.substr(b, e + 1 - b);
    if (s.size() > 1 && s[0] == '+' && s[1] != '-') s.erase(0, 1);
    auto r = std::from_chars(s.data(), s.data() + s.size(), code);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Every code line of up to five bytes over blanks, signs, digits, a letter
// and a carriage return, with LF and CRLF line ends, and a few longer ones:
// the code read is the rule's, and a bad line is an error naming it.
TEST(TagReader, EveryShortCodeLineReadsByTheRule) {
    const std::string alphabet = " \t-+0179a\r";
    std::vector<std::string> lines = {""};
    for (std::size_t length = 1, from = 0; length <= 5; ++length) {
        std::size_t to = lines.size();
        for (std::size_t i = from; i < to; ++i)
            for (char c : alphabet) lines.push_back(lines[i] + c);
        from = to;
    }
    lines.insert(lines.end(), {"1234567", "12345678", "   1001", "  1000 ", "0000007", "9999999", "-999999999",
                               "999999999", "1000000000", "2147483647", "2147483648", "      5", "\t\t\t\t\t\t10"});
    std::size_t good = 0;
    for (const std::string& line : lines) {
        for (const char* le : {"\n", "\r\n"}) {
            const std::string text = line + le + "V" + le + "  0" + le + "EOF" + le;
            int expected = 0;
            const bool ok = CodeByTheRule(line + std::string(le).substr(0, std::string(le).size() - 1), expected);
            TagReader reader(text, "t.dxf");
            Tag tag;
            try {
                ASSERT_TRUE(reader.next(tag));
                ASSERT_TRUE(ok) << "'" << line << "' read as " << tag.code;
                ++good;
                EXPECT_EQ(tag.code, expected) << "'" << line << "'";
                EXPECT_EQ(tag.value, "V") << "'" << line << "'";
                EXPECT_EQ(tag.end, line.size() + 2 * std::string(le).size() + 1) << "'" << line << "'";
                ASSERT_TRUE(reader.next(tag));
                EXPECT_EQ(tag.code, 0);
                EXPECT_EQ(tag.line, 3u);
            } catch (const DxfError& e) {
                EXPECT_FALSE(ok) << "'" << line << "': " << e.what();
                EXPECT_EQ(e.line(), 1u);
                EXPECT_EQ(e.message().rfind("bad group code '", 0), 0u) << e.message();
            }
        }
    }
    EXPECT_GT(good, 1000u);
}

// Code lines that a tag's code line may follow, alike but for a blank, a
// digit, the line end or a bad byte, in an order that repeats for a while
// and then changes (as records of one kind follow each other, then
// another's): each tag reads by the rule, wherever the same or a like code
// line stood before it, and so does the same text read from a seek.
TEST(TagReader, CodeLinesReadByTheRuleWhateverCameBefore) {
    const std::vector<std::string> lines = {"  8", " 10", "100", "1000", "  10", "   8", " 80", "  0", "0",
                                            " 1", "10", "  9", "330", "33", "3", "999999", "1071", "  1"};
    std::uint64_t seed = 2024;
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::size_t>(seed >> 33);
    };
    struct Written {
        int code;
        std::string value;
        std::size_t begin;
    };
    std::string text;
    std::vector<Written> written;
    for (int run = 0; run < 300; ++run) {
        // A pattern of two to five code lines, repeated one to four times.
        std::vector<std::pair<std::string, std::string>> pattern;
        const std::size_t length = 2 + next() % 4;
        for (std::size_t i = 0; i < length; ++i)
            pattern.emplace_back(lines[next() % lines.size()], next() % 3 == 0 ? "\r\n" : "\n");
        const std::size_t repeats = 1 + next() % 4;
        for (std::size_t r = 0; r < repeats; ++r) {
            for (const auto& [line, end] : pattern) {
                int code = 0;
                ASSERT_TRUE(CodeByTheRule(line, code)) << line;
                // Subclass markers of many lengths (one as long as another
                // modulo 16, one empty), each followed by any code line.
                static const char* const kMarkers[] = {"AcDbEntity", "AcDbLine", "AcDbText", "AcDbAttribute",
                                                       "AcDbBlockReference", "", "AcDbPolyline", "AcDb2"};
                const std::string value = code == 100 ? kMarkers[written.size() % std::size(kMarkers)]
                                                      : "v" + std::to_string(written.size() % 1000);
                written.push_back({code, value, text.size()});
                text += line + end + value + end;
            }
        }
    }
    const std::size_t good = text.size();
    text += "  0\nEOF\n";
    auto check = [&](TagReader& reader, std::size_t from) {
        Tag tag;
        for (std::size_t i = from; i < written.size(); ++i) {
            ASSERT_TRUE(reader.next(tag)) << i;
            ASSERT_EQ(tag.code, written[i].code) << i;
            ASSERT_EQ(tag.value, written[i].value) << i;
            ASSERT_EQ(tag.begin, written[i].begin) << i;
            ASSERT_EQ(tag.line, 2 * i + 1) << i;
        }
        ASSERT_TRUE(reader.next(tag));
        EXPECT_EQ(tag.begin, good);
        EXPECT_EQ(tag.value, "EOF");
        EXPECT_FALSE(reader.next(tag));
    };
    TagReader reader(text, "t.dxf");
    check(reader, 0);
    for (std::size_t from : {written.size() / 3, std::size_t(1), written.size() / 2}) {
        reader.seek(written[from].begin, static_cast<std::uint32_t>(2 * from + 1));
        check(reader, from);
    }
    // A code line like the ones before but for a byte reads by the rule
    // too: a bad one is an error on its line.
    for (const char* odd : {" 1O", "  8 ", " 8\r", "1 0", "  -8", " 10x", "+10", "\t10", " 8\t"}) {
        const std::string tail = text.substr(0, good) + odd + "\nV\n" + std::string(40, ' ') + "\n  0\nEOF\n";
        int code = 0;
        const bool ok = CodeByTheRule(odd, code);
        TagReader r(tail, "t.dxf");
        Tag tag;
        for (std::size_t i = 0; i < written.size(); ++i) ASSERT_TRUE(r.next(tag));
        try {
            ASSERT_TRUE(r.next(tag));
            EXPECT_TRUE(ok) << "'" << odd << "' read as " << tag.code;
            EXPECT_EQ(tag.code, code) << odd;
            EXPECT_EQ(tag.value, "V") << odd;
        } catch (const DxfError& e) {
            EXPECT_FALSE(ok) << "'" << odd << "': " << e.what();
            EXPECT_EQ(e.line(), 2 * written.size() + 1) << odd;
        }
    }
}

// Tags far from the end of the text are read in one pass over their bytes,
// those near it byte by byte: every text reads the same followed by more
// tags, and every error is the same.
TEST(TagReader, TextsReadTheSameFollowedByMoreTags) {
    const std::string more = "999\ncomment " + std::string(40, 'x') + "\n  0\nEOF\n";
    for (const TokenCase& c : TokenCases()) {
        if (c.text.empty() || c.text.back() != '\n' || c.text.find('\x1A') != std::string::npos) continue;
        SCOPED_TRACE(c.name);
        const std::string text = c.text + more;
        std::vector<Tag> alone = ReadAll(c.text), followed = ReadAll(text);
        ASSERT_EQ(followed.size(), alone.size() + 2);
        for (std::size_t i = 0; i < alone.size(); ++i) {
            EXPECT_EQ(followed[i].code, alone[i].code);
            EXPECT_EQ(followed[i].value, alone[i].value);
            EXPECT_EQ(followed[i].line, alone[i].line);
            EXPECT_EQ(followed[i].begin, alone[i].begin);
            EXPECT_EQ(followed[i].end, alone[i].end);
        }
        EXPECT_EQ(followed[alone.size()].begin, c.text.size());
        EXPECT_EQ(followed[alone.size()].value, "comment " + std::string(40, 'x'));
    }
    for (const std::string& text : {std::string("  0\nA\n  8\nWIRE\rX\n"), std::string("  0\r\nA\r\n  1\r\nB\r\r\n"),
                                    std::string("  0\nA\n 10x\n1\n"), std::string("  0\nA\n1 0\n1\n"),
                                    std::string("  0\nA\n99999999999\n1\n"), std::string("  0\nA\n -\n1\n")}) {
        std::string alone, followed;
        try {
            ReadAll(text);
        } catch (const DxfError& e) {
            alone = e.what();
        }
        try {
            ReadAll(text + more);
        } catch (const DxfError& e) {
            followed = e.what();
        }
        EXPECT_FALSE(alone.empty()) << text;
        EXPECT_EQ(followed, alone) << text;
    }
}

// A value line of every length up to 40 bytes, with a tab, another control
// byte or a lone carriage return at each place in it, and 0 to 20 bytes of
// text after it: where the line ends and what is an error does not depend on
// where in the text or in a word of eight bytes the value stands.
TEST(TagReader, ValueLinesOfEveryLengthAndPlace) {
    for (const char* le : {"\n", "\r\n"}) {
        for (std::size_t length = 0; length <= 40; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                for (char odd : {'a', '\t', '\x01', '\r'}) {
                    if (odd != 'a' && at == length) continue;
                    for (std::size_t tail = 0; tail <= 20; tail += 5) {
                        std::string value(length, 'v');
                        if (at < length) value[at] = odd;
                        // A carriage return that ends the value is its line end.
                        const bool lone = odd == '\r' && !(at + 1 == length && std::string(le) == "\n");
                        const std::string head = std::string(" 62") + le + value + le;
                        const std::string text = head + std::string(tail, ' ');
                        SCOPED_TRACE(std::to_string(length) + " " + std::to_string(at) + " " + std::to_string(int(odd)) +
                                     " " + std::to_string(tail) + " " + le);
                        TagReader reader(text, "t.dxf");
                        Tag tag;
                        try {
                            ASSERT_TRUE(reader.next(tag));
                            EXPECT_FALSE(odd == '\r' && lone) << "a lone carriage return read as a value";
                            EXPECT_EQ(tag.code, 62);
                            std::string expected = value;
                            if (odd == '\r' && !lone) expected.pop_back();
                            EXPECT_EQ(tag.value, expected);
                            EXPECT_EQ(tag.end, head.size());
                            EXPECT_FALSE(reader.next(tag));
                        } catch (const DxfError& e) {
                            EXPECT_TRUE(odd == '\r' && lone) << e.what();
                            EXPECT_EQ(e.line(), 2u);
                            EXPECT_EQ(e.message(), "carriage return inside the value of group code 62");
                        }
                    }
                }
            }
        }
    }
}

TEST(TagReader, ErrorAfterSeekCountsFromTheGivenLine) {
    std::string text = "  0\nA\n  0\nB\nbad\nC\n";
    TagReader reader(text, "f.dxf");
    reader.seek(6, 3);
    Tag tag;
    ASSERT_TRUE(reader.next(tag));
    EXPECT_EQ(tag.value, "B");
    EXPECT_EQ(tag.line, 3u);
    try {
        reader.next(tag);
        FAIL() << "no error";
    } catch (const DxfError& e) {
        EXPECT_EQ(e.line(), 5u);
    }
}

TEST(TagReader, BinaryDxfIsRejected) {
    std::string text = std::string("AutoCAD Binary DXF\r\n\x1A\0\x00\x00\x00SECTION", 32);
    try {
        TagReader reader(text, "bin.dxf");
        FAIL() << "no error";
    } catch (const DxfError& e) {
        EXPECT_EQ(e.message(), "binary DXF is not supported");
        EXPECT_EQ(std::string(e.what()), "bin.dxf: binary DXF is not supported");
    }
}

TEST(TagReader, ByteOrderMarkOnlyAtTheStart) {
    // A BOM-like sequence later in the text is an ordinary value.
    std::string text = "\xEF\xBB\xBF  1\n\xEF\xBB\xBFx\n";
    std::vector<Tag> tags = ReadAll(text);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].begin, 3u);
    EXPECT_EQ(tags[0].value, "\xEF\xBB\xBFx");
    // A BOM before a code line that is not a number still reports line 1.
    try {
        ReadAll("\xEF\xBB\xBFx\ny\n");
        FAIL();
    } catch (const DxfError& e) {
        EXPECT_EQ(e.line(), 1u);
        EXPECT_EQ(e.message(), "bad group code 'x'");
    }
}

TEST(TagReader, PeekDoesNotConsume) {
    std::string text = "  0\nA\n  8\nB\n";
    TagReader reader(text, "f.dxf");
    Tag p, n;
    ASSERT_TRUE(reader.peek(p));
    ASSERT_TRUE(reader.peek(p));
    EXPECT_EQ(reader.position(), 0u);
    ASSERT_TRUE(reader.next(n));
    EXPECT_EQ(p.code, n.code);
    EXPECT_EQ(p.value, n.value);
    EXPECT_EQ(p.end, n.end);
    EXPECT_EQ(reader.position(), 6u);
    ASSERT_TRUE(reader.peek(p));
    EXPECT_EQ(p.code, 8);
    EXPECT_EQ(p.line, 3u);
    ASSERT_TRUE(reader.next(n));
    EXPECT_EQ(n.value, "B");
    EXPECT_FALSE(reader.peek(p));
    EXPECT_FALSE(reader.next(n));
    EXPECT_EQ(reader.position(), text.size());
}

TEST(TagReader, PeekReportsErrorsToo) {
    TagReader reader("  0\nA\nzz\nB\n", "f.dxf");
    Tag tag;
    ASSERT_TRUE(reader.next(tag));
    EXPECT_THROW(reader.peek(tag), DxfError);
}

TEST(TagReader, SeekReturnsToATagBoundary) {
    std::string text = "  0\r\nLINE\r\n  8\r\nWALLS\r\n 10\r\n1.0\r\n  0\r\nEOF\r\n";
    TagReader reader(text, "f.dxf");
    Tag tag;
    ASSERT_TRUE(reader.next(tag));
    std::size_t mark = reader.position();
    std::uint32_t markLine = tag.line + 2;
    std::vector<Tag> first;
    while (reader.next(tag)) first.push_back(tag);
    reader.seek(mark, markLine);
    std::vector<Tag> again;
    while (reader.next(tag)) again.push_back(tag);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i].code, first[i].code);
        EXPECT_EQ(again[i].value, first[i].value);
        EXPECT_EQ(again[i].line, first[i].line);
        EXPECT_EQ(again[i].begin, first[i].begin);
    }
    // A seek drops a tag that was only peeked at.
    reader.seek(0, 1);
    ASSERT_TRUE(reader.peek(tag));
    reader.seek(mark, markLine);
    ASSERT_TRUE(reader.next(tag));
    EXPECT_EQ(tag.value, "WALLS");
}

TEST(TagReader, LineEndOfTheFirstLine) {
    EXPECT_EQ(TagReader("  0\r\nA\nB\n", "f").lineEnd(), "\r\n");
    EXPECT_EQ(TagReader("  0\nA\r\n", "f").lineEnd(), "\n");
    EXPECT_EQ(TagReader("\xEF\xBB\xBF  0\nA\n", "f").lineEnd(), "\n");
    EXPECT_EQ(TagReader("", "f").lineEnd(), "\r\n");
}

TEST(TagReader, FailNamesFileAndLine) {
    TagReader reader("  0\nA\n", "x/y.dxf");
    EXPECT_EQ(reader.fileName(), "x/y.dxf");
    try {
        reader.fail(12, "unexpected end of section");
    } catch (const DxfError& e) {
        EXPECT_EQ(std::string(e.what()), "x/y.dxf:12: unexpected end of section");
        EXPECT_EQ(e.line(), 12u);
        return;
    }
    FAIL();
}

TEST(DxfError, LineZeroLeavesTheLineOut) {
    DxfError e("a.dxf", 0, "cannot read: No such file or directory");
    EXPECT_EQ(std::string(e.what()), "a.dxf: cannot read: No such file or directory");
    EXPECT_EQ(e.line(), 0u);
    EXPECT_EQ(e.file(), "a.dxf");
}

}  // namespace
