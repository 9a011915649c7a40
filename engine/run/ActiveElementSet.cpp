/*
 * Evaluates a list of elements step by step and finds the earliest pending timer, in the usual
 * case without visiting the elements at rest. Marks gather in next_; BeginStep moves them in order
 * into step_, and EvaluateStep walks step_ merged with late_, then puts the elements not at rest
 * back into next_. Touches run alongside, filed under g_currentStep, and feed TouchedBetween. Kept
 * timer times belong to marked places and last at most until the next BeginStep, so they must be
 * dropped before next_ is emptied.
 */
#include "engine/run/ActiveElementSet.h"

#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Shared by all the sets; a SetChecking call before the first Checking keeps the environment from
// being read at all.
int g_checking = -1; // -1: not yet read from the environment

// Keeps the smallest positive time, a value of zero or less standing for none yet: from -1, offers
// of 0.5, 0 and 0.2 give 0.5, 0.5 and 0.2.
void OfferTimer(double& value, double t) {
    if (t > 0 && (value <= 0 || t < value)) value = t;
}

[[noreturn]] void CheckFailed(const char* what, const CSymbolState& element, std::uint32_t index) {
    std::fprintf(stderr, "active element set: %s: element %u \"%s\" (kind %u)\n", what, static_cast<unsigned>(index),
                 element.name.c_str(), static_cast<unsigned>(element.kind));
    std::abort();
}

} // namespace

void ActiveElementSet::SetChecking(bool on) { g_checking = on ? 1 : 0; }

bool ActiveElementSet::Checking() {
    if (g_checking < 0) {
        const char* value = std::getenv("TORVIK_CHECK_ACTIVE_SET");
        // Only the first character is looked at, so an empty value or one that begins with 0
        // leaves checking off.
        g_checking = (value != nullptr && *value != '\0' && *value != '0') ? 1 : 0;
    }
    return g_checking == 1;
}

// Works on the set's own arrays and never follows an element pointer, which is what lets Forget
// run after the elements are gone.
void ActiveElementSet::StartOver(const std::vector<CSymbolState*>* elements) {
    // Comes first because it clears flags in timerKept_ through the old places in next_ and
    // timerStale_, before those arrays take the new size.
    DropTimers();
    list_ = elements;
    size_ = elements ? elements->size() : 0;
    data_ = elements ? elements->data() : nullptr;
    duplicates_ = false;
    marked_.assign(size_, 0);
    inStep_.assign(size_, 0);
    touchedFlag_.assign(size_, 0);
    touched_.clear();
    journal_.clear();
    journalRuns_.clear();
    journalLastRun_.clear();
    journaled_.assign(size_, 0);
    journalFrom_ = g_currentStep;
    next_.clear();
    step_.clear();
    late_ = {};
    begun_ = false;
    evaluating_ = false;
    timer_.assign(size_, 0.0);
    timerKept_.assign(size_, 0);
    timerVersion_.assign(size_, 0);
}

// Repeats are found through the place each element carries: in {A, B, A} the third entry finds A
// filed at 0, and elements[0] is A. A place left from an earlier tracking does not mislead, since
// the entry there must be this same element and lie before i.
void ActiveElementSet::Track(const std::vector<CSymbolState*>& elements) {
    StartOver(&elements);
    for (std::size_t i = 0; i < size_; ++i) {
        CSymbolState* element = elements[i];
        if (!element) continue;
        // An earlier place holding the same element: a list with repeats.
        if (element->activeSet == this && element->activeIndex < i && elements[element->activeIndex] == element)
            duplicates_ = true;
        element->activeSet = this;
        element->activeIndex = static_cast<std::uint32_t>(i);
    }
    MarkAll();
}

void ActiveElementSet::Forget() { StartOver(nullptr); }

// Leaves the timerKept_ flags alone, so they must all be clear before this runs; timersKept_ is
// for the caller to set.
void ActiveElementSet::StartKeepingTimers() {
    timerHeap_.clear();
    timerStale_.clear();
    timerAlwaysAsked_.clear();
    timerHeapMade_ = false;
    timerEarliestLost_ = false;
    timerEarliest_ = -1.0;
}

void ActiveElementSet::DropTimers() {
    if (!timersKept_) return;
    timersKept_ = false;
    // Every kept place is marked: the marked places hold them all.
    for (std::uint32_t index : next_) timerKept_[index] = 0;
    for (std::uint32_t index : timerStale_) timerKept_[index] = 0;
    StartKeepingTimers();
}

// The new version disowns the place's entry in the heap, which stays there until RefreshTimers
// meets it on top. With 0.3 and 0.5 kept and no heap made, losing 0.5 leaves the earliest
// standing, while losing 0.3 calls for the heap.
void ActiveElementSet::LoseTimer(std::uint32_t index) {
    timerKept_[index] = 0;
    ++timerVersion_[index];
    // The earliest is not above any positive kept time: equal, it went.
    if (!timerHeapMade_ && timer_[index] > 0 && timer_[index] <= timerEarliest_) timerEarliestLost_ = true;
}

void ActiveElementSet::DropTimer(std::uint32_t index, bool wasMarked) {
    if (!timersKept_ && !fillingTimers_) return;
    const CSymbolState* element = (*list_)[index];
    if (!element->TimerChangesOnlyWhenMarked()) {
        // A place that was marked before is not filed again by a second mark.
        if (!wasMarked) timerAlwaysAsked_.push_back(index);
        return;
    }
    if (timerKept_[index]) LoseTimer(index);
    timerStale_.push_back(index);
}

void ActiveElementSet::KeepTimer(std::uint32_t index) {
    const CSymbolState* element = (*list_)[index];
    if (!element->TimerChangesOnlyWhenMarked()) {
        timerAlwaysAsked_.push_back(index);
        return;
    }
    const double t = element->TimeToNextEvent();
    timer_[index] = t;
    // A time of zero or less is kept too, so that the element is not asked again, but it goes
    // neither into the earliest time nor into the heap.
    timerKept_[index] = 1;
    ++timerVersion_[index];
    if (t <= 0) return;
    if (!timerHeapMade_) {
        OfferTimer(timerEarliest_, t);
        return;
    }
    timerHeap_.push_back(KeptTimer{t, index, timerVersion_[index]});
    std::push_heap(timerHeap_.begin(), timerHeap_.end(), TimerLater);
}

void ActiveElementSet::MakeTimerHeap() {
    timerHeap_.clear();
    for (std::uint32_t index : next_)
        if (timerKept_[index] && timer_[index] > 0)
            timerHeap_.push_back(KeptTimer{timer_[index], index, timerVersion_[index]});
    // The standard heap puts its greatest entry on top, so comparing by "later" brings the
    // earliest time to the front.
    std::make_heap(timerHeap_.begin(), timerHeap_.end(), TimerLater);
    timerHeapMade_ = true;
    timerEarliestLost_ = false;
}

void ActiveElementSet::RefreshTimers() {
    if (!timersKept_) {
        StartKeepingTimers();
        for (std::size_t pos = 0; pos < next_.size(); ++pos) {
            PrefetchAhead(next_, pos);
            KeepTimer(next_[pos]);
        }
        timersKept_ = true;
    } else {
        // The heap is made of the times that stand; those asked again go
        // into it after.
        if (timerEarliestLost_) MakeTimerHeap();
        // A place marked several times is listed several times; the first asking sets timerKept_
        // and the repeats are passed over.
        for (std::uint32_t index : timerStale_)
            if (marked_[index] && !timerKept_[index]) KeepTimer(index);
        timerStale_.clear();
    }
    if (!timerHeapMade_) return;
    // Only the top has to stand for the query, so dropped entries deeper in the heap wait until
    // they surface.
    while (!timerHeap_.empty() && !TimerStands(timerHeap_.front())) {
        std::pop_heap(timerHeap_.begin(), timerHeap_.end(), TimerLater);
        timerHeap_.pop_back();
    }
}

double ActiveElementSet::EarliestKeptTimer() const {
    if (!timerHeapMade_) return timerEarliest_;
    return timerHeap_.empty() ? -1.0 : timerHeap_.front().time;
}

void ActiveElementSet::MarkForNextStep(std::uint32_t index) {
    Touch(index);
    MarkTouched(index);
}

void ActiveElementSet::Mark(std::uint32_t index) {
    // With no list size_ is 0, so the first test returns before list_ is followed.
    if (index >= size_ || !Tracks(*list_) || (*list_)[index] == nullptr) return;
    Touch(index);
    // Before the evaluation begins every place is still to come.
    if (begun_ && (!evaluating_ || index > cursor_)) {
        if (!inStep_[index]) {
            inStep_[index] = 1;
            late_.push(index);
        }
        return;
    }
    // Read before MarkForNextStep sets the flag, as DropTimer needs to know how it stood.
    const bool wasMarked = marked_[index] != 0;
    MarkForNextStep(index);
    DropTimer(index, wasMarked);
}

void ActiveElementSet::NoteStateChanged(std::uint32_t index) {
    if (index >= size_ || !Tracks(*list_) || (*list_)[index] == nullptr) return;
    Touch(index);
    // Its time is asked again: what moved it may have moved that too.
    if (timerKept_[index]) {
        LoseTimer(index);
        timerStale_.push_back(index);
    }
}

// With steps shown as 3, 4, 3 there are three runs: the last belongs to step 3 and names the first
// as its previous, so a lookup of step 3 finds both. A place is filed again when the step changes,
// since journaled_ remembers only its latest step.
void ActiveElementSet::Journal(std::uint32_t index) {
    // Step 0 lies between no two steps.
    const std::uint32_t step = g_currentStep;
    if (step == 0 || journaled_[index] == step) return;
    journaled_[index] = step;
    if (journalRuns_.empty() || journalRuns_.back().step != step) {
        if (journalLastRun_.size() <= step) journalLastRun_.resize(static_cast<std::size_t>(step) + 1, kNoRun);
        const auto at = static_cast<std::uint32_t>(journal_.size());
        journalRuns_.push_back(JournalRun{step, at, at, journalLastRun_[step]});
        journalLastRun_[step] = static_cast<std::uint32_t>(journalRuns_.size() - 1);
    }
    journal_.push_back(index);
    journalRuns_.back().end = static_cast<std::uint32_t>(journal_.size());
}

bool ActiveElementSet::TouchedBetween(std::uint32_t lo, std::uint32_t hi, std::vector<std::uint32_t>& out) const {
    out.clear();
    // A lo equal to journalFrom_ is accepted, because only steps after lo are asked for.
    if (list_ == nullptr || !Tracks(*list_) || duplicates_ || lo < journalFrom_) return false;
    // Steps beyond the last one filed have no runs: with lo 2, hi 10 and step 5 the highest filed,
    // steps 3 to 5 are read. An empty range gives true with no places.
    const std::size_t last = std::min<std::size_t>(hi, journalLastRun_.empty() ? 0 : journalLastRun_.size() - 1);
    for (std::size_t step = static_cast<std::size_t>(lo) + 1; step <= last; ++step)
        for (std::uint32_t run = journalLastRun_[step]; run != kNoRun; run = journalRuns_[run].previous)
            out.insert(out.end(), journal_.begin() + journalRuns_[run].begin, journal_.begin() + journalRuns_[run].end);
    // Many places (a long run of steps): a flag per place, read in order,
    // costs less than sorting them.
    if (out.size() > size_ / 16) {
        std::vector<std::uint8_t> touched(size_, 0);
        for (std::uint32_t place : out) touched[place] = 1;
        out.clear();
        for (std::size_t place = 0; place < size_; ++place)
            if (touched[place]) out.push_back(static_cast<std::uint32_t>(place));
        return true;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

void ActiveElementSet::MarkAll() {
    // Dropping all the times at once spares a DropTimer for each place; the next query asks every
    // marked element afresh.
    DropTimers();
    for (std::size_t i = 0; i < size_; ++i)
        if ((*list_)[i] != nullptr) MarkForNextStep(static_cast<std::uint32_t>(i));
}

void ActiveElementSet::CheckUnmarkedAtRest() const {
    for (std::size_t i = 0; i < size_; ++i) {
        const CSymbolState* element = (*list_)[i];
        if (element && !marked_[i] && !element->IsAtRest())
            CheckFailed("an element left out of the step is not at rest", *element, static_cast<std::uint32_t>(i));
    }
}

void ActiveElementSet::BeginStep() {
    if (begun_ || list_ == nullptr) return;
    // Must precede setting begun_, which tracking afresh resets.
    if (!Tracks(*list_)) Track(*list_);
    // The step moves the times and the places: the kept times go.
    DropTimers();
    begun_ = true;
    if (Checking() && !VisitsAll()) CheckUnmarkedAtRest();
    step_.clear();
    if (VisitsAll()) {
        for (std::size_t i = 0; i < size_; ++i)
            if ((*list_)[i] != nullptr) step_.push_back(static_cast<std::uint32_t>(i));
        for (std::uint32_t index : next_) marked_[index] = 0;
        next_.clear();
    } else {
        step_.swap(next_);
        // Many places: their flags, read in order, cost less than sorting
        // them (each place is marked once).
        if (step_.size() > size_ / 16) {
            step_.clear();
            for (std::size_t i = 0; i < size_; ++i)
                if (marked_[i]) step_.push_back(static_cast<std::uint32_t>(i));
        } else {
            std::sort(step_.begin(), step_.end());
        }
        // Cleared before the evaluation, so that a mark made during it files the place anew for
        // the next step.
        for (std::uint32_t index : step_) marked_[index] = 0;
    }
    // Tells Mark that the place is waiting already, which keeps it from entering late_ as well and
    // being evaluated twice.
    for (std::uint32_t index : step_) inStep_[index] = 1;
}

void ActiveElementSet::PrefetchForEvaluation(const std::vector<std::uint32_t>& places, std::size_t pos) const {
    PrefetchAhead(places, pos);
    // The element two places on was fetched two places ago, its lists one
    // place ago.
    if (pos + 2 < places.size())
        if (const CSymbolState* element = (*list_)[places[pos + 2]]) element->PrefetchParts(false);
    if (pos + 1 < places.size())
        if (const CSymbolState* element = (*list_)[places[pos + 1]]) element->PrefetchParts(true);
}

void ActiveElementSet::EvaluateStep(CSpreadSheet* grid) {
    if (list_ == nullptr) return;
    // Does nothing when ForEachInStep has begun the step already.
    BeginStep();
    evaluating_ = true;
    lastEvaluated_ = 0;
    // The times of the elements that stay marked are asked while each is at
    // hand after its evaluation; one marked again after its evaluation is
    // asked again when the times are (DropTimer). A step with nothing to
    // evaluate keeps none: the times are asked of the marked places when
    // they are wanted, as after any step that kept none.
    const bool fill = !VisitsAll() && !(step_.empty() && late_.empty());
    if (fill) {
        StartKeepingTimers();
        fillingTimers_ = true;
    }
    std::size_t pos = 0;
    for (;;) {
        std::uint32_t index = 0;
        // Merges two ascending sources. No place is in both, thanks to inStep_, and late_ receives
        // only places above cursor_, so the walk never goes back.
        if (!late_.empty() && (pos == step_.size() || late_.top() < step_[pos])) {
            index = late_.top();
            late_.pop();
        } else if (pos < step_.size()) {
            PrefetchForEvaluation(step_, pos);
            index = step_[pos++];
        } else {
            break;
        }
        inStep_[index] = 0;
        // Set before Evaluate, since marks made inside that call are compared with it.
        cursor_ = index;
        CSymbolState* element = (*list_)[index];
        element->Evaluate(grid);
        Touch(index);
        ++lastEvaluated_;
        // An element still pending is marked directly rather than through Mark, as its time is
        // asked right here.
        if (!element->IsAtRest()) {
            MarkTouched(index);
            if (fill) KeepTimer(index);
        }
    }
    evaluating_ = false;
    begun_ = false;
    step_.clear();
    if (fill) {
        fillingTimers_ = false;
        timersKept_ = true;
    }
}

double ActiveElementSet::TimerOfEveryElement(double x) const {
    double value = x;
    for (const CSymbolState* element : *list_)
        if (element) OfferTimer(value, element->TimeToNextEvent());
    return value;
}

double ActiveElementSet::NextTimerExpiry(double x) {
    if (list_ == nullptr) return x;
    // Once a step has begun its places have left next_, so the marked places no longer cover every
    // running timer and the whole list is asked.
    if (VisitsAll() || !Tracks(*list_) || begun_) return TimerOfEveryElement(x);
    RefreshTimers();
    double value = x;
    OfferTimer(value, EarliestKeptTimer());
    // Example: from x = 0, a kept 0.4 and an element asked here that gives 0.25 yield 0.25; from x
    // = 0.1 the result stays 0.1.
    for (std::uint32_t index : timerAlwaysAsked_) OfferTimer(value, (*list_)[index]->TimeToNextEvent());
    if (Checking()) {
        const double all = TimerOfEveryElement(x);
        // Exact comparison is meant to hold, both values being picked from the same times without
        // arithmetic. The loops below look for the element to name, first a kept time that moved,
        // then a timer on an unmarked place.
        if (all != value) {
            for (std::uint32_t index : next_) {
                const CSymbolState* element = (*list_)[index];
                if (timerKept_[index] && element->TimeToNextEvent() != timer_[index])
                    CheckFailed("a kept timer changed without a mark", *element, index);
            }
            for (std::size_t i = 0; i < size_; ++i) {
                const CSymbolState* element = (*list_)[i];
                if (element && !marked_[i] && element->TimeToNextEvent() > 0)
                    CheckFailed("an element left out has a timer running", *element, static_cast<std::uint32_t>(i));
            }
            std::fprintf(stderr, "active element set: the next timer %.17g differs from every element's %.17g\n", value,
                         all);
            std::abort();
        }
    }
    return value;
}
