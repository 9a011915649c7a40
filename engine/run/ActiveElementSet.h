#pragma once
// The elements that can change at the next step. An element at rest (nothing
// pending: advancing its time and evaluating it change nothing, no operation
// of it waits to be logged and no timer of it runs) stays out of the steps
// until something marks it: a request or click on it, a change of the routes
// that feed it, its keep-relay partner moving, a reset. A step advances and
// evaluates only the marked elements, in element order, so that it costs in
// proportion to what changes; an element marked while the step is being
// evaluated is evaluated in that same step when it comes later in the
// element order (as a visit of every element would reach it), and at the
// next step otherwise. After its evaluation an element stays marked unless it
// is at rest.
//
// The earliest pending timer is asked of the marked elements alone, since an
// element at rest has none. Between two steps the set keeps the times it was
// given and asks again only the elements marked since (a click marks the
// element it operates), so that a run of clicks does not ask every pending
// element at each one. Elements whose time may change without being marked
// (TimerChangesOnlyWhenMarked false) are asked at every query. The kept
// times are first kept as their earliest alone; only when the element that
// gave it is asked again are they ordered (in a heap), once until the next
// step, so that a step whose times nothing drops orders none.
//
// The set refers to the list it tracks and never owns the elements; it
// writes its own address and each element's place into the elements, which
// is how they mark themselves. A list that changed size or storage since it
// was tracked is tracked afresh (every element marked) when a step begins,
// and asked whole for timers until then. A list holding an element twice is visited
// whole at every step (each occurrence evaluated, as before).

#include "engine/elements/ElementPrefetch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

class CSpreadSheet;
class CSymbolState;

class ActiveElementSet {
public:
    ActiveElementSet() = default;
    ActiveElementSet(const ActiveElementSet&) = delete;
    ActiveElementSet& operator=(const ActiveElementSet&) = delete;

    // Tracks the list, in its order; every element is marked.
    void Track(const std::vector<CSymbolState*>& elements);
    // Whether this very list, with the size and storage it had when tracked,
    // is the one tracked.
    bool Tracks(const std::vector<CSymbolState*>& elements) const {
        return list_ == &elements && size_ == elements.size() && data_ == elements.data();
    }
    // Tracks nothing any more; the elements are not touched (they may be
    // gone already).
    void Forget();

    // The element at this place takes part in the next evaluation (see
    // above for a mark made during one); a place outside the list is
    // ignored.
    void Mark(std::uint32_t index);
    void MarkAll();
    // The state of the element at this place changed outside its own
    // evaluation, and nothing else it reads did (a contact moved by its
    // driver): it is touched (TakeTouched), not marked.
    void NoteStateChanged(std::uint32_t index);

    // Starts a step: the marked elements become the step's, in element
    // order. Repeated calls before EvaluateStep do nothing more.
    void BeginStep();
    // Calls f(element) for each of the step's elements, in element order.
    template <class F>
    void ForEachInStep(F&& f) {
        BeginStep();
        for (std::size_t pos = 0; pos < step_.size(); ++pos) {
            PrefetchAhead(step_, pos);
            f(*(*list_)[step_[pos]]);
        }
    }
    // Evaluates the step's elements in element order and ends the step.
    void EvaluateStep(CSpreadSheet* grid);

    // Starting from x, every positive time a marked element asks for
    // (TimeToNextEvent) that is smaller than the value, or replaces a
    // non-positive value, becomes the value.
    double NextTimerExpiry(double x);

    // Calls f(place) once for each place evaluated or marked since the last
    // call (or since it was tracked: every place), and forgets them. An
    // element's state (GetState) changes only where it is evaluated or
    // marked, so these are the places whose state may differ.
    template <class F>
    void TakeTouched(F&& f) {
        for (std::uint32_t index : touched_) {
            touchedFlag_[index] = 0;
            f(index);
        }
        touched_.clear();
    }

    // Writes into `out`, ascending and once each, the places touched
    // (evaluated, marked or noted) while the step shown (g_currentStep) was
    // a step s with lo < s <= hi. An element's history gets a record of step
    // s > 0 only while it is touched at step s, so an element left out has
    // the same values at lo and at hi. False, with `out` empty, when the set
    // cannot tell: it tracks no list or one that changed since, the list
    // holds an element twice, or it was tracked at a step after lo.
    bool TouchedBetween(std::uint32_t lo, std::uint32_t hi, std::vector<std::uint32_t>& out) const;

    // The elements marked for the next step.
    std::size_t MarkedCount() const { return next_.size(); }
    // The elements the last EvaluateStep evaluated.
    std::size_t LastStepEvaluated() const { return lastEvaluated_; }
    bool IsMarked(std::uint32_t index) const { return index < marked_.size() && marked_[index] != 0; }

    // Every element at every step, as a plain loop over the list would (for
    // comparing the two).
    void SetVisitAll(bool all) { visitAll_ = all; }
    bool VisitsAll() const { return visitAll_ || duplicates_; }

    // Checking (for tests and debugging; off unless TORVIK_CHECK_ACTIVE_SET
    // is set in the environment): each step first makes sure that every
    // element left out is at rest, and each timer query that the marked
    // elements give what all the elements give; a failure is told on the
    // standard error and ends the program.
    static void SetChecking(bool on);
    static bool Checking();

private:
    // The element a walk over `places` reaches a few places after `pos` is
    // fetched while the walk goes on (engine/elements/ElementPrefetch.h).
    void PrefetchAhead(const std::vector<std::uint32_t>& places, std::size_t pos) const {
        PrefetchElementAhead(*list_, places, pos);
    }
    // The evaluation's walk also fetches, in stages behind the element
    // fetch, what the elements a place or two later reach beyond themselves
    // (CSymbolState::PrefetchParts).
    void PrefetchForEvaluation(const std::vector<std::uint32_t>& places, std::size_t pos) const;
    // Empties every place and tracks the list (none for null).
    void StartOver(const std::vector<CSymbolState*>* elements);
    void MarkForNextStep(std::uint32_t index);
    // The same for a place touched already.
    void MarkTouched(std::uint32_t index) {
        if (marked_[index]) return;
        marked_[index] = 1;
        next_.push_back(index);
    }
    void Touch(std::uint32_t index) {
        Journal(index);
        if (touchedFlag_[index]) return;
        touchedFlag_[index] = 1;
        touched_.push_back(index);
    }
    // Files the place under the step shown (TouchedBetween).
    void Journal(std::uint32_t index);
    void CheckUnmarkedAtRest() const;
    // The kept times: all dropped (a step moves every time), one dropped
    // (the element was marked), brought up to date before a query.
    void DropTimers();
    // Empties the kept times for a keeping afresh.
    void StartKeepingTimers();
    void DropTimer(std::uint32_t index, bool wasMarked);
    void RefreshTimers();
    // The earliest positive kept time (after RefreshTimers); not positive
    // when none is kept.
    double EarliestKeptTimer() const;
    // Asks the element at the place for its time and keeps it (a positive
    // one in the heap once it is made, in the earliest time before).
    void KeepTimer(std::uint32_t index);
    // The kept time of the place goes; the earliest is lost when it was
    // that time.
    void LoseTimer(std::uint32_t index);
    // The positive kept times ordered in the heap, from then on kept there.
    void MakeTimerHeap();
    double TimerOfEveryElement(double x) const;

    const std::vector<CSymbolState*>* list_ = nullptr;
    std::size_t size_ = 0;
    const void* data_ = nullptr;
    bool duplicates_ = false;
    bool visitAll_ = false;

    std::vector<std::uint8_t> marked_; // 1 while the place is in next_
    std::vector<std::uint32_t> next_;  // marked places, in the order marked
    std::vector<std::uint8_t> inStep_; // 1 while the place waits in this step
    std::vector<std::uint32_t> step_;  // this step's places, ascending
    std::vector<std::uint8_t> touchedFlag_; // 1 while the place is in touched_
    std::vector<std::uint32_t> touched_;    // places evaluated or marked
    // The places touched at steps s > 0, in the order filed (a place at
    // most once per filing, possibly again after the steps went back and
    // forth), in runs of one step each: a run is what was filed under its
    // step before the step shown changed, and each step lists its runs
    // from the last one back (a step is shown again after a move back and
    // forth). Per place the last step it was filed under; the step shown
    // when the list was tracked (steps up to it may hold records the set
    // never saw).
    static constexpr std::uint32_t kNoRun = 0xFFFFFFFFu;
    struct JournalRun {
        std::uint32_t step;
        std::uint32_t begin, end; // its places in journal_
        std::uint32_t previous;   // the step's run before, or kNoRun
    };
    std::vector<std::uint32_t> journal_;
    std::vector<JournalRun> journalRuns_;
    std::vector<std::uint32_t> journalLastRun_; // by step; kNoRun for none
    std::vector<std::uint32_t> journaled_;
    std::uint32_t journalFrom_ = 0;
    // Places marked during the evaluation after the one being evaluated.
    std::priority_queue<std::uint32_t, std::vector<std::uint32_t>, std::greater<std::uint32_t>> late_;
    bool begun_ = false;
    bool evaluating_ = false;
    std::uint32_t cursor_ = 0; // the place being evaluated
    std::size_t lastEvaluated_ = 0;

    // A kept positive time of a place; it stands while the place's version
    // is the one it was kept with.
    struct KeptTimer {
        double time;
        std::uint32_t index;
        std::uint32_t version;
    };
    // The heap order: the earliest time on top, ties by place.
    static bool TimerLater(const KeptTimer& a, const KeptTimer& b) {
        return a.time > b.time || (a.time == b.time && a.index > b.index);
    }
    bool TimerStands(const KeptTimer& kept) const {
        return timerKept_[kept.index] && timerVersion_[kept.index] == kept.version;
    }

    // Kept times, valid while timersKept_: per place the time it gave,
    // whether that is kept and its version; until the heap is made
    // (timerHeapMade_) the earliest positive kept time (timerEarliest_, not
    // positive for none), which stands unless a time equal to it was
    // dropped since (timerEarliestLost_); once it is made, the positive kept
    // times as a heap, earliest on top (entries of dropped times are skipped
    // when they come up); the places marked since, to ask again; the marked
    // places that are asked at every query.
    bool timersKept_ = false;
    bool fillingTimers_ = false; // while a step's evaluation keeps them
    bool timerHeapMade_ = false;
    bool timerEarliestLost_ = false;
    double timerEarliest_ = -1.0;
    std::vector<double> timer_;
    std::vector<std::uint8_t> timerKept_;
    std::vector<std::uint32_t> timerVersion_;
    std::vector<KeptTimer> timerHeap_;
    std::vector<std::uint32_t> timerStale_;
    std::vector<std::uint32_t> timerAlwaysAsked_;
};
