/*
 * Hands an element's cells to the global table: opening and closing only move counts there, to
 * take effect in ApplyConductionChanges, while a refresh redraws the routes at once.
 */
#include "engine/conduction/ElementRoutes.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/SymbolState.h"

void BlockElementRoutes(const CSymbolState& element) {
    if (g_rowStateTable != nullptr) g_rowStateTable->IncrementGroupCounters(element.cells);
}

void UnblockElementRoutes(const CSymbolState& element) {
    if (g_rowStateTable != nullptr) g_rowStateTable->DecrementGroupCounters(element.cells);
}

void RefreshElementRoutes(const CSymbolState& element, CSpreadSheet* grid) {
    if (g_rowStateTable != nullptr) g_rowStateTable->RefreshChangedGroups(element.cells, grid);
}
