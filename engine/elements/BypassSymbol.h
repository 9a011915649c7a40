#pragma once
// An index or pass-through symbol: always closed.

#include "engine/elements/SymbolState.h"

class CByPassSymbol : public CSymbolState {
public:
    CByPassSymbol(std::string name, SymKey key);

    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
};
