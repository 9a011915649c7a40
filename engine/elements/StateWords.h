#pragma once
// The words the grid shows for element states, the operation codes that
// requests carry and histories record, their texts, and the colours and cell
// types the element painters use.

#include "platform/gui/WinTypes.h"

#include <cstdint>
#include <string>

// State codes and their words: 0 "OFF", 1 "ON", 2 "CLOSE", 3 "OPEN", 5 "TRIP";
// 4 and anything else have no word (an empty text).
constexpr int kStateOff = 0;
constexpr int kStateOn = 1;
constexpr int kStateClose = 2;
constexpr int kStateOpen = 3;
constexpr int kStateTrip = 5;
std::string StateWord(int code);

// Operation codes.
constexpr std::uint16_t kOpKeepClosed = 1;        // "CLOSEのまま維持"
constexpr std::uint16_t kOpKeepOpen = 2;          // "OPENのまま維持"
constexpr std::uint16_t kOpRestore = 4;           // "元に戻す"
constexpr std::uint16_t kOpEnergiseMark = 8;      // "通電" (contacts)
constexpr std::uint16_t kOpDeEnergiseMark = 16;   // "元に戻す(COIL)" (contacts)
constexpr std::uint16_t kOpOvercurrentSet = 32;   // "過電流(SET)"
constexpr std::uint16_t kOpOvercurrentReset = 64; // "過電流(RESET)"

// The text of an operation code; empty for a code without one.
std::string OperationText(std::uint16_t code);

// Background colours of the main grid.
constexpr COLORREF kColorRepeatedCell = 0xD3D3D3; // repeated cells; never overwritten by element painters
constexpr COLORREF kColorPending = 0x00FFFF;      // yellow: an operation is pending
constexpr COLORREF kColorWillChange = 0xFF00FF;   // magenta: changes before the next stop point
constexpr COLORREF kColorPlain = 0xFFFFFF;        // white
constexpr COLORREF kColorButtonRed = 255;         // face of a button whose change is pending

// Grid cell-type codes the painters test.
constexpr int kCellTypeButton = 10;
constexpr int kCellTypeCombo = 11;
// Combo-box cells of the main grid: style and visible rows.
constexpr long kComboCellStyle = 0x110002;
constexpr int kComboCellRows = 20;

// The seven load modes, as resource text numbers, by mode index. Mode 1 makes
// a load act as an open make contact, mode 2 as a closed break contact.
constexpr int kLoadModeCount = 7;
extern const unsigned kLoadModeTextIds[kLoadModeCount];

// The text of a load mode; empty for an index out of range.
std::string LoadStateText(int mode);
// The first mode whose text equals the text, ignoring case; -1 when none.
int FindStateTextIndex(const std::string& text);
