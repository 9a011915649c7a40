/*
 * Runs the simulator's main window: its setup, its layout, its closing and the small commands
 * around the grid. The constructor finds the drawing folder and makes the watch window,
 * OnInitDialog fills the controls and may replay a saved operation file, OnDestroy clears the
 * marks and saves layout and operations, and the destructor frees what the window owns. Cancel
 * only hides the window behind a small one. The message map routes grid, button, menu and add-in
 * messages to their handlers. The current step and the pending pick mode are globals shared beyond
 * the class.
 */
#include "ui/mainwindow/CDlg1.h"

#include "checks/CheckMarkers.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "extraction/ExtractionStore.h"
#include "extraction/SymbolAttributes.h"
#include "foundation/CadPrintf.h"
#include "foundation/FeatureFlags.h"
#include "foundation/FilePrompt.h"
#include "foundation/HostCommand.h"
#include "foundation/MenuUtil.h"
#include "foundation/ResourceText.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Window.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/project/WelkoServices.h"
#include "ui/dialogs/SizeGrip.h"
#include "ui/dialogs/SmallDialogCommon.h"
#include "ui/dialogs/SmallDlg.h"
#include "ui/drawingdisplay/DrawingDisplayReactor.h"
#include "ui/mainwindow/CDlg1Globals.h"
#include "ui/mainwindow/CDlg1TimeChart.h"
#include "ui/operationfile/OperationFile.h"
#include "ui/watch/CBreakPointDlg.h"
#include "ui/panel/CBanzuDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

using namespace mainwnd;

CDlg1* g_mainDialog = nullptr;
// Made on the first OnCancel and used again for later ones.
CSmallDlg* g_smallWindow = nullptr;
// 1 after the locate button, 2 after the name button, 0 until one of them is pressed.
int g_pendingPickMode = 0;
HWND g_addinToolWindow = nullptr;

namespace torvik::ui {
// Orders texts without regard to case, so "ABC" and "abc" are the same key in a set or map that
// uses it.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // tolower is undefined for negative values, and a plain char above 127 may be negative;
        // hence the cast to unsigned char.
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace torvik::ui

namespace {

constexpr UINT kMsgFrameworkQuery = 28929;   // 0x7101
constexpr UINT kMsgTimeChartStep = 1834;
constexpr UINT kMsgAddinRegister = 1875;
constexpr UINT kMsgAddinStates = 1878;
constexpr UINT kMsgAddinReplay = 1880;
constexpr UINT kMsgAddinClose = 1881;
constexpr UINT kMsgMarksRead = 1924;
// Both cell click messages lead to the same handler, OnStateCellClickMsg.
constexpr UINT kGridCellClick = 1290;
constexpr UINT kGridCellClick2 = 1281;
constexpr UINT kGridRightClick = 1293;
constexpr UINT kGridComboOpened = 1304;
constexpr UINT kGridComboClosed = 1303;
constexpr int kGridOptionRedraw = 8;  // the grid's redraw option

// Texts of the resource module.
constexpr UINT kTextSeconds = 7912;
constexpr UINT kTextOprSaveFailed = 7949;

} // namespace

// Keeps the closing slash, so that a file name can be appended directly: "C:\a\b.txt" gives
// "C:\a\". A name without any slash gives an empty text.
std::string FolderOfFile(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Empty when no document is current.
std::string CurrentDocumentPath() {
    XqApDocManager* manager = XQRX10_DocumentManager();
    XqApDocument* document = XQRX10_CurrentDocument(manager);
    return document ? document->fileName() : std::string();
}

IMPLEMENT_DYNAMIC(CDlg1, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CDlg1, CWelkoUiDialog)
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(kGridCellClick, OnStateCellClickMsg)
    ON_MESSAGE(kGridCellClick2, OnStateCellClickMsg)
    ON_MESSAGE(kGridRightClick, OnGridRightClickMsg)
    ON_MESSAGE(kGridComboOpened, OnComboOpened)
    ON_MESSAGE(kGridComboClosed, OnComboClosed)
    ON_BN_CLICKED(kStepBack, OnStepBack)
    ON_BN_CLICKED(kRun, OnRun)
    ON_BN_CLICKED(kZoom, OnZoomToSymbol)
    ON_BN_CLICKED(kRunWait, OnRunWithWaitCursor)
    ON_BN_CLICKED(kExportSheet, OnExportSheet)
    ON_BN_CLICKED(kAllDrawings, OnViewFilterChanged)
    ON_BN_CLICKED(kTimeChart, OnShowTimeChart)
    ON_BN_CLICKED(kPickLocate, OnPickLocate)
    ON_BN_CLICKED(kKindFilter, OnFilter)
    ON_BN_CLICKED(kFindNext, OnSearch)
    ON_MESSAGE(kMsgFrameworkQuery, OnFrameworkQuery)
    ON_BN_CLICKED(kPickName, OnPickName)
    ON_NOTIFY(TCN_SELCHANGE, kTabs, OnTabSelChange)
    ON_NOTIFY(TCN_SELCHANGING, kTabs, OnTabSelChanging)
    ON_BN_CLICKED(kSaveOpr, OnSaveOpr)
    ON_BN_CLICKED(kReplayOpr, OnReplayOpr)
    ON_BN_CLICKED(kReset, OnReset)
    ON_BN_CLICKED(kRunForward, OnRunForward)
    ON_MESSAGE(kMsgTimeChartStep, OnTimeChartStep)
    ON_MESSAGE(kMsgAddinRegister, OnAddinRegister)
    ON_MESSAGE(kMsgAddinStates, OnAddinStates)
    ON_MESSAGE(kMsgAddinReplay, OnAddinReplay)
    ON_MESSAGE(kMsgAddinClose, OnAddinClose)
    ON_MESSAGE(kMsgMarksRead, OnMarksRead)
    ON_COMMAND_RANGE(40370, 40400, OnMenuCommand)
    ON_COMMAND(40432, OnSaveTimeChartCsv)
    ON_COMMAND_RANGE(40387, 40391, OnOperateMenu)
    ON_COMMAND_RANGE(40592, 40594, OnOperateMenu)
    ON_COMMAND(40491, OnAddWatch)
    ON_COMMAND_RANGE(41491, 41591, OnAddinTool)
    ON_COMMAND(kPanel, OnPanelDialog)
    ON_COMMAND(kStepMode, OnStepMode)
END_MESSAGE_MAP()

// ---------------------------------------------------------------- helpers

void CollectProjectDrawingPaths(std::vector<std::string>& paths) {
    // Without an open project the list gets one entry, the current drawing, and that entry is
    // empty when no document is current. Paths are appended in both cases; what the vector already
    // held stays.
    if (!QBPRJ_ProjectIsOpen()) {
        paths.push_back(CurrentDocumentPath());
        return;
    }
    WelkoProject* project = KARVOPJT_CurrentProject();
    const int count = WELKOPJM_DrawingCount(project);
    for (int i = 0; i < count; ++i) paths.push_back(WELKOPJM_DrawingPath(WELKOPJM_DrawingAt(project, i)));
}

std::string MakeTempFilePath(const std::string& fileName) {
    std::string folder;
    // Without a temporary folder of the user's own there is no such file:
    // never a name relative to wherever the host runs.
    if (GetTempPathW(4096, folder) == 0 || folder.empty()) return std::string();
    std::string joined;
    PathCombineW(joined, folder.c_str(), fileName.c_str());
    return joined;
}

// Uses up its arguments: both vectors are empty afterwards, whatever the result, so a caller that
// still needs the bits must copy them first. Two empty sets count as equal.
bool BitSetsEqual(std::vector<bool>& a, std::vector<bool>& b) {
    const bool equal = a.size() == b.size() && a == b;
    a.clear();
    b.clear();
    return equal;
}

// ------------------------------------------------------------- lifecycle

CDlg1::CDlg1(ErrorMgr* errorMgr, CWnd* parent)
    : CWelkoUiDialog(kTemplate, parent), m_errorMgr(errorMgr) {
    m_busy = 0;
    g_currentStep = 0;
    WelkoProjectManager* manager = WELKOPM_ProjectManagerInstance();
    WelkoPath programPath;
    if (WELKOPM_HandleIsValid(manager) && WELKOPM_ProjectPathTest(manager, programPath))
        m_programFolder = WELKOPM_PathText(programPath);
    // Decides whether a watch window exists at all: in projects below this version m_watchWindow
    // is not created here.
    m_watchAvailable = IsProjectVersionAtLeast("20.0") ? 1 : 0;
    // An open project decides the folder; otherwise it is that of the current drawing. The
    // operation file is looked for and saved there.
    if (WelkoProject* project = KARVOPJT_CurrentProject())
        m_drawingFolder = WELKOPJM_ProjectFolder(project);
    else
        m_drawingFolder = FolderOfFile(CurrentDocumentPath());
    m_oprFilePath = m_drawingFolder + kOprFileName;
    m_stepMode = 0;
    m_stopPoints = {0};
    m_watchStop = 0;
    if (m_watchAvailable) {
        CWelkoResourceScope scope;
        m_watchWindow = new CBreakPointDlg(this);
        // When Create fails the object stays allocated without a window, which is why the
        // destructor tests m_hWnd before destroying it.
        if (m_watchWindow->Create(watchwnd::kTemplate, this)) m_watchWindow->ShowWindow(SW_HIDE);
    }
    ReadAddinTools();
}

CDlg1::~CDlg1() {
    // Only a pointer to this very window is cleared; if another window has taken the global over,
    // it stays registered.
    if (g_mainDialog == this) g_mainDialog = nullptr;
    // Made with this window, freed with it (its window may already have gone
    // with this one's).
    if (m_watchWindow) {
        if (m_watchWindow->m_hWnd) m_watchWindow->DestroyWindow();
        delete m_watchWindow;
        m_watchWindow = nullptr;
    }
    // A reactor that the close left registered (the window was not the main
    // window then) must not call into the deleted window.
    if (m_reactor) {
        XQRX10_RemoveDocManagerReactor(XQRX10_DocumentManager(), m_reactor);
        delete m_reactor;
        m_reactor = nullptr;
    }
    // Elements (each once), sources and the conduction table go with the run.
    if (!m_run.rowStateTable) m_run.rowStateTable = g_rowStateTable;
    m_run.DeleteSimulation();
    ReleaseAddinTools();
    for (PanelSymbolGroup* group : m_panelGroups) delete group;
    m_panelGroups.clear();
    ReleaseExtractionStore();
    // The layout settings of the close (this window's and the watch
    // window's) are saved now.
    m_closeSettings.reset();
}

BOOL CDlg1::OnInitDialog() {
    m_run.errors = m_errorMgr;
    if (!m_run.rowStateTable) m_run.rowStateTable = g_rowStateTable;
    m_menuId = ReadFeatureFlag("TvkSaveTimechart") ? kMenuTimeChart : kMenu;
    m_grid.AttachToDlgItem(this, kGrid);
    // The grid's redraw setting is remembered here and put back at the end, so that filling,
    // filtering and a replay do not repaint the grid step by step.
    const BOOL redraw = SSGetBool(m_grid.GetSafeHwnd(), kGridOptionRedraw);
    m_grid.SetRedraw(false);
    m_exportGrid.AttachToDlgItem(this, kExportGrid);
    CWelkoUiDialog::OnInitDialog();
    // These buttons are hidden, not removed: they are still anchored below, and the replay button
    // is still enabled and disabled by its id.
    for (int id : {kKindFilter, kExportSheet, kSaveOpr, kReplayOpr})
        if (CWnd* c = GetDlgItem(id)) c->ShowWindow(SW_HIDE);
    m_exportGrid.ShowWindow(SW_HIDE);
    // Tabs are inserted in the order of m_powerSources, so a tab's index is also the index of its
    // source. The sources must therefore be in place before the dialog is created.
    if (auto* tabs = static_cast<CTabCtrl*>(GetDlgItem(kTabs)))
        for (std::size_t i = 0; i < m_powerSources.size(); ++i)
            tabs->InsertItem(static_cast<int>(i), m_powerSources[i]->name.c_str());
    SetDlgItemText(kNextInterval, ("0.0" + LoadResourceText(kTextSeconds)).c_str());
    SetDlgItemText(kFindCount, "");
    // LR_SHARED leaves the icon to the system, so nothing here may destroy it.
    if (CWnd* pick = GetDlgItem(kPickName))
        pick->SendMessage(BM_SETIMAGE, IMAGE_ICON,
                          reinterpret_cast<LPARAM>(LoadImage(ResourceTextModule(), MAKEINTRESOURCE(kPickIcon), IMAGE_ICON, 16, 16, LR_SHARED)));
    SetWindowText(m_caption.c_str());
    // Marks left in the drawings by an earlier simulation go.
    EraseCheckMarkersInProject(nullptr);
    static const WelkoLayoutAnchor anchors[] = {
        {kGrid, 12, 100}, {kRunWait, 2, 100}, {IDCANCEL, 2, 100}, {kRun, 2, 100}, {kZoom, 2, 100},
        {kStepBack, 2, 100}, {kNextInterval, 2, 100}, {kExportSheet, 2, 100}, {kAllDrawings, 2, 100},
        {kTimeChart, 2, 100}, {kPickLocate, 2, 100}, {kKindFilter, 2, 100}, {kFindLabel, 2, 100},
        {kFindCount, 2, 100}, {kFindNext, 2, 100}, {kFindText, 2, 100}, {kPickName, 2, 100},
        {kSaveOpr, 2, 100}, {kReplayOpr, 2, 100}, {kReset, 2, 100}, {kRunForward, 2, 100},
        {kStepMode, 2, 100}, {kTabs, 4, 100}, {kPanel, 2, 100}};
    QBMFC_DialogLayoutAnchors(this, anchors, static_cast<int>(std::size(anchors)));
    BuildGrid();
    // Comes after BuildGrid because the stored widths are applied to the columns the grid has by
    // then.
    RestoreLayout();
    // A switch of the current drawing redraws that drawing's marks.
    m_reactor = new (XQRX10_AllocateObjectMemory(sizeof(CModReactor))) CModReactor(this);
    XqStatus status = XQCORE10_StatusOk;
    // The window keeps ownership of the reactor. OnDestroy or the destructor must take it off the
    // manager before deleting it, and the pointer is then set to null so that the second of them
    // does nothing.
    XQRX10_AddDocManagerReactor(XQRX10_DocumentManager(), status, m_reactor, 2);
    m_rowFilter.assign(m_rows.size(), true);
    ApplyViewFilter(true);
    EnableControl(kTimeChart, false);
    // With no operation file there is nothing to replay; OnSaveOpr enables the button again
    // through its callback.
    if (!PathFileExistsW((m_drawingFolder + kOprFileName).c_str())) EnableControl(kReplayOpr, false);
    for (int id : {kRunForward, kReset, kStepBack, kRun}) EnableControl(id, false);
    CaptureRowTexts();
    UpdateCommandStates();
    // The starting state counts as the first step. With g_currentStep at 0 and one entry here,
    // AtLatestStep compares 0 + 1 with 1 and is true. The history has to be set before the replay
    // below.
    m_stepHistory = {0.0};
    // An operation file left in the folder is replayed at once, unless there is no power source or
    // the first one has switchPending at 1. The test for an empty list must come first, as front()
    // needs an element.
    if (!m_powerSources.empty() && m_powerSources.front()->switchPending != 1 &&
        PathFileExistsW((m_drawingFolder + kOprFileName).c_str()))
        OnReplayOpr();
    m_grid.SetRedraw(redraw != FALSE);
    StartAddinTimer();
    return TRUE;
}

// Does not call the base class, so the dialog is not ended: the simulation and all its members
// live on while the small window is shown in its place.
void CDlg1::OnCancel() {
    if (!g_smallWindow) {
        CWelkoResourceScope scope;
        g_smallWindow = new CSmallDlg(QBMFC_HostMainWindow(), this);
        g_smallWindow->Create(1859, QBMFC_HostMainWindow());
    }
    // Set on each call, because the small window is reused and may have been made for an earlier
    // main window.
    g_smallWindow->SetMainWindow(this);
    CRect own;
    GetWindowRect(&own);
    // The small window appears at this window's upper left corner. A left edge of -1200, on a
    // screen left of the main one, becomes 0; the top edge is taken as it is.
    g_smallWindow->SetWindowPos(nullptr, std::max(0L, static_cast<long>(own.left)), own.top, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    g_smallWindow->ShowWindow(SW_SHOWNORMAL);
    ShowWindow(SW_HIDE);
}

// Does the part of the closing that needs a live window: column widths, position and check boxes
// are read from the controls, so this has to run before the base class handler. Memory is freed
// later, in the destructor.
void CDlg1::OnDestroy() {
    CloseTimeChartViewer();
    // Posted, not sent, so closing does not wait for the tool window to react.
    if (g_addinToolWindow) ::PostMessage(g_addinToolWindow, WM_CLOSE, 0, 0);
    if (m_reactor && g_mainDialog == this) {
        XQRX10_RemoveDocManagerReactor(XQRX10_DocumentManager(), m_reactor);
        delete m_reactor;
        m_reactor = nullptr;
    }
    // The simulation's marks do not outlive the window: they would show a
    // state of a circuit that is no longer simulated.
    EraseCheckMarkersInProject(nullptr);
    // Kept beyond this handler and let go only in the destructor; SaveWindowSettings opens an
    // object of its own meanwhile.
    if (!m_closeSettings) m_closeSettings = std::make_unique<torvik::ui::DialogSettings>();
    SaveWindowSettings();
    // Puts the default path back, so that the save at closing goes to the drawing folder whatever
    // path the member held.
    m_oprFilePath = m_drawingFolder + kOprFileName;
    OnSaveOpr();
    CWelkoUiDialog::OnDestroy();
}

void CDlg1::OnSaveOpr() {
    // Runs for the save button and from OnDestroy. The callback touches the replay button only
    // while the dialog has a window.
    const bool saved = SaveOprFile(m_oprFilePath, m_powerSources, m_operationLog,
                                   [this] { if (m_hWnd) EnableControl(kReplayOpr, true); });
    // A failed write must not pass unnoticed: the user is told on the
    // command line which file could not be written.
    if (!saved) PrintResourceMessageArg(kTextOprSaveFailed, m_oprFilePath.c_str());
}

BOOL CDlg1::PreTranslateMessage(MSG* msg) {
    // F3 finds the next match (Shift+F3 the previous one); the key then goes
    // through the dialog's usual translation.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F3)
        FindInGrid((GetKeyState(VK_SHIFT) & 0x8000) != 0, false);
    return CWelkoUiDialog::PreTranslateMessage(msg);
}

void CDlg1::OnSize(UINT type, int cx, int cy) {
    // Controls are moved before the grip, which is placed by the same new client size.
    QBMFC_DialogResizeLayout(this, cx, cy);
    MoveSizeGrip(this, m_gripRect, cx, cy);
    (void)type;
}

void CDlg1::OnPaint() { PaintSizeGrip(this, m_gripRect); }

LRESULT CDlg1::OnNcHitTest(CPoint point) {
    // Reporting the grip as the lower right corner makes Windows resize the window when it is
    // dragged; elsewhere the default answer stands.
    return IsOnSizeGrip(this, m_gripRect, point) ? HTBOTTOMRIGHT : static_cast<LRESULT>(Default());
}


LRESULT CDlg1::OnFrameworkQuery(WPARAM, LPARAM) { return 1; }
LRESULT CDlg1::OnMarksRead(WPARAM, LPARAM) { return 0; }
// A negative key state means that the key is down, so the second argument is true while Ctrl is
// held.
void CDlg1::OnZoomToSymbol() { ZoomToSelectedSymbols(this, GetKeyState(VK_CONTROL) < 0); }
void CDlg1::OnPanelDialog() { ShowPanelDialog(); }
void CDlg1::OnMenuDefault() { Default(); }

// ---------------------------------------------------------------- layout

void CDlg1::SaveWindowSettings() {
    torvik::ui::DialogSettings settings;
    if (!settings.IsOpen()) return;
    const int cols = SSGetMaxCols(m_grid.GetSafeHwnd());
    char key[32];
    for (int c = 1; c <= cols; ++c) {
        // Keys count from 0, grid columns from 1: the width of column 1 is stored as "Col 0".
        // RestoreLayout reads with the same shift, and both must change together.
        std::snprintf(key, sizeof key, "Col %d", c - 1);
        settings.WriteInt(key, SSGetColWidthInPixels(m_grid.GetSafeHwnd(), c));
    }
    // A maximized or minimized window has no useful rectangle, so the position stored earlier is
    // left as it was.
    if (!IsZoomed() && !IsIconic()) {
        CRect rect;
        GetWindowRect(&rect);
        settings.WriteInt("MAIN_X", rect.left);
        settings.WriteInt("MAIN_Y", rect.top);
        settings.WriteInt("MAIN_W", rect.Width());
        settings.WriteInt("MAIN_H", rect.Height());
    }
    settings.WriteInt("CHECK_DISPLAY", static_cast<int>(IsDlgButtonChecked(kAllDrawings)));
    settings.WriteInt("STEPMODE_DISPLAY", static_cast<int>(IsDlgButtonChecked(kStepMode)));
}

void CDlg1::RestoreLayout() {
    torvik::ui::DialogSettings settings;
    const int cols = SSGetMaxCols(m_grid.GetSafeHwnd());
    char key[32];
    for (int c = 0; c < cols; ++c) {
        std::snprintf(key, sizeof key, "Col %d", c);
        int width = 0;
        // The first missing width ends the restoring altogether: without stored settings, window
        // position and check boxes stay as the dialog was created.
        if (!settings.ReadInt(key, width)) return;
        // A stored width of 0 is not applied; the column keeps the width it has.
        if (width != 0) SSSetColWidthInPixels(m_grid.GetSafeHwnd(), c + 1, width);
    }
    RECT rect{0, 0, 0, 0};
    int value = 0;
    if (settings.ReadInt("MAIN_X", value)) rect.left = value;
    if (settings.ReadInt("MAIN_Y", value)) rect.top = value;
    // Needs the left edge read above: X 100 and W 800 give a right edge of 900. The same holds for
    // the bottom edge and the top.
    if (settings.ReadInt("MAIN_W", value)) rect.right = rect.left + value;
    if (settings.ReadInt("MAIN_H", value)) rect.bottom = rect.top + value;
    // The stored rectangle may lie on a screen that is no longer there, so it is fitted to the
    // work area before use.
    WELKOUIM_FitRectToWorkArea(rect);
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
    if (settings.ReadInt("CHECK_DISPLAY", value)) CheckDlgButton(kAllDrawings, value ? BST_CHECKED : BST_UNCHECKED);
    if (settings.ReadInt("STEPMODE_DISPLAY", value)) {
        CheckDlgButton(kStepMode, value ? BST_CHECKED : BST_UNCHECKED);
        // CheckDlgButton sends no click message, so OnStepMode does not run and the member has to
        // be set here to agree with the box.
        m_stepMode = value ? 1 : 0;
    }
}

// ------------------------------------------------------- drawing display

void CDlg1::RefreshDrawingDisplay() { ::RefreshDrawingDisplay(this, nullptr, false); }

void CDlg1::EraseCheckMarkers() { EraseCheckMarkersInProject(nullptr); }

// On false, which a missing grid window gives at once, col and row must not be used.
bool CDlg1::DisplayActiveCell(int& col, int& row) const {
    HWND hwnd = m_grid.GetSafeHwnd();
    if (!hwnd) return false;
    return SSGetActiveCell(hwnd, &col, &row) != FALSE;
}

// False also when the window does not exist; m_hWnd is tested first because the check box can only
// be asked through it.
bool CDlg1::ShowsAllDrawings() const { return m_hWnd && IsDlgButtonChecked(kAllDrawings) == BST_CHECKED; }

void CDlg1::ReapplyViewFilterForCurrentDrawing() {
    if (!m_grid.GetSafeHwnd()) return;
    m_grid.SetRedraw(false);
    // Everything is shown again first, so that rows hidden for the previous drawing do not stay
    // hidden under the new filter.
    ShowAllRowsAndColumns();
    ApplyViewFilter(false);
    // Turns redraw on in any case, whereas OnInitDialog puts back the earlier setting.
    m_grid.SetRedraw(true);
}

// -------------------------------------------------------------- controls

void CDlg1::EnableControl(int id, bool enable) {
    // An id the dialog does not have is passed over silently.
    if (CWnd* c = GetDlgItem(id)) c->EnableWindow(enable ? TRUE : FALSE);
}

// A missing control counts as disabled.
bool CDlg1::IsControlEnabled(int id) {
    CWnd* c = GetDlgItem(id);
    return c && c->IsWindowEnabled();
}

// Steps count from 0, so with three entries in the history the latest step is 2.
bool CDlg1::AtLatestStep() const { return g_currentStep + 1 == m_stepHistory.size(); }

void CDlg1::OnViewFilterChanged() {
    UpdateCommandStates();
    ApplyViewFilter(true);
    // Searches after the filter has run, so that the result fits the rows now shown.
    FindInGrid(false, true);
}

void CDlg1::OnPickLocate() {
    // Both pick buttons send the same host command, and only this mode tells them apart; it must
    // be set before the command is sent.
    g_pendingPickMode = 1;
    SendCommandToHost("WELKO_TORVIK_DO\n");
}

void CDlg1::OnPickName() {
    g_pendingPickMode = 2;
    SendCommandToHost("WELKO_TORVIK_DO\n");
}

// The same search as F3 without Shift.
void CDlg1::OnSearch() { FindInGrid(false, false); }

