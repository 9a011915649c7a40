#pragma once
// The rotary dial of the panel-operation dialog: a cam switch drawn as a
// ring with a pointer and one spoke and framed label per position, and the
// way back from a click in the dial to the position whose label it hit.
//
// The dial works in units of 1/1000 of the dial's height, origin at its
// centre, y upwards. Position i of n sits at the angle (i + 1) * d degrees,
// anticlockwise from the right, d = 180 / (n + 1) in whole degrees, so the
// first position is the rightmost one.

#include "platform/gui/WinTypes.h"

#include <string>
#include <vector>

class CDC;

namespace paneldial {

inline constexpr int kRingRadius = 200;
inline constexpr int kPointerTipRadius = 150;
inline constexpr int kPointerBaseRadius = 50;
inline constexpr int kPointerBaseAngle1 = 110;
inline constexpr int kPointerBaseAngle2 = 250;
inline constexpr int kSpokeInner = 220;
inline constexpr int kSpokeOuter = 350;
inline constexpr int kLabelGrowth = 20;
inline constexpr double kDegreesToRadians = 0.017453292;
inline constexpr double kStraightUpTolerance = 0.0001;
inline constexpr int kUnitsPerHeight = 1000;

} // namespace paneldial

// A label box in dial units: left <= right, bottom (the smaller y) <= top.
struct DialBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

// How a position's name is aligned in its box.
enum class DialAlign { Left, Centre, Right };

struct DialLabel {
    double angle = 0.0;       // degrees
    POINT spokeInner{0, 0};
    POINT spokeOuter{0, 0};
    DialBox box;              // grown by 20 on every side
    DialAlign align = DialAlign::Centre;
};

// The step angle of n positions, in whole degrees (remainder dropped).
int DialStepAngle(std::size_t positions);
// The angle in degrees of position i of n.
double DialPositionAngle(std::size_t index, std::size_t positions);
// A point at a radius and an angle (degrees), rounded to dial units.
POINT DialPoint(int radius, double angleDegrees);
// The pointer at the angle: its tip and its two base corners.
std::vector<POINT> DialPointer(double angleDegrees);
// The spoke and label box of position i of n whose name has the text
// extent (width, height) in dial units.
DialLabel DialLabelAt(std::size_t index, std::size_t positions, SIZE textExtent);

// The labels of the dial: the non-empty TAB-separated fields of a cam
// switch's position text, each with the index of its field (the switch's
// position number: an empty field is a position without a label).
struct DialPositions {
    std::vector<std::string> names;
    std::vector<int> positions;
    // The label of a position number; -1 when it has none.
    int LabelOf(int position) const;
};
DialPositions DialPositionNames(const std::string& positionText);

// A click at (px, py) in the dialog's client coordinates, with the dial's
// drawing area at `dial` (same coordinates), in dial units. The scale is
// that of the drawing's mapping, 1000 units to the dial's height, kept exact
// for dials of any height. False when the dial has no height.
bool DialClickToUnits(POINT click, const RECT& dial, POINT& units);

// The index of the first box that holds the point (edges included); -1 when
// none does.
int DialHitLabel(const std::vector<DialBox>& boxes, POINT units);

// Draws the dial into the dial control's DC (its client area width x
// height): ring, pointer at the current label, a spoke and a framed label
// per name. The boxes drawn come back in `boxes` (emptied first). Nothing
// is drawn, and no box made, without names or with the current label
// outside them.
void DrawDial(CDC& dc, int width, int height, const std::vector<std::string>& names, int current,
              std::vector<DialBox>& boxes);
