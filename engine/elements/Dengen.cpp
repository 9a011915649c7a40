/*
 * Switches a power source on and off with a delay, and keeps a per-step history of the result. A
 * request only sets switchPending; AdvanceTime then lets sinceSwitchRequest run, and CommitSwitch
 * flips the state once the delay is reached. A step's time must therefore be added before
 * CommitSwitch is called for it. Queries about a step read the history, while the cell redraw uses
 * the current state.
 */
#include "engine/elements/Dengen.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/CellKey.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"

#include <utility>

const char* SourceStateWord(std::uint8_t on) { return on ? "ON" : "OFF"; }

std::string CDengen::FormatHistory(const std::vector<double>& stepIntervals,
                                   const std::vector<std::uint32_t>& steps, bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    if (all) {
        items.reserve(history.size());
        for (const StateStepRecord& r : history) items.emplace_back(r.step, SourceStateWord(r.state));
    } else {
        items.reserve(steps.size());
        for (std::uint32_t s : steps) items.emplace_back(s, SourceStateWord(GetStateAt(s)));
    }
    return FormatHistoryItems(stepIntervals, items);
}

bool CDengen::HasStateChanges() const { return history.size() >= 2; }

void CDengen::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    const std::uint8_t state = GetStateAt(step);
    if (state == GetStateAt(g_previousStep)) return;
    SetCellButton(grid, kSourceCellColumn, kSourceCellRow, SourceStateWord(state), false);
}

std::uint8_t CDengen::GetStateAt(std::uint32_t step) const {
    const StateStepRecord* r = RecordAtStep(history, step);
    // A step without a record counts as off.
    return r ? r->state : 0;
}

void CDengen::ResetForRun(CSpreadSheet*) {
    CutBackHistory(history);
    on = 0;
    sinceSwitchRequest = 0;
    switchPending = 0;
}

void CDengen::AdvanceTime(double dt) {
    // Rounding lets the sum reach the delay exactly: ten steps of 0.1 added as plain doubles give
    // just under 1.0, and CommitSwitch would still wait.
    if (switchPending == 1) sinceSwitchRequest = round2(sinceSwitchRequest + dt);
}

void CDengen::CommitSwitch(CSpreadSheet* grid) {
    if (switchPending != 1 || sinceSwitchRequest < kSourceSwitchDelay) return;
    switchPending = 0;
    on = on ? 0 : 1;
    sinceSwitchRequest = 0;
    // Every source writes the same cell: it shows the source that switched
    // last until the page is drawn again.
    SetCellButton(grid, kSourceCellColumn, kSourceCellRow, SourceStateWord(on), false);
    // The state is flipped first, so both the record and the route redraw see the new value.
    AppendStepRecord(history, StateStepRecord{on, g_currentStep});
    if (g_rowStateTable) g_rowStateTable->RedrawSourceRoutes(grid, *this);
}

void CDengen::RequestSourceSwitch(CSpreadSheet* grid) {
    // Withdrawing needs no timer reset, as the time is still 0.
    if (switchPending != 1) switchPending = 1;
    else if (sinceSwitchRequest == 0) switchPending = 0; // withdrawn before its time started
    RedrawSourceCell(grid);
}

double CDengen::TimeToSwitch() const {
    // With 0.3 s elapsed this gives 0.7; a switch already due gives 0, the same as none pending.
    if (switchPending == 1 && sinceSwitchRequest >= 0 && sinceSwitchRequest < kSourceSwitchDelay)
        return kSourceSwitchDelay - sinceSwitchRequest;
    return 0;
}

void CDengen::RedrawSourceCell(CSpreadSheet* grid) const {
    // The model build requests switches before the main window has a grid.
    if (!HasGridWindow(grid)) return;
    SetCellButton(grid, kSourceCellColumn, kSourceCellRow, SourceStateWord(on), switchPending == 1);
}
