/*
 * Turns grid notifications into spreadsheet-style editing. Key presses and the context menu lead
 * to the same three clipboard methods, which ask whether a cell is being edited: if so they deal
 * with the edited text, otherwise with the selected block. Copy and cut leave the block to the
 * grid, while paste splits the clipboard text into a table and writes it cell by cell through the
 * cursor fields Col and Row. Option 25 and the edit mode are state shared by these paths, and
 * m_firstChange holds back further change reports until it is cleared.
 */
#include "foundation/WelkoSpreadSheet.h"

#include "platform/gui/Menu.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"
#include "platform/product/ui/WelkoResources.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT kCmdCut = 1025;
constexpr UINT kCmdCopy = 1026;
constexpr UINT kCmdPaste = 1027;
// The context menu: command ids, each captioned by the resource string of the
// same number; 0 makes a separator.
constexpr UINT kPopupItems[] = {kCmdCut, kCmdCopy, kCmdPaste};
constexpr int kCaptionSize = 64;

constexpr int kKeyInsert = 0x2D;
constexpr int kKeyDelete = 0x2E;
constexpr int kKeyC = 0x43;
constexpr int kKeyV = 0x56;
constexpr int kKeyX = 0x58;
constexpr int kKeyF2 = 0x71;

// The clipboard text as a table: w values per line, h lines.
struct ClipboardTable {
    // Width and height start at 1 and SplitClipboardText never makes them smaller, so the paste
    // can take remainders by them and read At(0, 0) even for an empty text.
    int width = 1;
    int height = 1;
    std::vector<std::string> values;   // width * height, line by line

    const std::string& At(int line, int column) const {
        return values[static_cast<std::size_t>(line * width + column)];
    }
};

// Every TAB and line feed ends a field. The width is 1 plus the TABs before
// the first line feed; the height is the number of lines, a last line without
// a line feed included. The values are the first width x height fields in
// reading order, missing ones empty, each cut at its first carriage return.
ClipboardTable SplitClipboardText(const std::string& text) {
    // Example: "a TAB b CR LF c TAB d CR LF" has one TAB before the first line feed, so the width
    // is 2, and two line feeds, so the height is 2. The split yields five fields, the last one
    // empty; the resize keeps four, and the carriage returns after b and d are cut off.
    ClipboardTable table;
    std::vector<std::string> fields(1);
    int lineFeeds = 0;
    bool tabsCounted = false;
    for (char ch : text) {
        if (ch == '\t' || ch == '\n') {
            if (ch == '\n') {
                ++lineFeeds;
                tabsCounted = true;
            } else if (!tabsCounted) {
                ++table.width;
            }
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    const bool unendedLastLine = !text.empty() && text.back() != '\n' && lineFeeds > 0;
    // A text without a line feed gets its one line from the max; "a LF b" counts one line feed
    // plus the unended last line, which makes 2.
    table.height = std::max(1, lineFeeds + (unendedLastLine ? 1 : 0));
    const std::size_t count = static_cast<std::size_t>(table.width) * static_cast<std::size_t>(table.height);
    fields.resize(count);
    for (std::string& value : fields) {
        std::size_t cr = value.find('\r');
        if (cr != std::string::npos) value.erase(cr);
    }
    table.values = std::move(fields);
    return table;
}

// Restores BlockMode when a loop wrote cell by cell through the cursor.
class CursorCellScope {
public:
    // Only BlockMode is put back at the end; Col and Row stay on the last cell the loop visited.
    explicit CursorCellScope(CSpreadSheet& sheet) : m_sheet(sheet), m_blockMode(sheet.BlockMode) { sheet.BlockMode = 0; }
    ~CursorCellScope() { m_sheet.BlockMode = m_blockMode; }
    CursorCellScope(const CursorCellScope&) = delete;
    CursorCellScope& operator=(const CursorCellScope&) = delete;
private:
    CSpreadSheet& m_sheet;
    std::int32_t m_blockMode;
};

} // namespace

IMPLEMENT_DYNCREATE(WelkoSpreadSheet, CSpreadSheet)

BEGIN_MESSAGE_MAP(WelkoSpreadSheet, CSpreadSheet)
    ON_WM_SIZE()
    ON_MESSAGE(kSpreadNotifyKeyDown, OnGridKeyDown)
    ON_MESSAGE(kSpreadNotifyRightClick, OnGridRightClick)
    ON_MESSAGE(kSpreadNotifyDataChange, OnDataChanged)
    ON_MESSAGE(kSpreadNotifyEditOff, OnOption25Off)
    ON_MESSAGE(kSpreadNotifyEditOn, OnOption25On)
END_MESSAGE_MAP()

WelkoSpreadSheet::~WelkoSpreadSheet() {
    delete m_pPopupMenu;
    m_pPopupMenu = nullptr;
}

void WelkoSpreadSheet::OnSize(UINT, int, int) {
    if (m_hWnd) {
        // The rectangle comes in screen coordinates and is converted to the parent's. With
        // SWP_NOMOVE just the width and height count, and they are the window's present ones, so
        // the call's effect is to show the window.
        RECT rect{};
        ::GetWindowRect(m_hWnd, &rect);
        POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
        if (HWND parent = ::GetParent(m_hWnd)) {
            ::ScreenToClient(parent, &corners[0]);
            ::ScreenToClient(parent, &corners[1]);
        }
        ::SetWindowPos(m_hWnd, nullptr, corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                       corners[1].y - corners[0].y, SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    Default();
}

LRESULT WelkoSpreadSheet::OnGridKeyDown(WPARAM wParam, LPARAM lParam) {
    OnImeChar(wParam, lParam);
    const auto bits = static_cast<std::uintptr_t>(lParam);
    const int key = static_cast<int>(bits & 0xFFFF);
    const bool shift = (bits & static_cast<std::uintptr_t>(kSpreadKeyShift)) != 0;
    const bool ctrl = (bits & static_cast<std::uintptr_t>(kSpreadKeyCtrl)) != 0;

    // While a cell is edited the switch below is not reached, so Insert, Delete and F2 get no
    // handling of their own here.
    if (SSGetEditMode(m_hWnd)) {
        if (!GetOption25()) SetOption25(true);
        if (ctrl) {
            if (key == kKeyC) CopyToClipboard();
            else if (key == kKeyV) PasteFromClipboard();
            else if (key == kKeyX) CutToClipboard();
        }
        return 0;
    }

    switch (key) {
    case kKeyInsert:
        if (shift) PasteFromClipboard();
        else if (ctrl) CopyToClipboard();
        break;
    case kKeyDelete: {
        SetRedraw(false);
        SpreadCellCoord first, second;
        if (GetSelection(&first, &second)) {
            const int maxCols = SSGetMaxCols(m_hWnd);
            const int maxRows = SSGetMaxRows(m_hWnd);
            // A negative first column or row stands for the grid's full extent: first.Col -1 with
            // rows 3 to 5 in a grid of 10 columns gives columns 1 to 10 of those rows.
            int c1 = first.Col < 0 ? 1 : first.Col, c2 = first.Col < 0 ? maxCols : second.Col;
            int r1 = first.Row < 0 ? 1 : first.Row, r2 = first.Row < 0 ? maxRows : second.Row;
            if (c1 > c2) std::swap(c1, c2);
            if (r1 > r2) std::swap(r1, r2);
            CursorCellScope cursor(*this);
            for (int r = r1; r <= r2; ++r) {
                for (int c = c1; c <= c2; ++c) {
                    Col = c;
                    Row = r;
                    // IsLocked and SetCursorText work on the cursor cell, so Col and Row must both
                    // be set before them.
                    if (!IsLocked()) SetCursorText("");
                }
            }
        }
        SetRedraw(true);
        break;
    }
    case kKeyC:
        if (ctrl) CopyToClipboard();
        break;
    case kKeyV:
        if (ctrl) PasteFromClipboard();
        break;
    case kKeyX:
        if (ctrl) CutToClipboard();
        break;
    case kKeyF2:
        SSSetEditMode(m_hWnd, TRUE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT WelkoSpreadSheet::OnGridRightClick(WPARAM, LPARAM) {
    if (SSGetEditMode(m_hWnd)) return 0;
    if (!m_pPopupMenu) {
        m_pPopupMenu = new CMenu;
        m_pPopupMenu->CreatePopupMenu();
        for (UINT id : kPopupItems) {
            if (id == 0) {
                m_pPopupMenu->AppendMenu(MF_SEPARATOR);
                continue;
            }
            char caption[kCaptionSize] = {};
            LoadString(WELKORES_ResourceModule(), id, caption, kCaptionSize);
            m_pPopupMenu->AppendMenu(MF_STRING | MF_ENABLED, id, caption);
        }
    }
    POINT at{};
    ::GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command message; a
    // menu dismissed without a choice gives 0 and falls to the default case.
    const UINT command = static_cast<UINT>(
        m_pPopupMenu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, GetParent()));
    switch (command) {
    case kCmdCut: CutToClipboard(); break;
    case kCmdCopy: CopyToClipboard(); break;
    case kCmdPaste: PasteFromClipboard(); break;
    default: break;
    }
    return 0;
}

LRESULT WelkoSpreadSheet::OnDataChanged(WPARAM, LPARAM) {
    ReportFirstChange();
    return 0;
}

LRESULT WelkoSpreadSheet::OnOption25Off(WPARAM, LPARAM) {
    SetOption25(false);
    return 0;
}

LRESULT WelkoSpreadSheet::OnOption25On(WPARAM, LPARAM) {
    SetOption25(true);
    return 0;
}

void WelkoSpreadSheet::ReportFirstChange() {
    if (m_firstChange != 0) return;
    // Set before the post, and also when there is no parent, so later changes return at the test
    // above until the flag is cleared.
    m_firstChange = 1;
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, kWelkoGridFirstChange, 0, 0);
}

void WelkoSpreadSheet::CopyToClipboard() {
    if (SSGetEditMode(m_hWnd)) {
        if (!GetOption25()) SSClipboardCopy(m_hWnd);
        return;
    }
    ClipboardBlock(false);
}

void WelkoSpreadSheet::CutToClipboard() {
    if (SSGetEditMode(m_hWnd)) {
        if (!GetOption25()) {
            SSClipboardCopy(m_hWnd);
            SSReplaceSel(m_hWnd, "");
        }
        return;
    }
    ClipboardBlock(true);
}

void WelkoSpreadSheet::ClipboardBlock(bool cut) {
    if (GetOption25()) SetOption25(false);
    SetRedraw(false);
    SpreadCellCoord first, second;
    if (GetSelection(&first, &second)) {
        // Whole rows (first column -1) and whole columns (first row -1) are
        // widened to the grid's counts; copy and cut take the same block, the
        // last column included.
        SpreadCellCoord from = first, to = second;
        if (first.Col == -1) {
            from.Col = 1;
            to.Col = SSGetMaxCols(m_hWnd);
        }
        if (first.Row == -1) {
            from.Row = 1;
            to.Row = SSGetMaxRows(m_hWnd);
        }
        SSSetSelectBlock(m_hWnd, from.Col, from.Row, to.Col, to.Row);
        if (cut)
            SSClipboardCut(m_hWnd);
        else
            SSClipboardCopy(m_hWnd);
        // The corners go back as the grid reported them, -1 included, so a whole-row or
        // whole-column selection is not left as a widened block.
        SSSetSelectBlock(m_hWnd, first.Col, first.Row, second.Col, second.Row);
    }
    SetRedraw(true);
}

void WelkoSpreadSheet::WritePastedCell(int col, int row, const std::string& value) {
    Col = col;
    Row = row;
    if (IsLocked()) return;
    SetCursorText(value);
    // The message carries the address of this local, so it must be sent and not posted: the parent
    // has to finish reading it before the method returns.
    SpreadCellCoord cell{col, row};
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, kSpreadNotifyDataChange, static_cast<WPARAM>(GetDlgCtrlID()),
                      reinterpret_cast<LPARAM>(&cell));
}

void WelkoSpreadSheet::PasteFromClipboard() {
    if (GetOption25()) SetOption25(false);

    std::string text;
    if (!::OpenClipboard(m_hWnd)) return;
    // The text is taken out and the clipboard closed before any cell is written, so it is not held
    // open while the parent handles the notifications from WritePastedCell.
    const bool hasText = ::IsClipboardFormatAvailable(CF_UNICODETEXT) && ::GetClipboardText(text);
    ::CloseClipboard();
    if (!hasText) return;

    const ClipboardTable table = SplitClipboardText(text);
    const int w = table.width;
    const int h = table.height;

    // The edited text takes a single value only; a larger table is dropped, and no other cell is
    // touched.
    if (SSGetEditMode(m_hWnd)) {
        if (w == 1 && h == 1) SSReplaceSel(m_hWnd, table.At(0, 0).c_str());
        return;
    }

    SetRedraw(false);
    SpreadCellCoord first, second;
    if (!GetSelection(&first, &second)) {
        SetRedraw(true);
        return;
    }
    const int maxCols = SSGetMaxCols(m_hWnd);
    const int maxRows = SSGetMaxRows(m_hWnd);
    int c1 = first.Col < 0 ? 1 : first.Col, c2 = first.Col < 0 ? maxCols : second.Col;
    int r1 = first.Row < 0 ? 1 : first.Row, r2 = first.Row < 0 ? maxRows : second.Row;
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    // The selection's size as the grid reported its corners.
    const int selWidth = std::abs(second.Col - first.Col) + 1;
    const int selHeight = std::abs(second.Row - first.Row) + 1;

    {
        CursorCellScope cursor(*this);
        // One line as wide as the selection is repeated in every selected row: three values over
        // columns 2 to 4 and rows 5 to 9 are written five times.
        if (w > 1 && h == 1 && selWidth == w) {
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) WritePastedCell(c, r, table.At(0, (c - c1) % w));
        } else if (w == 1 && h > 1 && selHeight == h) {
            // The same for one column of values as high as the selection: it is repeated in every
            // selected column.
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) WritePastedCell(c, r, table.At((r - r1) % h, 0));
        } else if (w == 1 && h == 1) {
            for (int r = r1; r <= r2; ++r)
                for (int c = c1; c <= c2; ++c) WritePastedCell(c, r, table.At(0, 0));
        } else {
            // A side of the selection that is one cell long grows to the table's size: a table 2
            // wide and 3 high pasted at column 4, row 7 covers columns 4 to 5 and rows 7 to 9. A
            // longer side keeps its length, and the remainders below repeat or cut the table: 5
            // columns with a width of 2 take table columns 0, 1, 0, 1, 0.
            if (c1 == c2) c2 = c1 + w - 1;
            if (r1 == r2) r2 = r1 + h - 1;
            // The grown block can reach past the grid's edge; values beyond the last row or column
            // are dropped.
            for (int r = r1; r <= r2 && r <= maxRows; ++r)
                for (int c = c1; c <= c2 && c <= maxCols; ++c) WritePastedCell(c, r, table.At((r - r1) % h, (c - c1) % w));
        }
    }

    SetRedraw(true);
    ReportFirstChange();
}
