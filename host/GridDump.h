#pragma once
// The grid control as a person sees it, for the host's "show-grid" line: a
// line naming the grid, its shown sheet, its size and its active cell, then
// the shown page as a text table (rows x columns, the header row and column
// first; hidden rows and columns left out), with the colour of every cell
// whose colour differs from the default -- in the simulator's grid the
// colours carry the elements' states.

#include "platform/gui/WinTypes.h"

#include <string>

namespace host {

// "grid 4761: sheet 1 of 1 "Sheet1", 12 rows x 9 columns, active cell 3,5"
// (row, column; "no active cell" when there is none).
std::string GridSummaryLine(HWND grid);
// The summary line and the table of the shown sheet.
std::string DumpGridPage(HWND grid);

} // namespace host
