/*
 * Represents a symbol whose state is the constant 1, whatever step is asked for, so it needs no
 * history or timer. Its two cell writers show the closed word and a fixed label.
 */
#include "engine/elements/BypassSymbol.h"

#include "engine/elements/ElementCells.h"
#include "engine/elements/StateWords.h"

CByPassSymbol::CByPassSymbol(std::string name_, SymKey key_) : CSymbolState(std::move(name_), key_, kKindBypass) {}

void CByPassSymbol::WriteLabelCells(CSpreadSheet* grid) { WriteKindCells(cells, grid, 0, "指標"); }

void CByPassSymbol::ClearCells(CSpreadSheet* grid) { WriteStateToCells(cells, grid, kStateClose, false); }

bool CByPassSymbol::IsAtRest() const { return true; }
bool CByPassSymbol::TimerChangesOnlyWhenMarked() const { return true; }

std::uint8_t CByPassSymbol::GetStateAt(std::uint32_t) const { return 1; }

std::uint8_t CByPassSymbol::GetState() const { return 1; }
