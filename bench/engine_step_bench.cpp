// The cost of one simulation step, and of a whole run until nothing is
// pending, in generated ladders of 100, 1,000 and 10,000 relays without a
// grid window (tests/engine/relay_ladder.h describes the ladder).
//
// A step advances and evaluates only the elements that can change (those
// with something pending, or marked because a request, a click, a change of
// their routes or their keep partner reached them; engine/run/
// ActiveElementSet.h), and the conduction pass visits only the routes whose
// blocking counts changed; the next event is asked of the same elements. So
// an idle step costs the same at every size, and a busy step grows with the
// elements and routes that change, never with the ladder: the same presses,
// the same time per step at 100 or 10,000 relays.
//
//   BM_IdleStep        powered, nothing moving: the floor of a step (no
//                      element evaluated, no route changed)
//   BM_BusyStep        a unit pressed every 0.1 s of simulated time, so that
//                      about the same few dozen units are always moving,
//                      whatever the ladder's size
//   BM_RunTenPressed   ten units pressed right after the power-on step, run
//                      until nothing is pending: the first step lights the
//                      rest lamps that power-on fed (in proportion to the
//                      ladder, as with a visit of every element), the others
//                      are the same at every size, each costing the elements
//                      of the ten units
//   BM_RunAllPressed   every unit pressed at once, run until nothing is
//                      pending: each step changes elements and routes in
//                      proportion to the ladder
//
// Counters: elements and routes of the ladder; evaluated, the elements a step
// evaluated, and routes_visited, the routes the conduction pass visited, per
// step; steps, the steps of one run.

#include "engine/relay_ladder.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using enginetest::RelayLadder;

// A started ladder with its source on.
std::unique_ptr<RelayLadder> PoweredLadder(std::int64_t relays) {
    auto ladder = std::make_unique<RelayLadder>(static_cast<std::size_t>(relays));
    ladder->Start();
    ladder->PowerOn();
    return ladder;
}

void SetSizeCounters(benchmark::State& state, const RelayLadder& ladder) {
    state.counters["relays"] = static_cast<double>(ladder.RelayCount());
    state.counters["elements"] = static_cast<double>(ladder.elements.size());
    state.counters["routes"] = static_cast<double>(ladder.rows.size());
}

void BM_IdleStep(benchmark::State& state) {
    auto ladder = PoweredLadder(state.range(0));
    std::size_t visited = 0, evaluated = 0;
    for (auto _ : state) {
        visited += ladder->Step(0.01);
        evaluated += ladder->active.LastStepEvaluated();
    }
    SetSizeCounters(state, *ladder);
    state.counters["evaluated"] =
        benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kAvgIterations);
    state.counters["routes_visited"] =
        benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
}

void BM_BusyStep(benchmark::State& state) {
    auto ladder = PoweredLadder(state.range(0));
    constexpr double kPressEvery = 0.1;
    const std::size_t units = ladder->UnitCount();
    std::size_t nextUnit = 0, visited = 0, pressed = 0, evaluated = 0;
    double nextPress = ladder->time;
    for (auto _ : state) {
        while (ladder->time >= nextPress - 1e-9) {
            // Units seven apart, so that neighbours (which interlock) are
            // seldom pressed together.
            if (ladder->Press(nextUnit * 7 % units)) ++pressed;
            ++nextUnit;
            nextPress += kPressEvery;
        }
        double x = ladder->NextEvent();
        if (x <= 0 || x > nextPress - ladder->time) x = nextPress - ladder->time;
        if (x < 0.01) x = 0.01;
        visited += ladder->Step(x);
        evaluated += ladder->active.LastStepEvaluated();
    }
    SetSizeCounters(state, *ladder);
    state.counters["evaluated"] =
        benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kAvgIterations);
    state.counters["routes_visited"] =
        benchmark::Counter(static_cast<double>(visited), benchmark::Counter::kAvgIterations);
    state.counters["presses"] = static_cast<double>(pressed);
}

// Runs until nothing is pending; the steps taken.
std::size_t RunUntilQuiet(RelayLadder& ladder, std::size_t& visited, std::size_t& evaluated) {
    std::size_t steps = 0;
    for (double x = ladder.NextEvent(); x > 0; x = ladder.NextEvent()) {
        visited += ladder.Step(x);
        evaluated += ladder.active.LastStepEvaluated();
        ++steps;
    }
    return steps;
}

void RunPressed(benchmark::State& state, std::size_t pressEvery) {
    std::size_t steps = 0, visited = 0, evaluated = 0;
    std::unique_ptr<RelayLadder> ladder;
    for (auto _ : state) {
        state.PauseTiming();
        ladder.reset();
        ladder = PoweredLadder(state.range(0));
        const std::size_t units = ladder->UnitCount();
        const std::size_t every = pressEvery > 0 ? pressEvery : (units + 9) / 10;
        for (std::size_t u = 0; u < units; u += every) ladder->Press(u);
        state.ResumeTiming();
        steps += RunUntilQuiet(*ladder, visited, evaluated);
    }
    SetSizeCounters(state, *ladder);
    state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
    state.counters["routes_visited"] = benchmark::Counter(static_cast<double>(visited) / static_cast<double>(steps));
    state.counters["evaluated"] = benchmark::Counter(static_cast<double>(evaluated) / static_cast<double>(steps));
}

void BM_RunTenPressed(benchmark::State& state) { RunPressed(state, 0); }
void BM_RunAllPressed(benchmark::State& state) { RunPressed(state, 1); }

// The idle step also at 3,000 and 30,000 relays: it stays flat however far
// the element objects outgrow the caches.
BENCHMARK(BM_IdleStep)->Arg(100)->Arg(1000)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RunTenPressed)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunAllPressed)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
