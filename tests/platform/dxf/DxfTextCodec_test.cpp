#include <gtest/gtest.h>

#include <string>

#include "platform/cad/dxf/DxfTextCodec.h"

namespace {

using dxf::TextCodec;

// "電源" (power source): U+96FB U+6E90; Shift-JIS 93 64 8C B9.
const std::string kDengen = "\xE9\x9B\xBB\xE6\xBA\x90";
const std::string kDengenSjis = "\x93\x64\x8C\xB9";
const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600, outside the BMP

struct CodecCase {
    const char* codePage;
    std::string utf8;  // internal text
    std::string file;  // as encode() writes it
};

class CodecRoundTrip : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecRoundTrip, EncodeAndDecode) {
    const CodecCase& c = GetParam();
    TextCodec codec = std::string(c.codePage) == "utf8" ? TextCodec::utf8() : TextCodec::forCodePage(c.codePage);
    EXPECT_EQ(codec.encode(c.utf8), c.file);
    EXPECT_EQ(codec.decode(c.file), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CodecRoundTrip,
    ::testing::Values(
        CodecCase{"ANSI_1252", "plain ASCII \\P text", "plain ASCII \\P text"},
        CodecCase{"ANSI_1252", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        CodecCase{"ANSI_1252", kDengen, "\\U+96FB\\U+6E90"},
        CodecCase{"ANSI_1252", "x" + kGrin + "y", "x\\U+D83D\\U+DE00y"},
        CodecCase{"ANSI_1252", "", ""},
        CodecCase{"ANSI_932", kDengen, kDengenSjis},
        CodecCase{"ANSI_932", "R1 " + kDengen + " ON", "R1 " + kDengenSjis + " ON"},
        // Half-width katakana and a character whose second byte is a backslash.
        CodecCase{"ANSI_932", "\xEF\xBD\xB1\xE8\xA1\xA8", "\xB1\x95\x5C"},
        // Latin-1 letters are not in Shift-JIS.
        CodecCase{"ANSI_932", "\xC3\xA9" + kDengen, "\\U+00E9" + kDengenSjis},
        CodecCase{"ANSI_1251", "\xD0\x96", "\xC6"},
        // The converters of CP1258 and CP1255 hold the last letter back until
        // they know no combining mark follows.
        CodecCase{"ANSI_1258", "caf\xC3\xA9", "caf\xE9"},
        CodecCase{"ANSI_1255", "\xD7\x90\xD7\x91", "\xE0\xE1"},
        // CP932 maps these without complaint to characters that read back as
        // others (the backslash, U+FFE2, U+2015, ...): escaped instead.
        CodecCase{"ANSI_932", "\xC2\xA5" "100", "\\U+00A5" "100"},
        CodecCase{"ANSI_932", "\xC2\xAC\xE2\x80\x94\xE2\x80\x96\xE2\x88\x92\xC2\xA2\xC2\xA3\xE3\x80\x9C\xE2\x80\xBE",
                  "\\U+00AC\\U+2014\\U+2016\\U+2212\\U+00A2\\U+00A3\\U+301C\\U+203E"},
        // Their look-alikes are the code page's own and stay.
        CodecCase{"ANSI_932", "\xE2\x80\x95\xEF\xBF\xA2\xEF\xBD\x9E\\", "\x81\x5C\x81\xCA\x81\x60\\"},
        CodecCase{"utf8", kDengen + kGrin, kDengen + kGrin}),
    [](const auto& info) {
        return std::string(info.param.codePage) + "_" + std::to_string(info.index);
    });

TEST(TextCodec, DecodeExpandsEscapes) {
    struct Case {
        std::string file;
        std::string utf8;
    };
    const Case cases[] = {
        {"\\U+96FB\\U+6E90", kDengen},
        {"\\U+00e9t\\U+00E9", "\xC3\xA9t\xC3\xA9"},
        {"\\U+D83D\\U+DE00", kGrin},
        // Not escapes: they stay as text.
        {"C:\\dir\\U+", "C:\\dir\\U+"},
        {"\\U+12", "\\U+12"},
        {"\\U+12G4", "\\U+12G4"},
        {"\\u+0041", "\\u+0041"},
        {"\\U+D83D alone", "\\U+D83D alone"},
        {"\\U+0000", "\\U+0000"},
        {"\\\\U+0041", "\\A"},
        // Shift-JIS double-byte character as \M+1XXXX.
        {"\\M+19364\\M+18CB9", kDengen},
        {"\\M+69364", "\\M+69364"},
        {"\\M+1FFFF", "\\M+1FFFF"},
    };
    for (const TextCodec& codec : {TextCodec::utf8(), TextCodec::forCodePage("ANSI_1252")}) {
        for (const Case& c : cases) {
            EXPECT_EQ(codec.decode(c.file), c.utf8) << codec.charset() << ": " << c.file;
        }
    }
}

TEST(TextCodec, ShiftJisTrailBackslashIsNoEscape) {
    // 表 is 95 5C: its second byte must not start an escape with the text after it.
    TextCodec sjis = TextCodec::forCodePage("ANSI_932");
    EXPECT_EQ(sjis.decode("\x95\x5CU+0041"), "\xE8\xA1\xA8U+0041");
}

TEST(TextCodec, UndefinedBytesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(TextCodec::forCodePage("ANSI_1252").decode("a\x81z"), "a" + fffd + "z");
    EXPECT_EQ(TextCodec::forCodePage("ANSI_932").decode("a\x93"), "a" + fffd);  // cut double-byte character
    EXPECT_EQ(TextCodec::utf8().decode("a\xFF" "b\xE9\x9B"), "a" + fffd + "b" + fffd + fffd);
    // The letter a converter holds back before an undefined byte comes before its U+FFFD.
    EXPECT_EQ(TextCodec::forCodePage("ANSI_1258").decode("ca\x81" "f\xE9"), "ca" + fffd + "f\xC3\xA9");
    // Broken UTF-8 handed to encode() is written as an escaped U+FFFD.
    EXPECT_EQ(TextCodec::forCodePage("ANSI_1252").encode("a\xFFz"), "a\\U+FFFDz");
}

TEST(TextCodec, CodePageNames) {
    struct Case {
        const char* name;
        const char* charset;
        bool known;
    };
    const Case cases[] = {
        {"ANSI_1252", "CP1252", true},    {"", "CP1252", true},          {"ansi_932", "CP932", true},
        {"ANSI_936", "CP936", true},      {"ANSI_949", "CP949", true},   {"ANSI_950", "CP950", true},
        {"ANSI_1361", "JOHAB", true},     {"DOS850", "CP850", true},     {"ISO8859-1", "ISO-8859-1", true},
        {"BIG5", "BIG5", true},           {"GB2312", "GBK", true},       {"KSC5601", "CP949", true},
        {"UTF8", "UTF-8", true},          {"ASCII", "CP1252", true},     {"NOT_A_PAGE", "CP1252", false},
        {"ANSI_99999", "CP1252", false},
    };
    for (const Case& c : cases) {
        TextCodec codec = TextCodec::forCodePage(c.name);
        EXPECT_EQ(codec.charset(), c.charset) << c.name;
        EXPECT_EQ(TextCodec::knowsCodePage(c.name), c.known) << c.name;
    }
    EXPECT_TRUE(TextCodec::utf8().isUtf8());
    EXPECT_TRUE(TextCodec::forCodePage("UTF8").isUtf8());
    EXPECT_FALSE(TextCodec::forCodePage("ANSI_932").isUtf8());
}

TEST(TextCodec, CopiesWorkIndependently) {
    TextCodec a = TextCodec::forCodePage("ANSI_932");
    TextCodec b = a;
    EXPECT_EQ(a.encode(kDengen), kDengenSjis);
    EXPECT_EQ(b.decode(kDengenSjis), kDengen);
    EXPECT_EQ(a.decode(a.encode("mixed " + kDengen + " \xC3\xA9")), "mixed " + kDengen + " \xC3\xA9");
}

}  // namespace
