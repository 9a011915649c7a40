/*
 * Lets callers cancel the open dialog through an installed function pointer, so they need not know
 * the dialog's class.
 */
#include "ui/mainwindow/PanelDialogSlot.h"

CBanzuDlg* g_panelDialog = nullptr;

namespace {
PanelDialogCancel g_panelDialogCancel = nullptr;
} // namespace

void InstallPanelDialogCancel(PanelDialogCancel cancel) { g_panelDialogCancel = cancel; }

void CancelPanelDialog() {
    if (!g_panelDialog || !g_panelDialogCancel) return;
    g_panelDialogCancel(g_panelDialog);
}
