// The main window's side of the time chart: the table for the viewer (and
// for a file the user names), the viewer's start and close, and the two
// window messages -- the shown time to the viewer, a chosen time from it.

#include "ui/mainwindow/CDlg1.h"

#include "engine/elements/CamSwitch.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/GridRedrawScope.h"
#include "engine/run/RunControl.h"
#include "engine/run/RunSteps.h"
#include "engine/run/SimulationStep.h"
#include "engine/run/StepDisplay.h"
#include "extraction/ExtractionStore.h"
#include "foundation/CadPrintf.h"
#include "foundation/FilePrompt.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqHostModule.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Handles.h"
#include "platform/os/Process.h"
#include "platform/os/TextFile.h"
#include "platform/product/symbols/SheetData.h"
#include "ui/mainwindow/CDlg1TimeChart.h"
#include "ui/timechart/TimeChartTable.h"

#include <cmath>
#include <cstdio>
#include <set>

namespace {

// Writes the simulation's state histories as a table, starts a separate viewer on it and keeps the
// two at the same time. OnShowTimeChart launches the viewer and keeps its process handle, and each
// later message finds the window afresh from that handle. Times travel as hundredths of a second
// summed from the step history: NotifyTimeChartStep and ResetTimeChart post the shown time,
// OnTimeChartStep takes a chosen one. A time chosen during a run is parked, and
// ShowPendingTimeChartTime applies it afterwards.
constexpr UINT kMsgShownTime = 1835;
constexpr unsigned kTextTableNotWritten = 9002;
constexpr const char* kViewerProgram = "WelkoTorvTimeChart";
constexpr const char* kViewerTable = "MERIX-TORVIK.CSV";
constexpr const char* kSourceKind = "電源";

// The viewer: its process (kept open, so that its id is never another
// program's) and the window found for it.
HANDLE g_timeChartProcess = nullptr;
// Holds the result of the latest search only: FindTimeChartWindow clears it before each
// enumeration.
HWND g_timeChartWindow = nullptr;

// Gives an empty title both for a null path and for a failed lookup. The source rows then fall
// back to the path itself, the element rows leave the column empty.
std::string SheetTitleOf(const char* drawingPath) {
    if (!drawingPath) return {};
    std::string title;
    return KARVOZWT_DrawingTitle(drawingPath, title) ? title : std::string();
}

// Seconds from the start to the step: the step history's entries 0..step.
double ElapsedAt(const std::vector<double>& history, std::uint32_t step) {
    // Entry 0 counts too: a history of 0, 0.5, 0.25 gives 0.75 for step 2. A step past the end
    // yields the sum of the whole history.
    double t = 0;
    for (std::uint32_t i = 0; i <= step && i < history.size(); ++i) t += history[i];
    return t;
}

// Adding 0.5 before the cut rounds to the nearest hundredth: 1.237 s gives 124.
WPARAM Hundredths(double seconds) { return static_cast<WPARAM>(seconds * 100 + 0.5); }

// EnumWindows calls this for each top-level window with the viewer's process id in lParam. FALSE
// ends the enumeration, so the first match wins.
BOOL FindViewerWindow(HWND hwnd, LPARAM lParam) {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == 0 || pid != static_cast<DWORD>(lParam)) return TRUE;
    g_timeChartWindow = hwnd;
    return FALSE;
}

} // namespace

HWND FindTimeChartWindow() {
    g_timeChartWindow = nullptr;
    if (!g_timeChartProcess) return nullptr;
    if (!os::IsProcessRunning(g_timeChartProcess)) {
        // It has ended: its id may be anyone's now.
        CloseHandle(g_timeChartProcess);
        g_timeChartProcess = nullptr;
        return nullptr;
    }
    EnumWindows(FindViewerWindow, static_cast<LPARAM>(GetProcessId(g_timeChartProcess)));
    return g_timeChartWindow;
}

void CloseTimeChartViewer() {
    if (!g_timeChartProcess) return;
    // Posted: a viewer that does not answer does not hold the simulator.
    if (HWND viewer = FindTimeChartWindow()) PostMessage(viewer, WM_CLOSE, 0, 0);
    // Tested again because FindTimeChartWindow closes and clears the handle itself when the
    // process has ended; a second close would hit a dead handle.
    if (g_timeChartProcess) CloseHandle(g_timeChartProcess);
    g_timeChartProcess = nullptr;
    g_timeChartWindow = nullptr;
}

// Tells that a handle is held, which can outlast the viewer: its end is noticed only by the next
// search.
bool TimeChartViewerStarted() { return g_timeChartProcess != nullptr; }

// Sources come first, then the elements that changed state. Both kinds of row start with the same
// seven texts, so the columns line up, and FormatHistory supplies what follows.
std::vector<TimeChartRow> CDlg1::TimeChartRows() const {
    const std::vector<std::uint32_t> stops(m_stopPoints.begin(), m_stopPoints.end());
    const bool all = m_stepMode != 0;
    std::vector<TimeChartRow> rows;
    for (const CDengen* source : m_powerSources) {
        if (!source) continue;
        std::string sheet = SheetTitleOf(source->key.drawingPath);
        if (sheet.empty() && source->key.drawingPath) sheet = source->key.drawingPath;
        rows.push_back({{"1", sheet, "", "", source->name, kSourceKind, "ON,OFF"},
                        source->FormatHistory(m_stepHistory, stops, all)});
    }
    // The elements of the rows shown, each once, in the order met.
    std::set<const CSymbolState*> seen;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        // A row beyond the end of the filter counts as shown.
        if (r < m_rowFilter.size() && !m_rowFilter[r]) continue;
        for (const CSymbolState* element : m_rows[r]) {
            if (!element || !seen.insert(element).second || !element->HasStateChanges()) continue;
            std::string name, kind;
            // Name and kind are read as the grid shows them at the element's first place; without
            // a place both stay empty.
            if (!element->cells.empty()) {
                const CellKey& first = *element->cells.begin();
                name = m_grid.GetCellText(first.NameColumn(), first.Row());
                kind = m_grid.GetCellText(first.KindColumn(), first.Row());
            }
            const auto* cam = dynamic_cast<const CCamSwitch*>(element);
            rows.push_back({{"1", SheetTitleOf(element->key.drawingPath), GetSymbolPanelNo(element->key),
                             GetSymbolUnitNo(element->key), name, kind,
                             ElementLegend(element->kind, cam ? cam->positions : std::string())},
                            element->FormatHistory(m_stepHistory, stops, all)});
        }
    }
    return rows;
}

// An empty path selects the viewer's temporary table. The user is told of a failure here, so a
// caller only has to stop on false.
bool CDlg1::WriteTimeChartCsv(const std::string& path, bool csv, bool viewer) {
    const std::string target = path.empty() ? MakeTempFilePath(kViewerTable) : path;
    // Only a CSV for the user is quoted; the viewer's table and a text file are not.
    const bool quoted = csv && !viewer;
    bool written = false;
    if (!target.empty()) {
        try {
            os::TextWriteOptions options; // the user's code page, text mode
            os::WriteTextFile(target, JoinTimeChartRows(TimeChartRows(), quoted), options);
            written = true;
        } catch (const os::TextFileError&) {
        }
    }
    if (!written) PrintResourceMessageArg(kTextTableNotWritten, target.empty() ? kViewerTable : target.c_str());
    return written;
}

// The old viewer goes first: the handle stored at the end would otherwise overwrite one that is
// still open.
void CDlg1::OnShowTimeChart() {
    CloseTimeChartViewer();
    // No viewer on a table that is not this simulation's.
    if (!WriteTimeChartCsv(std::string(), false, true)) return;
    std::string program;
    PathCombineW(program, m_programFolder.c_str(), kViewerProgram);
    std::string parameters;
    // In step mode the viewer is given the shown time and this window's handle, so 1.5 s becomes
    // /c=150. Otherwise it gets the drawing folder.
    if (m_stepMode && g_currentStep < m_stepHistory.size()) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "/step /c=%d /h=0x%lx",
                      static_cast<int>(Hundredths(ElapsedAt(m_stepHistory, g_currentStep))),
                      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(m_hWnd)));
        parameters = buffer;
        for (bool shown : m_rowFilter)
            if (!shown) {
                parameters += " /hide";
                break;
            }
    } else {
        parameters = os::QuoteCommandLineArgument(m_drawingFolder);
    }
    SHELLEXECUTEINFOW info;
    // This flag makes the shell hand back the process handle. From then on it is owned here, and
    // FindTimeChartWindow or CloseTimeChartViewer closes it.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.hwnd = XQCORE10_MainWindowHandle();
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (ShellExecuteEx(&info)) g_timeChartProcess = info.hProcess;
}

void CDlg1::NotifyTimeChartStep(std::uint32_t step) {
    if (!m_stepMode || step >= m_stepHistory.size()) return;
    if (HWND viewer = FindTimeChartWindow())
        ::PostMessage(viewer, kMsgShownTime, Hundredths(ElapsedAt(m_stepHistory, step)), 0);
}

void CDlg1::ResetTimeChart() {
    if (!m_stepMode) return;
    if (HWND viewer = FindTimeChartWindow()) ::PostMessage(viewer, kMsgShownTime, 0, 0);
}

LRESULT CDlg1::OnTimeChartStep(WPARAM wParam, LPARAM) {
    // Asked while a run goes on (its pump delivers messages): the last time
    // asked for is shown once the run is over.
    if (m_busy) {
        m_pendingChartTime = wParam;
        m_chartTimePending = true;
        return 0;
    }
    GoToTimeChartTime(wParam);
    return 0;
}

void CDlg1::GoToTimeChartTime(WPARAM hundredths) {
    if (!m_stepMode) return;
    // Zero is the start of the simulation and is handled as a reset, not looked up as a step.
    if (hundredths == 0) {
        OnReset();
        return;
    }
    {
        GridRedrawScope redraw(MainGrid());
        const double wanted = static_cast<double>(hundredths) / 100.0;
        // The history's size stands for "not found": the step then stays, while the marks and
        // controls below are still refreshed.
        std::size_t target = m_stepHistory.size();
        for (std::size_t i = 0; i < m_stepHistory.size(); ++i)
            if (std::fabs(ElapsedAt(m_stepHistory, static_cast<std::uint32_t>(i)) - wanted) < 1e-4) {
                target = i;
                break;
            }
        if (target < m_stepHistory.size()) {
            // The step being left is recorded before the move, since the watch refresh compares it
            // with the current one.
            g_previousStep = g_currentStep;
            const std::uint32_t from = g_currentStep;
            const auto to = static_cast<std::uint32_t>(target);
            if (to > from) {
                // Going forward runs each step through StepForward. Going back only lowers the
                // counter, three times from step 5 to step 2, and ShowStep then displays the step
                // reached.
                for (std::uint32_t i = from; i < to; ++i) StepForward(m_run, *this, -1);
            } else {
                for (std::uint32_t i = to; i < from && g_currentStep > 0; ++i) --g_currentStep;
            }
            ShowStep(m_run, *this, g_currentStep);
        }
    }
    MarkChangesToNextStop(m_run, *this);
    RefreshDrawingDisplay();
    UpdateStepControls(m_run, *this);
}

void CDlg1::ShowPendingTimeChartTime() {
    if (!m_chartTimePending || m_busy || !m_hWnd) return;
    // Cleared before the move, so a request parked while it is under way is not lost.
    m_chartTimePending = false;
    GoToTimeChartTime(m_pendingChartTime);
}

void CDlg1::OnSaveTimeChartCsv() {
    std::string path;
    if (!PromptFileName(path, m_drawingFolder, "csv,txt", "CSV ファイル(*.csv)|*.csv|テキストファイル|*.txt||", false,
                        this))
        return;
    // The ending picks the format: a name matching *.csv is written quoted, another one plain.
    WriteTimeChartCsv(path, XQCORE10_WildcardMatch(path, "*.csv", true), false);
}
