#pragma once
// An IO terminal: it always blocks its routes.

#include "engine/elements/SymbolState.h"

class CIOTerm : public CSymbolState {
public:
    CIOTerm(std::string name, SymKey key);

    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    // Always: it has no rule that changes anything (its elapsed time, read
    // by nothing, does not run while it stays out of the steps).
    bool IsAtRest() const override;
    bool TimerChangesOnlyWhenMarked() const override;
};
