#pragma once
// One half (SET or RESET) of a keep (latching) relay. The SET half latches the
// relay and drives its contacts; the RESET half releases the latch of its
// partner. Requests are not handled here.

#include "engine/elements/Coil.h"

class CKeepCoil : public CCoil {
public:
    CKeepCoil(std::string name, SymKey key, bool isSet);

    void ResetForRun(CSpreadSheet* grid) override;
    void ShowStateAt(CSpreadSheet* grid, std::uint32_t step) override;
    bool HasStateChanges() const override;
    void AdvanceTime(double dt) override;
    void Evaluate(CSpreadSheet* grid) override;
    double TimeToNextEvent() const override;
    // Idle, and unless unfed, the relay already stands where this half puts
    // it (the RESET half reads its partner's latch).
    bool IsAtRest() const override;
    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    void SetState(std::uint8_t value) override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
    std::string FormatHistory(const std::vector<double>& stepIntervals,
                              const std::vector<std::uint32_t>& steps, bool all) const override;

    std::uint8_t isSet = 0;                  // 1 SET half, 0 RESET half
    std::uint8_t latched = 0;                // SET half: the relay is set
    ElementHistory<StateStepRecord> keepHistory; // initial {1 - isSet, 0}
    CKeepCoil* partner = nullptr;            // the other half, or null
    // The half's own input from the routes is the inherited `energised`.
};
