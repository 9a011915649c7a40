#pragma once
// What a drawing database keeps of the DXF file it was read from, beside its
// objects: the file text, its sections in order and the parts of them the
// model does not hold (header variables, tables kept as read, the order of
// the OBJECTS section). The writer walks it to write the file back.

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/dxf/DxfFileText.h"
#include "platform/cad/dxf/DxfTextCodec.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class XqDbObject;

struct XqDbFileSlice {
    std::size_t begin = 0, end = 0;
    bool empty() const { return end <= begin; }
};

struct XqDbHeaderVariable {
    std::string name;    // "$ACADVER"
    XqDbFileSlice slice; // from its 9 tag to the next variable
};

// One table of the TABLES section.
struct XqDbTablePiece {
    std::string name;          // "LAYER", "VPORT"...
    XqDbObjectId table;        // the interpreted table (null: kept as read)
    XqDbFileSlice whole;       // "0 TABLE" .. past "0 ENDTAB" (tables kept as read)
    XqDbFileSlice endtab;      // the "0 ENDTAB" tag and what follows it up to the next table
};

// One BLOCK ... ENDBLK of the BLOCKS section.
struct XqDbBlockPiece {
    XqDbObjectId record;
    std::vector<XqDbObjectId> entities; // the entities it held as read
};

struct XqDbSection {
    enum Kind { Header, Tables, Blocks, Entities, Objects, Kept };
    Kind kind = Kept;
    std::string name;
    XqDbFileSlice whole; // "0 SECTION" .. past "0 ENDSEC"
    XqDbFileSlice head;  // "0 SECTION" and "2 NAME"
    XqDbFileSlice tail;  // "0 ENDSEC"
    std::vector<XqDbHeaderVariable> variables; // HEADER
    std::vector<XqDbTablePiece> tables;        // TABLES
    std::vector<XqDbBlockPiece> blocks;        // BLOCKS
    std::vector<XqDbObjectId> objects;         // OBJECTS, in file order (the entities of ENTITIES are
                                               // those of model and paper space read from it)
};

struct XqDbFileState {
    std::shared_ptr<const dxf::FileText> text; // the whole file as read
    std::string lineEnd = "\r\n";
    std::string version;  // $ACADVER as read ("AC1009" when the file has none)
    std::string codePage; // $DWGCODEPAGE as read
    dxf::TextCodec codec = dxf::TextCodec::utf8();
    XqDbFileSlice prefix; // what stands before the first tag (a UTF-8 byte-order mark)
    std::vector<XqDbSection> sections;
    XqDbFileSlice eof; // "0 EOF" and what follows it
    // Objects the read made because the file lacked them (tables, "*Model_Space",
    // layer "0", the root dictionary of an R12 file): written only once modified.
    std::unordered_set<const XqDbObject*> implicit;
    // Whether objects that came without handles were given handles.
    bool handlesAdded = false;
    // $HANDSEED as read, raised above every handle of the file.
    std::uint64_t handseed = 0;
    std::unordered_set<const XqDbObject*> handled; // objects whose tags lack the handle they were given
    std::string_view slice(const XqDbFileSlice& s) const {
        return s.empty() ? std::string_view() : text->view().substr(s.begin, s.end - s.begin);
    }
};
