/*
 * Exports the route lists of a project's power sources as text files. CmdBatchRouteExport calls
 * RunBatchRouteExport, which fills a RouteExportRun and hands it to ExportRouteList, which calls
 * ExportPowerSourceRoutes source by source. Folders are made during that walk, but the lists only
 * collect in run.files and are written after the build context is released. Results differ in
 * sense: RunBatchRouteExport returns true for failure, the other bool functions that export or
 * write return true for success.
 */
#include "ui/listexport/BatchRouteExport.h"

#include "engine/routes/PowerRouteTracing.h"
#include "extraction/ExtractionStore.h"
#include "extraction/TextCompare.h"
#include "foundation/WaitDlg.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"
#include "ui/listexport/ListTextFile.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// In turn: the file extension is wrong, no power source is specified, there is not a single route,
// and the folder (or the file) cannot be created.
constexpr char kWrongExtension[] = "ファイルの拡張子が違います。";
constexpr char kNoPowerSource[] = "電源が指定されていない。";
constexpr char kNoRoute[] = "ルートは一つもありません。";
constexpr char kFolderFormat[] = "%s フォルダ（または%s ファイル）を作成できません。";
// Our own: the conditions the product's list leaves unchecked.
constexpr char kSimulatorOpen[] = "The simulator is open: its circuit would be released under it. Close it first.";
constexpr char kFileNameHasFolder[] = "The list's file name must be a plain file name, without a folder.";
constexpr char kWriteFailed[] = "%s cannot be written.";
constexpr char kNoProject[] = "The project argument names no project that can be opened.";

// The buffer has room for the format, both texts and the ending zero, which is enough while the
// format uses each text at most once. b may go unused, as printf functions ignore surplus
// arguments.
std::string Formatted(const char* format, const std::string& a, const std::string& b = std::string()) {
    std::string out(std::string(format).size() + a.size() + b.size() + 1, '\0');
    const int n = std::snprintf(out.data(), out.size(), format, a.c_str(), b.c_str());
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// Keeps the dot: "list.csv" gives ".csv", "a.b.txt" gives ".txt", and a name without a dot gives
// an empty string.
std::string Extension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The project handle of the run, released on every path.
class ProjectHandleScope {
public:
    explicit ProjectHandleScope(const std::string& project) : m_handle(QBPRJ_ProjectHandleTest(project)) {}
    ~ProjectHandleScope() {
        if (m_handle) QBPRJ_ReleaseProjectHandle(m_handle);
    }
    // A copy would release the same handle twice.
    ProjectHandleScope(const ProjectHandleScope&) = delete;
    ProjectHandleScope& operator=(const ProjectHandleScope&) = delete;
    explicit operator bool() const { return m_handle != nullptr; }

private:
    QbprjProjectHandle* m_handle;
};

} // namespace

std::string JoinNamesWithDash(const PowerSourceDefinition& source) {
    std::string out;
    for (std::size_t i = 0; i < source.poles.size(); ++i) {
        if (i > 0) out += "-";
        out += source.poles[i].lineNumberText;
    }
    return out;
}

std::string CleanFolderName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') c = '_';
    // Ends because the replacement holds no dot: "a...b" becomes "a__.b".
    for (std::size_t at; (at = out.find("..")) != std::string::npos;) out.replace(at, 2, "__");
    if (out.empty() || out == ".") out = "_";
    return out;
}

std::string UniqueFolderName(const std::string& name, const std::vector<std::string>& taken) {
    const std::string base = CleanFolderName(name);
    const auto isTaken = [&](const std::string& candidate) {
        for (const std::string& t : taken)
            if (tvkext::EqualsNoCase(t, candidate)) return true;
        return false;
    };
    std::string out = base;
    // Counts up from 2 until a name is free: with "R-S" and "r-s (2)" taken, "R-S" becomes "R-S
    // (3)".
    for (int n = 2; isTaken(out); ++n) out = base + " (" + std::to_string(n) + ")";
    return out;
}

bool WriteRouteErrorFile(const std::string& errorFile, const std::string& message) {
    return WriteListTextFile(errorFile, message);
}

bool ExportPowerSourceRoutes(BuildContext& context, RouteExportRun& run, const PowerSourceDefinition& source) {
    CCadHelper* store = g_extractionStore;
    if (!store) return true;
    RouteLists routes;
    // A source that yields no routes counts as done and gets no folder; ExportRouteList notices
    // when no source got one.
    if (!DescribeSourceRoutes(context, source, routes)) {
        FreeRouteLists(routes);
        return true;
    }
    RouteElementTexts texts;
    DescribeRouteElements(*store, routes, texts);
    const std::string folderName = UniqueFolderName(JoinNamesWithDash(source), run.folderNames);
    const std::string folder = run.outputFolder + folderName + "/";
    std::error_code ec;
    fs::create_directory(folder, ec);
    // This decides, not the result of create_directory, so a folder left by an earlier run is used
    // again.
    if (!fs::is_directory(folder, ec)) {
        FreeRouteLists(routes);
        WriteRouteErrorFile(run.errorFile, Formatted(kFolderFormat, run.outputFolder, folder + run.fileName));
        return false;
    }
    // Recorded only once the folder exists: the folder list and the next UniqueFolderName call
    // read these names.
    run.folderNames.push_back(folderName);
    std::string path = folder + run.fileName;
    if (!run.overwrite) {
        const std::string ext = Extension(run.fileName);
        const std::string title = run.fileName.substr(0, run.fileName.size() - ext.size());
        // The lists of this run are not on disk yet, so the map is asked as well. If "list.csv"
        // exists, "list1.csv" is tried, then "list2.csv".
        for (int n = 1; fs::exists(path, ec) || run.files.count(path); ++n)
            path = folder + title + std::to_string(n) + ext;
    }
    std::vector<std::string>& lines = run.files[path];
    lines.clear();
    WriteRouteTable(*store, lines, routes, texts, run.kind, run.pageColumns);
    FreeRouteLists(routes);
    return true;
}

bool ExportRouteList(BuildContext& context, RouteExportRun& run, const std::string& project, bool showProgress) {
    const std::string ext = Extension(run.fileName);
    if (tvkext::EqualsNoCase(ext, ".csv")) {
        run.kind = RouteListKind::Comma;
    } else if (tvkext::EqualsNoCase(ext, ".txt")) {
        run.kind = RouteListKind::Tab;
    } else {
        WriteRouteErrorFile(run.errorFile, kWrongExtension);
        return false;
    }
    // A name that equals its extension, such as ".csv", has no title and is refused too.
    if (run.fileName.find_first_of("/\\") != std::string::npos || run.fileName == ext) {
        WriteRouteErrorFile(run.errorFile, kFileNameHasFolder);
        return false;
    }
    if (g_mainDialog) {
        WriteRouteErrorFile(run.errorFile, kSimulatorOpen);
        return false;
    }
    // Held until this function returns, through the extraction and the export of every source.
    ProjectHandleScope handle(project);
    if (!handle) {
        WriteRouteErrorFile(run.errorFile, kNoProject);
        return false;
    }
    if (!BuildExtractionStore(false)) {
        WriteRouteErrorFile(run.errorFile, kNoPowerSource);
        return false;
    }
    ProgressDialogScope progress;
    if (showProgress) ShowProgressDialog(&progress, true, 99);
    bool allFolders = true;
    const std::vector<PowerSourceDefinition> twoPole = g_extractionStore->twoTerminalSources;
    const std::vector<PowerSourceDefinition> threePole = g_extractionStore->threeTerminalSources;
    // A failed source does not stop the others; it only turns the result false.
    for (const auto* list : {&twoPole, &threePole})
        for (const PowerSourceDefinition& source : *list)
            if (!ExportPowerSourceRoutes(context, run, source)) allFolders = false;
    ReleaseExtractionStore();
    // After a folder failure the message already written stays; this one is for a run in which no
    // source had routes.
    if (run.folderNames.empty() && allFolders) {
        WriteRouteErrorFile(run.errorFile, kNoRoute);
        return false;
    }
    return allFolders;
}

bool WriteLinesToFile(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return WriteListTextFile(path, text);
}

bool RunBatchRouteExport(const std::string& project, const std::string& outputFolder, const std::string& fileName,
                         int overwrite, int pageColumns, bool showProgress) {
    RouteExportRun run;
    run.outputFolder = outputFolder;
    // An empty output folder stays empty, so the paths are then relative to the current directory.
    if (!run.outputFolder.empty() && run.outputFolder.back() != '/' && run.outputFolder.back() != '\\')
        run.outputFolder += '/';
    run.fileName = fileName;
    run.errorFile = run.outputFolder + kRouteErrorFileName;
    run.overwrite = overwrite != 0;
    run.pageColumns = pageColumns != 0;
    BuildContext context;
    InitBuildContext(context, 0);
    const bool exported = ExportRouteList(context, run, project, showProgress);
    ReleaseBuildContext(context);
    // The lists of the sources that were exported are written even when
    // another source's folder could not be made; the run fails then.
    std::string folderList;
    for (std::size_t i = 0; i < run.folderNames.size(); ++i) folderList += (i ? "\n" : "") + run.folderNames[i];
    bool written = run.folderNames.empty() || WriteListTextFile(run.outputFolder + kRouteFolderListFileName, folderList);
    if (!written) WriteRouteErrorFile(run.errorFile, Formatted(kWriteFailed, run.outputFolder + kRouteFolderListFileName));
    // Stops at the first list that cannot be written, so the error file names that one and the
    // later lists stay unwritten.
    for (auto it = run.files.begin(); written && it != run.files.end(); ++it)
        if (!WriteLinesToFile(it->first, it->second)) {
            written = false;
            WriteRouteErrorFile(run.errorFile, Formatted(kWriteFailed, it->first));
        }
    if (!exported || !written) return true;
    std::error_code ec;
    // Drops the message of an earlier run; a missing file is no error here.
    fs::remove(run.errorFile, ec);
    return false;
}

int CmdBatchRouteExport(const char* project, const char* outputFolder, const char* fileName, int overwrite,
                        int pageColumns) {
    // Null arguments become empty strings, since a std::string cannot be built from null; a null
    // file name thus ends as a wrong extension. The result is turned round: true, a failure, gives
    // 0.
    return RunBatchRouteExport(project ? project : "", outputFolder ? outputFolder : "", fileName ? fileName : "",
                               overwrite, pageColumns, false)
               ? 0
               : 1;
}
