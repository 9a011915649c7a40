/*
 * Moves a multi-position switch through timed transitions and drives its contacts. RequestPosition
 * stores the target, AdvanceTime lets the clock run while a transition is under way, and Evaluate
 * carries out the move once its delay is reached. Evaluate then appends the new value to
 * positionHistory and hands the contacts the set of positions now closed. ShowStateAt,
 * RefreshIfChanged and FormatHistory work from positionHistory, not from the live position.
 */
#include "engine/elements/CamSwitch.h"

#include "engine/elements/Contact.h"
#include "engine/elements/ElementCells.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "extraction/TextCompare.h"
#include "foundation/ResourceText.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kCamMoveDelay = 1.0;
constexpr double kCamSecondDelay = 0.5;

// The in-between moment is recorded as 0.5, which is no index into the name list; callers must
// test for it before they cast a value to an index.
bool IsWholePosition(double value) { return std::floor(value) == value; }

} // namespace

CCamSwitch::CCamSwitch(std::string name_, SymKey key_, std::int32_t mode_, std::string positions_)
    : CCoil(std::move(name_), key_, kKindCamSwitch),
      mode(mode_),
      positions(std::move(positions_)),
      positionHistory{{0.0, 0}} {}

// Skips one tab per index, then takes the text up to the next tab. With "A\tB\tC", index 2 starts
// at offset 4 and gives "C"; index 3 runs out of tabs and gives an empty string.
std::string CCamSwitch::PositionName(std::size_t index) const {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t tab = positions.find('\t', start);
        if (tab == std::string::npos) return std::string();
        start = tab + 1;
    }
    const std::size_t end = positions.find('\t', start);
    return positions.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int CCamSwitch::FindPosition(const std::string& positionName) const {
    std::size_t start = 0;
    for (int index = 0;; ++index) {
        const std::size_t end = positions.find('\t', start);
        const std::string item = positions.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The item is compared before the end of the list is tested, so the last name is found
        // too. Where a name occurs twice, the lower index wins.
        if (tvkext::EqualsNoCase(item, positionName)) return index;
        if (end == std::string::npos) return -1;
        start = end + 1;
    }
}

double CCamSwitch::PositionAt(std::uint32_t step) const {
    const PositionStepRecord* record = RecordAtStep(positionHistory, step);
    return record ? record->position : 0.0;
}

void CCamSwitch::RequestPosition(std::uint16_t position_) {
    requested = static_cast<std::int16_t>(position_);
    transition = kCamRequested;
}

bool CCamSwitch::GetPendingOperationText(std::string&, std::string& operationText) {
    // Reported only until time starts to pass, and not when the target is the position already
    // held.
    if (elapsed != 0.0 || transition != kCamRequested || requested == static_cast<std::int16_t>(position)) return false;
    operationText = PositionName(static_cast<std::size_t>(requested < 0 ? 0 : requested));
    return true;
}

void CCamSwitch::UpdateGridControls(CSpreadSheet* grid, bool atLatest) {
    // Cells that are not drop-downs keep their lock as it is.
    for (const CellKey& cell : cells)
        if (GridCellType(grid, cell.StateColumn(), cell.Row()) == kCellTypeCombo)
            SetCellLock(grid, cell.StateColumn(), cell.Row(), !atLatest);
}

void CCamSwitch::ResetForRun(CSpreadSheet* grid) {
    CutBackHistory(positionHistory);
    CutBackHistory(history);
    transition = kCamIdle;
    position = 0;
    requested = 0;
    elapsed = 0.0;
    WriteTextToStateCells(cells, grid, PositionName(0));
}

void CCamSwitch::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    const double now = PositionAt(step);
    if (now == PositionAt(g_previousStep)) return;
    // An in-between value has no position name, so the cells are blanked instead.
    if (!IsWholePosition(now)) WriteTextToStateCells(cells, grid, std::string());
    else WriteStateToCells(cells, grid, static_cast<int>(now), false);
}

void CCamSwitch::RefreshIfChanged(CSpreadSheet* grid, std::uint32_t stepA, std::uint32_t stepB) {
    if (PositionAt(stepA) != PositionAt(stepB)) HighlightNameCells(cells, grid);
}

// The constructor puts in one initial record, so a move shows as a second one.
bool CCamSwitch::HasStateChanges() const { return positionHistory.size() >= 2; }

void CCamSwitch::AdvanceTime(double dt) {
    if (transition != kCamIdle) elapsed = round2(elapsed + dt);
}

void CCamSwitch::Evaluate(CSpreadSheet* grid) {
    CamPositionSet closedNow;
    // Read before the momentary branch overwrites requested. In the second stage it is the final
    // position, or for a momentary switch the one to return to.
    const std::uint16_t wanted = static_cast<std::uint16_t>(requested);
    if (transition == kCamRequested && elapsed >= kCamMoveDelay) {
        double value = 0.0;
        bool record = true;
        if (mode == kCamMakeBeforeBreak) {
            WriteTextToStateCells(cells, grid, std::string());
            // position still holds the old index here, so a move from 0 to 2 closes both 0 and 2.
            // It changes to 2 only in the second stage, 0.5 s later.
            closedNow = {wanted, position};
            transition = kCamSecondHalf;
            value = 0.5;
        } else if (mode == kCamAlternate) {
            WriteStateToCells(cells, grid, wanted, false);
            closedNow = {wanted};
            position = wanted;
            transition = kCamIdle;
            value = position;
        } else if (mode == kCamMomentary) {
            WriteStateToCells(cells, grid, wanted, false);
            closedNow = {wanted};
            // requested now holds the position to return to
            requested = static_cast<std::int16_t>(position);
            // A momentary move from 0 to 2 leaves position 2 and requested 0. After 0.5 s the
            // second stage reads 0 as wanted and records the return.
            position = wanted;
            transition = kCamReturn;
            value = position;
        } else {
            record = false;
        }
        if (record) AppendStepRecord(positionHistory, PositionStepRecord{value, g_currentStep});
        ResetElapsed();
    } else if ((transition == kCamSecondHalf || transition == kCamReturn) && elapsed >= kCamSecondDelay) {
        position = wanted;
        WriteStateToCells(cells, grid, position, false);
        closedNow = {position};
        AppendStepRecord(positionHistory, PositionStepRecord{static_cast<double>(position), g_currentStep});
        transition = kCamIdle;
        ResetElapsed();
    }
    // The set is filled only in a call that moved the switch, so the contacts are left alone in
    // the others.
    if (!closedNow.empty())
        for (CCont* contact : contacts) contact->ApplyCamPosition(grid, closedNow);
}

bool CCamSwitch::IsAtRest() const { return false; }
bool CCamSwitch::TimerChangesOnlyWhenMarked() const { return false; }

double CCamSwitch::TimeToNextEvent() const {
    if (transition == kCamRequested) return kCamMoveDelay - elapsed;
    if (transition == kCamSecondHalf || transition == kCamReturn) return kCamSecondDelay - elapsed;
    // A negative time means that no event is due.
    return -1.0;
}

void CCamSwitch::WriteLabelCells(CSpreadSheet* grid) {
    const char* suffix = mode == kCamMomentary ? "(MOM)" : mode == kCamAlternate ? "(ALT)" : "(ALT_MBB)";
    WriteKindCells(cells, grid, 0, LoadResourceText(7984) + suffix);
}

void CCamSwitch::ClearCells(CSpreadSheet* grid) {
    for (const CellKey& cell : cells) SetCellCombo(grid, cell.StateColumn(), cell.Row(), positions, 0);
}

std::string CCamSwitch::FormatHistory(const std::vector<double>& stepIntervals,
                                      const std::vector<std::uint32_t>& steps, bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    auto add = [&](std::uint32_t step, double value) {
        if (!IsWholePosition(value)) return; // in-between moments are left out
        items.emplace_back(step, PositionName(static_cast<std::size_t>(value)));
    };
    if (all) {
        // With all set there is one item per recorded move; otherwise one per requested step, even
        // where the position did not change between them.
        for (const PositionStepRecord& r : positionHistory) add(r.step, r.position);
    } else {
        for (std::uint32_t s : steps) add(s, PositionAt(s));
    }
    return FormatHistoryItems(stepIntervals, items);
}
