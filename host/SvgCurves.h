#pragma once
// The geometry the SVG rendering draws with, in the plan view of the world
// (X right, Y up): the affine map from an entity's own coordinates (a block's
// coordinates, an entity's object coordinate system) to the world, and the
// circles, ellipses and arcs of a drawing (CIRCLE, ARC, ELLIPSE, polyline
// bulges) as elliptical arcs, which stay elliptical arcs under any such map
// and which SVG's path arcs draw.

#include <vector>

namespace host::svg {

struct Vec2 {
    double x = 0.0, y = 0.0;
};

// x' = a x + c y + e, y' = b x + d y + f (the order of SVG's matrix()).
struct Affine {
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    Vec2 linear(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    double det() const { return a * d - b * c; }
    bool isIdentity() const;
    // How the map scales widths: the square root of its area scale.
    double widthScale() const;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine rotate(double radians);
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // From the object coordinate system of an entity with this extrusion
    // direction (the arbitrary-axis rule) and elevation to the world's plan view.
    static Affine objectToPlan(double nx, double ny, double nz, double elevation);
};

// outer after inner.
Affine operator*(const Affine& outer, const Affine& inner);

// The points c + p cos t + q sin t for t from t0 to t1; t1 < t0 runs the
// other way. A circle has p and q at right angles and of the same length.
struct EllipticArc {
    Vec2 c, p, q;
    double t0 = 0.0, t1 = 0.0;

    Vec2 at(double t) const;
    Vec2 start() const { return at(t0); }
    Vec2 end() const { return at(t1); }
    // The whole ellipse (a turn, or more).
    bool isFull() const;
    EllipticArc mapped(const Affine& m) const { return {m.apply(c), m.linear(p), m.linear(q), t0, t1}; }
};

// A circle's arc counter-clockwise from the start to the end angle (radians),
// as ARC gives it; equal angles (modulo a turn) give the whole circle.
EllipticArc CircleArc(Vec2 centre, double radius, double startAngle, double endAngle);
// An ellipse's arc (ELLIPSE): centre, the ends of its major and minor axes
// (from the centre), and start and end parameters, the end one reached
// counting up from the start one; equal ones give the whole ellipse.
EllipticArc EllipseArc(Vec2 centre, Vec2 majorAxis, Vec2 minorAxis, double startParam, double endParam);
// The arc of a polyline segment with this bulge (the tangent of a quarter of
// its included angle, counter-clockwise when positive, nonzero).
EllipticArc BulgeArc(Vec2 from, Vec2 to, double bulge);

// An ellipse's semi-axes (rx >= ry) and the direction of the first.
struct EllipseAxes {
    double rx = 0.0, ry = 0.0;
    double rotationDegrees = 0.0;
};
EllipseAxes AxesOf(Vec2 p, Vec2 q);

// One arc command of an SVG path (from the current point).
struct SvgArcCommand {
    EllipseAxes axes;
    bool largeArc = false;
    bool sweep = false; // towards positive angles (counter-clockwise in the plan view)
    Vec2 to;
};
// The commands that draw an arc that is not a whole ellipse: one, or two or
// three equal pieces of it when its ends would leave one ill defined.
std::vector<SvgArcCommand> SvgArcCommands(const EllipticArc& arc);

// The box around an arc.
struct Box {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    bool isEmpty() const { return minX > maxX; }
    void add(Vec2 p);
};
void AddArcToBox(const EllipticArc& arc, Box& box);

} // namespace host::svg
