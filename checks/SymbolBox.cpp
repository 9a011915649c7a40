/*
 * Opens one symbol through the query layer and turns its insertion point into a flat square of
 * extents.
 */
#include "checks/SymbolBox.h"

#include "checks/CheckResultStore.h"
#include "platform/product/symbols/KarvoQuery.h"

namespace {
constexpr double kHalfSide = 2.5;
} // namespace

void SymbolBoxAroundInsertion(const EntityRef& symbol, CChkDat& item) {
    EntityRefArray refs;
    refs.append(symbol);
    KarvoQueryResultList items;
    if (!KARVOCMG_ItemOpenSymbol(refs, items) || items.empty()) return;
    XqGePoint3d at;
    if (!KARVOCMG_ItemInsertionPoint(items.front(), at)) return;
    // Both z values stay at the point's own: (10, 20, 0) gives (7.5, 17.5, 0) to (12.5, 22.5, 0).
    item.extMin[0] = at.x - kHalfSide, item.extMin[1] = at.y - kHalfSide, item.extMin[2] = at.z;
    item.extMax[0] = at.x + kHalfSide, item.extMax[1] = at.y + kHalfSide, item.extMax[2] = at.z;
}
