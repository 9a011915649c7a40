// dxf-tool: reads, changes and writes drawings through the drawing database,
// for the cross-checks with ezdxf.
//
//   dxf-tool dump IN                       what the database holds, one item a line (TAB-separated)
//   dxf-tool copy IN OUT                   read and save unchanged
//   dxf-tool new OUT                       save the default drawing
//   dxf-tool set-attribute IN OUT HANDLE TEXT
//   dxf-tool set-layer IN OUT NAME STATE   STATE: frozen thawed off on locked unlocked
//   dxf-tool add-layer IN OUT NAME COLOR
//   dxf-tool add-line IN OUT X1 Y1 X2 Y2 LAYER [APP]   prints the new handle
//   dxf-tool add-insert IN OUT BLOCK X Y TAG=VALUE...  prints the new handle
//   dxf-tool add-group IN OUT HANDLE...    an anonymous group; prints its name
//   dxf-tool add-block IN OUT NAME TAG...  a block with a line and attribute definitions
//   dxf-tool erase IN OUT HANDLE
//   dxf-tool touch-all IN OUT              changes a value of every model-space entity (see below)
//
// Exit status 0 on success, 1 on a failure (the message on stderr), 2 on bad usage.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbDictionary.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSymbolTables.h"
#include "platform/cad/dxf/DxfNumbers.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs one command per call: main takes the arguments, fills one XqDbDatabase from the input
// drawing, lets the branch for the command change it, and saves the result to the output path.
// "new" skips the read, and "dump" prints instead of saving. The helpers return exit statuses, so
// main can pass on what Read, Save or Fail gives. Handles travel as hexadecimal text in both
// directions, so one printed by a run can be an argument of a later run.
std::string Hex(XqDbHandle h) {
    char buf[24];
    // A 64-bit value has at most 16 hexadecimal digits, so the buffer holds it with its
    // terminator. There are no leading zeros: 255 is written as "FF".
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(h.value()));
    return buf;
}

// strtoull stops at the first character that is no hexadecimal digit, so "1Fz" reads as 1F and a
// text without digits reads as handle 0.
XqDbHandle ParseHex(const std::string& s) { return XqDbHandle(std::strtoull(s.c_str(), nullptr, 16)); }

// Returns the failure status itself, so that a branch can report and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "dxf-tool: " << message << "\n";
    return 1;
}

// Gives 0 or the exit status of a failure, whose message is taken from the database.
int Read(XqDbDatabase& db, const std::string& path) {
    XqStatus st = db.readDxfFile(path);
    if (st != eOk) return Fail(db.lastError());
    return 0;
}

int Save(XqDbDatabase& db, const std::string& path) {
    XqStatus st = db.saveAs(path);
    if (st != eOk) return Fail(db.lastError());
    return 0;
}

// Walks the tables first, then the blocks with their entities, then the groups. An entity gets a
// general "entity" line, then lines for what its type adds, then its extended data. Erased objects
// are left out at each level.
void Dump(XqDbDatabase& db) {
    std::cout << "header\t" << db.version() << "\t" << Hex(db.handseed()) << "\t" << db.currentLayer() << "\n";
    for (const XqDbObjectId& id : db.layerTable()->recordIds()) {
        auto* l = XqDbLayerTableRecord::cast(id.object());
        if (!l || l->isErased()) continue;
        // The stream is never set to boolalpha, so a bool is written as 0 or 1.
        std::cout << "layer\t" << l->getName() << "\t" << Hex(l->handle()) << "\t" << l->colorIndex() << "\t" << l->isOff()
                  << "\t" << l->isFrozen() << "\t" << l->isLocked() << "\t" << l->isPlottable() << "\t" << l->linetypeName() << "\n";
    }
    // The id is asked whether it is erased before its object is fetched, as the static_cast has no
    // null result to test.
    for (const XqDbObjectId& id : db.linetypeTable()->recordIds())
        if (!id.isErased()) std::cout << "linetype\t" << static_cast<XqDbSymbolTableRecord*>(id.object())->getName() << "\n";
    for (const XqDbObjectId& id : db.regAppTable()->recordIds())
        if (!id.isErased()) std::cout << "appid\t" << static_cast<XqDbSymbolTableRecord*>(id.object())->getName() << "\n";
    for (const XqDbObjectId& bid : db.blockTable()->recordIds()) {
        auto* b = XqDbBlockTableRecord::cast(bid.object());
        if (!b || b->isErased()) continue;
        std::cout << "block\t" << b->getName() << "\t" << Hex(b->handle()) << "\n";
        for (const XqDbObjectId& id : b->entityIds()) {
            auto* e = XqDbEntity::cast(id.object());
            if (!e || e->isErased()) continue;
            std::cout << "entity\t" << Hex(e->handle()) << "\t" << e->dxfName() << "\t" << b->getName() << "\t" << e->layer() << "\n";
            if (auto* d = XqDbAttributeDefinition::cast(e))
                std::cout << "attdef\t" << Hex(e->handle()) << "\t" << b->getName() << "\t" << d->tag() << "\t" << d->textString() << "\n";
            // An attribute definition has had its own line above, so it is kept from getting a
            // "text" line as well.
            if (auto* t = XqDbText::cast(e); t && !XqDbAttributeDefinition::cast(e))
                std::cout << "text\t" << Hex(e->handle()) << "\t" << t->textString() << "\n";
            if (auto* m = XqDbMText::cast(e))
                std::cout << "mtext\t" << Hex(e->handle()) << "\t" << m->contents() << "\t" << m->backgroundFillOn() << "\n";
            // Attributes belong to their reference and are reached through its list. Their line
            // carries their own handle first and the reference's second.
            if (auto* r = XqDbBlockReference::cast(e)) {
                for (const XqDbObjectId& aid : r->attributeIds()) {
                    auto* a = XqDbAttribute::cast(aid.object());
                    if (!a || a->isErased()) continue;
                    std::cout << "attrib\t" << Hex(a->handle()) << "\t" << Hex(e->handle()) << "\t" << a->tag() << "\t"
                              << a->textString() << "\n";
                }
            }
            // One line for each item, in stored order, so a reader can compare the sequence as
            // well as the values.
            for (std::size_t i = 0; i < e->xdata().size(); ++i) {
                const XqXDataItem& x = e->xdata()[i];
                std::cout << "xdata\t" << Hex(e->handle()) << "\t" << x.code << "\t" << x.value << "\n";
            }
        }
    }
    // Without a group dictionary there are no group lines, and that is no failure.
    auto* groups = XqDbDictionary::cast(db.groupDictionaryId(false).object());
    if (groups) {
        for (const auto& [name, gid] : groups->entries()) {
            auto* g = XqDbGroup::cast(gid.object());
            if (!g || g->isErased()) continue;
            // A group takes a single line, with a further column for each member that is not
            // erased.
            std::cout << "group\t" << name << "\t" << Hex(g->handle());
            for (const XqDbObjectId& m : g->entityIds())
                if (!m.isErased()) std::cout << "\t" << Hex(m.handle());
            std::cout << "\n";
        }
    }
}

XqDbObject* Find(XqDbDatabase& db, const std::string& handle) { return db.objectFromHandle(ParseHex(handle)); }

} // namespace

int main(int argc, char** argv) {
    // The program name is dropped, so a[0] is the command, a[1] the input and a[2] the output.
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return 2;
    const std::string& cmd = a[0];
    // Counts the command too: need(5) means that a[4] can be read.
    auto need = [&](std::size_t n) { return a.size() >= n; };
    // Handled before the read because its only path is an output. Without a path it falls through
    // to the usage check below.
    if (cmd == "new" && need(2)) {
        XqDbDatabase db;
        return Save(db, a[1]);
    }
    XqDbDatabase db(false);
    if (!need(2)) return 2;
    // The input is read before the command is known, so a misspelt command gives status 1 when the
    // file cannot be read and 2 when it can.
    if (int rc = Read(db, a[1])) return rc;
    if (cmd == "dump") {
        Dump(db);
        return 0;
    }
    if (!need(3)) return 2;
    // The branches below save as their last step, so a command that fails earlier leaves the
    // output path unwritten.
    const std::string& out = a[2];
    if (cmd == "copy") return Save(db, out);
    if (cmd == "set-attribute" && need(5)) {
        // The cast refuses other kinds of object, so the handle of a line, for example, ends in
        // the failure below.
        auto* attr = XqDbAttribute::cast(Find(db, a[3]));
        if (!attr) return Fail("no attribute with handle " + a[3]);
        attr->setTextString(a[4]);
        return Save(db, out);
    }
    if (cmd == "set-layer" && need(5)) {
        XqDbObjectId id;
        if (!db.layerTable()->getIdAt(a[3], id)) return Fail("no layer " + a[3]);
        auto* l = XqDbLayerTableRecord::cast(id.object());
        const std::string& s = a[4];
        // A state not listed returns before the save, so no output is written for it.
        if (s == "frozen") l->setIsFrozen(true);
        else if (s == "thawed") l->setIsFrozen(false);
        else if (s == "off") l->setIsOff(true);
        else if (s == "on") l->setIsOff(false);
        else if (s == "locked") l->setIsLocked(true);
        else if (s == "unlocked") l->setIsLocked(false);
        else return 2;
        return Save(db, out);
    }
    if (cmd == "add-layer" && need(5)) {
        auto* l = new XqDbLayerTableRecord;
        l->setName(a[3]);
        l->setColorIndex(std::atoi(a[4].c_str()));
        l->setLinetypeName("Continuous");
        XqDbObjectId id;
        // The record is deleted only when the table refuses it. After a successful add it must not
        // be deleted here.
        if (db.layerTable()->add(l, id) != eOk) {
            delete l;
            return Fail("cannot add layer " + a[3]);
        }
        return Save(db, out);
    }
    // Eight arguments reach the layer in a[7]; a ninth, a[8], is the application name.
    if (cmd == "add-line" && need(8)) {
        auto* line = new XqDbLine;
        line->setDatabaseDefaults(&db);
        line->setStartPoint({std::atof(a[3].c_str()), std::atof(a[4].c_str()), 0});
        line->setEndPoint({std::atof(a[5].c_str()), std::atof(a[6].c_str()), 0});
        line->setLayer(a[7]);
        if (need(9)) {
            // In DXF, extended data stands under an application name registered in the APPID
            // table, so a missing name is added first, and one already there is not added twice.
            if (!db.regAppTable()->has(a[8])) {
                auto* app = new XqDbRegAppTableRecord;
                app->setName(a[8]);
                XqDbObjectId aid;
                db.regAppTable()->add(app, aid);
            }
            // In DXF extended data, code 1000 is a string and 1070 a 16-bit integer.
            line->setXDataOf(a[8], {{1000, ""}, {1070, "7"}});
        }
        XqDbObjectId id;
        if (db.modelSpace()->appendEntity(line, id) != eOk) return Fail("cannot append");
        // The handle is read after the append has filled in the id. It is printed before the save,
        // so it appears even when the save then fails with status 1.
        std::cout << Hex(id.handle()) << "\n";
        return Save(db, out);
    }
    if (cmd == "add-insert" && need(6)) {
        XqDbObjectId bid;
        if (!db.blockTable()->getIdAt(a[3], bid)) return Fail("no block " + a[3]);
        auto* ref = new XqDbBlockReference;
        ref->setDatabaseDefaults(&db);
        ref->setBlockTableRecord(bid);
        // The name comes from the block record and not from the argument, so the reference carries
        // the name as the table holds it.
        ref->setBlockName(static_cast<XqDbBlockTableRecord*>(bid.object())->getName());
        ref->setPosition({std::atof(a[4].c_str()), std::atof(a[5].c_str()), 0});
        XqDbObjectId id;
        if (db.modelSpace()->appendEntity(ref, id) != eOk) return Fail("cannot append");
        for (std::size_t i = 6; i < a.size(); ++i) {
            // Splits at the first '=' only: "A=B=C" gives tag "A" and text "B=C". An argument
            // without '=' is a tag as a whole, with an empty text.
            auto eq = a[i].find('=');
            auto* attr = new XqDbAttribute;
            attr->setDatabaseDefaults(&db);
            attr->setTag(a[i].substr(0, eq));
            attr->setTextString(eq == std::string::npos ? "" : a[i].substr(eq + 1));
            // Attributes are placed at the insertion point of the reference, not at the positions
            // of the block's definitions.
            attr->setPosition(ref->position());
            XqDbObjectId aid;
            ref->appendAttribute(attr, aid);
        }
        std::cout << Hex(id.handle()) << "\n";
        return Save(db, out);
    }
    if (cmd == "add-group" && need(4)) {
        // Unlike the dump, this command cannot go on without a dictionary, so a null one is a
        // failure.
        auto* dict = XqDbDictionary::cast(db.groupDictionaryId(true).object());
        if (!dict) return Fail("no group dictionary");
        auto* g = new XqDbGroup;
        for (std::size_t i = 3; i < a.size(); ++i) {
            // A single handle that finds no object ends the command, so a group is never saved
            // with only some of the members asked for.
            XqDbObject* o = Find(db, a[i]);
            if (!o) return Fail("no object " + a[i]);
            g->append(o->objectId());
        }
        std::string name = "*U";
        XqDbObjectId gid;
        if (dict->setAt(name, g, gid) != eOk) return Fail("cannot add the group");
        // Printed after setAt and from the same variable that was passed to it.
        std::cout << name << "\n";
        return Save(db, out);
    }
    if (cmd == "add-block" && need(4)) {
        auto* block = new XqDbBlockTableRecord;
        block->setName(a[3]);
        block->setOrigin({0.5, 0.5, 0});
        XqDbObjectId bid, id;
        if (db.blockTable()->add(block, bid) != eOk) {
            delete block;
            return Fail("cannot add block " + a[3]);
        }
        auto* line = new XqDbLine;
        line->setEndPoint({4, 0, 0});
        block->appendEntity(line, id);
        for (std::size_t i = 4; i < a.size(); ++i) {
            auto* d = new XqDbAttributeDefinition;
            d->setDatabaseDefaults(&db);
            d->setTag(a[i]);
            d->setPrompt(a[i] + "?");
            d->setTextString("");
            // Definitions are stacked 2 units apart: a[4] stands at y 0, a[5] at y 2, a[6] at y 4.
            d->setPosition({0, 2.0 * static_cast<double>(i - 4), 0});
            // Only the first definition, a[4], stays visible.
            d->setInvisible(i > 4);
            block->appendEntity(d, id);
        }
        std::cout << Hex(bid.handle()) << "\n";
        return Save(db, out);
    }
    if (cmd == "touch-all") {
        // Colour 3 on every entity; lines and points moved by (1, 2); a vertex
        // added to each lightweight polyline; texts, multi-line texts and
        // attributes get "T" + their handle; references move by (1, 2) and
        // turn to 30 degrees; every layer gets colour 4.
        for (const XqDbObjectId& id : db.modelSpace()->entityIds()) {
            auto* e = XqDbEntity::cast(id.object());
            // Entities of a type the database does not know are skipped, so they keep even their
            // colour.
            if (!e || XqDbUnknownEntity::cast(e)) continue;
            e->setColorIndex(3);
            std::string mark = "T" + Hex(e->handle());
            if (auto* l = XqDbLine::cast(e)) {
                auto p = l->startPoint();
                // Only the start point moves: a line from (0,0) to (4,0) then runs from (1,2) to
                // (4,0).
                l->setStartPoint({p.x + 1, p.y + 2, p.z});
            } else if (auto* pt = XqDbPoint::cast(e)) {
                auto p = pt->position();
                pt->setPosition({p.x + 1, p.y + 2, p.z});
            } else if (auto* pl = XqDbPolyline::cast(e)) {
                // The count of vertices is the index just past the last one, so the new vertex
                // goes to the end.
                pl->addVertexAt(pl->numVerts(), {-1, -1}, 0.0, 0.5, 0.25);
            } else if (auto* t = XqDbText::cast(e)) {
                t->setTextString(mark);
            } else if (auto* m = XqDbMText::cast(e)) {
                // "\P" is the paragraph break of multi-line text, so the contents become two
                // lines.
                m->setContents(mark + "\\Pline 2");
            } else if (auto* r = XqDbBlockReference::cast(e)) {
                auto p = r->position();
                r->setPosition({p.x + 1, p.y + 2, p.z});
                // The angle is converted to radians, about 0.5236.
                r->setRotation(30.0 * 3.14159265358979323846 / 180.0);
                // Attributes are reached through their reference, and each is marked with its own
                // handle, not with that of the reference.
                for (const XqDbObjectId& aid : r->attributeIds())
                    if (auto* a = XqDbAttribute::cast(aid.object())) a->setTextString("T" + Hex(a->handle()));
            }
        }
        for (const XqDbObjectId& id : db.layerTable()->recordIds())
            if (auto* l = XqDbLayerTableRecord::cast(id.object())) l->setColorIndex(4);
        return Save(db, out);
    }
    if (cmd == "erase" && need(4)) {
        XqDbObject* o = Find(db, a[3]);
        if (!o) return Fail("no object " + a[3]);
        // The lookup covers any object with a handle, so this is not limited to entities.
        o->setErased(true);
        return Save(db, out);
    }
    return 2;
}
