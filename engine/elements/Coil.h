#pragma once
// A relay coil: energised by its routes, forced by the user (keep closed, keep
// open, overcurrent SET and RESET, restore, each committed 0.5 s after the
// request), and switching its contacts after its ON or OFF delay.
//
// Phases: 5 idle de-energised, 4 idle energised, 0 just energised (the next
// evaluation shows ON or TRIP), 1 just de-energised (shows OFF next), 2 ON
// delay running, 3 OFF delay running.

#include "engine/elements/ElementPoolAllocator.h"
#include "engine/elements/StateWords.h"
#include "engine/elements/SymbolState.h"

#include <cstdint>
#include <vector>

class CCont;

// The commit delay of a coil or button request, in seconds.
constexpr double kRequestCommitDelay = 0.5;

class CCoil : public CSymbolState {
public:
    CCoil(std::string name, SymKey key);

    bool GetPendingOperationText(std::string& kindText, std::string& operationText) override;
    void ResetForRun(CSpreadSheet* grid) override;
    std::uint16_t GetOperationCode() override;
    void ShowStateAt(CSpreadSheet* grid, std::uint32_t step) override;
    bool HasStateChanges() const override;
    void AdvanceTime(double dt) override;
    void Evaluate(CSpreadSheet* grid) override;
    double TimeToNextEvent() const override;
    // No request waits and the coil stands idle where its input puts it.
    bool IsAtRest() const override;
    // Its contacts mark it when their requests change their following.
    bool TimerChangesOnlyWhenMarked() const override;
    // Its history and contact list, then (while it is not idle or a request
    // waits) its contacts.
    void PrefetchParts(bool driven) const override;
    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    void SetState(std::uint8_t value) override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
    std::string FormatHistory(const std::vector<double>& stepIntervals,
                              const std::vector<std::uint32_t>& steps, bool all) const override;

    // Stores the request; the state cells (kind cells when kindColumn) turn
    // yellow unless op is restore. Repeating the last committed code before
    // time has passed cancels a pending request; a RESET without a SET is void.
    virtual void RequestOperation(CSpreadSheet* grid, std::uint16_t op, bool kindColumn);
    // Commits a request that has waited the commit delay.
    virtual void CommitPendingOperation(CSpreadSheet* grid);

    // Some contact following this coil stands where the coil's state does not
    // put it.
    bool HasContactsOutOfStep() const;

    // Laid out without gaps: the small members together, the phase last,
    // where a derived kind's small members follow it.
    std::uint16_t op = kOpRestore;      // code of the current or last request
    std::uint16_t lastOp = kOpRestore;  // code last committed
    std::uint8_t energised = 0;         // input from the routes
    std::int32_t noRequest = 1;         // 1 while no request is pending
    double sinceRequest = 0.0;          // seconds since the pending request
    double onDelay = 0.01;
    double offDelay = 0.01;
    ElementHistory<OpStepRecord> history;  // {state, code, step}
    ElementList<CCont*> contacts;       // driven contacts (not owned)
    std::int32_t phase = 5;

protected:
    CCoil(std::string name, SymKey key, std::uint16_t kind);
};
