// Keep relays (a SET and a RESET half, each fed through its own limit switch)
// and push buttons (make and break, with separate contacts) over simulated
// time.

#include "trace_circuit.h"

#include <gtest/gtest.h>

namespace {

// The two halves are separate elements sharing one name and one latch. Each run drives a limit
// switch to rest and lets the relay and its contacts settle, so the rows show the lag from feed to
// latch to contacts.
TEST(KeepRelayTrace, SetLatchesAndResetReleasesTheContacts) {
    Circuit c;
    CButtonCoil* ls1 = c.Add<CButtonCoil>("LS1", true, true, kButtonAsContact);
    CKeepCoil* set = c.Add<CKeepCoil>("KR1", true);
    CButtonCoil* ls2 = c.Add<CButtonCoil>("LS2", true, true, kButtonAsContact);
    CKeepCoil* reset = c.Add<CKeepCoil>("KR1", false);
    // The link is needed in both directions here: the RESET half answers for its state through its
    // partner, and without one it reports ON whatever happens, as the next test shows.
    set->partner = reset;
    reset->partner = set;
    // The second argument picks the form: 1 gives a contact that is open while the relay is reset,
    // 0 one that is closed. Both halves are passed because the state they follow is decided by the
    // pair.
    CCont* a = c.AddContact("KR1", 1, set, reset);
    CCont* b = c.AddContact("KR1", 0, set, reset);
    c.Route({ls1, set});
    c.Route({ls2, reset});
    c.Route({a});
    c.Route({b});
    c.Start();
    c.PowerOn();
    Trace trace;
    // The lambda reads g_currentStep when called, so it must run after a step has been made; each
    // row then shows the phases and states belonging to that same step.
    auto record = [&] {
        trace.Row(std::to_string(g_currentStep) + " " + Fixed2(c.time) + " | S " + std::to_string(set->phase) + " R " +
                  std::to_string(reset->phase) + " latched=" + std::to_string(set->latched) + " S:" +
                  Word(set->GetStateAt(g_currentStep), false) + " R:" + Word(reset->GetStateAt(g_currentStep), false) +
                  " | a " + Word(a->GetState(), true) + " b " + Word(b->GetState(), true));
    };
    // StepToNext returns false once nothing is pending, so each run ends at rest and the next
    // click starts from the time of the last row.
    auto run = [&] {
        while (c.StepToNext()) record();
    };
    // The switch needs 1.0 s to close, from 1.00 to 2.00. The latch is set one 0.01 step later at
    // 2.01, and the contacts follow at 2.02.
    ls1->ApplyKeepTypeCellClick(nullptr); // SET fed
    run();
    // Opening takes 0.5 s, from 2.02 to 2.52. That row differs from the one before only in step
    // and time, which proves that losing the feed does not unlatch the relay.
    ls1->ApplyKeepTypeCellClick(nullptr); // SET released: the relay stays set
    run();
    // The switch closes at 2.52 + 1.0 = 3.52 and the RESET half enters phase 0. At 3.53 the latch
    // is cleared and it is the SET half that passes through phase 2, so a reset also moves the
    // partner's phase.
    ls2->ApplyKeepTypeCellClick(nullptr); // RESET fed
    run();
    EXPECT_EQ(trace.Text(), Rows({
                                "2 2.00 | S 0 R 5 latched=0 S:OFF R:ON | a OPEN b CLOSE",
                                "3 2.01 | S 2 R 5 latched=1 S:ON R:OFF | a OPEN b CLOSE",
                                "4 2.02 | S 5 R 5 latched=1 S:ON R:OFF | a CLOSE b OPEN",
                                "5 2.52 | S 5 R 5 latched=1 S:ON R:OFF | a CLOSE b OPEN",
                                "6 3.52 | S 5 R 0 latched=1 S:ON R:OFF | a CLOSE b OPEN",
                                "7 3.53 | S 2 R 5 latched=0 S:OFF R:ON | a CLOSE b OPEN",
                                "8 3.54 | S 5 R 5 latched=0 S:OFF R:ON | a OPEN b CLOSE",
                            }));
    // Only the SET half keeps a history; the RESET half reads it inverted.
    EXPECT_EQ(set->keepHistory.size(), 3u);
    EXPECT_TRUE(reset->HasStateChanges());
    EXPECT_EQ(set->GetState(), 0);
    EXPECT_EQ(reset->GetState(), 1);
    // The latch changes at steps 3 and 7, so the times are 2.01 and 3.53, and the RESET half gives
    // the same times with the words swapped.
    EXPECT_EQ(set->FormatHistory(c.intervals, {}, true), "0.00,OFF\t2.01,ON\t3.53,OFF");
    EXPECT_EQ(reset->FormatHistory(c.intervals, {}, true), "0.00,ON\t2.01,OFF\t3.53,ON");
    // With a list of steps only those are sampled: the changes of steps 3 and 7 are first seen at
    // steps 4 and 8, hence 2.02 and 3.54 instead of 2.01 and 3.53.
    EXPECT_EQ(reset->FormatHistory(c.intervals, {0, 4, 8}, false), "0.00,ON\t2.02,OFF\t3.54,ON");
}

TEST(KeepRelayTrace, ResetHalfWithoutPartnerIsOnAndDoesNothing) {
    CKeepCoil reset("KR1", SymKey{}, false);
    EXPECT_EQ(reset.GetState(), 1);
    EXPECT_EQ(reset.GetStateAt(0), 1);
    EXPECT_FALSE(reset.HasStateChanges());
    reset.SetState(1);
    // Evaluating twice gives a phase change begun in the first pass the chance to show in the
    // second; the half must stay in phase 5 with no event ahead.
    reset.Evaluate(nullptr);
    reset.Evaluate(nullptr);
    EXPECT_EQ(reset.phase, 5);
    EXPECT_LE(reset.TimeToNextEvent(), 0);
}

TEST(KeepRelayTime, TimeToNextEventByPhase) {
    CKeepCoil k("KR1", SymKey{}, true);
    k.onDelay = 0.3;
    k.offDelay = 0.7;
    // Phases 0 and 1 last one 0.01 step. Phase 2 counts down onDelay (0.3 - 0.1 = 0.2) and phase 3
    // offDelay (0.7 - 0.1 = 0.6). Phases 4 and 5 are at rest, where -1 means that no event is due.
    const std::pair<int, double> cases[] = {{0, 0.01}, {1, 0.01}, {2, 0.2}, {3, 0.6}, {4, -1}, {5, -1}};
    for (const auto& [phase, expected] : cases) {
        k.phase = phase;
        k.elapsed = phase >= 2 ? 0.1 : 0;
        EXPECT_DOUBLE_EQ(k.TimeToNextEvent(), expected) << "phase " << phase;
    }
}

// ------------------------------------------------------------ push buttons

struct ButtonCircuit : TracedCircuit {
    // Builds the circuit up to power on, which is step 1 at 1.00, so a test's first Record shows
    // the button at rest. The parameter chooses a make or a break button; the contacts a and b are
    // the same for both.
    explicit ButtonCircuit(bool make) {
        pb = c.Add<CButtonCoil>("PB1", make, false, kButtonWithContacts);
        a = c.AddContact("PB1", 1, pb);
        b = c.AddContact("PB1", 0, pb);
        c.Route({pb}); // the actuator's own row
        c.Route({a});
        c.Route({b});
        c.Start();
        c.PowerOn();
    }
    void Record() override {
        trace.Row(StepAndTime() + " | PB " + std::to_string(pb->phase) + " " + Word(pb->GetState(), true) + " | a " +
                  Word(a->GetState(), true) + " b " + Word(b->GetState(), true));
    }

    CButtonCoil* pb = nullptr;
    CCont* a = nullptr;
    CCont* b = nullptr;
};

// The press runs from 1.00 to 2.00, and the contacts follow at 2.01. Only then does the return
// delay start, so the button opens at 2.01 + 0.5 = 2.51 and the contacts drop back at 2.52.
TEST(PushButtonTrace, MakeButtonClosesAfterOneSecondAndReopensHalfASecondLater) {
    ButtonCircuit t(true);
    EXPECT_DOUBLE_EQ(t.pb->onDelay, 1.0);
    EXPECT_DOUBLE_EQ(t.pb->offDelay, 0.5);
    // The rest row has to be written by hand before the click, because Run adds rows only for the
    // steps it makes.
    t.Record();
    t.pb->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | PB 5 OPEN | a OPEN b CLOSE",
                                  "2 2.00 | PB 0 CLOSE | a OPEN b CLOSE",
                                  "3 2.01 | PB 3 CLOSE | a CLOSE b OPEN",
                                  "4 2.51 | PB 1 OPEN | a CLOSE b OPEN",
                                  "5 2.52 | PB 5 OPEN | a OPEN b CLOSE",
                              }));
}

TEST(PushButtonTrace, BreakButtonOpensAfterOneSecondAndClosesHalfASecondLater) {
    ButtonCircuit t(false);
    EXPECT_DOUBLE_EQ(t.pb->onDelay, 0.5);
    EXPECT_DOUBLE_EQ(t.pb->offDelay, 1.0);
    t.Record();
    t.pb->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | PB 4 CLOSE | a OPEN b CLOSE",
                                  "2 2.00 | PB 1 OPEN | a OPEN b CLOSE",
                                  "3 2.01 | PB 2 OPEN | a CLOSE b OPEN",
                                  "4 2.51 | PB 0 CLOSE | a CLOSE b OPEN",
                                  "5 2.52 | PB 4 CLOSE | a OPEN b CLOSE",
                              }));
}

// A forced operation takes 0.5 s each way, from 1.00 to 1.50 and on to 2.00. The contacts change
// in the same step as the button, without the extra 0.01 step of a click.
TEST(PushButtonTrace, KeptClosedAndRestoredCommitsAtTheNextEvaluation) {
    ButtonCircuit t(true);
    t.pb->RequestOperation(nullptr, kOpKeepClosed, false);
    EXPECT_DOUBLE_EQ(t.pb->TimeToNextEvent(), 0.5);
    t.Run();
    t.pb->RequestOperation(nullptr, kOpRestore, false);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 1.50 | PB 4 CLOSE | a CLOSE b OPEN",
                                  "3 2.00 | PB 5 OPEN | a OPEN b CLOSE",
                              }));
    EXPECT_EQ(RecordAtStep(t.pb->history, 2)->code, kOpKeepClosed);
    EXPECT_EQ(RecordAtStep(t.pb->history, 3)->code, kOpRestore);
}

TEST(PushButtonTrace, ButtonDrawnAsContactConductsItsRouteWhileClosed) {
    Circuit c;
    CButtonCoil* pb = c.Add<CButtonCoil>("PB1", true, false, kButtonAsContact);
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({pb, k});
    c.Start();
    // The table counts the elements blocking a route, so 0 means that it conducts; the open button
    // alone makes it 1.
    EXPECT_EQ(c.table.current[0], 1); // open at rest
    c.PowerOn();
    pb->ApplyKeepTypeCellClick(nullptr);
    Trace trace;
    while (c.StepToNext())
        trace.Row(std::to_string(g_currentStep) + " " + Fixed2(c.time) + " PB " + std::to_string(pb->phase) +
                  " count=" + std::to_string(c.table.current[0]) + " K " + std::to_string(k->phase));
    // Drawn as a contact, the button goes straight to phase 3 at 2.00, so its return ends at 2.50
    // and not 2.51 as with separate contacts. The coil reacts one step after each change of the
    // count, at 2.01 and 2.51.
    EXPECT_EQ(trace.Text(), Rows({
                                "2 2.00 PB 3 count=0 K 0",
                                "3 2.01 PB 3 count=0 K 4",
                                "4 2.50 PB 5 count=1 K 1",
                                "5 2.51 PB 5 count=1 K 5",
                            }));
}

TEST(PushButtonClick, SecondClickBeforeTimeMovesLeavesItAsItWas) {
    struct Case {
        bool make;
        int rest;
        int moving;
    };
    // A make button rests open in phase 5 and closes through phase 2; a break button rests closed
    // in phase 4 and opens through phase 3.
    for (const Case& kase : {Case{true, 5, 2}, Case{false, 4, 3}}) {
        CButtonCoil pb("PB1", SymKey{}, kase.make, false, kButtonWithContacts);
        ASSERT_EQ(pb.phase, kase.rest);
        pb.ApplyKeepTypeCellClick(nullptr);
        EXPECT_EQ(pb.phase, kase.moving);
        pb.ApplyKeepTypeCellClick(nullptr);
        EXPECT_EQ(pb.phase, kase.rest);
        // Once time has moved the second click is too late.
        pb.ApplyKeepTypeCellClick(nullptr);
        // Even 0.01 s of elapsed time commits the move, so the click after it must leave the
        // moving phase alone.
        pb.AdvanceTime(0.01);
        pb.ApplyKeepTypeCellClick(nullptr);
        EXPECT_EQ(pb.phase, kase.moving);
    }
}

TEST(PushButtonClick, ClickIsIgnoredWhileAnOperationIsInForceAndReachesLinkedElements) {
    CButtonCoil pb("PB1", SymKey{}, true, false, kButtonAsContact);
    CButtonCoil twin("PB1", SymKey{}, true, false, kButtonAsContact);
    // The link goes one way, from pb to twin, so a click on pb has to be handed on even when pb
    // itself ignores it.
    pb.linked.push_back(&twin);
    pb.RequestOperation(nullptr, kOpKeepOpen, false);
    pb.ApplyKeepTypeCellClick(nullptr);
    EXPECT_EQ(pb.phase, 5);  // its code is 2
    EXPECT_EQ(twin.phase, 2); // the linked one is free
    // A request is refused while the button moves.
    twin.RequestOperation(nullptr, kOpKeepClosed, false);
    // A refused request leaves the operation at kOpRestore and is marked by noRequest being 1.
    EXPECT_EQ(twin.op, kOpRestore);
    EXPECT_EQ(twin.noRequest, 1);
}

TEST(PushButtonDelays, ConstructorDelaysBySubKindAndForm) {
    struct Case {
        bool make;
        std::int32_t subKind;
        int phase;
        double on, off;
    };
    // For most kinds the press takes 1.0 s and the return 0.5 s, so a make button has 1.0 as
    // onDelay and a break button has it as offDelay. The liquid level kind takes 1.0 s both ways,
    // so its form makes no difference.
    const Case cases[] = {
        {true, kButtonWithContacts, 5, 1.0, 0.5}, {false, kButtonWithContacts, 4, 0.5, 1.0},
        {true, kButtonLiquidLevel, 5, 1.0, 1.0},  {false, kButtonLiquidLevel, 4, 1.0, 1.0},
        {true, kButtonBreakerAux, 5, 1.0, 0.5},   {false, kButtonBreakerAlarm, 4, 0.5, 1.0},
    };
    for (const Case& kase : cases) {
        CButtonCoil pb("X", SymKey{}, kase.make, false, kase.subKind);
        EXPECT_EQ(pb.phase, kase.phase);
        EXPECT_DOUBLE_EQ(pb.onDelay, kase.on) << kase.subKind << " " << kase.make;
        EXPECT_DOUBLE_EQ(pb.offDelay, kase.off) << kase.subKind << " " << kase.make;
        EXPECT_EQ(pb.GetState(), kase.make ? 0 : 1);
        EXPECT_EQ(pb.kind, kKindButton);
    }
}

TEST(PushButtonPending, OperationTextsOfAMoveAndOfARequest) {
    CButtonCoil pb("PB1", SymKey{}, true, false, kButtonWithContacts);
    std::string kind, text;
    EXPECT_FALSE(pb.GetPendingOperationText(kind, text));
    pb.ApplyKeepTypeCellClick(nullptr);
    ASSERT_TRUE(pb.GetPendingOperationText(kind, text));
    EXPECT_EQ(text, "CLOSE");
    // The text is offered only until time moves, so one press is not reported again at later
    // steps.
    pb.AdvanceTime(0.01);
    EXPECT_FALSE(pb.GetPendingOperationText(kind, text));

    CButtonCoil ls("LS1", SymKey{}, true, true, kButtonAsContact);
    // Phase 3 counts as an operation here because the switch holds its position and must be
    // clicked to open; for the momentary make button further down the same phase is only the
    // return.
    ls.phase = 3; // a held limit switch being opened
    ASSERT_TRUE(ls.GetPendingOperationText(kind, text));
    EXPECT_EQ(text, "OPEN");

    // A momentary break button: its press opens it and is logged as such;
    // its return to rest closes it again and is not an operation.
    CButtonCoil stop("PB3", SymKey{}, false, false, kButtonWithContacts);
    ASSERT_EQ(stop.phase, 4);
    stop.ApplyKeepTypeCellClick(nullptr);
    ASSERT_EQ(stop.phase, 3);
    ASSERT_TRUE(stop.GetPendingOperationText(kind, text));
    EXPECT_EQ(text, "OPEN");
    stop.phase = 2; // returning to rest
    // Elapsed time is put back to zero so that the refusal below can come only from the phase, not
    // from a move already under way.
    stop.elapsed = 0.0;
    EXPECT_FALSE(stop.GetPendingOperationText(kind, text));

    // The make button's return is not logged either.
    CButtonCoil start("PB4", SymKey{}, true, false, kButtonWithContacts);
    start.phase = 3;
    EXPECT_FALSE(start.GetPendingOperationText(kind, text));

    CButtonCoil forced("PB2", SymKey{}, true, false, kButtonWithContacts);
    // A forced operation is reported with its own wording, which says that the button is kept
    // OPEN, unlike the plain OPEN of a click.
    forced.RequestOperation(nullptr, kOpKeepOpen, false);
    ASSERT_TRUE(forced.GetPendingOperationText(kind, text));
    EXPECT_EQ(text, "OPENのまま維持");
}

} // namespace
