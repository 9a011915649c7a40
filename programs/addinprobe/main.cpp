// TvkAddinProbe: an add-in tool that the tests script.
//
//   TvkAddinProbe ARGUMENTS...   (the script: $TORVIK_ADDIN_SCRIPT)
//
// It logs the arguments it got, one a line, to $TORVIK_ADDIN_LOG, registers
// its window with the host, and runs the script, one action a line ("#"
// starts a comment line):
//
//   register                 post 1875 (this window) to the simulator, whose
//                            window is the first argument of the form 0x...
//   post MSG                 post the message MSG to the simulator
//   wait-message MSG         wait until the simulator sends MSG
//   job FILE NAME            copy FILE into the temporary folder as NAME, as
//                            a whole (written under another name, renamed)
//   raw FILE NAME            the same, written in place (seen half-written)
//   wait-taken NAME          wait until the simulator has taken the job NAME
//   sleep MS                 pump for MS milliseconds
//   signal TITLE...          open a second window of that title (what a
//                            session can wait for)
//
// Every message from the simulator is logged as "got MSG"; WM_CLOSE ends it.

#include "platform/gui/ProgramLink.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 10000;

std::ofstream g_log;
bool g_closed = false;
std::vector<UINT> g_received;

void Log(const std::string& text) {
    if (g_log.is_open()) g_log << text << std::endl;
}

LRESULT ProbeProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_CLOSE) {
        Log("got WM_CLOSE");
        g_closed = true;
        DestroyWindow(h);
        return 0;
    }
    if (msg >= WM_USER) {
        Log("got " + std::to_string(msg));
        g_received.push_back(msg);
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

template <class F> bool PumpUntil(F condition, DWORD ms) {
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (g_closed || !xq::gui::HasProgramLinks()) return condition();
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms)) return false;
        xq::gui::PollProgramLinks(20);
        xq::gui::PumpMessages();
    }
    return true;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (const char* l = std::getenv("TORVIK_ADDIN_LOG"); l && *l) g_log.open(l, std::ios::app);
    std::uint64_t simulatorHandle = 0;
    Log("start");
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        Log("arg " + std::to_string(i) + " [" + a + "]");
        if (!simulatorHandle && a.rfind("0x", 0) == 0) simulatorHandle = std::strtoull(a.c_str() + 2, nullptr, 16);
    }
    std::string folder;
    if (!os::PrivateTempFolder(folder)) {
        Log("error: no temporary folder of the user's own");
        return 2;
    }
    xq::gui::WindowClass cls;
    cls.name = "TvkAddinProbe";
    cls.proc = ProbeProc;
    xq::gui::RegisterWindowClass(cls);
    HWND window = CreateWindowEx(0, "TvkAddinProbe", "Torvik add-in probe", WS_VISIBLE, 0, 0, 200, 100, nullptr, 0);
    if (!xq::gui::ConnectToHost() || !xq::gui::RegisterWindowWithHost(window)) {
        Log("no host to talk to");
        return 0;
    }
    HWND simulator = simulatorHandle ? xq::gui::HostWindow(simulatorHandle) : nullptr;
    const char* scriptPath = std::getenv("TORVIK_ADDIN_SCRIPT");
    std::ifstream script(scriptPath ? scriptPath : "");
    HWND signal = nullptr;
    std::string line;
    int number = 0;
    while (!g_closed && std::getline(script, line)) {
        ++number;
        std::istringstream in(line);
        std::vector<std::string> w;
        for (std::string word; in >> word;) w.push_back(word);
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = std::string(scriptPath) + ":" + std::to_string(number) + ": ";
        const auto arg = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string(); };
        if (w[0] == "register") {
            if (!simulator || !PostMessage(simulator, 1875, static_cast<WPARAM>(xq::gui::HandleAtHost(window)), 0))
                Log(where + "no simulator window");
        } else if (w[0] == "post") {
            const UINT msg = static_cast<UINT>(std::strtoul(arg(1).c_str(), nullptr, 10));
            if (!simulator || !PostMessage(simulator, msg, 0, 0)) Log(where + "no simulator window");
            else Log("posted " + arg(1));
        } else if (w[0] == "wait-message") {
            const UINT msg = static_cast<UINT>(std::strtoul(arg(1).c_str(), nullptr, 10));
            if (!PumpUntil([&] { return std::find(g_received.begin(), g_received.end(), msg) != g_received.end(); },
                           kWaitMs))
                Log(where + "no message " + arg(1));
        } else if (w[0] == "job" || w[0] == "raw") {
            const std::string target = folder + arg(2);
            const std::string written = w[0] == "job" ? target + ".writing" : target;
            if (!CopyFile(arg(1), written) || (written != target && std::rename(written.c_str(), target.c_str()) != 0))
                Log(where + "the job cannot be written");
            else Log("job " + arg(2));
        } else if (w[0] == "wait-taken") {
            const std::string target = folder + arg(1);
            if (!PumpUntil([&] { return !std::ifstream(target).good(); }, kWaitMs)) Log(where + "the job was not taken");
            else Log("taken " + arg(1));
        } else if (w[0] == "signal") {
            const std::string title = line.substr(line.find("signal") + 7);
            if (signal) DestroyWindow(signal);
            signal = CreateWindowEx(0, "TvkAddinProbe", title.c_str(), WS_VISIBLE, 0, 0, 10, 10, nullptr, 0);
            if (!xq::gui::RegisterWindowWithHost(signal)) Log(where + "the signal window cannot be shown");
        } else if (w[0] == "sleep") {
            PumpUntil([] { return false; }, static_cast<DWORD>(std::strtoul(arg(1).c_str(), nullptr, 10)));
        } else {
            Log(where + "not an action of the probe: " + line);
            return 2;
        }
    }
    while (!g_closed && xq::gui::HasProgramLinks()) {
        xq::gui::PollProgramLinks(100);
        xq::gui::PumpMessages();
    }
    // Its own windows and the stand-in of the simulator's go with it.
    if (signal && IsWindow(signal)) DestroyWindow(signal);
    if (simulator && IsWindow(simulator)) DestroyWindow(simulator);
    Log("end");
    return 0;
}
