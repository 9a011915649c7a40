// WelkoTorvTimeChart: the time-chart viewer that the simulator starts.
//
//   WelkoTorvTimeChart /step /c=HUNDREDTHS /h=0xWINDOW [/hide]
//   WelkoTorvTimeChart DRAWING-FOLDER
//   (either followed by --script FILE, or with TORVIK_TIMECHART_SCRIPT set)
//
// It reads the table "MERIX-TORVIK.CSV" of the user's temporary folder,
// draws it into an SVG file ($TORVIK_TIMECHART_SVG, else
// "WelkoTorvTimeChart.svg" beside the table), registers its window with the
// host and redraws the chart at every time the simulator tells it (message
// 1835). A script does what a person would: choose a time (message 1834 to
// the simulator's window) or have marks drawn into the drawing through the
// block "TN_TORVIK_MARK" and the host command WELKO_TORVIK_UTIL (which answers
// with message 1924). What it does is written to $TORVIK_TIMECHART_LOG when set.
// It ends on WM_CLOSE or when the host goes away.

#include "platform/gui/ProgramLink.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Handles.h"
#include "platform/os/SharedMemory.h"
#include "programs/timechart/ChartSvg.h"
#include "programs/timechart/ChartTable.h"
#include "programs/timechart/MarksBlock.h"
#include "programs/timechart/ViewerScript.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kMsgGoToTime = 1834;   // to the simulator: show the step of this time
constexpr UINT kMsgShownTime = 1835;  // from the simulator: the time it shows now
constexpr UINT kMsgMarksRead = 1924;  // from WELKO_TORVIK_UTIL: the block was read
constexpr DWORD kWaitMs = 10000;

struct Viewer {
    std::vector<timechart::Lane> lanes;
    std::string svgPath;
    std::vector<std::string> extraSvg;
    double shown = -1;            // seconds; < 0 when no step is shown
    long shownHundredths = -1;
    bool hidden = false;
    bool closed = false;
    bool marksRead = false;
    HWND window = nullptr;
    HWND signal = nullptr;        // the window of the script's last signal
    HWND simulator = nullptr;     // the simulator's window (step mode)
    std::ofstream log;
};

Viewer g_viewer;

void Log(const std::string& text) {
    if (g_viewer.log.is_open()) g_viewer.log << text << std::endl;
}

void Redraw() {
    if (!timechart::WriteChartSvg(g_viewer.svgPath, g_viewer.lanes, g_viewer.shown, g_viewer.hidden))
        Log("error: " + g_viewer.svgPath + " cannot be written");
    for (const auto& p : g_viewer.extraSvg)
        timechart::WriteChartSvg(p, g_viewer.lanes, g_viewer.shown, g_viewer.hidden);
}

LRESULT ViewerProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case kMsgShownTime:
        g_viewer.shownHundredths = static_cast<long>(w);
        g_viewer.shown = static_cast<double>(w) / 100.0;
        Log("shown " + std::to_string(w));
        Redraw();
        return 0;
    case kMsgMarksRead:
        g_viewer.marksRead = true;
        Log("marks read");
        return 0;
    case WM_CLOSE:
        g_viewer.closed = true;
        Log("closed");
        DestroyWindow(h);
        return 0;
    default: return DefWindowProc(h, msg, w, l);
    }
}

bool HostThere() { return xq::gui::HasProgramLinks(); }

// Delivers messages until the condition holds, the viewer is closed, the
// host has gone or the time has passed; the condition's result.
template <class F> bool PumpUntil(F condition, DWORD ms) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (g_viewer.closed || !HostThere()) return condition();
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited > std::chrono::milliseconds(ms)) return false;
        xq::gui::PollProgramLinks(50);
        xq::gui::PumpMessages();
    }
    return true;
}

bool ParseLong(const std::string& s, long& v, int base = 10) {
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtol(s.c_str(), &end, base);
    return *end == '\0';
}

std::string Hex(std::uint64_t v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(v));
    return buffer;
}

// The block asked about without waiting: kept until the viewer ends.
HANDLE g_keptBlock = nullptr;

// Fills the block, has the host draw it and (wait) waits for its answer.
bool DrawMarks(const timechart::Marks& marks, const std::vector<std::string>& words, bool wait) {
    const std::string bytes = timechart::MarksBlockBytes(marks);
    long told = static_cast<long>(bytes.size());
    if (words.size() > 1 && !ParseLong(words[1], told)) return false;
    HANDLE block = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(bytes.size()), "TN_TORVIK_MARK");
    if (!block) {
        Log("error: the block TN_TORVIK_MARK cannot be made");
        return false;
    }
    void* view = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, bytes.size());
    if (!view) {
        CloseHandle(block);
        return false;
    }
    std::memcpy(view, bytes.data(), bytes.size());
    const std::uint64_t me = xq::gui::HandleAtHost(g_viewer.window);
    g_viewer.marksRead = false;
    const std::string lines = "answer int 0\nanswer int " + std::to_string(told) + "\nanswer string " +
                              Hex(me >> 32) + "\nanswer string " + Hex(me & 0xFFFFFFFFu) + "\nWELKO_TORVIK_UTIL\n";
    bool ok = xq::gui::AskHostToRun(lines);
    UnmapViewOfFile(view);
    if (!wait) {
        Log("marks asked for");
        if (g_keptBlock) CloseHandle(g_keptBlock);
        g_keptBlock = block;
        return ok;
    }
    ok = ok && PumpUntil([] { return g_viewer.marksRead; }, kWaitMs);
    Log(ok ? "marks drawn" : "marks not answered");
    CloseHandle(block);
    return ok;
}

bool RunScript(const std::vector<timechart::ScriptAction>& actions, const std::string& scriptPath) {
    timechart::Marks marks;
    for (const auto& a : actions) {
        const auto& w = a.words;
        const std::string where = scriptPath + ":" + std::to_string(a.line) + ": ";
        long n = 0;
        if (w[0] == "wait-time") {
            if (!ParseLong(w[1], n)) return Log(where + "not a time"), false;
            if (!PumpUntil([n] { return g_viewer.shownHundredths == n; }, kWaitMs))
                Log(where + "the simulator did not show " + w[1]);
        } else if (w[0] == "choose-time") {
            if (!ParseLong(w[1], n) || n < 0) return Log(where + "not a time"), false;
            if (!g_viewer.simulator || !PostMessage(g_viewer.simulator, kMsgGoToTime, static_cast<WPARAM>(n), 0))
                Log(where + "no simulator window to tell");
            else {
                Log("chose " + w[1]);
                g_viewer.shownHundredths = n; // the chart marks the time chosen
                g_viewer.shown = static_cast<double>(n) / 100.0;
                Redraw();
            }
        } else if (w[0] == "segment") {
            double v[4];
            for (int i = 0; i < 4; ++i) v[i] = std::strtod(w[static_cast<std::size_t>(i) + 1].c_str(), nullptr);
            marks.segments.push_back({v[0], v[1], v[2], v[3]});
        } else if (w[0] == "annotation") {
            std::string text;
            for (std::size_t i = 2; i < w.size(); ++i) text += (i > 2 ? " " : "") + w[i];
            marks.annotations.push_back({w[1], text});
        } else if (w[0] == "lamp") {
            if (!ParseLong(w[2], n)) return Log(where + "not a colour"), false;
            marks.lamps.push_back({w[1], static_cast<std::int32_t>(n)});
        } else if (w[0] == "count") {
            if (!ParseLong(w[2], n)) return Log(where + "not a count"), false;
            if (w[1] == "segments") marks.segmentCount = static_cast<std::int32_t>(n);
            else if (w[1] == "annotations") marks.annotationCount = static_cast<std::int32_t>(n);
            else if (w[1] == "lamps") marks.lampCount = static_cast<std::int32_t>(n);
            else return Log(where + "no such count"), false;
        } else if (w[0] == "draw-marks" || w[0] == "ask-marks") {
            DrawMarks(marks, w, w[0] == "draw-marks");
            marks = {};
        } else if (w[0] == "hang") {
            if (!ParseLong(w[1], n) || n < 0 || n > 60) return Log(where + "not a number of seconds"), false;
            Log("hanging");
            sleep(static_cast<unsigned>(n));
        } else if (w[0] == "svg") {
            g_viewer.extraSvg.push_back(w[1]);
            Redraw();
        } else if (w[0] == "signal") {
            // A second window of that title: what a session waits for to
            // know the script has come this far.
            std::string title;
            for (std::size_t i = 1; i < w.size(); ++i) title += (i > 1 ? " " : "") + w[i];
            if (g_viewer.signal) DestroyWindow(g_viewer.signal);
            g_viewer.signal = CreateWindowEx(0, "WelkoTorvTimeChart", title.c_str(), WS_VISIBLE, 0, 0, 10, 10, nullptr, 0);
            if (!xq::gui::RegisterWindowWithHost(g_viewer.signal)) Log(where + "the signal window cannot be shown");
        } else if (w[0] == "close") {
            return true;
        }
        if (g_viewer.closed) return true;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string scriptPath;
    if (const char* s = std::getenv("TORVIK_TIMECHART_SCRIPT"); s && *s) scriptPath = s;
    if (const char* l = std::getenv("TORVIK_TIMECHART_LOG"); l && *l) g_viewer.log.open(l, std::ios::app);
    bool step = false;
    std::uint64_t simulator = 0;
    std::string startLine = "start";
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--script" && i + 1 < args.size()) {
            scriptPath = args[++i];
            continue;
        }
        startLine += " " + a;
        long v = 0;
        if (a == "/step") step = true;
        else if (a == "/hide") g_viewer.hidden = true;
        else if (a.rfind("/c=", 0) == 0 && ParseLong(a.substr(3), v) && v >= 0) {
            g_viewer.shownHundredths = v;
            g_viewer.shown = static_cast<double>(v) / 100.0;
        } else if (a.rfind("/h=", 0) == 0) {
            simulator = std::strtoull(a.substr(3).c_str(), nullptr, 16);
        }
    }
    Log(startLine);
    std::string folder;
    if (!os::PrivateTempFolder(folder)) {
        Log("error: no temporary folder of the user's own");
        return 2;
    }
    const std::string table = folder + "MERIX-TORVIK.CSV";
    std::string why;
    if (!timechart::ReadChartTable(table, g_viewer.lanes, why)) {
        Log("error: " + why);
        return 2;
    }
    Log("lanes " + std::to_string(g_viewer.lanes.size()));
    const char* svg = std::getenv("TORVIK_TIMECHART_SVG");
    g_viewer.svgPath = svg && *svg ? svg : folder + "WelkoTorvTimeChart.svg";
    if (!step) g_viewer.shown = -1;
    Redraw();

    std::vector<timechart::ScriptAction> actions;
    if (!scriptPath.empty() && !timechart::ReadViewerScript(scriptPath, actions, why)) {
        Log("error: " + why);
        return 2;
    }
    xq::gui::WindowClass cls;
    cls.name = "WelkoTorvTimeChart";
    cls.proc = ViewerProc;
    xq::gui::RegisterWindowClass(cls);
    g_viewer.window = CreateWindowEx(0, "WelkoTorvTimeChart", "トルヴィク タイムチャート", WS_VISIBLE, 0, 0, 800, 400,
                                     nullptr, 0);
    if (!xq::gui::ConnectToHost() || !xq::gui::RegisterWindowWithHost(g_viewer.window)) {
        Log("no host to talk to");
        return 0; // the chart is written; there is nothing to follow
    }
    if (step && simulator) g_viewer.simulator = xq::gui::HostWindow(simulator);
    RunScript(actions, scriptPath);
    // Then follow the simulator until it closes the viewer or goes away.
    while (!g_viewer.closed && HostThere()) {
        xq::gui::PollProgramLinks(200);
        xq::gui::PumpMessages();
    }
    if (g_keptBlock) CloseHandle(g_keptBlock);
    Log("end");
    return 0;
}
