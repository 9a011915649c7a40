#pragma once
// CDengen: one power source of the running simulation. The user switches it
// with the source cell of the main grid or through the operation file; the
// switch takes effect 1 s after the request, is recorded per step, and makes
// the conducting routes of the source energise or release their coils and
// loads.
//
// The source cell is row 1, column 5 of the main grid: a button whose caption
// is "ON" or "OFF", with a red face while a switch is pending. Every writer of
// the cell does nothing while the grid has no window (the model build
// requests switches before the main window exists).

#include "engine/elements/StepHistory.h"
#include "engine/routes/PowerSourceRoutes.h"
#include "extraction/SymKey.h"

#include <cstdint>
#include <string>
#include <vector>

class CSpreadSheet;

// The delay between a switch request and the switch, in seconds.
constexpr double kSourceSwitchDelay = 1.0;

class CDengen {
public:
    CDengen() = default;
    virtual ~CDengen() = default;

    CDengen(const CDengen&) = delete;
    CDengen& operator=(const CDengen&) = delete;

    // Items "%.02lf,%s" (time, "ON"/"OFF") joined by TAB: one per history
    // record when `all`, else one per step of `steps` with the value there.
    virtual std::string FormatHistory(const std::vector<double>& stepIntervals,
                                      const std::vector<std::uint32_t>& steps, bool all) const;
    // The source has switched at least once.
    virtual bool HasStateChanges() const;
    // The source cell shows the state at `step` when it differs from the
    // state at g_previousStep (plain face).
    virtual void ShowStateAt(CSpreadSheet* grid, std::uint32_t step);
    virtual std::uint8_t GetStateAt(std::uint32_t step) const;
    // Back to step 0: off, no switch pending. The caller redraws the cell.
    virtual void ResetForRun(CSpreadSheet* grid);
    // While a switch is pending its time runs (rounded to 0.01 s).
    virtual void AdvanceTime(double dt);

    // After the elements' evaluation of a step: a switch whose delay has
    // passed takes effect, is recorded at g_currentStep, and the routes of
    // the source that conduct energise (on) or release (off) their coils
    // and loads.
    void CommitSwitch(CSpreadSheet* grid);

    // A click on the source cell or a switch of the operation file: starts a
    // switch when none is pending; withdraws a pending one whose time has
    // not started yet; leaves a running one as it is. Then the source cell
    // is redrawn.
    void RequestSourceSwitch(CSpreadSheet* grid);
    // Seconds until the pending switch takes effect (for the next event
    // time); 0 when no switch waits.
    double TimeToSwitch() const;
    // The source cell shows this source: its current state, red while a
    // switch is pending.
    void RedrawSourceCell(CSpreadSheet* grid) const;
    // Whether the route index lies on this source's page.
    bool HoldsRoute(std::int64_t route) const { return route >= firstRoute && route <= lastRoute; }

    ElementHistory<StateStepRecord> history = StartElementHistory(StateStepRecord{0, 0}); // every source starts off
    std::int32_t firstRoute = 0;   // route indices (grid rows - 2) of the source's page
    std::int32_t lastRoute = -1;
    std::int16_t colourIndex = 0;  // colour index of the first pole
    PoleNetGroups poleGroups;      // geometry of the pole nets, from the route search
    std::string name;              // "PS2 a-b" or "PS3 r-s-t"
    std::int32_t switchPending = 0; // 1 while a switch request waits
    double sinceSwitchRequest = 0.0; // seconds since the request (rounded)
    SymKey key;                    // the first pole's symbol
    std::uint8_t on = 0;           // current state
};

// The source cell's caption for a state.
const char* SourceStateWord(std::uint8_t on);
