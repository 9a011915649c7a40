/*
 * Keeps a contact's open or closed state, which is changed from two sides. A user request alters
 * flags, waits 0.5 s and is committed by Evaluate; the driver moves the contact through
 * OnCoilChange or ApplyCamPosition, but only while it has the follows flag. Both ways append to
 * history and, when the state really changes, block or unblock the contact's routes. flags holds
 * what is asked for and committedFlags what is in force, and idle tells whether a request is
 * waiting.
 */
#include "engine/elements/Contact.h"

#include "engine/conduction/ElementRoutes.h"
#include "engine/elements/CamSwitch.h"
#include "engine/elements/Coil.h"
#include "engine/elements/ElementCells.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

namespace {

constexpr double kContactCommitDelay = 0.5;
constexpr std::uint16_t kMarks = kContactEnergiseMark | kContactDeEnergiseMark;
constexpr std::uint16_t kLowBits = kContactForcedClose | kContactForcedOpen | kContactFollows;
// The de-energise mark is left out, so a contact with only that mark is not painted as pending.
constexpr std::uint16_t kPendingShown = kContactForcedClose | kContactForcedOpen | kContactEnergiseMark;

} // namespace

// Form 0 rests closed and any other form rests open. Under a cam switch form is a position index,
// so the contact of position 0 starts closed, in line with the switch's own start.
CCont::CCont(std::string name_, SymKey key_, std::uint16_t form_, std::int16_t role_)
    : CSymbolState(std::move(name_), key_, kKindContact),
      form(form_),
      closed(form_ == 0 ? 1 : 0),
      role(role_),
      history(StartElementHistory(OpStepRecord{static_cast<std::uint8_t>(form_ == 0 ? 1 : 0), kContactFollows, 0})) {}

bool CCont::GetPendingOperationText(std::string&, std::string& operationText) {
    if (idle != 0 || elapsed != 0.0) return false;
    // A mark request keeps the low bits (normally "follows"), so a change of
    // the marks is told by the marks: logged by the low bits it would come
    // back from the operation file as a restore and the mark would be lost.
    if ((flags & kMarks) != 0 && ((flags ^ committedFlags) & kMarks) != 0) {
        operationText = OperationText((flags & kContactEnergiseMark) ? kOpEnergiseMark : kOpDeEnergiseMark);
        return true;
    }
    switch (flags & kLowBits) {
    case kContactForcedClose: operationText = OperationText(kOpKeepClosed); break;
    case kContactForcedOpen: operationText = OperationText(kOpKeepOpen); break;
    case kContactFollows: operationText = OperationText(kOpRestore); break;
    default:
        if (flags & kContactEnergiseMark) operationText = OperationText(kOpEnergiseMark);
        else if (flags & kContactDeEnergiseMark) operationText = OperationText(kOpDeEnergiseMark);
        break;
    }
    return true;
}

void CCont::ResetForRun(CSpreadSheet* grid) {
    elapsed = 0.0;
    CutBackHistory(history);
    flags = committedFlags = kContactFollows;
    idle = 1;
    // The resting state is taken from the first record left in the history; with no record the
    // present state stays.
    closed = history.empty() ? closed : history.front().state;
    WriteStateToCells(cells, grid, closed ? kStateClose : kStateOpen, false);
}

std::uint16_t CCont::GetOperationCode() {
    // This getter can change the contact: one with no driver and no mark takes the de-energise
    // mark. It goes into both flag words, so that it does not look like a waiting request.
    if (coil == nullptr && coil2 == nullptr && (flags & kMarks) == 0) {
        MarkActive();
        flags |= kContactDeEnergiseMark;
        committedFlags |= kContactDeEnergiseMark;
    }
    return flags;
}

void CCont::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    const OpStepRecord* now = RecordAtStep(history, step);
    const OpStepRecord* before = RecordAtStep(history, g_previousStep);
    if (now == nullptr || (before != nullptr && before->state == now->state)) return;
    WriteStateToCells(cells, grid, now->state ? kStateClose : kStateOpen, false);
    PaintPendingCells(cells, grid, (now->code & kPendingShown) != 0, true);
}

bool CCont::HasStateChanges() const { return history.size() >= 2; }

void CCont::AdvanceTime(double dt) {
    if (idle == 0) elapsed = round2(elapsed + dt);
}

void CCont::RequestOperation(CSpreadSheet* grid, std::uint16_t op) {
    // The driver's timer reads whether its contacts follow it.
    MarkActive();
    if (coil) coil->MarkActive();
    if (coil2) coil2->MarkActive();
    // Forcing and marking are separate groups of bits, and a request replaces one group and keeps
    // the other. Forced open, asked of a contact that follows with an energise mark, drops the
    // follows bit and keeps the mark.
    if (op & kLowBits) {
        flags = static_cast<std::uint16_t>((flags & kMarks) | (op & kLowBits));
    } else {
        flags = static_cast<std::uint16_t>((flags & kLowBits) | (op & kMarks));
        if ((op & kMarks) != 0) {
            for (CCont* other : linked) {
                // Linked contacts take over the marks but keep their own low bits, so one that is
                // forced stays forced.
                other->flags = static_cast<std::uint16_t>((other->flags & kLowBits) | (op & kMarks));
                other->idle = (other->flags == other->committedFlags && other->elapsed == 0.0) ? 1 : 0;
                other->MarkActive();
                if (other->coil) other->coil->MarkActive();
                if (other->coil2) other->coil2->MarkActive();
            }
        }
    }
    // A request that returns to the committed flags before time has passed is dropped, and nothing
    // is recorded for it.
    idle = (flags == committedFlags && elapsed == 0.0) ? 1 : 0;
    PaintPendingCells(cells, grid, (flags & kPendingShown) != 0, true);
}

void CCont::Evaluate(CSpreadSheet* grid) {
    if (idle != 0 || elapsed < kContactCommitDelay) return;
    committedFlags = flags;
    const std::uint8_t old = closed;
    bool position = false;
    // Forced close comes first. A following contact then obeys its marks before its coil, and
    // rests if it has neither. Forced open alone matches no branch and leaves position false,
    // which is open.
    if (flags & kContactForcedClose) {
        position = true;
    } else if (flags & kContactFollows) {
        if (flags & kContactEnergiseMark) position = form == 1;
        else if (flags & kContactDeEnergiseMark) position = form == 0;
        else if (coil != nullptr) position = coil->GetState() ? form == 1 : form == 0;
        else position = form == 0;
    }
    const std::uint8_t now = position ? 1 : 0;
    // Recorded even if the position stays the same, since the code in force may have changed.
    AppendStepRecord(history, OpStepRecord{now, flags, g_currentStep});
    ResetElapsed();
    idle = 1;
    if (now != old) {
        SetState(now);
        WriteStateToCells(cells, grid, now ? kStateClose : kStateOpen, false);
        // An open contact blocks its routes. This is done only on a real change, so that each
        // block is matched by one release.
        if (now) UnblockElementRoutes(*this);
        else BlockElementRoutes(*this);
    }
}

bool CCont::IsAtRest() const { return idle != 0 && flags == committedFlags; }
bool CCont::TimerChangesOnlyWhenMarked() const { return true; }

double CCont::TimeToNextEvent() const {
    if (committedFlags == flags) return -1.0;
    return kContactCommitDelay - elapsed;
}

void CCont::WriteLabelCells(CSpreadSheet* grid) {
    const bool make = form == 1;
    std::string label;
    // The kind is tested before the cast, as coil may point to other kinds of driver. form serves
    // here as the index of the position name.
    if (coil != nullptr && coil->kind == kKindCamSwitch) {
        label = LoadResourceText(7984) + "/" + static_cast<const CCamSwitch*>(coil)->PositionName(form);
    } else if (coil != nullptr && coil->kind == kKindKeepCoil) {
        label = LoadResourceText(7964);
    } else if (coil != nullptr && coil->kind == kKindCoil && onDelay > 0.01) {
        // A delay of 0.01 or less counts as none. ON 5.0 with OFF 0.01 takes the first pair of
        // texts, ON 5.0 with OFF 3.0 the second, and an OFF delay alone the branch below.
        if (offDelay <= 0.01) label = LoadResourceText(make ? 7955 : 7956);
        else label = LoadResourceText(make ? 7961 : 7962);
    } else if (coil != nullptr && coil->kind == kKindCoil && offDelay > 0.01) {
        label = LoadResourceText(make ? 7958 : 7959);
    } else {
        label = LoadResourceText(make ? 7952 : 7953);
    }
    WriteKindCells(cells, grid, 0, label);
}

void CCont::ClearCells(CSpreadSheet* grid) {
    bool open = form == 1;
    // Under a cam switch only position 0 is closed at the start. The plain test would show the
    // contact of position 2 as closed too.
    if (coil != nullptr && coil->kind == kKindCamSwitch) open = form != 0;
    WriteTextToStateCells(cells, grid, StateWord(open ? kStateOpen : kStateClose));
}

void CCont::SetState(std::uint8_t value) { closed = value; }

std::uint8_t CCont::GetStateAt(std::uint32_t step) const {
    const OpStepRecord* record = RecordAtStep(history, step);
    return record ? record->state : 0;
}

std::uint8_t CCont::GetState() const { return closed; }

std::string CCont::FormatHistory(const std::vector<double>& stepIntervals, const std::vector<std::uint32_t>& steps,
                                 bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    if (all) {
        for (const OpStepRecord& r : history) items.emplace_back(r.step, StateWord(r.state ? kStateClose : kStateOpen));
    } else {
        for (std::uint32_t s : steps) items.emplace_back(s, StateWord(GetStateAt(s) ? kStateClose : kStateOpen));
    }
    return FormatHistoryItems(stepIntervals, items);
}

void CCont::ApplyOperation(CSpreadSheet* grid, std::uint16_t value) {
    NoteStateChanged();
    // Closes the contact if value equals its form and opens it otherwise. Unlike RecordPosition,
    // this writes no history and leaves the routes alone.
    const bool close = value == form;
    closed = close ? 1 : 0;
    WriteStateToCells(cells, grid, close ? kStateClose : kStateOpen, false);
}

bool CCont::IsInOperatedPosition() const {
    if ((flags & kContactFollows) == 0) return false;
    // Operated means away from rest: closed for form 1, open for form 0. A contact that does not
    // follow is reported as not operated, wherever it stands.
    return (closed && form == 1) || (!closed && form == 0);
}

void CCont::SetByEnergisation(bool value) {
    closed = (form == 1 ? value : !value) ? 1 : 0;
}

void CCont::RecordPosition(CSpreadSheet* grid, std::uint8_t old) {
    // Moved by its driver: its state may have changed (the oscillation
    // check of a run reads again the states of the elements touched).
    NoteStateChanged();
    WriteStateToCells(cells, grid, closed ? kStateClose : kStateOpen, false);
    AppendStepRecord(history, OpStepRecord{closed, flags, g_currentStep});
    // old comes from the caller, because closed already holds the new state here.
    if (closed != old) {
        if (closed) UnblockElementRoutes(*this);
        else BlockElementRoutes(*this);
    }
}

void CCont::OnCoilChange(CSpreadSheet* grid, bool toggle, bool energised, bool trip, double coilElapsed) {
    if ((flags & kContactFollows) == 0) return;
    const std::uint8_t old = closed;
    if (toggle) {
        closed = closed ? 0 : 1;
    } else if (role == kContactBreakerAlarm) {
        // The two breaker roles ignore the delays. On a trip the coil is energised, so a form 1
        // alarm contact closes while a form 1 auxiliary contact opens.
        closed = (form == 1 ? trip : !trip) ? 1 : 0;
    } else if (role == kContactBreakerAux) {
        SetByEnergisation(energised && !trip);
    } else {
        // With onDelay 2.0, a call at 0.01 s changes nothing and one at 2.0 s operates the
        // contact.
        if (energised && coilElapsed >= onDelay) SetByEnergisation(true);
        else if (!energised && coilElapsed >= offDelay) SetByEnergisation(false);
        // The coil calls again at each evaluation of its delay phase, so a contact that has not
        // moved must leave here or it would be recorded anew.
        if (closed == old) return;
    }
    RecordPosition(grid, old);
}

void CCont::ApplyCamPosition(CSpreadSheet* grid, const CamPositionSet& closedPositions) {
    if ((flags & kContactFollows) == 0) return;
    const std::uint8_t old = closed;
    // form is this contact's position index. For the set {0, 2} of an in-between moment, the
    // contacts of positions 0 and 2 are closed and that of position 1 is open.
    closed = closedPositions.count(form) ? 1 : 0;
    RecordPosition(grid, old);
}
