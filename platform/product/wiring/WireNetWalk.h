#pragma once
// Calls of the wiring library (KARVONT) for a walk that reads every net of
// a network once: each gives in one look-up of its item what several of the
// calls of WireNetwork.h give one by one, with the same answers and the same
// failures.

#include "platform/product/wiring/WireNetwork.h"

#include <cstdint>
#include <string_view>
#include <vector>

// One wire of a net: its drawing index (the drawingIndex of its item) and
// its segment (KARVONT_WireSegment of its item).
struct WireNetSegment {
    std::uint32_t drawing = 0;
    XqGeLineSeg2d segment;
};

// The wires of a net in file order, as KARVONT_ItemWires lists them and
// KARVONT_WireSegment reads each; false (an empty list) when that fails.
bool KARVONT_NetWireSegments(const WireNetItem& net, std::vector<WireNetSegment>& segments);

// KARVONT_ItemPinOrSide and KARVONT_ConnectionPoint of a connection at
// once; false (neither set) when they fail.
bool KARVONT_ConnectionPinAndPoint(const WireNetItem& connection, int& pin, XqGePoint2d& point);

// The two parts of KARVONT_AttachedSymbolAddress's text, without the text
// being made: the drawing path (the network's own text, good while the
// network stays open and unbuilt) and the handle's 16 digits. False when
// that call fails.
bool KARVONT_AttachedSymbolParts(const WireNetItem& item, std::string_view& drawingPath, char (&digits)[16]);
