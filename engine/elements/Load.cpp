/*
 * Simulates a load whose state comes from three sources: the routes that feed it, a forcing
 * operation and its mode. Feeding changes only `on`; Evaluate notices that `on` and `phase`
 * disagree and switches in two calls. Operations and modes are first stored as requests (`op`,
 * `requestedMode`) and take effect when the one shared timer, `elapsed`, has run long enough. Each
 * effect updates phase, history, cells and, where the load opens or closes its routes, the
 * blocking counts, which must be raised and lowered in pairs.
 */
#include "engine/elements/Load.h"

#include "engine/conduction/ElementRoutes.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/ElementPrefetch.h"
#include "engine/elements/StateWords.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

namespace {

constexpr double kLoadCommitDelay = 0.5;
constexpr double kLoadModeDelay = 1.0;
// The bits that carry an operation; RequestOperation drops the others, and a request with none of
// these bits leaves the stored one as it was.
constexpr std::uint16_t kLowBits = 7;

// The seven mode texts, TAB-separated.
std::string ModeList() {
    std::string items;
    for (int i = 0; i < kLoadModeCount; ++i) {
        if (i > 0) items += '\t';
        AppendResourceText(items, kLoadModeTextIds[i]); // LoadStateText(i), appended in place
    }
    return items;
}

} // namespace

CFuka::CFuka(std::string name_, SymKey key_)
    : CSymbolState(std::move(name_), key_, kKindLoad), history(StartElementHistory(LoadStepRecord{0, 0, 0, 0})) {}

// Takes the mode from the member, so a caller that changes the mode must do so before it records.
void CFuka::RecordState(bool forced, bool on_) {
    AppendStepRecord(history, LoadStepRecord{static_cast<std::uint8_t>(forced ? 1 : 0),
                                             static_cast<std::uint8_t>(on_ ? 1 : 0), mode, g_currentStep});
}

// Reports a request only until its time starts to run, and fills just one of the two texts: a
// waiting mode change goes before a waiting operation.
bool CFuka::GetPendingOperationText(std::string& kindText, std::string& operationText) {
    if (elapsed != 0.0) return false;
    if (requestedMode != mode) {
        kindText = LoadStateText(requestedMode);
        return true;
    }
    if (op != committedOp) {
        operationText = OperationText(op == kOpKeepOpen ? kOpKeepOpen : op == kOpKeepClosed ? kOpKeepClosed : kOpRestore);
        return true;
    }
    return false;
}

// The mode list can be used only at the latest step and while the load is not forced; the
// committed operation decides, not the requested one.
void CFuka::UpdateGridControls(CSpreadSheet* grid, bool atLatest) {
    const bool unlocked = atLatest && (committedOp & kOpRestore) != 0;
    for (const CellKey& cell : cells)
        if (GridCellType(grid, cell.KindColumn(), cell.Row()) == kCellTypeCombo)
            SetCellLock(grid, cell.KindColumn(), cell.Row(), !unlocked);
}

void CFuka::ResetForRun(CSpreadSheet* grid) {
    CutBackHistory(history);
    phase = kLoadIdleOff;
    // The mode returns to that of the first record, so a mode changed during the run is undone.
    mode = requestedMode = history.empty() ? 0 : history.front().mode;
    SetState(0);
    op = committedOp = kOpRestore;
    // Step 0 has no pending request and no running time; without this a load
    // reset in the middle of a mode change would refuse every later change.
    noRequest = 1;
    elapsed = 0.0;
    WriteKindCells(cells, grid, 0, LoadStateText(mode));
    WriteTextToStateCells(cells, grid, StateWord(kStateOff));
}

std::uint16_t CFuka::GetOperationCode() { return op; }

void CFuka::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    const LoadStepRecord* now = RecordAtStep(history, step);
    const LoadStepRecord* before = RecordAtStep(history, g_previousStep);
    if (now == nullptr) return;
    // The cells already show the previous step, so they are written only when one of the three
    // recorded values differs.
    if (before != nullptr && before->forced == now->forced && before->on == now->on && before->mode == now->mode)
        return;
    int word;
    if (now->mode == kLoadModeAsMake || now->mode == kLoadModeAsBreak) word = now->on ? kStateClose : kStateOpen;
    else word = now->on ? kStateOn : kStateOff;
    WriteStateToCells(cells, grid, word, false);
    WriteKindCells(cells, grid, 0, LoadStateText(now->mode));
    PaintPendingCells(cells, grid, now->forced != 0, true);
}

// Only a later record that is on counts; the first is the initial state, and records that are off
// do not count.
bool CFuka::HasStateChanges() const {
    for (std::size_t i = 1; i < history.size(); ++i)
        if (history[i].on == 1) return true;
    return false;
}

void CFuka::AdvanceTime(double dt) {
    // The timer stands still while nothing waits, because an elapsed time of 0 tells the request
    // methods that no change is under way.
    if ((phase == kLoadIdleOn || phase == kLoadIdleOff) && noRequest != 0) return;
    elapsed = round2(elapsed + dt);
}

void CFuka::RequestOperation(CSpreadSheet* grid, std::uint16_t op_) {
    MarkActive();
    PaintPendingCells(cells, grid, op_ != kOpRestore, true);
    if ((op_ & kLowBits) == 0) return;
    op = static_cast<std::uint16_t>(op_ & kLowBits);
    // Asking again for the committed operation withdraws the request only before time has run. The
    // timer is not restarted here: if a request has waited 0.3 s when a second replaces it, the
    // second is committed 0.2 s later.
    noRequest = (op == committedOp && elapsed == 0.0) ? 1 : 0;
    UpdateGridControls(grid, true);
}

bool CFuka::ApplyComboSelectionToSymbol(std::uint16_t& mode_) {
    MarkActive();
    if (elapsed > 0) {
        mode_ = requestedMode;
        return false;
    }
    requestedMode = mode_;
    // Choosing the present mode again cancels a change that has not begun to run, and the phase
    // goes back to the idle one that matches `on`.
    if (mode_ != mode) phase = kLoadModeChange;
    else phase = on ? kLoadIdleOn : kLoadIdleOff;
    return true;
}

// Both parts use the same timer: when the first changes the phase it resets the timer, and a
// waiting operation then starts its delay anew.
void CFuka::Evaluate(CSpreadSheet* grid) {
    EvaluateModeChange(grid);
    CommitOperation(grid);
}

void CFuka::EvaluateModeChange(CSpreadSheet* grid) {
    // Nothing to do while phase and state agree; a forced load ignores its feed and its mode
    // change until it is restored.
    if ((phase == kLoadIdleOff && !on) || (phase == kLoadIdleOn && on) || committedOp != kOpRestore) return;
    const std::int32_t before = phase;
    const bool forced = committedOp != kOpRestore;
    switch (phase) {
    case kLoadIdleOff: phase = kLoadSwitchingOn; break;
    case kLoadIdleOn: phase = kLoadSwitchingOff; break;
    case kLoadSwitchingOn:
        phase = kLoadIdleOn;
        // Written again so that state, phase and record agree, whatever was fed since the
        // switching began.
        SetState(1);
        WriteTextToStateCells(cells, grid, StateWord(kStateOn));
        RecordState(forced, true);
        break;
    case kLoadSwitchingOff:
        phase = kLoadIdleOff;
        SetState(0);
        WriteTextToStateCells(cells, grid, StateWord(kStateOff));
        RecordState(forced, false);
        break;
    case kLoadModeChange:
        if (elapsed >= kLoadModeDelay) {
            // The old mode is kept because only mode 1 blocks the routes by itself: entering it
            // blocks them once, and leaving it must lift that one block.
            const std::uint16_t old = mode;
            mode = requestedMode;
            ResetElapsed();
            if (mode == kLoadModeAsMake) {
                WriteTextToStateCells(cells, grid, StateWord(kStateOpen));
                SetState(0);
                phase = kLoadIdleOff;
                RecordState(forced, false);
                BlockElementRoutes(*this);
            } else if (mode == kLoadModeAsBreak) {
                WriteTextToStateCells(cells, grid, StateWord(kStateClose));
                SetState(1);
                phase = kLoadIdleOn;
                RecordState(forced, true);
                if (old == kLoadModeAsMake) UnblockElementRoutes(*this);
            } else if (old == kLoadModeAsMake) {
                phase = kLoadIdleOff;
                WriteTextToStateCells(cells, grid, StateWord(kStateOff));
                RecordState(forced, false);
                UnblockElementRoutes(*this);
            } else {
                if (old == kLoadModeAsBreak) RecordState(forced, true);
                // Between modes that do not fix a state the load stays on or off as it was, and
                // only the new mode is recorded.
                RecordState(forced, on != 0);
                phase = on ? kLoadIdleOn : kLoadIdleOff;
            }
        }
        break;
    default: break;
    }
    if (phase != before) ResetElapsed();
}

void CFuka::CommitOperation(CSpreadSheet* grid) {
    if (noRequest != 0 || elapsed < kLoadCommitDelay) return;
    const std::uint16_t oldOp = committedOp;
    committedOp = op;
    noRequest = 1;
    const bool wasOn = on != 0;
    bool nowOn;
    // Restore gives each mode its own state: off in mode 1, on in mode 2, and off in the others
    // until the routes feed the load. Otherwise only keeping closed turns it on.
    if (mode == kLoadModeAsMake) nowOn = op == kOpRestore ? false : op == kOpKeepClosed;
    else if (mode == kLoadModeAsBreak && op == kOpRestore) nowOn = true;
    else nowOn = op == kOpKeepClosed;
    phase = nowOn ? kLoadIdleOn : kLoadIdleOff;
    RecordState(op != kOpRestore, nowOn);
    ResetElapsed();
    if (oldOp == kOpKeepOpen && op != kOpKeepOpen) {
        UnblockElementRoutes(*this);
    } else if (op == kOpKeepOpen && oldOp != kOpKeepOpen) {
        // In mode 2 a load that was on is blocked twice when forced open: here for the operation,
        // and below for going off. On restoring, the branch above lifts the first and turning on
        // lifts the second.
        BlockElementRoutes(*this);
    } else if (op == kOpRestore) {
        // The load takes its mode's own state and its routes say the rest.
        // A change of that state is shown, and in modes 1 and 2 counted in
        // the blocking counts as any other: a load in mode 1 that was forced
        // on and is restored opens again and blocks its routes.
        SetState(nowOn ? 1 : 0);
        if (nowOn != wasOn) {
            WriteTextToStateCells(cells, grid, StateWord(nowOn ? kStateOn : kStateOff));
            if (mode == kLoadModeAsMake || mode == kLoadModeAsBreak) {
                if (nowOn) UnblockElementRoutes(*this);
                else BlockElementRoutes(*this);
            }
        }
        RefreshElementRoutes(*this, grid);
        return;
    }
    if (nowOn != wasOn) {
        SetState(nowOn ? 1 : 0);
        WriteTextToStateCells(cells, grid, StateWord(nowOn ? kStateOn : kStateOff));
        if (mode == kLoadModeAsMake || mode == kLoadModeAsBreak) {
            if (nowOn) UnblockElementRoutes(*this);
            else BlockElementRoutes(*this);
        }
    }
}

bool CFuka::TimerChangesOnlyWhenMarked() const { return true; }

void CFuka::PrefetchParts(bool driven) const {
    if (!driven) PrefetchListEnd(history);
}

// Must be false wherever Evaluate has work left: a load idle off whose `on` was just set to 1 is
// not at rest, as its next call starts the switching.
bool CFuka::IsAtRest() const {
    if (noRequest == 0 || requestedMode != mode || op != committedOp) return false;
    if (phase != kLoadIdleOn && phase != kLoadIdleOff) return false;
    return committedOp != kOpRestore || (phase == kLoadIdleOn) == (on != 0);
}

// The switching phases ask for a short step, since they end at the next call. A mode change that
// has run 0.3 s answers 0.7; -1.0 means that nothing is timed.
double CFuka::TimeToNextEvent() const {
    if (phase == kLoadSwitchingOn || phase == kLoadSwitchingOff) return 0.01;
    if (phase == kLoadModeChange) return kLoadModeDelay - elapsed;
    return noRequest != 0 ? -1.0 : kLoadCommitDelay - elapsed;
}

void CFuka::WriteLabelCells(CSpreadSheet* grid) { WriteKindCells(cells, grid, 2, ModeList()); }

void CFuka::ClearCells(CSpreadSheet* grid) { WriteTextToStateCells(cells, grid, StateWord(kStateOff)); }

// Leaves the phase alone on purpose: the difference between the two is what makes
// EvaluateModeChange start switching.
void CFuka::SetState(std::uint8_t value) { on = value; }

std::uint8_t CFuka::GetStateAt(std::uint32_t step) const {
    const LoadStepRecord* record = RecordAtStep(history, step);
    return record ? record->on : 0;
}

std::uint8_t CFuka::GetState() const { return on; }

// Uses the ON and OFF words in every mode, unlike ShowStateAt, which shows modes 1 and 2 as open
// or closed.
std::string CFuka::FormatHistory(const std::vector<double>& stepIntervals, const std::vector<std::uint32_t>& steps,
                                 bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    if (all) {
        for (const LoadStepRecord& r : history) items.emplace_back(r.step, StateWord(r.on ? kStateOn : kStateOff));
    } else {
        for (std::uint32_t s : steps) items.emplace_back(s, StateWord(GetStateAt(s) ? kStateOn : kStateOff));
    }
    return FormatHistoryItems(stepIntervals, items);
}
