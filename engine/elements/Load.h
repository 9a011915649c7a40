#pragma once
// A load (lamp, motor...): switched on and off by the routes that feed it,
// forced like a contact (committed 0.5 s after the request), and given one of
// seven modes (a change takes 1.0 s): mode 1 acts as an open make contact,
// mode 2 as a closed break contact.
//
// Phases: 8 idle off, 4 idle on, 1 switching on, 2 switching off, 16 mode
// change pending.

#include "engine/elements/StateWords.h"
#include "engine/elements/SymbolState.h"

#include <cstdint>
#include <vector>

constexpr std::int32_t kLoadIdleOff = 8;
constexpr std::int32_t kLoadIdleOn = 4;
constexpr std::int32_t kLoadSwitchingOn = 1;
constexpr std::int32_t kLoadSwitchingOff = 2;
constexpr std::int32_t kLoadModeChange = 16;

constexpr std::uint16_t kLoadModeAsMake = 1;
constexpr std::uint16_t kLoadModeAsBreak = 2;

class CFuka : public CSymbolState {
public:
    CFuka(std::string name, SymKey key);

    bool GetPendingOperationText(std::string& kindText, std::string& operationText) override;
    void UpdateGridControls(CSpreadSheet* grid, bool atLatest) override;
    void ResetForRun(CSpreadSheet* grid) override;
    std::uint16_t GetOperationCode() override;
    void ShowStateAt(CSpreadSheet* grid, std::uint32_t step) override;
    bool HasStateChanges() const override;
    void AdvanceTime(double dt) override;
    void Evaluate(CSpreadSheet* grid) override;
    double TimeToNextEvent() const override;
    // Idle, no request or mode change waits, and unless forced it is on
    // exactly when idle on.
    bool IsAtRest() const override;
    bool TimerChangesOnlyWhenMarked() const override;
    // Its history's newest record.
    void PrefetchParts(bool driven) const override;
    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    void SetState(std::uint8_t value) override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
    std::string FormatHistory(const std::vector<double>& stepIntervals,
                              const std::vector<std::uint32_t>& steps, bool all) const override;

    virtual void RequestOperation(CSpreadSheet* grid, std::uint16_t op);

    // The mode chosen in the kind cell's list or by the operation file. False
    // while the load's time is running, with `mode` set to the requested mode.
    bool ApplyComboSelectionToSymbol(std::uint16_t& mode);
    void EvaluateModeChange(CSpreadSheet* grid);
    void CommitOperation(CSpreadSheet* grid);

    // Records {forced, on, mode} at g_currentStep.
    void RecordState(bool forced, bool on);

    // Laid out without gaps: the small members together, first.
    std::uint8_t on = 0;
    std::uint16_t mode = 0;
    std::uint16_t requestedMode = 0;
    std::uint16_t op = kOpRestore;
    std::uint16_t committedOp = kOpRestore;
    std::int32_t noRequest = 1;
    std::int32_t phase = kLoadIdleOff;
    // The colour index of a lamp of the project's lamp settings, given when
    // the main window lays out its grid; -1 for a load that is no lamp.
    int lampColour = -1;
    ElementHistory<LoadStepRecord> history; // initial all zero
};
