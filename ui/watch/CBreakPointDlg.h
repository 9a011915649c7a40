#pragma once
// CBreakPointDlg: the watch window. The user names devices of the circuit
// and the state changes of them that matter; after every step the window
// marks the watched changes that happened (the hits), can stop a run at the
// first hit (check box 4882), and gives the messages of the hits to the
// drawing display, which writes them beside the symbols. It also owns the
// style of every annotation text the simulator writes.
//
// The main window creates it hidden together with itself (when the
// project's data version allows it) and destroys it with itself; Esc and
// the close box only hide it.
//
// Grid (control 4883), one row per watched state of a resolved key, in key
// order and state 0 before state 1:
//   1 hit at the last refresh ("1"/"0")   2 power source   3 route in it
//   4 "panel/device"   5 kind   6 transition   7 source on ("1"/"0")
//   8 message
// Cell tags: column 1 the symbol's drawing path, column 2 its handle, column
// 3 the text drawn at a hit of the row's state ("" when none).

#include "checks/CheckMarkers.h"
#include "foundation/SpreadSheet.h"
#include "platform/gui/WelkoUi.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/watch/WatchCondition.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDlg1;

namespace watchwnd {
constexpr UINT kTemplate = xq::product::res::IDD_WATCH;
constexpr int kGrid = xq::product::res::IDC_WATCH_GRID;
constexpr int kStopOnHit = xq::product::res::IDC_WATCH_STOP;
constexpr int kLocate = xq::product::res::IDC_WATCH_LOCATE;
constexpr int kColumns = 8;
} // namespace watchwnd

class CBreakPointDlg : public CWelkoUiDialog {
    DECLARE_DYNAMIC(CBreakPointDlg)
public:
    explicit CBreakPointDlg(CDlg1* mainWindow);
    ~CBreakPointDlg() override;

    CSpreadSheet m_grid;
    AnnotationStyle m_annotationStyle;
    WatchConditionMap m_conditions;
    std::vector<WatchEntry> m_entries;  // as added, for saving
    RECT m_gripRect{0, 0, 0, 0};

    // A condition added by the user: kept for saving, then stored.
    void AddWatchEntry(const WatchKey& key, const std::string& message, short mode, short polarity);
    // Stores the condition and rebuilds the grid (asking for a refresh).
    void SetWatchCondition(const WatchKey& key, const std::string& message, short mode, short polarity);
    // Loads a watch list file into the conditions (the entries stay) and
    // rebuilds the grid. Refused lines and an unreadable file are reported
    // on the command line; false when the file could not be read.
    bool LoadWatchList(const std::string& path);
    // Asks for a file and writes the entries (message "シンボルを選択しません。"
    // when there are none). False when nothing was written.
    bool SaveWatchList(CWnd* owner);
    // Forgets every condition and entry; the grid is left without rows.
    void ClearWatchList();

    // Columns 1 and 7 of every row to "0".
    void ClearHitMarks();
    // Drops the changes whose key has no record or whose record does not
    // watch the new state: what remains are the hits.
    void KeepWatchedChanges(WatchChanges& changes) const;
    // Column 1 from the hits, column 7 from the sources' states.
    void MarkHits(const WatchChanges& hits, const WatchSourceStates& sources);
    // Handle text -> message of the hit rows of one drawing (the first hit
    // row of each handle counts).
    std::map<std::string, std::string> CollectHitMessages(const std::string& drawingPath) const;
    // Check box 4882: a run stops at the first hit.
    bool StopsRunOnHit() const;
    // Removes the keys that no longer resolve and makes the rows again.
    void RebuildGrid(bool requestRefresh);

    // Button 4894: zooms to the symbol of the active row.
    void OnLocate();

    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT OnNcHitTest(CPoint point);
    void OnPaint();
    void OnSize(UINT type, int cx, int cy);
    void OnDestroy();

private:
    void AddWatchRows(const WatchRecord& record, const ResolvedWatchTarget& target, const WatchSourceStates& sources);
    void SetCheckCell(int col, int row);
    std::string Tag(int col, int row) const;

    CDlg1* m_mainWindow = nullptr;
    HBITMAP m_checkOff = nullptr;
    HBITMAP m_checkOn = nullptr;
};
