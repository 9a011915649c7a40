/*
 * Draws the model space of a drawing database as an SVG document, into a stream, a string or a
 * file. The entities are walked first, their markup gathered in a buffer and their reach in a
 * world box, because the size goes into the opening tag; then header, buffer and closing tags are
 * written. Known entity types are drawn from their accessors, the rest from the tags they were
 * read from. An affine map goes down through nested block references, so most coordinates are
 * written in world units, while texts carry the map in their transform. What cannot be drawn is
 * counted by type for the caller, and can be summed up in one line.
 */
#include "host/SvgRender.h"
#include "platform/os/OsString.h"

#include "host/SvgCurves.h"

#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/dxf/DxfNumbers.h"
#include "platform/cad/dxf/DxfTagReader.h"
#include "ui/dialogs/ColorIndexPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace host {

namespace {

using svg::Affine;
using svg::EllipticArc;
using svg::Vec2;

constexpr double kPi = 3.14159265358979323846;
// References at depths 0 to 15 have their blocks expanded; at 16 the reference is counted as left
// out. This ends the recursion for a block that contains itself, directly or through others.
constexpr int kMaxBlockDepth = 16;
// Lines without a width of their own.
constexpr double kHairline = 0.25;

// Four decimals with the trailing zeros cut: 2.5 gives "2.5000", then "2.5"; 10 gives "10.0000",
// "10.", then "10". The printed point keeps the zeros of whole numbers from being cut. A small
// negative such as -0.00001 comes out as "-0" and is turned into "0".
std::string Num(double v) {
    if (std::fabs(v) < 1e-9) v = 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    std::string s = buffer;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Escape(const std::string& text) { return os::EscapeXmlText(text); }

// Index 7 and indexes outside the palette are black, which shows on the white page rectangle. A
// COLORREF keeps red in its lowest byte, so the bytes are taken from the low end up: 0x0000FF
// gives "#ff0000".
std::string Rgb(int colorIndex) {
    if (colorIndex == 7 || !torvik::ui::IsColorIndexInPalette(colorIndex)) return "#000000";
    const COLORREF c = torvik::ui::ColorIndexRgb(colorIndex);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                  static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
    return buffer;
}

// The multi-line text's lines, its format codes taken out.
std::vector<std::string> MTextLines(const std::string& contents) {
    // Starts with one line, so empty contents give one empty line. "A\PB{\H2.5;C}" gives "A" and
    // "BC": \P opens the second line, the braces go, and \H2.5; is skipped through its semicolon.
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char c = contents[i];
        if (c == '{' || c == '}') continue;
        // A backslash that is the last character has no code after it and is kept as text.
        if (c == '\\' && i + 1 < contents.size()) {
            const char code = contents[i + 1];
            if (code == 'P') {
                lines.emplace_back();
                ++i;
            } else if (code == '\\' || code == '{' || code == '}') {
                lines.back() += code;
                ++i;
            } else {
                // \C1; \H2.5; \f...; and the like run to their ';'
                const std::size_t end = contents.find(';', i);
                if (end == std::string::npos) break;
                i = end;
            }
            continue;
        }
        lines.back() += c;
    }
    return lines;
}

std::string Matrix(const Affine& m) {
    return "matrix(" + Num(m.a) + ' ' + Num(m.b) + ' ' + Num(m.c) + ' ' + Num(m.d) + ' ' + Num(m.e) + ' ' + Num(m.f) +
           ")";
}

// One record of an entity's tags as its drawing file holds them (from its 0 tag).
using Record = std::vector<dxf::Tag>;

// The records of an entity as read from its file: its own, and for a POLYLINE
// those of its VERTEXes and SEQEND. None for an entity made in memory.
std::vector<Record> FileRecords(const XqDbObject& object) {
    std::vector<Record> records;
    const XqDbRawRecord& raw = object.raw();
    // With no records, a lightweight polyline takes the default normal, and an entity that can be
    // drawn only from its tags is counted as not drawn.
    if (raw.empty()) return records;
    try {
        dxf::TagReader reader(raw.text(), "");
        dxf::Tag tag;
        while (reader.next(tag)) {
            // Tags ahead of the first 0 tag still get a record, so back() is valid and no record
            // is ever empty; TypeOf relies on that when it takes front().
            if (tag.code == 0 || records.empty()) records.emplace_back();
            records.back().push_back(tag);
        }
    } catch (const dxf::DxfError&) {
        records.clear(); // the reader took the file; a record it cannot part again is not drawn
    }
    return records;
}

// The first value of the group code in the record, when it is a number.
bool RealOf(const Record& record, int code, double& value) {
    // The first tag with the code decides: when its value is not a finite number the result is
    // false, even if the code comes again later.
    for (const dxf::Tag& tag : record)
        if (tag.code == code) return dxf::ParseReal(tag.value, value) && std::isfinite(value);
    return false;
}

// The type name without the blanks around it. It is a view, not a copy, so the record must outlive
// it, and the record must have at least one tag.
std::string_view TypeOf(const Record& record) {
    std::string_view type = record.front().value;
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    return type;
}

// Goes by RealOf's result and not by v, which may hold an infinite value when RealOf refuses it.
double RealOr(const Record& record, int code, double fallback) {
    double v = fallback;
    return RealOf(record, code, v) ? v : fallback;
}

// The default points along world Z; objectToPlan turns it into the identity map, so an entity
// without an extrusion is drawn as its coordinates stand.
struct Normal {
    double x = 0, y = 0, z = 1;
};

// Each component falls back by itself, so a record with none of the three codes gives the default
// normal.
Normal NormalOf(const Record& record) {
    return {RealOr(record, 210, 0.0), RealOr(record, 220, 0.0), RealOr(record, 230, 1.0)};
}

// A polyline's vertex in the plane it is drawn in.
struct PathVertex {
    Vec2 point;
    double bulge = 0.0;
};

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Finite(const EllipticArc& arc) {
    return Finite(arc.c) && Finite(arc.p) && Finite(arc.q) && std::isfinite(arc.t0) && std::isfinite(arc.t1);
}

// Serves one render: the body and the drawn box gather up and are not reset. The database and the
// count are held by reference and must outlive it.
class Renderer {
public:
    Renderer(const XqDbDatabase& database, SvgNotDrawn& notDrawn) : m_db(database), m_notDrawn(notDrawn) {}

    void render(std::ostream& out) {
        XqDbBlockTableRecord* model = m_db.modelSpace();
        // Top entities start with "by layer" as the inherited colour, so a "by block" colour
        // outside any reference ends up as the layer's.
        if (model)
            for (XqDbObjectId id : model->entityIds()) entity(id, kColorByLayer, 0, true, Affine{});
        XqDbExtents box;
        if (model)
            for (XqDbObjectId id : model->entityIds()) {
                // Adds the extents the entities report to what was drawn. The text methods put
                // nothing into m_drawn, so the room for texts can come only from here.
                const XqDbEntity* e = liveEntity(id);
                XqDbExtents ext;
                if (e && visible(*e) && e->getGeomExtents(ext)) box.addExtents(ext);
            }
        if (!m_drawn.isEmpty()) {
            box.addPoint({m_drawn.minX, m_drawn.minY, 0});
            box.addPoint({m_drawn.maxX, m_drawn.maxY, 0});
        }
        // Nothing drawn and no extents reported: the drawing's limits give the page its size.
        if (box.isEmpty()) {
            box.addPoint(m_db.limitsMin());
            box.addPoint(m_db.limitsMax());
        }
        box.expandBy(XqGeVector3d{5, 5, 0});
        // At least one unit each way, since SVG draws nothing in a viewBox of zero width or
        // height.
        const double w = std::max(box.maxPoint.x - box.minPoint.x, 1.0);
        const double h = std::max(box.maxPoint.y - box.minPoint.y, 1.0);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // The body group below flips Y, so the top edge of the page is minus the greatest Y. With
        // Y from 0 to 100 the view starts at -100 and is 100 high, and a point at Y 100 lands on
        // its top edge. The document is sized at four SVG units to one drawing unit.
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << Num(box.minPoint.x) << ' '
            << Num(-box.maxPoint.y) << ' ' << Num(w) << ' ' << Num(h) << "\" width=\"" << Num(w * 4) << "\" height=\""
            << Num(h * 4) << "\">\n";
        out << "<rect x=\"" << Num(box.minPoint.x) << "\" y=\"" << Num(-box.maxPoint.y) << "\" width=\"" << Num(w)
            << "\" height=\"" << Num(h) << "\" fill=\"#ffffff\"/>\n";
        // Turns the plan's upward Y into SVG's downward one for the whole body, so entities write
        // world coordinates unchanged. No fill is the default here; points and texts set their
        // own.
        out << "<g transform=\"scale(1 -1)\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        out << m_body.str();
        out << "</g>\n</svg>\n";
    }

private:
    // Null for a null or erased id and for an object that is not an entity; callers must test the
    // result.
    const XqDbEntity* liveEntity(XqDbObjectId id) const {
        if (id.isNull() || id.isErased()) return nullptr;
        return dynamic_cast<const XqDbEntity*>(id.object());
    }

    // Compares names without regard to case. Null when there is no table or no live layer of that
    // name, which visible and colorOf each handle in their own way.
    const XqDbLayerTableRecord* layer(const std::string& name) const {
        const XqDbLayerTable* table = m_db.layerTable();
        if (!table) return nullptr;
        for (XqDbObjectId id : table->recordIds()) {
            if (id.isNull() || id.isErased()) continue;
            const auto* record = dynamic_cast<const XqDbLayerTableRecord*>(id.object());
            if (record && strcasecmp(record->getName().c_str(), name.c_str()) == 0) return record;
        }
        return nullptr;
    }

    // An entity whose layer is not found is shown. Entities inside blocks are tested too, by their
    // own layers: a reference on a layer that is off hides its whole content, and a shown
    // reference lacks the parts whose layers are off.
    bool visible(const XqDbEntity& e) const {
        if (e.inPaperSpace()) return false;
        const XqDbLayerTableRecord* l = layer(e.layer());
        return !l || (!l->isOff() && !l->isFrozen());
    }

    // The colour index the entity shows in, inside a reference of `inherited`.
    int colorOf(const XqDbEntity& e, int inherited) const {
        // "By block" is replaced before "by layer" is tested, because the inherited value may
        // itself be "by layer". Inside a reference of colour 1 a "by block" entity gets 1; at the
        // top it gets its layer's colour. Whatever is still one of the two markers at the end, or
        // has no layer, becomes 7.
        int c = e.colorIndex();
        if (c == kColorByBlock) c = inherited;
        if (c == kColorByLayer) {
            const XqDbLayerTableRecord* l = layer(e.layer());
            c = l ? l->colorIndex() : 7;
        }
        if (c == kColorByBlock || c == kColorByLayer) c = 7;
        return c;
    }

    // Extra attributes, each with a leading blank so they can follow the element name directly.
    // The handle is written for top entities only: an entity of a block is drawn once for each
    // reference to it, and its handle would repeat.
    std::string attrs(const XqDbEntity& e, bool top) const {
        std::string a;
        if (top) a += " data-handle=\"" + XQRX10_ObjectHandleText(&e) + "\"";
        if (e.hasXData("DWG_CHECK")) a += " class=\"mark\"";
        return a;
    }

    // Counts drawings and not entities: one that sits in a block referenced three times is counted
    // three times.
    void leftOut(const std::string& what) { ++m_notDrawn[what]; }

    // Formats a vertex and also widens the drawn box by it, so a point written through here needs
    // no separate add.
    std::string point(const Affine& m, Vec2 p) {
        const Vec2 w = m.apply(p);
        m_drawn.add(w);
        return Num(w.x) + ',' + Num(w.y);
    }

    // The transform of a text placed at `at` (in coordinates that m takes to the world).
    static std::string textTransform(const Affine& m, Vec2 at, double rotation) {
        // SVG applies the list from right to left: the glyphs are flipped upright against the body
        // group's flip, turned, moved to their place, and then mapped by m. The map stays in the
        // transform so that it scales and skews the letters too; an identity map is left out.
        return (m.isIdentity() ? std::string() : Matrix(m) + ' ') + "translate(" + Num(at.x) + ' ' + Num(at.y) +
               ") rotate(" + Num(rotation * 180.0 / kPi) + ") scale(1 -1)";
    }

    void text(const XqDbText& t, int colour, const std::string& a, const Affine& m) {
        if (t.textString().empty()) return;
        XqGePoint3d at = t.position();
        std::string anchor = "start";
        if (t.horizontalMode() == 1 || t.horizontalMode() == 4) anchor = "middle";
        if (t.horizontalMode() == 2) anchor = "end";
        // Justified text is placed by its alignment point, the point the anchor above refers to;
        // plain left baseline text by its position.
        if (t.horizontalMode() != 0 || t.verticalMode() != 0) at = t.alignmentPoint();
        const XqGeVector3d n = t.normal();
        // The z of the chosen point serves as the elevation, so this must follow the choice. It
        // shifts the plan position only when the normal leans away from the Z axis.
        const Affine placed = m * Affine::objectToPlan(n.x, n.y, n.z, at.z);
        m_body << "<text" << a << " transform=\"" << textTransform(placed, {at.x, at.y}, t.rotation())
               << "\" font-size=\"" << Num(t.height()) << "\" text-anchor=\"" << anchor << "\" fill=\"" << Rgb(colour)
               << "\" stroke=\"none\">" << Escape(t.textString()) << "</text>\n";
    }

    // Draws one entity and, through reference, what it contains. The inherited colour is that of
    // the enclosing reference, depth counts the references around the entity, and m takes its
    // coordinates to the world. The type tests run in order and the first match wins.
    void entity(XqDbObjectId id, int inherited, int depth, bool top, const Affine& m) {
        const XqDbEntity* e = liveEntity(id);
        if (!e || !visible(*e)) return;
        const int colour = colorOf(*e, inherited);
        const std::string stroke = " stroke=\"" + Rgb(colour) + "\"";
        const std::string a = attrs(*e, top);
        if (const auto* line = dynamic_cast<const XqDbLine*>(e)) {
            const XqGePoint3d s = line->startPoint(), t = line->endPoint();
            const Vec2 from = m.apply({s.x, s.y}), to = m.apply({t.x, t.y});
            m_drawn.add(from);
            m_drawn.add(to);
            m_body << "<line" << a << " x1=\"" << Num(from.x) << "\" y1=\"" << Num(from.y) << "\" x2=\"" << Num(to.x)
                   << "\" y2=\"" << Num(to.y) << '"' << stroke << " stroke-width=\"" << Num(kHairline) << "\"/>\n";
        } else if (const auto* poly = dynamic_cast<const XqDbPolyline*>(e)) {
            lightweightPolyline(*poly, a, stroke, m);
        } else if (const auto* attribute = dynamic_cast<const XqDbAttribute*>(e)) {
            // An attribute is also a text, so it is tested before the plain text case; there its
            // invisible flag would be passed over.
            if (!attribute->isInvisible()) text(*attribute, colour, a, m);
        } else if (dynamic_cast<const XqDbAttributeDefinition*>(e)) {
            // attribute definitions show only through the attributes made from them
        } else if (const auto* t = dynamic_cast<const XqDbText*>(e)) {
            text(*t, colour, a, m);
        } else if (const auto* mt = dynamic_cast<const XqDbMText*>(e)) {
            mtext(*mt, colour, a, m);
        } else if (const auto* p = dynamic_cast<const XqDbPoint*>(e)) {
            // The dot keeps the same radius however m scales the block it is in.
            const Vec2 at = m.apply({p->position().x, p->position().y});
            m_drawn.add(at);
            m_body << "<circle" << a << " cx=\"" << Num(at.x) << "\" cy=\"" << Num(at.y) << "\" r=\"" << Num(kHairline)
                   << "\" fill=\"" << Rgb(colour) << "\" stroke=\"none\"/>\n";
        } else if (const auto* ref = dynamic_cast<const XqDbBlockReference*>(e)) {
            reference(*ref, colour, a, depth, m);
        } else if (dynamic_cast<const XqDbSequenceEnd*>(e)) {
            // ends a reference's attributes; nothing to draw
        } else {
            // Every other type ends here, where it is either drawn from its tags or counted as
            // left out.
            fromFile(*e, a, stroke, m);
        }
    }

    // The entities the database keeps as read: drawn from their file's tags.
    void fromFile(const XqDbEntity& e, const std::string& a, const std::string& stroke, const Affine& m) {
        const std::string type = e.dxfName();
        const std::vector<Record> records = FileRecords(e);
        bool drawn = false;
        if (records.empty()) {
            drawn = false;
        } else if (type == "CIRCLE" || type == "ARC") {
            const Record& r = records.front();
            double radius = 0;
            // The radius is required; a missing centre coordinate counts as 0. Without a radius
            // nothing is drawn and the entity is counted below.
            if (RealOf(r, 40, radius)) {
                const Normal n = NormalOf(r);
                const Affine ocs = Affine::objectToPlan(n.x, n.y, n.z, RealOr(r, 30, 0.0));
                const Vec2 centre{RealOr(r, 10, 0.0), RealOr(r, 20, 0.0)};
                // The file gives an ARC's angles in degrees, CircleArc takes radians. An arc from
                // 350 to 10 sweeps 20 degrees, as the sweep runs counter-clockwise past 0. A
                // CIRCLE passes 0 and 0, which CircleArc takes as a whole turn.
                const double start = type == "ARC" ? RealOr(r, 50, 0.0) * kPi / 180.0 : 0.0;
                const double end = type == "ARC" ? RealOr(r, 51, 360.0) * kPi / 180.0 : 0.0;
                drawn = curve(svg::CircleArc(centre, radius, start, end).mapped(m * ocs), a, stroke);
            }
        } else if (type == "ELLIPSE") {
            drawn = ellipse(records.front(), a, stroke, m);
        } else if (type == "POLYLINE") {
            // Bits 16 and 64 mark the mesh kinds: flags 17 have bit 16 set and are refused. They
            // are counted under a name of their own, and the return keeps them from being counted
            // again as plain POLYLINE.
            if (static_cast<int>(RealOr(records.front(), 70, 0.0)) & (16 | 64)) {
                leftOut("POLYLINE (mesh)");
                return;
            }
            drawn = polyline(records, a, stroke, m);
        }
        if (!drawn) leftOut(type);
    }

    bool ellipse(const Record& r, const std::string& a, const std::string& stroke, const Affine& m) {
        double mx = 0, my = 0, ratio = 0;
        // The major axis and the ratio have no sensible default, so without them the ellipse is
        // reported as not drawn.
        if (!RealOf(r, 11, mx) || !RealOf(r, 21, my) || !RealOf(r, 40, ratio)) return false;
        const double mz = RealOr(r, 31, 0.0);
        Normal n = NormalOf(r);
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // The normal must have length 1, or the cross product would stretch the minor axis; one
        // too short to scale is replaced by the Z axis. With normal 0,0,1, major axis 4,0 and
        // ratio 0.5 the minor axis is 0,2.
        if (!(len > 1e-12)) n = Normal{};
        else n = {n.x / len, n.y / len, n.z / len};
        // The minor axis: the extrusion crossed with the major one, in the ratio.
        const Vec2 minor{ratio * (n.y * mz - n.z * my), ratio * (n.z * mx - n.x * mz)};
        // Centre and axes are taken as they stand, so m alone maps them, without the object
        // coordinate step a circle needs. Codes 41 and 42 are parameters in radians and are not
        // converted; their defaults give the whole ellipse.
        const EllipticArc arc = svg::EllipseArc({RealOr(r, 10, 0.0), RealOr(r, 20, 0.0)}, {mx, my}, minor,
                                                RealOr(r, 41, 0.0), RealOr(r, 42, 2 * kPi));
        return curve(arc.mapped(m), a, stroke);
    }

    // A circle or ellipse, whole or an arc of it, in world coordinates.
    bool curve(const EllipticArc& arc, const std::string& a, const std::string& stroke) {
        // The checks come before anything is written or added to the box, so a refused curve
        // leaves no trace and the caller can count it.
        if (!Finite(arc)) return false;
        const svg::EllipseAxes axes = svg::AxesOf(arc.p, arc.q);
        // The axes can overflow even when the vectors are finite, because AxesOf multiplies their
        // components.
        if (!std::isfinite(axes.rx) || !std::isfinite(axes.ry)) return false;
        svg::AddArcToBox(arc, m_drawn);
        const std::string width = " stroke-width=\"" + Num(kHairline) + "\"";
        // Whole curves get elements of their own, since an SVG arc command that ends where it
        // starts draws nothing. Roundness is judged on the mapped axes: a circle of radius 5 in a
        // block scaled 2 by 1 has semi-axes 10 and 5 and becomes an ellipse. The tolerance is the
        // one below which AxesOf leaves the rotation at 0.
        if (arc.isFull() && axes.rx - axes.ry <= 1e-9 * axes.rx) {
            m_body << "<circle" << a << " cx=\"" << Num(arc.c.x) << "\" cy=\"" << Num(arc.c.y) << "\" r=\""
                   << Num(axes.rx) << '"' << stroke << width << "/>\n";
        } else if (arc.isFull()) {
            m_body << "<ellipse" << a << " cx=\"" << Num(arc.c.x) << "\" cy=\"" << Num(arc.c.y) << "\" rx=\""
                   << Num(axes.rx) << "\" ry=\"" << Num(axes.ry) << '"';
            // The turn is given about the ellipse's own centre; without the centre SVG would turn
            // it about the origin and move it.
            if (axes.rotationDegrees != 0.0)
                m_body << " transform=\"rotate(" << Num(axes.rotationDegrees) << ' ' << Num(arc.c.x) << ' '
                       << Num(arc.c.y) << ")\"";
            m_body << stroke << width << "/>\n";
        } else {
            const Vec2 from = arc.start();
            m_body << "<path" << a << " d=\"M " << Num(from.x) << ' ' << Num(from.y) << arcCommands(arc) << '"'
                   << stroke << width << "/>\n";
        }
        return true;
    }

    // The commands run on from the current point, so the path must already stand at the arc's
    // start.
    static std::string arcCommands(const EllipticArc& arc) {
        std::string d;
        for (const svg::SvgArcCommand& c : svg::SvgArcCommands(arc))
            d += " A " + Num(c.axes.rx) + ' ' + Num(c.axes.ry) + ' ' + Num(c.axes.rotationDegrees) + ' ' +
                 (c.largeArc ? '1' : '0') + ' ' + (c.sweep ? '1' : '0') + ' ' + Num(c.to.x) + ' ' + Num(c.to.y);
        return d;
    }

    // A polyline's segments, straight or the arcs of their bulges; m takes its
    // vertices to the world.
    void path(const std::vector<PathVertex>& v, bool closed, double width, const std::string& a,
              const std::string& stroke, const Affine& m) {
        if (v.empty()) return;
        // A given width grows with the map, while the hairline stays as it is: width 2 in a
        // reference scaled 3 by 3 has an area scale of 9, so it is drawn 6 wide.
        const double strokeWidth = width > 0 ? width * m.widthScale() : kHairline;
        const bool bulges = std::any_of(v.begin(), v.end(), [](const PathVertex& p) { return p.bulge != 0.0; });
        if (!bulges) {
            m_body << '<' << (closed ? "polygon" : "polyline") << a << " points=\"";
            for (std::size_t i = 0; i < v.size(); ++i) m_body << (i ? " " : "") << point(m, v[i].point);
            m_body << '"' << stroke << " stroke-width=\"" << Num(strokeWidth) << "\"/>\n";
            return;
        }
        std::string d = "M " + point(m, v[0].point);
        // A closed polyline has one more segment, from the last vertex back to the first, which
        // the modulo below finds: four vertices give four segments closed and three open. The
        // early return on an empty list keeps size() - 1 from wrapping round.
        const std::size_t segments = closed ? v.size() : v.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const PathVertex& from = v[i];
            const Vec2 to = v[(i + 1) % v.size()].point;
            // BulgeArc divides by the length of the chord, so a segment between equal points is
            // drawn as a line even when it has a bulge.
            const bool same = from.point.x == to.x && from.point.y == to.y;
            if (from.bulge == 0.0 || same) {
                d += " L " + point(m, to);
                continue;
            }
            const EllipticArc arc = svg::BulgeArc(from.point, to, from.bulge).mapped(m);
            // An arc can swing out beyond its two ends, so the box takes the arc itself and not
            // just the vertices.
            svg::AddArcToBox(arc, m_drawn);
            d += arcCommands(arc);
        }
        if (closed) d += " Z";
        // point() parts x and y with a comma, arcCommands with blanks; this makes them alike.
        std::replace(d.begin(), d.end(), ',', ' ');
        m_body << "<path" << a << " d=\"" << d << '"' << stroke << " stroke-width=\"" << Num(strokeWidth) << "\"/>\n";
    }

    void lightweightPolyline(const XqDbPolyline& poly, const std::string& a, const std::string& stroke,
                             const Affine& m) {
        // One element has one stroke width, so the widest of the constant, start and end widths is
        // used for the whole polyline.
        double width = poly.constantWidth();
        std::vector<PathVertex> v;
        for (const auto& vertex : poly.vertices()) {
            width = std::max({width, vertex.startWidth, vertex.endWidth});
            // A bulge that is not finite is taken as 0, a straight segment.
            v.push_back({{vertex.point.x, vertex.point.y}, std::isfinite(vertex.bulge) ? vertex.bulge : 0.0});
        }
        // The normal is read from the file's tags; a polyline made in memory has none and lies in
        // the world's plane.
        const std::vector<Record> records = FileRecords(poly);
        const Normal n = records.empty() ? Normal{} : NormalOf(records.front());
        path(v, poly.isClosed(), width, a, stroke, m * Affine::objectToPlan(n.x, n.y, n.z, poly.elevation()));
    }

    // An old-style POLYLINE with its VERTEXes: in its object coordinate
    // system, or a 3D polyline in the world's (seen from above, straight).
    bool polyline(const std::vector<Record>& records, const std::string& a, const std::string& stroke,
                  const Affine& m) {
        const Record& head = records.front();
        const int flags = static_cast<int>(RealOr(head, 70, 0.0));
        // Bit 8 marks a 3D polyline. Flags 9 thus mean closed (1) and 3D (8): bulges are ignored
        // and the vertices go through m without the object coordinate step.
        const bool flat = (flags & 8) == 0;
        double width = std::max(RealOr(head, 40, 0.0), RealOr(head, 41, 0.0));
        std::vector<PathVertex> v;
        // Record 0 is the POLYLINE itself; of those after it only the VERTEX records give points,
        // so the closing SEQEND is passed over.
        for (std::size_t i = 1; i < records.size(); ++i) {
            const Record& r = records[i];
            if (TypeOf(r) != "VERTEX") continue;
            // a spline-fit polyline's frame points are not on the curve
            if (static_cast<int>(RealOr(r, 70, 0.0)) & 16) continue;
            width = std::max({width, RealOr(r, 40, 0.0), RealOr(r, 41, 0.0)});
            v.push_back({{RealOr(r, 10, 0.0), RealOr(r, 20, 0.0)}, flat ? RealOr(r, 42, 0.0) : 0.0});
        }
        // No usable vertex: false makes fromFile count the polyline instead of leaving it out
        // silently.
        if (v.empty()) return false;
        const Normal n = NormalOf(head);
        path(v, (flags & 1) != 0, width, a, stroke,
             flat ? m * Affine::objectToPlan(n.x, n.y, n.z, RealOr(head, 30, 0.0)) : m);
        return true;
    }

    void mtext(const XqDbMText& t, int colour, const std::string& a, const Affine& m) {
        const std::vector<std::string> lines = MTextLines(t.contents());
        // A height that is zero or negative is replaced by 2.5, so the lines keep a size and a
        // spacing.
        const double h = t.textHeight() > 0 ? t.textHeight() : 2.5;
        m_body << "<text" << a << " transform=\"" << textTransform(m, {t.location().x, t.location().y}, t.rotation())
               << "\" font-size=\"" << Num(h) << "\" fill=\"" << Rgb(colour) << "\" stroke=\"none\">";
        // The text's own flip makes y grow downwards here, so the lines hang below the location.
        // With height 3 their baselines are at 3, 8 and 13, five thirds of the height apart. x="0"
        // takes each line back to the left edge.
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_body << "<tspan x=\"0\" y=\"" << Num(h + h * (5.0 / 3.0) * static_cast<double>(i)) << "\">"
                   << Escape(lines[i]) << "</tspan>";
        m_body << "</text>\n";
    }

    void reference(const XqDbBlockReference& ref, int colour, const std::string& a, int depth, const Affine& m) {
        const XqDbObjectId blockId = ref.blockTableRecord();
        const auto* block =
            blockId.isNull() || blockId.isErased() ? nullptr : dynamic_cast<const XqDbBlockTableRecord*>(blockId.object());
        // The group is opened even when the block cannot be expanded, because the attributes still
        // go into it and the closing tag below is written in every case.
        m_body << "<g" << a << " data-block=\"" << Escape(ref.blockName()) << "\">\n";
        if (block && depth < kMaxBlockDepth) {
            const XqGePoint3d p = ref.position();
            const XqGePoint3d o = block->origin();
            const XqGeVector3d s = ref.scaleFactors();
            // The product below works from right to left: off the block's origin, scale, turn,
            // move to the position, then to the world. With origin 1,1, scale 2, a quarter turn
            // and position 10,0, the block point 2,1 goes to 1,0, then 2,0, then 0,2, and ends at
            // 10,2.
            const XqGeVector3d n = ref.normal();
            // The block's coordinates to the reference's object coordinates, to the world.
            const Affine placed = m * Affine::objectToPlan(n.x, n.y, n.z, p.z) * Affine::translate(p.x, p.y) *
                                  Affine::rotate(ref.rotation()) * Affine::scale(s.x, s.y) *
                                  Affine::translate(-o.x, -o.y);
            // Hands down this reference's resolved colour, which the "by block" entities of the
            // block take.
            for (XqDbObjectId id : block->entityIds()) entity(id, colour, depth + 1, false, placed);
        } else {
            // Reached when the block is missing or erased, or when the nesting limit stops the
            // expansion.
            leftOut("INSERT");
        }
        // Attributes have coordinates in the space that holds the reference, not in the block, so
        // they are drawn with m and not with the block's map.
        for (XqDbObjectId id : ref.attributeIds()) entity(id, colour, depth + 1, false, m);
        m_body << "</g>\n";
    }

    const XqDbDatabase& m_db;
    SvgNotDrawn& m_notDrawn;
    std::ostringstream m_body;
    // What has been drawn, in world coordinates.
    svg::Box m_drawn;
};

} // namespace

void RenderDrawingSvg(const XqDbDatabase& database, std::ostream& out, SvgNotDrawn* notDrawn) {
    // Stands in when the caller wants no count, so the renderer has a map to refer to either way.
    SvgNotDrawn unused;
    Renderer(database, notDrawn ? *notDrawn : unused).render(out);
}

std::string RenderDrawingSvg(const XqDbDatabase& database, SvgNotDrawn* notDrawn) {
    std::ostringstream out;
    RenderDrawingSvg(database, out, notDrawn);
    return out.str();
}

bool WriteDrawingSvg(const XqDbDatabase& database, const std::string& path, std::string& error,
                     SvgNotDrawn* notDrawn) {
    // Opening empties an existing file before anything is drawn. Binary mode keeps the line ends
    // as written.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    RenderDrawingSvg(database, file, notDrawn);
    // Closing flushes what is still buffered, so a failure such as a full disk may show only now;
    // the stream is therefore tested after it. A false result can leave a partly written file
    // behind.
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

std::string NotDrawnLine(const SvgNotDrawn& notDrawn) {
    // Copied into a vector because the counts must be sorted by number, which the caller's
    // container is not asked to do.
    std::vector<std::pair<std::string, int>> kinds(notDrawn.begin(), notDrawn.end());
    // The most frequent kinds come first; being stable, the sort leaves equal counts in the order
    // notDrawn gives them.
    std::stable_sort(kinds.begin(), kinds.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    std::string line;
    for (const auto& [type, count] : kinds) {
        if (count <= 0) continue;
        // Three HATCH and one SPLINE give "svg: not drawn: 3 HATCH, 1 SPLINE". The heading is put
        // in with the first kind, so the result is empty when there is nothing to report.
        line += (line.empty() ? "svg: not drawn: " : ", ") + std::to_string(count) + ' ' + type;
    }
    return line;
}

} // namespace host
