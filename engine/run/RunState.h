#pragma once
// The state of one simulation run, as the main window holds it: the computed
// steps and their intervals, the stop points, the operation log, the queue of
// operation-file events still to replay, the run flags, and the elements,
// route rows and power sources the model build handed over.
//
// Steps are only ever appended at the latest step (the last entry of the
// step history); moving back and forth replays the elements' histories. The
// step shown is g_currentStep (engine/RunSteps.h).

#include "engine/conduction/RowStateTable.h"
#include "engine/operations/OperationLogEntry.h"
#include "engine/run/ActiveElementSet.h"
#include "engine/run/ElementIndex.h"
#include "ui/operationfile/OprEvent.h"

#include <cstdint>
#include <string>
#include <vector>

class CDengen;
class CSymbolState;
class ErrorMgr;

// Stop points grow in blocks of this many entries.
inline constexpr std::size_t kStopPointGrowBy = 8;

// How the last run ended: nothing was pending any more (stable), it paused
// before a longer delay or reached a stop point while replaying, the state
// pattern repeated (oscillation), or the watch stopped it.
enum class RunEnd { None, Stable, StopPoint, Oscillation, Watch };

struct RunState {
    RunState();
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // Entry i is the interval in seconds from step i - 1 to step i as it was
    // stepped (not rounded); entry 0 is 0. Its size is the number of steps
    // computed.
    std::vector<double> stepHistory{0.0};
    // Step indexes at which runs stopped, in the order appended; always
    // holds 0.
    std::vector<int> stopPoints{0};
    OperationLog operationLog;
    // Events of the operation file still to apply, front first.
    OprEventQueue eventQueue;
    // 1 while a run is in progress (closing is refused meanwhile).
    std::int32_t busy = 0;
    // Set after a step when the watch window reports a watched change.
    std::uint8_t watchStop = 0;
    // Mirrors the step-mode check box.
    std::uint8_t stepMode = 0;
    // Groups of operation-file events applied so far (each call of the next
    // event time applies at most one group); the oscillation check of a run
    // starts afresh after each.
    std::uint32_t appliedEventGroups = 0;
    // How the last run (Run, run until stable) ended.
    RunEnd lastRunEnd = RunEnd::None;

    // Per route row its elements in route order (grid row = index + 2).
    RouteRows rows;
    // Every distinct element standing in a row, in element order; owned.
    std::vector<CSymbolState*> elements;
    // Elements linked to shown ones but standing in no row; owned.
    std::vector<CSymbolState*> linkedElements;
    // One per page (tab), in page order; owned.
    std::vector<CDengen*> sources;
    // The conduction table of this simulation; owned, and g_rowStateTable
    // while it is set.
    RowStateTable* rowStateTable = nullptr;
    // The collector of operation-file errors (not owned); null: errors of
    // the replay are dropped.
    ErrorMgr* errors = nullptr;

    // The elements that can change at the next step; see ActiveElements.
    ActiveElementSet active;

    // The elements by symbol and by name (for the operation-file events).
    ElementIndex elementIndex;

    // The set of elements that can change, tracking `elements` (a list
    // changed since it was last tracked is tracked afresh, every element
    // marked).
    ActiveElementSet& ActiveElements();

    // The step shown is the latest computed one.
    bool AtLatestStep() const;
    // The index of the latest computed step.
    std::uint32_t LatestStep() const;
    bool IsStopPoint(std::uint32_t step) const;
    // Appends the step to the stop points.
    void AppendStopPoint(std::uint32_t step);
    // Appends the step unless it already is a stop point.
    void RecordStopPoint(std::uint32_t step);
    // The first stop point in the list that is greater than the step; 0
    // when none is.
    std::uint32_t NextStopPointAfter(std::uint32_t step) const;
    // The page source of a route (the first whose range holds it); null
    // when none holds it.
    CDengen* SourceOfRoute(std::int64_t route) const;
    // The element at a route position; null outside the rows.
    CSymbolState* ElementAt(std::int64_t route, std::int64_t position) const;

    // Deletes every element (each once), every source and the conduction
    // table (clearing g_rowStateTable when it is this one's); the lists are
    // emptied.
    void DeleteSimulation();
};
