#include "checks/SymbolBox.h"

#include "checks/CheckResultStore.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/KarvoQuery.h"

namespace {
constexpr double kHalfSide = 2.5;
}

void SymbolBoxAroundInsertion(const EntityRef& symbol, CChkDat& item) {
    if (KARVOACS_EntityRefIsNull(symbol)) return;
    EntityRefArray refs = KARVOACS_EntityRefArrayConstruct();
    KARVOACS_EntityRefArrayAppend(refs, symbol);
    KarvoQueryResultList result;
    if (!KARVOCMG_ItemOpenSymbol(refs, result)) return;
    const KarvoQueryItem* opened = KARVOCMG_QueryListItem(result, 0);
    XqGePoint3d point;
    if (!opened || !KARVOCMG_ItemInsertionPoint(*opened, point)) return;
    item.extMin[0] = point.x - kHalfSide;
    item.extMin[1] = point.y - kHalfSide;
    item.extMin[2] = point.z;
    item.extMax[0] = point.x + kHalfSide;
    item.extMax[1] = point.y + kHalfSide;
    item.extMax[2] = point.z;
}
