// Route highlight chains of one large net (Google Benchmark).
//
//   BM_JoinHighlightSegments  BuildRouteHighlight of a power rail drawn as
//                             in a ladder: the rail split at every rung, a
//                             stub from the rail into each rung, a pin at
//                             each stub's end and a jump at the rail's
//                             ends; one chain of 2 x rungs segments on one
//                             drawing (the cost as the rails grow)
//
// TORVIK_BENCH_RUNGS="1000,3000" replaces the rung counts.

#include "LadderBench.h"

#include "extraction/ExtractionStore.h"
#include "extraction/NetConnectivity.h"
#include "ui/drawingdisplay/RouteHighlightData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void BM_JoinHighlightSegments(benchmark::State& state) {
    const int rungs = static_cast<int>(state.range(0));
    const double savedTolerance = g_pointTolerance;
    g_pointTolerance = 0.0001;
    CHelper store{false};
    const std::string drawing = "/bench/Rail.dxf";
    std::vector<XqGeLineSeg2d> list;
    std::vector<XqGePoint2d> points;
    for (int r = 0; r < rungs; ++r) {
        const double y = -10.0 * r;
        list.push_back(XqGeLineSeg2d({0, y}, {0, y - 10}));
        list.push_back(XqGeLineSeg2d({0, y}, {15, y}));
        points.push_back({15, y});
    }
    NetGeometryFiling<XqGeLineSeg2d> segmentFiling;
    NetGeometryFiling<XqGePoint2d> pinFiling;
    NetJumpLinkFiling jumpFiling;
    segmentFiling.file("RAIL", drawing, list);
    pinFiling.file("RAIL", drawing, points);
    jumpFiling.file("RAIL", store.MakeSymKey(drawing, "0000000000000001"), JumpLink{{0, 0}, {}});
    jumpFiling.file("RAIL", store.MakeSymKey(drawing, "0000000000000002"), JumpLink{{0, -10.0 * rungs}, {}});
    const NetGeometryTable<XqGeLineSeg2d> segments(segmentFiling);
    const NetGeometryTable<XqGePoint2d> pins(pinFiling);
    const NetJumpLinkTable jumps(jumpFiling);
    for (auto _ : state) {
        auto geometry = BuildRouteHighlight("RAIL", pins.find("RAIL"), jumps.find("RAIL"), segments.find("RAIL"));
        benchmark::DoNotOptimize(geometry);
    }
    state.counters["segments"] = static_cast<double>(list.size());
    state.counters["per_segment"] = benchmark::Counter(static_cast<double>(list.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    g_pointTolerance = savedTolerance;
}

void RegisterAll() {
    auto* b = benchmark::RegisterBenchmark("BM_JoinHighlightSegments", BM_JoinHighlightSegments);
    for (int r : torvik_bench::ListFromEnvironment("TORVIK_BENCH_RUNGS", {100, 1000, 3000})) b->Arg(r);
    b->ArgNames({"rungs"})->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] {});
}
