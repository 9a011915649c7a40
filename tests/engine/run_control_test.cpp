// Run control over small hand-wired circuits: runs until stable, stop
// points, oscillation, moving over computed steps, reset, clear, and the
// Esc question during a run.

#include "run_fixture.h"

#include "engine/elements/StateWords.h"
#include "engine/run/NextEventTime.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunStateText.h"
#include "engine/run/RunUntilStable.h"
#include "engine/run/SimulationStep.h"
#include "engine/run/StepDisplay.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"

#include "platform/grid/Spread.h"
#include "platform/gui/Window.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

namespace {

using runtest::Simulation;

// A start/stop latch with a timer and a lamp:
//   r0: PB1 (start, make push button) - PB2 (stop, break, stays) - K1
//   r1: K1a (make of K1) - PB2 - K1           (the latch)
//   r2: K1b (make of K1) - T1                 (the timer coil)
//   r3: T1a (make of T1, closes 2.0 s after T1) - L1
struct Latch {
    explicit Latch(Simulation& s, CSpreadSheet* grid = nullptr) {
        pb1 = s.Add<CButtonCoil>("PB1", true, false, kButtonAsContact);
        pb2 = s.Add<CButtonCoil>("PB2", false, true, kButtonAsContact);
        k1 = s.Add<CCoil>("K1");
        k1a = s.AddContact("K1", 1, k1);
        k1b = s.AddContact("K1", 1, k1);
        t1 = s.Add<CCoil>("T1");
        t1a = s.AddContact("T1", 1, t1, 2.0);
        l1 = s.Add<CFuka>("L1");
        s.Route({pb1, pb2, k1});
        s.Route({k1a, pb2, k1});
        s.Route({k1b, t1});
        s.Route({t1a, l1});
        s.Start(grid);
        source = s.state.sources.front();
    }
    CButtonCoil* pb1;
    CButtonCoil* pb2;
    CCoil* k1;
    CCont* k1a;
    CCont* k1b;
    CCoil* t1;
    CCont* t1a;
    CFuka* l1;
    CDengen* source;
};

std::vector<int> Stops(const RunState& state) { return state.stopPoints; }

TEST(RunUntilStable, LatchWithTimerSettlesAfterEachOperation) {
    Simulation s;
    Latch c(s);
    c.source->RequestSourceSwitch(nullptr);
    OnRunForward(s.state, s.window);
    EXPECT_EQ(c.source->on, 1);
    EXPECT_EQ(s.state.LatestStep(), 1u);
    EXPECT_NEAR(s.LatestTime(), 1.0, 1e-9);
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1}));

    // Start: PB1 closes after 1.0 s, K1 pulls in and holds itself through
    // K1a; PB1 opens again 0.5 s later; T1a closes 2.0 s after T1 and the
    // lamp comes on one step after that.
    c.pb1->ApplyKeepTypeCellClick(nullptr);
    OnRunForward(s.state, s.window);
    EXPECT_EQ(c.k1->GetState(), 1);
    EXPECT_EQ(c.k1a->GetState(), 1);
    EXPECT_EQ(c.pb1->GetState(), 0);
    EXPECT_EQ(c.l1->GetState(), 1);
    EXPECT_EQ(s.state.LatestStep(), 9u);
    EXPECT_EQ(g_currentStep, 9u);
    EXPECT_NEAR(s.LatestTime(), 4.04, 1e-9);
    // Stops after each step that a pause of 0.02 s or more follows.
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1, 6, 7, 9}));
    EXPECT_LE(NextTimerExpiry(s.state.elements, s.state.sources, -1), 0);

    // Stop: PB2 opens after 1.0 s and everything drops out.
    c.pb2->ApplyKeepTypeCellClick(nullptr);
    OnRunForward(s.state, s.window);
    EXPECT_EQ(c.k1->GetState(), 0);
    EXPECT_EQ(c.t1->GetState(), 0);
    EXPECT_EQ(c.l1->GetState(), 0);
    EXPECT_EQ(s.state.LatestStep(), 15u);
    EXPECT_NEAR(s.LatestTime(), 5.09, 1e-9);
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1, 6, 7, 9, 15}));
    // The intervals are kept as stepped.
    ASSERT_EQ(s.state.stepHistory.size(), 16u);
    EXPECT_DOUBLE_EQ(s.state.stepHistory[0], 0.0);
    EXPECT_NEAR(s.state.stepHistory[7], 0.46, 1e-9);
    EXPECT_NEAR(s.state.stepHistory[8], 1.53, 1e-9);
}

TEST(RunUntilStable, WatchListStopsAtTheFirstStopWhereItsStateDiffers) {
    Simulation s;
    Latch c(s);
    c.source->RequestSourceSwitch(nullptr);
    OnRunForward(s.state, s.window);
    c.pb1->ApplyKeepTypeCellClick(nullptr);
    const std::vector<CSymbolState*> watch{c.k1};
    RunUntilStable(s.state, s.window, &watch);
    // K1 is on from step 2; the first stop point after that is step 6.
    EXPECT_EQ(g_currentStep, 6u);
    EXPECT_EQ(s.state.LatestStep(), 6u);
    EXPECT_EQ(c.l1->GetState(), 0);
    EXPECT_GT(NextTimerExpiry(s.state.elements, s.state.sources, -1), 0);
}

TEST(RunUntilStable, WatchWindowHitEndsTheRunAfterTheStep) {
    Simulation s;
    Latch c(s);
    c.source->RequestSourceSwitch(nullptr);
    c.pb1->ApplyKeepTypeCellClick(nullptr);
    s.window.watchHitAtStep = 3;
    OnRunForward(s.state, s.window);
    EXPECT_EQ(s.state.LatestStep(), 3u);
    EXPECT_EQ(s.state.watchStop, 1);
}

// A coil whose own break contact feeds it switches itself off and on for
// ever; the run stops at the fifth recurrence of an earlier state pattern.
TEST(RunUntilStable, OscillationStopsAtTheFifthRepeatedPattern) {
    Simulation s;
    CCoil* k1 = s.Add<CCoil>("K1");
    CCont* b = s.AddContact("K1", 0, k1);
    s.Route({b, k1});
    s.Start();
    s.state.sources.front()->RequestSourceSwitch(nullptr);
    OnRunForward(s.state, s.window);

    // Still pending: the run was stopped, not finished.
    EXPECT_GT(NextTimerExpiry(s.state.elements, s.state.sources, -1), 0);
    const auto& snaps = s.window.stepSnapshots;
    ASSERT_FALSE(snaps.empty());
    int repeats = 0;
    std::size_t fifth = 0;
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        if (std::find(snaps.begin(), snaps.begin() + static_cast<long>(i), snaps[i]) != snaps.begin() + static_cast<long>(i))
            if (++repeats == 5) {
                fifth = i;
                break;
            }
    }
    EXPECT_EQ(repeats, 5);
    EXPECT_EQ(fifth, snaps.size() - 1);
    EXPECT_EQ(s.state.LatestStep(), snaps.size());
    // The contact really went both ways.
    bool opened = false;
    for (std::uint32_t step = 0; step <= s.state.LatestStep(); ++step) opened |= b->GetStateAt(step) == 0;
    EXPECT_TRUE(opened);
}

TEST(OnRun, RunsThroughShortChainsAndStopsBeforeLongPauses) {
    Simulation s;
    Latch c(s);
    c.source->RequestSourceSwitch(nullptr);
    OnRun(s.state, s.window); // the 1 s switch delay is the first step
    EXPECT_EQ(s.state.LatestStep(), 1u);
    EXPECT_EQ(c.source->on, 1);

    c.pb1->ApplyKeepTypeCellClick(nullptr);
    OnRun(s.state, s.window); // 1.0 s, then the chain 0.01 s apart, up to the 0.46 s pause
    EXPECT_EQ(s.state.LatestStep(), 6u);
    EXPECT_EQ(c.k1->GetState(), 1);
    OnRun(s.state, s.window); // the 0.46 s step; then 1.53 s follows
    EXPECT_EQ(s.state.LatestStep(), 7u);
    EXPECT_NEAR(s.state.stepHistory[7], 0.46, 1e-9);
    OnRun(s.state, s.window);
    EXPECT_EQ(s.state.LatestStep(), 9u);
    EXPECT_EQ(c.l1->GetState(), 1);
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1, 6, 7, 9}));
    EXPECT_EQ(s.state.busy, 0);
    EXPECT_TRUE(s.window.IsControlEnabled(runctl::kTimeChartButton));
}

TEST(OnRun, NothingPendingTakesNoStepAndRecordsTheLatestStep) {
    Simulation s;
    Latch c(s);
    c.source->RequestSourceSwitch(nullptr);
    StepForward(s.state, s.window, -1); // step 1, not recorded as a stop
    ASSERT_EQ(Stops(s.state), (std::vector<int>{0}));
    const int clears = s.window.magentaClears;
    OnRun(s.state, s.window);
    EXPECT_EQ(s.state.LatestStep(), 1u);
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1}));
    EXPECT_GT(s.window.magentaClears, clears);
    // Run stays disabled: nothing is pending at the latest step.
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kRunButton));
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kRunForwardButton));
}

TEST(StepForward, IntervalRoundingBelowOneHundredthStillMakesAStep) {
    Simulation s;
    Latch c(s);
    c.source->RequestSourceSwitch(nullptr);
    StepForward(s.state, s.window, 0.004);
    EXPECT_EQ(s.state.LatestStep(), 1u);
    EXPECT_DOUBLE_EQ(s.state.stepHistory[1], 0.004);
    EXPECT_EQ(c.source->sinceSwitchRequest, 0.0); // no time passed
    EXPECT_TRUE(s.state.operationLog.empty());     // logged once time moves
    StepForward(s.state, s.window, -1);
    EXPECT_EQ(c.source->on, 1);
    EXPECT_EQ(s.state.operationLog.size(), 1u);
}

// A latch run to its end: stops at 0, 1, 6, 7, 9, 15.
class StepMoves : public ::testing::Test {
protected:
    void SetUp() override {
        c = std::make_unique<Latch>(s);
        c->source->RequestSourceSwitch(nullptr);
        OnRunForward(s.state, s.window);
        c->pb1->ApplyKeepTypeCellClick(nullptr);
        OnRunForward(s.state, s.window);
        c->pb2->ApplyKeepTypeCellClick(nullptr);
        OnRunForward(s.state, s.window);
        ASSERT_EQ(s.state.LatestStep(), 15u);
    }
    Simulation s;
    std::unique_ptr<Latch> c;
};

TEST_F(StepMoves, StepBackLandsOnStopPointsAndShowsEarlierStates) {
    const std::vector<std::uint32_t> expected{9, 7, 6, 1, 0, 0};
    for (std::uint32_t want : expected) {
        OnStepBack(s.state, s.window);
        EXPECT_EQ(g_currentStep, want);
    }
    // The histories give the states of the steps shown.
    EXPECT_EQ(c->k1->GetStateAt(9), 1);
    EXPECT_EQ(c->l1->GetStateAt(9), 1);
    EXPECT_EQ(c->l1->GetStateAt(7), 0);
    EXPECT_EQ(c->k1->GetStateAt(1), 0);
    EXPECT_EQ(c->source->GetStateAt(0), 0);
    EXPECT_EQ(c->source->GetStateAt(1), 1);
    EXPECT_EQ(s.state.stepHistory.size(), 16u); // nothing recomputed
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kStepBackButton));
    EXPECT_TRUE(s.window.IsControlEnabled(runctl::kRunButton));
}

TEST_F(StepMoves, StepModeStepsBackOneAtATime) {
    s.state.stepMode = 1;
    OnStepBack(s.state, s.window);
    EXPECT_EQ(g_currentStep, 14u);
    EXPECT_EQ(g_previousStep, 15u);
    OnStepBack(s.state, s.window);
    EXPECT_EQ(g_currentStep, 13u);
}

TEST_F(StepMoves, RunWhileReplayingMovesToTheNextStopWithoutRecomputing) {
    OnStepBack(s.state, s.window);
    OnStepBack(s.state, s.window);
    ASSERT_EQ(g_currentStep, 7u);
    OnRun(s.state, s.window);
    EXPECT_EQ(g_currentStep, 9u);
    OnRun(s.state, s.window);
    EXPECT_EQ(g_currentStep, 15u);
    EXPECT_EQ(s.state.stepHistory.size(), 16u);
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1, 6, 7, 9, 15}));
    // Step mode: one step at a time.
    OnStepBack(s.state, s.window);
    s.state.stepMode = 1;
    OnRun(s.state, s.window);
    EXPECT_EQ(g_currentStep, 10u);
}

TEST_F(StepMoves, LeavingStepModeReplaysOnToTheNextStop) {
    s.state.stepMode = 1;
    OnStepBack(s.state, s.window);
    OnStepBack(s.state, s.window);
    OnStepBack(s.state, s.window);
    ASSERT_EQ(g_currentStep, 12u);
    s.window.EnableControl(runctl::kRunButton, true);
    OnStepMode(s.state, s.window, false);
    EXPECT_EQ(s.state.stepMode, 0);
    EXPECT_EQ(g_currentStep, 15u);
}

TEST_F(StepMoves, ResetShowsStepZeroAndKeepsTheSteps) {
    OnReset(s.state, s.window);
    EXPECT_EQ(g_currentStep, 0u);
    EXPECT_EQ(g_previousStep, 15u);
    EXPECT_EQ(s.state.stepHistory.size(), 16u);
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kResetButton));
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kStepBackButton));
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kRunWaitButton)); // only at the latest step
    EXPECT_TRUE(s.window.IsControlEnabled(runctl::kRunForwardButton));
    // Replaying from 0 goes to the first stop point.
    OnRun(s.state, s.window);
    EXPECT_EQ(g_currentStep, 1u);
    ASSERT_FALSE(s.window.moves.empty());
    EXPECT_EQ(s.window.moves.back(), std::make_pair(0u, 1u));
}

TEST_F(StepMoves, ClearAllDiscardsTheStepsAndPutsEverythingBack) {
    ASSERT_FALSE(s.state.operationLog.empty());
    const std::vector<std::int32_t> initialCounts = g_rowStateTable->initial;
    OnClearAll(s.state, s.window);
    EXPECT_EQ(g_currentStep, 0u);
    EXPECT_EQ(s.state.stepHistory, (std::vector<double>{0.0}));
    EXPECT_EQ(Stops(s.state), (std::vector<int>{0}));
    EXPECT_TRUE(s.state.operationLog.empty());
    EXPECT_TRUE(s.state.eventQueue.empty());
    EXPECT_EQ(c->source->on, 0);
    EXPECT_EQ(c->source->history.size(), 1u);
    EXPECT_EQ(c->k1->history.size(), 1u);
    EXPECT_EQ(c->pb2->phase, 4); // a break button rests closed
    EXPECT_EQ(c->pb2->GetState(), 1);
    EXPECT_EQ(g_rowStateTable->current, initialCounts);
    EXPECT_FALSE(s.window.IsControlEnabled(runctl::kTimeChartButton));
    EXPECT_EQ(s.window.watchListEmptied, 1);

    // The same operations run the same way again.
    c->source->RequestSourceSwitch(nullptr);
    OnRunForward(s.state, s.window);
    c->pb1->ApplyKeepTypeCellClick(nullptr);
    OnRunForward(s.state, s.window);
    EXPECT_EQ(s.state.LatestStep(), 9u);
    EXPECT_EQ(c->l1->GetState(), 1);
}

// Whatever way the display reaches a step, the state cells of the coils and
// contacts show their states at that step. A Run in step mode computes
// several steps (the grid then holds the latest one's states) and shows only
// the first of them; then the display walks back and forth over the steps.
TEST(StepModeDisplay, CellsShowTheStatesOfTheStepShown) {
    enginetest::GridPage page(14, 6);
    Simulation s;
    Latch c(s, page.grid.get());
    CSpreadSheet* grid = page.grid.get();
    c.source->RequestSourceSwitch(grid);
    OnRunForward(s.state, s.window);
    c.pb1->ApplyKeepTypeCellClick(grid);
    s.state.stepMode = 1;

    struct Shown {
        CSymbolState* element;
        CellKey cell;
        bool coil;
    };
    const std::vector<Shown> shown{{c.k1, CellKey{2, 0}, true},  {c.k1a, CellKey{0, 1}, false},
                                   {c.k1b, CellKey{0, 2}, false}, {c.t1, CellKey{1, 2}, true},
                                   {c.t1a, CellKey{0, 3}, false}};
    auto expectShownStates = [&](const char* how) {
        for (const Shown& e : shown) {
            const std::uint8_t on = e.element->GetStateAt(g_currentStep);
            const int word = e.coil ? (on ? kStateOn : kStateOff) : (on ? kStateClose : kStateOpen);
            EXPECT_EQ(page.State(e.cell), StateWord(word))
                << how << ": " << e.element->name << " at step " << g_currentStep;
        }
    };

    const std::uint32_t start = g_currentStep;
    OnRun(s.state, s.window);
    ASSERT_GT(s.state.LatestStep(), start + 1); // more steps computed than shown
    ASSERT_EQ(g_currentStep, start + 1);
    expectShownStates("after the run");
    // K1 pulled in after the step shown: its cells must not show it yet.
    ASSERT_NE(c.k1->GetStateAt(g_currentStep), c.k1->GetStateAt(s.state.LatestStep()));

    while (!s.state.AtLatestStep()) {
        OnRun(s.state, s.window);
        expectShownStates("one step on");
    }
    OnRunForward(s.state, s.window);
    while (g_currentStep > 0) {
        OnStepBack(s.state, s.window);
        expectShownStates("one step back");
    }
}

// The run's state as the host's "run-state" line prints it: the steps shown
// and latest with their times, the stop points, and how the last run ended.
TEST(RunStateText, TellsTheStepsTheStopPointsAndHowTheLastRunEnded) {
    Simulation s;
    Latch c(s);
    EXPECT_EQ(DescribeRunState(s.state),
              "shown step 0 at 0.00 s, latest step 0 at 0.00 s; stop points 0; no run yet");
    c.source->RequestSourceSwitch(nullptr);
    OnRun(s.state, s.window);
    EXPECT_EQ(DescribeRunState(s.state),
              "shown step 1 at 1.00 s, latest step 1 at 1.00 s; stop points 0, 1; the last run ended stable (nothing "
              "pending)");
    c.pb1->ApplyKeepTypeCellClick(nullptr);
    OnRun(s.state, s.window);
    EXPECT_NE(DescribeRunState(s.state).find("the last run ended at a stop point"), std::string::npos)
        << DescribeRunState(s.state);
    OnStepBack(s.state, s.window);
    EXPECT_EQ(DescribeRunState(s.state).rfind("shown step 1 at 1.00 s, latest step ", 0), 0u)
        << DescribeRunState(s.state);
}

TEST(StepControls, IntervalTextAndButtons) {
    Simulation s;
    Latch c(s);
    c.pb1->ApplyKeepTypeCellClick(nullptr);
    UpdateStepControls(s.state, s.window);
    const std::string unit = LoadResourceText(kSecondsUnitText);
    EXPECT_EQ(s.window.texts[runctl::kIntervalText], "1.0" + unit);
    EXPECT_TRUE(s.window.IsControlEnabled(runctl::kRunButton));
    EXPECT_EQ(FormatNextInterval(0.01), "0.01" + unit);
    EXPECT_EQ(FormatNextInterval(0.02), "0.0" + unit);
    EXPECT_EQ(FormatNextInterval(-1), "0.0" + unit);
    EXPECT_EQ(FormatNextInterval(0.46), "0.5" + unit);
    // Asked again and in turn, each value keeps its own text.
    const std::pair<double, const char*> asked[] = {{0.46, "0.5"}, {0.46, "0.5"}, {0.01, "0.01"},
                                                   {0.46, "0.5"}, {0.0, "0.0"},
                                                   {0.01, "0.01"}, {0.01, "0.01"}, {2.25, "2.2"}};
    for (const auto& [value, text] : asked) EXPECT_EQ(FormatNextInterval(value), text + unit) << value;
}

// Esc during a run, answered Yes, has the host close the simulator at once;
// the busy flag and the grid's redraw come back on the way out, so that the
// close (refused while busy) closes the window.
TEST(OnRun, EscapeAnsweredYesClosesWithBusyAndRedrawRestored) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        enginetest::GridPage page(11, 5);
        Simulation s;
        Latch c(s, page.grid.get());
        s.window.hwnd = GetParent(page.hwnd());
        SetActiveWindow(s.window.hwnd);
        page.grid->SetRedraw(true);
        c.source->RequestSourceSwitch(page.grid.get());
        OnRunForward(s.state, s.window);
        c.pb1->ApplyKeepTypeCellClick(page.grid.get());

        xq::ScriptedUser user;
        xq::UserAnswer answer;
        answer.code = yes ? IDYES : IDNO;
        // No is asked again before every further step: 3, 4, 5, 6.
        for (int i = 0; i < (yes ? 1 : 5); ++i) user.expect(xq::UserRequestKind::MessageBox, "", answer);
        xq::gui::SetKeyDown(VK_ESCAPE, true);
        {
            xq::ScopedHostUser scope(user);
            OnRun(s.state, s.window);
        }
        xq::gui::ReleaseAllKeys();
        EXPECT_TRUE(user.done());
        EXPECT_EQ(s.state.busy, 0);
        EXPECT_NE(SSGetBool(page.hwnd(), 8), FALSE);
        EXPECT_EQ(s.window.closeRequests, yes ? 1 : 0);
        // Yes ends the run after its first step; No lets it run to the pause.
        EXPECT_EQ(s.state.LatestStep(), yes ? 2u : 6u);
    }
}

// An element that changes its state at given times, keeping its elapsed time
// rounded as every element does: the time left to its next change is a
// difference of rounded times, which is seldom exactly the decimal value.
class ScheduledChanges : public CSymbolState {
public:
    explicit ScheduledChanges(std::vector<double> times)
        : CSymbolState("X", enginetest::KeyOf(900), kKindIOTerm), times_(std::move(times)) {}
    void AdvanceTime(double dt) override { elapsed = round2(elapsed + dt); }
    void Evaluate(CSpreadSheet*) override {
        for (; next_ < times_.size() && round2(times_[next_]) <= elapsed; ++next_) state_ ^= 1;
    }
    double TimeToNextEvent() const override {
        return next_ < times_.size() ? round2(times_[next_]) - elapsed : -1.0;
    }
    std::uint8_t GetState() const override { return state_; }

private:
    std::vector<double> times_;
    std::size_t next_ = 0;
    std::uint8_t state_ = 0;
};

ScheduledChanges* AddScheduled(Simulation& s, std::vector<double> times) {
    auto* element = new ScheduledChanges(std::move(times));
    s.state.elements.push_back(element);
    s.Start();
    return element;
}

// Two changes 0.02 s apart: Run steps on through a pause of exactly 0.02 s,
// run until stable records a stop point before it, whatever the rounding
// noise of the time left (just below or just above 0.02).
TEST(RunThreshold, PauseOfExactlyTwoHundredthsIsTheSameEverywhere) {
    const std::pair<double, double> cases[] = {
        {0.01, 0.03}, {0.03, 0.05}, {0.06, 0.08}, {0.07, 0.09}, {0.48, 0.50}, {0.98, 1.00}, {1.21, 1.23},
    };
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(std::to_string(first) + " " + std::to_string(second));
        {
            Simulation s;
            AddScheduled(s, {first, second});
            OnRun(s.state, s.window);
            EXPECT_EQ(s.state.LatestStep(), 2u);
            EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 2}));
        }
        {
            Simulation s;
            AddScheduled(s, {first, second});
            OnRunForward(s.state, s.window);
            EXPECT_EQ(s.state.LatestStep(), 2u);
            EXPECT_EQ(Stops(s.state), (std::vector<int>{0, 1, 2}));
        }
    }
}

// While replaying, the interval shown is the next one longer than 0.02 s; a
// step of 0.02 s is not longer. Its text is that of 0.02 however it was
// rounded.
TEST(RunThreshold, IntervalShownSkipsStepsOfTwoHundredths) {
    Simulation s;
    AddScheduled(s, {0.03, 0.05, 0.5});
    OnRunForward(s.state, s.window);
    ASSERT_EQ(Stops(s.state), (std::vector<int>{0, 1, 2, 3}));
    OnStepBack(s.state, s.window);
    OnStepBack(s.state, s.window);
    ASSERT_EQ(g_currentStep, 1u);
    const std::string unit = LoadResourceText(kSecondsUnitText);
    EXPECT_EQ(s.window.texts[runctl::kIntervalText], "0.5" + unit);
    EXPECT_EQ(FormatNextInterval(0.03 - 0.01), FormatNextInterval(0.02));
    EXPECT_EQ(FormatNextInterval(0.05 - 0.03), FormatNextInterval(0.02));
}

} // namespace
