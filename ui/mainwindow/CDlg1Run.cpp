// The main window's run and operate handlers: they hand the window's run
// state and the window itself to the run control and element operations.

#include "ui/mainwindow/CDlg1.h"

#include "engine/operations/ElementOperations.h"
#include "engine/run/RunControl.h"
#include "engine/run/StepDisplay.h"
#include "ui/mainwindow/CDlg1Globals.h"

namespace {

// An operation asks for the menu when it starts and again with the run
// controls after it; the menu is built once, when the operation is over,
// for the states it left.
class MenuBuildHold {
public:
    explicit MenuBuildHold(CDlg1& window) : m_window(window) { ++m_window.m_menuBuildHolds; }
    ~MenuBuildHold() {
        if (--m_window.m_menuBuildHolds == 0 && m_window.m_menuBuildDue) m_window.UpdateCommandStates();
    }
    MenuBuildHold(const MenuBuildHold&) = delete;
    MenuBuildHold& operator=(const MenuBuildHold&) = delete;

private:
    CDlg1& m_window;
};

} // namespace

// After an operation -- a cell click or an operate entry of a menu -- the
// run buttons follow what is now pending (a switch or a forced state
// requested makes Run usable).
LRESULT CDlg1::OnStateCellClickMsg(WPARAM, LPARAM) {
    MenuBuildHold hold(*this);
    const bool handled = OnStateCellClick(m_run, *this);
    if (handled) UpdateStepControls(m_run, *this);
    return handled ? 1 : 0;
}

void CDlg1::OnOperateMenu(UINT id) {
    MenuBuildHold hold(*this);
    if (::OnOperateMenu(m_run, *this, static_cast<int>(id))) UpdateStepControls(m_run, *this);
}

// A time the viewer chose while the run went on is shown after it.
void CDlg1::OnRun() {
    ::OnRun(m_run, *this);
    ShowPendingTimeChartTime();
    HandlePendingAddinRequests();
}
void CDlg1::OnRunWithWaitCursor() {
    ::OnRunWithWaitCursor(m_run, *this);
    ShowPendingTimeChartTime();
    HandlePendingAddinRequests();
}
void CDlg1::OnRunForward() {
    ::OnRunForward(m_run, *this);
    ShowPendingTimeChartTime();
    HandlePendingAddinRequests();
}
void CDlg1::OnStepBack() { ::OnStepBack(m_run, *this); }
void CDlg1::OnReset() { ::OnReset(m_run, *this); }
void CDlg1::OnStepMode() { ::OnStepMode(m_run, *this, IsDlgButtonChecked(mainwnd::kStepMode) != 0); }
void CDlg1::OnClearAll() { ::OnClearAll(m_run, *this); }
void CDlg1::OnReplayOpr() { ::OnReplayOpr(m_run, *this); }
