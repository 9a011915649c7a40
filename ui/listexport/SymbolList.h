#pragma once
// The symbol list "ExportSymbols.txt": one TAB-separated line per element
// that the main grid shows, with its power source, drawing, handle, device
// number, kind and state, for the programs that follow the simulator.

#include <string>
#include <vector>

class CDengen;
class CDlg1;
class CSpreadSheet;
class CSymbolState;

inline constexpr const char* kSymbolListFileName = "ExportSymbols.txt";

// The list's text: the title line, then one line per element with at least
// one cell in the grid, in the list's order; lines joined by "\n" with none
// after the last. TABs and line breaks inside a field become blanks.
std::string SymbolListText(const std::vector<CSymbolState*>& elements, const std::vector<CDengen*>& sources,
                           CSpreadSheet& grid);

// Writes the list (CR LF line ends, the user's code page); false when the
// file cannot be written.
bool WriteSymbolList(const std::string& path, const std::vector<CSymbolState*>& elements,
                     const std::vector<CDengen*>& sources, CSpreadSheet& grid);

// The list of the main window's elements, sources and grid.
bool ExportSymbolsFile(CDlg1& window, const std::string& path);
