#pragma once
// The box by which a check's symbol item is shown and zoomed to: a square
// of side 5 around the symbol's insertion point.

#include "platform/product/symbols/EntityRef.h"

struct CChkDat;

// Sets the item's extents to the box of side 5 around the insertion point
// of the symbol; leaves them as they were when the symbol cannot be opened
// or its insertion point cannot be read.
void SymbolBoxAroundInsertion(const EntityRef& symbol, CChkDat& item);
