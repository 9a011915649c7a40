#include "host/SvgCurves.h"

#include <algorithm>
#include <cmath>

namespace host::svg {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
// Angles closer than this are the same angle.
constexpr double kAngleTol = 1e-9;

double Dot(Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; }
double Cross(Vec2 u, Vec2 v) { return u.x * v.y - u.y * v.x; }
double Length(Vec2 v) { return std::hypot(v.x, v.y); }

// The counter-clockwise sweep from one angle to another, in (0, a turn]:
// the same angle (modulo a turn) sweeps the whole turn.
double SweepUp(double from, double to) {
    double span = std::fmod(to - from, kTurn);
    if (span < 0) span += kTurn;
    if (span < kAngleTol || span > kTurn - kAngleTol) span = kTurn;
    return span;
}

// Whether angle t lies on the arc between t0 and t1 (either way round).
bool OnArc(double t, double t0, double t1) {
    const double lo = std::min(t0, t1);
    const double hi = std::max(t0, t1);
    double from = std::fmod(t - lo, kTurn);
    if (from < 0) from += kTurn;
    return lo + from <= hi;
}

} // namespace

bool Affine::isIdentity() const {
    const double values[6] = {a - 1.0, b, c, d - 1.0, e, f};
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::fabs(v) < 1e-12; });
}

double Affine::widthScale() const { return std::sqrt(std::fabs(det())); }

Affine Affine::rotate(double radians) {
    const double cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
}

Affine Affine::objectToPlan(double nx, double ny, double nz, double elevation) {
    const double n = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(n > 1e-12) || !std::isfinite(n)) return translate(0, 0);
    nx /= n, ny /= n, nz /= n;
    // The object X axis: world Y (near the Z axis) or world Z crossed with the extrusion.
    double ax, ay, az;
    if (std::fabs(nx) < 1.0 / 64 && std::fabs(ny) < 1.0 / 64)
        ax = nz, ay = 0, az = -nx;
    else
        ax = -ny, ay = nx, az = 0;
    const double al = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= al, ay /= al, az /= al;
    // The object Y axis: the extrusion crossed with the X axis.
    const double bx = ny * az - nz * ay;
    const double by = nz * ax - nx * az;
    return {ax, ay, bx, by, elevation * nx, elevation * ny};
}

Affine operator*(const Affine& o, const Affine& i) {
    return {o.a * i.a + o.c * i.b, o.b * i.a + o.d * i.b, o.a * i.c + o.c * i.d,
            o.b * i.c + o.d * i.d, o.a * i.e + o.c * i.f + o.e, o.b * i.e + o.d * i.f + o.f};
}

Vec2 EllipticArc::at(double t) const {
    const double cs = std::cos(t), sn = std::sin(t);
    return {c.x + p.x * cs + q.x * sn, c.y + p.y * cs + q.y * sn};
}

bool EllipticArc::isFull() const { return std::fabs(t1 - t0) >= kTurn - kAngleTol; }

EllipticArc CircleArc(Vec2 centre, double radius, double startAngle, double endAngle) {
    return {centre, {radius, 0}, {0, radius}, startAngle, startAngle + SweepUp(startAngle, endAngle)};
}

EllipticArc EllipseArc(Vec2 centre, Vec2 majorAxis, Vec2 minorAxis, double startParam, double endParam) {
    return {centre, majorAxis, minorAxis, startParam, startParam + SweepUp(startParam, endParam)};
}

EllipticArc BulgeArc(Vec2 from, Vec2 to, double bulge) {
    const double angle = 4.0 * std::atan(bulge);
    const Vec2 chord{to.x - from.x, to.y - from.y};
    const double length = Length(chord);
    const Vec2 mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
    // The centre lies off the chord's middle, to the left for a counter-clockwise arc under a half turn.
    const double off = (length / 2) / std::tan(angle / 2) / length;
    const Vec2 centre{mid.x - chord.y * off, mid.y + chord.x * off};
    const double radius = std::fabs((length / 2) / std::sin(angle / 2));
    const double start = std::atan2(from.y - centre.y, from.x - centre.x);
    return {centre, {radius, 0}, {0, radius}, start, start + angle};
}

EllipseAxes AxesOf(Vec2 p, Vec2 q) {
    const double pp = Dot(p, p), qq = Dot(q, q), pq = Dot(p, q);
    const double t = 0.5 * std::atan2(2 * pq, pp - qq);
    const Vec2 major{p.x * std::cos(t) + q.x * std::sin(t), p.y * std::cos(t) + q.y * std::sin(t)};
    EllipseAxes axes;
    axes.rx = Length(major);
    axes.ry = axes.rx > 0 ? std::fabs(Cross(p, q)) / axes.rx : 0.0;
    if (axes.rx - axes.ry > 1e-9 * axes.rx) {
        double degrees = std::atan2(major.y, major.x) * 180.0 / kPi;
        if (degrees <= -90.0) degrees += 180.0;
        if (degrees > 90.0) degrees -= 180.0;
        axes.rotationDegrees = degrees;
    }
    return axes;
}

std::vector<SvgArcCommand> SvgArcCommands(const EllipticArc& arc) {
    const EllipseAxes axes = AxesOf(arc.p, arc.q);
    const double span = arc.t1 - arc.t0;
    const bool counterClockwise = (Cross(arc.p, arc.q) > 0) == (span > 0);
    // An arc command is drawn from its ends: once their numbers are rounded,
    // ends nearly opposite each other (near a half turn) or nearly together
    // (near a whole turn) leave its centre ill defined. Such an arc is drawn
    // in two or three equal pieces that are not.
    const auto wellDefined = [](double piece) {
        return piece <= 0.75 * kPi || (piece >= 1.25 * kPi && piece <= 1.75 * kPi);
    };
    int pieces = 1;
    while (pieces < 3 && !wellDefined(std::fabs(span) / pieces)) ++pieces;
    const double piece = std::fabs(span) / pieces;
    std::vector<SvgArcCommand> commands;
    for (int i = 1; i <= pieces; ++i) {
        const Vec2 to = i == pieces ? arc.end() : arc.at(arc.t0 + span * i / pieces);
        commands.push_back({axes, piece > kPi, counterClockwise, to});
    }
    return commands;
}

void Box::add(Vec2 pt) {
    minX = std::min(minX, pt.x);
    minY = std::min(minY, pt.y);
    maxX = std::max(maxX, pt.x);
    maxY = std::max(maxY, pt.y);
}

void AddArcToBox(const EllipticArc& arc, Box& box) {
    box.add(arc.start());
    box.add(arc.end());
    // Where x and y turn: d/dt (p cos t + q sin t) = 0 in each coordinate.
    const double tx = std::atan2(arc.q.x, arc.p.x);
    const double ty = std::atan2(arc.q.y, arc.p.y);
    for (double t : {tx, tx + kPi, ty, ty + kPi})
        if (arc.isFull() || OnArc(t, arc.t0, arc.t1)) box.add(arc.at(t));
}

} // namespace host::svg
