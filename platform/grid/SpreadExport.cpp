#include "platform/grid/SpreadExport.h"

#include "platform/grid/Spread.h"
#include "platform/os/OsString.h"
#include "platform/os/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

// The build says whether libxlsxwriter is there.
#ifndef TORVIK_GRID_HAS_XLSX
#define TORVIK_GRID_HAS_XLSX 0
#endif
#if TORVIK_GRID_HAS_XLSX
#include <xlsxwriter.h>
#endif

namespace fs = std::filesystem;

namespace {

void AppendLog(const char* logFile, const std::string& line) {
    if (!logFile || !*logFile) return;
    std::ofstream log(logFile, std::ios::app | std::ios::binary);
    log << line << "\n";
}

std::string Quote(const std::string& text, const std::string& cellDelim, const std::string& colDelim) {
    if (!cellDelim.empty()) {
        std::string out = cellDelim;
        for (std::size_t i = 0; i < text.size();) {
            if (text.compare(i, cellDelim.size(), cellDelim) == 0) {
                out += cellDelim + cellDelim;
                i += cellDelim.size();
            } else {
                out += text[i++];
            }
        }
        return out + cellDelim;
    }
    const bool needs = text.find_first_of("\"\r\n") != std::string::npos ||
                       (!colDelim.empty() && text.find(colDelim) != std::string::npos);
    if (!needs) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Last row and column of the sheet that show a text (0 when none).
void UsedExtent(const SpreadGrid& g, int& lastCol, int& lastRow) {
    lastCol = lastRow = 0;
    for (int r = 1; r <= g.MaxRows(); ++r)
        for (int c = 1; c <= g.MaxCols(); ++c)
            if (!g.DisplayText(c, r).empty()) {
                lastRow = std::max(lastRow, r);
                lastCol = std::max(lastCol, c);
            }
}

}  // namespace

bool WriteSpreadTextFile(const std::string& path, const std::string& content) {
    if (path.empty()) return false;
    os::TextWriteOptions options;
    options.crlf = false;   // the caller's row delimiter stands as given
    try {
        os::WriteTextFile(path, content, options);
    } catch (const os::TextFileError&) {
        return false;
    }
    return true;
}

std::string SpreadExportText(const SpreadGrid& g, const char* cellDelimiter, const char* colDelimiter,
                             const char* rowDelimiter, long flags) {
    const std::string cellDelim = cellDelimiter ? cellDelimiter : "";
    const std::string colDelim = colDelimiter ? colDelimiter : "";
    const std::string rowDelim = rowDelimiter && *rowDelimiter ? rowDelimiter : "\r\n";
    const bool headers = (flags & kSpreadExportNoHeaders) == 0;
    int lastCol = 0, lastRow = 0;
    UsedExtent(g, lastCol, lastRow);
    if (headers) {
        for (int c = 1; c <= g.MaxCols(); ++c)
            if (!g.Text(c, 0).empty()) lastCol = std::max(lastCol, c);
        for (int r = 1; r <= g.MaxRows(); ++r)
            if (!g.Text(0, r).empty()) lastRow = std::max(lastRow, r);
    }
    std::string out;
    const int firstRow = headers ? 0 : 1, firstCol = headers ? 0 : 1;
    if (lastCol == 0 && lastRow == 0) return out;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (c > firstCol) out += colDelim;
            out += Quote(g.DisplayText(c, r), cellDelim, colDelim);
        }
        out += rowDelim;
    }
    return out;
}

BOOL SSExportToTextFile(HWND grid, const char* path, const char* cellDelimiter, const char* colDelimiter,
                        const char* rowDelimiter, long flags, const char* logFile) {
    SpreadGrid* g = SpreadGridFromWindow(grid);
    if (!g || !path || !*path) return FALSE;
    const bool ok = WriteSpreadTextFile(path, SpreadExportText(*g, cellDelimiter, colDelimiter, rowDelimiter, flags));
    AppendLog(logFile, std::string(ok ? "exported: " : "export failed: ") + path);
    return ok ? TRUE : FALSE;
}

BOOL SSExportToExcelEx(HWND grid, const char* path, const char* sheetName, long flags, const char* logFile) {
    (void)sheetName;
    (void)flags;
    if (!SpreadGridFromWindow(grid) || !path) return FALSE;
    // No writer of the older spreadsheet format is available; nothing is created.
    AppendLog(logFile, std::string("export failed (the XLS format is not supported): ") + path);
    return FALSE;
}

bool SpreadCanWriteXlsx() { return TORVIK_GRID_HAS_XLSX != 0; }

#if TORVIK_GRID_HAS_XLSX
namespace {

std::string TempPathFor(const std::string& path) {
    static unsigned counter = 0;
    return path + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "_" + std::to_string(++counter);
}

bool ReplaceFile(const std::string& temp, const std::string& path) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool LooksNumeric(const std::string& t) {
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t digits = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == digits) return false;
    if (i - digits > 1 && t[digits] == '0') return false;   // a leading zero is kept as text
    if (i < t.size() && t[i] == '.') {
        const std::size_t frac = ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == frac) return false;
    }
    return i == t.size() && t.size() <= 15;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A worksheet name the spreadsheet accepts: no []:*?/\, at most 31
// characters, not empty, unique ignoring case.
std::string WorksheetName(const std::string& wanted, int number, std::vector<std::string>& used) {
    std::u32string name = os::Utf8ToCodePoints(wanted);
    for (char32_t& c : name)
        if (c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\') c = '_';
    while (!name.empty() && name.front() == '\'') name.erase(name.begin());
    while (!name.empty() && name.back() == '\'') name.pop_back();
    if (name.empty()) name = os::Utf8ToCodePoints("Sheet" + std::to_string(number));
    if (name.size() > 31) name.resize(31);
    std::string base = os::CodePointsToUtf8(name), out = base;
    for (int n = 2; std::find(used.begin(), used.end(), Lower(out)) != used.end(); ++n) {
        std::u32string suffix = os::Utf8ToCodePoints(" (" + std::to_string(n) + ")");
        std::u32string b = name;
        if (b.size() + suffix.size() > 31) b.resize(31 - suffix.size());
        out = os::CodePointsToUtf8(b + suffix);
    }
    used.push_back(Lower(out));
    return out;
}

}  // namespace
#endif

BOOL SSSaveExcel2007File(HWND grid, const char* path, int sheet, long flags, const char* logFile) {
    SpreadGrid* g = SpreadGridFromWindow(grid);
    if (!g || !path || !*path) return FALSE;
#if TORVIK_GRID_HAS_XLSX
    if (sheet > g->SheetCount() || sheet < -1) return FALSE;
    {
        std::error_code ec;
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            AppendLog(logFile, std::string("export failed (no such folder): ") + path);
            return FALSE;
        }
    }
    const std::string temp = TempPathFor(path);
    lxw_workbook* wb = workbook_new(temp.c_str());
    if (!wb) return FALSE;
    const int keep = g->CurrentSheet();
    bool ok = true;
    std::vector<std::string> used;
    for (int s = 1; s <= g->SheetCount() && ok; ++s) {
        if (sheet > 0 && s != sheet) continue;
        g->SetCurrentSheet(s);
        const std::string name = WorksheetName(g->Sheet().name, s, used);
        lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
        if (!ws) {
            ok = false;
            break;
        }
        if (s == g->ActiveSheet()) worksheet_activate(ws);
        int lastCol = 0, lastRow = 0;
        UsedExtent(*g, lastCol, lastRow);
        for (int r = 1; r <= lastRow && ok; ++r)
            for (int c = 1; c <= lastCol && ok; ++c) {
                const std::string text = g->DisplayText(c, r);
                if (text.empty()) continue;
                lxw_error e = (flags & kSpreadExportNumbers) && LooksNumeric(text)
                                  ? worksheet_write_number(ws, static_cast<lxw_row_t>(r - 1),
                                                           static_cast<lxw_col_t>(c - 1), std::stod(text), nullptr)
                                  : worksheet_write_string(ws, static_cast<lxw_row_t>(r - 1),
                                                           static_cast<lxw_col_t>(c - 1), text.c_str(), nullptr);
                ok = e == LXW_NO_ERROR;
            }
    }
    g->SetCurrentSheet(keep);
    const lxw_error closed = workbook_close(wb);
    ok = ok && closed == LXW_NO_ERROR && ReplaceFile(temp, path);
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(temp, ec);
    }
    AppendLog(logFile, std::string(ok ? "exported: " : "export failed: ") + path);
    return ok ? TRUE : FALSE;
#else
    (void)sheet;
    (void)flags;
    AppendLog(logFile, std::string("export failed (no XLSX writer): ") + path);
    return FALSE;
#endif
}

// ---------------------------------------------------------------------------
// Dump

namespace {

int DisplayWidth(const std::string& text) {
    int w = 0;
    for (char32_t c : os::Utf8ToCodePoints(text)) {
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
        w += wide ? 2 : 1;
    }
    return w;
}

std::string ColumnLetters(int col) {
    std::string s;
    for (int n = col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    return s;
}

std::string Hex6(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

std::string CellShown(const SpreadGrid& g, int c, int r, const SpreadDumpOptions& o) {
    std::string text;
    if (r == 0 || c == 0) {
        text = g.Text(c, r);
        if (text.empty() && r == 0 && c > 0 && g.Option(kSpreadOptColLetters)) text = ColumnLetters(c);
        if (text.empty() && c == 0 && r > 0 && g.Option(kSpreadOptRowNumbers)) text = std::to_string(r);
        return text;
    }
    SpreadCellFormat f = g.Format(c, r);
    switch (f.type.Type) {
        case kSpreadTypeButton: text = "[" + g.DisplayText(c, r) + "]"; break;
        case kSpreadTypeCheckBox:
            text = g.Text(c, r) == "1" ? "[x]" : "[ ]";
            if (!f.type.Caption.empty()) text += " " + f.type.Caption;
            break;
        case kSpreadTypeComboBox: text = "<" + g.Text(c, r) + ">"; break;
        default: text = g.Text(c, r); break;
    }
    if (o.locks && f.locked) text += "*";
    if (o.colors) {
        auto [back, fore] = g.ShownColors(c, r);
        if (back != kSpreadDefaultBack) text += " {bg=" + Hex6(back) + "}";
        if (fore != kSpreadDefaultFore) text += " {fg=" + Hex6(fore) + "}";
    }
    return text;
}

}  // namespace

std::string DumpSpreadSheet(const SpreadGrid& grid, const SpreadDumpOptions& o) {
    SpreadGrid& g = const_cast<SpreadGrid&>(grid);
    const int keep = g.CurrentSheet();
    if (o.sheet != 0 && !g.SetCurrentSheet(o.sheet)) return {};
    std::vector<int> cols, rows;
    if (o.headers) cols.push_back(0), rows.push_back(0);
    for (int c = 1; c <= g.MaxCols(); ++c)
        if (!g.IsColHidden(c)) cols.push_back(c);
    for (int r = 1; r <= g.MaxRows(); ++r)
        if (!g.IsRowHidden(r)) rows.push_back(r);
    std::vector<std::vector<std::string>> table;
    std::vector<int> widths(cols.size(), 0);
    for (int r : rows) {
        std::vector<std::string> line;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            line.push_back(CellShown(g, cols[i], r, o));
            widths[i] = std::max(widths[i], DisplayWidth(line.back()));
        }
        table.push_back(std::move(line));
    }
    g.SetCurrentSheet(keep);
    std::string out;
    for (const auto& line : table) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i > 0) text += " | ";
            text += line[i];
            if (i + 1 < line.size()) text.append(static_cast<std::size_t>(widths[i] - DisplayWidth(line[i])), ' ');
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
    }
    return out;
}

std::string DumpSpreadSheet(HWND grid, const SpreadDumpOptions& options) {
    SpreadGrid* g = SpreadGridFromWindow(grid);
    return g ? DumpSpreadSheet(*g, options) : std::string();
}
