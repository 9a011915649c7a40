#pragma once
// A contact: follows its coil with its own delays, or is forced CLOSE or
// OPEN by the user; a contact of a device without a coil element is switched
// by the energise and de-energise marks. Requests commit 0.5 s later.

#include "engine/elements/CamSwitch.h"
#include "engine/elements/ElementPoolAllocator.h"
#include "engine/elements/StateWords.h"
#include "engine/elements/SymbolState.h"

#include <cstdint>
#include <vector>

class CCoil;

// Flag word bits.
constexpr std::uint16_t kContactForcedClose = 1;
constexpr std::uint16_t kContactForcedOpen = 2;
constexpr std::uint16_t kContactFollows = 4;
constexpr std::uint16_t kContactEnergiseMark = 8;
constexpr std::uint16_t kContactDeEnergiseMark = 16;

// Roles.
constexpr std::int16_t kContactOrdinary = 0;
constexpr std::int16_t kContactBreakerAlarm = 1; // shows the trip of its coil
constexpr std::int16_t kContactBreakerAux = 2;   // on while energised and not tripped

class CCont : public CSymbolState {
public:
    // form: 1 make, 0 break; for a cam-switch contact the position index at
    // which it is closed. Break contacts (form 0) start closed.
    CCont(std::string name, SymKey key, std::uint16_t form, std::int16_t role = kContactOrdinary);

    bool GetPendingOperationText(std::string& kindText, std::string& operationText) override;
    void ResetForRun(CSpreadSheet* grid) override;
    // The flag word; a contact without coil and marks gets mark 16 first.
    std::uint16_t GetOperationCode() override;
    void ShowStateAt(CSpreadSheet* grid, std::uint32_t step) override;
    bool HasStateChanges() const override;
    void AdvanceTime(double dt) override;
    void Evaluate(CSpreadSheet* grid) override;
    double TimeToNextEvent() const override;
    // No request waits to be committed.
    bool IsAtRest() const override;
    bool TimerChangesOnlyWhenMarked() const override;
    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    void SetState(std::uint8_t value) override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
    std::string FormatHistory(const std::vector<double>& stepIntervals,
                              const std::vector<std::uint32_t>& steps, bool all) const override;

    virtual void RequestOperation(CSpreadSheet* grid, std::uint16_t op);
    // CLOSE when value equals form, else OPEN.
    virtual void ApplyOperation(CSpreadSheet* grid, std::uint16_t value);
    // Follows its coil and is closed (make) or open (break).
    virtual bool IsInOperatedPosition() const;
    // Called by the coil when it has switched.
    virtual void OnCoilChange(CSpreadSheet* grid, bool toggle, bool energised, bool trip, double coilElapsed);
    // Called by a cam switch with the positions closed at this instant.
    virtual void ApplyCamPosition(CSpreadSheet* grid, const CamPositionSet& closedPositions);

    // closed = energised for a make contact, not energised otherwise.
    void SetByEnergisation(bool value);

    // Laid out without gaps: the small members together, first.
    std::uint16_t form = 1;
    std::uint16_t flags = kContactFollows;
    std::uint16_t committedFlags = kContactFollows;
    std::uint8_t closed = 0;
    std::int16_t role = kContactOrdinary;
    std::int32_t idle = 1;             // 1 while no change is pending
    CCoil* coil = nullptr;   // the driver: coil, keep SET half, button actuator or cam switch
    CCoil* coil2 = nullptr;  // the RESET half of a keep relay
    ElementList<CCont*> linked; // other contacts of a device without a coil element
    ElementHistory<OpStepRecord> history; // {closed, flags, step}
    double onDelay = 0.0;
    double offDelay = 0.0;

protected:
    // Writes the position, records it and updates the blocking counts of the
    // routes when it changed.
    void RecordPosition(CSpreadSheet* grid, std::uint8_t old);
};
