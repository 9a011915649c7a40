#pragma once
// Test fixture builder: a drawing with symbol blocks (pins as constant
// "P<n>" ATTDEFs, attribute definitions), symbols (block references with
// ATTRIBs), wires on "WIRE" layers, wire-name texts on "SENBAN" and a
// title block, saved as DXF (docs/drawing-conventions.md).
//
//   SymbolDrawingBuilder b;
//   b.block("COIL", {{0, 5}, {0, -5}});
//   b.symbol("COIL", {100, 100}, {{"IDENT", "SQ"}, {"NAME", "K1"}, {"RELAY", "COIL"}});
//   b.wire({100, 105}, {100, 150});
//   b.save(path);

#include "platform/cad/db/XqDbApi.h"

#include <string>
#include <utility>
#include <vector>

using AttributeList = std::vector<std::pair<std::string, std::string>>;

struct SymbolPlacement {
    double rotation = 0.0;             // radians
    XqGeVector3d scale{1, 1, 1};
    XqGeVector3d normal{0, 0, 1};      // (0, 0, -1): mirrored
};

class SymbolDrawingBuilder {
public:
    SymbolDrawingBuilder();
    ~SymbolDrawingBuilder();
    SymbolDrawingBuilder(const SymbolDrawingBuilder&) = delete;
    SymbolDrawingBuilder& operator=(const SymbolDrawingBuilder&) = delete;

    XqDbDatabase* database() const { return m_db; }
    // Gives the database up (for a document or a test that keeps it).
    XqDbDatabase* release();

    // A block definition with pin n at pins[n-1] and non-constant ATTDEFs
    // (tag, default text), base point base.
    XqDbObjectId block(const std::string& name, const std::vector<XqGePoint2d>& pins,
                       const AttributeList& attdefs = {}, XqGePoint3d base = XqGePoint3d());
    // A block reference with one ATTRIB per (tag, value), in order.
    XqDbObjectId symbol(const std::string& blockName, XqGePoint2d at, const AttributeList& attributes,
                        const SymbolPlacement& placement = SymbolPlacement());
    XqDbObjectId wire(XqGePoint2d from, XqGePoint2d to, const std::string& layer = "WIRE");
    XqDbObjectId wireName(XqGePoint2d at, const std::string& text);
    // The title block (block "TITLE" is defined on first use) at (0, 0).
    XqDbObjectId title(const AttributeList& attributes);
    void layer(const std::string& name, int colorIndex = 7);
    // Saves as DXF; throws std::runtime_error naming the file on failure.
    void save(const std::string& path);

private:
    XqDbDatabase* m_db;
};
