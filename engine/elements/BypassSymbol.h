#pragma once
// An index or pass-through symbol: always closed.

#include "engine/elements/SymbolState.h"

class CByPassSymbol : public CSymbolState {
public:
    CByPassSymbol(std::string name, SymKey key);

    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    // Always: it has no rule that changes anything (its elapsed time, read
    // by nothing, does not run while it stays out of the steps).
    bool IsAtRest() const override;
    bool TimerChangesOnlyWhenMarked() const override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
};
