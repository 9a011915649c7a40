/*
 * Supplies the default behaviour of an element: state 0, no history, no pending event and no
 * drawing, so that a kind overrides just what it has. The comparisons between steps go through the
 * virtual GetStateAt, so overriding that alone is enough to make them work. Marking passes the
 * element's index on to the set that tracks it, and FormatHistoryItems turns step numbers into
 * times for history texts.
 */
#include "engine/elements/SymbolState.h"

#include "engine/elements/ElementCells.h"
#include "engine/elements/ElementPool.h"
#include "engine/run/ActiveElementSet.h"
#include "engine/time/Round2.h"

#include <cstdio>

CSymbolState::CSymbolState(std::string name_, SymKey key_, std::uint16_t kind_)
    : name(std::move(name_)), key(key_), kind(kind_) {}

void* CSymbolState::operator new(std::size_t bytes) { return elementpool::Allocate(bytes); }
void CSymbolState::operator delete(void* memory, std::size_t bytes) noexcept { elementpool::Release(memory, bytes); }

bool CSymbolState::GetPendingOperationText(std::string&, std::string&) { return false; }
void CSymbolState::UpdateGridControls(CSpreadSheet*, bool) {}
void CSymbolState::ResetForRun(CSpreadSheet*) {}
std::uint16_t CSymbolState::GetOperationCode() { return 7; }
void CSymbolState::Reserved() {}
void CSymbolState::ShowStateAt(CSpreadSheet*, std::uint32_t) {}

void CSymbolState::RefreshIfChanged(CSpreadSheet* grid, std::uint32_t stepA, std::uint32_t stepB) {
    // Equal or reversed steps paint nothing, and neither does a kind that keeps the default
    // GetStateAt, which gives 0 for both steps.
    if (stepA < stepB && GetStateAt(stepA) != GetStateAt(stepB)) HighlightNameCells(cells, grid);
}

bool CSymbolState::HasStateChanges() const { return false; }

bool CSymbolState::StateChangedBetween(std::uint32_t stepA, std::uint32_t stepB, std::uint8_t& stateB) const {
    // Here stateB keeps whatever the caller had in it; past this test it is filled even when the
    // result is false.
    if (stepA == stepB) return false;
    stateB = GetStateAt(stepB);
    return GetStateAt(stepA) != stateB;
}

// Rounding at each advance keeps the small errors of binary fractions from adding up over many
// steps.
void CSymbolState::AdvanceTime(double dt) { elapsed = round2(elapsed + dt); }
double CSymbolState::GetElapsed() const { return elapsed; }
void CSymbolState::ResetElapsed() { elapsed = 0.0; }
void CSymbolState::Evaluate(CSpreadSheet*) {}
void CSymbolState::PrefetchParts(bool) const {}
double CSymbolState::TimeToNextEvent() const { return 0.0; }
bool CSymbolState::IsAtRest() const { return false; }
bool CSymbolState::TimerChangesOnlyWhenMarked() const { return false; }

void CSymbolState::MarkActive() {
    // The index has a meaning only while a set is attached.
    if (activeSet != nullptr) activeSet->Mark(activeIndex);
}

void CSymbolState::NoteStateChanged() {
    if (activeSet != nullptr) activeSet->NoteStateChanged(activeIndex);
}

void CSymbolState::WriteLabelCells(CSpreadSheet*) {}
void CSymbolState::ClearCells(CSpreadSheet*) {}
void CSymbolState::SetState(std::uint8_t) {}
std::uint8_t CSymbolState::GetStateAt(std::uint32_t) const { return 0; }
std::uint8_t CSymbolState::GetState() const { return 0; }

std::string CSymbolState::FormatHistory(const std::vector<double>&, const std::vector<std::uint32_t>&, bool) const {
    return std::string();
}

std::string FormatHistoryItems(const std::vector<double>& stepIntervals,
                               const std::vector<std::pair<std::uint32_t, std::string>>& items) {
    // The time of step n is the sum of the intervals 1..n (0 for step 0 and
    // for a step outside the intervals); the sums are made once.
    std::vector<double> times(stepIntervals.size(), 0.0);
    // Interval 0 is never counted: intervals {5, 1.5, 2} give the times 0, 1.5 and 3.5.
    for (std::size_t i = 1; i < stepIntervals.size(); ++i) times[i] = times[i - 1] + stepIntervals[i];
    std::string out;
    char buffer[64];
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint32_t step = items[i].first;
        const double time = (step > 0 && step < times.size()) ? times[step] : 0.0;
        std::snprintf(buffer, sizeof buffer, "%.02f,", time);
        // The tab goes between items only: with those times, (0, OFF) and (2, ON) become
        // "0.00,OFF", a tab, then "3.50,ON".
        if (i > 0) out += '\t';
        out += buffer;
        out += items[i].second;
    }
    return out;
}
