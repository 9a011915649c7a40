// Contacts over simulated time: make and break contacts following their
// coil, forced CLOSE and OPEN and the restore, the energise marks of a device
// without a coil element, and the alarm and auxiliary contacts of a breaker
// through an overcurrent trip. Each trace row is one step: step, time, the
// coil's phase and recorded word, then every contact with its position and
// flag word, then the blocking counts of the routes.

#include "trace_circuit.h"

#include "engine/elements/Load.h"

#include <gtest/gtest.h>

namespace {

std::string Counts(const RowStateTable& table) {
    std::string out;
    for (std::int32_t c : table.current) out += std::to_string(c);
    return out;
}

std::string ContactText(const CCont* c) {
    return Word(c->GetState(), true) + "/" + std::to_string(c->flags);
}

// Limit switch -> coil K; make contact a and break contact b of K, each on a
// route of its own.
struct FollowCircuit : RelayCircuit {
    void Record() override {
        trace.Row(StepAndTime() + " | K " + std::to_string(k->phase) + " " + Word(k->GetStateAt(g_currentStep), false) +
                  " | a " + ContactText(a) + " b " + ContactText(b) + " | " + Counts(c.table));
    }
};

TEST(ContactTrace, MakeAndBreakContactsFollowTheirCoil) {
    FollowCircuit t;
    t.Record();
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    t.ls->ApplyKeepTypeCellClick(nullptr);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  // a open blocks its route, b closed does not; the switch blocks K's
                                  "1 1.00 | K 5 OFF | a OPEN/4 b CLOSE/4 | 110",
                                  "2 2.00 | K 0 OFF | a OPEN/4 b CLOSE/4 | 010",
                                  "3 2.01 | K 2 ON | a OPEN/4 b CLOSE/4 | 010",
                                  "4 2.02 | K 4 ON | a CLOSE/4 b OPEN/4 | 001",
                                  "5 2.52 | K 1 ON | a CLOSE/4 b OPEN/4 | 101",
                                  "6 2.53 | K 3 OFF | a CLOSE/4 b OPEN/4 | 101",
                                  "7 2.54 | K 5 OFF | a OPEN/4 b CLOSE/4 | 110",
                              }));
    // Each switch of a contact is one history record {closed, flags, step}.
    ASSERT_EQ(t.a->history.size(), 3u);
    EXPECT_EQ(t.a->history[1].state, 1);
    EXPECT_EQ(t.a->history[1].code, kContactFollows);
    EXPECT_EQ(t.a->history[1].step, 4u);
    EXPECT_EQ(t.a->history[2].state, 0);
    EXPECT_EQ(t.a->history[2].step, 7u);
    EXPECT_EQ(t.b->GetStateAt(5), 0);
    EXPECT_EQ(t.b->GetStateAt(1), 1);
}

TEST(ContactTrace, ForcedCloseHoldsWhateverTheCoilDoesAndRestoreFollowsAgain) {
    FollowCircuit t;
    t.Record();
    t.a->RequestOperation(nullptr, kOpKeepClosed); // a forced CLOSE while K is off
    t.b->RequestOperation(nullptr, kOpKeepOpen);   // b forced OPEN
    EXPECT_EQ(t.a->idle, 0);
    EXPECT_DOUBLE_EQ(t.a->TimeToNextEvent(), 0.5);
    t.Run();
    t.ls->ApplyKeepTypeCellClick(nullptr); // K on: a and b stay
    t.Run();
    t.ls->ApplyKeepTypeCellClick(nullptr); // K off: a and b stay
    t.Run();
    t.a->RequestOperation(nullptr, kOpRestore); // both follow K (off) again
    t.b->RequestOperation(nullptr, kOpRestore);
    t.Run();
    EXPECT_EQ(t.trace.Text(), Rows({
                                  "1 1.00 | K 5 OFF | a OPEN/4 b CLOSE/4 | 110",
                                  "2 1.50 | K 5 OFF | a CLOSE/1 b OPEN/2 | 101",
                                  "3 2.50 | K 0 OFF | a CLOSE/1 b OPEN/2 | 001",
                                  "4 2.51 | K 2 ON | a CLOSE/1 b OPEN/2 | 001",
                                  "5 2.52 | K 4 ON | a CLOSE/1 b OPEN/2 | 001",
                                  "6 3.02 | K 1 ON | a CLOSE/1 b OPEN/2 | 101",
                                  "7 3.03 | K 3 OFF | a CLOSE/1 b OPEN/2 | 101",
                                  "8 3.04 | K 5 OFF | a CLOSE/1 b OPEN/2 | 101",
                                  // the restore takes the coil's position at the next evaluation
                                  "9 3.54 | K 5 OFF | a OPEN/4 b CLOSE/4 | 110",
                              }));
    EXPECT_EQ(t.a->history.back().code, kContactFollows);
}

TEST(ContactTrace, ForcedOpenWhileTheCoilHoldsItClosedOpensItsRoute) {
    FollowCircuit t;
    t.ls->ApplyKeepTypeCellClick(nullptr);
    while (t.c.StepToNext()) {}
    ASSERT_EQ(t.a->GetState(), 1);
    ASSERT_EQ(t.c.table.current[1], 0);
    t.a->RequestOperation(nullptr, kOpKeepOpen);
    t.c.Step(0.5);
    EXPECT_EQ(t.a->GetState(), 0);
    EXPECT_EQ(t.c.table.current[1], 1);
    EXPECT_FALSE(t.a->IsInOperatedPosition()); // not following
    t.a->RequestOperation(nullptr, kOpRestore);
    t.c.Step(0.5);
    EXPECT_EQ(t.a->GetState(), 1);
    EXPECT_EQ(t.c.table.current[1], 0);
    EXPECT_TRUE(t.a->IsInOperatedPosition());
}

TEST(ContactRequest, RequestUndoneBeforeTimePassesLeavesTheContactIdle) {
    FollowCircuit t;
    const std::size_t records = t.a->history.size();
    t.a->RequestOperation(nullptr, kOpKeepClosed);
    EXPECT_EQ(t.a->idle, 0);
    t.a->RequestOperation(nullptr, kOpRestore);
    EXPECT_EQ(t.a->idle, 1);
    EXPECT_EQ(t.a->flags, kContactFollows);
    EXPECT_DOUBLE_EQ(t.a->TimeToNextEvent(), -1);
    EXPECT_FALSE(t.c.StepToNext());
    EXPECT_EQ(t.a->history.size(), records);
    // Once time has passed, the same undo is a request of its own.
    t.a->RequestOperation(nullptr, kOpKeepClosed);
    t.c.Step(0.2);
    t.a->RequestOperation(nullptr, kOpRestore);
    EXPECT_EQ(t.a->idle, 0);
}

// A device without a coil element: its contacts are linked and switched by
// the marks "通電" and "元に戻す(COIL)".
TEST(ContactTrace, MarksSwitchEveryContactOfADeviceWithoutCoil) {
    Circuit c;
    CCont* x = c.AddContact("X1", 1, nullptr);
    CCont* y = c.AddContact("X1", 0, nullptr);
    x->linked = {y};
    y->linked = {x};
    c.Route({x});
    c.Route({y});
    c.Start();
    c.PowerOn();
    // Asking for its code gives a contact without coil the de-energise mark.
    EXPECT_EQ(x->GetOperationCode(), kContactFollows | kContactDeEnergiseMark);
    EXPECT_EQ(y->GetOperationCode(), kContactFollows | kContactDeEnergiseMark);
    Trace trace;
    auto record = [&] {
        trace.Row(std::to_string(g_currentStep) + " " + Fixed2(c.time) + " | x " + ContactText(x) + " y " +
                  ContactText(y) + " | " + Counts(c.table));
    };
    record();
    x->RequestOperation(nullptr, kOpEnergiseMark);
    EXPECT_EQ(y->flags, kContactFollows | kContactEnergiseMark);
    EXPECT_EQ(y->idle, 0);
    // The request is logged by its mark, not by the "follows" bit it keeps.
    std::string kind, operation;
    EXPECT_TRUE(x->GetPendingOperationText(kind, operation));
    EXPECT_EQ(operation, "通電");
    while (c.StepToNext()) record();
    x->RequestOperation(nullptr, kOpDeEnergiseMark);
    operation.clear();
    EXPECT_TRUE(x->GetPendingOperationText(kind, operation));
    EXPECT_EQ(operation, "元に戻す(COIL)");
    while (c.StepToNext()) record();
    EXPECT_EQ(trace.Text(), Rows({
                                "1 1.00 | x OPEN/20 y CLOSE/20 | 10",
                                "2 1.50 | x CLOSE/12 y OPEN/12 | 01",
                                "3 2.00 | x OPEN/20 y CLOSE/20 | 10",
                            }));
}

TEST(ContactRequest, PendingOperationTextByTheRequestedFlags) {
    struct Case {
        std::uint16_t op;
        const char* text;
    };
    for (const Case& kase : {Case{kOpKeepClosed, "CLOSEのまま維持"}, Case{kOpKeepOpen, "OPENのまま維持"},
                             Case{kOpEnergiseMark, "通電"}}) {
        FollowCircuit t;
        std::string kind, operation;
        EXPECT_FALSE(t.a->GetPendingOperationText(kind, operation)); // idle
        t.a->RequestOperation(nullptr, kase.op);
        ASSERT_TRUE(t.a->GetPendingOperationText(kind, operation)) << kase.op;
        EXPECT_EQ(operation, kase.text);
        EXPECT_EQ(kind, "");
        t.c.Step(0.01); // time runs: nothing more to log
        operation.clear();
        EXPECT_FALSE(t.a->GetPendingOperationText(kind, operation));
    }
    // Restoring a forced contact is logged as the restore.
    FollowCircuit t;
    t.a->RequestOperation(nullptr, kOpKeepClosed);
    t.c.Step(0.5);
    t.a->RequestOperation(nullptr, kOpRestore);
    std::string kind, operation;
    ASSERT_TRUE(t.a->GetPendingOperationText(kind, operation));
    EXPECT_EQ(operation, "元に戻す");
}

// Coil K fed from the start; a breaker alarm contact (role 1) and an
// auxiliary contact (role 2), both of make form, each feed a lamp; an
// ordinary make contact feeds a third lamp. K is tripped and reset.
TEST(ContactTrace, OvercurrentTripClosesTheAlarmAndOpensTheAuxiliaryContact) {
    Circuit c;
    CCoil* k = c.Add<CCoil>("K1");
    CCont* alarm = c.AddContact("K1", 1, k);
    alarm->role = kContactBreakerAlarm;
    CCont* aux = c.AddContact("K1", 1, k);
    aux->role = kContactBreakerAux;
    CCont* a = c.AddContact("K1", 1, k);
    CFuka* lampAlarm = c.Add<CFuka>("PL1");
    CFuka* lampAux = c.Add<CFuka>("PL2");
    CFuka* lampA = c.Add<CFuka>("PL3");
    c.Route({k});
    c.Route({alarm, lampAlarm});
    c.Route({aux, lampAux});
    c.Route({a, lampA});
    c.Start();
    Trace trace;
    auto record = [&] {
        trace.Row(std::to_string(g_currentStep) + " " + Fixed2(c.time) + " | K " + std::to_string(k->phase) + " " +
                  (k->history.back().code == kOpOvercurrentSet ? "TRIP" : Word(k->GetStateAt(g_currentStep), false)) +
                  " | alarm " + Word(alarm->GetState(), true) + " aux " + Word(aux->GetState(), true) + " a " +
                  Word(a->GetState(), true) + " | lamps " + Word(lampAlarm->GetStateAt(g_currentStep), false) + " " +
                  Word(lampAux->GetStateAt(g_currentStep), false) + " " + Word(lampA->GetStateAt(g_currentStep), false) + " | " + Counts(c.table));
    };
    c.PowerOn();
    record();
    while (c.StepToNext()) record();
    k->RequestOperation(nullptr, kOpOvercurrentSet, false);
    while (c.StepToNext()) record();
    k->RequestOperation(nullptr, kOpOvercurrentReset, false);
    while (c.StepToNext()) record();
    EXPECT_EQ(trace.Text(), Rows({
                                "1 1.00 | K 0 OFF | alarm OPEN aux OPEN a OPEN | lamps OFF OFF OFF | 0111",
                                "2 1.01 | K 2 ON | alarm OPEN aux OPEN a OPEN | lamps OFF OFF OFF | 0111",
                                // energised, not tripped: aux and a close, the alarm stays open
                                "3 1.02 | K 4 ON | alarm OPEN aux CLOSE a CLOSE | lamps OFF OFF OFF | 0100",
                                "4 1.03 | K 4 ON | alarm OPEN aux CLOSE a CLOSE | lamps OFF ON ON | 0100",
                                // SET commits 0.5 s later; the alarm is out of step, so
                                // the coil goes through its ON delay again showing TRIP
                                "5 1.53 | K 2 TRIP | alarm OPEN aux CLOSE a CLOSE | lamps OFF ON ON | 0100",
                                "6 1.54 | K 4 TRIP | alarm CLOSE aux OPEN a CLOSE | lamps OFF ON ON | 0010",
                                "7 1.55 | K 4 TRIP | alarm CLOSE aux OPEN a CLOSE | lamps ON OFF ON | 0010",
                                // RESET: the plain energised coil again
                                "8 2.05 | K 2 ON | alarm CLOSE aux OPEN a CLOSE | lamps ON OFF ON | 0010",
                                "9 2.06 | K 4 ON | alarm OPEN aux CLOSE a CLOSE | lamps ON OFF ON | 0100",
                                "10 2.07 | K 4 ON | alarm OPEN aux CLOSE a CLOSE | lamps OFF ON ON | 0100",
                            }));
}

TEST(ContactOperations, PositionHelpersByForm) {
    struct Case {
        std::uint16_t form;
        bool energised;
        std::uint8_t closed;
    };
    for (const Case& kase : {Case{1, true, 1}, Case{1, false, 0}, Case{0, true, 0}, Case{0, false, 1},
                             Case{2, true, 0}, Case{2, false, 1}}) {
        CCont contact("K1", SymKey{}, kase.form);
        contact.SetByEnergisation(kase.energised);
        EXPECT_EQ(contact.closed, kase.closed) << kase.form << " " << kase.energised;
    }
    // In its operated position: following, and closed (make) or open (break).
    CCont make("K1", SymKey{}, 1), brk("K1", SymKey{}, 0);
    EXPECT_FALSE(make.IsInOperatedPosition());
    EXPECT_FALSE(brk.IsInOperatedPosition());
    make.SetState(1);
    brk.SetState(0);
    EXPECT_TRUE(make.IsInOperatedPosition());
    EXPECT_TRUE(brk.IsInOperatedPosition());
    make.flags = kContactForcedClose;
    EXPECT_FALSE(make.IsInOperatedPosition());
    // ApplyOperation closes when the value is the contact's form.
    CCont cam("S1", SymKey{}, 2);
    cam.ApplyOperation(nullptr, 2);
    EXPECT_EQ(cam.closed, 1);
    cam.ApplyOperation(nullptr, 1);
    EXPECT_EQ(cam.closed, 0);
}

TEST(ContactOperations, ResetForRunReturnsToTheFirstRecord) {
    FollowCircuit t;
    t.a->RequestOperation(nullptr, kOpKeepClosed);
    t.b->RequestOperation(nullptr, kOpKeepOpen);
    t.c.Step(0.5);
    t.b->RequestOperation(nullptr, kOpRestore);
    t.c.Step(0.2);
    ASSERT_EQ(t.a->history.size(), 2u);
    for (CCont* contact : {t.a, t.b}) contact->ResetForRun(nullptr);
    EXPECT_EQ(t.a->closed, 0);
    EXPECT_EQ(t.b->closed, 1);
    for (CCont* contact : {t.a, t.b}) {
        EXPECT_EQ(contact->history.size(), 1u);
        EXPECT_EQ(contact->flags, kContactFollows);
        EXPECT_EQ(contact->committedFlags, kContactFollows);
        EXPECT_EQ(contact->idle, 1);
        EXPECT_DOUBLE_EQ(contact->elapsed, 0);
    }
}

} // namespace
