// The cost of a step in a large circuit: the conduction pass visits only the
// routes whose blocking counts were touched in the step, those are exactly
// the routes of the elements that opened or closed, and skipping the others
// loses nothing (the counts and the energised elements always agree with a
// full recount of every route).

#include "engine/relay_ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <vector>

namespace {

using enginetest::LadderUnit;
using enginetest::RelayLadder;

// The count of a route from scratch: every open contact on it blocks it.
std::int32_t Recount(const std::vector<CSymbolState*>& row) {
    std::int32_t n = 0;
    for (const CSymbolState* e : row)
        if (e->kind == kKindContact && !e->GetState()) ++n;
    return n;
}

// Checks the whole ladder against a full recount: every route's count, and
// every coil energised exactly when one of its routes conducts (the source
// is on), every idle lamp on exactly when fed.
void ExpectAgreesWithFullRecount(const RelayLadder& ladder) {
    const bool on = ladder.source.on != 0;
    for (std::size_t r = 0; r < ladder.rows.size(); ++r)
        ASSERT_EQ(ladder.table.current[r], Recount(ladder.rows[r])) << "route " << r << " at step " << g_currentStep;
    std::set<const CSymbolState*> seen;
    for (const auto& row : ladder.rows) {
        for (const CSymbolState* e : row) {
            if ((e->kind & kKindMaskEnergised) == 0 || !seen.insert(e).second) continue;
            bool fed = false;
            for (const CellKey& cell : e->cells) fed = fed || ladder.table.current[cell.route] == 0;
            if (e->kind == kKindLoad) {
                const auto* load = static_cast<const CFuka*>(e);
                if (load->phase != kLoadIdleOn && load->phase != kLoadIdleOff) continue;
            }
            ASSERT_EQ(e->GetState() != 0, on && fed) << e->name << " at step " << g_currentStep;
        }
    }
}

// The routes of the contacts that recorded a position at this step (an
// upper bound of what may be filed) and of those whose position differs from
// `before` (what must be filed).
struct FiledBounds {
    std::set<std::uint32_t> may;
    std::set<std::uint32_t> must;
};

FiledBounds ContactRoutes(const RelayLadder& ladder, const std::vector<std::uint8_t>& before) {
    FiledBounds b;
    for (std::size_t i = 0; i < ladder.elements.size(); ++i) {
        const CSymbolState* e = ladder.elements[i];
        if (e->kind != kKindContact) continue;
        const auto* contact = static_cast<const CCont*>(e);
        const bool recorded = contact->history.back().step == g_currentStep;
        const bool moved = contact->closed != before[i];
        for (const CellKey& cell : e->cells) {
            if (recorded || moved) b.may.insert(cell.route);
            if (moved) b.must.insert(cell.route);
        }
    }
    return b;
}

std::vector<std::uint8_t> States(const RelayLadder& ladder) {
    std::vector<std::uint8_t> s;
    s.reserve(ladder.elements.size());
    for (const CSymbolState* e : ladder.elements) s.push_back(e->GetState());
    return s;
}

// Runs the ladder until nothing is pending; the number of routes the
// conduction pass visited at each step.
std::vector<std::size_t> RunUntilQuiet(RelayLadder& ladder, int maxSteps = 1000) {
    std::vector<std::size_t> visited;
    for (int i = 0; i < maxSteps; ++i) {
        const double x = ladder.NextEvent();
        if (x <= 0) break;
        visited.push_back(ladder.Step(x));
    }
    return visited;
}

TEST(StepCost, PressedUnitRunsItsPulseAndComesBackToRest) {
    RelayLadder ladder(20);
    ladder.Start();
    ladder.PowerOn();
    ASSERT_EQ(ladder.source.on, 1);
    LadderUnit& u = ladder.Unit(3);
    EXPECT_EQ(u.restLamp->GetState(), 1);
    ASSERT_TRUE(ladder.Press(3));
    EXPECT_FALSE(ladder.Press(3)) << "a unit whose button is moving is not at rest";

    bool relayPicked = false, lampLit = false, restLampOut = false;
    double relayAt = 0, lampAt = 0;
    int steps = 0;
    while (ladder.StepToNext() && ++steps < 200) {
        if (u.relay->energised && !relayPicked) {
            relayPicked = true;
            relayAt = ladder.time;
        }
        if (u.lamp->on && !lampLit) {
            lampLit = true;
            lampAt = ladder.time;
        }
        restLampOut = restLampOut || !u.restLamp->on;
    }
    ASSERT_LT(steps, 200) << "the pulse must end by itself";
    EXPECT_TRUE(relayPicked);
    EXPECT_TRUE(lampLit);
    EXPECT_TRUE(restLampOut);
    // The button closes 1 s after the press (made at 1 s, when the source
    // came on) and its contact one short step later; unit 3's timer waits
    // 1.2 s.
    EXPECT_GE(relayAt, 2.0 - 1e-9);
    EXPECT_LE(relayAt, 2.05);
    EXPECT_GT(lampAt - relayAt, 1.2 - 1e-9);
    EXPECT_TRUE(RelayLadder::AtRest(u));
    EXPECT_EQ(u.lamp->on, 0);
    EXPECT_EQ(u.restLamp->on, 1);
    // The other units never moved.
    for (std::size_t i = 0; i < ladder.UnitCount(); ++i) {
        if (i == 3) continue;
        EXPECT_FALSE(ladder.Unit(i).relay->HasStateChanges()) << "unit " << i;
    }
    ExpectAgreesWithFullRecount(ladder);
}

// The same presses in a small and in a large ladder: after the power-on step
// (which visits every route that conducts), the pass visits the same routes
// at every step, however many other routes the ladder holds.
TEST(StepCost, VisitedRoutesDoNotGrowWithTheCircuit) {
    std::vector<std::size_t> visits[2];
    const std::size_t sizes[2] = {40, 4000};
    for (int k = 0; k < 2; ++k) {
        RelayLadder ladder(sizes[k]);
        ladder.Start();
        ladder.PowerOn();
        for (std::size_t unit : {0u, 3u, 4u, 9u}) ASSERT_TRUE(ladder.Press(unit));
        visits[k] = RunUntilQuiet(ladder);
        ASSERT_FALSE(visits[k].empty());
        ASSERT_LT(visits[k].size(), 1000u);
    }
    EXPECT_EQ(visits[0], visits[1]);
    // Four pressed units touch at most their own routes and one route of
    // each unit they interlock.
    const std::size_t most = *std::max_element(visits[1].begin(), visits[1].end());
    EXPECT_GT(most, 0u);
    EXPECT_LE(most, 4 * (enginetest::kRoutesPerUnit + 1));
}

// At every step of a large ladder with many units running at once, the
// routes filed for the pass are those of the contacts that moved (and at
// most those of the contacts that recorded a position), and after the pass
// the incremental counts and states agree with a full recount.
TEST(StepCost, PassVisitsOnlyTheRoutesOfElementsThatMoved) {
    RelayLadder ladder(2000);
    ladder.Start();
    ladder.PowerOn();
    ExpectAgreesWithFullRecount(ladder);
    for (std::size_t unit = 0; unit < ladder.UnitCount(); unit += 37) ladder.Press(unit);

    int steps = 0, stepsWithChanges = 0;
    std::size_t mostFiled = 0;
    for (; steps < 2000; ++steps) {
        const double x = ladder.NextEvent();
        if (x <= 0) break;
        // Presses while others run, for a while: every 10th step a unit.
        if (steps < 500 && steps % 10 == 9) ladder.Press(static_cast<std::size_t>(steps) * 7 % ladder.UnitCount());
        const std::vector<std::uint8_t> before = States(ladder);
        ladder.Advance(x);
        ladder.EvaluateElements();
        const std::set<std::uint32_t> filed = ladder.table.changed.Sorted();
        const FiledBounds bounds = ContactRoutes(ladder, before);
        ASSERT_TRUE(std::includes(filed.begin(), filed.end(), bounds.must.begin(), bounds.must.end()))
            << "a contact that moved left a route unfiled at step " << g_currentStep;
        ASSERT_TRUE(std::includes(bounds.may.begin(), bounds.may.end(), filed.begin(), filed.end()))
            << "a route was filed that no moving contact lies on at step " << g_currentStep;
        EXPECT_EQ(ladder.Conduct(), filed.size());
        EXPECT_TRUE(ladder.table.changed.empty());
        ExpectAgreesWithFullRecount(ladder);
        if (!filed.empty()) ++stepsWithChanges;
        mostFiled = std::max(mostFiled, filed.size());
    }
    EXPECT_LT(steps, 2000) << "the ladder must come to rest";
    EXPECT_GT(stepsWithChanges, 20);
    // A tiny share of the ladder's 5000 routes at any one step.
    EXPECT_GT(mostFiled, 0u);
    EXPECT_LT(mostFiled, ladder.rows.size() / 20);
}

} // namespace
