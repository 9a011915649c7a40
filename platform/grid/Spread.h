#pragma once
// The exported functions of the Spread grid control (window class
// "fpUSpread80"). Every call takes the grid's window handle; a handle without
// a grid model (see SpreadGrid.h) makes every call fail (FALSE, -1, 0 or an
// empty text). Texts are UTF-8; lengths count bytes.
//
// Columns and rows are 1-based, row 0 and column 0 are the headers, and -1
// stands for every column or row where a call accepts it (see
// docs/grid-stand-in.md for each call). Calls act on the grid's current sheet.

#include "platform/grid/SpreadGrid.h"

#include <climits>

constexpr char kSpreadControlClass[] = "fpUSpread80";

// Texts.
BOOL SSSetData(HWND grid, int col, int row, const char* text);
BOOL SSSetDataRange(HWND grid, int col, int row, int col2, int row2, const char* text);
int SSGetDataLen(HWND grid, int col, int row);
// Copies the text and a terminating NUL; returns the text's length.
int SSGetData(HWND grid, int col, int row, char* buffer, int bufferSize = INT_MAX);
BOOL SSSetValue(HWND grid, int col, int row, const char* value);
BOOL SSSetValueRange(HWND grid, int col, int row, int col2, int row2, const char* value);
int SSGetValue(HWND grid, int col, int row, char* buffer, int bufferSize = INT_MAX);
BOOL SSClearData(HWND grid, int col, int row);
BOOL SSClearDataRange(HWND grid, int col, int row, int col2, int row2);

// Options.
BOOL SSGetBool(HWND grid, int option);
BOOL SSSetBool(HWND grid, int option, BOOL on);   // returns the previous value

// Counts.
int SSGetMaxCols(HWND grid);
int SSGetMaxRows(HWND grid);
BOOL SSSetMaxCols(HWND grid, int count);
BOOL SSSetMaxRows(HWND grid, int count);

// Cell types: the builders fill the record and return it (null for a null
// record); SSSetCellType assigns it.
SpreadCellType* SSSetTypeStaticText(SpreadCellType* type, long style);
SpreadCellType* SSSetTypeEdit(SpreadCellType* type, long style, int maxLength, int charSet, int charCase);
SpreadCellType* SSSetTypeInteger(SpreadCellType* type, long minimum, long maximum);
SpreadCellType* SSSetTypeButton(SpreadCellType* type, long style, const char* caption, HBITMAP picture,
                                HBITMAP pressedPicture, int buttonType, int shadowSize,
                                const SpreadButtonColors* colors);
SpreadCellType* SSSetTypeCheckBox(SpreadCellType* type, long style, const char* caption,
                                  HBITMAP normal, int normalKind, HBITMAP pressed, int pressedKind,
                                  HBITMAP focused, int focusedKind, HBITMAP focusedPressed, int focusedPressedKind,
                                  HBITMAP disabled, int disabledKind, HBITMAP disabledPressed,
                                  int disabledPressedKind);
// Items are TAB-separated.
SpreadCellType* SSSetTypeComboBoxEx(SpreadCellType* type, long style, const char* items, int visibleRows,
                                    int maxEditLength, int listWidth, HWND dropDown, BOOL autoSearch);
BOOL SSSetCellType(HWND grid, int col, int row, const SpreadCellType* type);
BOOL SSSetCellTypeRange(HWND grid, int col, int row, int col2, int row2, const SpreadCellType* type);
BOOL SSGetCellType(HWND grid, int col, int row, SpreadCellType* type);
// The code of the cell's type (kSpreadType*) without copying the type; -1
// when there is no such grid or cell.
int SSGetCellTypeCode(HWND grid, int col, int row);
// The caption of a button cell (NUL-terminated); returns its length.
int SSGetButtonText(HWND grid, int col, int row, char* buffer, int bufferSize = 256);

// Combo cells: the combo-box messages CB_* of WinTypes.h.
LRESULT SSComboBoxSendMessage(HWND grid, int col, int row, UINT msg, WPARAM wParam, LPARAM lParam);

// Colours: kSpreadColorKeep leaves a colour as it is.
BOOL SSSetColor(HWND grid, int col, int row, COLORREF back, COLORREF fore);
BOOL SSSetColorRange(HWND grid, int col, int row, int col2, int row2, COLORREF back, COLORREF fore);
// Either pointer may be null (that colour is not read).
BOOL SSGetColor(HWND grid, int col, int row, COLORREF* back, COLORREF* fore);
BOOL SSSetLockColor(HWND grid, COLORREF back, COLORREF fore);
BOOL SSGetLockColor(HWND grid, COLORREF* back, COLORREF* fore);

// Locks.
BOOL SSSetLock(HWND grid, int col, int row, BOOL lock);
BOOL SSSetLockRange(HWND grid, int col, int row, int col2, int row2, BOOL lock);
BOOL SSGetLock(HWND grid, int col, int row);

// Borders (type bits 1 left, 2 right, 4 top, 8 bottom, 16 outline) and font.
BOOL SSSetBorder(HWND grid, int col, int row, WORD type, WORD style, COLORREF color);
BOOL SSSetFont(HWND grid, int col, int row, HFONT font, BOOL redraw);

// Tags and user data.
BOOL SSSetCellTag(HWND grid, int col, int row, const char* tag);
int SSGetCellTag(HWND grid, int col, int row, char* buffer, int bufferSize = 256);
BOOL SSSetColUserData(HWND grid, int col, std::intptr_t value);
BOOL SSGetColUserData(HWND grid, int col, std::intptr_t* value);
BOOL SSSetRowUserData(HWND grid, int row, std::intptr_t value);
BOOL SSGetRowUserData(HWND grid, int row, std::intptr_t* value);

// Visibility and sizes.
BOOL SSShowCol(HWND grid, int col, BOOL show);
BOOL SSShowRow(HWND grid, int row, BOOL show);
BOOL SSIsColHidden(HWND grid, int col);
BOOL SSIsRowHidden(HWND grid, int row);
BOOL SSSetColWidthInPixels(HWND grid, int col, int width);
int SSGetColWidthInPixels(HWND grid, int col);     // -1 when the column does not exist
BOOL SSSetRowHeightInPixels(HWND grid, int row, int height);
int SSGetRowHeightInPixels(HWND grid, int row);    // -1 when the row does not exist

// Active cell and selection.
BOOL SSSetActiveCell(HWND grid, int col, int row);
// FALSE and -1, -1 when the grid has no active cell.
BOOL SSGetActiveCell(HWND grid, int* col, int* row);
BOOL SSSetSelectBlock(HWND grid, int col, int row, int col2, int row2);
// FALSE when no block is selected (the active cell alone is no block).
BOOL SSGetSelectBlock(HWND grid, SpreadCellCoord* first, SpreadCellCoord* second);
// Null and a count of 0 unless two or more blocks are selected; otherwise an
// array of SpreadCellRange from std::malloc, which the caller frees with
// SSFreeMultiSelBlocks.
HANDLE SSGetMultiSelBlocks(HWND grid, int* count);
void SSFreeMultiSelBlocks(HANDLE blocks);

// Edit mode.
BOOL SSSetEditMode(HWND grid, BOOL on);
BOOL SSGetEditMode(HWND grid);
BOOL SSReplaceSel(HWND grid, const char* text);

// Clipboard (SpreadClipboard.h).
BOOL SSClipboardCopy(HWND grid);
BOOL SSClipboardCut(HWND grid);
BOOL SSClipboardPaste(HWND grid);

// Ranges: contents with their cell formats.
BOOL SSCopyRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow);
BOOL SSMoveRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow);
BOOL SSSwapRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow);
BOOL SSInsRowRange(HWND grid, int col, int row, int col2, int row2);
BOOL SSDelRowRange(HWND grid, int col, int row, int col2, int row2);
BOOL SSInsColRange(HWND grid, int col, int row, int col2, int row2);
BOOL SSDelColRange(HWND grid, int col, int row, int col2, int row2);

// Sheets (1-based).
BOOL SSReset(HWND grid);
BOOL SSInsertSheets(HWND grid, int position, int count);
BOOL SSDeleteSheets(HWND grid, int position, int count);
int SSGetSheetCount(HWND grid);
BOOL SSSetSheet(HWND grid, int sheet);
int SSGetSheet(HWND grid);
BOOL SSSetActiveSheet(HWND grid, int sheet);
int SSGetActiveSheet(HWND grid);
BOOL SSSetSheetName(HWND grid, int sheet, const char* name);
int SSGetSheetName(HWND grid, int sheet, char* buffer, int bufferSize);

// Export. Text: every cell delimiter/column delimiter/row delimiter may be
// null (none; the row delimiter then is CR LF); flag 1 leaves out the header
// row and header column. Spreadsheets (XLSX, and the older XLS format of
// SSExportToExcelEx, which writes every sheet; platform/grid/XlsWriter.h):
// sheet 0 or -1 writes every sheet, the active sheet stays the active one,
// flag 32 writes texts that read as numbers as numbers. Every export replaces
// the file as a whole: a failure (FALSE) leaves an existing file as it was and
// no temporary file behind.
constexpr long kSpreadExportNoHeaders = 1;
constexpr long kSpreadExportNumbers = 32;
BOOL SSExportToTextFile(HWND grid, const char* path, const char* cellDelimiter, const char* colDelimiter,
                        const char* rowDelimiter, long flags, const char* logFile);
BOOL SSSaveExcel2007File(HWND grid, const char* path, int sheet, long flags, const char* logFile);
BOOL SSExportToExcelEx(HWND grid, const char* path, const char* sheetName, long flags, const char* logFile);
