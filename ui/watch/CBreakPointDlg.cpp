/*
 * Runs the watch window: it keeps the watch conditions, shows them as grid rows and marks the rows
 * whose state change happened. Conditions enter through AddWatchEntry, SetWatchCondition or
 * LoadWatchList, and RebuildGrid then resolves them against the main window and writes the rows.
 * For a step, KeepWatchedChanges reduces the changes to hits, MarkHits writes them into the grid,
 * and CollectHitMessages reads them back for one drawing. The grid rows and m_conditions have to
 * stay in step, because MarkHits finds its rows by counting through the map.
 */
#include "ui/watch/CBreakPointDlg.h"

#include "extraction/ExtractionStore.h"
#include "foundation/CadPrintf.h"
#include "foundation/FilePrompt.h"
#include "foundation/ResourceText.h"
#include "foundation/TextFileWriter.h"
#include "platform/gui/Gdi.h"
#include "platform/grid/Spread.h"
#include "platform/os/OsString.h"
#include "platform/product/project/WelkoServices.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "ui/dialogs/SizeGrip.h"
#include "ui/dialogs/SmallDialogCommon.h"
#include "ui/drawingdisplay/DrawingDisplay.h"
#include "ui/mainwindow/CDlg1.h"
#include "ui/watch/AnnotationStyleFile.h"
#include "ui/watch/WatchListFile.h"

#include <cstdio>
#include <set>

using namespace watchwnd;

namespace {

constexpr UINT kTextSaveFailed = 8174;  // %s the file
constexpr const char* kNothingToSave = "シンボルを選択しません。";
constexpr const char* kTitles[kColumns] = {"結果", "電源系統", "経路", "器具番号", "種別", "条件", "通電", "メッセージ"};

// Columns of a row.
constexpr int kColHit = 1;
constexpr int kColSource = 2;
constexpr int kColRoute = 3;
constexpr int kColDevice = 4;
constexpr int kColKind = 5;
constexpr int kColTransition = 6;
constexpr int kColPowered = 7;
constexpr int kColMessage = 8;
// Tags of a row.
constexpr int kTagPath = 1;
// Tag columns are independent of what the cell shows: the handle is stored on the power source
// cell and the annotation text on the route cell, simply because those are columns 2 and 3.
constexpr int kTagHandle = 2;
constexpr int kTagAnnotation = 3;

} // namespace

IMPLEMENT_DYNAMIC(CBreakPointDlg, CWelkoUiDialog)

BEGIN_MESSAGE_MAP(CBreakPointDlg, CWelkoUiDialog)
    ON_WM_NCHITTEST()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(kLocate, OnLocate)
END_MESSAGE_MAP()

CBreakPointDlg::CBreakPointDlg(CDlg1* mainWindow) : CWelkoUiDialog(kTemplate, mainWindow), m_mainWindow(mainWindow) {}

CBreakPointDlg::~CBreakPointDlg() = default;

void CBreakPointDlg::DoDataExchange(CDataExchange* dx) { QBMFC_UiDialogDataExchange(this, dx); }

BOOL CBreakPointDlg::OnInitDialog() {
    CWelkoUiDialog::OnInitDialog();
    // The grid must be attached first; the set-up calls below work on its window handle.
    m_grid.AttachToDlgItem(this, kGrid);
    static const WelkoLayoutAnchor anchors[] = {{kGrid, 12, 100}, {kStopOnHit, 2, 100}, {kLocate, 2, 100}, {IDCANCEL, 2, 100}};
    QBMFC_DialogLayoutAnchors(this, anchors, static_cast<int>(std::size(anchors)));
    // Shared: the resource module owns them.
    m_checkOff = static_cast<HBITMAP>(LoadImage(ResourceTextModule(), MAKEINTRESOURCE(1873), IMAGE_BITMAP, 0, 0, LR_SHARED));
    m_checkOn = static_cast<HBITMAP>(LoadImage(ResourceTextModule(), MAKEINTRESOURCE(1874), IMAGE_BITMAP, 0, 0, LR_SHARED));
    HWND grid = m_grid.GetSafeHwnd();
    SSSetBool(grid, 4, FALSE);
    SSSetMaxCols(grid, kColumns);
    SSSetMaxRows(grid, 0);
    // Row 0 is the title row, so data rows start at 1. Grid columns count from 1 and kTitles from
    // 0, hence c - 1.
    for (int c = 1; c <= kColumns; ++c) SSSetData(grid, c, 0, kTitles[c - 1]);
    LoadAnnotationStyle(m_annotationStyle);

    torvik::ui::DialogSettings settings;
    if (settings.IsOpen()) {
        int x = 0, y = 0, w = 0, h = 0;
        settings.ReadInt("BREAK_X", x);
        settings.ReadInt("BREAK_Y", y);
        settings.ReadInt("BREAK_W", w);
        settings.ReadInt("BREAK_H", h);
        RECT rect{x, y, x + w, y + h};
        WELKOUIM_FitRectToWorkArea(rect, 1);
        // Only a rectangle with a positive width and height is applied; with a stored size of 0 by
        // 0 that the fit leaves empty, the dialog stays where it is.
        if (rect.right - rect.left > 0 && rect.bottom - rect.top > 0)
            SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOZORDER);
        int checked = 0;
        if (settings.ReadInt("BREAK_CHECKED", checked)) CheckDlgButton(kStopOnHit, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

// The window system hides a window before WM_DESTROY, so only the
// rectangle's own state decides what is kept.
void CBreakPointDlg::OnDestroy() {
    torvik::ui::DialogSettings settings;
    if (settings.IsOpen()) {
        // A maximized or minimized window does not have its normal rectangle, so the values stored
        // earlier are kept then. The check box is written in either case.
        if (!IsZoomed() && !IsIconic()) {
            CRect rect;
            GetWindowRect(&rect);
            settings.WriteInt("BREAK_X", rect.left);
            settings.WriteInt("BREAK_Y", rect.top);
            settings.WriteInt("BREAK_W", rect.Width());
            settings.WriteInt("BREAK_H", rect.Height());
        }
        settings.WriteInt("BREAK_CHECKED", static_cast<int>(IsDlgButtonChecked(kStopOnHit)));
    }
    CWelkoUiDialog::OnDestroy();
}

// The base class is not called, as it would end the dialog. Hiding keeps the grid, the conditions
// and the entries for the next time the window is shown.
void CBreakPointDlg::OnCancel() {
    ShowWindow(SW_HIDE);
    if (m_mainWindow) m_mainWindow->UpdateCommandStates();
}

void CBreakPointDlg::OnSize(UINT type, int cx, int cy) {
    QBMFC_DialogResizeLayout(this, cx, cy);
    MoveSizeGrip(this, m_gripRect, cx, cy);
    (void)type;
}

void CBreakPointDlg::OnPaint() { PaintSizeGrip(this, m_gripRect); }

LRESULT CBreakPointDlg::OnNcHitTest(CPoint point) {
    // HTBOTTOMRIGHT makes Windows treat the painted grip as the sizing corner of the frame; other
    // points get the default answer.
    return IsOnSizeGrip(this, m_gripRect, point) ? HTBOTTOMRIGHT : static_cast<LRESULT>(Default());
}

// The handle is tested first because the check box can be asked only while the window exists.
bool CBreakPointDlg::StopsRunOnHit() const { return m_hWnd && IsDlgButtonChecked(kStopOnHit) == BST_CHECKED; }

// ------------------------------------------------------------ conditions

void CBreakPointDlg::AddWatchEntry(const WatchKey& key, const std::string& message, short mode, short polarity) {
    // Entries are appended without looking for the key, so adding the same key twice leaves two
    // entries to save but one record in m_conditions.
    m_entries.push_back(WatchEntry{key, message, mode, polarity});
    SetWatchCondition(key, message, mode, polarity);
}

void CBreakPointDlg::SetWatchCondition(const WatchKey& key, const std::string& message, short mode, short polarity) {
    StoreWatchCondition(m_conditions, key, message, mode, polarity);
    RebuildGrid(true);
}

// Without a grid or a main window this returns before anything is resolved, so no condition is
// lost. Otherwise the rows are thrown away and written again in map order, with redrawing off
// until the last one is in place.
void CBreakPointDlg::RebuildGrid(bool requestRefresh) {
    HWND grid = m_grid.GetSafeHwnd();
    if (!grid || !m_mainWindow) return;
    m_grid.SetRedraw(false);
    SSSetMaxRows(grid, 0);
    ResolvedWatchTargets targets;
    WatchSourceStates sources;
    m_mainWindow->ResolveWatchTargets(m_conditions, targets, sources);
    for (auto it = m_conditions.begin(); it != m_conditions.end();) {
        const auto target = targets.find(it->first);
        if (target == targets.end()) {
            // The key leaves m_conditions for good, and a later rebuild does not bring it back.
            // Its entry in m_entries stays, so it is still saved. erase returns the next element,
            // which is why the iterator is not advanced here.
            it = m_conditions.erase(it);
            continue;
        }
        AddWatchRows(it->second, target->second, sources);
        ++it;
    }
    // Asked for after the rows are in place: each new row starts with hit "0", whatever it showed
    // before.
    if (requestRefresh) m_mainWindow->RequestWatchRefresh();
    m_grid.SetRedraw(true);
}

void CBreakPointDlg::SetCheckCell(int col, int row) {
    const HBITMAP pictures[6] = {m_checkOff, m_checkOn, m_checkOff, m_checkOn, m_checkOff, m_checkOn};
    // SetCheckBoxCell takes no position, so the column and row have to be selected before it.
    m_grid.SetBlockMode(0);
    m_grid.SetCol(col);
    m_grid.SetRow(row);
    m_grid.SetCheckBoxCell(pictures, 0x200000, nullptr, nullptr);
}

void CBreakPointDlg::AddWatchRows(const WatchRecord& record, const ResolvedWatchTarget& target,
                                  const WatchSourceStates& sources) {
    HWND grid = m_grid.GetSafeHwnd();
    const auto powered = sources.find(target.sourceName);
    // A source missing from the map counts as off.
    const char* poweredText = powered != sources.end() && powered->second ? "1" : "0";
    char route[32];
    std::snprintf(route, sizeof route, "%d", target.route);
    const std::string device = record.key.panel + "/" + record.key.device;
    // State 0 comes before state 1, and a state without a row message gets no row. MarkHits
    // repeats exactly this order and this test to find the rows, so the two must be changed
    // together. An empty message still makes a row, since only its presence counts.
    for (std::uint8_t state : {std::uint8_t{0}, std::uint8_t{1}}) {
        const auto message = record.rowMessages.find(state);
        if (message == record.rowMessages.end()) continue;
        const int row = SSGetMaxRows(grid) + 1;
        SSSetMaxRows(grid, row);
        SetCheckCell(kColHit, row);
        SetCheckCell(kColPowered, row);
        SSSetValue(grid, kColHit, row, "0");
        SSSetData(grid, kColSource, row, target.sourceName.c_str());
        SSSetData(grid, kColRoute, row, route);
        SSSetData(grid, kColDevice, row, device.c_str());
        SSSetData(grid, kColKind, row, record.key.kind.c_str());
        SSSetData(grid, kColTransition, row, WatchTransitionText(state).c_str());
        SSSetValue(grid, kColPowered, row, poweredText);
        SSSetData(grid, kColMessage, row, message->second.c_str());
        const auto annotation = record.annotationMessages.find(state);
        // The symbol's path and handle may be null, and a tag is then stored as "".
        // CollectHitMessages and OnLocate read these tags instead of resolving the key again.
        SSSetCellTag(grid, kTagPath, row, target.symbol.drawingPath ? target.symbol.drawingPath : "");
        SSSetCellTag(grid, kTagHandle, row, target.symbol.handle ? target.symbol.handle : "");
        SSSetCellTag(grid, kTagAnnotation, row,
                     annotation != record.annotationMessages.end() ? annotation->second.c_str() : "");
        for (int c = 1; c <= kColumns; ++c) SSSetLock(grid, c, row, TRUE);
    }
}

bool CBreakPointDlg::LoadWatchList(const std::string& path) {
    // The file is read into m_conditions only; m_entries, which SaveWatchList writes, is not
    // touched. The grid is rebuilt even when the read fails.
    const WatchListReadResult read = ReadWatchListFile(path, m_conditions);
    for (const std::string& error : read.errors) CadPrintf("\n%s", error.c_str());
    RebuildGrid(false);
    return read.opened;
}

bool CBreakPointDlg::SaveWatchList(CWnd* owner) {
    if (m_entries.empty()) {
        MessageBox(kNothingToSave);
        return false;
    }
    std::string path;
    const std::string folder = m_mainWindow ? m_mainWindow->m_drawingFolder : std::string();
    if (!PromptFileName(path, folder, "txt", kWatchListFileFilter, false, owner)) return false;
    if (WriteTextFile(path, FormatWatchList(m_entries))) return true;
    // A list that was not written must not pass for saved.
    PrintResourceMessageArg(kTextSaveFailed, path.c_str());
    return false;
}

void CBreakPointDlg::ClearWatchList() {
    // Conditions and rows go together, as MarkHits relies on both having the same order and
    // number.
    m_conditions.clear();
    m_entries.clear();
    if (HWND grid = m_grid.GetSafeHwnd()) SSSetMaxRows(grid, 0);
}

// ------------------------------------------------------------------ hits

void CBreakPointDlg::ClearHitMarks() {
    HWND grid = m_grid.GetSafeHwnd();
    if (!grid) return;
    for (int row = 1; row <= SSGetMaxRows(grid); ++row) {
        SSSetValue(grid, kColPowered, row, "0");
        SSSetValue(grid, kColHit, row, "0");
    }
}

void CBreakPointDlg::KeepWatchedChanges(WatchChanges& changes) const {
    for (auto it = changes.begin(); it != changes.end();) {
        const auto record = m_conditions.find(it->first);
        // A change survives only if its new state has a row. Example: a record watching state 1
        // alone keeps a change to 1 and loses a change to 0.
        if (record == m_conditions.end() || !record->second.rowMessages.count(it->second)) it = changes.erase(it);
        else ++it;
    }
}

void CBreakPointDlg::MarkHits(const WatchChanges& hits, const WatchSourceStates& sources) {
    HWND grid = m_grid.GetSafeHwnd();
    if (!grid) return;
    const int rows = SSGetMaxRows(grid);
    // Rows are not searched but counted along the map. Example: key A watches both states and key
    // B only state 1, so A has rows 1 and 2 and B has row 3; a hit of B with state 1 marks row 3
    // and sets rows 1 and 2 to "0".
    int row = 0;
    for (const auto& [key, record] : m_conditions) {
        const auto hit = hits.find(key);
        for (std::uint8_t state : {std::uint8_t{0}, std::uint8_t{1}}) {
            if (!record.rowMessages.count(state)) continue;
            // This leaves only the inner loop, but row is already past the end, so later keys
            // write nothing either.
            if (++row > rows) break;
            SSSetValue(grid, kColHit, row, hit != hits.end() && hit->second == state ? "1" : "0");
        }
    }
    for (int r = 1; r <= rows; ++r) {
        // The source name is read back from the cell, so this part does not depend on the order of
        // the conditions.
        const auto source = sources.find(m_grid.GetCellText(kColSource, r));
        SSSetValue(grid, kColPowered, r, source != sources.end() && source->second ? "1" : "0");
    }
}

std::string CBreakPointDlg::Tag(int col, int row) const {
    // Zeroed beforehand, so a call that writes nothing yields an empty text.
    char buffer[1100] = {0};
    SSGetCellTag(m_grid.GetSafeHwnd(), col, row, buffer, static_cast<int>(sizeof buffer));
    return buffer;
}

std::map<std::string, std::string> CBreakPointDlg::CollectHitMessages(const std::string& drawingPath) const {
    std::map<std::string, std::string> messages;
    HWND grid = m_grid.GetSafeHwnd();
    if (!grid) return messages;
    std::set<std::string> handles;
    for (int row = 1; row <= SSGetMaxRows(grid); ++row) {
        char value[8] = {0};
        SSGetValue(grid, kColHit, row, value, static_cast<int>(sizeof value));
        // The path is compared ignoring case, as Windows file names are.
        if (std::string(value) == "0" || lstrcmpiW(Tag(kTagPath, row).c_str(), drawingPath.c_str()) != 0) continue;
        const std::string handle = Tag(kTagHandle, row);
        // The handle is claimed before its text is looked at. If rows 2 and 5 are both hits of one
        // symbol and row 2 has no annotation, the text of row 5 is not used and the symbol gets no
        // message.
        if (!handles.insert(handle).second) continue;
        const std::string annotation = Tag(kTagAnnotation, row);
        if (!annotation.empty()) messages[handle] = annotation;
    }
    return messages;
}

void CBreakPointDlg::OnLocate() {
    int col = 0, row = 0;
    HWND grid = m_grid.GetSafeHwnd();
    // Row 0, the title row, can be the active one but has no symbol tags, so it is refused like a
    // row past the end.
    if (!grid || !m_mainWindow || !SSGetActiveCell(grid, &col, &row) || row < 1 || row > SSGetMaxRows(grid)) return;
    const EntityRef ref = KARVOACS_EntityRefFromPathHandle(Tag(kTagPath, row), KARVOACS_HandleFromText(Tag(kTagHandle, row)));
    ZoomToSymbol(m_mainWindow, SymKeyOfEntity(ref));
}
