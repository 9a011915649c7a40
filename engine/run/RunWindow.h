#pragma once
// What run control asks of the main window. The window implements it; the
// engine runs and is tested without one. The calls into parts of the window
// that may be absent (the watch window, the drawing display, the time-chart
// viewer, the add-in tool) default to what happens when none is open.

#include "platform/gui/WinTypes.h"

#include <cstdint>
#include <string>

class CSpreadSheet;

// Controls of the main window that run control drives.
namespace runctl {
inline constexpr int kRunButton = 4762;
inline constexpr int kStepBackButton = 4764;
inline constexpr int kIntervalText = 4765;
inline constexpr int kRunWaitButton = 4766;
inline constexpr int kTimeChartButton = 4770;
inline constexpr int kResetButton = 4787;
inline constexpr int kRunForwardButton = 4788;
} // namespace runctl

class RunWindow {
public:
    virtual ~RunWindow() = default;

    // The main grid; null while the window has none.
    virtual CSpreadSheet* MainGrid() = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual bool IsControlEnabled(int id) = 0;
    virtual void SetControlText(int id, const std::string& text) = 0;

    // The window itself and its title (Esc during a run asks, captioned with
    // the title, whether to close); null when it has none.
    virtual HWND WindowHandle() { return nullptr; }
    virtual std::string WindowTitle() { return {}; }
    // The folder of the operation file.
    virtual std::string DrawingFolder() { return {}; }
    // The selected page (tab) index.
    virtual int GetCurrentTab() { return 0; }
    // Rebuilds the menu states.
    virtual void UpdateCommandStates() {}

    // Grid marks (magenta: changes before the next stop; yellow: pending
    // operations), the button cells and the page status column.
    virtual void ClearMagentaHighlight() {}
    // The magenta marks are about to be painted (until then there are none
    // for ClearMagentaHighlight to clear).
    virtual void NoteChangeMarks() {}
    virtual void ClearYellowHighlight() {}
    virtual void SyncButtonCells() {}
    virtual void UpdateTabStatusColumn() {}

    // After a step: the watch window exists, is visible, stops on hits, and
    // its refresh reports a watched change.
    virtual bool WatchWindowStopsRun() { return false; }
    virtual void RefreshWatchWindow() {}
    virtual void ClearWatchHitMarks() {}
    virtual void EmptyWatchList() {}

    // The highlights in the drawings.
    virtual void RefreshDrawingDisplay() {}
    virtual void EraseCheckMarkers() {}
    // The time-chart viewer: the new step; the reset message.
    virtual void NotifyTimeChartStep(std::uint32_t step) { (void)step; }
    virtual void ResetTimeChart() {}
    // The add-in tool: the display moved between the steps.
    virtual void NotifyAddinToolOfStates(std::uint32_t fromStep, std::uint32_t toStep) {
        (void)fromStep;
        (void)toStep;
    }

    // Has the host close the simulator ("WELKO_TORVIK_CLOSE\n"), after the
    // running handler has returned.
    virtual void RequestClose();
};
