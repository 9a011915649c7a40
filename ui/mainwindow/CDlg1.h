#pragma once
// CDlg1: the modeless main window of the simulator. One grid row per route,
// one tab per power source; buttons and menu to operate and run the circuit.
// The model build makes it, hands it the rows, sources and highlights, and
// creates it from template 1854. Destroying it writes the layout and the
// operation file and releases the whole simulation and the extraction store.
//
// The grid's content, the row filters, the find and the picks are in
// MainGrid*.cpp; the run buttons lead to the run control.

#include "engine/conduction/RowStateTable.h"
#include "engine/operations/OperationLogEntry.h"
#include "engine/routes/RouteSearch.h"
#include "engine/run/RunState.h"
#include "engine/run/RunWindow.h"
#include "extraction/SymKey.h"
#include "foundation/SpreadSheet.h"
#include "ui/addin/AddinToolConfig.h"
#include "platform/gui/WelkoUi.h"
#include "platform/product/symbols/EntityRef.h"
#include "ui/drawingdisplay/DrawingDisplay.h"
#include "ui/mainwindow/RowTable.h"
#include "ui/mainwindow/RowTextTable.h"
#include "ui/operationfile/ErrorMgr.h"
#include "ui/operationfile/OprEvent.h"
#include "ui/timechart/TimeChartTable.h"
#include "ui/watch/WatchCondition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBreakPointDlg;
class CDengen;
class CModReactor;
class CSymbolState;

namespace torvik::ui {
class DialogSettings;
// Page names compare without regard to case.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
} // namespace torvik::ui

// Control, template and menu numbers of the main window (the run controls
// are those that run control drives).
namespace mainwnd {
constexpr UINT kTemplate = 1854;
constexpr int kGrid = 4761;
constexpr int kExportGrid = 4783;
constexpr int kRun = runctl::kRunButton;
constexpr int kZoom = 4763;
constexpr int kStepBack = runctl::kStepBackButton;
constexpr int kNextInterval = runctl::kIntervalText;
constexpr int kRunWait = runctl::kRunWaitButton;
constexpr int kExportSheet = 4768;
constexpr int kAllDrawings = 4769;
constexpr int kTimeChart = runctl::kTimeChartButton;
constexpr int kPickLocate = 4771;
constexpr int kKindFilter = 4773;
constexpr int kFindText = 4774;
constexpr int kFindNext = 4776;
constexpr int kFindLabel = 4779;
constexpr int kFindCount = 4780;
constexpr int kPickName = 4781;
constexpr int kTabs = 4782;
constexpr int kSaveOpr = 4785;
constexpr int kReplayOpr = 4786;
constexpr int kReset = runctl::kResetButton;
constexpr int kRunForward = runctl::kRunForwardButton;
constexpr int kStepMode = 4790;
constexpr int kPanel = 5050;
constexpr UINT kMenu = 1861;
constexpr UINT kMenuTimeChart = 2007;
constexpr UINT kContextMenu = 1863;
constexpr UINT kPickIcon = 1770;
constexpr UINT kAddinTimer = 1234;
} // namespace mainwnd

class CDlg1 : public CWelkoUiDialog, public RunWindow, public DrawingDisplayWindow {
    DECLARE_DYNAMIC(CDlg1)
public:
    CDlg1(ErrorMgr* errorMgr, CWnd* parent);
    ~CDlg1() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    // ---- members (other parts of the simulator read them) ----
    CSpreadSheet m_grid;                 // control 4761
    CSpreadSheet m_exportGrid;           // control 4783
    RECT m_gripRect{0, 0, 0, 0};         // the size grip, client coordinates
    UINT m_menuId = mainwnd::kMenu;
    // The run state: steps, stop points, operation log, event queue, flags,
    // and the elements, rows and sources (owned through it).
    RunState m_run;
    std::vector<int>& m_stopPoints = m_run.stopPoints;
    // Per route row the keys of its elements, in row order.
    RowTable<SymKey> m_rowKeys;
    // Per route row the drawing of its first element (null for none), taken
    // at the grid build so that the row numbers and the view filter need
    // not visit the elements.
    std::vector<const char*> m_rowDrawings;
    const char* RowDrawingPath(std::size_t route) const;
    RouteRows& m_rows = m_run.rows;
    std::vector<CSymbolState*>& m_shownElements = m_run.elements;
    std::vector<CSymbolState*>& m_linkedElements = m_run.linkedElements;
    int m_comboIndex = 0;
    RouteHighlightLists m_routeHighlights;
    std::vector<CDengen*>& m_powerSources = m_run.sources;
    ErrorMgr* m_errorMgr = nullptr;
    OperationLog& m_operationLog = m_run.operationLog;
    std::string m_caption;
    std::string m_programFolder;
    std::string m_drawingFolder;
    RowTextTable m_rowTexts; // per grid row from 1, columns 3...
    std::int32_t& m_busy = m_run.busy;
    // The watch window (made hidden with this window when the project's data
    // version allows it); null when unavailable. Owned.
    CBreakPointDlg* m_watchWindow = nullptr;
    std::uint8_t& m_watchStop = m_run.watchStop;
    std::uint8_t m_watchAvailable = 0;
    std::vector<double>& m_stepHistory = m_run.stepHistory;
    std::vector<bool> m_rowFilter;
    std::uint8_t& m_stepMode = m_run.stepMode;
    std::string m_oprFilePath;
    OprEventQueue& m_eventQueue = m_run.eventQueue;
    std::map<std::string, EntityRefArray, torvik::ui::NoCaseLess> m_pageSelection;
    // Panel-layout symbols and the elements placed on them; owned.
    std::vector<PanelSymbolGroup*> m_panelGroups;
    // Forms the panel groups from the shown elements (grid build).
    void BuildPanelGroups();
    // The groups the panel-operation dialog works (first element a cam
    // switch or a button actuator), in the window's order.
    void CollectPanelSymbols(std::vector<PanelSymbolGroup*>& out) const;
    // Registered with the host's document manager while the window exists.
    CModReactor* m_reactor = nullptr;

    // ---- layout (user settings, section "WELKO_TORVIK_CHECK") ----
    // Held from the close until the window is deleted, so that what the
    // window and the watch window keep of their layout reaches the settings
    // file in one save.
    std::unique_ptr<torvik::ui::DialogSettings> m_closeSettings;
    void SaveWindowSettings();
    void RestoreLayout();

    // ---- menu ----
    // Builds and sets the window's menu for the current states (unless the
    // menu built last, for the same states, is still the window's); while an
    // operation holds the builds (MenuBuildHold), only notes that one is due.
    void UpdateCommandStates() override;
    int m_menuBuildHolds = 0;
    bool m_menuBuildDue = false;
    HMENU m_builtMenu = nullptr;
    std::string m_builtMenuInputs;
    std::string m_menuInputsScratch;   // the inputs of the latest call, their room kept

    // ---- grid (MainGrid*.cpp) ----
    void BuildGrid();
    void BuildGridHeader();
    void NumberRows();
    void GreyCellRange(int firstCol, int lastCol, int row);
    void GreyRepeatedCells();
    void SyncButtonCells() override;
    void ClearYellowHighlight() override;
    void ClearMagentaHighlight() override;
    void NoteChangeMarks() override { m_changeMarksPainted = true; }
    // Magenta marks may stand in the grid (painted since they were last
    // cleared).
    bool m_changeMarksPainted = false;
    void ShowAllRowsAndColumns();
    void CaptureRowTexts();
    void UpdateTabStatusColumn() override;
    // The page status of each route row as last written (1: every element
    // on), for the source and step it was worked out at; the next update
    // works out again only the routes of the elements touched between the
    // two steps (the others kept their states).
    std::vector<std::uint8_t> m_tabStatus;
    const CDengen* m_tabStatusSource = nullptr;
    std::uint32_t m_tabStatusStep = 0;
    bool FindPageRowRange(int& first, int& last, const std::string& name);
    void ApplyViewFilter(bool redraw);
    void ShowCurrentDrawingRows();
    void ShowPageRows();
    void HidePageRows();
    void RebuildRowsForSelection(int first, int last, int startRoute, bool coilMode);
    int FindInGrid(bool backward, bool countOnly);
    void SelectComboEntry(const SymKey& key, const std::string& text);
    bool OnGridRightClick();
    int GetCurrentTab() override { return CurrentTabIndex(); }
    int CurrentTabIndex() const;
    std::string GetCurrentPowerSourceName() const;
    // The source of the selected tab; null without sources.
    CDengen* CurrentSource() const;
    // The element at a grid cell (row - 2, column / 3 - 1); null when none.
    CSymbolState* ElementAtCell(int col, int row) const;
    // The source cell of row 1 for the selected tab.
    void RedrawCurrentSourceCell();
    bool AtLatestStep() const;
    // Enables or disables a control of the window.
    void EnableControl(int id, bool enable) override;
    bool IsControlEnabled(int id) override;

    // ---- what run control asks of the window ----
    CSpreadSheet* MainGrid() override { return m_grid.GetSafeHwnd() ? &m_grid : nullptr; }
    void SetControlText(int id, const std::string& text) override { SetDlgItemText(id, text.c_str()); }
    HWND WindowHandle() override { return m_hWnd; }
    std::string WindowTitle() override { return m_caption; }
    std::string DrawingFolder() override { return m_drawingFolder; }
    // The marks in the drawings: the current drawing redrawn; every open
    // drawing of the project erased.
    void RefreshDrawingDisplay() override;
    void EraseCheckMarkers() override;

    // ---- what the drawing display reads ----
    const std::vector<CDengen*>& DisplaySources() const override { return m_powerSources; }
    const RouteRows& DisplayRows() const override { return m_rows; }
    const RouteHighlightLists& DisplayRouteHighlights() const override { return m_routeHighlights; }
    const std::vector<CSymbolState*>& DisplayShownElements() const override { return m_shownElements; }
    const std::vector<CSymbolState*>& DisplayLinkedElements() const override { return m_linkedElements; }
    const std::vector<PanelSymbolGroup*>& DisplayPanelGroups() const override { return m_panelGroups; }
    bool DisplayActiveCell(int& col, int& row) const override;
    int DisplayCurrentTab() const override { return CurrentTabIndex(); }
    bool DisplayStepMode() const override { return m_stepMode != 0; }
    const std::vector<int>& DisplayStopPoints() const override { return m_stopPoints; }
    bool ShowsAllDrawings() const override;
    void ReapplyViewFilterForCurrentDrawing() override;

    // ---- the time chart (CDlg1TimeChart.cpp) ----
    // The table's rows: the sources in tab order, then the elements of the
    // shown rows whose state changed.
    std::vector<TimeChartRow> TimeChartRows() const;
    // Writes the table to path (empty: "MERIX-TORVIK.CSV" in the user's
    // temporary folder), quoted when csv and not for the viewer. False, and
    // said on the command line, when it could not be written.
    bool WriteTimeChartCsv(const std::string& path, bool csv, bool viewer);
    void NotifyTimeChartStep(std::uint32_t step) override;
    void ResetTimeChart() override;
    // Shows the step of the time (1/100 s) the viewer chose.
    void GoToTimeChartTime(WPARAM hundredths);
    // After a run: the time the viewer chose during it.
    void ShowPendingTimeChartTime();
    WPARAM m_pendingChartTime = 0;
    bool m_chartTimePending = false;

    // ---- the add-in tools (CDlg1Addin.cpp) ----
    AddinToolConfig m_addinTools;
    // Requests of the tool (1878, 1880, 1881) that wait for a run to end.
    std::vector<UINT> m_pendingAddinRequests;
    void ReadAddinTools();
    void StartAddinTimer();
    void ReleaseAddinTools();
    // Runs the job file the tool left (the poll timer), claimed first.
    void ProcessJobFile();
    void HandlePendingAddinRequests();
    void NotifyAddinToolOfStates(std::uint32_t fromStep, std::uint32_t toStep) override;
    // "ExportSymbols.txt" for the tool; false when it cannot be written.
    bool WriteAddinSymbolList(const std::string& path);
    LRESULT QueueAddinRequest(UINT msg);

    // ---- the watch window (CDlg1Watch.cpp) ----
    bool WatchWindowVisible() const override;
    void CollectWatchHitMessages(const std::string& drawingPath,
                                 std::map<std::string, std::string>& messages) const override;
    AnnotationStyle WatchAnnotationStyle() const override;
    bool WatchWindowStopsRun() override;
    void RefreshWatchWindow() override { RefreshWatchWindow(true); }
    void ClearWatchHitMarks() override;
    void EmptyWatchList() override;
    // Marks the hits of the step shown (with `mark`); true when at least one
    // watched change happened since the step shown before.
    bool RefreshWatchWindow(bool mark);
    void RequestWatchRefresh() { RefreshWatchWindow(true); }
    // Matches the keys against the elements of the grid, with every source's
    // state at the step shown.
    void ResolveWatchTargets(const WatchConditionMap& conditions, ResolvedWatchTargets& targets,
                             WatchSourceStates& sources) const;
    // The first shown element named by the key's device path whose kind cell
    // reads the key's kind; null when none.
    CSymbolState* FindWatchedElement(const WatchKey& key) const;
    WatchSourceStates WatchSourceStatesNow() const;
    void ToggleWatchWindow();
    void LoadWatchLists();

    // ---- handlers ----
    void OnRun();
    void OnRunWithWaitCursor();
    void OnRunForward();
    void OnStepBack();
    void OnReset();
    void OnStepMode();
    void OnClearAll();
    void OnReplayOpr();
    void OnSaveOpr();
    void OnViewFilterChanged();
    void OnPickLocate();
    void OnPickName();
    void OnFilter();
    void OnSearch();
    void OnZoomToSymbol();
    // Asks for a file and saves the sheets in the format of the filter
    // chosen (CSV, XLS, XLSX); a failed write is told in a message box.
    void OnExportSheet();
    // Fills the export grid: one sheet per power source, the selected tab's
    // the active one (SheetExport.cpp).
    void ExportSheetToFile();
    void OnShowTimeChart();
    void OnPanelDialog();
    void OnAddWatch();
    void OnMenuCommand(UINT id);
    void OnOperateMenu(UINT id);
    void OnAddinTool(UINT id);
    void OnSaveTimeChartCsv();
    void OnTabSelChange(NMHDR* header, LRESULT* result);
    void OnTabSelChanging(NMHDR* header, LRESULT* result);

protected:
    DECLARE_MESSAGE_MAP()
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    LRESULT OnNcHitTest(CPoint point);
    void OnTimer(UINT_PTR id);
    LRESULT OnStateCellClickMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnGridRightClickMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnComboOpened(WPARAM wParam, LPARAM lParam);
    LRESULT OnComboClosed(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameworkQuery(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimeChartStep(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddinRegister(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddinStates(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddinReplay(WPARAM wParam, LPARAM lParam);
    LRESULT OnAddinClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnMarksRead(WPARAM wParam, LPARAM lParam);
    void OnMenuDefault();
};

// The active cell's operation code: 7 when no operable element stands there.
std::uint16_t GetSelectedCellSymbolKind(CDlg1* window);
// The button cell of row 1 for the source (red face while a switch waits).
void WriteOnOffCell(const CDengen& source, CSpreadSheet& grid);
// The text into the kind cell (3j + 4, a + 2) of each position (a, j).
void WriteTextToCells(const DisplayCellSet& cells, CSpreadSheet& grid, const std::string& text);
// Locates the symbol's first occurrence in the grid.
bool LocateSymbolInSheet(CDlg1* window, const SymKey& key, int columnOffset, bool showMessages);
// The picks the start command runs while the window is open.
void PickSymbolInDrawing(CDlg1* window);
void SelectSymbolsForPageFilter(CDlg1* window, bool pick);
// The menu of the window for its states.
void BuildDialogMenu(CDlg1* window, UINT menuId, bool watchAvailable, bool watchVisible, std::uint16_t code);
// The add-in tools' popup, appended to the menu when there are tools.
void AppendAddinPopup(HMENU menu, const AddinToolConfig& config);
// The drawing paths of the project (or the current drawing without one).
void CollectProjectDrawingPaths(std::vector<std::string>& paths);
// The caption of a button cell, else the cell's text.
std::string CellTextOrCaption(CSpreadSheet& grid, int col, int row);
// The folder of a path, with its trailing separator ("" without one).
std::string FolderOfFile(const std::string& path);
// The path of the current drawing ("" without one).
std::string CurrentDocumentPath();
// The name joined to the user's temporary folder; empty when the user has
// no temporary folder of their own.
std::string MakeTempFilePath(const std::string& fileName);
// Both sets are emptied; true when they were equal.
bool BitSetsEqual(std::vector<bool>& a, std::vector<bool>& b);
