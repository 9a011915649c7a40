#pragma once
// Logging the user's operations as time starts to run after them: an element
// with an operation requested at this instant, and a power source whose
// switch was just requested.

#include <string>

class CDengen;
class CSpreadSheet;
class CSymbolState;
struct RunState;

// The text of the element's first kind cell; empty without a grid or cells.
std::string FirstKindCellText(const CSymbolState& element, CSpreadSheet* grid);

// Appends an entry when the element reports an operation requested at this
// instant and stands in the grid: its key, the operation text, the kind text
// it gives (else its first kind cell's), g_currentStep, 0.01, and the name
// of the source whose page holds its first cell.
void LogSymbolOperation(RunState& state, CSpreadSheet* grid, CSymbolState& element);

// Appends the entry of a source switch just requested: the state it will
// switch to, the source's own name as page and the kind "電源".
void LogSourceSwitch(RunState& state, const CDengen& source);
