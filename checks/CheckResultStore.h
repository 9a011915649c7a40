#pragma once
// The store of check results that the six drawing checks share. One store
// serves a whole check run: whichever check starts the run creates it, every
// check of the run appends its items, and an item's position in the store is
// the index reported to the check framework with its fault and passed back
// when the framework asks to show or zoom to it.

#include "platform/cad/core/XqGeometry.h"
#include "platform/product/symbols/EntityRef.h"

#include <string>
#include <vector>

// One stored check result: a symbol item (non-null symbol) or a route item
// (null symbol, drawing text and wire segments).
struct CChkDat {
    double extMin[3] = {1e20, 1e20, 1e20};    // an untouched item has an inverted box
    double extMax[3] = {-1e20, -1e20, -1e20};
    std::vector<XqGeLineSeg2d> segments;      // the wire pieces of a route item
    int kind = -1;                            // switch check: 0 body, 1 contact
    int missingAttributes = 0;                // switch check: bit 0 no OPTION1, bit 1 no OPTION2
    std::string option1, option2, name, deviceKey;
    int reported = 0;
    // Switch check: a switch body that cannot serve as a match (positions
    // unusable) is left out of the further searches of one evaluation. Kept
    // apart from `reported`, which tells whether a fault was reported.
    int excluded = 0;
    EntityRef symbol;                         // null for a route item
    std::string drawing;                      // the drawing path of a route item

    bool isSymbolItem() const;
    // False while the extents were never set (or are inverted).
    bool hasExtents() const;
};

// The result store: the run's items of every check, in the order stored.
class CMyZoom {
public:
    CMyZoom();
    virtual ~CMyZoom();
    CMyZoom(const CMyZoom&) = delete;
    CMyZoom& operator=(const CMyZoom&) = delete;

    // Back to a fresh run: not initialised, counts 0, no items, no names.
    void Reset();
    // Whether the switch check has scanned the drawing in this run (ignoring case).
    bool HasName(const std::string& name) const;
    void AddName(const std::string& name);
    // Appends an item; gives its index.
    int Add(const CChkDat& item);
    int GetSize() const { return static_cast<int>(m_items.size()); }
    // The item at the index; null outside [0, GetSize()).
    const CChkDat* ItemAt(long long index) const;
    CChkDat* ItemAt(long long index);

    int m_initialised = 0;
    int m_faultCounts[6] = {0, 0, 0, 0, 0, 0};  // 7001 .. 7006

private:
    std::vector<std::string> m_names;
    std::vector<CChkDat> m_items;
};
