#pragma once
// Two-pin contacts (library kind CONV without a PIN3 attribute) of the same
// device that share a node on the same side, and the order of search
// results by drawing.

#include "checks/RouteSearchContext.h"

#include <map>
#include <vector>

// Net -> the contacts whose side 1 (or 2) lies on it, in filing order.
using ConvSideMap = std::map<WireNetItem, EntityRefArray>;

// The CONV symbols without PIN3 of the included drawings (of the current
// drawing's model space without a project). A drawing that cannot be
// queried is passed over.
void CollectConvSymbolsWithoutPin3(EntityRefArray& out);
// Files the symbol under the net at each of its connections, by side.
void FileConvSymbolSides(const RouteSearchContext& context, const EntityRef& symbol, ConvSideMap& side1,
                         ConvSideMap& side2);
// For every pair i < j of the symbols whose full device names are equal
// (ignoring case): symbol i, then symbol j.
void LinkEqualNamedConvPairs(const EntityRefArray& symbols, EntityRefArray& out);
// The two-pin contacts that share a node, on the same side, with another of
// the same full device name (a symbol may come several times).
void PairConvSymbolsByNode(const RouteSearchContext& context, EntityRefArray& out);

// Sorts the records by the drawing path of their symbol in natural order
// (a gapped insertion sort, gaps n/2, n/4, ... 1).
void SortRouteResultsByDrawing(std::vector<PinPointRecord>& records);
