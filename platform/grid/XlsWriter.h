#pragma once
// The older spreadsheet format (Excel 97-2003, ".xls"): BIFF8 records in a
// compound file, as much of it as a grid's contents need: sheets with their
// names and the active one, cells holding a text (shared-string table) or a
// number. No formats, fonts beyond the default, widths or formulas.

#include <cstdint>
#include <string>
#include <vector>

struct XlsCell {
    int row = 0;          // 0-based
    int col = 0;          // 0-based
    std::string text;     // UTF-8; used when !isNumber
    double number = 0.0;
    bool isNumber = false;
};

struct XlsSheet {
    std::string name;     // at most 31 characters, none of []:*?/\ (the caller's part)
    std::vector<XlsCell> cells;
};

struct XlsBook {
    std::vector<XlsSheet> sheets;
    int activeSheet = 0;  // 0-based
};

// Rows and columns a sheet of the format can hold.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxCols = 256;

// The bytes of the file. False (out left empty) when the book cannot be
// written in the format: no sheet, a cell outside the format's rows or
// columns, or a file larger than a compound file without extra allocation
// sectors holds (about 7 MB).
bool BuildXlsFile(const XlsBook& book, std::string& out);
