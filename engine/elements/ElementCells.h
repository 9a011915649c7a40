#pragma once
// How elements write themselves into the main grid. Every writer does nothing
// without a grid (a null grid or one whose window does not exist yet), so the
// state machines run the same with and without a window. Light-grey cells
// (repeated cells) keep their colour through every painter.

#include "engine/elements/DisplayCellSet.h"

#include "platform/gui/WinTypes.h"

#include <string>

class CSpreadSheet;

// True when the grid exists and has its window.
bool HasGridWindow(const CSpreadSheet* grid);

// The cell-type code of a cell; -1 without a grid or for a cell the grid lacks.
int GridCellType(CSpreadSheet* grid, int col, int row);
// The text of item `index` of a combo-box cell; empty when there is none.
std::string ComboItemText(CSpreadSheet* grid, int col, int row, int index);

// The text is taken from the first cell of the set: the item `code` when that
// cell is a combo-box cell, else the state word of `code`. Every state cell
// then gets it: a button cell as its caption (red face when `red`), any other
// cell as its text. An empty set does nothing.
void WriteStateToCells(const DisplayCellSet& cells, CSpreadSheet* grid, int code, bool red);
// The text into every state cell.
void WriteTextToStateCells(const DisplayCellSet& cells, CSpreadSheet* grid, const std::string& text);
// Every kind cell: how 0 the text; how 2 a combo-box cell with the
// TAB-separated items of `text`, item 0 selected.
void WriteKindCells(const DisplayCellSet& cells, CSpreadSheet* grid, int how, const std::string& text);
// Every state cell (stateColumn) or kind cell that is not light grey becomes
// yellow when pending, else white.
void PaintPendingCells(const DisplayCellSet& cells, CSpreadSheet* grid, bool pending, bool stateColumn);
// Every name cell that is not light grey becomes magenta.
void HighlightNameCells(const DisplayCellSet& cells, CSpreadSheet* grid);

// Building blocks of the writers above, for one cell.
void SetCellButton(CSpreadSheet* grid, int col, int row, const std::string& caption, bool red);
void SetCellCombo(CSpreadSheet* grid, int col, int row, const std::string& items, int selected);
// Locks or unlocks one cell.
void SetCellLock(CSpreadSheet* grid, int col, int row, bool lock);
// Paints one cell unless it is light grey.
void PaintCellUnlessRepeated(CSpreadSheet* grid, int col, int row, COLORREF color);
