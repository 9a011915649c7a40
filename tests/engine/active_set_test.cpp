// The set of elements that can change at a step: its order (element order,
// also for elements marked while the step is evaluated), its timers (the
// same answer as asking every element, without asking the elements at rest),
// a list with repeats, growth and emptiness; and the ladder stepped through
// the set against the same ladder stepped over every element, step by step.
//
// Every step of this test program also checks that each element left out of
// it is at rest (the set's checking mode, switched on here for all of them).

#include "element_circuit.h"
#include "relay_ladder.h"

#include "engine/run/ActiveElementSet.h"
#include "engine/run/NextEventTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <random>
#include <set>
#include <vector>

namespace {

const bool kCheckEveryStep = [] {
    ActiveElementSet::SetChecking(true);
    return true;
}();

using enginetest::RelayLadder;

// An element that logs its evaluations, is busy for a number of its own
// evaluations, may mark another element when evaluated, and counts how often
// its timer is asked.
class Probe : public CSymbolState {
public:
    Probe(int id, std::vector<int>& log)
        : CSymbolState("P" + std::to_string(id), enginetest::KeyOf(id), kKindIOTerm), id_(id), log_(log) {}
    void Evaluate(CSpreadSheet*) override {
        log_.push_back(id_);
        if (busy > 0) --busy;
        for (CSymbolState* other : marksWhenEvaluated) other->MarkActive();
        if (alsoWhenEvaluated) alsoWhenEvaluated();
    }
    bool IsAtRest() const override { return busy <= 0 && timer <= 0; }
    bool TimerChangesOnlyWhenMarked() const override { return ownTimer; }
    double TimeToNextEvent() const override {
        ++timerAsked;
        return timer;
    }

    int busy = 0;
    double timer = -1;
    bool ownTimer = false; // the set may keep its time between steps
    std::vector<CSymbolState*> marksWhenEvaluated;
    std::function<void()> alsoWhenEvaluated;
    mutable int timerAsked = 0;

private:
    int id_;
    std::vector<int>& log_;
};

struct Probes {
    explicit Probes(int n) {
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<Probe>(i, log));
            list.push_back(owned.back().get());
        }
    }
    Probe& operator[](int i) { return *owned[static_cast<std::size_t>(i)]; }
    // One step; the elements evaluated, in order.
    std::vector<int> Step() {
        log.clear();
        set.EvaluateStep(nullptr);
        return log;
    }

    std::vector<int> log;
    std::vector<std::unique_ptr<Probe>> owned;
    std::vector<CSymbolState*> list;
    ActiveElementSet set;
};

using Order = std::vector<int>;

TEST(ActiveElementSet, MarkedElementsAreEvaluatedOnceEachInElementOrder) {
    Probes p(6);
    p.set.Track(p.list);
    EXPECT_EQ(p.set.MarkedCount(), 6u) << "a list newly tracked is marked whole";
    EXPECT_EQ(p.Step(), (Order{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(p.set.MarkedCount(), 0u) << "elements at rest leave the set";
    EXPECT_EQ(p.Step(), Order{});

    p[4].MarkActive();
    p[1].MarkActive();
    p[3].MarkActive();
    p[1].MarkActive();
    EXPECT_EQ(p.set.MarkedCount(), 3u);
    EXPECT_EQ(p.Step(), (Order{1, 3, 4}));
    EXPECT_EQ(p.set.LastStepEvaluated(), 3u);

    // A busy element stays in the set until it is at rest after its
    // evaluation.
    p[2].busy = 2;
    p[2].MarkActive();
    p[5].MarkActive();
    EXPECT_EQ(p.Step(), (Order{2, 5}));
    EXPECT_EQ(p.Step(), (Order{2}));
    EXPECT_EQ(p.Step(), Order{});
}

TEST(ActiveElementSet, AMarkDuringTheStepReachesLaterElementsNowAndEarlierOnesNext) {
    Probes p(6);
    p.set.Track(p.list);
    p.Step();
    // 2 marks a later element (evaluated in this step, in its place), an
    // earlier one and itself (both at the next step); 4, marked by 2, marks
    // 5; 1 is marked twice.
    p[2].marksWhenEvaluated = {&p[5], &p[4], &p[1], &p[2], &p[1]};
    p[4].marksWhenEvaluated = {&p[3]};
    p[3].MarkActive();
    p[2].MarkActive();
    EXPECT_EQ(p.Step(), (Order{2, 3, 4, 5}));
    p[2].marksWhenEvaluated.clear();
    p[4].marksWhenEvaluated.clear();
    EXPECT_EQ(p.Step(), (Order{1, 2, 3})) << "3 was marked by 4 after its own evaluation";
    EXPECT_EQ(p.Step(), Order{});
}

TEST(ActiveElementSet, AMarkBetweenTheStartOfTheStepAndItsEvaluationCountsForTheStep) {
    Probes p(4);
    p.set.Track(p.list);
    p.Step();
    p[3].MarkActive();
    p.set.BeginStep();
    p[0].MarkActive();
    EXPECT_EQ(p.Step(), (Order{0, 3}));
}

// Checking asks every element to compare: off for the time of a scope.
class NoChecking {
public:
    NoChecking() { ActiveElementSet::SetChecking(false); }
    ~NoChecking() { ActiveElementSet::SetChecking(true); }
};

TEST(ActiveElementSet, TheEarliestTimerIsAskedOfTheMarkedElementsOnly) {
    NoChecking noChecking;
    Probes p(8);
    p.set.Track(p.list);
    p.Step();
    for (int i = 0; i < 8; ++i) p[i].timerAsked = 0;
    EXPECT_EQ(p.set.NextTimerExpiry(-1), -1) << "nothing pending";
    EXPECT_EQ(p.set.NextTimerExpiry(0.7), 0.7) << "a positive start stays when nothing is earlier";

    // Timers of 0.5, 0.3 and 0.3 (a tie) and a non-positive one.
    p[6].timer = 0.5;
    p[1].timer = 0.3;
    p[4].timer = 0.3;
    p[2].timer = 0;
    for (int i : {6, 1, 4, 2}) p[i].MarkActive();
    const double all = NextTimerExpiry(p.list, {}, -1);
    EXPECT_EQ(all, 0.3);
    for (int i = 0; i < 8; ++i) p[i].timerAsked = 0;
    EXPECT_EQ(p.set.NextTimerExpiry(-1), all);
    EXPECT_EQ(p.set.NextTimerExpiry(0.2), 0.2);
    EXPECT_EQ(p.set.NextTimerExpiry(0), 0.3) << "a non-positive start gives way";
    for (int i : {0, 3, 5, 7}) EXPECT_EQ(p[i].timerAsked, 0) << "element " << i << " is at rest";
    for (int i : {1, 2, 4, 6}) EXPECT_EQ(p[i].timerAsked, 3) << "element " << i;

    // The earliest timer expires; the others stay asked.
    p[1].timer = -1;
    p[4].timer = -1;
    p.Step();
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.5);
}

// Times that change only with a mark are kept between steps: asked once, and
// again only after a mark or a step; the earliest, ties included, is the
// same as asking every element.
// Whatever order the marks come in, and whether few or most of the places
// are marked, a step evaluates them once each in element order.
TEST(ActiveElementSet, MarksInAnyOrderAreEvaluatedInElementOrder) {
    std::mt19937 random(5);
    for (const int marks : {3, 40, 64}) {
        Probes p(64);
        p.set.Track(p.list);
        p.Step();
        std::vector<int> order(64);
        for (int i = 0; i < 64; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        order.resize(static_cast<std::size_t>(marks));
        for (int i : order) p[i].MarkActive();
        for (int k = 0; k < 5; ++k) p[order[static_cast<std::size_t>(k) % order.size()]].MarkActive(); // again
        std::vector<int> expected = order;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(p.Step(), expected) << marks << " marked";
        EXPECT_TRUE(p.Step().empty()) << marks << " marked";
    }
}

// A step keeps the time each element that stays marked gives right after its
// evaluation. An element whose time changes later in the step (a later
// element's evaluation marks it or moves it) or after the step (the routes
// mark it) gives its new time at the query.
TEST(ActiveElementSet, ATimeChangedAfterItsElementsEvaluationIsAskedAgain) {
    struct Case {
        const char* name;
        bool duringStep; // else after the step
        bool mark;       // else the state is noted as changed
    };
    const Case cases[] = {{"marked by a later evaluation", true, true},
                          {"moved by a later evaluation", true, false},
                          {"marked after the step", false, true}};
    for (const Case& c : cases) {
        NoChecking noChecking;
        Probes p(5);
        for (int i = 0; i < 5; ++i) p[i].ownTimer = true;
        p.set.Track(p.list);
        p.Step();
        p[1].timer = 0.5;
        p[3].busy = 2;
        for (int i : {1, 3}) p[i].MarkActive();
        auto change = [&p, &c] {
            p[1].timer = 0.2;
            if (c.mark) p[1].MarkActive();
            else p[1].NoteStateChanged();
        };
        if (c.duringStep) p[3].alsoWhenEvaluated = change;
        EXPECT_EQ(p.Step(), (std::vector<int>{1, 3})) << c.name;
        if (!c.duringStep) change();
        EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.2) << c.name;
        EXPECT_EQ(p.set.NextTimerExpiry(-1), NextTimerExpiry(p.list, {}, -1)) << c.name;
    }
}

TEST(ActiveElementSet, KeptTimersAreAskedAgainOnlyAfterAMarkOrAStep) {
    NoChecking noChecking;
    Probes p(6);
    for (int i = 0; i < 6; ++i) p[i].ownTimer = true;
    p[5].ownTimer = false; // asked at every query
    p.set.Track(p.list);
    p.Step();
    auto expectSameAsAll = [&p] { EXPECT_EQ(p.set.NextTimerExpiry(-1), NextTimerExpiry(p.list, {}, -1)); };
    auto resetAsked = [&p] {
        for (int i = 0; i < 6; ++i) p[i].timerAsked = 0;
    };

    p[1].timer = 0.4;
    p[3].timer = 0.4;
    p[4].timer = 0.9;
    p[5].timer = 0.6;
    for (int i : {1, 3, 4, 5}) p[i].MarkActive();
    resetAsked();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.4);
    EXPECT_EQ(p[1].timerAsked, 1);
    EXPECT_EQ(p[3].timerAsked, 1);
    EXPECT_EQ(p[4].timerAsked, 1);
    EXPECT_EQ(p[5].timerAsked, 3);
    EXPECT_EQ(p[0].timerAsked, 0);
    expectSameAsAll();

    // One of the tie goes: the other still gives the time.
    p[1].timer = -1;
    p[1].MarkActive();
    resetAsked();
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.4);
    EXPECT_EQ(p[1].timerAsked, 1);
    EXPECT_EQ(p[3].timerAsked, 0);
    EXPECT_EQ(p[4].timerAsked, 0);
    // Both go, a new element comes and a marked one moves earlier.
    p[3].timer = -1;
    p[3].MarkActive();
    p[2].timer = 0.7;
    p[2].MarkActive();
    p[4].timer = 0.65;
    p[4].MarkActive();
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.6) << "the element asked at every query is the earliest";
    p[5].timer = 0.8; // changes without a mark
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.65);
    expectSameAsAll();

    // A step asks every element that stays marked again, once: right after
    // its evaluation, not at the query that follows.
    p[4].timer = 0.3;
    resetAsked();
    p.Step();
    EXPECT_EQ(p[4].timerAsked, 1);
    EXPECT_EQ(p[2].timerAsked, 1);
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.3);
    EXPECT_EQ(p[4].timerAsked, 1);
    EXPECT_EQ(p[2].timerAsked, 1);
    expectSameAsAll();
    // Marking every element drops the kept times too.
    p[2].timer = 0.1;
    p.set.MarkAll();
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.1);
    expectSameAsAll();
}

// The kept times answer as every element would through any mix of steps,
// marks and noted changes: the earliest time going (after a step, with
// ties, again once its element was asked again, also during a step), later
// times going, times asked at every query, a mark of an element at rest.
TEST(ActiveElementSet, KeptTimersGiveWhatEveryElementGivesThroughMarksAndSteps) {
    NoChecking noChecking;
    constexpr int kCount = 40;
    Probes p(kCount);
    for (int i = 0; i < kCount; ++i) p[i].ownTimer = i % 7 != 3; // some asked at every query
    p.set.Track(p.list);
    p.Step();
    std::mt19937 random(20261220);
    const double times[] = {-1.0, 0.1, 0.2, 0.2, 0.35, 0.5, 0.8};
    auto anyTime = [&] { return times[random() % std::size(times)]; };
    // The element whose time is the earliest positive one, or -1.
    auto earliest = [&] {
        int found = -1;
        for (int i = 0; i < kCount; ++i)
            if (p[i].timer > 0 && (found < 0 || p[i].timer < p[found].timer)) found = i;
        return found;
    };
    // A new time for the element, told by a mark or (while it is marked,
    // as a driver's move is) by a noted change.
    auto retime = [&](int i) {
        p[i].timer = anyTime();
        if (p.set.IsMarked(static_cast<std::uint32_t>(i)) && random() % 3 == 0) p[i].NoteStateChanged();
        else p[i].MarkActive();
    };
    int queries = 0, earliestDropped = 0;
    for (int round = 0; round < 3000; ++round) {
        switch (random() % 6) {
        case 0: // a step; some of its elements move their own times on the way
            for (int i = 0; i < kCount; ++i)
                if (p.set.IsMarked(static_cast<std::uint32_t>(i)) && random() % 4 == 0) p[i].timer = anyTime();
            if (random() % 3 == 0) {
                // One element's evaluation gives another a new time.
                const int mover = static_cast<int>(random() % kCount);
                const int moved = static_cast<int>(random() % kCount);
                p[mover].MarkActive();
                p[mover].alsoWhenEvaluated = [&retime, moved] { retime(moved); };
                p.Step();
                p[mover].alsoWhenEvaluated = nullptr;
            } else {
                p.Step();
            }
            break;
        case 1:
        case 2: { // the earliest time goes or moves
            const int i = earliest();
            if (i < 0) break;
            retime(i);
            ++earliestDropped;
            break;
        }
        default: retime(static_cast<int>(random() % kCount)); break;
        }
        const double start = random() % 4 == 0 ? 0.3 : -1.0;
        ASSERT_EQ(p.set.NextTimerExpiry(start), NextTimerExpiry(p.list, {}, start)) << "round " << round;
        ++queries;
    }
    EXPECT_EQ(queries, 3000);
    EXPECT_GT(earliestDropped, 500);
}

// A coil's timer counts its following contacts' delays: a request that stops
// a contact following marks the coil, and its time is asked again.
TEST(ActiveElementSet, ARequestOnAContactAsksItsCoilsTimerAgain) {
    NoChecking noChecking;
    enginetest::Circuit c;
    CCoil* k = c.Add<CCoil>("K");
    CCont* slow = c.AddContact("K", 1, k);
    slow->onDelay = 2.0;
    CCont* feed = c.AddContact("X", 0, nullptr);
    c.Route({feed, k});
    c.Route({slow});
    c.Start();
    c.PowerOn();
    for (int i = 0; i < 10 && k->phase != 2; ++i) ASSERT_TRUE(c.StepToNext());
    ASSERT_EQ(k->phase, 2);
    c.Step(1.7);
    const double waiting = c.NextEvent();
    EXPECT_EQ(waiting, NextTimerExpiry(c.elements, {}, -1));
    EXPECT_LT(waiting, 0.5) << "the contact's delay is nearly over";
    slow->RequestOperation(nullptr, kOpKeepOpen);
    EXPECT_EQ(c.NextEvent(), NextTimerExpiry(c.elements, {}, -1));
    EXPECT_EQ(c.NextEvent(), 0.5) << "only the request's commit is pending";
}

// The places whose state may have changed: those evaluated or marked since
// the last look, each once; all of them after a tracking.
TEST(ActiveElementSet, TouchedPlacesAreTheEvaluatedAndTheMarkedOnes) {
    Probes p(6);
    p.set.Track(p.list);
    auto take = [&p] {
        std::vector<std::uint32_t> touched;
        p.set.TakeTouched([&](std::uint32_t index) { touched.push_back(index); });
        std::sort(touched.begin(), touched.end());
        return touched;
    };
    using Places = std::vector<std::uint32_t>;
    EXPECT_EQ(take(), (Places{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(take(), Places{});
    p.Step();
    EXPECT_EQ(take(), (Places{0, 1, 2, 3, 4, 5}));
    p[2].marksWhenEvaluated = {&p[0]};
    p[2].MarkActive();
    p[4].MarkActive();
    p[4].MarkActive();
    p.Step();
    EXPECT_EQ(take(), (Places{0, 2, 4})) << "0 was marked by 2, for the next step";
    p.Step();
    EXPECT_EQ(take(), (Places{0}));
    EXPECT_EQ(take(), Places{});
}

TEST(ActiveElementSet, AListWithRepeatsIsVisitedWholeAsALoopOverItWould) {
    Probes p(3);
    std::vector<CSymbolState*> list = {&p[0], &p[1], &p[0], nullptr, &p[2]};
    p.set.Track(list);
    EXPECT_TRUE(p.set.VisitsAll());
    EXPECT_EQ(p.Step(), (Order{0, 1, 0, 2}));
    EXPECT_EQ(p.Step(), (Order{0, 1, 0, 2}));
    p[2].timer = 0.4;
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.4);
}

TEST(ActiveElementSet, EmptyUntrackedAndGrownLists) {
    ActiveElementSet untracked;
    untracked.EvaluateStep(nullptr);
    EXPECT_EQ(untracked.NextTimerExpiry(-1), -1);
    untracked.Mark(3);
    EXPECT_EQ(untracked.MarkedCount(), 0u);

    Probes p(3);
    std::vector<CSymbolState*> list;
    p.set.Track(list);
    EXPECT_EQ(p.Step(), Order{});
    EXPECT_EQ(p.set.NextTimerExpiry(0.5), 0.5);

    // A list that grew is no longer the one tracked; tracked afresh, every
    // element is marked, the new one too.
    list.push_back(&p[0]);
    list.push_back(&p[1]);
    EXPECT_FALSE(p.set.Tracks(list));
    p.set.Track(list);
    EXPECT_EQ(p.Step(), (Order{0, 1}));
    p.set.Mark(7); // outside the list
    EXPECT_EQ(p.Step(), Order{});
    // Grown again and not tracked by hand: a mark waits for the new
    // tracking, the timers are asked of the whole list, and the step tracks
    // it afresh.
    list.push_back(&p[2]);
    EXPECT_FALSE(p.set.Tracks(list));
    p[2].timer = 0.25;
    EXPECT_EQ(p.set.NextTimerExpiry(-1), 0.25);
    p[0].MarkActive();
    EXPECT_EQ(p.set.MarkedCount(), 0u);
    EXPECT_EQ(p.Step(), (Order{0, 1, 2}));
    EXPECT_TRUE(p.set.Tracks(list));
    EXPECT_EQ(p.set.MarkedCount(), 1u) << "the element with a timer stays";

    // Forgotten, the set steps nothing and marks nothing.
    p.set.Forget();
    p[1].MarkActive();
    EXPECT_EQ(p.Step(), Order{});
}

// The same ladder stepped through the set and over every element, with the
// same presses: at every step the same next event, and every element in the
// same state with the same time and timer; at the end the same histories.
TEST(ActiveElementSet, TheLadderStepsAsWhenEveryElementIsVisited) {
    RelayLadder sparse(600), full(600, true);
    // Each ladder's start counts from step 0 and makes its table the running
    // one; the running table is switched to the ladder that steps.
    for (RelayLadder* l : {&sparse, &full}) {
        l->Start();
        l->PowerOn();
        for (std::size_t unit = 0; unit < l->UnitCount(); unit += 29) l->Press(unit);
    }
    ASSERT_TRUE(full.active.VisitsAll());
    ASSERT_FALSE(sparse.active.VisitsAll());
    int steps = 0;
    std::size_t mostEvaluated = 0;
    for (; steps < 3000; ++steps) {
        const double x = full.NextEvent();
        ASSERT_EQ(sparse.NextEvent(), x) << "at step " << g_currentStep;
        if (x <= 0) break;
        if (steps < 600 && steps % 7 == 3) {
            const std::size_t unit = static_cast<std::size_t>(steps) * 11 % full.UnitCount();
            ASSERT_EQ(sparse.Press(unit), full.Press(unit));
        }
        // Both ladders share the step counter: each takes its step from
        // the same count.
        const std::uint32_t step = g_currentStep;
        g_rowStateTable = &sparse.table;
        sparse.Step(x);
        mostEvaluated = std::max(mostEvaluated, sparse.active.LastStepEvaluated());
        g_currentStep = step;
        g_rowStateTable = &full.table;
        full.Step(x);
        for (std::size_t i = 0; i < full.elements.size(); ++i) {
            const CSymbolState* a = sparse.elements[i];
            const CSymbolState* b = full.elements[i];
            ASSERT_EQ(a->GetState(), b->GetState()) << b->name << " at step " << g_currentStep;
            ASSERT_EQ(a->GetElapsed(), b->GetElapsed()) << b->name << " at step " << g_currentStep;
            ASSERT_EQ(a->TimeToNextEvent(), b->TimeToNextEvent()) << b->name << " at step " << g_currentStep;
        }
    }
    ASSERT_LT(steps, 3000) << "the ladder must come to rest";
    EXPECT_GT(steps, 100);
    const std::vector<double> intervals(static_cast<std::size_t>(g_currentStep) + 1, 0.01);
    for (std::size_t i = 0; i < full.elements.size(); ++i)
        EXPECT_EQ(sparse.elements[i]->FormatHistory(intervals, {}, true), full.elements[i]->FormatHistory(intervals, {}, true))
            << full.elements[i]->name;
    EXPECT_GT(mostEvaluated, 0u);
    EXPECT_LT(mostEvaluated, sparse.elements.size() / 4);
    EXPECT_EQ(full.active.LastStepEvaluated(), full.elements.size());
}

// An idle step evaluates nothing, whatever the size; a pressed unit's steps
// evaluate the same elements in a small and in a large ladder.
TEST(ActiveElementSet, StepsEvaluateWhatChangesWhateverTheLaddersSize) {
    std::vector<std::size_t> evaluated[2];
    const std::size_t sizes[2] = {40, 4000};
    for (int k = 0; k < 2; ++k) {
        RelayLadder ladder(sizes[k]);
        ladder.Start();
        ladder.PowerOn();
        EXPECT_EQ(ladder.active.LastStepEvaluated(), ladder.elements.size()) << "the first step meets every element";
        while (ladder.StepToNext()) {
        }
        // The last changes leave their elements marked for one more step.
        ladder.Step(0.01);
        ladder.Step(0.01);
        EXPECT_EQ(ladder.active.LastStepEvaluated(), 0u);
        EXPECT_EQ(ladder.active.MarkedCount(), 0u);
        ASSERT_TRUE(ladder.Press(3));
        while (ladder.StepToNext()) evaluated[k].push_back(ladder.active.LastStepEvaluated());
        ASSERT_FALSE(evaluated[k].empty());
    }
    EXPECT_EQ(evaluated[0], evaluated[1]);
    EXPECT_LE(*std::max_element(evaluated[1].begin(), evaluated[1].end()), 2 * enginetest::kElementsPerUnit);
}

} // namespace

// The places touched between two steps: filed under the step shown when they
// were evaluated, marked or noted, read back ascending and once each; step 0
// is filed nowhere; a set that cannot tell says so.
TEST(ActiveElementSet, TouchedBetweenTwoStepsAscendingOnceEach) {
    Probes p(6);
    using Places = std::vector<std::uint32_t>;
    Places out{99};
    EXPECT_FALSE(p.set.TouchedBetween(0, 3, out)) << "no list tracked";
    EXPECT_TRUE(out.empty());

    g_currentStep = 0;
    p.set.Track(p.list);
    p.Step(); // at step 0: filed nowhere
    EXPECT_TRUE(p.set.TouchedBetween(0, 0, out));
    EXPECT_EQ(out, Places{});

    g_currentStep = 1;
    p[4].MarkActive();
    p[1].MarkActive();
    p[4].MarkActive();
    p.Step();
    g_currentStep = 2;
    p[3].busy = 1;
    p[3].MarkActive();
    p[3].marksWhenEvaluated = {&p[0]};
    p.Step(); // 3 marks 0 while evaluated; 3 stays busy
    g_currentStep = 3;
    p[3].marksWhenEvaluated.clear();
    p.Step(); // 0 (marked by 3); 3 came to rest at step 2
    p.set.NoteStateChanged(5); // noted between the steps, at step 3
    g_currentStep = 4;
    p.Step(); // nothing marked

    ASSERT_TRUE(p.set.TouchedBetween(0, 4, out));
    EXPECT_EQ(out, (Places{0, 1, 3, 4, 5}));
    ASSERT_TRUE(p.set.TouchedBetween(1, 2, out));
    EXPECT_EQ(out, (Places{0, 3})) << "step 1 lies outside (1, 2]";
    ASSERT_TRUE(p.set.TouchedBetween(2, 3, out));
    EXPECT_EQ(out, (Places{0, 5}));
    ASSERT_TRUE(p.set.TouchedBetween(3, 4, out));
    EXPECT_EQ(out, Places{});
    ASSERT_TRUE(p.set.TouchedBetween(0, 1, out));
    EXPECT_EQ(out, (Places{1, 4}));
    ASSERT_TRUE(p.set.TouchedBetween(2, 2, out));
    EXPECT_EQ(out, Places{});
    ASSERT_TRUE(p.set.TouchedBetween(0, 100, out)) << "steps beyond the last filed one hold nothing";
    EXPECT_EQ(out, (Places{0, 1, 3, 4, 5}));

    // Back at step 1 and forwards again: what is filed anew joins what was.
    g_currentStep = 1;
    p[2].MarkActive();
    ASSERT_TRUE(p.set.TouchedBetween(0, 1, out));
    EXPECT_EQ(out, (Places{1, 2, 4}));
    // Back and forth again: each step gathers every filing under it.
    g_currentStep = 2;
    p[1].MarkActive();
    g_currentStep = 1;
    p[5].MarkActive();
    ASSERT_TRUE(p.set.TouchedBetween(1, 2, out));
    EXPECT_EQ(out, (Places{0, 1, 3}));
    ASSERT_TRUE(p.set.TouchedBetween(0, 1, out));
    EXPECT_EQ(out, (Places{1, 2, 4, 5}));
    ASSERT_TRUE(p.set.TouchedBetween(0, 3, out));
    EXPECT_EQ(out, (Places{0, 1, 2, 3, 4, 5}));

    // Tracked afresh at step 3: the set cannot tell about steps up to it.
    g_currentStep = 3;
    p.set.Track(p.list);
    EXPECT_FALSE(p.set.TouchedBetween(2, 4, out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(p.set.TouchedBetween(3, 4, out));
    EXPECT_EQ(out, Places{}) << "the marks of the tracking are filed under step 3";
    g_currentStep = 4;
    p.Step();
    ASSERT_TRUE(p.set.TouchedBetween(3, 4, out));
    EXPECT_EQ(out, (Places{0, 1, 2, 3, 4, 5}));

    // A list that grew, and a list with repeats, cannot be told about.
    std::vector<CSymbolState*> list = p.list;
    p.set.Track(list);
    list.push_back(&p[0]);
    EXPECT_FALSE(p.set.TouchedBetween(3, 4, out));
    p.set.Track(list);
    EXPECT_FALSE(p.set.TouchedBetween(4, 5, out)) << "a list with repeats";
    g_currentStep = 0;
}

// Between any two steps of a run, an element the set does not name shows the
// same at both (so that the display redraws only the ones it names), and the
// set names few of the ladder's elements.
TEST(ActiveElementSet, ElementsLeftOutBetweenTwoStepsShowTheSameAtBoth) {
    RelayLadder ladder(60);
    ladder.Start();
    ladder.PowerOn();
    for (std::size_t unit = 0; unit < ladder.UnitCount(); unit += 7) ladder.Press(unit);
    std::uint32_t steps = 0;
    while (steps < 400 && ladder.StepToNext()) {
        ++steps;
        if (steps < 200 && steps % 13 == 5) ladder.Press(steps * 7 % ladder.UnitCount());
    }
    ASSERT_GT(steps, 50u);
    const std::uint32_t last = g_currentStep;
    const std::vector<double> zero(static_cast<std::size_t>(last) + 1, 0.0);
    auto word = [&](const CSymbolState& e, std::uint32_t step) { return e.FormatHistory(zero, {step}, false); };
    std::vector<std::uint32_t> named;
    std::size_t most = 0;
    for (std::uint32_t lo = 0; lo <= last; lo += 5)
        for (std::uint32_t hi = lo; hi <= last; hi += 1 + (hi - lo) / 4) {
            ASSERT_TRUE(ladder.active.TouchedBetween(lo, hi, named));
            ASSERT_TRUE(std::is_sorted(named.begin(), named.end()));
            if (lo >= 20 && hi - lo < 20) most = std::max(most, named.size()); // after the power-on
            std::size_t k = 0;
            for (std::uint32_t i = 0; i < ladder.elements.size(); ++i) {
                if (k < named.size() && named[k] == i) {
                    ++k;
                    continue;
                }
                const CSymbolState& e = *ladder.elements[i];
                ASSERT_EQ(e.GetStateAt(lo), e.GetStateAt(hi)) << e.name << " between " << lo << " and " << hi;
                ASSERT_EQ(word(e, lo), word(e, hi)) << e.name << " between " << lo << " and " << hi;
            }
        }
    EXPECT_LT(most, ladder.elements.size() / 4);
}

// A few places or most of a large list, marked out of order and again over
// several steps: read back ascending and once each either way.
TEST(ActiveElementSet, TouchedBetweenFewOrManyOfALargeList) {
    for (const std::size_t marks : {7u, 20u, 300u, 1200u}) {
        Probes p(400);
        g_currentStep = 0;
        p.set.Track(p.list);
        p.Step();
        std::mt19937 random(static_cast<unsigned>(marks));
        std::set<std::uint32_t> expected;
        for (std::uint32_t step = 1; step <= 3; ++step) {
            g_currentStep = step;
            for (std::size_t k = 0; k < marks / 3; ++k) {
                const auto place = static_cast<std::uint32_t>(random() % 400);
                p[static_cast<int>(place)].MarkActive();
                expected.insert(place);
            }
            p.Step();
        }
        std::vector<std::uint32_t> out;
        ASSERT_TRUE(p.set.TouchedBetween(0, 3, out));
        EXPECT_EQ(out, std::vector<std::uint32_t>(expected.begin(), expected.end())) << marks << " marks";
    }
}
