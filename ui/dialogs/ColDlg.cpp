/*
 * Lays out, paints and hit-tests the cells of the colour picker and keeps the chosen index.
 * CellRect computes each rectangle from the current place of the frame controls, and painting,
 * clicking and marking all go through it, so they agree on where a cell is. A click or the ByLayer
 * button goes through Choose, which also writes the number into the edit field. OnOK takes its
 * result from that field, so a number typed there replaces the clicked one.
 */
#include "ui/dialogs/ColDlg.h"

#include "platform/gui/CommonDialogs.h"
#include "platform/gui/Gdi.h"
#include "platform/product/ui/WelkoResources.h"
#include "ui/dialogs/ColorIndexPalette.h"
#include "ui/dialogs/SmallDialogCommon.h"

using namespace torvik::ui;
namespace res = xq::product::res;

namespace {

// 24 columns of ten colours, five in each half, cover the indices 10 to 249.
constexpr int kWheelColumns = 24;
constexpr int kWheelRowsPerHalf = 5;
constexpr int kWheelGap = 3;      // either side of the wheel frame's middle
constexpr int kBasicColumns = 9;
constexpr int kBasicGreyFirst = 250;
constexpr int kBasicGreyCount = 6;

bool inCellRange(int index) { return index >= 1 && index <= 255; }

// The part [k/n, (k+1)/n) of the span [from, to).
void split(int from, int to, int n, int k, int& begin, int& end) {
    // Multiplying before dividing spreads the rounding over the parts, so neighbours meet without
    // gaps and the last part ends at "to". A span of 100 in 24 parts gives 0-4, 4-8, 8-12 and
    // finally 95-100.
    const int span = to - from;
    begin = from + span * k / n;
    end = from + span * (k + 1) / n;
}

} // namespace

IMPLEMENT_DYNAMIC(CColDlg, CDialog)

BEGIN_MESSAGE_MAP(CColDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(res::IDC_COLOR_BYLAYER, OnByLayer)
END_MESSAGE_MAP()

CColDlg::CColDlg(CWnd* parent) : CDialog(res::IDD_COLOR, parent) {}

CColDlg::~CColDlg() = default;

// Nothing is exchanged here: the edit field is written and read directly in OnInitDialog, Choose
// and OnOK.
void CColDlg::DoDataExchange(CDataExchange*) {}

CRect CColDlg::FrameRect(int frameId) const {
    CRect rect(0, 0, 0, 0);
    CWnd* frame = GetDlgItem(frameId);
    // A missing frame control gives an empty rectangle, which CellRect treats as having no cells.
    if (!frame) return rect;
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

std::optional<CRect> CColDlg::CellRect(int index) const {
    if (!m_hWnd || !inCellRange(index)) return std::nullopt;
    int column = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;
    if (index >= 10 && index <= 249) {
        const CRect f = FrameRect(res::IDC_COLOR_WHEEL_FRAME);
        if (f.Width() <= 0 || f.Height() <= 0) return std::nullopt;
        column = (index - 10) / 10;
        // Even members lie in the upper half and odd ones in the lower half, with 0 and 1 nearest
        // the middle. Index 37 has column 2 and member 7, so row 3 of the lower half; index 14 has
        // column 0 and member 4, so row 2 of the upper half.
        const int member = (index - 10) % 10;
        const int middle = f.top + f.Height() / 2;
        int row = 0;
        int halfTop = 0;
        int halfBottom = 0;
        if (member % 2 == 0) {
            row = (8 - member) / 2;  // 18, 16, 14, 12, 10 from the top
            halfTop = f.top;
            halfBottom = middle - kWheelGap;
        } else {
            row = (member - 1) / 2;  // 11, 13, 15, 17, 19 from the top
            halfTop = middle + kWheelGap;
            halfBottom = f.bottom;
        }
        split(f.left, f.right, kWheelColumns, column, left, right);
        split(halfTop, halfBottom, kWheelRowsPerHalf, row, top, bottom);
        // The inset leaves room for the one-pixel ring of MarkSelection inside the cell's own
        // share, so erasing a ring does not touch a neighbour.
        return CRect(left + 1, top + 1, right - 2, bottom - 2);
    }
    const CRect f = FrameRect(res::IDC_COLOR_BASIC_FRAME);
    if (f.Width() <= 0 || f.Height() <= 0) return std::nullopt;
    int half = 0;
    if (index <= 9) {
        column = index - 1;
    } else if (index >= kBasicGreyFirst && index < kBasicGreyFirst + kBasicGreyCount) {
        column = index - kBasicGreyFirst;
        half = 1;
    } else {
        return std::nullopt;
    }
    // 1 to 9 fill the upper row; the six greys take the first six of the nine columns below.
    split(f.left, f.right, kBasicColumns, column, left, right);
    split(f.top, f.bottom, 2, half, top, bottom);
    return CRect(left + 1, top + 1, right - 2, bottom - 1);
}

int CColDlg::IndexAt(CPoint point) const {
    auto contains = [&](const CRect& r) {
        // Right and bottom edges are excluded, as in the filled area; a point between cells hits
        // none.
        return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
    };
    for (int index = 1; index <= 255; ++index) {
        std::optional<CRect> cell = CellRect(index);
        if (cell && contains(*cell)) return index;
    }
    return 0;
}

void CColDlg::PaintCells(CDC& dc) const {
    for (int index = 1; index <= 255; ++index) {
        std::optional<CRect> cell = CellRect(index);
        if (cell) dc.FillSolidRect(*cell, ColorIndexRgb(index));
    }
}

void CColDlg::MarkSelection(CDC& dc) {
    // Erasing comes first, so that choosing the same cell twice still leaves its black ring. The
    // initial previous index 0 has no cell and erases nothing.
    if (std::optional<CRect> old = CellRect(m_previousIndex)) {
        CRect ring(old->left - 1, old->top - 1, old->right + 1, old->bottom + 1);
        CBrush face(GetSysColor(COLOR_BTNFACE));
        dc.FrameRect(ring, &face);
    }
    if (std::optional<CRect> now = CellRect(m_colorIndex)) {
        CRect ring(now->left - 1, now->top - 1, now->right + 1, now->bottom + 1);
        CBrush black(RGB(0, 0, 0));
        dc.FrameRect(ring, &black);
    }
    // For ByLayer the two texts stay as they are, because ColorIndexRgb raises an exception for
    // 256.
    if (inCellRange(m_colorIndex)) {
        const COLORREF rgb = ColorIndexRgb(m_colorIndex);
        SetDlgItemText(res::IDC_COLOR_NUMBER, FormatText("%d", m_colorIndex).c_str());
        SetDlgItemText(res::IDC_COLOR_RGB,
                       FormatText("%d,%d,%d", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)).c_str());
    }
}

BOOL CColDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemInt(res::IDC_COLOR_EDIT, static_cast<UINT>(m_colorIndex), TRUE);
    return TRUE;
}

void CColDlg::Choose(int index) {
    // The old index must be saved before it is replaced, or MarkSelection could not find the ring
    // to erase. The member changes at once, even if the dialog is cancelled later, so callers may
    // use it only after OK.
    m_previousIndex = m_colorIndex;
    m_colorIndex = index;
    SetDlgItemInt(res::IDC_COLOR_EDIT, static_cast<UINT>(m_colorIndex), TRUE);
    CClientDC dc(this);
    MarkSelection(dc);
}

void CColDlg::OnLButtonDown(UINT, CPoint point) {
    const int index = IndexAt(point);
    if (index != 0) Choose(index);
}

void CColDlg::OnByLayer() { Choose(kByLayerIndex); }

void CColDlg::OnPaint() {
    // CPaintDC validates the update region; without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    PaintCells(dc);
    MarkSelection(dc);
}

void CColDlg::OnOK() {
    BOOL translated = FALSE;
    // Read as a signed number, so "-5" is translated and then fails the range test. Empty or
    // non-numeric text leaves translated false. Either way the message appears and the dialog
    // stays open.
    const int value = static_cast<int>(GetDlgItemInt(res::IDC_COLOR_EDIT, &translated, TRUE));
    if (translated && value >= 1 && value <= kByLayerIndex) {
        m_colorIndex = value;
        EndDialog(IDOK);
        return;
    }
    MessageBox(LoadResourceText(res::IDS_COLOR_INVALID, 256).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}
