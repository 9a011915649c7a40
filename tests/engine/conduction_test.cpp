// The route blocking counts: what blocks a route at the start, how openings
// and closings move the counts, and how the conduction pass at the end of a
// step energises and releases the coils and loads of the routes whose
// conduction changed (and only of those), with one or two power sources.

#include "element_circuit.h"

#include "engine/elements/IOTerminal.h"
#include "engine/elements/Load.h"

#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using enginetest::Circuit;
using enginetest::KeyOf;

// Two sources, each with a page of routes; route rows and cells built by
// hand, evaluated as a run step would.
class TwoSources : public ::testing::Test {
protected:
    void SetUp() override {
        g_currentStep = 0;
        g_previousStep = 0;
        previous_ = g_rowStateTable;
    }
    void TearDown() override {
        g_rowStateTable = previous_;
        g_currentStep = 0;
    }
    template <class T, class... A>
    T* Add(const std::string& name, A&&... args) {
        owned_.push_back(std::make_unique<T>(name, KeyOf(static_cast<int>(owned_.size()) + 100),
                                             std::forward<A>(args)...));
        elements_.push_back(owned_.back().get());
        return static_cast<T*>(owned_.back().get());
    }
    void Route(const std::vector<CSymbolState*>& row) {
        const auto route = static_cast<std::uint32_t>(rows_.size());
        for (std::uint32_t g = 0; g < row.size(); ++g) row[g]->cells.insert(CellKey{g, route});
        rows_.push_back(row);
    }
    void Start(std::int32_t lastOfA) {
        a.firstRoute = 0;
        a.lastRoute = lastOfA;
        b.firstRoute = lastOfA + 1;
        b.lastRoute = static_cast<std::int32_t>(rows_.size()) - 1;
        table.InitRowStateTable(rows_, {&a, &b});
        g_rowStateTable = &table;
    }
    void Step(double x) {
        ++g_currentStep;
        for (CSymbolState* e : elements_) e->AdvanceTime(round2(x));
        a.AdvanceTime(round2(x));
        b.AdvanceTime(round2(x));
        for (CSymbolState* e : elements_) e->Evaluate(nullptr);
        a.CommitSwitch(nullptr);
        b.CommitSwitch(nullptr);
        table.ApplyConductionChanges(nullptr);
    }
    void SwitchBoth() {
        a.RequestSourceSwitch(nullptr);
        b.RequestSourceSwitch(nullptr);
        Step(1.0);
    }

    CDengen a, b;
    RowStateTable table;

private:
    std::vector<std::unique_ptr<CSymbolState>> owned_;
    std::vector<CSymbolState*> elements_;
    RouteRows rows_;
    RowStateTable* previous_ = nullptr;
};

TEST(ConductionCounts, StartCountsAreTheBlockingElementsOfEachRoute) {
    Circuit c;
    CIOTerm* io = c.Add<CIOTerm>("IO1");
    CCont* open = c.AddContact("X1", 1, nullptr);    // make, no coil: open
    CCont* closed = c.AddContact("X2", 0, nullptr);  // break: closed
    CButtonCoil* pbMake = c.Add<CButtonCoil>("PB1", true, false, kButtonAsContact);
    CButtonCoil* pbBreak = c.Add<CButtonCoil>("PB2", false, false, kButtonAsContact);
    CButtonCoil* pbOwnRow = c.Add<CButtonCoil>("PB3", true, false, kButtonWithContacts);
    CButtonCoil* aux = c.Add<CButtonCoil>("CB1", true, true, kButtonBreakerAux);
    CButtonCoil* alarm = c.Add<CButtonCoil>("CB2", true, true, kButtonBreakerAlarm);
    CButtonCoil* level = c.Add<CButtonCoil>("LV1", true, true, kButtonLiquidLevel);
    CCoil* k = c.Add<CCoil>("K1");
    CFuka* lamp = c.Add<CFuka>("PL1");
    c.Route({io, k});                 // 1: an IO terminal always blocks
    c.Route({open, closed, lamp});    // 1: the open contact
    c.Route({pbMake, pbBreak});       // 1: the make actuator drawn as a contact
    c.Route({pbOwnRow, level, k});    // 0: actuators with rows or contacts of their own
    c.Route({aux, alarm});            // 2: stand-alone breaker contacts, open at rest
    c.Route({closed, lamp});          // 0
    // An element standing twice on one route counts twice.
    open->cells.insert(CellKey{3, 1});
    c.rows[1].push_back(open);
    c.Start();
    EXPECT_EQ(c.table.current, (std::vector<std::int32_t>{1, 2, 1, 0, 2, 0}));
    EXPECT_EQ(c.table.previous, c.table.current);
    EXPECT_EQ(c.table.initial, c.table.current);
    EXPECT_TRUE(c.table.changed.empty());
    EXPECT_FALSE(c.table.Conducts(0));
    EXPECT_TRUE(c.table.Conducts(3));
    EXPECT_FALSE(c.table.Conducts(99));
    // Opening the twice-standing contact's element counts on each cell.
    c.table.DecrementGroupCounters(open->cells);
    EXPECT_EQ(c.table.current[1], 0);
    EXPECT_EQ(c.table.changed.Sorted(), (std::set<std::uint32_t>{1}));
}

TEST(ConductionCounts, RouteWithAnIOTerminalNeverConducts) {
    Circuit c;
    CIOTerm* io = c.Add<CIOTerm>("IO1");
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({io, k});
    c.Start();
    c.PowerOn();
    while (c.StepToNext()) {}
    EXPECT_EQ(k->energised, 0);
    EXPECT_EQ(c.table.current[0], 1);
    EXPECT_FALSE(io->GetState());
}

TEST(ConductionPass, OpenAndCloseWithinOneStepChangesNothing) {
    Circuit c;
    CCont* x = c.AddContact("X1", 0, nullptr);
    CCoil* k = c.Add<CCoil>("K1");
    c.Route({x, k});
    c.Start();
    c.PowerOn();
    while (c.StepToNext()) {}
    ASSERT_EQ(k->phase, 4);
    const std::size_t records = k->history.size();
    c.table.IncrementGroupCounters(x->cells);
    c.table.DecrementGroupCounters(x->cells);
    EXPECT_EQ(c.table.changed.Sorted(), (std::set<std::uint32_t>{0})); // visited, without effect
    c.table.ApplyConductionChanges(nullptr);
    EXPECT_TRUE(c.table.changed.empty());
    EXPECT_EQ(k->energised, 1);
    EXPECT_EQ(k->phase, 4);
    EXPECT_EQ(k->history.size(), records);
}

TEST(ConductionPass, RoutesFollowTheirCountsThroughOpeningAndClosing) {
    Circuit c;
    CCont* x = c.AddContact("X1", 0, nullptr);
    CCont* y = c.AddContact("X2", 0, nullptr);
    CFuka* lamp = c.Add<CFuka>("PL1");
    c.Route({x, y, lamp});
    c.Start();
    c.PowerOn();
    c.StepToNext();
    ASSERT_EQ(lamp->phase, kLoadIdleOn);
    struct Move {
        CCont* contact;
        bool open;
        std::int32_t count;
        std::uint8_t lampOn;
    };
    // Only the move that takes the count to or from 0 switches the lamp.
    for (const Move& m : {Move{x, true, 1, 0}, Move{y, true, 2, 0}, Move{x, false, 1, 0}, Move{y, false, 0, 1},
                          Move{y, true, 1, 0}}) {
        if (m.open) c.table.IncrementGroupCounters(m.contact->cells);
        else c.table.DecrementGroupCounters(m.contact->cells);
        c.Step(0.01); // the pass ends the step
        EXPECT_EQ(c.table.current[0], m.count);
        EXPECT_EQ(c.table.previous[0], m.count);
        EXPECT_EQ(lamp->on, m.lampOn) << m.count;
    }
}

// A coil on a route of each source stays energised when its route of the
// first source opens, because its other route still has a count of 0 --
// even while the second source is off.
TEST_F(TwoSources, CoilFedByAnotherZeroCountRouteStaysEnergised) {
    CCont* x = Add<CCont>("X1", std::uint16_t{0});
    CCoil* k = Add<CCoil>("K1");
    Route({x, k}); // page of a
    Route({k});    // page of b
    Start(0);
    a.RequestSourceSwitch(nullptr);
    Step(1.0);
    ASSERT_EQ(k->energised, 1);
    table.IncrementGroupCounters(x->cells); // x opens: a's route stops conducting
    table.ApplyConductionChanges(nullptr);
    EXPECT_EQ(table.current[0], 1);
    EXPECT_EQ(k->energised, 1);
    EXPECT_EQ(b.on, 0);
}

// Switching a source off releases every coil and load of its conducting
// routes, also one that the other source's route still feeds.
TEST_F(TwoSources, SourceOffReleasesAlsoWhatTheOtherSourceFeeds) {
    CCoil* k = Add<CCoil>("K1");
    CFuka* lamp = Add<CFuka>("PL1");
    CCoil* k2 = Add<CCoil>("K2");
    Route({k, lamp}); // a
    Route({k, k2});   // b
    Start(0);
    SwitchBoth();
    Step(0.01);
    ASSERT_EQ(k->energised, 1);
    ASSERT_EQ(lamp->on, 1);
    ASSERT_EQ(k2->energised, 1);
    a.RequestSourceSwitch(nullptr);
    Step(1.0);
    EXPECT_EQ(a.on, 0);
    EXPECT_EQ(k->energised, 0);
    EXPECT_EQ(lamp->on, 0);
    EXPECT_EQ(k2->energised, 1); // b's own route is left alone
    // Switching a on again feeds its route once more.
    a.RequestSourceSwitch(nullptr);
    Step(1.0);
    EXPECT_EQ(k->energised, 1);
    EXPECT_EQ(lamp->on, 1);
}

TEST_F(TwoSources, EachRouteFollowsTheSourceOfItsPage) {
    CCoil* k = Add<CCoil>("K1");
    CCoil* k2 = Add<CCoil>("K2");
    CCont* x = Add<CCont>("X1", std::uint16_t{1}); // open
    Route({k});
    Route({x, k2});
    Start(0);
    EXPECT_EQ(table.PageSource(0), &a);
    EXPECT_EQ(table.PageSource(1), &b);
    EXPECT_EQ(table.PageSource(7), nullptr);
    b.RequestSourceSwitch(nullptr);
    Step(1.0);
    EXPECT_EQ(k->energised, 0); // a is off
    table.DecrementGroupCounters(x->cells);
    table.ApplyConductionChanges(nullptr);
    EXPECT_EQ(k2->energised, 1); // b is on
    EXPECT_TRUE(table.PageSourceOn(1));
    EXPECT_FALSE(table.PageSourceOn(0));
}

TEST(ConductionRefresh, RestoredElementsTakeWhatTheirUnchangedRoutesSay) {
    Circuit c;
    CCoil* k = c.Add<CCoil>("K1");
    CFuka* lamp = c.Add<CFuka>("PL1");
    CCont* x = c.AddContact("X1", 0, nullptr);
    CCoil* k2 = c.Add<CCoil>("K2");
    c.Route({k, lamp});
    c.Route({x, k2});
    c.Start();
    c.PowerOn();
    c.StepToNext();
    ASSERT_EQ(k->energised, 1);
    // As if both had been forced off.
    k->SetState(0);
    lamp->SetState(0);
    lamp->phase = kLoadIdleOff;
    k2->SetState(0);
    ++g_currentStep;
    c.table.RefreshChangedGroups(k->cells, nullptr);
    EXPECT_EQ(k->energised, 1);
    EXPECT_EQ(lamp->on, 1);
    EXPECT_EQ(lamp->phase, kLoadIdleOn);
    EXPECT_EQ(lamp->history.back().step, g_currentStep);
    EXPECT_EQ(lamp->history.back().on, 1);
    // A route whose conduction changed in this step is the pass's business.
    c.table.IncrementGroupCounters(x->cells);
    k2->SetState(1);
    c.table.RefreshChangedGroups(k2->cells, nullptr);
    EXPECT_EQ(k2->energised, 1);
    // Redrawing an unfed route leaves its load, and releases its plain coil.
    c.table.RedrawRoute(nullptr, 1, true, 1);
    EXPECT_EQ(k2->energised, 0);
    c.table.RedrawRoute(nullptr, 0, false, 0);
    EXPECT_EQ(lamp->on, 1);
    EXPECT_EQ(k->energised, 0);
}

TEST(ConductionTable, EmptyRoutesAndResetToTheStartCounts) {
    RowStateTable empty;
    empty.InitRowStateTable({}, {});
    EXPECT_TRUE(empty.current.empty());
    empty.ApplyConductionChanges(nullptr);
    EXPECT_TRUE(empty.CheckOperateCell(nullptr, 0, true));

    Circuit c;
    CCont* x = c.AddContact("X1", 1, nullptr);
    c.Route({x});
    c.Start();
    c.table.DecrementGroupCounters(x->cells);
    c.table.ResetToInitialCounts();
    EXPECT_EQ(c.table.current, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(c.table.previous, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(c.table.changed.Sorted(), (std::set<std::uint32_t>{0})); // the reset keeps them filed
    c.table.DestroyRowStateTable();
    EXPECT_TRUE(c.table.current.empty());
    EXPECT_TRUE(c.table.routes.empty());
}

// Before a button of a route with a keep half is operated: refused, with the
// message, when the first other row sharing an element holds a button of its
// own that is on while the source is on.
TEST(ConductionKeepCheck, RefusesToEnergiseBothHalvesOfAKeepRelay) {
    Circuit c;
    CCont* common = c.AddContact("T1", 0, nullptr);
    CButtonCoil* pbSet = c.Add<CButtonCoil>("PB1", true, false, kButtonAsContact);
    CKeepCoil* set = c.Add<CKeepCoil>("KR1", true);
    CButtonCoil* pbReset = c.Add<CButtonCoil>("PB2", false, false, kButtonAsContact); // closed at rest
    CKeepCoil* reset = c.Add<CKeepCoil>("KR1", false);
    set->partner = reset;
    reset->partner = set;
    CCoil* other = c.Add<CCoil>("K9");
    c.Route({other});
    c.Route({common, pbSet, set});
    c.Route({common, pbReset, reset});
    c.Start();
    ASSERT_EQ(pbReset->GetState(), 1);

    xq::ScriptedUser user;
    xq::UserAnswer ok;
    ok.code = IDOK;
    user.expect(xq::UserRequestKind::MessageBox, "キープリレーの [SET] と [RESET] の両方に同時に通電しました。", ok);
    {
        xq::ScopedHostUser scope(user);
        EXPECT_FALSE(c.table.CheckOperateCell(nullptr, 1, true));
        EXPECT_TRUE(user.done());
        // With the source off, nothing would be energised.
        EXPECT_TRUE(c.table.CheckOperateCell(nullptr, 1, false));
        // A route without keep halves is always fine.
        EXPECT_TRUE(c.table.CheckOperateCell(nullptr, 0, true));
    }
    ASSERT_EQ(user.received().size(), 1u);
    EXPECT_NE(user.received()[0].prompt.find("最初からシミュレーションをやり直してください。"), std::string::npos);
}

// The buttons of the sharing row that are not on the clicked route decide;
// a button standing on both rows does not refuse by itself.
TEST(ConductionKeepCheck, OnlyTheSharingRowsOwnButtonsRefuse) {
    for (const bool ownButtonClosed : {false, true}) {
        Circuit c;
        CButtonCoil* pb = c.Add<CButtonCoil>("PB1", false, false, kButtonAsContact); // closed
        CKeepCoil* set = c.Add<CKeepCoil>("KR1", true);
        // PB2 of the RESET row: a break button is closed at rest, a make one open.
        CButtonCoil* pb2 = c.Add<CButtonCoil>("PB2", !ownButtonClosed, false, kButtonAsContact);
        CKeepCoil* reset = c.Add<CKeepCoil>("KR1", false);
        set->partner = reset;
        reset->partner = set;
        c.Route({pb, set});
        c.Route({pb, pb2, reset});
        c.Start();
        xq::ScriptedUser user;
        xq::UserAnswer ok;
        ok.code = IDOK;
        if (ownButtonClosed) user.expect(xq::UserRequestKind::MessageBox, "キープリレー", ok);
        xq::ScopedHostUser scope(user);
        EXPECT_EQ(c.table.CheckOperateCell(nullptr, 0, true), !ownButtonClosed);
        EXPECT_TRUE(user.done());
        EXPECT_EQ(user.received().size(), ownButtonClosed ? 1u : 0u);
    }
}

// A coil that counts how often the conduction pass looks at it.
class CountingCoil : public CCoil {
public:
    using CCoil::CCoil;
    std::uint8_t GetState() const override {
        ++looks;
        return CCoil::GetState();
    }
    mutable int looks = 0;
};

// The conduction pass looks only at the routes whose counts were touched.
TEST(ConductionPass, UntouchedRoutesAreNotLookedAt) {
    constexpr int kRoutes = 2000;
    Circuit c;
    std::vector<CCont*> contacts;
    std::vector<CountingCoil*> coils;
    for (int i = 0; i < kRoutes; ++i) {
        contacts.push_back(c.AddContact("X", 0, nullptr));
        coils.push_back(c.Add<CountingCoil>("K"));
        c.Route({contacts.back(), coils.back()});
    }
    c.Start();
    c.PowerOn();
    for (CountingCoil* k : coils) k->looks = 0;
    c.table.IncrementGroupCounters(contacts[1234]->cells);
    c.table.ApplyConductionChanges(nullptr);
    int looks = 0;
    for (CountingCoil* k : coils) looks += k->looks;
    EXPECT_EQ(coils[1234]->energised, 0);
    EXPECT_GE(coils[1234]->looks, 1);
    EXPECT_EQ(looks, coils[1234]->looks);
}

} // namespace
