#pragma once
// The through-pin commands of the current drawing:
//
// - AddPinThru (WELKO_TORVIK_ADDPINTHRU): the user picks one symbol and then,
//   pair after pair, two of its pins (a symbol of pins) or two terminals of
//   its unit (a unit of terminal symbols); each link shows as a line on
//   "PIN_THRU_PATH" while the user picks; at the end the lines go and the
//   pairs are written into the symbol's "PIN_THRU" attribute.
// - DrawPinThru (WELKO_TORVIK_DRAWPINTHRU): one line per pair of every symbol
//   of the model space on "PIN_THRU_PATH", from "TvkPinThru.ini" and from the
//   attributes, and how many lines were drawn.
// - ClearPinThru (WELKO_TORVIK_CLEARPINTHRU): erases everything on
//   "PIN_THRU_PATH".
//
// Layers that are locked are unlocked for the time of a command and locked
// again after it.

#include "platform/cad/db/XqDbApi.h"

#include <string>
#include <vector>

// Messages (strings of the product's resource module).
constexpr unsigned kMsgPickFirstTerminal = 8326;    // prompt, %1 = NAME
constexpr unsigned kMsgNotATerminal = 8327;
constexpr unsigned kMsgTerminalOfOtherDevice = 8328; // %1 = NAME; also the next prompt
constexpr unsigned kMsgPickSecondTerminal = 8329;   // prompt, %1 = NAME
constexpr unsigned kMsgSamePinAgain = 8330;
constexpr unsigned kMsgPickFirstPin = 8331;         // prompt, %1 = NAME
constexpr unsigned kMsgNoPinThere = 8332;           // %1 = NAME
constexpr unsigned kMsgPickSecondPin = 8333;        // prompt, %1 = NAME
constexpr unsigned kMsgPickSymbol = 8334;           // prompt
constexpr unsigned kMsgNotABlockReference = 8335;
constexpr unsigned kMsgPinThruWritten = 8336;       // %1 = NAME
constexpr unsigned kMsgLinesDrawn = 8337;           // %d = the number of lines
constexpr unsigned kMsgNoLineDrawn = 8338;
constexpr unsigned kMsgNothingToClear = 8339;
constexpr unsigned kMsgLinesCleared = 8340;
constexpr unsigned kMsgPinSideNotUnique = 8341;     // %1 = the pin's name
constexpr unsigned kMsgTerminalTextNotPairable = 8342;
constexpr unsigned kMsgPinThruNotWritten = 8343;    // %1 = NAME

void AddPinThru();
void DrawPinThru();
void ClearPinThru();

// The entries of [Symbol] of "TvkPinThru.ini" in the folder of the product's
// folder list "MERIX-TORVIK": block names and their texts with the
// characters "(" and ")" trimmed from both ends. False when the list, its
// folder, the file or the section is missing.
bool ReadPinThruSymbols(int& count, std::vector<std::string>& blockNames, std::vector<std::string>& texts);
