// Relay coils over simulated time: a plain coil with a make and a break
// contact, on-delay and off-delay timers, a contact whose own delay is longer
// than its coil's, and the user's requests on a coil. Each circuit is a limit
// switch (drawn as a contact, it stays where it is put) feeding the coil, the
// contacts on routes of their own, and one source switched on first.

#include "trace_circuit.h"

#include <gtest/gtest.h>

namespace {

// Limit switch -> coil K; make contact a and break contact b of K.
struct CoilCircuit : RelayCircuit {
    using RelayCircuit::RelayCircuit;
    // step time | coil phase, input, word recorded at the step | contacts
    void Record() override {
        trace.Row(StepAndTime() + " | K " + std::to_string(k->phase) + " in=" + std::to_string(k->energised) + " " +
                  Word(k->GetStateAt(g_currentStep), false) + " | a " + Word(a->GetState(), true) + " b " +
                  Word(b->GetState(), true));
    }
};

TEST(CoilTrace, PlainCoilSwitchesItsContactsOneStepAfterShowingOn) {
    CoilCircuit t;
    EXPECT_EQ(t.c.source.on, 1);
    t.Record();
    t.ls->ApplyKeepTypeCellClick(nullptr); // close the limit switch
    t.Run();
    t.ls->ApplyKeepTypeCellClick(nullptr); // open it again
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | K 5 in=0 OFF | a OPEN b CLOSE",
                                  // the switch closes 1.0 s later: the route conducts
                                  "2 2.00 | K 0 in=1 OFF | a OPEN b CLOSE",
                                  "3 2.01 | K 2 in=1 ON | a OPEN b CLOSE",
                                  "4 2.02 | K 4 in=1 ON | a CLOSE b OPEN",
                                  // it opens 0.5 s after the second click
                                  "5 2.52 | K 1 in=0 ON | a CLOSE b OPEN",
                                  "6 2.53 | K 3 in=0 OFF | a CLOSE b OPEN",
                                  "7 2.54 | K 5 in=0 OFF | a OPEN b CLOSE",
                              }));
    // The contacts keep their routes' counts: a's route conducts again only
    // while a is closed, b's while b is.
    EXPECT_EQ(t.c.table.current, (std::vector<std::int32_t>{1, 1, 0}));
}

TEST(CoilTrace, CoilWithoutContactsGoesStraightToRestingPhases) {
    Circuit c;
    CButtonCoil* ls = c.Add<CButtonCoil>("LS1", true, true, kButtonAsContact);
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({ls, k});
    c.Start();
    c.PowerOn();
    Trace trace;
    auto record = [&] {
        trace.Row(std::to_string(g_currentStep) + " " + Fixed2(c.time) + " K " + std::to_string(k->phase) + " " +
                  Word(k->GetStateAt(g_currentStep), false));
    };
    ls->ApplyKeepTypeCellClick(nullptr);
    while (c.StepToNext()) record();
    ls->ApplyKeepTypeCellClick(nullptr);
    while (c.StepToNext()) record();
    EXPECT_EQ(trace.Text(), Rows({
                                "2 2.00 K 0 OFF",
                                "3 2.01 K 4 ON", // ON shown one step after the energising step
                                "4 2.51 K 1 ON",
                                "5 2.52 K 5 OFF",
                            }));
}

TEST(CoilTrace, OnDelayTimerClosesItsContactsAfterTheDelay) {
    CoilCircuit t(2.0, 0.01, 2.0, 0); // SETTING1 "2": the contacts take the coil's delays
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 2.00 | K 0 in=1 OFF | a OPEN b CLOSE",
                                  "3 2.01 | K 2 in=1 ON | a OPEN b CLOSE",
                                  "4 4.01 | K 4 in=1 ON | a CLOSE b OPEN",
                                  "5 4.51 | K 1 in=0 ON | a CLOSE b OPEN",
                                  "6 4.52 | K 3 in=0 OFF | a CLOSE b OPEN",
                                  "7 4.53 | K 5 in=0 OFF | a OPEN b CLOSE",
                              }));
}

TEST(CoilTrace, OnDelayTimerReleasedDuringItsDelayReturnsWithoutOffDelay) {
    CoilCircuit t(2.0, 0.01, 2.0, 0);
    t.ls->ApplyKeepTypeCellClick(nullptr);
    ASSERT_TRUE(t.c.StepToNext());
    ASSERT_TRUE(t.c.StepToNext());
    t.Record();
    t.ls->ApplyKeepTypeCellClick(nullptr); // opens 0.5 s later, within the 2 s delay
    EXPECT_DOUBLE_EQ(t.c.NextEvent(), 0.5);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "3 2.01 | K 2 in=1 ON | a OPEN b CLOSE",
                                  "4 2.51 | K 0 in=0 ON | a OPEN b CLOSE",
                                  "5 2.52 | K 5 in=0 OFF | a OPEN b CLOSE",
                              }));
}

TEST(CoilTrace, OffDelayTimerOpensItsContactsAfterTheDelay) {
    CoilCircuit t(0.01, 3.0, 0, 3.0); // SETTING1 "0,3"
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 2.00 | K 0 in=1 OFF | a OPEN b CLOSE",
                                  "3 2.01 | K 2 in=1 ON | a OPEN b CLOSE",
                                  "4 2.02 | K 4 in=1 ON | a CLOSE b OPEN",
                                  "5 2.52 | K 1 in=0 ON | a CLOSE b OPEN",
                                  "6 2.53 | K 3 in=0 OFF | a CLOSE b OPEN",
                                  "7 5.53 | K 5 in=0 OFF | a OPEN b CLOSE",
                              }));
}

TEST(CoilTrace, OffDelayTimerReEnergisedDuringItsDelayReturnsToOnWithoutOnDelay) {
    CoilCircuit t(0.01, 3.0, 0, 3.0);
    t.ls->ApplyKeepTypeCellClick(nullptr);
    while (t.c.StepToNext()) {}
    t.ls->ApplyKeepTypeCellClick(nullptr);
    ASSERT_TRUE(t.c.StepToNext());
    ASSERT_TRUE(t.c.StepToNext());
    t.Record();                            // OFF shown, OFF delay running
    t.ls->ApplyKeepTypeCellClick(nullptr); // closes again 1.0 s later
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "6 2.53 | K 3 in=0 OFF | a CLOSE b OPEN",
                                  "7 3.53 | K 1 in=1 OFF | a CLOSE b OPEN",
                                  "8 3.54 | K 4 in=1 ON | a CLOSE b OPEN",
                              }));
}

TEST(CoilTrace, ContactWithALongerOwnOnDelayHoldsTheCoilInItsOnDelay) {
    CoilCircuit t;
    t.a->onDelay = 1.0; // a timer contact with its own SETTING1
    t.ls->ApplyKeepTypeCellClick(nullptr);
    ASSERT_TRUE(t.c.StepToNext());
    ASSERT_TRUE(t.c.StepToNext());
    EXPECT_DOUBLE_EQ(t.k->TimeToNextEvent(), 0.01);
    ASSERT_TRUE(t.c.StepToNext());
    t.Record();
    // The coil's own delay has passed; a's remains.
    EXPECT_EQ(t.k->phase, 2);
    EXPECT_DOUBLE_EQ(t.k->TimeToNextEvent(), 0.99);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "4 2.02 | K 2 in=1 ON | a OPEN b OPEN",
                                  "5 3.01 | K 4 in=1 ON | a CLOSE b OPEN",
                              }));
}

// ------------------------------------------------------------- requests

TEST(CoilRequest, RequestingTheLastCommittedCodeBeforeTimePassesCancels) {
    Circuit c;
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({k});
    c.Start();
    k->RequestOperation(nullptr, kOpKeepOpen, false);
    EXPECT_EQ(k->noRequest, 0);
    EXPECT_DOUBLE_EQ(k->TimeToNextEvent(), 0.5);
    k->RequestOperation(nullptr, kOpRestore, false); // the committed code, no time passed
    EXPECT_EQ(k->noRequest, 1);
    EXPECT_LE(k->TimeToNextEvent(), 0);

    // Once time has run the same request stays pending.
    k->RequestOperation(nullptr, kOpKeepOpen, false);
    c.Step(0.1);
    EXPECT_DOUBLE_EQ(k->sinceRequest, 0.1);
    k->RequestOperation(nullptr, kOpRestore, false);
    EXPECT_EQ(k->noRequest, 0);
}

TEST(CoilRequest, OvercurrentResetWithoutATripIsVoid) {
    CCoil k("K1", SymKey{});
    k.RequestOperation(nullptr, kOpOvercurrentReset, false);
    EXPECT_EQ(k.noRequest, 1);
    k.lastOp = kOpOvercurrentSet;
    k.RequestOperation(nullptr, kOpOvercurrentReset, false);
    EXPECT_EQ(k.noRequest, 0);
}

TEST(CoilRequest, KeptOpenBlocksItsRoutesUntilRestored) {
    CoilCircuit t;
    t.ls->ApplyKeepTypeCellClick(nullptr);
    while (t.c.StepToNext()) {}
    ASSERT_EQ(t.k->phase, 4);
    t.k->RequestOperation(nullptr, kOpKeepOpen, false);
    t.Run();
    EXPECT_EQ(t.c.table.current[0], 1); // its own route is blocked
    t.k->RequestOperation(nullptr, kOpRestore, false);
    t.Run();
    EXPECT_EQ(t.c.table.current[0], 0);
    EXPECT_EQ(t.trace.Text(), Rows({
                                  // committed 0.5 s after the request
                                  "5 2.52 | K 3 in=0 OFF | a CLOSE b OPEN",
                                  "6 2.53 | K 5 in=0 OFF | a OPEN b CLOSE",
                                  // restored: the route conducts again and energises it
                                  "7 3.03 | K 0 in=1 OFF | a OPEN b CLOSE",
                                  "8 3.04 | K 2 in=1 ON | a OPEN b CLOSE",
                                  "9 3.05 | K 4 in=1 ON | a CLOSE b OPEN",
                              }));
    // The history carries the code in force.
    EXPECT_EQ(RecordAtStep(t.k->history, 5)->code, kOpKeepOpen);
    EXPECT_EQ(RecordAtStep(t.k->history, 7)->code, kOpRestore);
}

TEST(CoilRequest, KeptClosedWithoutFeedAndRestoredFollowsItsRoutes) {
    CoilCircuit t; // the limit switch is open: K is not fed
    t.k->RequestOperation(nullptr, kOpKeepClosed, false);
    t.Run();
    t.k->RequestOperation(nullptr, kOpRestore, false);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "2 1.50 | K 2 in=1 ON | a OPEN b CLOSE",
                                  "3 1.51 | K 4 in=1 ON | a CLOSE b OPEN",
                                  // restoring redraws its unchanged route: not fed
                                  "4 2.01 | K 3 in=0 OFF | a CLOSE b OPEN",
                                  "5 2.02 | K 5 in=0 OFF | a OPEN b CLOSE",
                              }));
}

TEST(CoilRequest, OvercurrentTripIsRecordedAndResetRestores) {
    Circuit c;
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({k});
    c.Start();
    c.PowerOn();
    while (c.StepToNext()) {}
    ASSERT_EQ(k->phase, 4);
    k->RequestOperation(nullptr, kOpOvercurrentSet, false);
    while (c.StepToNext()) {}
    const std::uint32_t tripStep = g_currentStep;
    EXPECT_EQ(k->history.back().code, kOpOvercurrentSet);
    EXPECT_EQ(k->lastOp, kOpOvercurrentSet);
    k->RequestOperation(nullptr, kOpOvercurrentReset, false);
    EXPECT_EQ(k->noRequest, 0);
    while (c.StepToNext()) {}
    EXPECT_EQ(k->op, kOpRestore);
    EXPECT_EQ(k->lastOp, kOpRestore);
    EXPECT_EQ(k->energised, 1); // its route still feeds it
    EXPECT_EQ(k->history.back().code, kOpRestore);
    EXPECT_GT(k->history.back().step, tripStep);
}

// ------------------------------------------------------ pending operation

TEST(CoilRequest, PendingOperationTextIsGivenUntilTimeRuns) {
    struct Case {
        std::uint16_t op;
        const char* text;
    };
    for (const Case& kase : {Case{kOpKeepClosed, "CLOSEのまま維持"}, Case{kOpKeepOpen, "OPENのまま維持"},
                             Case{kOpOvercurrentSet, "過電流(SET)"}}) {
        CCoil k("K1", SymKey{});
        std::string kind, text;
        EXPECT_FALSE(k.GetPendingOperationText(kind, text));
        k.RequestOperation(nullptr, kase.op, false);
        ASSERT_TRUE(k.GetPendingOperationText(kind, text));
        EXPECT_EQ(text, kase.text);
        EXPECT_EQ(kind, "");
        k.AdvanceTime(0.01);
        EXPECT_FALSE(k.GetPendingOperationText(kind, text)) << kase.text;
    }
    CCoil k("K1", SymKey{});
    k.lastOp = kOpKeepOpen;
    k.RequestOperation(nullptr, kOpRestore, false);
    std::string kind, text;
    ASSERT_TRUE(k.GetPendingOperationText(kind, text));
    EXPECT_EQ(text, "元に戻す");
    k.lastOp = kOpOvercurrentSet;
    k.RequestOperation(nullptr, kOpOvercurrentReset, false);
    ASSERT_TRUE(k.GetPendingOperationText(kind, text));
    EXPECT_EQ(text, "過電流(RESET)");
}

TEST(CoilTime, AdvanceRunsOnlyWhileSomethingRuns) {
    CCoil k("K1", SymKey{});
    k.AdvanceTime(0.3);
    EXPECT_EQ(k.elapsed, 0); // idle and no request
    k.phase = 2;
    k.AdvanceTime(0.004); // rounds to nothing
    EXPECT_EQ(k.elapsed, 0);
    k.AdvanceTime(0.005);
    EXPECT_DOUBLE_EQ(k.elapsed, 0.01);
    k.RequestOperation(nullptr, kOpKeepOpen, false);
    k.AdvanceTime(0.0);
    EXPECT_EQ(k.sinceRequest, 0); // no time passed
    k.AdvanceTime(0.25);
    EXPECT_DOUBLE_EQ(k.sinceRequest, 0.25);
    EXPECT_DOUBLE_EQ(k.TimeToNextEvent(), 0.25); // the commit: the phase-2 delay has passed
}

} // namespace
