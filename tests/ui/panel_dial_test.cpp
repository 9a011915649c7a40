// The panel dialog's dial: where the positions of a cam switch stand, how
// their labels are boxed, how a click in the dial finds its label again
// (also on a dial taller than 1000 pixels), and what the drawing records.

#include "platform/gui/Gdi.h"
#include "ui/panel/PanelDial.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace {

using xq::gui::GdiOp;
using xq::gui::GdiPrimitive;

struct StepCase {
    std::size_t positions;
    int step;
    std::vector<double> angles;
};

class DialStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(DialStepTest, PositionsStandAtWholeStepsFromTheRight) {
    const StepCase& c = GetParam();
    EXPECT_EQ(DialStepAngle(c.positions), c.step);
    for (std::size_t i = 0; i < c.angles.size(); ++i) EXPECT_DOUBLE_EQ(DialPositionAngle(i, c.positions), c.angles[i]);
}

INSTANTIATE_TEST_SUITE_P(Table, DialStepTest,
                         ::testing::Values(StepCase{1, 90, {90}}, StepCase{2, 60, {60, 120}},
                                           StepCase{3, 45, {45, 90, 135}},
                                           // 180 / 7 = 25.7: the remainder is dropped
                                           StepCase{6, 25, {25, 50, 75, 100, 125, 150}},
                                           StepCase{12, 13, {13, 26}}));

struct LabelCase {
    std::size_t index;
    std::size_t positions;
    SIZE extent;
    DialBox box;
    DialAlign align;
};

class DialLabelTest : public ::testing::TestWithParam<LabelCase> {};

// The box hangs below the spoke's outer end: centred on it straight up,
// starting at it on the right half, ending at it on the left half; it grows
// by 20 on every side.
TEST_P(DialLabelTest, TheBoxLiesAtTheSpokesOuterEnd) {
    const LabelCase& c = GetParam();
    const DialLabel label = DialLabelAt(c.index, c.positions, c.extent);
    EXPECT_EQ(label.align, c.align);
    EXPECT_EQ(label.box.left, c.box.left);
    EXPECT_EQ(label.box.bottom, c.box.bottom);
    EXPECT_EQ(label.box.right, c.box.right);
    EXPECT_EQ(label.box.top, c.box.top);
    // The spoke runs from radius 220 to 350 along the position's angle.
    EXPECT_NEAR(std::hypot(label.spokeInner.x, label.spokeInner.y), 220, 1);
    EXPECT_NEAR(std::hypot(label.spokeOuter.x, label.spokeOuter.y), 350, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialLabelTest,
    ::testing::Values(
        // three positions: 45 (outer end 247,247), 90 (0,350), 135 (-247,247)
        LabelCase{0, 3, SIZE{40, 16}, DialBox{227, 211, 307, 267}, DialAlign::Left},
        LabelCase{1, 3, SIZE{40, 16}, DialBox{-40, 314, 40, 370}, DialAlign::Centre},
        LabelCase{2, 3, SIZE{40, 16}, DialBox{-307, 211, -227, 267}, DialAlign::Right},
        // six positions: 75 is still on the right, 100 on the left
        LabelCase{2, 6, SIZE{8, 16}, DialBox{71, 302, 119, 358}, DialAlign::Left},
        LabelCase{3, 6, SIZE{8, 16}, DialBox{-89, 309, -41, 365}, DialAlign::Right}));

TEST(DialPositionNames, EmptyFieldsGetNoLabelButKeepTheirPositionNumber) {
    const DialPositions dial = DialPositionNames("A\t\tB\t");
    EXPECT_EQ(dial.names, (std::vector<std::string>{"A", "B"}));
    // B is the switch's position 2: a click on its label asks for 2, not 1.
    EXPECT_EQ(dial.positions, (std::vector<int>{0, 2}));
    EXPECT_EQ(dial.LabelOf(2), 1);
    EXPECT_EQ(dial.LabelOf(1), -1);
    EXPECT_TRUE(DialPositionNames("").names.empty());
}

struct ClickCase {
    const char* name;
    RECT dial;
    POINT click;
    POINT units;
};

class DialClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(DialClickTest, AClickBecomesDialUnits) {
    const ClickCase& c = GetParam();
    POINT units{-1, -1};
    ASSERT_TRUE(DialClickToUnits(c.click, c.dial, units));
    EXPECT_EQ(units.x, c.units.x) << c.name;
    EXPECT_EQ(units.y, c.units.y) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialClickTest,
    ::testing::Values(ClickCase{"centre", RECT{12, 21, 356, 340}, POINT{184, 180}, POINT{0, 0}},
                      // 1000 units to the height: 100 px of a 200 px dial are 500 units
                      ClickCase{"small dial", RECT{0, 0, 400, 200}, POINT{300, 0}, POINT{500, 500}},
                      // a whole-number scale (1000 / 800 = 1) would give 100, 100
                      ClickCase{"800 px", RECT{0, 0, 800, 800}, POINT{500, 300}, POINT{125, 125}},
                      // 1000 / 1500 = 0 as a whole number: every click at the centre
                      ClickCase{"1500 px", RECT{0, 0, 1500, 1500}, POINT{1050, 225}, POINT{200, 350}}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST(DialClick, ADialWithoutHeightTakesNoClick) {
    POINT units{};
    EXPECT_FALSE(DialClickToUnits(POINT{5, 5}, RECT{0, 0, 100, 0}, units));
}

// On a dial 1500 pixels tall the click in the middle of each label finds
// that label.
TEST(DialClick, EveryLabelOfATallDialIsHitWhereItIsDrawn) {
    const RECT dial{0, 0, 1800, 1500};
    std::vector<DialBox> boxes;
    for (std::size_t i = 0; i < 3; ++i) boxes.push_back(DialLabelAt(i, 3, SIZE{60, 30}).box);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const double cx = (boxes[i].left + boxes[i].right) / 2.0, cy = (boxes[i].bottom + boxes[i].top) / 2.0;
        const POINT click{static_cast<LONG>(900 + cx * 1.5), static_cast<LONG>(750 - cy * 1.5)};
        POINT units{};
        ASSERT_TRUE(DialClickToUnits(click, dial, units));
        EXPECT_EQ(DialHitLabel(boxes, units), static_cast<int>(i));
    }
}

TEST(DialHitLabel, EdgesBelongToTheBoxAndTheFirstBoxWins) {
    const std::vector<DialBox> boxes{DialBox{0, 0, 10, 10}, DialBox{10, 0, 20, 10}};
    EXPECT_EQ(DialHitLabel(boxes, POINT{0, 10}), 0);
    EXPECT_EQ(DialHitLabel(boxes, POINT{10, 5}), 0);
    EXPECT_EQ(DialHitLabel(boxes, POINT{20, 0}), 1);
    EXPECT_EQ(DialHitLabel(boxes, POINT{21, 0}), -1);
}

std::vector<const GdiPrimitive*> Of(const CDC& dc, GdiOp op) {
    std::vector<const GdiPrimitive*> out;
    for (const GdiPrimitive& p : dc.Recorded())
        if (p.op == op) out.push_back(&p);
    return out;
}

TEST(DrawDial, RingPointerSpokesAndFramedLabels) {
    CDC dc;
    std::vector<DialBox> boxes{DialBox{1, 1, 2, 2}};
    DrawDial(dc, 344, 319, {"OFF", "AUTO", "MAN"}, 1, boxes);
    ASSERT_EQ(Of(dc, GdiOp::Ellipse).size(), 1u);
    EXPECT_EQ(Of(dc, GdiOp::Ellipse)[0]->rect.right, 200);
    EXPECT_EQ(Of(dc, GdiOp::Ellipse)[0]->mapMode, MM_ISOTROPIC);
    // The pointer stands straight up at AUTO.
    ASSERT_EQ(Of(dc, GdiOp::Polygon).size(), 1u);
    const auto& tip = Of(dc, GdiOp::Polygon)[0]->points;
    ASSERT_EQ(tip.size(), 3u);
    EXPECT_EQ(tip[0].x, 0);
    EXPECT_EQ(tip[0].y, 150);
    EXPECT_EQ(Of(dc, GdiOp::LineTo).size(), 3u);
    EXPECT_EQ(Of(dc, GdiOp::Rectangle).size(), 3u);
    const auto texts = Of(dc, GdiOp::DrawText);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, "OFF");
    EXPECT_EQ(texts[0]->format & (DT_CENTER | DT_RIGHT), DT_LEFT);
    EXPECT_EQ(texts[1]->format & DT_CENTER, DT_CENTER);
    EXPECT_EQ(texts[2]->format & DT_RIGHT, DT_RIGHT);
    EXPECT_EQ(texts[1]->bkMode, TRANSPARENT);
    // The boxes drawn are the boxes kept (the old ones went).
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(texts[1]->rect.left, boxes[1].left);
    EXPECT_EQ(texts[1]->rect.bottom, boxes[1].top);
    // The text of each box lies where the mapping puts the box: 1000 units
    // to the 319 pixels of the height, the origin in the middle.
    EXPECT_NEAR(texts[1]->deviceRect.top, 160 - boxes[1].top * 0.319, 1);
}

TEST(DrawDial, NothingWithoutNamesOrWithThePositionOutsideThem) {
    for (int current : {-1, 3}) {
        CDC dc;
        std::vector<DialBox> boxes{DialBox{1, 1, 2, 2}};
        DrawDial(dc, 344, 319, {"OFF", "AUTO", "MAN"}, current, boxes);
        EXPECT_TRUE(dc.Recorded().empty());
        EXPECT_TRUE(boxes.empty());
    }
    CDC dc;
    std::vector<DialBox> boxes;
    DrawDial(dc, 344, 319, {}, 0, boxes);
    EXPECT_TRUE(dc.Recorded().empty());
}

// A dial narrower than tall still draws (a zero window extent would not).
TEST(DrawDial, ANarrowDialKeepsAMapping) {
    CDC dc;
    std::vector<DialBox> boxes;
    DrawDial(dc, 100, 300, {"A", "B"}, 0, boxes);
    ASSERT_EQ(Of(dc, GdiOp::Ellipse).size(), 1u);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);  // the DC's state is given back
    const RECT ring = Of(dc, GdiOp::Ellipse)[0]->deviceRect;
    // The same scale both ways, the smaller one: 100 px to 1000 units.
    EXPECT_EQ(ring.right - ring.left, 40);
}

} // namespace
