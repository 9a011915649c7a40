// The main window's navigation: the find box, locating a symbol, the picks
// in the drawing that the start command runs for the window, the page's
// row filter from picked symbols, the context menu and the combo cells.

#include "ui/mainwindow/CDlg1.h"

#include "engine/elements/CamSwitch.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/Load.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "engine/run/StepDisplay.h"
#include "extraction/ExtractionStore.h"
#include "extraction/SymbolAttributes.h"
#include "foundation/AutoCursor.h"
#include "foundation/AutoVar.h"
#include "foundation/MenuUtil.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/core/XqWildcard.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqPrompts.h"
#include "platform/cad/db/XqSelection.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Window.h"
#include "platform/product/symbols/KarvoAccess.h"
#include "ui/dialogs/FilterDlg.h"
#include "ui/dialogs/SmallDialogCommon.h"
#include "ui/mainwindow/CDlg1Globals.h"

#include <algorithm>
#include <cstdio>

using namespace mainwnd;

namespace {

// FindInGrid drops a match whose cell has this back colour, so a cell painted with it is neither
// counted nor made active.
constexpr COLORREF kLightGrey = 0xD3D3D3;
constexpr UINT kTextNoMatch = 7948;
constexpr UINT kTextHiddenSymbol = 8077;
constexpr UINT kTextNoSource = 8075;

std::string CountText(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "(%d件)", n);
    return text;
}

// The find text as a host wildcard pattern: spaces dropped, the match's
// special characters escaped with a back quote, stars around it.
std::string FindPattern(const std::string& raw) {
    // A find text of spaces alone gives an empty pattern, which FindInGrid treats as a case of its
    // own. A star typed by the user is left unescaped and stays a wildcard; at either end it takes
    // the place of the added star. So "A-1 2" becomes "*A`-12*", while "*MC" becomes "*MC*".
    std::string text;
    for (char c : raw)
        if (c != ' ') text += c;
    if (text.empty()) return text;
    std::string pattern;
    if (text.front() != '*') pattern += '*';
    for (char c : text) {
        if (std::string("#@.?~[]-,`").find(c) != std::string::npos) pattern += '`';
        pattern += c;
    }
    if (text.back() != '*') pattern += '*';
    return pattern;
}

// Opens the picked object: false when it cannot be opened; isBlock tells
// whether it is a block reference, ref is its reference then.
bool ReadBlockReferenceRef(XqDbObjectId id, EntityRef& ref, bool& isBlock) {
    // On a false return neither isBlock nor ref has been written, so callers must test the result
    // first. The object is closed before the reference is built, because that step needs only the
    // id.
    XqDbObject* object = nullptr;
    if (XQRX10_OpenObject(id, XQCORE10_OpenForRead, object) != eOk || !object) return false;
    isBlock = XQRX10_CastBlockReference(object) != nullptr;
    XQRX10_CloseObject(object);
    if (isBlock) ref = KARVOACS_EntityRefFromId(id);
    return true;
}

// A variable that cannot be read comes back as 0, so a caller cannot tell a failure from a real 0.
// The result type decides which member of the buffer holds the number.
int SystemVariableInt(const char* name) {
    XqResultBuffer value;
    if (XQCORE10_GetSystemVariable(name, value) != RTNORM) return 0;
    return value.restype == RTSHORT ? value.shortValue : value.longValue;
}

} // namespace

// Works in two passes. The first collects every matching visible cell in row order, left to right,
// which gives the count and the first and last hit. The second runs unless countOnly is set and
// moves the active cell to the next match in the chosen direction, wrapping at the ends. The
// return value is the number of hits, not a position.
int CDlg1::FindInGrid(bool backward, bool countOnly) {
    HWND hwnd = m_grid.GetSafeHwnd();
    CString raw;
    GetDlgItemText(kFindText, raw);
    const std::string pattern = FindPattern(std::string(raw));
    struct Hit {
        int col, row;
    };
    // Whether text k of a row may be looked at by a scan that stops at
    // incomplete element groups.
    auto stopsAt = [](const RowTextTable::Row& texts, std::size_t k) {
        // Texts come in groups of three, and the check is made only on the first of a group. With
        // nine texts, k = 3 stops the scan when texts[4] is empty. With five texts it does not,
        // since texts[4] is then the last one.
        return k % 3 == 0 && k + 1 < texts.size() && texts[k + 1].empty() && k + 1 != texts.size() - 1;
    };
    auto matches = [&](const RowTextTable::Row& texts, std::size_t k, int row) {
        // Text k sits in sheet column k + 3, so texts[0] is in column 3. The colour is read only
        // after the text has matched, which spares a grid call for the other cells.
        const int col = static_cast<int>(k) + 3;
        if (!XQCORE10_WildcardMatch(texts[k], pattern, true)) return false;
        return m_grid.GetBackColor(col, row) != kLightGrey;
    };
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < m_rowTexts.size(); ++i) {
        // m_rowTexts starts at sheet row 1, whereas m_rowKeys starts at row 2. Entry i here is
        // therefore row i + 1, but entry a of m_rowKeys is row a + 2. Keep the two offsets apart
        // when code uses both tables.
        const int row = static_cast<int>(i) + 1;
        if (SSIsRowHidden(hwnd, row)) continue;
        const auto texts = m_rowTexts[i];
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (row == 1 && k == 0) continue;
            if (pattern.empty() && stopsAt(texts, k)) break;
            if (matches(texts, k, row)) hits.push_back({static_cast<int>(k) + 3, row});
        }
    }
    const int count = static_cast<int>(hits.size());
    // A count-only call falls through to the label update at the end. It shows no message when
    // there are no hits and leaves the active cell alone.
    if (!countOnly) {
        if (hits.empty()) {
            ShowResourceMessage(kTextNoMatch);
            SetDlgItemText(kFindCount, CountText(0).c_str());
            return 0;
        }
        int col = 0, row = 0;
        SSGetActiveCell(hwnd, &col, &row);
        if (!backward) {
            const Hit& last = hits.back();
            // Wraps to the top once the active cell is at or past the last hit. With the last hit
            // at column 6, row 4, a search from that cell restarts at column 1, row 1. Texts begin
            // at column 3, so the restart skips nothing.
            if (row > last.row || (row == last.row && col >= last.col)) {
                col = 1;
                row = 1;
            }
            bool found = false;
            for (std::size_t i = 0; i < m_rowTexts.size() && !found; ++i) {
                const int r = static_cast<int>(i) + 1;
                if (r < row || SSIsRowHidden(hwnd, r)) continue;
                const auto texts = m_rowTexts[i];
                for (std::size_t k = 0; k < texts.size(); ++k) {
                    if (r == 1 && k == 0) continue;
                    if (stopsAt(texts, k)) break;
                    const int c = static_cast<int>(k) + 3;
                    // The current cell itself is excluded, so that repeated searches move on
                    // instead of finding the same cell again.
                    if (r == row && c <= col) continue;
                    if (matches(texts, k, r)) {
                        SSSetActiveCell(hwnd, c, r);
                        found = true;
                        break;
                    }
                }
            }
        } else {
            const Hit& first = hits.front();
            // The mirror of the forward wrap: at or before the first hit, the search restarts from
            // the last text row. The column is set one past the sheet's last, so the test for c >=
            // col below cannot drop a cell of that row.
            if (row < first.row || (row == first.row && col <= first.col)) {
                row = static_cast<int>(m_rowTexts.size());
                col = SSGetMaxCols(hwnd) + 1;
            }
            bool found = false;
            // The index is lowered inside the condition, so the body sees size - 1 down to 0 and
            // the unsigned counter is never used after it passes zero. The column loop works the
            // same way.
            for (std::size_t i = m_rowTexts.size(); i-- > 0 && !found;) {
                const int r = static_cast<int>(i) + 1;
                if (r > row || SSIsRowHidden(hwnd, r)) continue;
                const auto texts = m_rowTexts[i];
                for (std::size_t k = texts.size(); k-- > 0;) {
                    if (r == 1 && k == 0) continue;
                    const int c = static_cast<int>(k) + 3;
                    if (r == row && c >= col) continue;
                    // With an empty pattern only name texts of complete
                    // element groups whose kind text is filled are tested.
                    if (pattern.empty()) {
                        if (k % 3 != 0 || k + 2 >= texts.size() || texts[k + 1].empty()) continue;
                    }
                    if (matches(texts, k, r)) {
                        SSSetActiveCell(hwnd, c, r);
                        found = true;
                        break;
                    }
                }
            }
        }
    }
    SetDlgItemText(kFindCount, CountText(count).c_str());
    return count;
}

// The first visible row holding the key wins, even if an earlier hidden row holds it too. The
// first hidden row is only remembered and used when no visible one exists. columnOffset picks the
// column within the symbol's group of three: 0 is its first column, 2 the one SelectComboEntry
// uses.
bool LocateSymbolInSheet(CDlg1* window, const SymKey& key, int columnOffset, bool showMessages) {
    HWND hwnd = window->m_grid.GetSafeHwnd();
    int hiddenRoute = -1;
    int hiddenIndex = 0;
    auto select = [&](int route, int index) {
        // The active cell goes to the last row and then to the target, with redraw off so that the
        // detour is not painted. The earlier redraw state is put back rather than forced on, which
        // lets a caller keep redraw off around this call.
        const bool redraw = SSGetBool(hwnd, 8) != FALSE;
        window->m_grid.SetRedraw(false);
        SSSetActiveCell(hwnd, 1, SSGetMaxRows(hwnd));
        // Route a is sheet row a + 2, and symbol n of a route starts at column 3n + 3. Route 4,
        // symbol 2 and offset 0 give column 9, row 6.
        SSSetActiveCell(hwnd, 3 * index + columnOffset + 3, route + 2);
        window->m_grid.SetRedraw(redraw);
    };
    for (std::size_t a = 0; a < window->m_rowKeys.size(); ++a) {
        const auto keys = window->m_rowKeys[a];
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) continue;
        const int index = static_cast<int>(it - keys.begin());
        if (!SSIsRowHidden(hwnd, static_cast<int>(a) + 2)) {
            select(static_cast<int>(a), index);
            return true;
        }
        if (hiddenRoute < 0) {
            hiddenRoute = static_cast<int>(a);
            hiddenIndex = index;
        }
    }
    if (hiddenRoute < 0) {
        if (showMessages) AfxMessageBox(LoadResourceTextOr(kTextNoSource, "選択シンボルは、どの電源にも所属していません。").c_str());
        return false;
    }
    // The row is hidden although the row filter lets it through, so the view filter is applied
    // again before the cell is selected. A row that the filter itself excludes is not forced open;
    // the user gets the message instead.
    if (static_cast<std::size_t>(hiddenRoute) < window->m_rowFilter.size() &&
        window->m_rowFilter[static_cast<std::size_t>(hiddenRoute)]) {
        window->ApplyViewFilter(true);
        for (const CDengen* s : window->m_powerSources)
            if (s->HoldsRoute(hiddenRoute)) {
                select(hiddenRoute, hiddenIndex);
                break;
            }
        return true;
    }
    if (showMessages)
        AfxMessageBox(LoadResourceTextOr(kTextHiddenSymbol, "該当シンボルは非表示になっています。\n※全ての経路を表示してください。").c_str());
    return false;
}

// Only the first route holding the key is considered; the function returns after it whether or not
// an entry was changed. The key's combo is in the third column of its group, so symbol 1 is at
// column 8.
void CDlg1::SelectComboEntry(const SymKey& key, const std::string& text) {
    for (std::size_t a = 0; a < m_rowKeys.size(); ++a) {
        const auto keys = m_rowKeys[a];
        auto it = std::find(keys.begin(), keys.end(), key);
        if (it == keys.end()) continue;
        const int col = 3 * static_cast<int>(it - keys.begin()) + 5;
        const int row = static_cast<int>(a) + 2;
        HWND hwnd = m_grid.GetSafeHwnd();
        // This must come before the call to OnComboClosed, which takes its cell from the grid's
        // active cell and not from its arguments.
        SSSetActiveCell(hwnd, col, row);
        SpreadCellType type;
        if (!SSGetCellType(hwnd, col, row, &type) || type.Type != kSpreadTypeComboBox) return;
        const int selected = static_cast<int>(SSComboBoxSendMessage(hwnd, col, row, CB_GETCURSEL, 0, 0));
        const int n = static_cast<int>(SSComboBoxSendMessage(hwnd, col, row, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            const std::string item = ComboItemText(&m_grid, col, row, i);
            // The entry already selected is skipped, so choosing it again does not trigger a new
            // request. The sizes are compared first because std::equal reads as many characters of
            // text as item has.
            if (i != selected && item.size() == text.size() &&
                std::equal(item.begin(), item.end(), text.begin(),
                           [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); })) {
                SSComboBoxSendMessage(hwnd, col, row, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                // CB_SETCURSEL only changes what the combo shows. The handler is called directly
                // so that the choice reaches the element just as a choice made by hand does.
                OnComboClosed(0, 0);
                break;
            }
        }
        return;
    }
}

// Remembers the entry shown before the user chooses, so that OnComboClosed can put it back when
// the choice is not allowed.
LRESULT CDlg1::OnComboOpened(WPARAM, LPARAM) {
    int col = 0, row = 0;
    SSGetActiveCell(m_grid.GetSafeHwnd(), &col, &row);
    m_comboIndex = static_cast<int>(SSComboBoxSendMessage(m_grid.GetSafeHwnd(), col, row, CB_GETCURSEL, 0, 0));
    return 0;
}

LRESULT CDlg1::OnComboClosed(WPARAM, LPARAM) {
    HWND hwnd = m_grid.GetSafeHwnd();
    int col = 0, row = 0;
    SSGetActiveCell(hwnd, &col, &row);
    auto show = [&](int index) { SSComboBoxSendMessage(hwnd, col, row, CB_SETCURSEL, static_cast<WPARAM>(index), 0); };
    // Choices count only at the latest step. At an earlier one the combo goes back to the index
    // saved when it opened, and no element is touched.
    if (!AtLatestStep()) {
        show(m_comboIndex);
        return 0;
    }
    CSymbolState* e = ElementAtCell(col, row);
    if (!e) return 0;
    const int chosen = static_cast<int>(SSComboBoxSendMessage(hwnd, col, row, CB_GETCURSEL, 0, 0));
    if (e->kind == kKindLoad) {
        auto* load = static_cast<CFuka*>(e);
        // The combo index is used directly as the load's mode, and below as the cam switch's
        // position. The order of the combo entries must therefore match those numbers.
        std::uint16_t mode = static_cast<std::uint16_t>(chosen);
        if (!load->ApplyComboSelectionToSymbol(mode)) show(mode);
    } else if (e->kind == kKindCamSwitch) {
        auto* cam = static_cast<CCamSwitch*>(e);
        // A new position is accepted only with no elapsed time running and a transition below 2.
        // Otherwise the combo returns to the position already requested, and the run buttons are
        // not refreshed because nothing changed.
        if (cam->GetElapsed() <= 0 && cam->transition < 2) {
            // The request waits only when it moves the switch.
            cam->requested = static_cast<std::int16_t>(chosen);
            if (chosen != static_cast<int>(cam->position)) cam->transition = kCamRequested;
        } else {
            show(cam->requested);
            return 0;
        }
    }
    // A choice taken may leave something pending: the run buttons follow.
    UpdateStepControls(m_run, *this);
    return 0;
}

void CDlg1::OnFilter() {
    CWelkoResourceScope scope;
    // The kinds unchecked so far are read before the dialog opens, to compare with its result
    // afterwards. Keys are numbered from 0 without gaps, and the first missing one ends the list.
    // The percent sign belongs to the key, as in FILTER_CHECK%0; it is passed as an argument, so
    // snprintf does not treat it as a format.
    std::vector<unsigned> before;
    {
        torvik::ui::DialogSettings settings;
        for (int i = 0;; ++i) {
            int value = 0;
            char key[64];
            std::snprintf(key, sizeof key, "%s%d", "FILTER_CHECK%", i);
            if (!settings.ReadInt(key, value)) break;
            if (value == 0) before.push_back(static_cast<unsigned>(i));
        }
    }
    CFilterDlg dialog(this);
    if (dialog.DoModal() != IDOK) return;
    std::vector<unsigned> after;
    for (int i = 0; i < dialog.m_uncheckedKinds.GetSize(); ++i) after.push_back(dialog.m_uncheckedKinds[i]);
    // The lists are compared element by element, so order matters as well as content. On a change
    // only the count label is refreshed; the active cell stays where it is.
    if (after != before) {
        CAutoCursor cursor;
        FindInGrid(false, true);
    }
}

// True means the click was dealt with here, which includes the case at an earlier step where no
// menu is shown. False means the cell has no menu or the menu could not be loaded. The cursor is
// read first, in the screen coordinates TrackPopupMenu expects.
bool CDlg1::OnGridRightClick() {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (!AtLatestStep()) {
        if (m_watchAvailable) {
            CMenu popup;
            popup.CreatePopupMenu();
            AppendMenuItemFromResource(&popup, MF_STRING, 40491, 8169, "監視...");
            popup.TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
        }
        return true;
    }
    int col = 0, row = 0;
    SSGetActiveCell(m_grid.GetSafeHwnd(), &col, &row);
    const std::uint16_t code = GetSelectedCellSymbolKind(this);
    // Symbols start at column 3 and row 2, so the columns and the row before them have no context
    // menu.
    if (col < 3 || row < 2 || code == 7) return false;
    CMenu menu;
    {
        CWelkoResourceScope scope;
        if (!menu.LoadMenu(kContextMenu)) return false;
    }
    // The submenu belongs to menu, which must stay alive until TrackPopupMenu has returned.
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return false;
    // Exactly one of the three commands is greyed here. Bit 2 is tested before bit 1, so a code
    // with both greys 40389.
    if (code & 2) popup->EnableMenuItem(40389, MF_BYCOMMAND | MF_GRAYED);
    else if (code & 1) popup->EnableMenuItem(40387, MF_BYCOMMAND | MF_GRAYED);
    else popup->EnableMenuItem(40391, MF_BYCOMMAND | MF_GRAYED);
    CSymbolState* e = ElementAtCell(col, row);
    if (e && e->kind == kKindCoil && IsProjectVersionAtLeast("23.0")) {
        auto* coil = static_cast<CCoil*>(e);
        // The extra command is offered only for a coil with at least one breaker alarm or
        // auxiliary contact.
        bool trips = false;
        for (const CCont* c : coil->contacts)
            if (c->role == kContactBreakerAlarm || c->role == kContactBreakerAux) trips = true;
        if (trips) {
            popup->AppendMenu(MF_SEPARATOR);
            popup->AppendMenu(MF_STRING, 40594, "過電流");
            popup->AppendMenu(MF_SEPARATOR);
            // The check mark follows op while the greying follows lastOp, so the two can differ.
            // When lastOp is the overcurrent set, all three ordinary commands are greyed, whatever
            // the code above chose.
            if (coil->op == kOpOvercurrentSet) popup->CheckMenuItem(40594, MF_BYCOMMAND | MF_CHECKED);
            if (coil->lastOp == kOpOvercurrentSet)
                for (UINT id : {40387u, 40389u, 40391u}) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
        }
    }
    // The two parent coil commands exclude each other: bit 8 enables 40593, and bit 16 without bit
    // 8 enables 40592. With both bits set, bit 8 decides.
    if (code & (8 | 16)) {
        CMenu parent;
        parent.CreatePopupMenu();
        AppendMenuItemFromResource(&parent, MF_STRING | ((code & 8) ? MF_GRAYED : 0u), 40592, 8048, "通電");
        AppendMenuItemFromResource(&parent, MF_STRING | ((code & 8) ? 0u : MF_GRAYED), 40593, 7951, "元に戻す");
        const std::string caption = LoadResourceTextOr(8245, "親コイル");
        // Detach hands the submenu's handle over to popup. Without it, parent's destructor would
        // destroy the submenu at the end of this block, before the menu is shown.
        popup->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(parent.Detach()), caption.c_str());
    }
    AppendMenuItemFromResource(popup, MF_STRING, 40491, 8169, "監視...");
    popup->TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
    return true;
}

LRESULT CDlg1::OnGridRightClickMsg(WPARAM, LPARAM) { return OnGridRightClick() ? 1 : 0; }

// ---------------------------------------------------------------- picks

void PickSymbolInDrawing(CDlg1* window) {
    // The mode is read once at the start and cleared at the end. Every way out of the pick loop is
    // a break, so the window is shown again and the mode reset after a cancel too.
    const int mode = g_pendingPickMode;
    window->ShowWindow(SW_HIDE);
    if (CWnd* main = QBMFC_HostMainWindow()) main->SetFocus();
    {
        // The snap settings are held at 0 for this block only, which closes before the window
        // comes back.
        CAutoVar snap("SNAPMODE", 0);
        CAutoVar osnap("OSMODE", 0);
        const std::string prompt = LoadResourceText(4249);
        for (;;) {
            XqEntityName name;
            XqGePoint3d point;
            const int rc = XQCORE10_PickEntity(prompt.c_str(), name, point);
            if (rc == RTCAN) break;
            if (rc == RTERROR) {
                // An error with empty input ends the picking; any other error, such as a pick that
                // hits nothing, asks again.
                if (SystemVariableInt("ERRNO") == kXqErrnoEmptyInput) break;
                continue;
            }
            XqDbObjectId id;
            if (XQRX10_IdFromEntityName(name, id) != eOk) break;
            EntityRef ref;
            bool isBlock = false;
            if (!ReadBlockReferenceRef(id, ref, isBlock)) break;
            // An entity that is not a block reference leads to a new prompt, while one that cannot
            // be opened ends the picking.
            if (!isBlock) continue;
            if (mode == 1) {
                const SymKey key = SymKeyOfEntity(ref);
                LocateSymbolInSheet(window, key, 0, true);
                int col = 0, row = 0;
                SSGetActiveCell(window->m_grid.GetSafeHwnd(), &col, &row);
                // The tab is chosen from the row that is active after the search, row - 2 being
                // its route. The first power source holding that route gives the tab index, so
                // tabs and m_powerSources must be in the same order.
                for (std::size_t t = 0; t < window->m_powerSources.size(); ++t)
                    if (window->m_powerSources[t]->HoldsRoute(row - 2)) {
                        window->SendDlgItemMessage(kTabs, TCM_SETCURSEL, t, 0);
                        break;
                    }
                // TCM_SETCURSEL sends no selection change notification, so the status column and
                // the row filter are brought up to date by hand.
                window->UpdateTabStatusColumn();
                window->ApplyViewFilter(true);
            } else if (mode == 2) {
                std::string name;
                GetSymbolAttribute(ref, "NAME", name);
                window->SetDlgItemText(kFindText, name.c_str());
            }
            break;
        }
    }
    g_pendingPickMode = 0;
    window->ShowWindow(SW_SHOW);
}

// With pick set, the user's selection is added to the current page's stored symbols and only that
// page's rows are filtered again. Without it, nothing is asked and the filter is rebuilt for all
// pages from the stored symbols.
void SelectSymbolsForPageFilter(CDlg1* window, bool pick) {
    const std::string current = window->GetCurrentPowerSourceName();
    if (pick) {
        XqResultBuffer filter;
        // Type 5020 stands for the entity type, so the selection takes in block references only.
        filter.restype = 5020;
        filter.text = "INSERT";
        XqSelectionSet set;
        const std::string prompt = LoadResourceText(7943);
        if (XQCORE10_SelectWithFilter(":$", prompt.c_str(), nullptr, &filter, set) != RTNORM) return;
        int length = 0;
        XQCORE10_SelectionSetLength(set, length);
        // Picks add up over repeated calls. A symbol already stored for the page is not added
        // twice.
        EntityRefArray& picked = window->m_pageSelection[current];
        for (int i = 0; i < length; ++i) {
            XqEntityName name;
            XqDbObjectId id;
            if (XQCORE10_SelectionSetName(set, i, name) != RTNORM || XQRX10_IdFromEntityName(name, id) != eOk) continue;
            const EntityRef ref = KARVOACS_EntityRefFromId(id);
            if (!ref.isNull() && !picked.contains(ref)) picked.append(ref);
        }
        XQCORE10_SelectionSetFree(set);
    }
    if (!window->m_pageSelection.empty()) {
        // A full rebuild starts with every row let through, so pages without stored symbols stay
        // unfiltered.
        if (!pick) std::fill(window->m_rowFilter.begin(), window->m_rowFilter.end(), true);
        std::vector<std::pair<SymKey, int>> remembered;
        for (auto& [page, picked] : window->m_pageSelection) {
            // Neither name sorting before the other means they are equal apart from case, so this
            // skips every page but the current one.
            if (pick && (torvik::ui::NoCaseLess{}(page, current) || torvik::ui::NoCaseLess{}(current, page))) continue;
            int first = 0, last = -1;
            if (!window->FindPageRowRange(first, last, page)) continue;
            std::vector<SymKey> keys;
            for (const EntityRef& ref : picked) keys.push_back(SymKeyOfEntity(ref));
            // Holds the last route of the page containing each key, or -1. With routes 4 to 6, key
            // A in 4 and 6 and key B in none, the filter becomes true, false, true and lastRoute
            // is 6, -1. Only A then has its rows rebuilt.
            std::vector<int> lastRoute(keys.size(), -1);
            for (int a = first; a <= last && a < static_cast<int>(window->m_rowKeys.size()); ++a) {
                const auto row = window->m_rowKeys[static_cast<std::size_t>(a)];
                bool any = false;
                for (std::size_t k = 0; k < keys.size(); ++k)
                    if (std::find(row.begin(), row.end(), keys[k]) != row.end()) {
                        any = true;
                        lastRoute[k] = a;
                    }
                // m_rowFilter is indexed by route like m_rowKeys and must have an entry for each
                // of its routes.
                window->m_rowFilter[static_cast<std::size_t>(a)] = any;
            }
            for (std::size_t k = 0; k < keys.size(); ++k)
                if (lastRoute[k] >= 0) {
                    window->RebuildRowsForSelection(first, last, lastRoute[k], true);
                    window->RebuildRowsForSelection(first, last, lastRoute[k], false);
                }
        }
    }
    window->ApplyViewFilter(true);
    g_pendingPickMode = 0;
}
