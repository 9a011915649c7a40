/*
 * Makes a terminal from an ordinary contact and labels its cells with a resource text.
 */
#include "engine/elements/Terminal.h"

#include "engine/elements/ElementCells.h"
#include "foundation/ResourceText.h"

CTerm::CTerm(std::string name_, SymKey key_) : CCont(std::move(name_), key_, 0, kContactOrdinary) {}

void CTerm::WriteLabelCells(CSpreadSheet* grid) { WriteKindCells(cells, grid, 0, LoadResourceText(2166)); }
