// Geometry in the SVG rendering: circles, arcs, ellipses, polyline bulges and
// texts, plain and inside mirrored, scaled and rotated references. The
// numbers of the emitted elements are read back and compared with a
// tolerance, as geometry (where a curve starts, which way it runs, which
// points lie on it; where a text stands and which way it reads).
#include "host/SvgRender.h"

#include "foundation/hostdoc_support.h"

#include "platform/cad/db/XqDbApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes a one-entity block and a reference to it as DXF text, reads that into a database, renders
// it and parses the elements drawn for the reference. Expected values are in drawing coordinates
// with y upwards, so a set sweep flag means counter-clockwise. Paths are compared command by
// command, or turned into centre form to ask whether a point lies on them. Later tests render
// stored drawings instead and check points, counts and the line that reports what was left out.
constexpr double kPi = 3.14159265358979323846;
constexpr double kTol = 1e-3;

// ---- reading the SVG back -------------------------------------------------

struct Element {
    std::string name;
    std::map<std::string, std::string> attrs;
    // A missing attribute gives NAN, which fails every tolerance check it enters, so an absent
    // radius cannot pass as zero.
    double num(const std::string& attr) const {
        auto it = attrs.find(attr);
        return it == attrs.end() ? NAN : std::stod(it->second);
    }
};

// The elements drawn for the model-space entity with this handle: the entity's
// own element, or everything inside the group of a reference.
std::vector<Element> ElementsOf(const std::string& svg, const std::string& handle) {
    std::vector<Element> found;
    // Groups around the entity's own are passed by without being counted, so their closing tags
    // must not lower the depth either.
    int depth = 0; // groups open inside the entity's group; 0 outside it
    for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
        if (svg.compare(at, 2, "</") == 0) {
            if (depth > 0 && svg.compare(at, 4, "</g>") == 0) --depth;
            continue;
        }
        if (svg[at + 1] == '?') continue;
        // Relies on no attribute value containing '>', as the first one found ends the tag.
        const std::size_t end = svg.find('>', at);
        const std::string tag = svg.substr(at + 1, end - at - 1);
        Element e;
        std::istringstream words(tag);
        words >> e.name;
        // An attribute name runs from the last space before the equals sign, so each attribute
        // must be preceded by a space and use double quotes.
        for (std::size_t eq = tag.find("=\""); eq != std::string::npos; eq = tag.find("=\"", eq + 1)) {
            const std::size_t nameStart = tag.rfind(' ', eq) + 1;
            const std::size_t close = tag.find('"', eq + 2);
            e.attrs[tag.substr(nameStart, eq - nameStart)] = tag.substr(eq + 2, close - eq - 2);
            // Continuing from the closing quote keeps the contents of a value, such as the spaces
            // in path data, from being read as further attributes.
            eq = close;
        }
        const bool selfClosing = tag.back() == '/';
        if (depth > 0) {
            // A nested group only deepens the count; its contents are collected in the same flat
            // list, so a reference inside a reference yields its shapes without the groups around
            // them.
            if (e.name == "g" && !selfClosing) ++depth;
            else found.push_back(e);
        } else if (e.attrs["data-handle"] == handle) {
            // The group itself is not returned. A reference that drew nothing therefore gives an
            // empty list, which the last test relies on.
            if (e.name == "g" && !selfClosing) depth = 1;
            else found.push_back(e);
        }
    }
    return found;
}

struct Pt {
    double x = 0, y = 0;
};

double Dist(Pt a, Pt b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One segment of an SVG path: a straight one or an elliptical arc.
struct Segment {
    char kind = 'L';
    Pt from, to;
    // As in the path's A command, with the rotation in degrees. A straight segment leaves these at
    // zero.
    double rx = 0, ry = 0, rotation = 0;
    bool large = false, sweep = false;
};

struct Path {
    Pt start;
    std::vector<Segment> segments;
    bool closed = false;
};

// Reads absolute M, L, A and Z commands with every word and number separated by white space. Each
// segment stores its own start point, so it can be tested without its neighbours.
Path ParsePath(const std::string& d) {
    std::istringstream in(d);
    Path path;
    Pt current;
    std::string word;
    while (in >> word) {
        if (word == "M") {
            in >> current.x >> current.y;
            path.start = current;
        } else if (word == "L") {
            Segment s;
            s.from = current;
            in >> s.to.x >> s.to.y;
            path.segments.push_back(s);
            current = s.to;
        } else if (word == "A") {
            Segment s;
            s.kind = 'A';
            s.from = current;
            int large = 0, sweep = 0;
            in >> s.rx >> s.ry >> s.rotation >> large >> sweep >> s.to.x >> s.to.y;
            s.large = large != 0;
            s.sweep = sweep != 0;
            path.segments.push_back(s);
            current = s.to;
        } else if (word == "Z") {
            // Z only sets the flag. A closing side drawn by Z alone is not among the segments; a
            // bulged closing side has its own A commands before the Z.
            path.closed = true;
        } else {
            // A command this reader does not know fails the test rather than being skipped, since
            // everything after it would be measured from the wrong point.
            ADD_FAILURE() << "unexpected path word '" << word << "' in " << d;
            break;
        }
    }
    return path;
}

// An arc segment in centre form, as an SVG viewer draws it: the points
// c + R(rotation) (rx cos t, ry sin t) for t from theta to theta + delta.
struct CentreArc {
    Pt c;
    // Angles are in radians. phi tilts the axes, theta is the start parameter and delta the signed
    // sweep, positive for counter-clockwise.
    double rx = 0, ry = 0, phi = 0, theta = 0, delta = 0;
};

// Solves for the centre from the two end points, the radii and the flags. The end points must
// differ and the radii must not be zero, or the divisions below have no usable result.
CentreArc ToCentre(const Segment& s) {
    CentreArc a;
    a.phi = s.rotation * kPi / 180;
    const double cs = std::cos(a.phi), sn = std::sin(a.phi);
    // Half the chord, turned into the frame of the ellipse's axes, where the ellipse equation has
    // no mixed term.
    const double dx = (s.from.x - s.to.x) / 2, dy = (s.from.y - s.to.y) / 2;
    const double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    a.rx = std::fabs(s.rx);
    a.ry = std::fabs(s.ry);
    const double lambda = x1 * x1 / (a.rx * a.rx) + y1 * y1 / (a.ry * a.ry);
    // Radii too short to span the chord are enlarged in proportion until they just reach. With
    // ends 10 apart and radii of 4, lambda is 25/16 and both radii become 5.
    if (lambda > 1) {
        a.rx *= std::sqrt(lambda);
        a.ry *= std::sqrt(lambda);
    }
    const double rx2 = a.rx * a.rx, ry2 = a.ry * a.ry;
    // For a half turn the numerator is zero in theory and may come out slightly negative; without
    // the lower limit the root would be NaN.
    double k = std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1)));
    // Two ellipses pass through both ends, and the flags decide between their centres. From (10,0)
    // to (0,10) with radius 10, a small counter-clockwise arc keeps k at 1 and gets centre (0,0);
    // the large one gets k = -1 and centre (10,10).
    if (s.large == s.sweep) k = -k;
    const double cx1 = k * a.rx * y1 / a.ry, cy1 = -k * a.ry * x1 / a.rx;
    a.c = {cs * cx1 - sn * cy1 + (s.from.x + s.to.x) / 2, sn * cx1 + cs * cy1 + (s.from.y + s.to.y) / 2};
    const double ux = (x1 - cx1) / a.rx, uy = (y1 - cy1) / a.ry;
    const double vx = (-x1 - cx1) / a.rx, vy = (-y1 - cy1) / a.ry;
    a.theta = std::atan2(uy, ux);
    // The cross and dot products give the turn between the start and end directions only within
    // half a turn either way; the next two lines add or take a whole turn to match the sweep flag.
    // An arc from 0 to 270 degrees first comes out as -90 and becomes 270.
    a.delta = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    if (!s.sweep && a.delta > 0) a.delta -= 2 * kPi;
    if (s.sweep && a.delta < 0) a.delta += 2 * kPi;
    return a;
}

// Where p lies against an ellipse of centre c, radii rx, ry turned by phi:
// its distance off the ellipse (roughly) and its angle parameter.
void AgainstEllipse(Pt p, Pt c, double rx, double ry, double phi, double& off, double& t) {
    const double cs = std::cos(phi), sn = std::sin(phi);
    const double x = cs * (p.x - c.x) + sn * (p.y - c.y), y = -sn * (p.x - c.x) + cs * (p.y - c.y);
    const double u = x / rx, v = y / ry;
    // Scaled by the smaller radius, which is exact for a circle and understates the distance near
    // the ends of the major axis: with radii 10 and 5, a point 0.01 beyond the long end measures
    // 0.005.
    off = std::fabs(std::hypot(u, v) - 1.0) * std::min(rx, ry);
    t = std::atan2(v, u);
}

bool OnSegment(const Segment& s, Pt p) {
    if (s.kind == 'L') {
        const double lx = s.to.x - s.from.x, ly = s.to.y - s.from.y;
        const double len2 = lx * lx + ly * ly;
        // The nearest point on the infinite line, as a fraction of the segment; the clamp then
        // holds it between the ends. A segment of no length is tested as its start point.
        double u = len2 > 0 ? ((p.x - s.from.x) * lx + (p.y - s.from.y) * ly) / len2 : 0;
        u = std::clamp(u, 0.0, 1.0);
        return Dist(p, {s.from.x + u * lx, s.from.y + u * ly}) < kTol;
    }
    const CentreArc a = ToCentre(s);
    double off = 0, t = 0;
    AgainstEllipse(p, a.c, a.rx, a.ry, a.phi, off, t);
    if (off > 2 * kTol) return false;
    // how far along the arc's direction t lies from its start
    double along = a.delta >= 0 ? t - a.theta : a.theta - t;
    along = std::fmod(along, 2 * kPi);
    if (along < 0) along += 2 * kPi;
    // In radians, so at radius 10 it allows about 0.01 along the curve. The second test below is
    // for a point at the start that rounding puts just behind it: -0.0001 has been wrapped to
    // nearly a whole turn by now.
    const double slack = 1e-3;
    return along <= std::fabs(a.delta) + slack || along >= 2 * kPi - slack;
}

// Whether p lies on what the element draws.
bool OnElement(const Element& e, Pt p) {
    if (e.name == "circle") return std::fabs(Dist(p, {e.num("cx"), e.num("cy")}) - e.num("r")) < 2 * kTol;
    if (e.name == "ellipse") {
        double phi = 0;
        auto it = e.attrs.find("transform");
        // Takes the first number in the brackets as the tilt in degrees and applies nothing else
        // of the transform, so it has to be a rotation about the ellipse's own centre.
        if (it != e.attrs.end()) phi = std::stod(it->second.substr(it->second.find('(') + 1)) * kPi / 180;
        double off = 0, t = 0;
        AgainstEllipse(p, {e.num("cx"), e.num("cy")}, e.num("rx"), e.num("ry"), phi, off, t);
        return off < 2 * kTol;
    }
    if (e.name == "path") {
        // One segment containing the point is enough. An element that is neither circle, ellipse
        // nor path counts as not containing it.
        for (const Segment& s : ParsePath(e.attrs.at("d")).segments)
            if (OnSegment(s, p)) return true;
    }
    return false;
}

// ---- drawings written for the cases ----------------------------------------

std::string Tags(const std::vector<std::pair<int, std::string>>& tags) {
    // DXF text is a run of pairs, the group code on one line and its value on the next. The order
    // given is the order written, and each pair ends with a newline, so results can be joined
    // directly.
    std::string out;
    for (const auto& [code, value] : tags) out += std::to_string(code) + "\n" + value + "\n";
    return out;
}

// Seventeen significant digits bring a double back unchanged, so differences found later come from
// the rendering and not from the input file.
std::string N(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

// Angles are in degrees and run counter-clockwise from a0 to a1. nz is the Z part of the extrusion
// direction; at -1 the arc's own X axis points the other way, so centre and angles are mirrored.
std::string ArcTags(double cx, double cy, double r, double a0, double a1, double nz = 1) {
    return Tags({{0, "ARC"}, {5, "22"}, {8, "0"}, {10, N(cx)}, {20, N(cy)}, {30, "0"}, {40, N(r)},
                 {210, "0"}, {220, "0"}, {230, N(nz)}, {50, N(a0)}, {51, N(a1)}});
}

std::string CircleTags(double cx, double cy, double r) {
    return Tags({{0, "CIRCLE"}, {5, "22"}, {8, "0"}, {10, N(cx)}, {20, N(cy)}, {30, "0"}, {40, N(r)}});
}

// The centre is fixed at the origin and (mx, my) is the end of the major axis as seen from it.
// Unlike the arc's angles, p0 and p1 are parameters in radians.
std::string EllipseTags(double mx, double my, double ratio, double p0, double p1, double nz = 1) {
    return Tags({{0, "ELLIPSE"}, {5, "22"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, N(mx)}, {21, N(my)},
                 {31, "0"}, {210, "0"}, {220, "0"}, {230, N(nz)}, {40, N(ratio)}, {41, N(p0)}, {42, N(p1)}});
}

struct Vertex {
    // The bulge belongs to the side that leaves this vertex and is the tangent of a quarter of its
    // included angle: 0 is straight, 1 a half turn, and a positive value runs counter-clockwise.
    double x, y, bulge;
};

std::string LwPolylineTags(const std::vector<Vertex>& v, bool closed) {
    std::vector<std::pair<int, std::string>> tags{{0, "LWPOLYLINE"}, {5, "22"}, {8, "0"},
                                                  {90, std::to_string(v.size())}, {70, closed ? "1" : "0"}};
    for (const Vertex& p : v) {
        tags.push_back({10, N(p.x)});
        tags.push_back({20, N(p.y)});
        tags.push_back({42, N(p.bulge)});
    }
    return Tags(tags);
}

std::string OldPolylineTags(const std::vector<Vertex>& v, bool closed) {
    std::string out = Tags({{0, "POLYLINE"}, {5, "22"}, {8, "0"}, {66, "1"}, {10, "0"}, {20, "0"}, {30, "0"},
                            {70, closed ? "1" : "0"}});
    // Printed in decimal digits, so vertices get the handles 64, 65 and so on, which do not
    // collide with the 60 of the SEQEND or the 20, 21, 22 and 30 used elsewhere in the drawing.
    int handle = 0x40;
    for (const Vertex& p : v)
        out += Tags({{0, "VERTEX"}, {5, std::to_string(handle++)}, {8, "0"}, {10, N(p.x)}, {20, N(p.y)}, {30, "0"},
                     {42, N(p.bulge)}});
    return out + Tags({{0, "SEQEND"}, {5, "60"}, {8, "0"}});
}

struct Insert {
    // Scale is applied first, then the rotation in degrees, then the placement.
    double x = 0, y = 0, xscale = 1, yscale = 1, rotation = 0;
};

// A drawing with block B holding the entity, referenced once (handle 30).
std::string DrawingText(const std::string& entity, const Insert& at) {
    // The block's base point is the origin, so the reference's values alone decide where the
    // entity lands. The entity text goes between the BLOCK and ENDBLK records and must be complete
    // pairs.
    return Tags({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$HANDSEED"}, {5, "100"},
                 {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {5, "20"}, {8, "0"}, {2, "B"},
                 {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "B"}}) +
           entity +
           Tags({{0, "ENDBLK"}, {5, "21"}, {8, "0"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"},
                 {5, "30"}, {8, "0"}, {2, "B"}, {10, N(at.x)}, {20, N(at.y)}, {30, "0"}, {41, N(at.xscale)},
                 {42, N(at.yscale)}, {43, "1"}, {50, N(at.rotation)}, {0, "ENDSEC"}, {0, "EOF"}});
}

class SvgGeometryTest : public hostdoc::HostDocTest {
protected:
    void TearDown() override {
        // The databases made during a test are kept until here and are deleted before the base
        // fixture takes down its own part.
        for (XqDbDatabase* db : m_dbs) XQRX10_DeleteObject(db);
        HostDocTest::TearDown();
    }
    XqDbDatabase* read(const std::string& path) {
        XqDbDatabase* db = XQRX10_DatabaseConstruct(0, 1);
        // Recorded before the file is read, so a database whose reading fails is still deleted in
        // TearDown.
        m_dbs.push_back(db);
        EXPECT_EQ(XQRX10_ReadDrawingFile(db, path.c_str(), 3, ""), XQCORE10_StatusOk) << path;
        return db;
    }
    // The SVG of a drawing with block B holding the entity, referenced as given.
    std::string render(const std::string& entity, const Insert& at, host::SvgNotDrawn* notDrawn = nullptr) {
        // The count of databases made so far numbers the file, so the cases of one test do not
        // overwrite each other.
        const std::string path = TempPath("case" + std::to_string(m_dbs.size()) + ".dxf");
        // The temporary stream is closed at the end of this statement, so the whole drawing is on
        // disk before read opens it.
        std::ofstream(path) << DrawingText(entity, at);
        return host::RenderDrawingSvg(*read(path), notDrawn);
    }
    std::vector<XqDbDatabase*> m_dbs;
};

// ---- arcs: where they start and end, and which way they run ------------------

enum class Large { No, Yes };

struct ExpectedSegment {
    char kind;
    Pt to;
    double rx = 0, ry = 0, rotation = 0;
    Large large = Large::No;
    bool sweep = false;
};

ExpectedSegment LineTo(Pt to) { return {'L', to}; }
// The direction is stored as the sweep flag unchanged, which holds because the path data is in
// drawing coordinates with y upwards.
ExpectedSegment ArcTo(double rx, double ry, double rotation, Large large, bool ccw, Pt to) {
    return {'A', to, rx, ry, rotation, large, ccw};
}

struct ArcCase {
    const char* name;
    std::string entity;
    Insert at;
    // Where the path's M command must stand. Each segment after it gives only its end.
    Pt start;
    std::vector<ExpectedSegment> segments;
    bool closed = false;
};

const double kS = std::sqrt(0.5);

// The angle is in degrees, counter-clockwise from the X axis.
Pt Polar(double r, double degrees) { return {r * std::cos(degrees * kPi / 180), r * std::sin(degrees * kPi / 180)}; }

// Expected points are worked out from the geometry. A bulge b over a chord c has radius c(1 +
// b²)/(4b): 0.5 over 10 gives 6.25. The bulge tan 67.5° stands for 270 degrees, four times the
// angle, with radius 10 / (2 sin 135°) = 10 kS and the large flag set.
std::vector<ArcCase> ArcCases() {
    const Insert plain;
    // One mirrored axis reverses the running direction and two restore it. Under uneven scale the
    // larger radius comes first, so scaling Y by 3 gives radii 30 and 10 with the axis at 90
    // degrees. Extrusion towards -Z moves an arc's centre across, but an ellipse's major axis
    // stays put and only its direction reverses: the quarter from (10,0) ends at (0,-5).
    return {
        {"quarter counter-clockwise", ArcTags(0, 0, 10, 0, 90), plain, {10, 0},
         {ArcTo(10, 10, 0, Large::No, true, {0, 10})}},
        {"three quarters is the large arc", ArcTags(0, 0, 10, 0, 270), plain, {10, 0},
         {ArcTo(10, 10, 0, Large::Yes, true, {0, -10})}},
        {"through 0 degrees", ArcTags(0, 0, 10, 270, 45), plain, {0, -10},
         {ArcTo(10, 10, 0, Large::No, true, {10 * kS, 10 * kS})}},
        {"end angle below the start one", ArcTags(0, 0, 10, 200, 100), plain,
         {10 * std::cos(200 * kPi / 180), 10 * std::sin(200 * kPi / 180)},
         {ArcTo(10, 10, 0, Large::Yes, true, {10 * std::cos(100 * kPi / 180), 10 * std::sin(100 * kPi / 180)})}},
        // ends nearly together or nearly opposite leave one arc command ill defined: it is drawn in pieces
        {"nearly a whole turn, in three pieces", ArcTags(0, 0, 10, 0, 359.9), plain, {10, 0},
         {ArcTo(10, 10, 0, Large::No, true, Polar(10, 359.9 / 3)),
          ArcTo(10, 10, 0, Large::No, true, Polar(10, 359.9 * 2 / 3)),
          ArcTo(10, 10, 0, Large::No, true, Polar(10, 359.9))}},
        {"a half turn, in two pieces", ArcTags(0, 0, 10, 90, 270), plain, {0, 10},
         {ArcTo(10, 10, 0, Large::No, true, {-10, 0}), ArcTo(10, 10, 0, Large::No, true, {0, -10})}},
        {"mirrored reference runs clockwise", ArcTags(0, 0, 10, 0, 90), {0, 0, -1, 1, 0}, {-10, 0},
         {ArcTo(10, 10, 0, Large::No, false, {0, 10})}},
        {"mirrored large arc, placed", ArcTags(0, 0, 10, 0, 270), {100, 50, -1, 1, 0}, {90, 50},
         {ArcTo(10, 10, 0, Large::Yes, false, {100, 40})}},
        {"mirrored in Y and X is a half turn", ArcTags(0, 0, 10, 0, 90), {0, 0, -1, -1, 0}, {-10, 0},
         {ArcTo(10, 10, 0, Large::No, true, {0, -10})}},
        {"rotated reference", ArcTags(0, 0, 10, 0, 90), {100, 50, 1, 1, 90}, {100, 60},
         {ArcTo(10, 10, 0, Large::No, true, {90, 50})}},
        {"uniform scale", ArcTags(0, 0, 10, 0, 90), {0, 0, 2, 2, 0}, {20, 0},
         {ArcTo(20, 20, 0, Large::No, true, {0, 20})}},
        {"uneven scale makes an elliptical arc", ArcTags(0, 0, 10, 0, 90), {0, 0, 2, 1, 0}, {20, 0},
         {ArcTo(20, 10, 0, Large::No, true, {0, 10})}},
        {"uneven scale, major axis upright", ArcTags(0, 0, 10, 0, 90), {0, 0, 1, 3, 0}, {10, 0},
         {ArcTo(30, 10, 90, Large::No, true, {0, 30})}},
        {"uneven scale and mirrored", ArcTags(0, 0, 10, 0, 270), {0, 0, 2, -1, 0}, {20, 0},
         {ArcTo(20, 10, 0, Large::Yes, false, {0, 10})}},
        {"extrusion towards -Z mirrors in X", ArcTags(5, 0, 10, 0, 90, -1), plain, {-15, 0},
         {ArcTo(10, 10, 0, Large::No, false, {-5, 10})}},
        {"positive bulge is counter-clockwise", LwPolylineTags({{0, 0, 1}, {10, 0, 0}}, false), plain, {0, 0},
         {ArcTo(5, 5, 0, Large::No, true, {5, -5}), ArcTo(5, 5, 0, Large::No, true, {10, 0})}},
        {"negative bulge is clockwise", LwPolylineTags({{0, 0, -1}, {10, 0, 0}}, false), plain, {0, 0},
         {ArcTo(5, 5, 0, Large::No, false, {5, 5}), ArcTo(5, 5, 0, Large::No, false, {10, 0})}},
        {"bulge over a half turn", LwPolylineTags({{0, 0, std::tan(67.5 * kPi / 180)}, {10, 0, 0}}, false), plain,
         {0, 0}, {ArcTo(10 * kS, 10 * kS, 0, Large::Yes, true, {10, 0})}},
        {"bulge in a mirrored reference", LwPolylineTags({{0, 0, 0.5}, {10, 0, 0}}, false), {0, 0, 1, -1, 0},
         {0, 0}, {ArcTo(6.25, 6.25, 0, Large::No, false, {10, 0})}},
        {"closed polyline's last segment", LwPolylineTags({{0, 0, 0}, {10, 0, 0}, {10, 10, 1}}, true), plain,
         {0, 0},
         {LineTo({10, 0}), LineTo({10, 10}), ArcTo(10 * kS, 10 * kS, 0, Large::No, true, {0, 10}),
          ArcTo(10 * kS, 10 * kS, 0, Large::No, true, {0, 0})},
         true},
        {"old-style polyline's bulges", OldPolylineTags({{0, 0, -1}, {10, 0, 0.5}, {20, 0, 0}}, false), plain,
         {0, 0},
         {ArcTo(5, 5, 0, Large::No, false, {5, 5}), ArcTo(5, 5, 0, Large::No, false, {10, 0}),
          ArcTo(6.25, 6.25, 0, Large::No, true, {20, 0})}},
        {"old-style closed polyline's last segment", OldPolylineTags({{0, 0, 0}, {10, 0, -1}}, true),
         {0, 0, -1, 1, 0}, {0, 0},
         {LineTo({-10, 0}), ArcTo(5, 5, 0, Large::No, true, {-5, -5}), ArcTo(5, 5, 0, Large::No, true, {0, 0})},
         true},
        {"ellipse quarter", EllipseTags(10, 0, 0.5, 0, kPi / 2), plain, {10, 0},
         {ArcTo(10, 5, 0, Large::No, true, {0, 5})}},
        {"ellipse with its major axis upright", EllipseTags(0, 10, 0.5, 0, kPi / 2), plain, {0, 10},
         {ArcTo(10, 5, 90, Large::No, true, {-5, 0})}},
        {"ellipse with extrusion towards -Z runs clockwise", EllipseTags(10, 0, 0.5, 0, kPi / 2, -1), plain,
         {10, 0}, {ArcTo(10, 5, 0, Large::No, false, {0, -5})}},
        {"ellipse in a rotated, scaled reference", EllipseTags(10, 0, 0.5, 0, 1.5 * kPi), {0, 0, 2, 2, 90},
         {0, 20}, {ArcTo(20, 10, 90, Large::Yes, true, {10, 0})}},
    };
}

bool SameAxisDirection(double a, double b) {
    // An ellipse looks the same after half a turn, so 90 and 270 agree. A remainder just under
    // 180, as from 179.995 against 0, is also a match.
    double d = std::fmod(std::fabs(a - b), 180.0);
    return d < 0.01 || d > 180.0 - 0.01;
}

TEST_F(SvgGeometryTest, ArcsStartEndAndRunAsTheDrawingSays) {
    for (const ArcCase& c : ArcCases()) {
        SCOPED_TRACE(c.name);
        const std::string svg = render(c.entity, c.at);
        const std::vector<Element> drawn = ElementsOf(svg, "30");
        // This stops the whole test and not just the case, because the lines below index the
        // single element; the same goes for the segment count before the loop.
        ASSERT_EQ(drawn.size(), 1u) << svg;
        ASSERT_EQ(drawn[0].name, "path") << svg;
        const Path path = ParsePath(drawn[0].attrs.at("d"));
        EXPECT_LT(Dist(path.start, c.start), kTol) << drawn[0].attrs.at("d");
        EXPECT_EQ(path.closed, c.closed);
        ASSERT_EQ(path.segments.size(), c.segments.size()) << drawn[0].attrs.at("d");
        for (std::size_t i = 0; i < c.segments.size(); ++i) {
            const Segment& got = path.segments[i];
            const ExpectedSegment& want = c.segments[i];
            SCOPED_TRACE("segment " + std::to_string(i) + ": " + drawn[0].attrs.at("d"));
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_LT(Dist(got.to, want.to), kTol);
            if (want.kind != 'A') continue;
            EXPECT_NEAR(got.rx, want.rx, kTol);
            EXPECT_NEAR(got.ry, want.ry, kTol);
            // Rotating a circle changes nothing, so the axis is compared only where the radii
            // differ.
            if (want.rx != want.ry) {
                EXPECT_TRUE(SameAxisDirection(got.rotation, want.rotation)) << got.rotation;
            }
            EXPECT_EQ(got.large, want.large == Large::Yes);
            EXPECT_EQ(got.sweep, want.sweep);
        }
    }
}

// ---- whole circles and ellipses -------------------------------------------------

struct FullCase {
    const char* name;
    std::string entity;
    Insert at;
    const char* element;
    Pt centre;
    // The rotation is that of the rx axis in degrees. A circle is compared by rx alone.
    double rx, ry, rotation;
};

TEST_F(SvgGeometryTest, WholeCirclesAndEllipsesKeepTheirShapeUnderTheReference) {
    // Uneven scale acts on centre and radius alike: the circle at (10,0) of radius 4, scaled by 2
    // in X, lands at (20,0) with radii 8 and 4. Arc angles of 45 and 405 are one whole turn apart,
    // so a circle is expected and not a path.
    const std::vector<FullCase> cases = {
        {"circle", CircleTags(10, 0, 4), {}, "circle", {10, 0}, 4, 4, 0},
        {"circle, scaled and placed", CircleTags(10, 0, 4), {100, 50, 2, 2, 0}, "circle", {120, 50}, 8, 8, 0},
        {"circle in a mirrored reference", CircleTags(10, 0, 4), {0, 0, -1, 1, 0}, "circle", {-10, 0}, 4, 4, 0},
        {"circle scaled unevenly is an ellipse", CircleTags(10, 0, 4), {0, 0, 2, 1, 0}, "ellipse", {20, 0}, 8, 4, 0},
        {"uneven scale in a rotated reference", CircleTags(10, 0, 4), {0, 0, 2, 1, 90}, "ellipse", {0, 20}, 8, 4,
         90},
        {"arc with equal angles is a whole circle", ArcTags(0, 0, 3, 45, 405), {}, "circle", {0, 0}, 3, 3, 0},
        {"whole ellipse", EllipseTags(3, 3, 0.5, 0, 2 * kPi), {}, "ellipse", {0, 0}, 3 * std::sqrt(2.0),
         1.5 * std::sqrt(2.0), 45},
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = render(c.entity, c.at);
        const std::vector<Element> drawn = ElementsOf(svg, "30");
        ASSERT_EQ(drawn.size(), 1u) << svg;
        ASSERT_EQ(drawn[0].name, c.element) << svg;
        EXPECT_NEAR(drawn[0].num("cx"), c.centre.x, kTol);
        EXPECT_NEAR(drawn[0].num("cy"), c.centre.y, kTol);
        if (drawn[0].name == "circle") {
            EXPECT_NEAR(drawn[0].num("r"), c.rx, kTol);
            continue;
        }
        EXPECT_NEAR(drawn[0].num("rx"), c.rx, kTol);
        EXPECT_NEAR(drawn[0].num("ry"), c.ry, kTol);
        // A point on the expected ellipse: the end of its major axis.
        const double a = c.rotation * kPi / 180;
        EXPECT_TRUE(OnElement(drawn[0], {c.centre.x + c.rx * std::cos(a), c.centre.y + c.rx * std::sin(a)})) << svg;
        // A point only ry out along the major axis must be inside the curve. Together with the
        // check above, this tells the right tilt from one a quarter turn off; it needs rx and ry
        // to differ, as they do in all the ellipse cases.
        EXPECT_FALSE(OnElement(drawn[0], {c.centre.x + c.ry * std::cos(a), c.centre.y + c.ry * std::sin(a)}));
    }
}

// The viewBox takes in the curves, also those of blocks that stand out of
// everything else.
TEST_F(SvgGeometryTest, ThePictureTakesInTheCurves) {
    const std::string svg = render(ArcTags(0, 0, 50, 0, 180), {});
    const std::size_t at = svg.find("viewBox=\"");
    ASSERT_NE(at, std::string::npos);
    // Skips the nine characters of the attribute name, equals sign and opening quote; the four
    // numbers must be separated by spaces.
    std::istringstream box(svg.substr(at + 9));
    double x = 0, y = 0, w = 0, h = 0;
    box >> x >> y >> w >> h;
    // x from -50 to 50, y (drawn downwards) from -50 to 0, with a margin
    EXPECT_LE(x, -50);
    EXPECT_GE(x + w, 50);
    EXPECT_LE(y, -50);
    EXPECT_GE(y + h, 0);
    // The upper limits keep the margin small: the arc is 100 wide and 50 high, so at most 20 may
    // be added to either.
    EXPECT_LT(w, 120);
    EXPECT_LT(h, 70);
}

// ---- texts of a block ------------------------------------------------------------

// The affine map of an SVG transform list (matrix, translate, rotate, scale).
struct Map {
    // Maps (x, y) to (a x + c y + e, b x + d y + f), the order of SVG's matrix(); the defaults
    // leave a point unchanged.
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    // The inner map acts first. Swapping the operands would scale or rotate the placement as well.
    Map then(const Map& inner) const {
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b, a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.e + c * inner.f + e, b * inner.e + d * inner.f + f};
    }
    Pt apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
};

Map ParseTransform(const std::string& text) {
    Map m;
    std::string list = text;
    // Only the brackets become spaces, so numbers separated by commas would not be read.
    std::replace(list.begin(), list.end(), '(', ' ');
    std::replace(list.begin(), list.end(), ')', ' ');
    std::istringstream in(list);
    std::string op;
    while (in >> op) {
        Map step;
        if (op == "matrix") {
            in >> step.a >> step.b >> step.c >> step.d >> step.e >> step.f;
        } else if (op == "translate") {
            in >> step.e >> step.f;
        } else if (op == "scale") {
            in >> step.a >> step.d;
        } else if (op == "rotate") {
            double degrees = 0;
            in >> degrees;
            const double r = degrees * kPi / 180;
            // Written column by column: the first two values are the image of the x axis, the next
            // two that of the y axis.
            step = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
        } else {
            ADD_FAILURE() << "unexpected transform " << op << " in " << text;
        }
        // The leftmost transform is the outermost. For "translate(30 40) scale(2 2)" the point
        // (1,2) is scaled to (2,4) and then moved to (32,44).
        m = m.then(step);
    }
    return m;
}

TEST_F(SvgGeometryTest, TextsOfABlockStandAndReadAsTheReferencePlacesThem) {
    const std::string text = Tags({{0, "TEXT"}, {5, "22"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {40, "2.5"},
                                   {1, "K1"}, {50, "0"}});
    struct Case {
        const char* name;
        Insert at;
        // The baseline is the image of one unit along it, so its length is also the scale that the
        // reference gives the text.
        Pt origin, baseline;
        bool mirrored = false;
    };
    // For the second case (1,2) is doubled to (2,4), turned by 90 degrees to (-4,2) and moved by
    // (30,40) to (26,42). The mirrored one goes to (-1,2) and then (29,42).
    const std::vector<Case> cases = {
        {"plain", {}, {1, 2}, {1, 0}},
        {"placed, rotated and scaled", {30, 40, 2, 2, 90}, {26, 42}, {0, 2}},
        {"mirrored", {30, 40, -1, 1, 0}, {29, 42}, {-1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Element> drawn = ElementsOf(render(text, c.at), "30");
        ASSERT_EQ(drawn.size(), 1u);
        ASSERT_EQ(drawn[0].name, "text");
        // the text's own coordinates: its origin at 0,0, its baseline along x (down is y)
        const Map m = ParseTransform(drawn[0].attrs.at("transform"));
        const Pt origin = m.apply({0, 0}), along = m.apply({1, 0});
        EXPECT_LT(Dist(origin, c.origin), kTol) << drawn[0].attrs.at("transform");
        EXPECT_LT(Dist({along.x - origin.x, along.y - origin.y}, c.baseline), kTol) << drawn[0].attrs.at("transform");
        // its up (negative y in its own coordinates) to the left of its baseline, but for a mirrored text
        const Pt up = m.apply({0, -1});
        // The cross product of baseline and up is positive when up lies to the left. Mirroring in
        // X turns the baseline to (-1,0) and leaves up at (0,1), which gives -1.
        const double turn = (along.x - origin.x) * (up.y - origin.y) - (along.y - origin.y) * (up.x - origin.x);
        EXPECT_EQ(turn < 0, c.mirrored) << drawn[0].attrs.at("transform");
    }
}

// ---- curves written by an independent DXF writer --------------------------------

TEST_F(SvgGeometryTest, CurvesOfAnotherWritersDrawingLieWhereItPutsThem) {
    const std::string folder = std::string(TORVIK_SOURCE_DIR) + "/tests/fixtures/svg/";
    host::SvgNotDrawn notDrawn;
    const std::string svg = host::RenderDrawingSvg(*read(folder + "curves.dxf"), &notDrawn);
    EXPECT_TRUE(notDrawn.empty()) << host::NotDrawnLine(notDrawn);
    std::ifstream points(folder + "curves_points.tsv");
    ASSERT_TRUE(points) << folder;
    std::string line;
    int checked = 0;
    while (std::getline(points, line)) {
        std::istringstream fields(line);
        std::string handle, pair;
        int number = 0;
        // A line holds the handle, the curve's number and then the points as x,y pairs. At least
        // one point is needed, because the first and last are used below.
        fields >> handle >> number;
        std::vector<Pt> expected;
        while (fields >> pair) {
            const std::size_t comma = pair.find(',');
            expected.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
        }
        SCOPED_TRACE(handle + " curve " + std::to_string(number));
        const std::vector<Element> drawn = ElementsOf(svg, handle);
        // Zero stands for an entity with an element of its own; other numbers count from 1 through
        // the elements of a reference, in the order they are drawn.
        const std::size_t index = number == 0 ? 0 : static_cast<std::size_t>(number - 1);
        ASSERT_LT(index, drawn.size()) << svg;
        const Element& e = drawn[index];
        for (const Pt& p : expected) {
            EXPECT_TRUE(OnElement(e, p)) << p.x << "," << p.y << " on <" << e.name << "> "
                                         << (e.name == "path" ? e.attrs.at("d") : e.attrs.at("cx"));
        }
        if (e.name == "path") {
            // it starts and ends where the other writer's curve does: it runs the same way
            const Path path = ParsePath(e.attrs.at("d"));
            EXPECT_LT(Dist(path.start, expected.front()), kTol) << e.attrs.at("d");
            // A closed path comes back to its start, even where its last segment ends elsewhere
            // and Z draws the rest.
            const Pt end = path.closed ? path.start : path.segments.back().to;
            EXPECT_LT(Dist(end, expected.back()), kTol) << e.attrs.at("d");
        }
        ++checked;
    }
    // Fails when the points file is empty or cut short, which the loop alone would pass; it must
    // follow the number of lines in the fixture.
    EXPECT_EQ(checked, 5 * 7 + 3);
}

// ---- what is not drawn -----------------------------------------------------------

TEST_F(SvgGeometryTest, EntitiesThatCannotBeDrawnAreCountedForTheCommandLine) {
    const std::string folder = std::string(TORVIK_SOURCE_DIR) + "/tests/fixtures/svg/";
    host::SvgNotDrawn notDrawn;
    const std::string svg = host::RenderDrawingSvg(*read(folder + "not_drawn.dxf"), &notDrawn);
    // the HATCH of a block referenced twice is missing twice
    EXPECT_EQ(host::NotDrawnLine(notDrawn), "svg: not drawn: 2 HATCH, 1 SPLINE");
    // What can be drawn still has to appear beside the entities that are counted as missing.
    std::size_t circles = 0;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) ++circles;
    EXPECT_EQ(circles, 2u) << svg;
}

TEST_F(SvgGeometryTest, TheExampleDrawingsAreDrawnWhole) {
    for (const char* sheet : {"sheet1.dxf", "sheet2.dxf"}) {
        SCOPED_TRACE(sheet);
        host::SvgNotDrawn notDrawn;
        host::RenderDrawingSvg(*read(std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop/" + sheet), &notDrawn);
        EXPECT_EQ(host::NotDrawnLine(notDrawn), "");
    }
}

TEST(SvgNotDrawnLine, MostFrequentFirstThenByName) {
    EXPECT_EQ(host::NotDrawnLine({}), "");
    EXPECT_EQ(host::NotDrawnLine({{"SPLINE", 1}, {"HATCH", 2}}), "svg: not drawn: 2 HATCH, 1 SPLINE");
    // The two with equal counts come out as DIMENSION, then SOLID, although they are given the
    // other way round.
    EXPECT_EQ(host::NotDrawnLine({{"SOLID", 1}, {"DIMENSION", 1}, {"POLYLINE (mesh)", 3}}),
              "svg: not drawn: 3 POLYLINE (mesh), 1 DIMENSION, 1 SOLID");
}

// A curve whose tags do not give its geometry is reported, not left out in silence.
TEST_F(SvgGeometryTest, ACircleWithoutItsRadiusIsReportedNotDrawn) {
    host::SvgNotDrawn notDrawn;
    const std::string svg = render(Tags({{0, "CIRCLE"}, {5, "22"}, {8, "0"}, {10, "1"}, {20, "1"}}), {}, &notDrawn);
    // a circle without its radius
    EXPECT_EQ(host::NotDrawnLine(notDrawn), "svg: not drawn: 1 CIRCLE");
    // The reference must be left without any element; a circle with a radius of zero or a made-up
    // one would fail here.
    EXPECT_TRUE(ElementsOf(svg, "30").empty()) << svg;
}

} // namespace
