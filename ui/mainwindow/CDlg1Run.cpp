// The main window's run and operate handlers: they hand the window's run
// state and the window itself to the run control and element operations.

#include "ui/mainwindow/CDlg1.h"

#include "engine/operations/ElementOperations.h"
#include "engine/run/RunControl.h"
#include "engine/run/StepDisplay.h"
#include "ui/mainwindow/CDlg1Globals.h"

// After an operation -- a cell click or an operate entry of a menu -- the
// run buttons follow what is now pending (a switch or a forced state
// requested makes Run usable).
LRESULT CDlg1::OnStateCellClickMsg(WPARAM, LPARAM) {
    const bool handled = OnStateCellClick(m_run, *this);
    if (handled) UpdateStepControls(m_run, *this);
    return handled ? 1 : 0;
}

void CDlg1::OnOperateMenu(UINT id) {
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
