#pragma once
// The open panel-operation dialog, one at a time. The dialog points into the
// main window (its grid, its panel groups, the window itself), so whoever
// closes the simulator closes the dialog first.

class CBanzuDlg;

// The open panel-operation dialog; null when none.
extern CBanzuDlg* g_panelDialog;

// The dialog's cancel: the held button is let go on the main window, the
// dialog's position is saved, and the dialog deletes itself, clearing
// g_panelDialog and giving the main and compact windows back their
// visibility.
using PanelDialogCancel = void (*)(CBanzuDlg* dialog);

// Installed by the panel-operation dialog when it first opens (ShowPanelDialog).
void InstallPanelDialogCancel(PanelDialogCancel cancel);

// Cancels the open panel-operation dialog, when there is one.
void CancelPanelDialog();
