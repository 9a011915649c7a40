#pragma once
// The simulated elements: one object of this family per symbol on a traced
// route (and per distinct pin pair of a symbol). Each keeps its own state, the
// time spent in its current phase, a per-step history and its grid cells.

#include "engine/elements/DisplayCellSet.h"
#include "engine/elements/StepHistory.h"
#include "extraction/SymKey.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ActiveElementSet;
class CSpreadSheet;

// Kind codes.
constexpr std::uint16_t kKindContact = 1;    // contact and terminal
constexpr std::uint16_t kKindCoil = 2;
constexpr std::uint16_t kKindCamSwitch = 4;
constexpr std::uint16_t kKindButton = 8;
constexpr std::uint16_t kKindKeepCoil = 16;  // one half of a keep relay
constexpr std::uint16_t kKindLoad = 32;
constexpr std::uint16_t kKindIOTerm = 256;
constexpr std::uint16_t kKindBypass = 512;
// Elements energised by a conducting route (coil, keep half, load).
constexpr std::uint16_t kKindMaskEnergised = 0x32;
// Coil-like elements (coil, cam switch, button, keep half).
constexpr std::uint16_t kKindMaskCoilLike = 0x1E;

class CSymbolState {
public:
    CSymbolState(std::string name, SymKey key, std::uint16_t kind);
    virtual ~CSymbolState() = default;

    CSymbolState(const CSymbolState&) = delete;
    CSymbolState& operator=(const CSymbolState&) = delete;

    // Every kind is made in and given back to the element pool
    // (engine/elements/ElementPool.h); the size a delete passes is that of
    // the kind deleted, since the destructor is virtual.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* memory, std::size_t bytes) noexcept;

    // An operation requested at this very instant, for the operation log.
    virtual bool GetPendingOperationText(std::string& kindText, std::string& operationText);
    virtual void UpdateGridControls(CSpreadSheet* grid, bool atLatest);
    // Back to step 0.
    virtual void ResetForRun(CSpreadSheet* grid);
    virtual std::uint16_t GetOperationCode();
    virtual void Reserved();
    // Redraws the element for the step shown, unless its value there equals
    // the one at g_previousStep.
    virtual void ShowStateAt(CSpreadSheet* grid, std::uint32_t step);
    // Paints the name cells magenta when stepA < stepB and the state differs.
    virtual void RefreshIfChanged(CSpreadSheet* grid, std::uint32_t stepA, std::uint32_t stepB);
    virtual bool HasStateChanges() const;
    // False when the steps are equal; else stateB = state at stepB and true
    // when the state at stepA differs.
    virtual bool StateChangedBetween(std::uint32_t stepA, std::uint32_t stepB, std::uint8_t& stateB) const;
    virtual void AdvanceTime(double dt);
    virtual double GetElapsed() const;
    virtual void ResetElapsed();
    virtual void Evaluate(CSpreadSheet* grid);
    // Seconds to the next own change; <= 0 when nothing is pending.
    virtual double TimeToNextEvent() const;
    virtual void WriteLabelCells(CSpreadSheet* grid);
    virtual void ClearCells(CSpreadSheet* grid);
    virtual void SetState(std::uint8_t value);
    virtual std::uint8_t GetStateAt(std::uint32_t step) const;
    virtual std::uint8_t GetState() const;
    // Items "%.02lf,%s" (time, word) joined by TAB: one per history record
    // when `all`, else one per step of `steps`.
    virtual std::string FormatHistory(const std::vector<double>& stepIntervals,
                                      const std::vector<std::uint32_t>& steps, bool all) const;

    // Nothing is pending: advancing its time and evaluating it change
    // nothing, no operation of it waits to be logged and its time to the
    // next event is not positive. It then stays out of the steps until it is
    // marked (ActiveElementSet). False unless the kind tells otherwise.
    virtual bool IsAtRest() const;
    // Its time to the next event changes only by its own evaluation, the
    // advance of time or something that marks it, so that the value may be
    // kept between steps. False unless the kind tells otherwise.
    virtual bool TimerChangesOnlyWhenMarked() const;
    // Starts fetching the memory an evaluation of the element reaches past
    // the element itself, for a walk that evaluates it a place or two later:
    // first (driven false) the element's own lists, then, once those are at
    // hand, the elements it drives. The element itself should be fetched
    // already. Nothing unless the kind tells otherwise.
    virtual void PrefetchParts(bool driven) const;
    // Something outside its own evaluation changed what the element reads
    // (a request, a click, the routes that feed it): it takes part in the
    // next evaluation. Nothing while no set tracks it.
    void MarkActive();
    // Its state (GetState) changed outside its own evaluation while nothing
    // else it reads did: the run's pattern of states reads it again.
    void NoteStateChanged();

    // The small members last, so that a kind's own small members follow
    // them without a gap.
    std::string name;        // display or device name (elements of one device share it)
    SymKey key;              // the symbol
    double elapsed = 0.0;    // seconds in the current phase (rounded)
    DisplayCellSet cells;    // occurrences in the grid
    ActiveElementSet* activeSet = nullptr; // the set tracking the element, or null
    std::uint32_t activeIndex = 0;         // its place in that set's list
    std::uint16_t kind = 0;  // kind code
};

// Joins (time, word) items as FormatHistory writes them; records are given
// by their step, in step order. Times come from the step intervals.
std::string FormatHistoryItems(const std::vector<double>& stepIntervals,
                               const std::vector<std::pair<std::uint32_t, std::string>>& items);
