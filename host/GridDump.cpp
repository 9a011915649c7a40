/*
 * Describes a grid control as text, starting from its window handle. DumpGridPage puts the table
 * of the shown sheet under the line that GridSummaryLine makes; both look the grid up from the
 * window again, so nothing is kept between calls.
 */
#include "host/GridDump.h"

#include "platform/grid/SpreadExport.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Window.h"

namespace host {

std::string GridSummaryLine(HWND window) {
    std::string out = "grid " + std::to_string(::GetDlgCtrlID(window));
    const SpreadGrid* grid = SpreadGridFromWindow(window);
    // A window without a grid behind it still gets a line, with its control id, instead of an
    // error.
    if (!grid) return out + ": no cells";
    const int shown = grid->ActiveSheet();
    const SpreadSheetData* sheet = grid->SheetAt(shown);
    if (!sheet) return out + ": no sheet";
    out += ": sheet " + std::to_string(shown) + " of " + std::to_string(grid->SheetCount()) + " \"" + sheet->name +
           "\", " + std::to_string(sheet->maxRows) + " rows x " + std::to_string(sheet->maxCols) + " columns, ";
    // Cells count from 1, so a row or column below 1 means that no cell is active.
    if (sheet->active.Col < 1 || sheet->active.Row < 1) return out + "no active cell";
    return out + "active cell " + std::to_string(sheet->active.Row) + "," + std::to_string(sheet->active.Col);
}

std::string DumpGridPage(HWND window) {
    std::string out = GridSummaryLine(window) + "\n";
    const SpreadGrid* grid = SpreadGridFromWindow(window);
    // The summary line has already said that there are no cells.
    if (!grid) return out;
    SpreadDumpOptions options;
    options.sheet = grid->ActiveSheet();
    options.headers = true;
    options.colors = true;
    return out + DumpSpreadSheet(*grid, options);
}

} // namespace host
