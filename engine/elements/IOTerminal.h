#pragma once
// An IO terminal: it always blocks its routes.

#include "engine/elements/SymbolState.h"

class CIOTerm : public CSymbolState {
public:
    CIOTerm(std::string name, SymKey key);

    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
};
