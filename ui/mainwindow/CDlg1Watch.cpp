// The main window's side of the watch window: the add-watch command, the
// watch menu, matching the watched keys against the grid's elements and the
// refresh after a step.

#include "ui/mainwindow/CDlg1.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "extraction/ExtractionStore.h"
#include "foundation/ResourceText.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/os/OsString.h"
#include "ui/dialogs/ViewSettingDlg.h"
#include "ui/watch/CBreakPointDlg.h"
#include "ui/watch/WatchListFile.h"

namespace {

// Ties the entries of the watch window, held under text keys, to the elements of the grid.
// FindWatchedElement turns a key into an element, and both the target list and the refresh after a
// step rest on it. RefreshWatchWindow compares the previous with the current step and reports
// whether a watched element changed, which WatchWindowStopsRun passes on. The window may not
// exist, so methods that use it test the pointer first.
constexpr UINT kTextNoWatchWindow = 8175;

// The kind cell of an element's first place in the grid; false when it
// stands nowhere in the grid.
bool FirstKindCell(const CSymbolState& element, const CSpreadSheet& grid, std::string& kind) {
    if (element.cells.empty()) return false;
    const CellKey& first = *element.cells.begin();
    kind = grid.GetCellText(first.KindColumn(), first.Row());
    return true;
}

} // namespace

// Name and kind must both match, without regard to case, so elements of one name but different
// kinds are told apart by their kind cell.
CSymbolState* CDlg1::FindWatchedElement(const WatchKey& key) const {
    const std::string path = WatchDevicePath(key);
    for (CSymbolState* element : m_shownElements) {
        if (!element || lstrcmpiW(element->name.c_str(), path.c_str()) != 0) continue;
        std::string kind;
        if (!FirstKindCell(*element, m_grid, kind)) return nullptr;  // the search ends here
        if (lstrcmpiW(kind.c_str(), key.kind.c_str()) == 0) return element;
    }
    return nullptr;
}

// Read at the current step, so the states follow the display when the user steps back.
WatchSourceStates CDlg1::WatchSourceStatesNow() const {
    WatchSourceStates states;
    for (const CDengen* source : m_powerSources)
        if (source) states.emplace(source->name, source->GetStateAt(g_currentStep) != 0);
    return states;
}

// Keys without an element in the grid are left out of targets. With no watch window both results
// stay as the caller passed them.
void CDlg1::ResolveWatchTargets(const WatchConditionMap& conditions, ResolvedWatchTargets& targets,
                                WatchSourceStates& sources) const {
    if (!m_watchWindow) return;
    for (const auto& [key, record] : conditions) {
        const CSymbolState* element = FindWatchedElement(key);
        if (!element) continue;
        // FindWatchedElement returns only elements that have a cell, so begin() can be read here.
        const int route = static_cast<int>(element->cells.begin()->route);
        ResolvedWatchTarget target{route, std::string(), element->key};
        for (const CDengen* source : m_powerSources) {
            if (source && source->firstRoute <= route && route <= source->lastRoute) {
                // Routes are counted from 1 within their source: route 12 of a source covering 10
                // to 20 becomes 3. An element outside the sources' ranges keeps its plain route
                // and an empty source name.
                target.route = route - source->firstRoute + 1;
                target.sourceName = source->name;
                break;
            }
        }
        targets.emplace(key, target);
    }
    sources = WatchSourceStatesNow();
}

bool CDlg1::RefreshWatchWindow(bool mark) {
    if (!m_watchWindow || !m_watchWindow->m_hWnd || !m_watchWindow->IsWindowVisible()) return false;
    // Step 0 has no earlier step to compare with, so old marks go and no change is reported.
    if (g_currentStep == 0) {
        m_watchWindow->ClearHitMarks();
        return false;
    }
    // The span runs from g_previousStep to g_currentStep; both must be set before this is called.
    WatchChanges changes;
    for (const auto& [key, record] : m_watchWindow->m_conditions) {
        const CSymbolState* element = FindWatchedElement(key);
        std::uint8_t state = 0;
        if (element && element->StateChangedBetween(g_previousStep, g_currentStep, state)) changes[key] = state;
    }
    m_watchWindow->KeepWatchedChanges(changes);
    if (mark) m_watchWindow->MarkHits(changes, WatchSourceStatesNow());
    return !changes.empty();
}

bool CDlg1::WatchWindowVisible() const {
    return m_watchWindow && m_watchWindow->m_hWnd && m_watchWindow->IsWindowVisible();
}

// The map is replaced, not added to, and left untouched when there is no watch window.
void CDlg1::CollectWatchHitMessages(const std::string& drawingPath, std::map<std::string, std::string>& messages) const {
    if (m_watchWindow) messages = m_watchWindow->CollectHitMessages(drawingPath);
}

AnnotationStyle CDlg1::WatchAnnotationStyle() const {
    return m_watchWindow ? m_watchWindow->m_annotationStyle : AnnotationStyle();
}

// The refresh comes last, so the matching is done only for a visible window that is set to stop
// the run. Passing false asks without marking hits.
bool CDlg1::WatchWindowStopsRun() {
    return WatchWindowVisible() && m_watchWindow->StopsRunOnHit() && RefreshWatchWindow(false);
}

void CDlg1::ClearWatchHitMarks() {
    if (m_watchWindow) m_watchWindow->ClearHitMarks();
}

void CDlg1::EmptyWatchList() {
    if (m_watchWindow) m_watchWindow->ClearWatchList();
}

void CDlg1::OnAddWatch() {
    // Below data version 20.0 there is no watch window to take the
    // condition: the user is told instead of being asked for one in vain.
    if (!m_watchWindow) {
        PrintResourceMessage(kTextNoWatchWindow);
        return;
    }
    CString message;
    short mode = 0;
    short polarity = 0;
    {
        // The block ends the resource scope and the dialog before the grid is read, so the entries
        // are copied out first.
        CWelkoResourceScope scope;
        CViewSettingDlg dialog(this);
        if (dialog.DoModal() != IDOK) return;
        message = dialog.m_message;
        mode = dialog.m_mode;
        polarity = dialog.m_polarity;
    }
    int col = 0, row = 0;
    if (!DisplayActiveCell(col, row)) return;
    const CSymbolState* element = ElementAtCell(col, row);
    if (!element) return;
    WatchKey key{GetSymbolPanelNo(element->key), GetSymbolUnitNo(element->key), GetSymbolDeviceNo(element->key), ""};
    FirstKindCell(*element, m_grid, key.kind);
    m_watchWindow->AddWatchEntry(key, message.GetString(), mode, polarity);
}

void CDlg1::ToggleWatchWindow() {
    if (!m_watchWindow || !m_watchWindow->m_hWnd) return;
    m_watchWindow->ShowWindow(m_watchWindow->IsWindowVisible() ? SW_HIDE : SW_SHOW);
    // After hiding, this returns at once; after showing, it brings the marks up to the current
    // step.
    RefreshWatchWindow(true);
    UpdateCommandStates();
}

void CDlg1::LoadWatchLists() {
    if (!m_watchWindow || !m_watchWindow->m_hWnd) return;
    const bool wasVisible = m_watchWindow->IsWindowVisible() != FALSE;
    // Hidden while the file dialog is open. A cancel shows it again only if it was visible before,
    // a load shows it in either case.
    m_watchWindow->ShowWindow(SW_HIDE);
    CFileDialog dialog(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT,
                       kWatchListFileFilter, this, 5121, TRUE);
    // The dialog is given a pointer into m_drawingFolder, which must not change until DoModal
    // returns.
    dialog.m_ofn.lpstrInitialDir = m_drawingFolder.c_str();
    if (dialog.DoModal() == IDOK) {
        for (const std::string& path : dialog.GetPathNames()) m_watchWindow->LoadWatchList(path);
        m_watchWindow->ShowWindow(SW_SHOW);
        UpdateCommandStates();
    } else if (wasVisible) {
        m_watchWindow->ShowWindow(SW_SHOW);
    }
    RefreshWatchWindow(true);
}
