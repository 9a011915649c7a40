#pragma once
// The actuator of a push button, limit switch or liquid-level relay, or of a
// contact symbol that acts by itself (a push button or limit switch drawn as
// a contact, a breaker auxiliary or alarm contact without a delay coil).
//
// Phases: 5 released at rest, 4 held (closed), 2 closing (waits onDelay),
// 3 opening (waits offDelay), 0 closed (switches the driven contacts),
// 1 opened (switches them back). For a break actuator phase 4 is the rest.

#include "engine/elements/Coil.h"

// Sub-kinds.
constexpr std::int32_t kButtonLiquidLevel = 1;
constexpr std::int32_t kButtonWithContacts = 2;  // has its own grid row
constexpr std::int32_t kButtonAsContact = 4;     // OPTION1 holds "PSW" or "LSW"
constexpr std::int32_t kButtonBreakerAux = 8;
constexpr std::int32_t kButtonBreakerAlarm = 16;
constexpr std::int32_t kButtonOnRouteMask = 0x1C; // sub-kinds that block their routes while open

class CButtonCoil : public CCoil {
public:
    CButtonCoil(std::string name, SymKey key, bool restOpen, bool stays, std::int32_t subKind);

    bool GetPendingOperationText(std::string& kindText, std::string& operationText) override;
    void ResetForRun(CSpreadSheet* grid) override;
    void ShowStateAt(CSpreadSheet* grid, std::uint32_t step) override;
    bool HasStateChanges() const override;
    void AdvanceTime(double dt) override;
    void Evaluate(CSpreadSheet* grid) override;
    double TimeToNextEvent() const override;
    // No request waits and the actuator is held or released.
    bool IsAtRest() const override;
    void WriteLabelCells(CSpreadSheet* grid) override;
    void ClearCells(CSpreadSheet* grid) override;
    std::uint8_t GetStateAt(std::uint32_t step) const override;
    std::uint8_t GetState() const override;
    std::string FormatHistory(const std::vector<double>& stepIntervals,
                              const std::vector<std::uint32_t>& steps, bool all) const override;
    // Ignored unless the phase is 4 or 5; kindColumn is not used (the kind
    // cells show a button's pending request).
    void RequestOperation(CSpreadSheet* grid, std::uint16_t op, bool kindColumn) override;

    // One click on the button cell (only while the operation code is restore):
    // 5 -> 2 and 4 -> 3 start a move (the caption, red, shows the state being
    // left); a second click before time moved takes it back.
    void AdvanceContactPhase(CSpreadSheet* grid);
    // The click on this element and on every linked element.
    void ApplyKeepTypeCellClick(CSpreadSheet* grid);

    // Whether this actuator lies on routes itself (sub-kinds 4, 8, 16).
    bool IsOnRoute() const { return (subKind & kButtonOnRouteMask) != 0; }

    std::uint8_t restOpen = 1;  // 1 make (open at rest), 0 break
    std::int32_t stays = 0;     // 1 stays where it was put; 0 momentary
    std::int32_t subKind = 0;
    // history (inherited): {closed, code, step}, initial {1 - restOpen, 4, 0}
    ElementList<CButtonCoil*> linked; // other sub-kind 4/8/16 elements of the same name
};
