#pragma once
// The box a check shows and zooms to for one symbol: a square of side 5
// about its insertion point.

#include "platform/product/symbols/EntityRef.h"

struct CChkDat;

// Sets the item's extents to (x - 2.5, y - 2.5, z) .. (x + 2.5, y + 2.5, z)
// about the symbol's insertion point; when the symbol cannot be opened or
// its insertion point cannot be read, the extents stay as they were.
void SymbolBoxAroundInsertion(const EntityRef& symbol, CChkDat& item);
