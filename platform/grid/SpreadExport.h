#pragma once
// Exports and the text dump of a grid sheet.

#include "platform/grid/SpreadGrid.h"

#include <string>

// Writes a whole text file for the grid's exports in the user's code page
// (platform/os/TextFile.h): through a temporary file beside the target and a
// rename, so a failed write leaves an existing file as it was. False on any
// failure.
bool WriteSpreadTextFile(const std::string& path, const std::string& content);

// The export text of the current sheet (see SSExportToTextFile).
std::string SpreadExportText(const SpreadGrid& grid, const char* cellDelimiter, const char* colDelimiter,
                             const char* rowDelimiter, long flags);

// Whether XLSX files can be written (libxlsxwriter present at build time).
bool SpreadCanWriteXlsx();

struct SpreadDumpOptions {
    int sheet = 0;          // 0: the current sheet
    bool headers = true;    // the header row and header column
    bool colors = false;    // " {bg=BBGGRR}" / " {fg=BBGGRR}" after a cell whose shown colour is not the default
    bool locks = false;     // "*" after a locked cell
};

// Visible rows and columns of a sheet as a text table: one line per row,
// cells padded to their column's width and separated by " | ", trailing
// blanks removed, each line ended by "\n". Button cells show "[caption]",
// check boxes "[x]" or "[ ]", combo cells "<selected text>".
std::string DumpSpreadSheet(const SpreadGrid& grid, const SpreadDumpOptions& options = {});
std::string DumpSpreadSheet(HWND grid, const SpreadDumpOptions& options = {});
