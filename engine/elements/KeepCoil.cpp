/*
 * Simulates one half of a latching relay whose single state lives in the SET half: its latch and
 * keepHistory serve both halves, and the RESET half reads them inverted through `partner`. Feeding
 * a half sets `energised`; Evaluate then walks it through phases, 5 being idle, 0 a move begun and
 * 2 the wait before the contacts are told. The RESET half moves the relay by clearing the
 * partner's latch and putting the partner into phase 2, so without a partner it never moves.
 */
#include "engine/elements/KeepCoil.h"

#include "engine/elements/Contact.h"
#include "engine/elements/ElementCells.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

// The first record is 0 for the SET half and 1 for the RESET half, as a relay that is not set
// stands on its RESET side.
CKeepCoil::CKeepCoil(std::string name_, SymKey key_, bool isSet_)
    : CCoil(std::move(name_), key_, kKindKeepCoil),
      isSet(isSet_ ? 1 : 0),
      keepHistory(StartElementHistory(StateStepRecord{static_cast<std::uint8_t>(isSet_ ? 0 : 1), 0})) {
    phase = 5;
}

void CKeepCoil::ResetForRun(CSpreadSheet* grid) {
    CutBackHistory(keepHistory);
    energised = 0;
    latched = 0;
    phase = 5;
    WriteTextToStateCells(cells, grid, StateWord(kStateOff));
}

void CKeepCoil::ShowStateAt(CSpreadSheet* grid, std::uint32_t step) {
    if (!isSet && partner != nullptr) return; // the SET half draws both
    const std::uint8_t now = GetStateAt(step);
    if (now == GetStateAt(g_previousStep)) return;
    WriteStateToCells(cells, grid, now ? kStateOn : kStateOff, false);
    if (isSet && partner != nullptr) WriteStateToCells(partner->cells, grid, now ? kStateOff : kStateOn, false);
}

bool CKeepCoil::HasStateChanges() const {
    if (!isSet && partner != nullptr) return partner->HasStateChanges();
    return keepHistory.size() >= 2;
}

void CKeepCoil::AdvanceTime(double dt) {
    if (phase != 4 && phase != 5) elapsed = round2(elapsed + dt);
}

// A SET move with an onDelay of 0.1: fed in phase 5 it goes to 0, the next call latches, records
// and goes to 2, and once 0.1 has elapsed the contacts are told and it is back in 5.
void CKeepCoil::Evaluate(CSpreadSheet* grid) {
    // Only while energised (or the SET half finishes its move), and only when
    // the relay is not already where this half puts it.
    if (!(energised || (isSet && phase == 2))) return;
    if (isSet) {
        if (latched && phase != 2) return;
    } else {
        if (partner == nullptr || !(partner->latched || phase == 2)) return;
    }
    // The partner reads this half's latch, or is moved by it.
    if (partner != nullptr) partner->MarkActive();
    const std::int32_t before = phase;
    if (phase == 0 && isSet) {
        phase = 2;
        WriteStateToCells(cells, grid, kStateOn, false);
        AppendStepRecord(keepHistory, StateStepRecord{1, g_currentStep});
        latched = 1;
        if (partner != nullptr) WriteStateToCells(partner->cells, grid, kStateOff, false);
    } else if (phase == 0) {
        phase = 5;
        WriteStateToCells(cells, grid, kStateOn, false);
        WriteStateToCells(partner->cells, grid, kStateOff, false);
        if (partner->latched) {
            AppendStepRecord(partner->keepHistory, StateStepRecord{0, g_currentStep});
            partner->latched = 0;
            partner->ResetElapsed();
            // The SET half finishes the reset, as the contacts hang on it: phase 2 makes it wait
            // its onDelay, and its Evaluate goes on there even when it is not energised.
            partner->phase = 2;
        } else {
            partner->ResetElapsed();
            partner->phase = 5;
        }
    } else if (phase == 2) {
        if (elapsed >= onDelay) {
            for (CCont* contact : contacts) contact->OnCoilChange(grid, true, false, false, 0.0);
            phase = 5;
        }
    } else {
        phase = phase == 5 ? 0 : 5;
    }
    if (phase != before) ResetElapsed();
}

// Must agree with the early returns of Evaluate: a half that could still move there may not be
// reported at rest.
bool CKeepCoil::IsAtRest() const {
    if (noRequest == 0 || (phase != 4 && phase != 5)) return false;
    if (!energised) return true;
    if (isSet) return latched != 0;
    return partner == nullptr || !partner->latched;
}

double CKeepCoil::TimeToNextEvent() const {
    switch (phase) {
    case 0:
    case 1: return 0.01;
    case 2: return onDelay - elapsed;
    case 3: return offDelay - elapsed;
    default: return -1.0;
    }
}

void CKeepCoil::WriteLabelCells(CSpreadSheet* grid) {
    WriteKindCells(cells, grid, 0, LoadResourceText(isSet ? 8041 : 8040));
}

void CKeepCoil::ClearCells(CSpreadSheet* grid) { WriteTextToStateCells(cells, grid, StateWord(kStateOff)); }

// Sets only the feed; GetState answers from the latch, which Evaluate moves.
void CKeepCoil::SetState(std::uint8_t value) { energised = value; }

std::uint8_t CKeepCoil::GetStateAt(std::uint32_t step) const {
    if (!isSet && partner != nullptr) return partner->GetStateAt(step) ? 0 : 1;
    const StateStepRecord* record = RecordAtStep(keepHistory, step);
    return record ? record->state : 0;
}

std::uint8_t CKeepCoil::GetState() const {
    if (isSet) return latched;
    if (partner == nullptr) return 1;
    return partner->latched ? 0 : 1;
}

std::string CKeepCoil::FormatHistory(const std::vector<double>& stepIntervals,
                                     const std::vector<std::uint32_t>& steps, bool all) const {
    std::vector<std::pair<std::uint32_t, std::string>> items;
    if (all) {
        // The records are read directly here, so the inversion GetStateAt makes is repeated: the
        // partner's {1, 7} reads as OFF at step 7 for the RESET half.
        const bool inverted = !isSet && partner != nullptr;
        const ElementHistory<StateStepRecord>& records = inverted ? partner->keepHistory : keepHistory;
        for (const StateStepRecord& r : records) {
            const bool on = inverted ? r.state == 0 : r.state != 0;
            items.emplace_back(r.step, StateWord(on ? kStateOn : kStateOff));
        }
    } else {
        for (std::uint32_t s : steps) items.emplace_back(s, StateWord(GetStateAt(s) ? kStateOn : kStateOff));
    }
    return FormatHistoryItems(stepIntervals, items);
}
