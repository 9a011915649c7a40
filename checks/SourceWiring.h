#pragma once
// The wiring of one power source, followed from its poles: over the wire
// network of a drawing, through every symbol that lets the wiring pass
// (pin-through symbols pass only between their partner pins), and, for a
// two-pole source, across drawings through its sheet jumps (NXFR symbols and
// their NXPARTNER partners). The touching-wiring and three-pin checks build
// on it.
//
// A gathering only examines included drawings of the current project: when
// the drawing it is to examine is none (as when no project is open), the
// source's gathering ends there with what it stored so far.

#include "checks/WireSegments.h"
#include "extraction/SourceTerminalRecords.h"
#include "platform/product/symbols/EntityRef.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class SegmentIndex;
class WelkoProjectDrawing;
class WireNetwork;

// Message shown when the two poles of a source are joined directly.
constexpr unsigned kMsgPolesJoinedDirectly = 7904;

// The wires of one key of one drawing pass.
struct WireGroupRecord {
    SegmentList segments;
    std::string drawingPath;
    // The handle texts of the symbols at the ends of the followed wiring
    // (only in the records of a source's last key).
    std::vector<std::string> endHandles;
};

// Key -> records. A two-pole source: 0 wires at its first pole (or at the
// entry jump), 1 wires at its second pole (or the exit jump), 2 the wiring
// followed between them. A three-pole source: 0, 1, 2 the wires at each pole,
// 3 the wiring followed from all three. The last key is the followed wiring;
// the n-th record of every key belongs to the same drawing.
using SourceWiringMap = std::map<int, std::vector<WireGroupRecord>>;

// Where a wiring follow starts: one symbol per entry, the point by which the
// wiring reached it, and the pins it may leave by (empty: every pin).
struct WiringStartSet {
    EntityRefArray symbols;
    PointList points;
    std::vector<std::vector<int>> pins;
};

// Symbols ordered by handle, then by drawing (the order of EntityRef within
// one drawing, with fewer comparisons of drawing paths).
struct SymbolOrder {
    bool operator()(const EntityRef& a, const EntityRef& b) const {
        if (a.handle() != b.handle()) return a.handle() < b.handle();
        return a < b;
    }
};

// The pins already used per symbol during one follow.
using PinUseMap = std::map<EntityRef, std::vector<int>, SymbolOrder>;

// The symbols (drawing path, handle) already examined by a two-pole
// gathering.
using VisitedSymbolSet = std::set<EntityRef>;

// Follows a two-pole source from its poles t0 (S) and t1 (D). Every symbol
// the follow visits is appended to symbols once.
void GatherSourceWiring2(const PowerSourceTerminal& t0, const PowerSourceTerminal& t1, SourceWiringMap& map,
                         EntityRefArray& symbols);
// Follows a three-pole source in the drawing of its first pole; the map
// stays empty when that is no included project drawing.
void GatherSourceWiring3(const PowerSourceTerminal& t0, const PowerSourceTerminal& t1,
                         const PowerSourceTerminal& t2, SourceWiringMap& map, EntityRefArray& symbols);

// The wiring follow over the network of the drawing (the current document
// without one): frontier by frontier from the start set, appending the
// segments met to segments (each once) and every symbol reached to symbols
// (each once, in symbol order).
void FollowWireFromPin(const WelkoProjectDrawing* drawing, const WiringStartSet& start, SegmentList& segments,
                       EntityRefArray& symbols);

// One step of the follow from the symbol entered at the entry point: over
// each of its connections elsewhere, with an allowed pin not yet used, the
// wires there and the symbols on them. A reached symbol goes on (into the
// next lists) unless its pin-through data gives its pin no partner. With an
// index of the segment list, the list is appended to through it.
void TracePinThruStep(const WireNetwork* network, const EntityRef& symbol, const XqGePoint2d& entryPoint,
                      const std::vector<int>& allowedPins, PinUseMap& pinUse, SegmentList& segments,
                      std::vector<std::vector<int>>& nextPins, PointList& nextPoints, EntityRefArray& nextSymbols,
                      SegmentIndex* index = nullptr);

// True when the symbol was visited before; otherwise marks it visited and
// gives false. False without marking when either text is empty.
bool FindSymbolInRefMap(VisitedSymbolSet& visited, const std::string& drawingPath, const std::string& handleText);
