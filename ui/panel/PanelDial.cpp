/*
 * Computes the geometry of a rotary dial, draws it, and turns clicks back into labels. The
 * position text is first split into names and position numbers; drawing places a spoke and box for
 * each name and returns the boxes. A click is converted to the same dial units and tested against
 * those boxes, so hit testing needs a drawing to have come first. Indexes passed between these
 * steps are label indexes, which the position list maps to the switch's own numbers.
 */
#include "ui/panel/PanelDial.h"

#include "platform/gui/Gdi.h"

#include <cmath>
#include <cstdint>

using namespace paneldial;

// Three positions give 45 degrees and six give 25 (180 / 7, remainder dropped). From 180 positions
// on the step is 0.
int DialStepAngle(std::size_t positions) { return 180 / static_cast<int>(positions + 1); }

double DialPositionAngle(std::size_t index, std::size_t positions) {
    // With three positions the angles are 45, 90 and 135. With six they run from 25 to 150, so
    // whole-degree steps can leave the fan off centre.
    return static_cast<double>((static_cast<int>(index) + 1) * DialStepAngle(positions));
}

POINT DialPoint(int radius, double angleDegrees) {
    const double a = angleDegrees * kDegreesToRadians;
    return POINT{static_cast<LONG>(std::lround(radius * std::cos(a))), static_cast<LONG>(std::lround(radius * std::sin(a)))};
}

std::vector<POINT> DialPointer(double angleDegrees) {
    // 110 and 250 degrees lie equally far either side of the tip's direction, which makes the
    // pointer symmetric. At 90 degrees the tip is (0, 150) and the base corners are (-47, -17) and
    // (47, -17).
    return {DialPoint(kPointerTipRadius, angleDegrees), DialPoint(kPointerBaseRadius, angleDegrees + kPointerBaseAngle1),
            DialPoint(kPointerBaseRadius, angleDegrees + kPointerBaseAngle2)};
}

DialLabel DialLabelAt(std::size_t index, std::size_t positions, SIZE textExtent) {
    DialLabel label;
    label.angle = DialPositionAngle(index, positions);
    label.spokeInner = DialPoint(kSpokeInner, label.angle);
    label.spokeOuter = DialPoint(kSpokeOuter, label.angle);
    const int x = label.spokeOuter.x, y = label.spokeOuter.y;
    const int w = textExtent.cx, h = textExtent.cy;
    DialBox box;
    // The outer spoke end lies on the box's top edge before growth: in the middle when straight
    // up, at the left corner on the right side and at the right corner on the left side, so names
    // extend away from the dial. Straight up with a 100 x 60 text, the box spans x -50 to 50 and y
    // 290 to 350, then -70 to 70 and 270 to 370 once grown.
    if (std::fabs(label.angle - 90.0) <= kStraightUpTolerance) {
        box = DialBox{x - w / 2, y - h, x + w / 2, y};
        label.align = DialAlign::Centre;
    } else if (label.angle < 90.0) {
        box = DialBox{x, y - h, x + w, y};
        label.align = DialAlign::Left;
    } else {
        box = DialBox{x - w, y - h, x, y};
        label.align = DialAlign::Right;
    }
    box.left -= kLabelGrowth;
    box.bottom -= kLabelGrowth;
    box.right += kLabelGrowth;
    box.top += kLabelGrowth;
    label.box = box;
    return label;
}

int DialPositions::LabelOf(int position) const {
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] == position) return static_cast<int>(i);
    return -1;
}

DialPositions DialPositionNames(const std::string& positionText) {
    DialPositions dial;
    std::size_t start = 0;
    // Using <= lets the last field be handled too; start then passes the size and ends the loop.
    // "A", TAB, TAB, "B" gives the names A and B with positions 0 and 2, and an empty text gives
    // no labels.
    for (int field = 0; start <= positionText.size(); ++field) {
        std::size_t tab = positionText.find('\t', start);
        if (tab == std::string::npos) tab = positionText.size();
        if (tab > start) {
            dial.names.push_back(positionText.substr(start, tab - start));
            dial.positions.push_back(field);
        }
        start = tab + 1;
    }
    return dial;
}

bool DialClickToUnits(POINT click, const RECT& dial, POINT& units) {
    const std::int64_t width = dial.right - dial.left;
    const std::int64_t height = dial.bottom - dial.top;
    if (height <= 0) return false;
    // Device to dial units by multiplying first: a whole-number scale
    // (1000 / height) would be 0 for a dial taller than 1000 pixels and
    // coarse for any dial taller than 500.
    const std::int64_t dx = static_cast<std::int64_t>(click.x) - dial.left - width / 2;
    // Subtracted the other way round from dx, because pixels count downwards and dial units
    // upwards. For a 400 x 200 dial at (20, 100), a click at (270, 150) is 50 pixels right and 50
    // up, or (250, 250) in units.
    const std::int64_t dy = static_cast<std::int64_t>(dial.top) + height / 2 - click.y;
    units.x = static_cast<LONG>(dx * kUnitsPerHeight / height);
    units.y = static_cast<LONG>(dy * kUnitsPerHeight / height);
    return true;
}

int DialHitLabel(const std::vector<DialBox>& boxes, POINT units) {
    // Where boxes overlap, the lower index wins.
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].Contains(units.x, units.y)) return static_cast<int>(i);
    return -1;
}

void DrawDial(CDC& dc, int width, int height, const std::vector<std::string>& names, int current,
              std::vector<DialBox>& boxes) {
    boxes.clear();
    if (names.empty() || current < 0 || current >= static_cast<int>(names.size()) || width <= 0 || height <= 0)
        return;
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ISOTROPIC);
    // A dial narrower than it is tall keeps a window extent of one height:
    // a zero extent would leave no mapping to draw with.
    const int ratio = width / height > 0 ? width / height : 1;
    // In MM_ISOTROPIC the window extent must be set before the viewport extent. A 500 x 200 dial
    // gets 2000 x 1000 units, and the mapping uses the smaller scale, 0.2 pixel per unit, on both
    // axes. The negative viewport height turns y upwards.
    dc.SetWindowExt(ratio * kUnitsPerHeight, kUnitsPerHeight);
    dc.SetViewportExt(width, -height);
    dc.SetViewportOrg(width / 2, height / 2);
    dc.Ellipse(-kRingRadius, kRingRadius, kRingRadius, -kRingRadius);

    const std::size_t n = names.size();
    const std::vector<POINT> pointer = DialPointer(DialPositionAngle(static_cast<std::size_t>(current), n));
    dc.Polygon(pointer.data(), static_cast<int>(pointer.size()));

    dc.SetBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < n; ++i) {
        // Measured after the mapping is set, so the extent is already in dial units.
        const CSize extent = dc.GetTextExtent(names[i].c_str());
        const DialLabel label = DialLabelAt(i, n, SIZE{extent.cx, extent.cy});
        dc.MoveTo(label.spokeInner.x, label.spokeInner.y);
        dc.LineTo(label.spokeOuter.x, label.spokeOuter.y);
        RECT r{label.box.left, label.box.bottom, label.box.right, label.box.top};
        // Rectangle fills as well as frames, so it comes after the spoke and before the name.
        dc.Rectangle(r);
        const UINT align = label.align == DialAlign::Centre ? DT_CENTER
                           : label.align == DialAlign::Left  ? DT_LEFT
                                                             : DT_RIGHT;
        dc.DrawText(names[i].c_str(), &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
        // One box per name in the same order, so a hit index is also the label index.
        boxes.push_back(label.box);
    }
    dc.RestoreDC(saved);
}
