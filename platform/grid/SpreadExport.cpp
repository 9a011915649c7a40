/*
 * Turns sheets of a grid into delimited text, XLS or XLSX files, and a readable text table. The
 * exports find the used part of a sheet, build the whole result in memory and only then replace
 * the target file. Workbook exports first gather names and cells in an XlsBook, which either
 * writer can take. Grid reads go through the current sheet, so code that visits other sheets
 * switches it and puts it back at the end. The window-based exports refuse a missing grid or an
 * empty path without logging, and otherwise add one line to the log with the outcome.
 */
#include "platform/grid/SpreadExport.h"

#include "platform/grid/Spread.h"
#include "platform/grid/XlsWriter.h"
#include "platform/os/FileSystem.h"
#include "platform/os/ReplaceFile.h"
#include "platform/os/OsString.h"
#include "platform/os/TextFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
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

// A null or empty name means no log is wanted. A log that cannot be opened is passed over
// silently, because the stream does not throw by default, so logging does not change an export's
// result.
void AppendLog(const char* logFile, const std::string& line) {
    if (!logFile || !*logFile) return;
    std::ofstream log(logFile, std::ios::app | std::ios::binary);
    log << line << "\n";
}

// Works in two modes. With a cell delimiter the field is wrapped in any case and delimiters inside
// it are doubled: with ' the text it's becomes 'it''s'. Without one, double quotes are added only
// where the text needs them.
std::string Quote(const std::string& text, const std::string& cellDelim, const std::string& colDelim) {
    if (!cellDelim.empty()) {
        std::string out = cellDelim;
        for (std::size_t i = 0; i < text.size();) {
            // The delimiter may be several characters long, so it is matched and skipped as a
            // unit.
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
        // A quote inside a quoted field is doubled: a"b comes out as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Last row and column of the sheet that show a text (0 when none).
void UsedExtent(const SpreadGrid& g, int& lastCol, int& lastRow) {
    // Scans the whole data area, since a filled cell can stand anywhere. The two results come from
    // different cells when the furthest row and column do: texts at column 5, row 1 and column 2,
    // row 9 give 5 and 9. Header cells do not count here.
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
        // WriteTextFile reports failure by throwing; callers here expect a plain false.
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
    // An empty row delimiter counts as none given and becomes CR LF, while empty cell and column
    // delimiters are used as they are.
    const std::string rowDelim = rowDelimiter && *rowDelimiter ? rowDelimiter : "\r\n";
    const bool headers = (flags & kSpreadExportNoHeaders) == 0;
    int lastCol = 0, lastRow = 0;
    UsedExtent(g, lastCol, lastRow);
    if (headers) {
        // A header can reach past the last filled cell and then widens the export: cells up to
        // column 2 with a heading over column 5 give lastCol 5. Only texts stored in the header
        // count, not automatic letters or numbers.
        for (int c = 1; c <= g.MaxCols(); ++c)
            if (!g.Text(c, 0).empty()) lastCol = std::max(lastCol, c);
        for (int r = 1; r <= g.MaxRows(); ++r)
            if (!g.Text(0, r).empty()) lastRow = std::max(lastRow, r);
    }
    std::string out;
    const int firstRow = headers ? 0 : 1, firstCol = headers ? 0 : 1;
    // A text in the corner cell alone does not count, as both header scans start at 1. With
    // headings only, lastRow stays 0 and the loop below writes just the header row.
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

// Exports the grid's current sheet. The log records the result of the file write, as building the
// text has no failure result of its own.
BOOL SSExportToTextFile(HWND grid, const char* path, const char* cellDelimiter, const char* colDelimiter,
                        const char* rowDelimiter, long flags, const char* logFile) {
    SpreadGrid* g = SpreadGridFromWindow(grid);
    if (!g || !path || !*path) return FALSE;
    const bool ok = WriteSpreadTextFile(path, SpreadExportText(*g, cellDelimiter, colDelimiter, rowDelimiter, flags));
    AppendLog(logFile, std::string(ok ? "exported: " : "export failed: ") + path);
    return ok ? TRUE : FALSE;
}

namespace {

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
    // The limit counts the sign and the point too, so at most 15 digits pass, which a double holds
    // without changing them.
    return i == t.size() && t.size() <= 15;
}

// The casts to unsigned char are needed because tolower is undefined for negative values, which
// bytes of UTF-8 sequences can be where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A worksheet name both spreadsheet formats accept: no []:*?/\, at most 31
// characters, not empty, unique ignoring case.
std::string WorksheetName(const std::string& wanted, int number, std::vector<std::string>& used) {
    // Works on code points, so that cutting to 31 cannot split a UTF-8 sequence.
    std::u32string name = os::Utf8ToCodePoints(wanted);
    for (char32_t& c : name)
        if (c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\') c = '_';
    while (!name.empty() && name.front() == '\'') name.erase(name.begin());
    while (!name.empty() && name.back() == '\'') name.pop_back();
    // Reached also when the wanted name was made up of apostrophes only. The number is the sheet's
    // place in the grid, not in the exported book.
    if (name.empty()) name = os::Utf8ToCodePoints("Sheet" + std::to_string(number));
    if (name.size() > 31) name.resize(31);
    std::string base = os::CodePointsToUtf8(name), out = base;
    // Each try starts again from the unsuffixed name, so suffixes do not pile up. The name gives
    // way to the suffix: with " (2)", four characters, at most 27 of its own remain.
    for (int n = 2; std::find(used.begin(), used.end(), Lower(out)) != used.end(); ++n) {
        std::u32string suffix = os::Utf8ToCodePoints(" (" + std::to_string(n) + ")");
        std::u32string b = name;
        if (b.size() + suffix.size() > 31) b.resize(31 - suffix.size());
        out = os::CodePointsToUtf8(b + suffix);
    }
    // Stored in lower case, the form in which the loop above compares.
    used.push_back(Lower(out));
    return out;
}

// The sheets to write (every one for sheet 0 or -1) with their texts, the
// header row and column left out; texts that read as numbers become numbers
// when `numbers`. The grid's current sheet is given back.
XlsBook CollectBook(SpreadGrid& g, int sheet, bool numbers) {
    XlsBook book;
    const int keep = g.CurrentSheet();
    std::vector<std::string> used;
    for (int s = 1; s <= g.SheetCount(); ++s) {
        if (sheet > 0 && s != sheet) continue;
        // MaxRows, MaxCols and DisplayText answer for the current sheet, so it must be switched
        // before they are asked.
        g.SetCurrentSheet(s);
        XlsSheet out;
        out.name = WorksheetName(g.Sheet().name, s, used);
        // This is an index into the book, not a grid sheet number: when sheet 3 is active and the
        // only one exported, it is 0. It keeps its initial value when the active sheet is not
        // among those collected.
        if (s == g.ActiveSheet()) book.activeSheet = static_cast<int>(book.sheets.size());
        int lastCol = 0, lastRow = 0;
        UsedExtent(g, lastCol, lastRow);
        for (int r = 1; r <= lastRow; ++r)
            for (int c = 1; c <= lastCol; ++c) {
                std::string text = g.DisplayText(c, r);
                if (text.empty()) continue;
                XlsCell cell;
                // The grid counts data cells from 1 because 0 is the header; the book counts from
                // 0. Grid column 2, row 3 becomes col 1, row 2.
                cell.row = r - 1;
                cell.col = c - 1;
                if (numbers && LooksNumeric(text)) {
                    cell.isNumber = true;
                    // LooksNumeric has already limited the form and length, so stod finds a number
                    // it can convert.
                    cell.number = std::stod(text);
                } else {
                    cell.text = std::move(text);
                }
                out.cells.push_back(std::move(cell));
            }
        book.sheets.push_back(std::move(out));
    }
    g.SetCurrentSheet(keep);
    return book;
}

// The file replaced as a whole (os::ReplaceFileContents): a failure leaves
// an existing file as it was and no temporary behind.
bool ReplaceWith(const std::string& path, const std::string& bytes) {
    return os::ReplaceFileContents(path, bytes) == 0;
}

}  // namespace

BOOL SSExportToExcelEx(HWND grid, const char* path, const char* sheetName, long flags, const char* logFile) {
    (void)sheetName;   // each sheet keeps its own name
    SpreadGrid* g = SpreadGridFromWindow(grid);
    if (!g || !path || !*path) return FALSE;
    std::string bytes;
    // The target is touched only when the bytes were built, because && stops at the first failure.
    // Sheet 0 makes CollectBook take the whole grid.
    const bool ok = BuildXlsFile(CollectBook(*g, 0, (flags & kSpreadExportNumbers) != 0), bytes) &&
                    ReplaceWith(path, bytes);
    AppendLog(logFile, std::string(ok ? "exported: " : "export failed: ") + path);
    return ok ? TRUE : FALSE;
}

bool SpreadCanWriteXlsx() { return TORVIK_GRID_HAS_XLSX != 0; }

#if TORVIK_GRID_HAS_XLSX
namespace {

// The library writes to a file of its own choosing only: it writes into a
// private temporary file (removed however the write ends), whose bytes then
// replace the target as a whole.
class PrivateTempFile {
public:
    // mkstemp creates the file and fills in the X's of the pattern in place. The descriptor is
    // closed at once because the library opens the file by name. On failure path_ stays empty,
    // which is how the caller learns of it.
    PrivateTempFile() {
        std::string pattern = os::TempFolder() + "torvik-xlsx-XXXXXX";
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) return;
        ::close(fd);
        path_ = pattern;
    }
    ~PrivateTempFile() {
        if (path_.empty()) return;
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove(path_, ec);
    }
    // Two copies would both remove the same file, the first while the other still uses it.
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool WriteXlsx(const XlsBook& book, const std::string& path) {
    if (book.sheets.empty()) return false;
    PrivateTempFile temp;
    if (temp.path().empty()) return false;
    lxw_workbook* wb = workbook_new(temp.path().c_str());
    if (!wb) return false;
    bool ok = true;
    // A failure ends the loop but does not return, since the workbook must still be closed below.
    for (std::size_t s = 0; s < book.sheets.size() && ok; ++s) {
        const XlsSheet& sheet = book.sheets[s];
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
        if (!ws) {
            ok = false;
            break;
        }
        if (static_cast<int>(s) == book.activeSheet) worksheet_activate(ws);
        for (const XlsCell& c : sheet.cells) {
            const auto row = static_cast<lxw_row_t>(c.row);
            const auto col = static_cast<lxw_col_t>(c.col);
            const lxw_error e = c.isNumber ? worksheet_write_number(ws, row, col, c.number, nullptr)
                                           : worksheet_write_string(ws, row, col, c.text.c_str(), nullptr);
            if (e != LXW_NO_ERROR) {
                ok = false;
                break;
            }
        }
    }
    // Closing is what makes the library write the file and free the workbook. The call stands
    // before && ok so that it runs after an earlier failure too.
    ok = workbook_close(wb) == LXW_NO_ERROR && ok;
    if (!ok) return false;
    // The temporary file is complete only after the close, so it is read back here and not
    // earlier.
    std::ifstream in(temp.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open is neither good nor at its end, so the target is then left
    // alone.
    return in.good() || in.eof() ? ReplaceWith(path, bytes) : false;
}

}  // namespace
#endif

BOOL SSSaveExcel2007File(HWND grid, const char* path, int sheet, long flags, const char* logFile) {
    SpreadGrid* g = SpreadGridFromWindow(grid);
    if (!g || !path || !*path) return FALSE;
#if TORVIK_GRID_HAS_XLSX
    // 0 and -1 both mean all sheets, and 1 up to the sheet count picks one. Other numbers are
    // refused before anything is collected or logged.
    if (sheet > g->SheetCount() || sheet < -1) return FALSE;
    const bool ok = WriteXlsx(CollectBook(*g, sheet, (flags & kSpreadExportNumbers) != 0), path);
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

// Counts columns on a fixed-width display: code points in the listed East Asian ranges and from
// 0x20000 up take two, others one. A Hangul syllable and "AB" are thus equally wide.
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

// Counts in base 26 without a zero, hence the n - 1. For 28, 27 % 26 gives B and 27 / 26 leaves 1,
// which gives A in front: AB. 26 gives Z, and 0 or less gives an empty text.
std::string ColumnLetters(int col) {
    std::string s;
    for (int n = col; n > 0; n = (n - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (n - 1) % 26));
    return s;
}

// A COLORREF holds blue in the high and red in the low of its three colour bytes, so pure red
// prints as 0000FF.
std::string Hex6(COLORREF c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

std::string CellShown(const SpreadGrid& g, int c, int r, const SpreadDumpOptions& o) {
    std::string text;
    if (r == 0 || c == 0) {
        text = g.Text(c, r);
        // A text stored in a header wins over the automatic letter or number. The early return
        // also keeps lock and colour marks off header cells.
        if (text.empty() && r == 0 && c > 0 && g.Option(kSpreadOptColLetters)) text = ColumnLetters(c);
        if (text.empty() && c == 0 && r > 0 && g.Option(kSpreadOptRowNumbers)) text = std::to_string(r);
        return text;
    }
    const SpreadCellType& type = g.TypeAt(c, r);
    switch (type.Type) {
        // DisplayText makes an empty button show its caption; the other cases use the stored text.
        case kSpreadTypeButton: text = "[" + g.DisplayText(c, r) + "]"; break;
        case kSpreadTypeCheckBox:
            text = g.Text(c, r) == "1" ? "[x]" : "[ ]";
            if (!type.Caption.empty()) text += " " + type.Caption;
            break;
        case kSpreadTypeComboBox: text = "<" + std::string(g.Text(c, r)) + ">"; break;
        default: text = g.Text(c, r); break;
    }
    if (o.locks && g.Locked(c, r)) text += "*";
    if (o.colors) {
        // These are the colours as shown, so a locked cell reports the grid's lock colours where
        // they are set.
        auto [back, fore] = g.ShownColors(c, r);
        if (back != kSpreadDefaultBack) text += " {bg=" + Hex6(back) + "}";
        if (fore != kSpreadDefaultFore) text += " {fg=" + Hex6(fore) + "}";
    }
    return text;
}

}  // namespace

std::string DumpSpreadSheet(const SpreadGrid& grid, const SpreadDumpOptions& o) {
    // The sheet to dump has to become the current one for the reads below. The grid is logically
    // unchanged, because the previous sheet is restored once the texts are gathered.
    SpreadGrid& g = const_cast<SpreadGrid&>(grid);
    const int keep = g.CurrentSheet();
    if (o.sheet != 0 && !g.SetCurrentSheet(o.sheet)) return {};
    std::vector<int> cols, rows;
    // Index 0 is the header, placed first so that it leads the rows and columns.
    if (o.headers) cols.push_back(0), rows.push_back(0);
    for (int c = 1; c <= g.MaxCols(); ++c)
        if (!g.IsColHidden(c)) cols.push_back(c);
    for (int r = 1; r <= g.MaxRows(); ++r)
        if (!g.IsRowHidden(r)) rows.push_back(r);
    std::vector<std::vector<std::string>> table;
    // Texts are gathered before any output because a column's width is known only after its last
    // row.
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
            // Pads by display width rather than bytes, so wide characters line up: "AB" in a
            // column 5 wide gets 3 blanks. The width is the column's maximum, so the difference
            // cannot be negative.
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
