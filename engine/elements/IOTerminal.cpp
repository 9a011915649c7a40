/*
 * An element without changing state: it writes its kind text and its OFF word into its cells and
 * reports itself at rest, so it has nothing to evaluate.
 */
#include "engine/elements/IOTerminal.h"

#include "engine/elements/ElementCells.h"
#include "engine/elements/StateWords.h"
#include "foundation/ResourceText.h"

CIOTerm::CIOTerm(std::string name_, SymKey key_) : CSymbolState(std::move(name_), key_, kKindIOTerm) {}

void CIOTerm::WriteLabelCells(CSpreadSheet* grid) { WriteKindCells(cells, grid, 0, LoadResourceText(5831)); }

bool CIOTerm::IsAtRest() const { return true; }
bool CIOTerm::TimerChangesOnlyWhenMarked() const { return true; }

void CIOTerm::ClearCells(CSpreadSheet* grid) { WriteTextToStateCells(cells, grid, StateWord(kStateOff)); }
