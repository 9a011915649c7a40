// The cost of the sneak route search (EnumerateSneakPaths) on series-
// parallel blocks: pole P, m series groups of k parallel contacts, one lamp,
// then pole N, in one drawing. Every way through the groups is a route
// through the lamp, so there are k^m routes; the chain steps grow faster
// (the chains the search drops count too) and each step costs more as the
// routes grow longer. The time grows with them until the search passes its
// bound (kSneakSearchStepLimit chain elements), where it stops with
// limit_reached set and the time stays bounded however large k^m is.
// Only the search is timed: the drawing is written, opened, scanned and the
// load list filled once per case.
//
// Counters: groups (m), parallel (k), routes (enumerated), chain_steps,
// memo_entries (crossings computed, one per symbol and entry pin), without_load (shorts met, none here), limit_reached (1 when the search
// stopped at its bound), per_step (the time per chain step).

#include "LadderBench.h"

#include "checks/PinThruPartners.h"
#include "checks/RouteSearchContext.h"
#include "checks/RoutingScan.h"
#include "checks/SneakRouteSearch.h"
#include "extraction/NetConnectivity.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "support/ProjectBuilder.h"
#include "support/SymbolDrawingBuilder.h"
#include "support/SymbolSettingsFolder.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The test builders are compiled into the bench.
#include "support/SymbolDrawingBuilder.cpp"

namespace {

// class, kind, option, name, flags, ident, relay
const char* const kLibrary =
    "CL\tCOIL\t\tCOIL\t0\tSQ\tCOIL\n"
    "CT\tCONV\t\tCONT_A\t0\tSQ\t-1\n"
    "NX\tNXFR\t\tNXFR\t0\tNXFR\t\n";

AttributeList Pole() { return {{"IDENT", "LNO"}}; }
AttributeList Lamp(const std::string& name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "COIL"}}; }
AttributeList Contact(const std::string& name) { return {{"IDENT", "SQ"}, {"NAME", name}, {"RELAY", "-1"}}; }

// The handles of a block's poles and lamp (object ids live only as long as
// their builder).
struct BlockHandles {
    std::string p, n, lamp;
};

// Draws m groups of k contacts side by side, 10 mm apart, between a bus
// above and a bus below each group; each group's lower bus feeds the next
// group's upper bus, the last one the lamp; the lamp's lower pin feeds N.
BlockHandles DrawBlock(SymbolDrawingBuilder& b, int m, int k) {
    b.block("COIL", {{0, 0}, {0, -10}});
    b.block("CONT_A", {{0, 0}, {0, -10}});
    b.block("NXFR", {{0, 0}});
    BlockHandles h;
    h.p = XQRX10_IdHandleText(b.symbol("NXFR", {0, 0}, Pole()));
    for (int g = 0; g < m; ++g) {
        const double top = -30.0 * g;
        b.wire({0, top}, {10.0 * (k - 1), top});
        b.wire({0, top - 20}, {10.0 * (k - 1), top - 20});
        for (int i = 0; i < k; ++i) {
            const double x = 10.0 * i;
            b.wire({x, top}, {x, top - 5});
            b.symbol("CONT_A", {x, top - 5}, Contact("K" + std::to_string(g) + "_" + std::to_string(i)));
            b.wire({x, top - 15}, {x, top - 20});
        }
        b.wire({0, top - 20}, {0, top - 30});
    }
    const double bottom = -30.0 * m;
    h.lamp = XQRX10_IdHandleText(b.symbol("COIL", {0, bottom}, Lamp("L")));
    b.wire({0, bottom - 10}, {0, bottom - 20});
    h.n = XQRX10_IdHandleText(b.symbol("NXFR", {0, bottom - 20}, Pole()));
    return h;
}

EntityRef RefOf(const std::string& path, const std::string& handle) {
    return KARVOACS_EntityRefFromPathHandle(path, KARVOACS_HandleFromText(handle));
}

// The symbol library and settings of the bench, and one project per block,
// written on first use; the open one has its route search context made,
// scanned and its load list filled.
class BenchEnvironment : public torvik_bench::PerProcess<BenchEnvironment> {
public:
    // Opens the project of the block (m, k) unless it is open; gives its
    // context with the endpoints P and N set.
    RouteSearchContext& Open(int m, int k) {
        const std::pair<int, int> id{m, k};
        if (m_current != id) {
            Close();
            const std::string folder =
                m_root->file("block-" + std::to_string(m) + "x" + std::to_string(k));
            auto it = m_blocks.find(id);
            if (it == m_blocks.end()) {
                torvik_test::ProjectBuilder project(folder);
                project.name("block");
                project.drawing("s1.dxf").noFile();
                project.write();
                SymbolDrawingBuilder b;
                const BlockHandles h = DrawBlock(b, m, k);
                b.save(project.path("s1.dxf"));
                it = m_blocks.emplace(id, Block{os::CombinePath(folder, "s1.dxf"), h}).first;
            }
            std::string error;
            if (!QBPRJ_OpenProject(folder, &error)) throw std::runtime_error(error);
            ConstructRouteSearchContext(m_context);
            m_open = true;
            ScanDrawingsForRouting(m_context);
            m_current = id;
            m_from = RefOf(it->second.path, it->second.handles.p);
            m_to = RefOf(it->second.path, it->second.handles.n);
            m_context.loads.clear();
            m_context.loads.append(RefOf(it->second.path, it->second.handles.lamp));
        }
        SetEndpoints(m_context, m_from, m_to);
        return m_context;
    }
    void Close() {
        if (m_open) DestroyRouteSearchContext(m_context);
        m_open = false;
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_current = {-1, -1};
    }
    ~BenchEnvironment() {
        Close();
        std::vector<int> none;
        GetPinThruPartners(EntityRef(), 0, none, true);
        os::SetMachineSettingsPath("");
    }

private:
    friend class torvik_bench::PerProcess<BenchEnvironment>;
    struct Block {
        std::string path;
        BlockHandles handles;
    };
    BenchEnvironment() : m_root(std::make_unique<torvik_test::SymbolSettingsFolder>("snbench", kLibrary)) {
        std::vector<int> none;
        GetPinThruPartners(EntityRef(), 0, none, true);
        g_pointTolerance = 0.0001;
        os::SetMachineSettingsPath(m_root->file("machine.ini"));
    }

    std::unique_ptr<torvik_test::SymbolSettingsFolder> m_root;
    std::map<std::pair<int, int>, Block> m_blocks;
    std::pair<int, int> m_current{-1, -1};
    RouteSearchContext m_context;
    bool m_open = false;
    EntityRef m_from, m_to;
};

void BM_SneakSearch(benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    BenchEnvironment& environment = BenchEnvironment::Instance();
    std::size_t routes = 0;
    SneakSearchStats stats;
    for (auto _ : state) {
        RouteSearchContext& context = environment.Open(m, k);
        std::vector<SneakRoute> found;
        stats = SneakSearchStats();
        EnumerateSneakPaths(context, found, &stats);
        routes = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["groups"] = m;
    state.counters["parallel"] = k;
    state.counters["routes"] = static_cast<double>(routes);
    state.counters["chain_steps"] = static_cast<double>(stats.chainSteps);
    state.counters["memo_entries"] = static_cast<double>(stats.memoEntries);
    state.counters["without_load"] = static_cast<double>(stats.routesWithoutLoad);
    state.counters["limit_reached"] = stats.limitReached ? 1 : 0;
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(stats.chainSteps), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
}

void RegisterAll() {
    auto* b = benchmark::RegisterBenchmark("BM_SneakSearch", BM_SneakSearch);
    // Below the bound, then past it: 3^12 and 2^18 routes need more chain
    // steps than the bound allows.
    for (const auto& [m, k] : std::vector<std::pair<int, int>>{
             {2, 2}, {4, 2}, {8, 2}, {3, 3}, {5, 3}, {3, 6}, {2, 10}, {12, 2}, {8, 3}, {5, 6}, {12, 3}, {18, 2}})
        b->Args({m, k});
    b->ArgNames({"m", "k"})->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return torvik_bench::RunBenchmarks(argc, argv, [] { BenchEnvironment::Shutdown(); });
}
