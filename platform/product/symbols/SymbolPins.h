#pragma once
// The pins of a symbol: constant ATTDEFs (flag 2; invisible as drawn) tagged "P<n>" in the block
// definition, placed into the drawing by the block reference's transform
// (base point, scale, rotation, insertion point, extrusion).

#include "platform/cad/db/XqDbApi.h"

#include <string>
#include <unordered_map>
#include <vector>

struct SymbolPin {
    int number = 0;        // n of "P<n>", from 1
    std::string name;      // "P1", "P2", ... as the block names it (upper case)
    XqGePoint3d point;     // world position
};

// A pin's number and world position without its name.
struct SymbolPinPoint {
    int number = 0;
    XqGePoint3d point;
};

// The pins of a block reference in pin-number order (one per number; the
// first ATTDEF of a number counts). False when the reference is null or its
// block definition cannot be found; a block without pin ATTDEFs gives true
// and an empty list.
bool SymbolPinPositions(const XqDbBlockReference* ref, std::vector<SymbolPin>& pins);
// The number of those pins without placing them; -1 where SymbolPinPositions
// gives false.
int SymbolPinCount(const XqDbBlockReference* ref);
// The block definition a reference's pins are read from; null where
// SymbolPinPositions gives false.
const XqDbBlockTableRecord* SymbolPinBlock(const XqDbBlockReference* ref);
// SymbolPinCount of every reference whose SymbolPinBlock is the block (not
// null): for a walk that asks many references of a few blocks.
int SymbolPinCountOfBlock(const XqDbBlockTableRecord* block);

// The pins of block references placed with each block's pin ATTDEFs read
// once: for placing many references of the same few blocks while no block
// definition changes (one walk over a drawing).
class SymbolPinBlocks {
public:
    // What SymbolPinPositions gives for the reference.
    bool positions(const XqDbBlockReference* ref, std::vector<SymbolPin>& pins);
    // The same pins without their names.
    bool points(const XqDbBlockReference* ref, std::vector<SymbolPinPoint>& pins);

    struct Definition {
        int number = 0;
        std::string name;
        XqGePoint3d position; // in the block
    };

private:
    const std::vector<Definition>* definitionsOf(const XqDbBlockTableRecord* block);
    // positions or points: the pins of the reference into the list.
    template <class PinOut>
    bool place(const XqDbBlockReference* ref, std::vector<PinOut>& pins);

    std::unordered_map<const XqDbBlockTableRecord*, std::vector<Definition>> m_blocks;
    const XqDbBlockTableRecord* m_lastBlock = nullptr;
    const std::vector<Definition>* m_lastDefinitions = nullptr;
};

// A point of the block's coordinates placed in the world by the reference.
XqGePoint3d SymbolBlockToWorld(const XqDbBlockReference* ref, const XqGePoint3d& blockPoint,
                               const XqGePoint3d& basePoint);
