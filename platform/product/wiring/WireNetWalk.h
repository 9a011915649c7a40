#pragma once
// Calls of the wiring library (KARVONT) for a walk that reads every net of
// a network once: each gives in one look-up of its item what several of the
// calls of WireNetwork.h give one by one, with the same answers and the same
// failures.

#include "platform/product/wiring/WireNetwork.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The symbols of a network are numbered from 0 to KARVONT_SymbolCount - 1
// (every symbol of its drawings, wired or not): the node of a symbol and
// each of its connections carry the symbol's number, which holds while the
// network is neither rebuilt nor released. A walk keeps what it learns of a
// symbol in an array by that number. 0 for a null network.
std::size_t KARVONT_SymbolCount(const WireNetwork* network);

// The wires of the network (each lies on one net) and its connections (its
// pins that lie on a net): the most a walk over every net meets, for room
// made once. 0 for a null network.
std::size_t KARVONT_WireCount(const WireNetwork* network);
std::size_t KARVONT_ConnectionCount(const WireNetwork* network);

// One node of a net with the number of its symbol.
struct WireNetNode {
    WireNetItem item;
    std::uint32_t symbol = 0;
};

// The nodes of a net as KARVONT_MemberNodes lists them, each with the number
// of its symbol; false (an empty list) when that fails.
bool KARVONT_NetNodes(const WireNetItem& net, std::vector<WireNetNode>& nodes);

// One wire of a net: its drawing index (the drawingIndex of its item) and
// its segment (KARVONT_WireSegment of its item).
struct WireNetSegment {
    std::uint32_t drawing = 0;
    XqGeLineSeg2d segment;
};

// The wires of a net in file order, as KARVONT_ItemWires lists them and
// KARVONT_WireSegment reads each; false (an empty list) when that fails.
bool KARVONT_NetWireSegments(const WireNetItem& net, std::vector<WireNetSegment>& segments);

// One connection of a net with its pin number and position
// (KARVONT_ItemPinOrSide and KARVONT_ConnectionPoint of its item) and the
// number of its symbol.
struct WireNetConnection {
    WireNetItem item;
    int pin = 0;
    std::uint32_t symbol = 0;
    XqGePoint2d point;
};

// The connection points of a net as KARVONT_ConnectionPoints lists them,
// each with its pin and position; false (an empty list) when that fails.
bool KARVONT_NetConnections(const WireNetItem& net, std::vector<WireNetConnection>& connections);

// The nets of the network group by group, in the order of KARVONT_WireGroups,
// each group's as KARVONT_GroupMembers lists them; false (an empty list) for
// a null or released network.
bool KARVONT_GroupedNets(const WireNetwork* network, std::vector<WireNetItem>& nets);

// The nets of a network are numbered from 0 to KARVONT_NetCount - 1: no two
// nets share a number, nor two items of one net differ in theirs, which
// holds while the network is neither rebuilt nor released. 0 for a null
// network.
std::size_t KARVONT_NetCount(const WireNetwork* network);

// What a walk reads of one net, found once for it all.
struct WireNetContents {
    std::uint32_t number = 0; // the net's number (KARVONT_NetCount)
    // Its name as KARVONT_ItemNameText gives it with the same most code
    // points: the network's own text, good while the network is neither
    // rebuilt nor released.
    std::string_view name;
    std::vector<WireNetConnection> connections; // as KARVONT_NetConnections lists them
    std::vector<WireNetSegment> wires;          // as KARVONT_NetWireSegments lists them
    // The numbers of the symbols of its nodes, in the order KARVONT_NetNodes
    // lists the nodes (a walk that needs no node's item makes none).
    std::vector<std::uint32_t> nodes;
};

// Reads the net's number, name, connections, wires and nodes at once; false
// where those calls fail (the lists empty, the name empty, the number 0).
bool KARVONT_ReadNet(const WireNetItem& net, std::size_t maxNameChars, WireNetContents& contents);

// The two parts of KARVONT_AttachedSymbolAddress's text, without the text
// being made: the drawing path (the network's own text, good while the
// network is neither rebuilt nor released) and the handle's 16 digits.
// False when that call fails.
bool KARVONT_AttachedSymbolParts(const WireNetItem& item, std::string_view& drawingPath, char (&digits)[16]);

// The same two parts for the symbol of the number (KARVONT_SymbolCount) of
// the network, whose nodes and connections carry that number; false for a
// null or released network or a number out of range.
bool KARVONT_SymbolParts(const WireNetwork* network, std::uint32_t symbol, std::string_view& drawingPath,
                         char (&digits)[16]);
