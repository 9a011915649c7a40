#pragma once
// Net connectivity: the wiring of the chosen drawings turned into the pin
// model that the route search walks -- one pin node per symbol pin on a net,
// the pin list of every net, the connection point of every pin, the sheet
// jumps on each net with their partners and the wire geometry of each net.
// In interactive mode the nets that a terminal bridges are joined into one,
// so that terminals are transparent to the route search. Finally every
// power-source pole gets the net it stands on.

#include "extraction/ExtractionStore.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The tolerance of every point comparison of the system: 0.0001 when the
// library is loaded; a simulation start and the drawing checks set their own.
extern double g_pointTolerance;

// Pin connection points of two terminal pins farther apart than this get a
// bridge segment through the terminal.
constexpr double kTerminalBridgeMinLength = 0.01;

// Jump symbol -> the jump symbols it links to over the sheet.
using JumpPartnerMap = std::map<SymKey, std::set<SymKey>>;

// Builds the nets and pin nodes of the store's wiring network and releases
// the network (also when its wire groups cannot be read).
void BuildNetConnectivity(CCadHelper& store);

// For each cross reference with a source and at least one target: the source
// is linked to its targets (replacing an earlier set), every target to the
// source. Targets are not partners of each other.
void MergeLinkedConnectionSets(const HelperDrawingTables& tables, JumpPartnerMap& partners);

// Joins the nets bridged by terminals into groups and maps every net of a
// group to its representative (netRepresentative); the wire segment of each
// bridge through a terminal is filed in segments.
void BridgeNetsThroughTerminals(CCadHelper& store, NetGeometryFiling<XqGeLineSeg2d>& segments);
// Gives joined nets one pin list: the representative's pins, then the other
// net's, terminal pins left out.
void MergeBridgedNetPins(CCadHelper& store);
// Adds the pin points, wire segments and jump links of every joined net to
// its representative's (the joined net keeps its own).
void MergeNetGeometry(HelperDrawingTables& tables, const PooledTextMap<const char*>& netRepresentative);

// The order of every net's pin list: drawing paths by the product's natural
// compare, then handle texts ignoring case.
bool CompareNamesNatural(const _SymPin* a, const _SymPin* b);
// Sorts every list as a stable sort by CompareNamesNatural does, comparing
// the texts of the distinct drawing paths once instead of at every step.
void SortPinListsNaturally(const std::vector<std::vector<_SymPin*>*>& lists);

// Merges text -> list maps: a key the target lacks is copied with its list;
// for a key in both the source's items are appended to the target's list.
template <class Map>
void MergeNameSets(const Map& source, Map& target) {
    for (const auto& [key, items] : source) {
        auto it = target.find(key);
        if (it == target.end()) target.emplace(key, items);
        else it->second.insert(it->second.end(), items.begin(), items.end());
    }
}
