#pragma once
// The handle of a cam or selector switch. A position request is carried out
// 1.0 s later: an alternate switch moves at once, a make-before-break switch
// first shows an in-between moment with both positions closed for 0.5 s, and
// a momentary switch returns to its previous position 0.5 s after arriving.

#include "engine/elements/Coil.h"

#include <set>

// Modes.
constexpr std::int32_t kCamMomentary = 0;       // "MOM"
constexpr std::int32_t kCamMakeBeforeBreak = 1; // any other mode text, as "ALT_MBB"
constexpr std::int32_t kCamAlternate = 2;       // "ALT"

// Transitions.
constexpr std::int32_t kCamIdle = 0;
constexpr std::int32_t kCamRequested = 1;     // waits 1.0 s
constexpr std::int32_t kCamSecondHalf = 2;    // waits 0.5 s
constexpr std::int32_t kCamReturn = 3;        // waits 0.5 s

// Positions closed at one instant.
using CamPositionSet = std::set<std::uint16_t>;

class CCamSwitch : public CCoil {
public:
    CCamSwitch(std::string name, SymKey key, std::int32_t mode, std::string positions);

    bool GetPendingOperationText(std::string& kindText, std::string& operationText) override;
    void UpdateGridControls(CSpreadSheet* grid, bool atLatest) override;
    void ResetForRun(CSpreadSheet* grid) override;
    void ShowStateAt(CSpreadSheet* grid, std::uint32_t step) override;
    void RefreshIfChanged(CSpreadSheet* grid, std::uint32_t stepA, std::uint32_t stepB) override;
    bool HasStateChanges() const override;
    void AdvanceTime(double dt) override;
    void Evaluate(CSpreadSheet* grid) override;
    double TimeToNextEvent() const override;
    // Never: the panel and the grid's list put requests into the switch's
    // fields directly, so it is looked at in every step.
    bool IsAtRest() const override;
    bool TimerChangesOnlyWhenMarked() const override;
    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    std::string FormatHistory(const std::vector<double>& stepIntervals,
                              const std::vector<std::uint32_t>& steps, bool all) const override;

    // Requests a move to the position (its index in the list).
    void RequestPosition(std::uint16_t position);
    // The name of a position index; empty when the list has none.
    std::string PositionName(std::size_t index) const;
    // The index of a position name (ignoring case); -1 when absent.
    int FindPosition(const std::string& positionName) const;
    // The position value at a step (0.5 for an in-between moment).
    double PositionAt(std::uint32_t step) const;

    std::int32_t mode = kCamMakeBeforeBreak;
    std::int32_t transition = kCamIdle;
    std::uint16_t position = 0;   // current position index
    std::int16_t requested = 0;   // requested position index
    std::string positions;        // position names, TAB-separated
    ElementHistory<PositionStepRecord> positionHistory; // initial {0.0, 0}
};
