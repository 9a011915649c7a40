/*
 * Adds entries to the run's operation log, one path for an element with a pending operation and
 * one for a power source about to switch. Both stamp the entry with g_currentStep as it stands, so
 * they have to run before the step moves on.
 */
#include "engine/operations/OperationLogging.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/Load.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "foundation/SpreadSheet.h"

namespace {
constexpr double kLoggedInterval = 0.01;
}

std::string FirstKindCellText(const CSymbolState& element, CSpreadSheet* grid) {
    if (element.cells.empty() || !HasGridWindow(grid)) return {};
    const CellKey& first = *element.cells.begin();
    return grid->GetCellText(first.KindColumn(), first.Row());
}

void LogSymbolOperation(RunState& state, CSpreadSheet* grid, CSymbolState& element) {
    std::string kindText;
    std::string operationText;
    if (!element.GetPendingOperationText(kindText, operationText)) return;
    // Must stay ahead of the page lookup below, which reads the first cell without checking again.
    if (element.cells.empty()) return;
    OperationLogEntry entry;
    entry.key = element.key;
    entry.operation = operationText;
    entry.kind = kindText.empty() ? FirstKindCellText(element, grid) : kindText;
    // A load is found again by its mode text: without a kind cell to read,
    // the text of its mode stands in.
    if (entry.kind.empty() && element.kind == kKindLoad)
        if (const auto* load = dynamic_cast<const CFuka*>(&element)) entry.kind = LoadStateText(load->mode);
    entry.step = static_cast<double>(g_currentStep);
    entry.interval = kLoggedInterval;
    // When no source owns the route, the page stays empty and the entry is still logged.
    if (const CDengen* source = state.SourceOfRoute(element.cells.begin()->route)) entry.page = source->name;
    state.operationLog.push_back(std::move(entry));
}

void LogSourceSwitch(RunState& state, const CDengen& source) {
    OperationLogEntry entry;
    // The source still holds its old state here, so the opposite is logged: on gives word 0, off
    // gives word 1. Called after the switch, this would log the wrong word.
    entry.operation = SourceStateWord(source.on ? 0 : 1);
    entry.page = source.name;
    entry.step = static_cast<double>(g_currentStep);
    entry.interval = kLoggedInterval;
    entry.kind = kPowerSourceKindText;
    state.operationLog.push_back(std::move(entry));
}
