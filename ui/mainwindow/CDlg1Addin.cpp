// The main window's side of the add-in tools: their popup, their start,
// the job files they leave (run on the poll timer) and the window messages
// exchanged with a running tool.

#include "ui/mainwindow/CDlg1.h"

#include "engine/elements/SymbolState.h"
#include "engine/run/GridRedrawScope.h"
#include "engine/run/RunUntilStable.h"
#include "engine/run/RunSteps.h"
#include "engine/run/StepDisplay.h"
#include "extraction/ExtractionStore.h"
#include "foundation/AutoCursor.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqHostModule.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "ui/addin/AddinJobFile.h"
#include "ui/listexport/SymbolList.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Item i of the tools' popup has the number kFirstAddinItem + i; OnAddinTool subtracts it again to
// find the item. AppendAddinPopup stops after index 100, so the numbers in use end at 41591.
constexpr UINT kFirstAddinItem = 41491;
// 1876 and 1879 go out to the tool's window. 1878, 1880 and 1881 are the tool's requests, and the
// same numbers serve as the entries of m_pendingAddinRequests.
constexpr UINT kMsgAddinStatesChanged = 1876;
constexpr UINT kMsgAddinStates = 1878;
constexpr UINT kMsgAddinStatesWritten = 1879;
constexpr UINT kMsgAddinReplay = 1880;
constexpr UINT kMsgAddinClose = 1881;
constexpr UINT kTextStillRunning = 223;
constexpr UINT kTextToolRefused = 9005;
constexpr UINT kTextJobRefused = 9006;
constexpr const char* kSymbolListName = "ExportSymbols.txt";

void Refuse(const std::string& caption, const std::string& why) {
    PrintResourceMessageArg(kTextToolRefused, (caption + ": " + why + "\n").c_str());
}

} // namespace

bool CDlg1::WriteAddinSymbolList(const std::string& path) { return ExportSymbolsFile(*this, path); }

// The job file name is later joined to the temporary folder, and the file found there is deleted,
// so a name that carries a path is refused. Clearing it turns off only the job polling: the tools
// can still be started from the menu.
void CDlg1::ReadAddinTools() {
    // The whole configuration is replaced, including the process handles its items hold. Handles
    // from earlier starts must go through ReleaseAddinTools first.
    m_addinTools = ReadProjectAddinToolConfig();
    if (!m_addinTools.jobFileName.empty() && !IsPlainFileName(m_addinTools.jobFileName)) {
        Refuse(m_addinTools.jobFileName, "the job file must be a plain file name in the temporary folder");
        m_addinTools.jobFileName.clear();
    }
}

void CDlg1::StartAddinTimer() {
    if (m_addinTools.items.empty() || m_addinTools.pollInterval <= 0 || m_addinTools.jobFileName.empty()) return;
    // A job left from an earlier session is not this one's.
    const std::string job = MakeTempFilePath(m_addinTools.jobFileName);
    if (!job.empty()) std::remove(job.c_str());
    // The interval is in milliseconds. The ticks also drain the waiting requests and forget a
    // closed tool window, see OnTimer.
    SetTimer(mainwnd::kAddinTimer, static_cast<UINT>(m_addinTools.pollInterval), nullptr);
}

// Closing a handle does not end the tool; it only gives up the means to ask whether it still runs.
// The handles are set to null, so a second call finds nothing to close.
void CDlg1::ReleaseAddinTools() {
    for (AddinMenuItem& item : m_addinTools.items)
        if (item.process) {
            CloseHandle(item.process);
            item.process = nullptr;
        }
}

void AppendAddinPopup(HMENU menu, const AddinToolConfig& config) {
    if (config.items.empty() || config.menuCaption.empty()) return;
    HMENU popup = CreatePopupMenu();
    for (std::size_t i = 0; i < config.items.size() && i <= 100; ++i)
        AppendMenu(popup, MF_STRING, kFirstAddinItem + static_cast<UINT>(i), config.items[i].caption.c_str());
    // The menu owns the popup from here on and destroys it along with itself.
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), config.menuCaption.c_str());
}

// Starts the tool of a menu item, at most one running process per item. Every check that can
// refuse comes before the launch, so a refused start leaves the item without a process.
void CDlg1::OnAddinTool(UINT id) {
    const std::size_t index = id - kFirstAddinItem;
    if (id < kFirstAddinItem || index >= m_addinTools.items.size()) return;
    AddinMenuItem& item = m_addinTools.items[index];
    if (item.process) {
        DWORD code = 0;
        // The handle of a finished tool stays in the item until the next start or the release.
        // STILL_ACTIVE tells a running one apart; if the exit code cannot be read, the tool counts
        // as finished.
        if (GetExitCodeProcess(item.process, &code) && code == STILL_ACTIVE) {
            ShowResourceMessage(kTextStillRunning);
            return;
        }
        CloseHandle(item.process);
        item.process = nullptr;
    }
    if (!m_addinTools.jobFileName.empty()) {
        const std::string job = MakeTempFilePath(m_addinTools.jobFileName);
        if (!job.empty()) std::remove(job.c_str());
    }
    std::string program, why;
    // A failure without a reason ends the start silently; only one with a reason is reported.
    if (!ResolveAddinModule(m_programFolder, item.module, program, why)) {
        if (!why.empty()) Refuse(item.caption, why);
        return;
    }
    std::string symbolList;
    if (AddinToolWantsSymbolList(item)) {
        // The list must be complete before the launch, since its path goes to the tool as an
        // argument.
        symbolList = MakeTempFilePath(kSymbolListName);
        if (symbolList.empty() || !WriteAddinSymbolList(symbolList)) {
            Refuse(item.caption, std::string("the symbol list ") + kSymbolListName + " could not be written");
            return;
        }
    }
    std::string parameters;
    for (const std::string& a :
         AddinToolArguments(item, reinterpret_cast<std::uintptr_t>(m_hWnd), symbolList)) {
        // Each argument is quoted on its own and then joined by one space, so a path with spaces
        // stays one argument.
        if (!parameters.empty()) parameters += ' ';
        parameters += os::QuoteCommandLineArgument(a);
    }
    SHELLEXECUTEINFOW info;
    // This flag makes ShellExecuteEx hand back the process handle. The item owns it, and the
    // running check above depends on it. The handle can be null even after a successful launch;
    // the item then counts as not running.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = XQCORE10_MainWindowHandle();
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteEx(&info)) item.process = info.hProcess;
    else Refuse(item.caption, program + " could not be started");
}

void CDlg1::OnTimer(UINT_PTR id) {
    // A job found while a run goes on waits in its file for the next tick.
    if (id == mainwnd::kAddinTimer && !m_busy) {
        ProcessJobFile();
        HandlePendingAddinRequests();
    }
    // Done on every tick, also during a run, so that no message is posted to a tool window that
    // has gone.
    if (g_addinToolWindow && !IsWindow(g_addinToolWindow)) g_addinToolWindow = nullptr;
}

// Takes the job file over, parses it and carries out its steps one after another on a single
// symbol. Nothing is touched while a run goes on or an earlier step is shown; the file then waits
// for a later tick.
void CDlg1::ProcessJobFile() {
    if (m_busy || !AtLatestStep() || m_addinTools.jobFileName.empty()) return;
    const std::string path = MakeTempFilePath(m_addinTools.jobFileName);
    if (path.empty() || !PathFileExistsW(path.c_str())) return;
    // The job is read under its claimed name, which leaves the original path free for the tool's
    // next job. An empty result means it could not be claimed now.
    const std::string claimed = ClaimAddinJobFile(path);
    if (claimed.empty()) return;
    std::string text;
    {
        // The inner block closes the stream before the file is renamed or removed, which Windows
        // would refuse while it is open.
        std::ifstream in(claimed, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    AddinJob job;
    std::string why;
    const bool read = ParseAddinJob(text, path, job, why);
    if (read && job.count <= 0) {
        // Nothing to do yet: the file goes back, unless the tool has left a
        // new one meanwhile.
        if (!PathFileExistsW(path.c_str()) && std::rename(claimed.c_str(), path.c_str()) == 0) return;
        // Reached when a newer job already stands at the path or the rename failed; the older,
        // empty job is then dropped.
        std::remove(claimed.c_str());
        return;
    }
    // Removed before any step runs, so the same job cannot be run twice, even if a step closes the
    // window. A reason can come with a job that was read: it is printed and the steps still run.
    std::remove(claimed.c_str());
    if (!why.empty()) PrintResourceMessageArg(kTextJobRefused, (why + "\n").c_str());
    if (!read) return;
    const SymKey key = MakeSymKey(DrawingPathFromName(job.page), job.handle);
    GridRedrawScope redraw(MainGrid());
    for (const AddinJobStep& step : job.steps) {
        const int code = static_cast<int>(step.code);
        // This and the range test below rely on the order of AddinJobCode: codes from Push on
        // first bring the display to the latest step, and those from Push through Reset are
        // followed by a run. With five entries in m_stepHistory the latest step is 4.
        if (code >= static_cast<int>(AddinJobCode::Push)) {
            g_previousStep = g_currentStep;
            if (!m_stepHistory.empty()) ShowStep(m_run, *this, static_cast<std::uint32_t>(m_stepHistory.size() - 1));
        }
        switch (step.code) {
        case AddinJobCode::Zoom: ZoomToSymbol(this, key); break;
        case AddinJobCode::MoveCell: LocateSymbolInSheet(this, key, 0, false); break;
        // The operation is made only when the symbol was found in the grid, with messages turned
        // off. The run after the switch follows either way.
        case AddinJobCode::Push:
            if (LocateSymbolInSheet(this, key, 2, false)) OnStateCellClickMsg(0, 0);
            break;
        case AddinJobCode::Close:
            if (LocateSymbolInSheet(this, key, 0, false)) OnOperateMenu(40387);
            break;
        case AddinJobCode::Open:
            if (LocateSymbolInSheet(this, key, 0, false)) OnOperateMenu(40389);
            break;
        case AddinJobCode::Switch: SelectComboEntry(key, step.value); break;
        case AddinJobCode::Reset:
            if (LocateSymbolInSheet(this, key, 0, false)) OnOperateMenu(40391);
            break;
        case AddinJobCode::Redraw: break;
        }
        if (code >= static_cast<int>(AddinJobCode::Push) && code <= static_cast<int>(AddinJobCode::Reset)) {
            CAutoCursor wait;
            // Each operation gets its own run, so the next step of the job acts on the outcome of
            // this one.
            OnRun();
        }
        if (!m_hWnd) return; // the run closed the window
    }
}

// Tells the tool that states differ between two steps. Both must be indices into m_stepHistory, so
// with three entries only 0 to 2 pass. Only the first item's wantsUpdates decides, and the cheap
// tests come before the scan of the elements, which stops at the first change.
void CDlg1::NotifyAddinToolOfStates(std::uint32_t fromStep, std::uint32_t toStep) {
    if (fromStep >= m_stepHistory.size() || toStep >= m_stepHistory.size() || fromStep == toStep) return;
    if (m_addinTools.items.empty() || !m_addinTools.items.front().wantsUpdates) return;
    if (!g_addinToolWindow || !IsWindow(g_addinToolWindow)) return;
    bool changed = false;
    for (const CSymbolState* element : m_shownElements) {
        std::uint8_t state = 0;
        if (element && element->StateChangedBetween(fromStep, toStep, state)) {
            changed = true;
            break;
        }
    }
    if (!changed) return;
    const std::string list = MakeTempFilePath(kSymbolListName);
    // The list is written before the message goes out, so the tool finds the new states when it
    // reads it. Posting does not wait for the tool, so a slow one cannot hold up the run.
    if (!list.empty() && WriteAddinSymbolList(list)) ::PostMessage(g_addinToolWindow, kMsgAddinStatesChanged, 0, 0);
}

LRESULT CDlg1::OnAddinRegister(WPARAM wParam, LPARAM) {
    // Only a window that exists is kept: the number comes from another program.
    HWND window = reinterpret_cast<HWND>(wParam);
    // A number that names no window, such as 0, clears the registration.
    g_addinToolWindow = IsWindow(window) ? window : nullptr;
    return 0;
}

// Asked while a run goes on (its pump delivers messages): done after it.
LRESULT CDlg1::QueueAddinRequest(UINT msg) {
    // Requests are added at the back and taken from the front, so they are handled in the order
    // they came.
    m_pendingAddinRequests.push_back(msg);
    if (!m_busy) HandlePendingAddinRequests();
    return 0;
}
LRESULT CDlg1::OnAddinStates(WPARAM, LPARAM) { return QueueAddinRequest(kMsgAddinStates); }
LRESULT CDlg1::OnAddinReplay(WPARAM, LPARAM) { return QueueAddinRequest(kMsgAddinReplay); }
LRESULT CDlg1::OnAddinClose(WPARAM, LPARAM) { return QueueAddinRequest(kMsgAddinClose); }

// The conditions are tested again before each request, because the one just handled may have
// started a run or closed the window.
void CDlg1::HandlePendingAddinRequests() {
    while (!m_pendingAddinRequests.empty() && !m_busy && m_hWnd) {
        const UINT msg = m_pendingAddinRequests.front();
        // Taken out before it is handled: a replay can deliver messages that lead back into this
        // method, which must not find the same request again.
        m_pendingAddinRequests.erase(m_pendingAddinRequests.begin());
        switch (msg) {
        case kMsgAddinStates: {
            // Without a registered tool window there is nobody to answer, so the request is
            // dropped without a message.
            if (!g_addinToolWindow) break;
            const std::string list = MakeTempFilePath(kSymbolListName);
            if (!list.empty() && WriteAddinSymbolList(list))
                ::PostMessage(g_addinToolWindow, kMsgAddinStatesWritten, 0, 0);
            else
                Refuse("ExportSymbols", std::string("the symbol list ") + kSymbolListName + " could not be written");
            break;
        }
        case kMsgAddinReplay:
            // The replay starts the log anew when the file gives operations;
            // a file with none leaves the person's operations to be saved.
            OnReplayOpr();
            // Menu item 40371 calls OnReplayOpr alone; for the tool a run until stable follows.
            RunUntilStable(m_run, *this, nullptr);
            break;
        // Takes the same way as the menu's close item, which depends on no button and so is not
        // refused for a disabled one.
        case kMsgAddinClose: OnMenuCommand(40373); break;
        default: break;
        }
    }
}
