/*
 * Checks the table that turns a colour index from 0 to 255 into an RGB value. One test compares
 * chosen entries with literal values. Two others recompute the regular part, 10 to 249, from its
 * structure: 24 hue groups of ten members, with brightness and saturation set by the member and
 * the hue by the group. The last fixes the limits of the index.
 */
#include "ui/dialogs/ColorIndexPalette.h"

#include "platform/gui/Afx.h"

#include <gtest/gtest.h>

using namespace torvik::ui;

namespace {
struct Known {
    int index;
    int r, g, b;
};
} // namespace

TEST(SmallDlgPalette, KnownEntriesOfTheHostsIndexPalette) {
    const Known known[] = {
        {0, 0, 0, 0},         {1, 255, 0, 0},       {2, 255, 255, 0},     {3, 0, 255, 0},
        {4, 0, 255, 255},     {5, 0, 0, 255},       {6, 255, 0, 255},     {7, 255, 255, 255},
        {8, 128, 128, 128},   {9, 192, 192, 192},   {10, 255, 0, 0},      {11, 255, 127, 127},
        {12, 204, 0, 0},      {13, 204, 102, 102},  {14, 153, 0, 0},      {15, 153, 76, 76},
        {16, 127, 0, 0},      {17, 127, 63, 63},    {18, 76, 0, 0},       {19, 76, 38, 38},
        {20, 255, 63, 0},     {21, 255, 159, 127},  {22, 204, 51, 0},     {30, 255, 127, 0},
        {31, 255, 191, 127},  {40, 255, 191, 0},    {41, 255, 223, 127},  {50, 255, 255, 0},
        {60, 191, 255, 0},    {70, 127, 255, 0},    {90, 0, 255, 0},      {91, 127, 255, 127},
        {130, 0, 255, 255},   {140, 0, 191, 255},   {150, 0, 127, 255},   {170, 0, 0, 255},
        {171, 127, 127, 255}, {190, 127, 0, 255},   {210, 255, 0, 255},   {230, 255, 0, 127},
        {240, 255, 0, 63},    {248, 76, 0, 19},     {249, 76, 38, 47},    {250, 51, 51, 51},
        {251, 91, 91, 91},    {252, 132, 132, 132}, {253, 173, 173, 173}, {254, 214, 214, 214},
        {255, 255, 255, 255},
    };
    for (const Known& k : known) {
        SCOPED_TRACE(k.index);
        COLORREF c = ColorIndexRgb(k.index);
        EXPECT_EQ(GetRValue(c), k.r);
        EXPECT_EQ(GetGValue(c), k.g);
        EXPECT_EQ(GetBValue(c), k.b);
        // The function and the table can be used separately, so both must give the same colour.
        EXPECT_EQ(ColorIndexPalette()[static_cast<size_t>(k.index)], c);
    }
}

TEST(SmallDlgPalette, EveryHueGroupRunsThroughFiveLevelsFullAndHalfSaturated) {
    const int levels[] = {255, 204, 153, 127, 76};
    for (int index = 10; index <= 249; ++index) {
        SCOPED_TRACE(index);
        const COLORREF c = ColorIndexRgb(index);
        const int channels[] = {GetRValue(c), GetGValue(c), GetBValue(c)};
        // The largest channel shows the brightness and the smallest the saturation, whatever the
        // hue, so one rule covers all 24 groups.
        const int high = std::max({channels[0], channels[1], channels[2]});
        const int low = std::min({channels[0], channels[1], channels[2]});
        // Members come in pairs, full then half saturated. Index 13 is member 3, so its level is
        // levels[1] = 204 and its lowest channel 204 / 2 = 102. Odd levels round down: 255 gives
        // 127.
        const int member = (index - 10) % 10;
        const int level = levels[member / 2];
        EXPECT_EQ(high, level);
        EXPECT_EQ(low, member % 2 == 0 ? 0 : level / 2);
    }
}

TEST(SmallDlgPalette, GroupsStepAroundTheHueCircle) {
    // The first member of each group is the full colour at hue 15 x g degrees:
    // the six primary and secondary colours every fourth group.
    const COLORREF corners[] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 255, 0),
                                RGB(0, 255, 255), RGB(0, 0, 255), RGB(255, 0, 255)};
    // Four groups of ten indices make 60 degrees, hence the step of 40: k = 1 gives index 50,
    // yellow.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(ColorIndexRgb(10 + 40 * k), corners[k]) << k;
    // Between them, one channel rises or falls in steps of a quarter.
    EXPECT_EQ(ColorIndexRgb(20), RGB(255, 63, 0));
    // Index 100 is group 9, at 135 degrees: 15 past green, so blue has risen to a quarter, 255 / 4
    // = 63.
    EXPECT_EQ(ColorIndexRgb(100), RGB(0, 255, 63));
    EXPECT_EQ(ColorIndexRgb(180), RGB(63, 0, 255));
}

TEST(SmallDlgPalette, IndexOutsideThePaletteIsAnInvalidArgument) {
    // An index out of range throws and is not clamped. The colour dialog can return 256, so a
    // caller has to test such a value with IsColorIndexInPalette before asking for its colour.
    EXPECT_THROW(ColorIndexRgb(-1), CInvalidArgException);
    EXPECT_THROW(ColorIndexRgb(256), CInvalidArgException);
    EXPECT_FALSE(IsColorIndexInPalette(256));
    EXPECT_TRUE(IsColorIndexInPalette(0));
    EXPECT_TRUE(IsColorIndexInPalette(255));
}
