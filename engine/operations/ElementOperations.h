#pragma once
// The user's operations on single elements: a click on a button cell of the
// main grid (a push button, limit switch or the power-source cell) and the
// operate entries of the grid's menus. Operations are accepted only while
// the latest computed step is shown; run control then advances time.

#include <cstdint>
#include <string>

class CCoil;
class CSpreadSheet;
class RunWindow;
struct RunState;

// Operate-menu command ids.
namespace runctl {
inline constexpr int kMenuKeepClosed = 40386;
inline constexpr int kMenuKeepClosed2 = 40387;
inline constexpr int kMenuKeepOpen = 40388;
inline constexpr int kMenuKeepOpen2 = 40389;
inline constexpr int kMenuRestore = 40390;
inline constexpr int kMenuRestore2 = 40391;
inline constexpr int kMenuEnergiseMark = 40592;
inline constexpr int kMenuDeEnergiseMark = 40593;
inline constexpr int kMenuOvercurrent = 40594;
} // namespace runctl

// The operation code of an operate-menu command; 0 for an id not in the
// table.
std::uint16_t OperateMenuCode(int commandId);

// "CLOSEのまま維持" 1, "OPENのまま維持" 2, "元に戻す" 4, "過電流(SET)" 32,
// "過電流(RESET)" 64 (ignoring case) become a request of the coil; any
// other text does nothing. False when nothing was requested.
bool OperationCodeFromText(CCoil& element, CSpreadSheet* grid, const std::string& text, bool kindColumn);

// The grid's cell click: handled when the latest step is shown and the
// active cell is a button cell. A click that would energise both halves of
// a keep relay is dropped; the source cell requests (or withdraws) a switch
// of the selected page's source; a button element's cell is clicked.
bool OnStateCellClick(RunState& state, RunWindow& window);

// An operate-menu command on the element under the active cell: contacts,
// loads, coils and buttons get the request (a second overcurrent command on
// a coil resets it). Nothing happens while an earlier step is shown. True
// when an element took the request.
bool OnOperateMenu(RunState& state, RunWindow& window, int commandId);
