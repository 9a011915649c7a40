/*
 * Writes the contents of an open drawing database as indented text for a person. ListDrawing
 * prints a title line and then passes the stream to one lister for each part asked for; a lister
 * prints its heading and a line for each record that is still there. The string helpers above the
 * listers fix how points, texts and extended data look, so a change in one of them shows wherever
 * that kind of value is listed.
 */
#include "host/DrawingListing.h"

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSymbolTables.h"

#include <charconv>
#include <cmath>

namespace host {

// Rounds to six decimals first and then writes the shortest text that reads back as the rounded
// value: 2.50 gives 2.5 and 12.3456789 gives 12.345679.
std::string ListingNumber(double value) {
    if (value == 0.0 || std::fabs(value) < 1e-12) return "0";
    char buf[64];
    // Six significant decimals are what a person reads on a drawing.
    double rounded = std::round(value * 1e6) / 1e6;
    // The shortest form of a double is far below 64 characters, so the error code in r need not be
    // looked at.
    auto r = std::to_chars(buf, buf + sizeof buf, rounded);
    return std::string(buf, r.ptr);
}

namespace {

std::string Point(const XqGePoint3d& p) {
    std::string s = "(" + ListingNumber(p.x) + "," + ListingNumber(p.y);
    // A flat point keeps two coordinates, (1,2); with z at 5 it becomes (1,2,5).
    if (p.z != 0.0) s += "," + ListingNumber(p.z);
    return s + ")";
}

std::string Point(const XqGePoint2d& p) { return "(" + ListingNumber(p.x) + "," + ListingNumber(p.y) + ")"; }

// Keeps a text on one line and its end recognisable: a quote or backslash gets a backslash before
// it, and a line feed becomes a backslash and an n. The text 3" pipe comes out as "3\" pipe".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string Common(const XqDbEntity& e) {
    std::string s = " layer " + e.layer();
    // The colour appears only where the entity overrides that of its layer.
    if (e.colorIndex() != kColorByLayer) s += " colour " + std::to_string(e.colorIndex());
    return s;
}

std::string XData(const XqDbObject& o) {
    std::string s;
    for (const auto& item : o.xdata()) {
        // In DXF extended data, group 1001 carries the application name that heads the items after
        // it. It is set in brackets and the others as code=value, such as [APP] 1000="x".
        if (item.code == 1001) {
            s += " [" + item.value + "]";
        } else {
            s += " " + std::to_string(item.code) + "=" + Quoted(item.value);
        }
    }
    return s.empty() ? s : " xdata" + s;
}

void ListLayers(std::ostream& out, const XqDbDatabase& db) {
    const XqDbLayerTable* table = db.layerTable();
    if (!table) return;
    out << "Layers:\n";
    for (XqDbObjectId id : table->recordIds()) {
        auto* layer = XqDbLayerTableRecord::cast(id.object());
        // An id can lead to no object of this class or to an erased one; both are passed over.
        if (!layer || layer->isErased()) continue;
        out << "  " << layer->getName() << " colour " << layer->colorIndex() << " " << layer->linetypeName();
        if (layer->isOff()) out << " off";
        if (layer->isFrozen()) out << " frozen";
        if (layer->isLocked()) out << " locked";
        out << "\n";
    }
}

void ListBlocks(std::ostream& out, const XqDbDatabase& db) {
    const XqDbBlockTable* table = db.blockTable();
    if (!table) return;
    out << "Blocks:\n";
    for (XqDbObjectId id : table->recordIds()) {
        auto* block = XqDbBlockTableRecord::cast(id.object());
        if (!block || block->isErased() || block->isLayout()) continue;
        out << "  " << block->getName();
        std::string tags;
        for (XqDbObjectId a : block->attributeDefinitionIds()) {
            auto* def = XqDbAttributeDefinition::cast(a.object());
            if (!def || def->isErased()) continue;
            // A definition with default text M1 and one without any give NAME="M1" NO.
            tags += (tags.empty() ? "" : " ") + def->tag();
            if (!def->textString().empty()) tags += "=" + Quoted(def->textString());
        }
        if (!tags.empty()) out << " attdefs " << tags;
        out << "\n";
    }
}

// The chain ends at the first cast that succeeds, so a class derived from another one tested here
// has to stand before its base. An entity of a kind not handled still gets a line with its DXF
// name.
void ListEntity(std::ostream& out, const XqDbEntity& e) {
    out << "  " << e.handle().text() << " ";
    if (auto* line = XqDbLine::cast(&e)) {
        out << "LINE" << Common(e) << " " << Point(line->startPoint()) << "-" << Point(line->endPoint());
    } else if (auto* pl = XqDbPolyline::cast(&e)) {
        out << "LWPOLYLINE" << Common(e);
        for (const auto& v : pl->vertices()) out << " " << Point(v.point);
        if (pl->isClosed()) out << " closed";
    } else if (auto* att = XqDbAttribute::cast(&e)) {
        out << "ATTRIB " << att->tag() << "=" << Quoted(att->textString());
    } else if (auto* def = XqDbAttributeDefinition::cast(&e)) {
        out << "ATTDEF" << Common(e) << " " << def->tag() << "=" << Quoted(def->textString()) << " at "
            << Point(def->position());
    } else if (auto* text = XqDbText::cast(&e)) {
        out << "TEXT" << Common(e) << " " << Quoted(text->textString()) << " at " << Point(text->position());
    } else if (auto* mtext = XqDbMText::cast(&e)) {
        out << "MTEXT" << Common(e) << " " << Quoted(mtext->contents()) << " at " << Point(mtext->location());
    } else if (auto* point = XqDbPoint::cast(&e)) {
        out << "POINT" << Common(e) << " " << Point(point->position());
    } else if (auto* ref = XqDbBlockReference::cast(&e)) {
        out << "INSERT" << Common(e) << " " << ref->blockName() << " at " << Point(ref->position());
        XqGeVector3d s = ref->scaleFactors();
        if (s.x != 1.0 || s.y != 1.0 || s.z != 1.0)
            out << " scale " << ListingNumber(s.x) << "," << ListingNumber(s.y) << "," << ListingNumber(s.z);
        // The rotation is kept in radians and shown in degrees: pi/2 is written as 90.
        if (ref->rotation() != 0.0) out << " rotation " << ListingNumber(ref->rotation() * 180.0 / M_PI);
        for (XqDbObjectId a : ref->attributeIds()) {
            auto* attribute = XqDbAttribute::cast(a.object());
            if (!attribute || attribute->isErased()) continue;
            out << " " << attribute->tag() << "=" << Quoted(attribute->textString());
        }
    } else {
        out << e.dxfName() << Common(e);
    }
    out << XData(e) << "\n";
}

void ListEntities(std::ostream& out, const XqDbDatabase& db) {
    const XqDbBlockTableRecord* ms = db.modelSpace();
    if (!ms) return;
    out << "Entities:\n";
    for (XqDbObjectId id : ms->entityIds()) {
        auto* e = XqDbEntity::cast(id.object());
        if (!e || e->isErased()) continue;
        ListEntity(out, *e);
    }
}

} // namespace

void ListDrawing(std::ostream& out, const XqDbDatabase& database, const std::string& title, unsigned parts) {
    std::size_t entities = 0;
    // The count covers model space and is made whatever parts are asked for, so the title line
    // tells the size of the drawing even in a listing of layers alone.
    if (const XqDbBlockTableRecord* ms = database.modelSpace())
        for (XqDbObjectId id : ms->entityIds())
            if (id.object() && !id.object()->isErased()) ++entities;
    out << "Drawing " << title << " (" << database.version() << "), " << entities << " entities\n";
    // parts is a set of bits: 5 (1 + 4) lists layers and entities, without blocks.
    if (parts & kListLayers) ListLayers(out, database);
    if (parts & kListBlocks) ListBlocks(out, database);
    if (parts & kListEntities) ListEntities(out, database);
}

} // namespace host
