#include "host/SvgRender.h"

#include "platform/cad/db/XqDbApi.h"
#include "ui/dialogs/ColorIndexPalette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace host {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMaxBlockDepth = 16;
// Lines without a width of their own.
constexpr double kHairline = 0.25;

std::string Num(double v) {
    if (std::fabs(v) < 1e-9) v = 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    std::string s = buffer;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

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
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < contents.size(); ++i) {
        const char c = contents[i];
        if (c == '{' || c == '}') continue;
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

class Renderer {
public:
    Renderer(const XqDbDatabase& database, std::ostream& out) : m_db(database), m_out(out) {}

    void render() {
        XqDbBlockTableRecord* model = m_db.modelSpace();
        XqDbExtents box;
        if (model)
            for (XqDbObjectId id : model->entityIds()) {
                const XqDbEntity* e = liveEntity(id);
                XqDbExtents ext;
                if (e && visible(*e) && e->getGeomExtents(ext)) box.addExtents(ext);
            }
        if (box.isEmpty()) {
            box.addPoint(m_db.limitsMin());
            box.addPoint(m_db.limitsMax());
        }
        box.expandBy(XqGeVector3d{5, 5, 0});
        const double w = std::max(box.maxPoint.x - box.minPoint.x, 1.0);
        const double h = std::max(box.maxPoint.y - box.minPoint.y, 1.0);
        m_out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        m_out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" << Num(box.minPoint.x) << ' '
              << Num(-box.maxPoint.y) << ' ' << Num(w) << ' ' << Num(h) << "\" width=\"" << Num(w * 4) << "\" height=\""
              << Num(h * 4) << "\">\n";
        m_out << "<rect x=\"" << Num(box.minPoint.x) << "\" y=\"" << Num(-box.maxPoint.y) << "\" width=\"" << Num(w)
              << "\" height=\"" << Num(h) << "\" fill=\"#ffffff\"/>\n";
        m_out << "<g transform=\"scale(1 -1)\" fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
        if (model)
            for (XqDbObjectId id : model->entityIds()) entity(id, kColorByLayer, 0, true);
        m_out << "</g>\n</svg>\n";
    }

private:
    const XqDbEntity* liveEntity(XqDbObjectId id) const {
        if (id.isNull() || id.isErased()) return nullptr;
        return dynamic_cast<const XqDbEntity*>(id.object());
    }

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

    bool visible(const XqDbEntity& e) const {
        if (e.inPaperSpace()) return false;
        const XqDbLayerTableRecord* l = layer(e.layer());
        return !l || (!l->isOff() && !l->isFrozen());
    }

    // The colour index the entity shows in, inside a reference of `inherited`.
    int colorOf(const XqDbEntity& e, int inherited) const {
        int c = e.colorIndex();
        if (c == kColorByBlock) c = inherited;
        if (c == kColorByLayer) {
            const XqDbLayerTableRecord* l = layer(e.layer());
            c = l ? l->colorIndex() : 7;
        }
        if (c == kColorByBlock || c == kColorByLayer) c = 7;
        return c;
    }

    std::string attrs(const XqDbEntity& e, bool top) const {
        std::string a;
        if (top) a += " data-handle=\"" + XQRX10_ObjectHandleText(&e) + "\"";
        if (e.hasXData("DWG_CHECK")) a += " class=\"mark\"";
        return a;
    }

    void text(const XqDbText& t, int colour, const std::string& a) {
        if (t.textString().empty()) return;
        XqGePoint3d at = t.position();
        std::string anchor = "start";
        if (t.horizontalMode() == 1 || t.horizontalMode() == 4) anchor = "middle";
        if (t.horizontalMode() == 2) anchor = "end";
        if (t.horizontalMode() != 0 || t.verticalMode() != 0) at = t.alignmentPoint();
        m_out << "<text" << a << " transform=\"translate(" << Num(at.x) << ' ' << Num(at.y) << ") rotate("
              << Num(t.rotation() * 180.0 / kPi) << ") scale(1 -1)\" font-size=\"" << Num(t.height())
              << "\" text-anchor=\"" << anchor << "\" fill=\"" << Rgb(colour) << "\" stroke=\"none\">"
              << Escape(t.textString()) << "</text>\n";
    }

    void entity(XqDbObjectId id, int inherited, int depth, bool top) {
        const XqDbEntity* e = liveEntity(id);
        if (!e || !visible(*e)) return;
        const int colour = colorOf(*e, inherited);
        const std::string stroke = " stroke=\"" + Rgb(colour) + "\"";
        const std::string a = attrs(*e, top);
        if (const auto* line = dynamic_cast<const XqDbLine*>(e)) {
            m_out << "<line" << a << " x1=\"" << Num(line->startPoint().x) << "\" y1=\"" << Num(line->startPoint().y)
                  << "\" x2=\"" << Num(line->endPoint().x) << "\" y2=\"" << Num(line->endPoint().y) << '"' << stroke
                  << " stroke-width=\"" << Num(kHairline) << "\"/>\n";
        } else if (const auto* poly = dynamic_cast<const XqDbPolyline*>(e)) {
            polyline(*poly, a, stroke);
        } else if (const auto* attribute = dynamic_cast<const XqDbAttribute*>(e)) {
            if (!attribute->isInvisible()) text(*attribute, colour, a);
        } else if (dynamic_cast<const XqDbAttributeDefinition*>(e)) {
            // attribute definitions show only through the attributes made from them
        } else if (const auto* t = dynamic_cast<const XqDbText*>(e)) {
            text(*t, colour, a);
        } else if (const auto* m = dynamic_cast<const XqDbMText*>(e)) {
            mtext(*m, colour, a);
        } else if (const auto* p = dynamic_cast<const XqDbPoint*>(e)) {
            m_out << "<circle" << a << " cx=\"" << Num(p->position().x) << "\" cy=\"" << Num(p->position().y)
                  << "\" r=\"" << Num(kHairline) << "\" fill=\"" << Rgb(colour) << "\" stroke=\"none\"/>\n";
        } else if (const auto* ref = dynamic_cast<const XqDbBlockReference*>(e)) {
            reference(*ref, colour, a, depth);
        }
    }

    void polyline(const XqDbPolyline& poly, const std::string& a, const std::string& stroke) {
        const auto& v = poly.vertices();
        if (v.empty()) return;
        double width = poly.constantWidth();
        for (const auto& vertex : v) width = std::max({width, vertex.startWidth, vertex.endWidth});
        if (width <= 0) width = kHairline;
        m_out << '<' << (poly.isClosed() ? "polygon" : "polyline") << a << " points=\"";
        for (std::size_t i = 0; i < v.size(); ++i)
            m_out << (i ? " " : "") << Num(v[i].point.x) << ',' << Num(v[i].point.y);
        m_out << '"' << stroke << " stroke-width=\"" << Num(width) << "\"/>\n";
    }

    void mtext(const XqDbMText& m, int colour, const std::string& a) {
        const std::vector<std::string> lines = MTextLines(m.contents());
        const double h = m.textHeight() > 0 ? m.textHeight() : 2.5;
        m_out << "<text" << a << " transform=\"translate(" << Num(m.location().x) << ' ' << Num(m.location().y)
              << ") rotate(" << Num(m.rotation() * 180.0 / kPi) << ") scale(1 -1)\" font-size=\"" << Num(h)
              << "\" fill=\"" << Rgb(colour) << "\" stroke=\"none\">";
        for (std::size_t i = 0; i < lines.size(); ++i)
            m_out << "<tspan x=\"0\" y=\"" << Num(h + h * (5.0 / 3.0) * static_cast<double>(i))
                  << "\">" << Escape(lines[i]) << "</tspan>";
        m_out << "</text>\n";
    }

    void reference(const XqDbBlockReference& ref, int colour, const std::string& a, int depth) {
        const XqDbObjectId blockId = ref.blockTableRecord();
        const auto* block =
            blockId.isNull() || blockId.isErased() ? nullptr : dynamic_cast<const XqDbBlockTableRecord*>(blockId.object());
        m_out << "<g" << a << " data-block=\"" << Escape(ref.blockName()) << "\">\n";
        if (block && depth < kMaxBlockDepth) {
            const XqGePoint3d p = ref.position();
            const XqGePoint3d o = block->origin();
            const XqGeVector3d s = ref.scaleFactors();
            m_out << "<g transform=\"translate(" << Num(p.x) << ' ' << Num(p.y) << ") rotate("
                  << Num(ref.rotation() * 180.0 / kPi) << ") scale(" << Num(s.x) << ' ' << Num(s.y) << ") translate("
                  << Num(-o.x) << ' ' << Num(-o.y) << ")\">\n";
            for (XqDbObjectId id : block->entityIds()) entity(id, colour, depth + 1, false);
            m_out << "</g>\n";
        }
        for (XqDbObjectId id : ref.attributeIds()) entity(id, colour, depth + 1, false);
        m_out << "</g>\n";
    }

    const XqDbDatabase& m_db;
    std::ostream& m_out;
};

} // namespace

void RenderDrawingSvg(const XqDbDatabase& database, std::ostream& out) { Renderer(database, out).render(); }

std::string RenderDrawingSvg(const XqDbDatabase& database) {
    std::ostringstream out;
    RenderDrawingSvg(database, out);
    return out.str();
}

bool WriteDrawingSvg(const XqDbDatabase& database, const std::string& path, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    RenderDrawingSvg(database, file);
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace host
