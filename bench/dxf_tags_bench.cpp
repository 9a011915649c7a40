// Tokenising speed of the DXF tag reader over a ~50 MB drawing-like text held
// in memory, and of number parsing on the values.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/cad/dxf/DxfFile.h"
#include "platform/cad/dxf/DxfFileText.h"
#include "platform/cad/dxf/DxfNumbers.h"
#include "platform/cad/dxf/DxfTagReader.h"

namespace {

// Entities with handles, layers, coordinates, attributes and extended data,
// the mix of a schematic drawing.
const std::string& DrawingText(bool crlf) {
    static std::string texts[2];
    std::string& text = texts[crlf ? 1 : 0];
    if (!text.empty()) return text;
    const char* le = crlf ? "\r\n" : "\n";
    auto tag = [&](const char* code, const std::string& value) {
        text += code;
        text += le;
        text += value;
        text += le;
    };
    text.reserve(52u << 20);
    tag("  0", "SECTION");
    tag("  2", "ENTITIES");
    for (unsigned i = 0; text.size() < (50u << 20); ++i) {
        tag("  0", i % 3 ? "LINE" : "INSERT");
        tag("  5", std::to_string(0x1000 + i));
        tag("330", "1F");
        tag("100", "AcDbEntity");
        tag("  8", "WIRE");
        tag("100", "AcDbLine");
        tag(" 10", std::to_string(i % 420) + ".125");
        tag(" 20", std::to_string(i % 297) + ".5");
        tag(" 30", "0.0");
        tag(" 11", std::to_string((i + 7) % 420) + ".0625");
        tag(" 21", "148.5");
        tag(" 31", "0.0");
        tag(" 62", "     1");
        tag("1001", "DWG_CHECK");
        tag("1000", "R" + std::to_string(i % 100) + " coil");
    }
    tag("  0", "ENDSEC");
    tag("  0", "EOF");
    return text;
}

void BM_Tokenise(benchmark::State& state) {
    const std::string& text = DrawingText(state.range(0) != 0);
    std::size_t tags = 0;
    for (auto _ : state) {
        dxf::TagReader reader(text, "bench.dxf");
        dxf::Tag tag;
        std::size_t n = 0;
        int sum = 0;
        while (reader.next(tag)) {
            sum += tag.code;
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        tags = n;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["tags"] = static_cast<double>(tags);
}
BENCHMARK(BM_Tokenise)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond);

// Tokenising plus parsing every coordinate and integer, as a reader of the
// drawing model does.
void BM_TokeniseAndParse(benchmark::State& state) {
    const std::string& text = DrawingText(false);
    for (auto _ : state) {
        dxf::TagReader reader(text, "bench.dxf");
        dxf::Tag tag;
        double sum = 0;
        long long isum = 0;
        while (reader.next(tag)) {
            int type = dxf::GroupCodeValueType(tag.code);
            if (dxf::IsRealValueType(type)) {
                double v;
                if (dxf::ParseReal(tag.value, v)) sum += v;
            } else if (dxf::IsIntValueType(type)) {
                long long v;
                if (dxf::ParseInt(tag.value, v)) isum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(isum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_TokeniseAndParse)->Unit(benchmark::kMillisecond);

// Mapping the same text from its file (from the page cache after the first
// round) and looking at every byte once, as the drawing reader gets it: the
// yardstick for the tokeniser, without filling a buffer first.
void BM_MapFile(benchmark::State& state) {
    const std::string& text = DrawingText(false);
    char path[] = "/tmp/dxf_tags_bench_XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot create a temporary file");
        return;
    }
    close(fd);
    dxf::WriteFileAtomically(path, text);
    for (auto _ : state) {
        auto mapped = dxf::FileText::Map(path);
        std::string_view v = mapped->view();
        // Lines counted as wc -l counts them, many bytes at a time.
        benchmark::DoNotOptimize(std::count(v.begin(), v.end(), '\n'));
    }
    unlink(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_MapFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
