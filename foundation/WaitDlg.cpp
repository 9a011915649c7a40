/*
 * Drives the progress window held in g_progressDialog. Opening replaces a window left from before
 * and starts the bar at 30; each progress step then paints the window and serves the queue, so
 * other handlers can run in the middle of the caller's work. Closing shows the final position,
 * then deletes the window.
 */
#include "foundation/WaitDlg.h"

#include "foundation/ResourceText.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"
#include "platform/os/OsClock.h"

CWaitDlg* g_progressDialog = nullptr;
std::int32_t g_progressCount = 0;

IMPLEMENT_DYNAMIC(CWaitDlg, CDialog)

namespace {

bool IsKeyboardMessage(UINT message) { return message >= 0x100 && message <= 0x109; }
bool IsMouseMessage(UINT message) { return message >= 0x200 && message <= 0x20D; }

} // namespace

CWaitDlg::CWaitDlg(CWnd* owner, int maximum)
    : CDialog(kWaitDlgTemplateId, owner), m_owner(owner), m_position(0), m_maximum(maximum) {}

CWaitDlg::~CWaitDlg() {
    if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SendDlgItemMessage(kWaitDlgProgressBarId, PBM_SETRANGE, 0, MAKELPARAM(0, static_cast<WORD>(m_maximum)));
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

void CWaitDlg::SetProgress(int position, const char* text) {
    m_position = position;
    SendDlgItemMessage(kWaitDlgProgressBarId, PBM_SETPOS, static_cast<WPARAM>(position));
    if (text) SetDlgItemText(kWaitDlgTextId, text);
    UpdateWindow();
    Sleep(0);
    PumpMessages();
}

void CWaitDlg::SetText(const char* text) { SetDlgItemText(kWaitDlgTextId, text ? text : ""); }

void CWaitDlg::PumpMessages() {
    const DWORD start = GetTickCount();
    MSG message;
    // The null window takes messages for every window of this thread, not just the dialog.
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (!IsKeyboardMessage(message.message) && !IsMouseMessage(message.message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        // The unsigned difference stays right when the tick count wraps round to 0. The limit is
        // tested after a message is handled, so one slow handler can exceed it.
        if (GetTickCount() - start > kWaitDlgPumpSliceMs) break;
    }
}

void ShowProgressDialog(ProgressDialogScope* scope, bool show, int finalPosition) {
    if (scope) scope->finalPosition = finalPosition;
    if (!show) return;
    g_progressCount = 0;
    if (g_progressDialog) {
        delete g_progressDialog;
        g_progressDialog = nullptr;
    }
    QBMFC_ResourceScope resources;
    QBMFC_ResourceScopeConstruct(&resources);
    auto* dialog = new CWaitDlg(QBMFC_HostMainWindow(), 100);
    if (!dialog->Create(kWaitDlgTemplateId, QBMFC_HostMainWindow())) {
        delete dialog;
        QBMFC_ResourceScopeDestroy(&resources);
        return;
    }
    g_progressDialog = dialog;
    dialog->SetWindowText(LoadResourceText(kWaitDlgCaptionStringId).c_str());
    dialog->SetProgress(30, nullptr);
    dialog->UpdateWindow();
    QBMFC_ResourceScopeDestroy(&resources);
}

void CloseProgressDialog(ProgressDialogScope* scope) {
    if (g_progressDialog) g_progressDialog->SetProgress(scope ? scope->finalPosition : 99, nullptr);
    g_progressCount = 0;
    // Tested again, because SetProgress has dispatched messages and a handler may have closed the
    // window.
    if (g_progressDialog) {
        CWaitDlg* dialog = g_progressDialog;
        // Cleared before the delete, so that code run while the window is destroyed finds no
        // dialog.
        g_progressDialog = nullptr;
        delete dialog;
    }
}
