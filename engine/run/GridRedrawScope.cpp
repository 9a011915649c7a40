/*
 * Saves the grid's redraw flag before switching redraw off, so scopes can nest: an inner one saves
 * false and leaves redraw off for the outer one.
 */
#include "engine/run/GridRedrawScope.h"

#include "engine/elements/ElementCells.h"
#include "foundation/SpreadSheet.h"

#include "platform/grid/Spread.h"

namespace {
constexpr int kRedrawOption = 8;
}

GridRedrawScope::GridRedrawScope(CSpreadSheet* grid) {
    if (!HasGridWindow(grid)) return;
    grid_ = grid;
    saved_ = SSGetBool(grid->GetSafeHwnd(), kRedrawOption) != FALSE;
    grid_->SetRedraw(false);
}

GridRedrawScope::~GridRedrawScope() {
    // The window may have gone since the constructor ran, so it is tested again.
    if (grid_ && HasGridWindow(grid_)) grid_->SetRedraw(saved_);
}
