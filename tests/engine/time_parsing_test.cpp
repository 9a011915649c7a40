// Delay texts of the SETTING1 attribute and the 0.01 s rounding of times.

#include "engine/time/Round2.h"
#include "engine/time/TimeParsing.h"

#include "foundation/ResourceText.h"
#include "platform/gui/Resource.h"
#include "platform/product/ui/WelkoResources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TimeCase {
    const char* text;
    double seconds;
};

class ParseTimeTable : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ParseTimeTable, GivesTheSecondsOfTheText) {
    const TimeCase& c = GetParam();
    double value = -99;
    ParseTimeWithUnits(c.text, value);
    EXPECT_DOUBLE_EQ(value, c.seconds) << "text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    SecondsAndMinutes, ParseTimeTable,
    ::testing::Values(
        // plain seconds
        TimeCase{"5", 5}, TimeCase{"0.5", 0.5}, TimeCase{"12.25", 12.25}, TimeCase{"", 0},
        TimeCase{"abc", 0}, TimeCase{"0", 0},
        // the off time after the comma is the caller's
        TimeCase{"2,3", 2}, TimeCase{"1.5,2m", 1.5}, TimeCase{",5", 0},
        // minutes forms
        TimeCase{"2m", 120}, TimeCase{"1m30", 90}, TimeCase{"2M", 120}, TimeCase{"m30", 30},
        TimeCase{"1m30m", 90},  // the seconds end at the second unit
        TimeCase{"1m30s", 90},  // the seconds are a leading whole number
        // a non-digit before the unit: the digits after it are the minutes,
        // the number before it the seconds
        TimeCase{"1.5m", 301}, TimeCase{"10s1m", 70}, TimeCase{"10s2m15", 130}, TimeCase{"s2m", 120},
        TimeCase{"5sm", 5},
        // the full-width unit, also in capitals
        TimeCase{"3\xEF\xBD\x8D", 180}, TimeCase{"3\xEF\xBC\xAD" "5", 185},
        // a minutes unit inside the comma's off part is not read
        TimeCase{"7,1m", 7}));

// The product's minutes text counts as a unit after "m" and "ｍ"; a later
// unit that also occurs replaces the value.
class ParseTimeResourceUnit : public ::testing::Test {
protected:
    void SetUp() override {
        XqModule* module = WELKORES_ResourceModule();
        previous_ = LoadResourceText(7913);
        module->addString(7913, "\xE5\x88\x86"); // 分
    }
    void TearDown() override {
        XqModule* module = WELKORES_ResourceModule();
        module->addString(7913, previous_);
    }
    std::string previous_;
};

TEST_F(ParseTimeResourceUnit, MinutesTextOfTheProductIsAUnit) {
    const TimeCase cases[] = {
        {"2\xE5\x88\x86", 120},
        {"1\xE5\x88\x86" "15", 75},
        // "m" gives 2 min 3 s and parsing goes on; before 分 stands "2m3",
        // whose "m" is not a digit: 3 min and the 2 s before it replace it
        {"2m3\xE5\x88\x86", 182},
        // "ｍ" gives 1 min 5 s and parsing goes on; before 分 stands "1ｍ5":
        // 5 min and the 1 s before it
        {"1\xEF\xBD\x8D" "5\xE5\x88\x86", 301},
        // 分 alone with only digits before it
        {"1\xE5\x88\x86" "30", 90},
    };
    for (const TimeCase& c : cases) {
        double value = -1;
        ParseTimeWithUnits(c.text, value);
        EXPECT_DOUBLE_EQ(value, c.seconds) << c.text;
    }
}

TEST(ParseTime, WithoutTheProductsMinutesTextOnlyTheLettersAreUnits) {
    XqModule* module = WELKORES_ResourceModule();
    const std::string previous = LoadResourceText(7913);
    module->addString(7913, "");
    double value = -1;
    ParseTimeWithUnits("4\xE5\x88\x86", value);
    EXPECT_DOUBLE_EQ(value, 4);
    module->addString(7913, previous);
}

struct RoundCase {
    double x;
    double rounded;
};

TEST(Round2, RoundsToHundredthsHalfUp) {
    const RoundCase cases[] = {
        {0.005, 0.01}, {0.004, 0}, {0, 0},       {1, 1},         {0.994, 0.99}, {0.995, 1},
        {1.234, 1.23}, {2.5, 2.5}, {-0.004, 0}, {-0.006, -0.01}, {0.3 - 0.1, 0.2},
    };
    for (const RoundCase& c : cases) EXPECT_DOUBLE_EQ(round2(c.x), c.rounded) << c.x;
}

} // namespace
