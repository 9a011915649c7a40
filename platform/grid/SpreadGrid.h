#pragma once
// In-memory model of one "Spread" grid control window (window class
// "fpUSpread80"): sheets of cells with texts, cell types, colours, locks,
// tags, visibility, sizes, selection, active cell and edit mode.
//
// The model lives without a screen: the registry below keys one model per
// window handle, so the grid works with or without the GUI stand-in (tests
// may use fake handles). The SS* functions of Spread.h drive it.
//
// Addressing: columns and rows are 1-based; row 0 is the header row and
// column 0 the header column. -1 as a column or row means "every column" or
// "every row" wherever a call accepts it.

#include "platform/grid/SpreadCellRows.h"
#include "platform/gui/WinTypes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Cell type codes (the first member of a cell-type record).
constexpr int kSpreadTypeStaticText = 1;
constexpr int kSpreadTypeEdit = 2;        // every cell is an edit cell until typed otherwise
constexpr int kSpreadTypeInteger = 3;
constexpr int kSpreadTypeCheckBox = 8;
constexpr int kSpreadTypeButton = 10;
constexpr int kSpreadTypeComboBox = 11;

// Boolean option numbers (SSGetBool / SSSetBool). See docs/grid-stand-in.md.
constexpr int kSpreadOptRowNumbers = 3;     // header column shows row numbers when its text is empty
constexpr int kSpreadOptColLetters = 4;     // header row shows column letters when its text is empty
constexpr int kSpreadOptRedraw = 8;         // the grid repaints itself
constexpr int kSpreadOptMultiBlocks = 15;   // the user may select several blocks (kept, no effect here)
constexpr int kSpreadOptProcessTab = 21;    // Tab moves inside the grid (kept, no effect here)
constexpr int kSpreadOptAutoClipboard = 25; // the grid handles Ctrl+C / Ctrl+X / Ctrl+V itself
constexpr int kSpreadOptBlockSetters = 26;  // kept for the wrapper's block setters; no effect inside
constexpr int kSpreadOptColResize = 32;     // the user may resize columns (kept, no effect here)
constexpr int kSpreadOptRowResize = 33;     // the user may resize rows (kept, no effect here)

// Notifications the grid sends through its handler.
constexpr UINT kSpreadNotifyDoubleClick = 0x501;   // lParam: const SpreadCellCoord*
constexpr UINT kSpreadNotifyEditOn = 0x502;        // a cell went into edit mode
constexpr UINT kSpreadNotifyEditOff = 0x503;       // edit mode ended
constexpr UINT kSpreadNotifyDataChange = 0x508;    // lParam: const SpreadCellCoord*
constexpr UINT kSpreadNotifyButtonClick = 0x50A;   // lParam: const SpreadCellCoord*
constexpr UINT kSpreadNotifyKeyDown = 0x50B;       // lParam: key | 0x10000 Shift | 0x20000 Ctrl
constexpr UINT kSpreadNotifyRightClick = 0x50D;    // lParam: const SpreadCellCoord*
constexpr UINT kSpreadNotifyColWidth = 0x50F;      // lParam: the column
constexpr UINT kSpreadNotifyComboClose = 0x517;    // lParam: const SpreadCellCoord*
constexpr UINT kSpreadNotifyComboOpen = 0x518;     // lParam: const SpreadCellCoord*
constexpr UINT kSpreadNotifyEdited = 0x521;        // lParam: const SpreadCellCoord*
constexpr LPARAM kSpreadKeyShift = 0x10000;
constexpr LPARAM kSpreadKeyCtrl = 0x20000;

// Combo-box messages for SSComboBoxSendMessage are the window system's CB_*
// numbers of platform/gui/WinTypes.h.

// A colour value that leaves the colour as it is (SSSetColor and friends).
constexpr COLORREF kSpreadColorKeep = 0xFFFFFFFFu;
constexpr COLORREF kSpreadDefaultBack = 0xFFFFFF;
constexpr COLORREF kSpreadDefaultFore = 0x000000;
constexpr int kSpreadDefaultColWidth = 64;
constexpr int kSpreadDefaultRowHeight = 20;
constexpr int kSpreadDefaultMaxCols = 10;
constexpr int kSpreadDefaultMaxRows = 10;

struct SpreadCellCoord {
    std::int32_t Col = -1;
    std::int32_t Row = -1;
};

struct SpreadCellRange {
    std::int32_t Col = -1, Row = -1, Col2 = -1, Row2 = -1;
};

// Face colours of a button cell: face, face when pressed, shadow,
// highlight, text.
struct SpreadButtonColors {
    COLORREF Face = 0xC0C0C0;
    COLORREF FacePressed = 0xC0C0C0;
    COLORREF Shadow = 0x808080;
    COLORREF Highlight = 0xFFFFFF;
    COLORREF Text = 0;
    bool operator==(const SpreadButtonColors&) const = default;
};

// A cell-type record, filled by the SSSetType* builders. The first member is
// the type code.
struct SpreadCellType {
    int Type = kSpreadTypeEdit;
    long Style = 0;
    // edit
    int MaxLength = 0;          // 0: no limit
    int CharSet = 0;
    int CharCase = 0;
    // integer
    long IntMin = 0, IntMax = 0;
    // button and check box
    std::string Caption;
    int ButtonType = 0;
    int ShadowSize = 0;
    bool HasColors = false;
    SpreadButtonColors Colors;
    HBITMAP Pictures[6] = {};
    int PictureKinds[6] = {};
    // combo box
    std::vector<std::string> Items;
    int VisibleRows = 0;
    int MaxEditLength = 0;
    int ListWidth = 0;
    HWND DropDown = nullptr;
    bool AutoSearch = false;
    bool operator==(const SpreadCellType&) const = default;
};

using SpreadNotifyHandler = std::function<LRESULT(HWND grid, UINT msg, WPARAM wParam, LPARAM lParam)>;

// A setting with the sequence number of the call that made it; stamp 0:
// not set.
template <class T>
struct SpreadStamped {
    T value{};
    std::uint64_t stamp = 0;
    bool IsSet() const { return stamp != 0; }
};

// A property that can be set on every cell, a column, a row or one cell;
// the latest setting that covers a cell wins. Columns and rows are indexed
// by their number (0 the header); a list ends after the last line that was
// ever given a setting (within the sheet's counts), so a grid whose rows
// are set cell by cell keeps no entry per row.
template <class T>
struct SpreadLayered {
    SpreadStamped<T> all;
    std::vector<SpreadStamped<T>> cols, rows;
};

struct SpreadBorder {
    WORD type = 0;      // bits: 1 left, 2 right, 4 top, 8 bottom, 16 outline of the block
    WORD style = 0;
    COLORREF color = 0;
    bool operator==(const SpreadBorder&) const = default;
};

// Cell types are kept once for the grid and named by their number in its
// table (0 the default edit type): a column's or row's type is one number,
// and so is a cell's own.
using SpreadTypeId = std::uint32_t;

// A cell's text, with what few cells carry besides: a tag and a border of
// the cell's own. A text of up to kInlineText bytes, with no tag and the
// default border, is kept in the twelve bytes themselves; a longer text
// alone in one piece of memory they point to (its length, then its bytes);
// a text with a tag or a border in a block of its own. Texts are bytes: a
// NUL is kept as any other.
class SpreadCellContent {
public:
    static constexpr std::size_t kInlineText = 11;

    SpreadCellContent() noexcept { bytes_[kMarker] = 0; }
    SpreadCellContent(const SpreadCellContent& other) {
        if (other.Kind() == kBlock) PointBlock(new Block(*other.block()));
        else if (other.Kind() == kLong) PointLong(MakeLong(other.Text()));
        else std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }
    SpreadCellContent(SpreadCellContent&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.bytes_[kMarker] = 0;
    }
    SpreadCellContent& operator=(const SpreadCellContent& other) {
        if (this != &other) {
            SpreadCellContent copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    SpreadCellContent& operator=(SpreadCellContent&& other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.bytes_[kMarker] = 0;
        }
        return *this;
    }
    ~SpreadCellContent() { Free(); }

    std::string_view Text() const {
        const unsigned char kind = Kind();
        if (kind <= kInlineText) return std::string_view(reinterpret_cast<const char*>(bytes_), kind);
        if (kind == kLong) return LongText(longText());
        return block()->text;
    }
    bool TextEmpty() const { return Kind() == kBlock ? block()->text.empty() : Kind() == 0; }
    void SetText(std::string_view text) {
        // The common write: a short text over a short text (or none), kept
        // in the bytes themselves.
        if (Kind() <= kInlineText && text.size() <= kInlineText) {
            PutInline(text.data(), text.size());
            return;
        }
        SetAnyText(text);
    }
    bool TagEmpty() const { return Kind() != kBlock || block()->tag.empty(); }
    std::string Tag() const { return Kind() == kBlock ? block()->tag : std::string(); }
    SpreadBorder Border() const { return Kind() == kBlock ? block()->border : SpreadBorder{}; }
    void SetTag(std::string_view tag) {
        if (Kind() != kBlock && tag.empty()) return;
        Spill().tag.assign(tag.data(), tag.size());
        Settle();
    }
    void SetBorder(const SpreadBorder& border) {
        if (Kind() != kBlock && border == SpreadBorder{}) return;
        Spill().border = border;
        Settle();
    }

private:
    struct Block {
        std::string text;
        std::string tag;
        SpreadBorder border;
    };
    static constexpr std::size_t kMarker = kInlineText;   // the inline text's length, kLong or kBlock
    static constexpr unsigned char kLong = 0xFE;
    static constexpr unsigned char kBlock = 0xFF;
    unsigned char Kind() const { return bytes_[kMarker]; }
    template <class T>
    T* Pointer() const {
        T* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    template <class T>
    void Point(T* p, unsigned char kind) {
        std::memcpy(bytes_, &p, sizeof p);
        bytes_[kMarker] = kind;
    }
    // SetText of any text over any content (kept out of line, so that the
    // common write stays small enough to go inline).
    [[gnu::noinline]] void SetAnyText(std::string_view text) {
        if (Kind() == kBlock) {
            block()->text.assign(text.data(), text.size());
            Settle();
            return;
        }
        // The new text is placed before the old one goes: it may be a part
        // of it.
        char* old = Kind() == kLong ? longText() : nullptr;
        if (text.size() <= kInlineText) {
            if (!text.empty()) {   // an empty view may have no bytes to point to
                unsigned char chars[kInlineText];
                std::memcpy(chars, text.data(), text.size());
                std::memcpy(bytes_, chars, text.size());
            }
            bytes_[kMarker] = static_cast<unsigned char>(text.size());
        } else if (old && text.size() <= LongText(old).size()) {
            // A text no longer than the one it replaces takes its piece.
            std::memmove(old + sizeof(std::size_t), text.data(), text.size());
            const std::size_t n = text.size();
            std::memcpy(old, &n, sizeof n);
            return;
        } else {
            PointLong(MakeLong(text));
        }
        delete[] old;
    }
    // The n (at most kInlineText) bytes of text as the inline text. Each
    // part is read before any byte is written: the text may be a part of
    // the inline text itself.
    void PutInline(const char* text, std::size_t n) {
        unsigned char* to = bytes_;
        if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, text, 8);
            std::memcpy(&tail, text + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, text, 4);
            std::memcpy(&tail, text + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n > 0) {
            const unsigned char first = static_cast<unsigned char>(text[0]);
            const unsigned char middle = static_cast<unsigned char>(text[n / 2]);
            const unsigned char last = static_cast<unsigned char>(text[n - 1]);
            to[0] = first;
            to[n / 2] = middle;
            to[n - 1] = last;
        }
        bytes_[kMarker] = static_cast<unsigned char>(n);
    }
    Block* block() const { return Pointer<Block>(); }
    char* longText() const { return Pointer<char>(); }
    void PointBlock(Block* b) { Point(b, kBlock); }
    void PointLong(char* chars) { Point(chars, kLong); }
    // A long text's piece: its length, then its bytes.
    static char* MakeLong(std::string_view text) {
        const std::size_t n = text.size();
        char* piece = new char[sizeof n + n];
        std::memcpy(piece, &n, sizeof n);
        std::memcpy(piece + sizeof n, text.data(), n);
        return piece;
    }
    static std::string_view LongText(const char* piece) {
        std::size_t n;
        std::memcpy(&n, piece, sizeof n);
        return std::string_view(piece + sizeof n, n);
    }
    void Free() {
        if (Kind() == kBlock) delete block();
        else if (Kind() == kLong) delete[] longText();
    }
    void Release() {
        Free();
        bytes_[kMarker] = 0;
    }
    // The block, made from the text when there is none.
    Block& Spill() {
        if (Kind() != kBlock) {
            Block* b = new Block{std::string(Text()), std::string(), SpreadBorder{}};
            Release();
            PointBlock(b);
        }
        return *block();
    }
    // Without a tag and a border of its own the text leaves the block.
    void Settle() {
        Block* b = block();
        if (!b->tag.empty() || !(b->border == SpreadBorder{})) return;
        bytes_[kMarker] = 0;
        SetText(b->text);
        delete b;
    }
    alignas(4) unsigned char bytes_[kInlineText + 1];
};
static_assert(sizeof(SpreadCellContent) == 12, "a cell's content is twelve bytes");

// Bits of SpreadCell::own and SpreadCell::made, one per setting a cell can
// carry itself.
enum SpreadCellSetting : std::uint8_t {
    kSpreadCellBack = 1,
    kSpreadCellFore = 2,
    kSpreadCellType = 4,
    kSpreadCellLock = 8,
    kSpreadCellBorder = 16,
};

// One cell: its data and the settings made on the cell itself. A setting of
// the cell's own is in force (its bit in `own`) until a later setting of
// the whole grid, its column or its row covers the cell, which clears the
// bit; so a cell's own setting, while in force, is always the latest that
// covers it and needs no sequence number. `made` keeps the settings ever
// made on the cell (until the cell is erased), in force or not.
// A cell is 32 bytes on a 32-byte boundary, so that it never straddles a
// cache line: a text's write and the type looked up before it touch one
// line, and a grid's rows take half the memory of a cell a line.
struct alignas(32) SpreadCell {
    SpreadCellContent content;   // text, tag and own border
    std::uint8_t own = 0;
    std::uint8_t made = 0;
    bool lock = false;
    SpreadTypeId type = 0;
    int comboIndex = -1;
    COLORREF back = 0, fore = 0;
    bool Has(SpreadCellSetting s) const { return (own & s) != 0; }
    void Own(SpreadCellSetting s) {
        own = static_cast<std::uint8_t>(own | s);
        made = static_cast<std::uint8_t>(made | s);
    }
    bool Empty() const { return content.TextEmpty() && content.TagEmpty() && comboIndex < 0 && made == 0; }
};
static_assert(sizeof(SpreadCell) == 32, "a grid cell is 32 bytes");

// The effective state of one cell, every layer resolved.
struct SpreadCellFormat {
    SpreadCellType type;
    COLORREF back = kSpreadDefaultBack;
    COLORREF fore = kSpreadDefaultFore;
    bool locked = false;
    SpreadBorder border;
};

// The hidden columns or rows of a sheet: one flag per number (the numbers
// 0..the highest ever hidden), with the count of those set. Hiding or
// showing a line and asking for one is an index, whatever the number of
// lines hidden.
class SpreadHiddenLines {
public:
    bool Contains(int n) const { return n >= 0 && static_cast<std::size_t>(n) < flags_.size() && flags_[static_cast<std::size_t>(n)]; }
    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }
    void Insert(int n) {
        if (n < 0) return;
        const auto i = static_cast<std::size_t>(n);
        if (i >= flags_.size()) flags_.resize(i + 1, 0);
        if (!flags_[i]) {
            flags_[i] = 1;
            ++count_;
        }
    }
    void Erase(int n) {
        if (!Contains(n)) return;
        flags_[static_cast<std::size_t>(n)] = 0;
        --count_;
    }
    // Lines above max are no longer hidden.
    void DropAbove(int max) {
        const std::size_t keep = max < 0 ? 0 : static_cast<std::size_t>(max) + 1;
        if (keep >= flags_.size()) return;
        for (std::size_t i = keep; i < flags_.size(); ++i) count_ -= flags_[i];
        flags_.resize(keep);
    }
    // The hidden numbers, ascending.
    std::set<int> Numbers() const {
        std::set<int> out;
        for (std::size_t i = 0; i < flags_.size(); ++i)
            if (flags_[i]) out.insert(out.end(), static_cast<int>(i));
        return out;
    }

private:
    std::vector<std::uint8_t> flags_;
    std::size_t count_ = 0;
};

struct SpreadSheetData {
    std::string name;
    int maxCols = kSpreadDefaultMaxCols;
    int maxRows = kSpreadDefaultMaxRows;
    // The cells by row, headers included: cellRows.Row(r)[c]. A row holds
    // either no cell (nothing was ever written in it) or one for every
    // column 0..maxCols.
    SpreadCellRowsOf<SpreadCell> cellRows;
    SpreadLayered<COLORREF> back, fore;
    SpreadLayered<SpreadTypeId> type;
    SpreadLayered<bool> lock;
    SpreadLayered<SpreadBorder> border;
    SpreadHiddenLines hiddenCols, hiddenRows;
    std::map<int, int> colWidths, rowHeights;
    std::map<int, std::intptr_t> colData, rowData;
    SpreadCellCoord active;                  // Col -1: no active cell
    std::vector<SpreadCellRange> blocks;     // selected blocks, as set
};

class SpreadGrid {
public:
    explicit SpreadGrid(HWND window);

    HWND Window() const { return window_; }
    void SetControlId(int id) { controlId_ = id; }
    int ControlId() const { return controlId_; }
    void SetNotifyHandler(SpreadNotifyHandler handler) { notify_ = std::move(handler); }
    LRESULT Notify(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT NotifyCell(UINT msg, int col, int row);

    // Back to one empty sheet with the default counts and options; the
    // handler and control id stay.
    void Reset();

    // Sheets: numbers are 1-based. The current sheet is the one the calls
    // address; the active sheet is the one shown. Both are numbers, so an
    // insertion before them does not change which number they hold.
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    int CurrentSheet() const { return current_; }
    int ActiveSheet() const { return active_; }
    bool SetCurrentSheet(int sheet);
    bool SetActiveSheet(int sheet);
    bool InsertSheets(int position, int count);
    bool DeleteSheets(int position, int count);
    SpreadSheetData& Sheet() { return sheets_[static_cast<std::size_t>(current_ - 1)]; }
    const SpreadSheetData& Sheet() const { return sheets_[static_cast<std::size_t>(current_ - 1)]; }
    SpreadSheetData* SheetAt(int sheet);
    const SpreadSheetData* SheetAt(int sheet) const;

    // Options.
    bool Option(int number) const;
    bool SetOption(int number, bool on);     // returns the previous value
    int RepaintCount() const { return repaints_; }

    // Counts.
    int MaxCols() const { return Sheet().maxCols; }
    int MaxRows() const { return Sheet().maxRows; }
    bool SetMaxCols(int count);
    bool SetMaxRows(int count);
    bool IsCell(int col, int row) const;        // header cells included
    bool IsDataCell(int col, int row) const;

    // Texts.
    // Stored data; a combo's selected item. Valid until the cell changes.
    std::string_view Text(int col, int row) const;
    std::string DisplayText(int col, int row) const;  // what the cell shows
    bool SetText(int col, int row, const std::string& text);   // one cell, no -1
    bool ClearCell(int col, int row);           // data only

    // Formats.
    SpreadCellFormat Format(int col, int row) const;
    // The cell's effective type, without a copy (valid until the next call
    // that sets a type or resets the grid).
    const SpreadCellType& TypeAt(int col, int row) const;
    // Parts of Format: the cell's own colours (back, fore) and its lock.
    std::pair<COLORREF, COLORREF> Colors(int col, int row) const;
    COLORREF BackColor(int col, int row) const;   // Colors().first
    bool Locked(int col, int row) const;
    bool SetColor(int col, int row, COLORREF back, COLORREF fore);     // -1 allowed
    bool SetLock(int col, int row, bool lock);                         // -1 allowed
    // SetLock(c, r, lockedFor(type code of the cell)) on every data cell of
    // columns 1..lastCol, in one sweep over the rows.
    void SetLockByType(int lastCol, bool (*lockedFor)(int typeCode));
    bool SetCellType(int col, int row, const SpreadCellType& type);    // -1 allowed
    // The number of a type in the grid's table, the type added when new.
    // A number stays the type's until the grid is reset (TypeTableSerial
    // then changes).
    SpreadTypeId InternType(const SpreadCellType& type);
    // A number that changes whenever the table of types starts again (no
    // two grids share one): a type number kept with it is valid while it
    // stays the same.
    std::uint64_t TypeTableSerial() const { return typeSerial_; }
    // SetCellType of one cell (no -1) with the type of that number; false
    // for a cell outside or a number the table does not hold.
    bool SetCellTypeId(int col, int row, SpreadTypeId id);
    bool SetBorder(int col, int row, const SpreadBorder& border);      // -1 allowed
    void SetLockColor(COLORREF back, COLORREF fore) { lockBack_ = back; lockFore_ = fore; }
    COLORREF LockBack() const { return lockBack_; }
    COLORREF LockFore() const { return lockFore_; }
    // The colours shown: the lock colours for a locked cell when set.
    std::pair<COLORREF, COLORREF> ShownColors(int col, int row) const;

    // The cells of one row from firstCol to the last column, in order: for
    // each, visit(col, back, text, type) with what BackColor, Text and
    // TypeAt give for it, until visit returns false. One walk over the row,
    // for a reader of many cells.
    template <class Visit>
    void VisitRow(int row, int firstCol, Visit&& visit) const;

    // Combo cells.
    int ComboIndex(int col, int row) const;
    bool SetComboIndex(int col, int row, int index);

    // Cell tags.
    std::string Tag(int col, int row) const;
    bool SetTag(int col, int row, const std::string& tag);

    // Visibility and sizes.
    bool IsColHidden(int col) const { return Sheet().hiddenCols.Contains(col); }
    bool IsRowHidden(int row) const { return Sheet().hiddenRows.Contains(row); }
    bool ShowCol(int col, bool show);   // -1 allowed
    bool ShowRow(int row, bool show);   // -1 allowed
    int ColWidth(int col) const;
    int RowHeight(int row) const;
    bool SetColWidth(int col, int pixels);   // -1 allowed
    bool SetRowHeight(int row, int pixels);  // -1 allowed

    // Active cell and selection.
    SpreadCellCoord Active() const { return Sheet().active; }
    bool SetActive(int col, int row);   // data cells only
    void ClearActive() { Sheet().active = {}; }
    bool SetSelectBlock(const SpreadCellRange& block);  // replaces the selection
    bool AddSelectBlock(const SpreadCellRange& block);  // another block (option 15)
    void ClearSelection() { Sheet().blocks.clear(); }
    // The block to act on: the last selected block, else the active cell;
    // -1 corners widened to the counts, corners ordered, clipped to the data
    // cells. False when there is nothing to act on.
    bool TargetBlock(SpreadCellRange& out) const;
    bool NormaliseBlock(const SpreadCellRange& in, SpreadCellRange& out) const;

    // Edit mode.
    bool Editing() const { return editing_; }
    bool EnterEdit();                     // the active cell; false when it cannot be edited
    bool LeaveEdit(bool commit = true);
    std::string EditText() const;
    std::pair<int, int> EditSelection() const { return {selStart_, selEnd_}; }   // in characters
    bool SetEditSelection(int start, int end);
    std::string EditSelectedText() const;
    bool ReplaceEditSelection(const std::string& text);
    bool CanEdit(int col, int row) const;

    // Clipboard (see SpreadClipboard.h for where the text goes).
    bool CopyToClipboard();
    bool CutToClipboard();
    bool PasteFromClipboard();
    // The block's cells as TAB-separated lines, each ended by CR LF.
    std::string BlockText(const SpreadCellRange& block) const;
    // Writes TAB/line-separated text from (col, row) on; a last line without
    // a line feed is written too; locked cells and cells outside are passed.
    int PasteText(int col, int row, const std::string& text);

    // Ranges (contents and cell formats).
    bool CopyRange(const SpreadCellRange& from, int destCol, int destRow, bool move);
    bool SwapRange(const SpreadCellRange& from, int destCol, int destRow);
    bool InsertRows(const SpreadCellRange& block);   // shifts cells of the columns down
    bool DeleteRows(const SpreadCellRange& block);   // shifts cells of the columns up
    bool InsertCols(const SpreadCellRange& block);
    bool DeleteCols(const SpreadCellRange& block);
    bool ClearRange(const SpreadCellRange& block);   // data only

    // What a user does (the GUI calls these; tests too).
    void Click(int col, int row);
    void DoubleClick(int col, int row);
    void RightClick(int col, int row);
    void KeyDown(int virtualKey, bool shift, bool ctrl);
    bool OpenComboList();                     // on the active cell
    bool CloseComboList(int chosenIndex);     // -1: closed without a choice
    bool UserResizeColumn(int col, int pixels);

    // Column and row user data.
    std::intptr_t ColData(int col) const;
    std::intptr_t RowData(int row) const;
    bool SetColData(int col, std::intptr_t value);
    bool SetRowData(int row, std::intptr_t value);

    void SetFont(HFONT font) { font_ = font; }
    HFONT Font() const { return font_; }

private:
    // The latest of the grid's, the column's and the row's setting; null
    // when none is set.
    template <class T>
    const SpreadStamped<T>* ResolveLayers(const SpreadLayered<T>& layers, int col, int row) const;
    // The cell's own setting when in force, else the latest layer's, else
    // fallback.
    template <class T, class CellMember>
    T Resolve(const SpreadLayered<T>& layers, const SpreadCell* cell, CellMember member, SpreadCellSetting bit, int col,
              int row, const T& fallback) const;
    // store(cell, value) keeps a setting made on one cell.
    template <class T, class Store>
    bool SetLayered(SpreadLayered<T>& layers, Store store, SpreadCellSetting bit, int col, int row, const T& value);
    // Clears the bit in the cells a setting of (col, row) covers (-1: every
    // column or row).
    void DisownCovered(SpreadCellSetting bit, int col, int row);
    SpreadCell* FindCell(int col, int row);
    const SpreadCell* FindCell(int col, int row) const;
    SpreadCell& CellAt(int col, int row);   // a cell of the sheet (IsCell)
    SpreadTypeId TypeIdAt(int col, int row) const;
    SpreadBorder Border(int col, int row) const;
    SpreadCell Snapshot(int col, int row) const;   // content with the effective format as cell settings
    void Place(int col, int row, const SpreadCell& cell);
    void Erase(int col, int row);
    void Resize(int maxCols, int maxRows);   // keeps what fits, the rest is dropped
    void DropOutside();
    std::uint64_t NextStamp() { return ++stamp_; }
    SpreadSheetData NewSheet(int number) const;
    std::string UnusedSheetName() const;

    HWND window_;
    int controlId_ = 0;
    SpreadNotifyHandler notify_;
    std::vector<SpreadSheetData> sheets_;
    std::vector<SpreadCellType> types_;                                   // 0: the default type
    std::uint64_t typeSerial_ = 0;
    std::unordered_map<std::size_t, std::vector<SpreadTypeId>> typeIndex_;   // by hash
    std::array<SpreadTypeId, 4> recentTypes_{};   // the types interned last (0 when none)
    std::size_t recentNext_ = 0;                  // the slot the next one takes
    int current_ = 1;
    int active_ = 1;
    std::map<int, bool> options_;
    int repaints_ = 0;
    std::uint64_t stamp_ = 0;
    COLORREF lockBack_ = kSpreadColorKeep;
    COLORREF lockFore_ = kSpreadColorKeep;
    HFONT font_ = nullptr;
    // edit mode
    bool editing_ = false;
    int editSheet_ = 0, editCol_ = 0, editRow_ = 0;
    std::u32string editText_;
    std::string editOriginal_;
    int selStart_ = 0, selEnd_ = 0;
    bool comboOpen_ = false;
};

// The look-ups every cell call makes, kept inline: one cell call is one
// row index and one column index, with no call in between.

inline bool SpreadGrid::IsCell(int col, int row) const {
    return col >= 0 && row >= 0 && col <= MaxCols() && row <= MaxRows();
}

inline bool SpreadGrid::IsDataCell(int col, int row) const {
    return col >= 1 && row >= 1 && col <= MaxCols() && row <= MaxRows();
}

inline SpreadCell* SpreadGrid::FindCell(int col, int row) {
    if (!IsCell(col, row)) return nullptr;
    SpreadCell* cells = Sheet().cellRows.Row(static_cast<std::size_t>(row));
    return cells ? cells + col : nullptr;
}

inline const SpreadCell* SpreadGrid::FindCell(int col, int row) const {
    if (!IsCell(col, row)) return nullptr;
    const SpreadCell* cells = Sheet().cellRows.Row(static_cast<std::size_t>(row));
    return cells ? cells + col : nullptr;
}

inline SpreadCell& SpreadGrid::CellAt(int col, int row) {
    return Sheet().cellRows.MakeRow(static_cast<std::size_t>(row))[col];
}

template <class T>
inline const SpreadStamped<T>* SpreadGrid::ResolveLayers(const SpreadLayered<T>& layers, int col, int row) const {
    const SpreadStamped<T>* best = layers.all.IsSet() ? &layers.all : nullptr;
    auto consider = [&](const SpreadStamped<T>& v) {
        if (v.IsSet() && (!best || v.stamp > best->stamp)) best = &v;
    };
    if (col >= 0 && static_cast<std::size_t>(col) < layers.cols.size()) consider(layers.cols[static_cast<std::size_t>(col)]);
    if (row >= 0 && static_cast<std::size_t>(row) < layers.rows.size()) consider(layers.rows[static_cast<std::size_t>(row)]);
    return best;
}

template <class T, class CellMember>
inline T SpreadGrid::Resolve(const SpreadLayered<T>& layers, const SpreadCell* cell, CellMember member, SpreadCellSetting bit,
                      int col, int row, const T& fallback) const {
    if (cell && cell->Has(bit)) return cell->*member;
    const SpreadStamped<T>* v = ResolveLayers(layers, col, row);
    return v ? v->value : fallback;
}

inline SpreadTypeId SpreadGrid::TypeIdAt(int col, int row) const {
    return Resolve(Sheet().type, FindCell(col, row), &SpreadCell::type, kSpreadCellType, col, row, SpreadTypeId{0});
}

inline const SpreadCellType& SpreadGrid::TypeAt(int col, int row) const { return types_[TypeIdAt(col, row)]; }

template <class Visit>
void SpreadGrid::VisitRow(int row, int firstCol, Visit&& visit) const {
    if (row < 0 || row > MaxRows()) return;
    const SpreadSheetData& s = Sheet();
    const SpreadCell* cells = s.cellRows.Row(static_cast<std::size_t>(row));
    for (int c = std::max(firstCol, 0); c <= s.maxCols; ++c) {
        const SpreadCell* cell = cells ? cells + c : nullptr;
        const COLORREF back = Resolve(s.back, cell, &SpreadCell::back, kSpreadCellBack, c, row, kSpreadColorKeep);
        const SpreadTypeId type = Resolve(s.type, cell, &SpreadCell::type, kSpreadCellType, c, row, SpreadTypeId{0});
        if (!visit(c, back != kSpreadColorKeep ? back : kSpreadDefaultBack, cell ? cell->content.Text() : std::string_view(),
                   types_[type]))
            return;
    }
}

// Registry of grid models by window.
SpreadGrid* SpreadGridFromWindow(HWND grid);
SpreadGrid& CreateSpreadGrid(HWND grid);    // an existing model is kept and returned
void DestroySpreadGrid(HWND grid);
