#pragma once
// What the benchmarks over generated ladder projects share: settings of
// their own, so that nothing of the machine's is read; one environment
// object per process; and the sizes, from a benchmark's arguments or from a
// list in the environment.

#include "LadderProjectGenerator.h"

#include "extraction/SymbolClassification.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Registry.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "support/ProjectBuilder.h"
#include "support/TextFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace torvik_bench {

// Product settings with an empty folder list and a machine settings file,
// both in the folder, read while the object lives; when it goes, they and
// the symbol library (which each project sets to its own) go back to the
// defaults.
class BenchSettings {
public:
    explicit BenchSettings(const torvik_test::TempFolder& root) {
        os::CreateFolders(root.file("product"));
        torvik_test::WriteText(root.file("product/product.ini"), "[FolderLists]\n");
        WELKOPM_SetProductSettingsPath(root.file("product/product.ini"));
        os::SetMachineSettingsPath(root.file("machine.ini"));
        ResetIoTerminalPrefixes();
    }
    ~BenchSettings() {
        WELKOSM_SetLibraryPath("");
        WELKOPM_SetProductSettingsPath("");
        os::SetMachineSettingsPath("");
    }
    BenchSettings(const BenchSettings&) = delete;
    BenchSettings& operator=(const BenchSettings&) = delete;
};

// One object of T per process, made on first use. Shutdown() deletes it; a
// bench calls it before the program's statics (the host's documents among
// them) go. T befriends PerProcess<T> when its constructor is private.
template <class T>
class PerProcess {
public:
    static T& Instance() {
        if (!s_instance) s_instance = new T();
        return *s_instance;
    }
    static void Shutdown() {
        delete s_instance;
        s_instance = nullptr;
    }

private:
    static inline T* s_instance = nullptr;
};

// The positive whole numbers the variable lists, comma-separated
// ("1000,3000"); the fallback when it is not set or lists none.
inline std::vector<int> ListFromEnvironment(const char* variable, std::vector<int> fallback) {
    std::vector<int> values;
    if (const char* listed = std::getenv(variable)) {
        const std::string text = listed;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find(',', at);
            if (end == std::string::npos) end = text.size();
            const int v = std::atoi(text.substr(at, end - at).c_str());
            if (v > 0) values.push_back(v);
            at = end + 1;
        }
    }
    return values.empty() ? std::move(fallback) : values;
}

// The ladder of the benchmark's arguments {rungs, sheets}.
inline LadderShape ShapeOf(const benchmark::State& state) {
    return LadderShape{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0};
}

// Counters rungs and sheets, and per_rung: the time per rung.
inline void SetSizeCounters(benchmark::State& state, int rungs, int sheets) {
    state.counters["rungs"] = rungs;
    state.counters["sheets"] = sheets;
    state.counters["per_rung"] = benchmark::Counter(static_cast<double>(rungs),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// A bench's main once its benchmarks are registered: runs them as the
// command line asks, then afterwards() (summaries, the environment's
// shutdown) before the library's own shutdown. 1 for a command line it does
// not know, nothing run.
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& afterwards) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    afterwards();
    benchmark::Shutdown();
    return 0;
}

// The ladder projects of one process, each generated on first use in a
// folder of its own under root ("ladder-<rungs>x<sheets>s<series>").
class GeneratedLadders {
public:
    struct Project {
        std::string folder;
        LadderCounts counts;
    };
    explicit GeneratedLadders(const torvik_test::TempFolder& root) : m_root(root) {}
    const Project& Get(const LadderShape& shape) {
        const auto id = std::make_tuple(shape.rungs, shape.sheets, shape.seriesContacts);
        auto it = m_projects.find(id);
        if (it == m_projects.end()) {
            const std::string folder =
                os::CombinePath(m_root.path(), "ladder-" + std::to_string(shape.rungs) + "x" +
                                                   std::to_string(shape.sheets) + "s" +
                                                   std::to_string(shape.seriesContacts));
            it = m_projects.emplace(id, Project{folder, LadderProjectGenerator::Write(folder, shape)}).first;
        }
        return it->second;
    }

private:
    const torvik_test::TempFolder& m_root;
    std::map<std::tuple<int, int, int>, Project> m_projects;
};

// The projects of a bench process under one temporary root, with the
// bench's own settings, and the one of them that is open as the current
// project (with the symbol library beside its project file). Opening
// another closes it first: the project, every document and the drawings
// the symbol queries have read.
class BenchProjects : public PerProcess<BenchProjects> {
public:
    // The ladder of the shape, generated on first use, opened.
    const LadderCounts& OpenLadder(const LadderShape& shape) {
        const GeneratedLadders::Project& project = m_ladders.Get(shape);
        Open(project.folder);
        return project.counts;
    }
    // The project folder of that name under the root, written by
    // write(folder) on first use, opened.
    void OpenWritten(const std::string& name, const std::function<void(const std::string&)>& write) {
        const std::string folder = m_root->file(name);
        if (m_written.insert(name).second) write(folder);
        Open(folder);
    }
    void Close() {
        QBPRJ_CloseProject();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        m_current.clear();
    }
    ~BenchProjects() { Close(); }

private:
    friend class PerProcess<BenchProjects>;
    BenchProjects() : m_root(std::make_unique<torvik_test::TempFolder>("tvkbench")), m_settings(*m_root), m_ladders(*m_root) {}

    void Open(const std::string& folder) {
        if (m_current == folder) return;
        Close();
        WELKOSM_SetLibraryPath(os::CombinePath(folder, "symbol-library.tsv"));
        std::string error;
        if (!QBPRJ_OpenProject(folder, &error)) throw std::runtime_error(error);
        m_current = folder;
    }

    std::unique_ptr<torvik_test::TempFolder> m_root;
    BenchSettings m_settings;
    GeneratedLadders m_ladders;
    std::set<std::string> m_written;
    std::string m_current;
};

} // namespace torvik_bench
