/*
 * Runs an actuator as a state machine whose moves take time and whose results reach the driven
 * contacts or the route counts. A click starts a move through AdvanceContactPhase and
 * RequestOperation leaves an operation code; both take effect only in Evaluate, a move once
 * AdvanceTime has brought elapsed up to its delay. Evaluate then adds to the history, from which
 * the state queries read, so an unfinished move still reports the old position. Blocking and
 * unblocking must stay paired, as each call shifts the counts by one per cell.
 */
#include "engine/elements/ButtonCoil.h"

#include "engine/conduction/ElementRoutes.h"
#include "engine/elements/Contact.h"
#include "engine/elements/ElementCells.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

CButtonCoil::CButtonCoil(std::string name_, SymKey key_, bool restOpen_, bool stays_, std::int32_t subKind_)
    : CCoil(std::move(name_), key_, kKindButton),
      restOpen(restOpen_ ? 1 : 0),
      stays(stays_ ? 1 : 0),
      subKind(subKind_) {
    // A make actuator starts in 5 and a break one in 4, the two phases in which requests are
    // accepted.
    phase = restOpen + 4;
    // Leaving rest takes 1.0 and returning 0.5: a make actuator closes in 1.0 and opens in 0.5, a
    // break one opens in 1.0 and closes in 0.5. A liquid-level relay takes 1.0 both ways.
    onDelay = (subKind == kButtonLiquidLevel || restOpen == 1) ? round2(1.0) : round2(0.5);
    offDelay = (subKind != kButtonLiquidLevel && restOpen == 1) ? round2(0.5) : round2(1.0);
    // Without this first record GetState would report a break actuator as open, since an empty
    // history reads as 0.
    history = {OpStepRecord{static_cast<std::uint8_t>(1 - restOpen), kOpRestore, 0}};
}

bool CButtonCoil::GetPendingOperationText(std::string&, std::string& operationText) {
    // Lets a move be reported only at its start, before time has run. At rest AdvanceTime leaves
    // elapsed alone, so a waiting request gets through.
    if (elapsed != 0.0) return false;
    // A move is logged when the user made it: a held actuator in both
    // directions, a momentary one only on its press away from rest (the
    // return by itself is not an operation, and a break button's press is
    // its opening).
    if (phase == 2 && (stays == 1 || restOpen == 1)) {
        operationText = StateWord(kStateClose);
        return true;
    }
    if (phase == 3 && (stays == 1 || restOpen == 0)) {
        operationText = StateWord(kStateOpen);
        return true;
    }
    if (noRequest != 0) return false;
    switch (op) {
    case kOpKeepClosed:
    case kOpKeepOpen:
    case kOpRestore:
    case kOpOvercurrentSet:
    case kOpOvercurrentReset: operationText = OperationText(op); break;
    // Any other code still returns true, with an empty text.
    default: operationText.clear(); break;
    }
    return true;
}

void CButtonCoil::ResetForRun(CSpreadSheet* grid) {
    CutBackHistory(history);
    phase = restOpen ? 5 : 4;
    elapsed = 0.0;
    // Only the cells are rewritten; the route counts are not touched here and come back through
    // the table's ResetToInitialCounts.
    WriteStateToCells(cells, grid, restOpen ? kStateOpen : kStateClose, false);
    noRequest = 1;
    op = lastOp = kOpRestore;
    sinceRequest = 0.0;
}

void CButtonCoil::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    const OpStepRecord* now = RecordAtStep(history, step);
    const OpStepRecord* before = RecordAtStep(history, g_previousStep);
    // Repaints only when the state or the code differs from the record at the previous step;
    // without such a record it paints in any case.
    if (now == nullptr || (before != nullptr && before->state == now->state && before->code == now->code)) return;
    WriteStateToCells(cells, grid, now->state ? kStateClose : kStateOpen, false);
    PaintPendingCells(cells, grid, now->code != kOpRestore, false);
}

// The first record is the start state, so a change shows as a second one.
bool CButtonCoil::HasStateChanges() const { return history.size() >= 2; }

void CButtonCoil::AdvanceTime(double dt) {
    // The request time does not run: a request commits at the next evaluation.
    if (phase != 4 && phase != 5) elapsed = round2(elapsed + dt);
}

void CButtonCoil::RequestOperation(CSpreadSheet* grid, std::uint16_t op_, bool) {
    MarkActive();
    if (phase != 4 && phase != 5) return;
    op = op_;
    // Choosing the old code again withdraws a request: after restore, keep closed sets this to 0,
    // and restore before any request time has run sets it back to 1. An overcurrent reset without
    // a set before it is no request either.
    noRequest = ((op == lastOp && sinceRequest == 0.0) || (lastOp != kOpOvercurrentSet && op == kOpOvercurrentReset)) ? 1 : 0;
    PaintPendingCells(cells, grid, op != kOpRestore, false);
}

void CButtonCoil::Evaluate(CSpreadSheet* grid) {
    const std::int32_t before = phase;
    const std::uint16_t c = GetOperationCode();
    const bool drivesContacts = !contacts.empty();
    if (noRequest == 0) {
        noRequest = 1;
        // Compares the positions the codes stand for, not the codes: on a break actuator restore
        // and keep closed both mean closed, so cells and counts stay and only a record is added.
        // Codes other than these two count as open.
        const bool wasClosed = lastOp == kOpRestore ? restOpen == 0 : lastOp == kOpKeepClosed;
        const bool closed = c == kOpRestore ? restOpen == 0 : c == kOpKeepClosed;
        if (wasClosed != closed) {
            WriteStateToCells(cells, grid, closed ? kStateClose : kStateOpen, false);
            if (IsOnRoute()) {
                // Kept inside the comparison because a repeated Unblock would take the count below
                // the number of elements that really block.
                if (closed) UnblockElementRoutes(*this);
                else BlockElementRoutes(*this);
            }
            // The switch below picks this phase up in the same call, so driven contacts follow a
            // request without a further wait.
            if (drivesContacts) phase = closed ? 0 : 1;
        }
        lastOp = op;
        sinceRequest = 0.0;
        AppendStepRecord(history, OpStepRecord{static_cast<std::uint8_t>(closed ? 1 : 0), c, g_currentStep});
    }
    switch (phase) {
    case 2:
        // A momentary make actuator without contacts goes 5, 2, 3, 5, closing after 1.0 and
        // opening 0.5 later. With contacts it goes 5, 2, 0, 3, 1, 5, where 0 and 1 are handled at
        // the evaluation after the move ends.
        if (elapsed >= onDelay) {
            WriteStateToCells(cells, grid, kStateClose, false);
            if (IsOnRoute()) UnblockElementRoutes(*this);
            if (drivesContacts) phase = 0;
            else if (stays == 1) phase = 4;
            else phase = restOpen ? 3 : 4;
            AppendStepRecord(history, OpStepRecord{1, c, g_currentStep});
        }
        break;
    case 0:
        for (CCont* contact : contacts) contact->OnCoilChange(grid, true, false, false, 0.0);
        // The code is asked for again because c was read before a request was committed above.
        if (GetOperationCode() == kOpKeepClosed || stays == 1) phase = 4;
        else phase = restOpen ? 3 : 4;
        break;
    case 3:
        // A momentary break actuator mirrors the make one: 4, 3, 2, 4, open after 1.0 and closed
        // again 0.5 later.
        if (elapsed >= offDelay) {
            WriteStateToCells(cells, grid, kStateOpen, false);
            if (drivesContacts) phase = 1;
            else if (stays == 1 || restOpen) phase = 5;
            else phase = 2;
            if (IsOnRoute()) BlockElementRoutes(*this);
            AppendStepRecord(history, OpStepRecord{0, c, g_currentStep});
        }
        break;
    case 1:
        for (CCont* contact : contacts) contact->OnCoilChange(grid, true, false, false, 0.0);
        // Only a momentary break actuator that is not kept open goes on to close again.
        phase = (GetOperationCode() == kOpKeepOpen || stays == 1 || restOpen) ? 5 : 2;
        break;
    default: break;
    }
    // The next wait has to count from 0, and an elapsed of 0 is also how a click recognises a move
    // it may still take back.
    if (phase != before) ResetElapsed();
}

bool CButtonCoil::IsAtRest() const { return noRequest != 0 && (phase == 4 || phase == 5); }

double CButtonCoil::TimeToNextEvent() const {
    // A waiting request goes before the phase. Phases 0 and 1 ask for an evaluation almost at once
    // to switch the contacts, and -1 means that nothing is due.
    if (noRequest == 0) return kRequestCommitDelay - sinceRequest;
    switch (phase) {
    case 0:
    case 1: return 0.01;
    case 2: return onDelay - elapsed;
    case 3: return offDelay - elapsed;
    default: return -1.0;
    }
}

void CButtonCoil::AdvanceContactPhase(CSpreadSheet* grid) {
    MarkActive();
    // No route count changes in this method; that happens when the delay ends in Evaluate. Taking
    // a move back therefore needs only the phase and the caption.
    if (GetOperationCode() != kOpRestore) return;
    if (phase == 5) {
        phase = 2;
        WriteStateToCells(cells, grid, kStateOpen, true);
    } else if (phase == 4) {
        phase = 3;
        WriteStateToCells(cells, grid, kStateClose, true);
    } else if (phase == 2 && elapsed == 0.0) {
        phase = 5;
        WriteStateToCells(cells, grid, kStateOpen, false);
    } else if (phase == 3 && elapsed == 0.0) {
        phase = 4;
        WriteStateToCells(cells, grid, kStateClose, false);
    }
}

void CButtonCoil::ApplyKeepTypeCellClick(CSpreadSheet* grid) {
    AdvanceContactPhase(grid);
    // Linked actuators get the step, not the click, so two that are linked to each other do not
    // call back and forth. Each moves from its own phase.
    for (CButtonCoil* other : linked) other->AdvanceContactPhase(grid);
}

void CButtonCoil::WriteLabelCells(CSpreadSheet* grid) {
    const bool make = restOpen == 1;
    unsigned id = 0;
    switch (subKind) {
    case kButtonLiquidLevel: id = 7941; break;
    case kButtonWithContacts: id = 8047; break;
    case kButtonAsContact:
        if (stays == 1) id = make ? 8044 : 8045;
        else id = make ? 8042 : 8043;
        break;
    case kButtonBreakerAux: id = make ? 7967 : 7968; break;
    case kButtonBreakerAlarm: id = make ? 7970 : 7971; break;
    // Leaves before the write, so the kind cells keep what they hold.
    default: return;
    }
    WriteKindCells(cells, grid, 0, LoadResourceText(id));
}

void CButtonCoil::ClearCells(CSpreadSheet* grid) {
    // The caption is that of the rest position, whatever the current phase.
    const std::string caption = StateWord(restOpen ? kStateOpen : kStateClose);
    for (const CellKey& cell : cells) SetCellButton(grid, cell.StateColumn(), cell.Row(), caption, false);
}

std::uint8_t CButtonCoil::GetStateAt(std::uint32_t step) const {
    const OpStepRecord* record = RecordAtStep(history, step);
    // A step without a record reads as open.
    return record ? record->state : 0;
}

std::uint8_t CButtonCoil::GetState() const { return history.empty() ? 0 : history.back().state; }

std::string CButtonCoil::FormatHistory(const std::vector<double>& stepIntervals,
                                       const std::vector<std::uint32_t>& steps, bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    if (all) {
        for (const OpStepRecord& r : history) items.emplace_back(r.step, StateWord(r.state ? kStateClose : kStateOpen));
    } else {
        // Each requested step gives an item even if nothing changed there, while the branch above
        // lists the records themselves.
        for (std::uint32_t s : steps) items.emplace_back(s, StateWord(GetStateAt(s) ? kStateClose : kStateOpen));
    }
    return FormatHistoryItems(stepIntervals, items);
}
