// The sheet export of the main window: the grid's routes, one sheet per power
// source, copied into the hidden export grid and saved as CSV, XLS or XLSX.

#include "ui/mainwindow/CDlg1.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "extraction/ExtractionStore.h"
#include "foundation/ResourceText.h"
#include "platform/gui/CommonDialogs.h"
#include "platform/grid/Spread.h"
#include "platform/product/project/WelkoProject.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace mainwnd;

namespace {

constexpr UINT kTextSourceLabel = 8049;
constexpr UINT kTextExportFailed = 9040;
constexpr char kExportFilter[] =
    "CSV ファイル(*.csv)|*.csv|Excel 97- Excel 2003 ファイル(*.xls)|*.xls|Excelファイル(*.xlsx)|*.xlsx||";

// Compares byte by byte; the cast keeps bytes above 127 from reaching tolower as negative values,
// which is undefined.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The text a main-grid cell shows; a button cell in a state column gives its caption.
std::string MainGridText(CSpreadSheet& grid, int col, int row) {
    // Element k of a route (from 0) takes columns 3k + 3 to 3k + 5, its state in the last, so
    // states stand in columns 5, 8, 11.
    return col % 3 == 2 ? CellTextOrCaption(grid, col, row) : grid.GetCellText(col, row);
}

// The folder the save dialog starts in: the project's, else the current drawing's.
std::string ExportStartFolder() {
    if (WelkoProject* project = KARVOPJT_CurrentProject()) {
        const std::string folder = WELKOPJM_ProjectFolder(project);
        if (!folder.empty()) return folder;
    }
    return FolderOfFile(CurrentDocumentPath());
}

} // namespace

std::string CellTextOrCaption(CSpreadSheet& grid, int col, int row) {
    SpreadCellType type;
    if (SSGetCellType(grid.GetSafeHwnd(), col, row, &type) && type.Type == kSpreadTypeButton)
        return std::string(type.Caption);
    return grid.GetCellText(col, row);
}

// Fills the export grid only; OnExportSheet then writes the file from it. Unless both grids have a
// window, nothing is copied.
void CDlg1::ExportSheetToFile() {
    HWND out = m_exportGrid.GetSafeHwnd();
    HWND main = m_grid.GetSafeHwnd();
    if (!out || !main) return;
    SSReset(out);
    const bool redraw = SSGetBool(out, 8) != FALSE;
    m_exportGrid.SetRedraw(false);
    const int cols = SSGetMaxCols(main);
    // Runs from the last source to the first: each further sheet is inserted at position 1 and
    // moves the filled ones back, so source n ends on sheet n + 1.
    for (std::size_t n = m_powerSources.size(); n-- > 0;) {
        const CDengen& source = *m_powerSources[n];
        // The source's route range is cut to the rows that exist. Routes 4 to 6 give 3 routes and
        // a sheet of 5 rows: headings, the source, then the routes; an inverted range gives only
        // the first two.
        const int first = std::max(0, source.firstRoute);
        const int last = std::min(source.lastRoute, static_cast<int>(m_rows.size()) - 1);
        const int routes = std::max(0, last - first + 1);
        SSSetMaxCols(out, cols);
        SSSetMaxRows(out, routes + 2);
        for (int c = 1; c <= cols; ++c) SSSetData(out, c, 1, m_grid.GetCellText(c, 0).c_str());
        SSSetData(out, 4, 2, LoadResourceText(kTextSourceLabel).c_str());
        SSSetData(out, 5, 2, source.GetStateAt(g_currentStep) ? "ON" : "OFF");
        std::string previous;
        for (int a = first; a <= last; ++a) {
            const auto& route = m_rows[static_cast<std::size_t>(a)];
            const int row = a - first + 3;
            const std::string drawing =
                route.empty() || !route[0]->key.drawingPath ? std::string() : DrawingDisplayName(route[0]->key.drawingPath);
            std::string number = std::to_string(a - first + 1);
            // The drawing is named only where it changes: routes on A, A, B read "1(A)", "2",
            // "3(B)". A route with no drawing clears `previous`, so the next drawing is named
            // again.
            if (!drawing.empty() && !EqualNoCase(drawing, previous)) number += "(" + drawing + ")";
            previous = drawing;
            SSSetData(out, 1, row, number.c_str());
            // Stays true for a route with no elements, which is therefore exported as "1".
            bool allOn = true;
            for (CSymbolState* e : route)
                if (!e->GetStateAt(g_currentStep)) allOn = false;
            SSSetData(out, 2, row, allOn ? "1" : "0");
            // A route of 2 elements ends at column 8; cells beyond that are not copied. Route a
            // stands in main-grid row a + 2.
            const int lastCol = 3 * static_cast<int>(route.size()) + 2;
            for (int c = 3; c <= lastCol && c <= cols; ++c)
                SSSetData(out, c, row, MainGridText(m_grid, c, a + 2).c_str());
        }
        // No sheet is added after source 0, as it would stay empty in front of the others.
        if (n > 0) SSInsertSheets(out, 1, 1);
    }
    for (std::size_t n = 0; n < m_powerSources.size(); ++n)
        SSSetSheetName(out, static_cast<int>(n) + 1, m_powerSources[n]->name.c_str());
    // Tabs count from 0 and sheets from 1; a negative tab index also gives sheet 1.
    const int sheet = std::max(0, CurrentTabIndex()) + 1;
    SSSetActiveSheet(out, sheet);
    SSSetSheet(out, sheet);
    m_exportGrid.SetRedraw(redraw);
}

void CDlg1::OnExportSheet() {
    CFileDialog dialog(FALSE, "csv,xls,xlsx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kExportFilter, this);
    const std::string folder = ExportStartFolder();
    // Only the pointer is stored, so `folder` must live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = folder.c_str();
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName().str();
    ExportSheetToFile();
    HWND out = m_exportGrid.GetSafeHwnd();
    BOOL written = FALSE;
    // The filter chosen decides the format, whatever the name's extension.
    switch (dialog.m_ofn.nFilterIndex) {
    case 1: written = SSExportToTextFile(out, path.c_str(), nullptr, ",", nullptr, kSpreadExportNoHeaders, nullptr); break;
    case 2: written = SSExportToExcelEx(out, path.c_str(), "", 0, nullptr); break;
    case 3: written = SSSaveExcel2007File(out, path.c_str(), -1, kSpreadExportNumbers, nullptr); break;
    default: break;
    }
    if (!written) {
        std::string text;
        // If the message cannot be built, the path alone is shown.
        if (FormatResourceMessage(text, 1024, kTextExportFailed, path.c_str()) == 0) text = path;
        ::MessageBox(m_hWnd, text.c_str(), m_caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}
