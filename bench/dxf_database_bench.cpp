// Reading and saving a drawing of about 50 MB through the drawing database.
//
// The drawing is generated once into the temporary folder (or the folder in
// TORVIK_BENCH_DIR): block references with attributes (the symbols) and many
// wires as LINEs and LWPOLYLINEs. Its path is printed, so that
// bench/dxf_compare.sh can time other readers on the same file.

#include "platform/cad/db/XqDbDatabase.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/cad/db/XqDbSymbolTables.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Each symbol also carries three attributes, so 22000 symbols bring 66000 attributes. The counts
// set the file's size, but Drawing() reuses a file that is already there, so a change here or in
// Generate() shows only after the old drawing is deleted.
constexpr int kSymbols = 22000;
constexpr int kLines = 155000;
constexpr int kPolylines = 42000;

// An empty TORVIK_BENCH_DIR counts as unset, and both cases fall back to the system's temporary
// folder.
std::string BenchDir() {
    const char* d = std::getenv("TORVIK_BENCH_DIR");
    return d && *d ? d : std::filesystem::temp_directory_path().string();
}

std::string DrawingPath() { return BenchDir() + "/torvik_dxf_bench_50mb.dxf"; }

void Generate(const std::string& path) {
    XqDbDatabase db;
    // id only receives the result of each add and is overwritten by the next; blockId is kept,
    // because every block reference below points to its block through it.
    XqDbObjectId id, blockId;
    for (const char* name : {"SYM", "WIRE", "PINOFF"}) {
        auto* layer = new XqDbLayerTableRecord;
        layer->setName(name);
        layer->setColorIndex(3);
        layer->setLinetypeName("Continuous");
        db.layerTable()->add(layer, id);
    }
    auto* block = new XqDbBlockTableRecord;
    block->setName("COIL");
    db.blockTable()->add(block, blockId);
    for (int i = 0; i < 4; ++i) {
        auto* l = new XqDbLine;
        l->setStartPoint({0.0, i * 1.0, 0});
        l->setEndPoint({10.0, i * 1.0, 0});
        block->appendEntity(l, id);
    }
    // The same three tags, in the same order, are set on the attributes of each reference below;
    // keep the two lists in step.
    for (const char* tag : {"NAME", "OPTION1", "SETTING1"}) {
        auto* d = new XqDbAttributeDefinition;
        d->setTag(tag);
        d->setHeight(2.5);
        block->appendEntity(d, id);
    }
    XqDbBlockTableRecord* ms = db.modelSpace();
    for (int i = 0; i < kSymbols; ++i) {
        auto* ref = new XqDbBlockReference;
        ref->setLayer("SYM");
        ref->setBlockTableRecord(blockId);
        ref->setBlockName("COIL");
        // Symbols fill rows of 200, 20 apart across and 30 apart up: i = 450 gives column 50 of
        // row 2, at (1000, 60).
        ref->setPosition({(i % 200) * 20.0, (i / 200) * 30.0, 0});
        ms->appendEntity(ref, id);
        const char* tags[] = {"NAME", "OPTION1", "SETTING1"};
        for (int k = 0; k < 3; ++k) {
            auto* a = new XqDbAttribute;
            a->setLayer(k == 0 ? "SYM" : "PINOFF");
            a->setTag(tags[k]);
            // Symbol 450 gets the texts "K450", "A" and "0.5", so only the name differs from
            // symbol to symbol.
            a->setTextString(k == 0 ? "K" + std::to_string(i) : k == 1 ? "A" : "0.5");
            a->setHeight(2.5);
            // Read back from the reference, so its position must be set first; the three texts sit
            // 0, 3 and 6 above it.
            a->setPosition({ref->position().x, ref->position().y + 3.0 * k, 0});
            ref->appendAttribute(a, id);
        }
    }
    for (int i = 0; i < kLines; ++i) {
        auto* l = new XqDbLine;
        l->setLayer("WIRE");
        // Wires stack in columns of 1000, 4 apart: i = 2500 starts at (75.125, 2000.25). Each is
        // 35 long and columns are 37.5 apart, which leaves a gap of 2.5 between them.
        double y = (i % 1000) * 4.0 + 0.25, x = (i / 1000) * 37.5 + 0.125;
        l->setStartPoint({x, y, 0});
        l->setEndPoint({x + 35.0, y, 0});
        ms->appendEntity(l, id);
    }
    for (int i = 0; i < kPolylines; ++i) {
        auto* p = new XqDbPolyline;
        p->setLayer("WIRE");
        // Rows of 300 steps, each 13 wide like the spacing, so one ends at the x where the next
        // begins, 20.25 higher. i = 301 starts at (13.5, 41.75).
        double x = (i % 300) * 13.0 + 0.5, y = (i / 300) * 41.0 + 0.75;
        p->addVertexAt(0, {x, y});
        p->addVertexAt(1, {x + 6.5, y});
        p->addVertexAt(2, {x + 6.5, y + 20.25});
        p->addVertexAt(3, {x + 13.0, y + 20.25});
        ms->appendEntity(p, id);
    }
    // Without a drawing there is nothing to measure, so a failed save ends the whole program.
    if (db.saveAs(path) != eOk) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), db.lastError().c_str());
        std::exit(1);
    }
}

// The static is initialised once per process, so whichever benchmark runs first generates the
// drawing if needed and prints its path, and the others get the stored path. Callers fetch it
// before their timed loop, which keeps generation out of the results.
const std::string& Drawing() {
    static const std::string path = [] {
        std::string p = DrawingPath();
        if (!std::filesystem::exists(p)) Generate(p);
        std::fprintf(stderr, "drawing: %s (%.1f MB)\n", p.c_str(),
                     static_cast<double>(std::filesystem::file_size(p)) / 1e6);
        return p;
    }();
    return path;
}

void BM_ReadDxfFile(benchmark::State& state) {
    const std::string& path = Drawing();
    double closing = 0;
    for (auto _ : state) {
        auto db = std::make_unique<XqDbDatabase>(false);
        if (db->readDxfFile(path) != eOk) state.SkipWithError(db->lastError().c_str());
        benchmark::DoNotOptimize(db->objectCount());
        // Closing the drawing is not part of reading it: timed apart (close_ms).
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        // Destroyed here, while the timer is paused; left to the end of the scope, the database
        // would go after ResumeTiming() and its closing would count as reading.
        db.reset();
        closing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    // Mean per iteration: 20 ms over 4 iterations reports 5. The check avoids dividing by zero
    // when no iteration ran.
    if (state.iterations()) state.counters["close_ms"] = closing / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadDxfFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveAsUnchanged(benchmark::State& state) {
    const std::string& path = Drawing();
    XqDbDatabase db(false);
    // Read once, outside the loop, so that only saving is timed; every iteration saves this same
    // database over the same output file.
    if (db.readDxfFile(path) != eOk) state.SkipWithError(db.lastError().c_str());
    std::string out = BenchDir() + "/torvik_dxf_bench_copy.dxf";
    for (auto _ : state) {
        if (db.saveAs(out) != eOk) state.SkipWithError(db.lastError().c_str());
    }
    // Throughput is reckoned on the size of the drawing that was read, not of the copy written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveAsUnchanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every attribute text changed: each block reference's attributes are written
// from their tags with the values replaced.
void BM_SaveAsAllAttributesChanged(benchmark::State& state) {
    const std::string& path = Drawing();
    XqDbDatabase db(false);
    if (db.readDxfFile(path) != eOk) state.SkipWithError(db.lastError().c_str());
    // Model space also holds the wires; the cast gives null for them and they are passed over. The
    // edits are made once before the loop, so their cost is not in the save time.
    for (const XqDbObjectId& id : db.modelSpace()->entityIds())
        if (auto* ref = XqDbBlockReference::cast(id.object()))
            for (const XqDbObjectId& aid : ref->attributeIds())
                static_cast<XqDbAttribute*>(aid.object())->setTextString("CHANGED");
    std::string out = BenchDir() + "/torvik_dxf_bench_changed.dxf";
    for (auto _ : state) {
        if (db.saveAs(out) != eOk) state.SkipWithError(db.lastError().c_str());
    }
    std::filesystem::remove(out);
}
BENCHMARK(BM_SaveAsAllAttributesChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
