/*
 * Runs a coil's phases from two inputs, the energised flag and the user's requests. AdvanceTime
 * keeps two clocks, elapsed for the running phase and sinceRequest for a waiting request, and
 * TimeToNextEvent gives the nearer deadline. Evaluate first commits a due request, which may
 * itself change energised, then takes one phase step; in phases 2 and 3 it also moves the
 * contacts. ShowStateAt, GetStateAt and FormatHistory read the history records left along the way.
 */
#include "engine/elements/Coil.h"

#include "engine/conduction/ElementRoutes.h"
#include "engine/elements/Contact.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/ElementPrefetch.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

#include <algorithm>

namespace {

// The texts a coil request is logged with.
std::string CoilOperationText(std::uint16_t op) {
    switch (op) {
    case kOpKeepClosed:
    case kOpKeepOpen:
    case kOpRestore:
    case kOpOvercurrentSet:
    case kOpOvercurrentReset: return OperationText(op);
    default: return std::string();
    }
}

// The smallest positive of the two; a non-positive `t` gives way to a
// positive `c`.
double SmallestPositive(double t, double c) {
    // (0.5, 0.2) gives 0.2, (-1, 0.2) gives 0.2 and (0.5, 0) gives 0.5.
    if (c > 0 && (t <= 0 || c < t)) return c;
    return t;
}

} // namespace

CCoil::CCoil(std::string name_, SymKey key_) : CCoil(std::move(name_), key_, kKindCoil) {}

CCoil::CCoil(std::string name_, SymKey key_, std::uint16_t kind_)
    : CSymbolState(std::move(name_), key_, kind_), history(StartElementHistory(OpStepRecord{0, kOpRestore, 0})) {}

bool CCoil::GetPendingOperationText(std::string&, std::string& operationText) {
    // A request is reported only at the moment it is made: once sinceRequest has moved off zero,
    // it is no longer offered.
    if (sinceRequest != 0.0 || noRequest != 0) return false;
    operationText = CoilOperationText(op);
    return true;
}

void CCoil::ResetForRun(CSpreadSheet* grid) {
    elapsed = 0.0;
    CutBackHistory(history);
    phase = 5;
    WriteTextToStateCells(cells, grid, StateWord(kStateOff));
    PaintPendingCells(cells, grid, false, true);
    SetState(0);
    noRequest = 1;
    op = lastOp = kOpRestore;
    sinceRequest = 0.0;
}

std::uint16_t CCoil::GetOperationCode() { return op; }

void CCoil::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    // The word and the pending mark both come from the record, so a record
    // whose code differs (a trip, a forced state) is redrawn as well.
    const OpStepRecord* now = RecordAtStep(history, step);
    const OpStepRecord* before = RecordAtStep(history, g_previousStep);
    if (now == nullptr || (before != nullptr && before->state == now->state && before->code == now->code)) return;
    // The trip code is tested first, because a tripped coil is recorded with state 1 and would
    // otherwise read as ON.
    const int word = now->code == kOpOvercurrentSet ? kStateTrip : (now->state ? kStateOn : kStateOff);
    WriteStateToCells(cells, grid, word, false);
    PaintPendingCells(cells, grid, now->code != kOpRestore, true);
}

bool CCoil::HasStateChanges() const { return history.size() >= 2; }

void CCoil::AdvanceTime(double dt) {
    // Phases 4 and 5 are idle and have no delay to measure, so their clock stands still.
    if (phase != 4 && phase != 5) elapsed = round2(elapsed + dt);
    if (noRequest == 0 && dt > 0) sinceRequest = round2(sinceRequest + dt);
}

void CCoil::RequestOperation(CSpreadSheet* grid, std::uint16_t op_, bool kindColumn) {
    // The timer is declared to change only when the coil is marked, so a new request has to mark
    // it.
    MarkActive();
    op = op_;
    // sinceRequest is not restarted here. A second request made 0.3 s after a first one that still
    // waits replaces its code and is committed 0.2 s later, at the first one's deadline.
    noRequest = ((op == lastOp && sinceRequest == 0.0) || (lastOp != kOpOvercurrentSet && op == kOpOvercurrentReset)) ? 1 : 0;
    PaintPendingCells(cells, grid, op != kOpRestore, !kindColumn);
}

bool CCoil::HasContactsOutOfStep() const {
    for (CCont* contact : contacts) {
        if ((contact->GetOperationCode() & kContactFollows) == 0) continue;
        // An alarm contact is expected to be operated only while a trip is set on an energised
        // coil; the others are expected to go with the coil's state.
        const bool expected = contact->role == kContactBreakerAlarm ? (op == kOpOvercurrentSet && energised != 0)
                                                                    : GetState() != 0;
        if (contact->IsInOperatedPosition() != expected) return true;
    }
    return false;
}

void CCoil::CommitPendingOperation(CSpreadSheet* grid) {
    if (noRequest == 1 || sinceRequest < kRequestCommitDelay) return;
    // lastOp must keep the previous code until the end of this method, since the route blocking
    // below depends on the change from it.
    const bool wasOpen = lastOp == kOpKeepOpen;
    const bool isOpen = op == kOpKeepOpen;
    if (op == kOpKeepOpen && energised) {
        SetState(0);
        ResetElapsed();
        // Phase 1 lets Evaluate show OFF and run the OFF delay. With the contacts already in place
        // there is nothing to wait for, so the coil goes straight to idle.
        phase = HasContactsOutOfStep() ? 1 : 5;
    } else if (op == kOpKeepClosed && !energised) {
        SetState(1);
        ResetElapsed();
        phase = HasContactsOutOfStep() ? 0 : 4;
    } else if (op == kOpRestore && energised) {
        RefreshElementRoutes(*this, grid);
        // With the force lifted the routes decide, so energised is read again after the refresh.
        if (!energised) {
            ResetElapsed();
            phase = 1;
        }
    } else if (op == kOpOvercurrentSet) {
        // Set without testing energised, so a coil that is already on goes through phase 0 as well
        // if its alarm contacts still have to move.
        SetState(1);
        ResetElapsed();
        phase = HasContactsOutOfStep() ? 0 : 4;
    } else if (op == kOpOvercurrentReset) {
        RefreshElementRoutes(*this, grid);
        ResetElapsed();
        // op has to change before the contacts are checked: while it still says SET, alarm
        // contacts would count as rightly operated.
        op = kOpRestore;
        if (HasContactsOutOfStep()) phase = energised ? 0 : 1;
        else phase = energised ? 4 : 5;
    }
    // Routes are touched only when the kept-open condition begins or ends. Committing keep open
    // twice in a row must not block them twice, as one release follows.
    if (isOpen != wasOpen) {
        // A coil kept open blocks its own routes.
        if (isOpen) BlockElementRoutes(*this);
        else UnblockElementRoutes(*this);
    }
    // Evaluate returns early for an idle coil, so its record is written here; in the other cases
    // phase 0 or 1 writes it.
    if ((energised && phase == 4) || (!energised && phase == 5))
        AppendStepRecord(history, OpStepRecord{energised ? std::uint8_t{1} : std::uint8_t{0}, op, g_currentStep});
    lastOp = op;
    noRequest = 1;
    sinceRequest = 0.0;
}

void CCoil::Evaluate(CSpreadSheet* grid) {
    // Comes before the idle test, because a commit can take the coil out of idle.
    CommitPendingOperation(grid);
    if ((energised && phase == 4) || (!energised && phase == 5)) return;
    const std::int32_t before = phase;
    const double e = elapsed;
    const bool trip = op == kOpOvercurrentSet;
    // A coil switched on from idle goes through phases 5, 0, 2 and 4, and one switched off through
    // 4, 1, 3 and 5, one phase per call.
    if (energised) {
        switch (phase) {
        case 0:
            // With no contacts there is no delay to run, so the coil is idle at once.
            phase = contacts.empty() ? 4 : 2;
            WriteStateToCells(cells, grid, lastOp == kOpOvercurrentSet ? kStateTrip : kStateOn, false);
            AppendStepRecord(history, OpStepRecord{1, op, g_currentStep});
            break;
        case 1:
            phase = 4;
            WriteStateToCells(cells, grid, kStateOn, false);
            AppendStepRecord(history, OpStepRecord{1, op, g_currentStep});
            break;
        case 2:
            if (e >= onDelay) {
                bool waiting = false;
                PrefetchElements(contacts);
                for (CCont* contact : contacts) contact->OnCoilChange(grid, false, true, trip, e);
                // The phase lasts until the slowest contact has had its time. With contact delays
                // of 0.01 and 5.0, the first moves at 0.01 s, while the second keeps the coil in
                // phase 2 until 5.0 s. The clock is not restarted in between, so both delays count
                // from the same moment.
                for (CCont* contact : contacts)
                    if (!contact->IsInOperatedPosition() && contact->onDelay > e) waiting = true;
                if (!waiting) phase = 4;
            }
            break;
        case 3: phase = 1; break;
        case 5: phase = 0; break;
        default: break;
        }
    } else {
        switch (phase) {
        case 0:
            phase = 5;
            WriteStateToCells(cells, grid, kStateOff, false);
            AppendStepRecord(history, OpStepRecord{0, op, g_currentStep});
            break;
        case 1:
            phase = contacts.empty() ? 5 : 3;
            WriteStateToCells(cells, grid, kStateOff, false);
            AppendStepRecord(history, OpStepRecord{0, op, g_currentStep});
            break;
        case 2: phase = 0; break;
        case 3:
            if (e >= offDelay) {
                bool waiting = false;
                PrefetchElements(contacts);
                for (CCont* contact : contacts) contact->OnCoilChange(grid, false, false, trip, elapsed);
                for (CCont* contact : contacts)
                    if (contact->IsInOperatedPosition() && contact->offDelay > e) waiting = true;
                if (!waiting) phase = 5;
            }
            break;
        case 4: phase = 1; break;
        default: break;
        }
    }
    // Each phase is timed from its own start, so the contact delays count from the evaluation that
    // showed ON or OFF.
    if (phase != before) ResetElapsed();
}

bool CCoil::TimerChangesOnlyWhenMarked() const { return true; }

void CCoil::PrefetchParts(bool driven) const {
    if (!driven) {
        PrefetchListEnd(history);
        PrefetchListStart(contacts);
    } else if ((phase != 4 && phase != 5) || noRequest == 0) {
        PrefetchElements(contacts);
    }
}

bool CCoil::IsAtRest() const { return noRequest != 0 && ((energised && phase == 4) || (!energised && phase == 5)); }

double CCoil::TimeToNextEvent() const {
    const double r = noRequest ? -1.0 : kRequestCommitDelay - sinceRequest;
    double t = -1.0;
    switch (phase) {
    case 0:
    // These phases wait for no delay, only for the next evaluation, so the shortest time is asked
    // for.
    case 1: t = 0.01; break;
    case 2:
    case 3: {
        const bool on = phase == 2;
        t = (on ? onDelay : offDelay) - elapsed;
        for (const CCont* contact : contacts) {
            if ((contact->flags & kContactFollows) == 0 || contact->coil == nullptr) continue;
            // A contact whose delay has passed gives 0, which SmallestPositive ignores. In phase 2
            // with the coil's delay 0.01, elapsed 0.01 and a contact delay of 5.0, t is 0 and c is
            // 4.99, so 4.99 is the answer.
            const double c = std::max((on ? contact->onDelay : contact->offDelay) - elapsed, 0.0);
            t = SmallestPositive(t, c);
        }
        break;
    }
    default: t = -1.0; break;
    }
    if (r > 0 && t > 0) return r < t ? r : t;
    if (r > 0) return r;
    return t;
}

void CCoil::WriteLabelCells(CSpreadSheet* grid) { WriteKindCells(cells, grid, 0, LoadResourceText(8039)); }

void CCoil::ClearCells(CSpreadSheet* grid) { WriteTextToStateCells(cells, grid, StateWord(kStateOff)); }

void CCoil::SetState(std::uint8_t value) { energised = value; }

std::uint8_t CCoil::GetStateAt(std::uint32_t step) const {
    const OpStepRecord* record = RecordAtStep(history, step);
    return record ? record->state : 0;
}

std::uint8_t CCoil::GetState() const { return energised; }

std::string CCoil::FormatHistory(const std::vector<double>& stepIntervals, const std::vector<std::uint32_t>& steps,
                                 bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    if (all) {
        // Only the state is read, not the code, so a trip is listed as ON.
        for (const OpStepRecord& r : history) items.emplace_back(r.step, StateWord(r.state ? kStateOn : kStateOff));
    } else {
        for (std::uint32_t s : steps) items.emplace_back(s, StateWord(GetStateAt(s) ? kStateOn : kStateOff));
    }
    return FormatHistoryItems(stepIntervals, items);
}
