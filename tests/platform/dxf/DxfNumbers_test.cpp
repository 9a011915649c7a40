/*
 * Checks the conversion between numbers and their text in a drawing, and the table that gives each
 * group code its value type. Expected results come from fixed tables, from std::from_chars as a
 * second opinion, and from one implementation compared with another. Doubles are compared by their
 * bits, and results start from a marker value, so a wrong zero sign or a write on failure is
 * noticed. The generated texts come from fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/cad/dxf/DxfNumbers.h"

namespace {

using namespace dxf;

// Unlike ==, this tells -0.0 from 0.0, which matters because the sign of zero must survive writing
// and reading.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A double and the exact text expected for it.
struct RealCase {
    double value;
    const char* text;
};

TEST(FormatReal, Texts) {
    // The rows pin where the notation changes: 1e15 is written out and 1e16 gets an exponent,
    // 0.0001 is written out and 0.00001 becomes 1.0E-05. The exponent has a sign and at least two
    // digits, and the part before it keeps its decimal point. The digits are the fewest that read
    // back as the same double, so 0.1 stays 0.1 while 0.30000000000000004 needs all seventeen.
    const RealCase cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {10.0, "10.0"},
        {-3.0, "-3.0"},
        {0.1, "0.1"},
        {123456.789, "123456.789"},
        {0.5, "0.5"},
        {1e20, "1.0E+20"},
        {1e-300, "1.0E-300"},
        {1.5e-7, "1.5E-07"},
        {2.5e100, "2.5E+100"},
        {1e15, "1000000000000000.0"},
        {1e16, "1.0E+16"},
        {1000000.0, "1000000.0"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {0.00001, "1.0E-05"},
        {-1.25e-5, "-1.25E-05"},
        {123456789012.0, "123456789012.0"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(FormatReal(c.value), c.text) << c.text;
    }
}

TEST(FormatReal, RoundTripsBitForBit) {
    // Hard values for shortest digits: both zeros, the largest, the smallest normal and the
    // smallest subnormal double, and 1e23, which no double holds exactly. 9007199254740993 is 2^53
    // + 1 and already becomes 9007199254740992 in the source, so that is the value that must come
    // back.
    const double values[] = {0.0,
                             -0.0,
                             1e-300,
                             0.1,
                             0.2 + 0.1,
                             1.0 / 3.0,
                             123456.789,
                             1e20,
                             -1e20,
                             10.0,
                             1e22,
                             1e23,
                             M_PI,
                             -2.718281828459045,
                             DBL_MAX,
                             DBL_MIN,
                             std::numeric_limits<double>::denorm_min(),
                             9007199254740993.0,
                             0.0002,
                             1234.5678e-10};
    for (double v : values) {
        std::string text = FormatReal(v);
        // A value not in the list, so a parse that reports success without storing anything is
        // caught.
        double back = 12345.0;
        ASSERT_TRUE(ParseReal(text, back)) << text;
        EXPECT_TRUE(SameBits(back, v)) << text;
    }
}

TEST(FormatReal, EveryResultReadsAsAReal) {
    // Every text has a decimal point, so no reader takes it for an integer.
    for (double v : {1.0, 100.0, 1e20, 5e-324, -7.0}) {
        // 100 gives "100.0" and 1e20 gives "1.0E+20": the point is there in both notations.
        EXPECT_NE(FormatReal(v).find('.'), std::string::npos) << FormatReal(v);
    }
}

TEST(ParseReal, AcceptsAndRejects) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Spaces and tabs around the number are skipped, but not inside it. One sign is allowed, a
    // digit may be missing on one side of the point, and the whole text must be used up: "1.0x"
    // and "1,5" fail rather than give 1.
    const Case cases[] = {
        {"1.5", true, 1.5},        {"  1.5  ", true, 1.5},  {"\t-2\t", true, -2.0},   {"+3.25", true, 3.25},
        {"1e3", true, 1000.0},     {"1.0E+20", true, 1e20}, {".5", true, 0.5},        {"5.", true, 5.0},
        {"-0.0", true, -0.0},      {"", false, 0},          {"   ", false, 0},        {"abc", false, 0},
        {"1.0x", false, 0},        {"1 2", false, 0},       {"--1", false, 0},        {"+-1", false, 0},
        {"++1", false, 0},         {"+", false, 0},         {"1,5", false, 0},
        // three bytes, as the common "0.0", that are not all of it
        {"0.0", true, 0.0},        {"0.9", true, 0.9},      {"9.0", true, 9.0},       {"0,0", false, 0},
        {"0.x", false, 0},         {"x.0", false, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so the value left after a failure shows whether the output was
        // touched.
        double v = 99.0;
        EXPECT_EQ(ParseReal(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_TRUE(SameBits(v, c.value)) << c.text;
        } else {
            EXPECT_EQ(v, 99.0) << "changed on failure: " << c.text;
        }
    }
}

// Short decimals take a path of their own: it must give the very double
// that a correctly rounding conversion gives, for every digit count and
// place of the point, and hand longer numbers on.
TEST(ParseReal, DecimalsGiveTheCorrectlyRoundedDouble) {
    // No text here starts with "+" or a blank, since std::from_chars, the yardstick below, takes
    // neither. The long ones go past what a double holds exactly: 9007199254740993 lies halfway
    // between two doubles and must round to the even one.
    std::vector<std::string> texts = {"0.1", "0.3", "-0.7", "123456789012345", "12345678901234.5",
                                      "0.000000000000001", "999999999999999", "999999999999999.9",
                                      "1.7976931348623157", "00000000000000000001", "0.12345678901234567890",
                                      "4503599627370497", "9007199254740993", "35.125", "0.0625", "-148.5",
                                      // zeros and whole numbers, which need no scaling
                                      "0", "-0", "0.0", "-0.0", "000.000", "-.0", "0.", "7", "-7.", "123456789012345.",
                                      "-000000000000007.0", "900719925474099"};
    std::uint64_t seed = 12345;
    auto next = [&] {
        // A linear congruential generator; unsigned overflow wraps by definition, so the sequence
        // is the same on every platform. The shift drops the low bits, which repeat after short
        // periods, and keeps the upper 31.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        int digits = 1 + static_cast<int>(next() % 17);
        std::string t = next() % 4 == 0 ? "-" : "";
        // Ranges from 0 to digits, and both ends give a whole number. With four digits, 2 gives a
        // text like "12.34", while 0 is ruled out by d > 0 and 4 is never reached by d.
        int point = static_cast<int>(next() % static_cast<std::uint64_t>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) t += '.';
            t += static_cast<char>('0' + next() % 10);
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        // The two start out different, so a ParseReal that stored nothing could not pass as equal.
        double expected = 0, got = 99.0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), expected);
        ASSERT_EQ(r.ec, std::errc()) << t;
        ASSERT_TRUE(ParseReal(t, got)) << t;
        ASSERT_TRUE(SameBits(got, expected)) << t << ": " << got << " instead of " << expected;
    }
}

// The word-at-a-time reading of short decimals must answer as the byte
// loop does, value and sign bits included, whatever bytes follow the text
// in memory (the word reads past its end): texts of the bytes decimals are
// made of and some others, each followed by digits, points, line ends or
// high bytes.
TEST(ShortDecimalInWord, AnswersAsTheByteLoop) {
    // Holds texts on both sides of eight characters, such as "12345678" and "123456789", with
    // signs and points in odd places. The literal "\x8a" "1" is split because a hex escape takes
    // in every hex digit that follows it.
    std::vector<std::string> texts = {"", "-", ".", "-.", "0", "-0", "0.0", "-0.0", "5.", ".5", "-.5",
                                      "3980.25", "0.125", "35.125", "12345678", "-12345678", "1234567.8",
                                      ".1234567", "1234567.", "123456789", "1.2.3", "1..2", "--1", "+1",
                                      "1-", " 1", "1 ", "1e5", "0x10", "\x8a" "1", "9\xff", "99999999",
                                      "00000000", "0000000.", ".0000000", "-9999999.9", "12\n34"};
    // Besides the parts of numbers it has "/" and ":", the neighbours of "0" and "9" in ASCII,
    // which catch a digit test that is off by one. 8A is a line feed with the high bit set, for
    // tests that look at seven bits only.
    const std::string alphabet = "0123456789.-+e \x8a\xff/:";
    std::uint64_t seed = 777;
    auto next = [&] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (int i = 0; i < 200000; ++i) {
        std::string t;
        // From 0 to 10 characters, or 11 with the sign put in front below, so texts both shorter
        // and longer than eight come up.
        const std::size_t size = next() % 11;
        // Mostly digits and at most a point, as the values of a drawing.
        const bool plain = next() % 2 == 0;
        for (std::size_t k = 0; k < size; ++k)
            t += plain ? (next() % 6 == 0 ? '.' : static_cast<char>('0' + next() % 10))
                       : alphabet[next() % alphabet.size()];
        if (next() % 4 == 0) t.insert(t.begin(), '-');
        texts.push_back(t);
    }
    // Each tail would spoil the result if it were read as part of the text: more digits would
    // lengthen the number, and points or signs would make it invalid.
    const std::string tails[] = {"\r\n 20\r\n", "99999999", "........", "\x8a\x8a\x8a\x8a\x8a\x8a\x8a\x8a",
                                 "\xff\xff\xff\xff\xff\xff\xff\xff", "--------"};
    for (const std::string& t : texts) {
        for (const std::string& tail : tails) {
            // The tail is added twice so that bytes past the text can be read within the string:
            // the shortest tail has 7 bytes, which leaves 14 even after an empty text. The view
            // below covers only the text and points into this string.
            const std::string memory = t + tail + tail;
            const std::string_view text(memory.data(), t.size());
            // Both start from the same marker and are compared on refusal too, so the two
            // functions must also agree on what they leave behind when they fail.
            double expected = 99.0, got = 99.0;
            const bool expectedOk = detail::ShortDecimal(text, expected);
            ASSERT_EQ(detail::ShortDecimalInWord(text, got), expectedOk) << '"' << t << '"';
            ASSERT_TRUE(SameBits(got, expected)) << '"' << t << "\": " << got << " instead of " << expected;
        }
    }
}

TEST(ParseInt, AcceptsAndRejects) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    };
    // The two ends of the 64-bit range are accepted, and one above the upper end is refused, not
    // wrapped or clamped. A decimal point, a hex prefix or a blank after the sign is refused as
    // well.
    const Case cases[] = {
        {"0", true, 0},
        {"     1", true, 1},
        {" -42 ", true, -42},
        {"+7", true, 7},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, std::numeric_limits<long long>::min()},
        {"9223372036854775808", false, 0},
        {"1.0", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"0x1F", false, 0},
        {"- 1", false, 0},
    };
    for (const Case& c : cases) {
        long long v = 99;
        EXPECT_EQ(ParseInt(c.text, v), c.ok) << '"' << c.text << '"';
        // Checks both outcomes at once: the parsed value on success, the untouched 99 on failure.
        EXPECT_EQ(v, c.ok ? c.value : 99) << c.text;
    }
}

TEST(GroupCodeValueType, Ranges) {
    struct Case {
        int code;
        int type;
    };
    // Many rows sit at the edge of a range, where a wrong bound would show: 39 is still a point
    // and 40 a plain real, 1059 a real and 1060 a 16-bit integer. Codes in gaps, such as 101, 482
    // and 1072, and those outside the table, -1 and 5000, must give ValueUnknown.
    const Case cases[] = {
        {0, ValueString},     {1, ValueString},    {2, ValueString},     {5, ValueHandle},    {8, ValueString},
        {9, ValueString},     {10, ValuePoint},    {20, ValuePoint},     {39, ValuePoint},    {40, ValueReal},
        {50, ValueReal},      {59, ValueReal},     {62, ValueInt16},     {70, ValueInt16},    {79, ValueInt16},
        {80, ValueUnknown},   {90, ValueInt32},    {99, ValueInt32},     {100, ValueString},  {101, ValueUnknown},
        {102, ValueString},   {105, ValueHandle},  {110, ValuePoint},    {139, ValuePoint},   {140, ValueReal},
        {160, ValueInt64},    {170, ValueInt16},   {210, ValuePoint},    {230, ValuePoint},   {270, ValueInt16},
        {280, ValueInt16},    {290, ValueBool},    {299, ValueBool},     {300, ValueString},  {310, ValueBinary},
        {320, ValueHandle},   {330, ValueHandle},  {340, ValueHandle},   {360, ValueHandle},  {369, ValueHandle},
        {370, ValueInt16},    {390, ValueHandle},  {400, ValueInt16},    {410, ValueString},  {420, ValueInt32},
        {430, ValueString},   {440, ValueInt32},   {450, ValueInt32},    {460, ValueReal},    {470, ValueString},
        {480, ValueHandle},   {481, ValueHandle},  {482, ValueUnknown},  {999, ValueString},  {1000, ValueString},
        {1001, ValueString},  {1002, ValueString}, {1003, ValueString},  {1004, ValueBinary}, {1005, ValueHandle},
        {1010, ValuePoint},   {1030, ValuePoint},  {1040, ValueReal},    {1041, ValueReal},   {1042, ValueReal},
        {1059, ValueReal},    {1060, ValueInt16},  {1070, ValueInt16},   {1071, ValueInt32},  {1072, ValueUnknown},
        {-1, ValueUnknown},   {5000, ValueUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupCodeValueType(c.code), c.type) << "code " << c.code;
    }
    // The predicates group several types: a point coordinate counts as real and a flag as integer.
    // A handle does not count as an integer, since it is hexadecimal text that ParseInt would
    // refuse or misread.
    EXPECT_TRUE(IsRealValueType(GroupCodeValueType(10)));
    EXPECT_TRUE(IsIntValueType(GroupCodeValueType(290)));
    EXPECT_FALSE(IsIntValueType(GroupCodeValueType(5)));
}

}  // namespace
