/*
 * Turns a click on a button cell, an operate-menu command or an operation text into a request on
 * one element. The click and the menu both start from the grid's active cell: the row gives the
 * route, the column gives the place on it, and RunState::ElementAt gives the element. Both are
 * refused unless the latest step is shown and the grid has a window. Texts skip the grid position,
 * because their caller already holds the coil.
 */
#include "engine/operations/ElementOperations.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/Load.h"
#include "engine/elements/StateWords.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunState.h"
#include "engine/run/RunWindow.h"
#include "foundation/SpreadSheet.h"

#include "platform/os/OsString.h"

namespace {

struct MenuCode {
    int command;
    std::uint16_t code;
};

// Keep closed, keep open and restore each have two command ids that share one code. An id with no
// row here gives 0, which makes OnOperateMenu decline the command.
constexpr MenuCode kOperateMenu[] = {
    {runctl::kMenuKeepClosed, kOpKeepClosed},        {runctl::kMenuKeepClosed2, kOpKeepClosed},
    {runctl::kMenuKeepOpen, kOpKeepOpen},            {runctl::kMenuKeepOpen2, kOpKeepOpen},
    {runctl::kMenuRestore, kOpRestore},              {runctl::kMenuRestore2, kOpRestore},
    {runctl::kMenuEnergiseMark, kOpEnergiseMark},    {runctl::kMenuDeEnergiseMark, kOpDeEnergiseMark},
    {runctl::kMenuOvercurrent, kOpOvercurrentSet},
};

// The codes a text names for a coil's request.
std::uint16_t CoilCodeOfText(const std::string& text) {
    // The energise and de-energise marks are left out, so their texts give 0 and request nothing.
    for (std::uint16_t code : {kOpKeepClosed, kOpKeepOpen, kOpRestore, kOpOvercurrentSet, kOpOvercurrentReset})
        if (os::EqualsNoCase(text, OperationText(code))) return code;
    return 0;
}

} // namespace

std::uint16_t OperateMenuCode(int commandId) {
    for (const MenuCode& entry : kOperateMenu)
        if (entry.command == commandId) return entry.code;
    return 0;
}

bool OperationCodeFromText(CCoil& element, CSpreadSheet* grid, const std::string& text, bool kindColumn) {
    const std::uint16_t code = CoilCodeOfText(text);
    if (code == 0) return false;
    // True tells the caller only that the text named a code, not what the element made of the
    // request.
    element.RequestOperation(grid, code, kindColumn);
    return true;
}

bool OnStateCellClick(RunState& state, RunWindow& window) {
    CSpreadSheet* grid = window.MainGrid();
    if (!state.AtLatestStep() || !HasGridWindow(grid)) return false;
    const int col = grid->GetActiveCol();
    const int row = grid->GetActiveRow();
    if (GridCellType(grid, col, row) != kCellTypeButton) return false;

    window.UpdateCommandStates();

    // Two rows lie above the routes, so grid row 5 is route 3.
    const std::int64_t route = static_cast<std::int64_t>(row) - 2;
    if (CDengen* page = state.SourceOfRoute(route); page && g_rowStateTable) {
        // A refused click still counts as handled: it ends here with true, before any request is
        // made.
        if (!g_rowStateTable->CheckOperateCell(grid, static_cast<std::uint32_t>(route), page->on != 0)) {
            window.ClearMagentaHighlight();
            return true;
        }
    }

    if (col == kSourceCellColumn && row == kSourceCellRow) {
        const int tab = window.GetCurrentTab();
        // The tab number is used as an index into the sources, so both ends are checked and a null
        // entry is skipped.
        if (tab >= 0 && tab < static_cast<int>(state.sources.size()) && state.sources[static_cast<std::size_t>(tab)])
            state.sources[static_cast<std::size_t>(tab)]->RequestSourceSwitch(grid);
    } else if (col % 3 == 2 && row >= 2 && col / 3 >= 1) {
        // An element takes three columns, the first starting at column 3, and its button cell is
        // the last of them: column 8 gives 8 / 3 - 1 = 1, the second element of the route.
        CSymbolState* element = state.ElementAt(route, col / 3 - 1);
        if (element && element->kind == kKindButton)
            if (auto* button = dynamic_cast<CButtonCoil*>(element)) button->ApplyKeepTypeCellClick(grid);
    }
    return true;
}

bool OnOperateMenu(RunState& state, RunWindow& window, int commandId) {
    // Not const, because a coil whose op is already kOpOvercurrentSet (32) gets
    // kOpOvercurrentReset (64) instead.
    std::uint16_t code = OperateMenuCode(commandId);
    if (code == 0) return false;
    // The history is read-only: operations wait for the latest step.
    if (!state.AtLatestStep()) return false;
    CSpreadSheet* grid = window.MainGrid();
    if (!HasGridWindow(grid)) return false;
    // Unlike a click, a menu command works from any of the element's three columns: 6, 7 and 8 all
    // give group 2. Columns 0 to 2 give group 0 and hold no element.
    const int group = grid->GetActiveCol() / 3;
    const std::int64_t route = static_cast<std::int64_t>(grid->GetActiveRow()) - 2;
    if (group < 1) return false;
    CSymbolState* element = state.ElementAt(route, group - 1);
    if (!element) return false;

    bool taken = false;
    switch (element->kind) {
    case kKindContact:
        if (auto* contact = dynamic_cast<CCont*>(element)) {
            contact->RequestOperation(grid, code);
            taken = true;
        }
        break;
    case kKindLoad:
        if (auto* load = dynamic_cast<CFuka*>(element)) {
            load->RequestOperation(grid, code);
            taken = true;
        }
        break;
    case kKindCoil:
        if (auto* coil = dynamic_cast<CCoil*>(element)) {
            // A second overcurrent command resets the trip.
            if (code == kOpOvercurrentSet && coil->op == kOpOvercurrentSet) code = kOpOvercurrentReset;
            coil->RequestOperation(grid, code, false);
            taken = true;
        }
        break;
    case kKindButton:
        if (auto* button = dynamic_cast<CButtonCoil*>(element)) {
            button->RequestOperation(grid, code, false);
            taken = true;
        }
        break;
    default:
        break;
    }
    // Reached for kinds that take no operation too; only the early returns above leave the command
    // states as they were.
    window.UpdateCommandStates();
    return taken;
}
