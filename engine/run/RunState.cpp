/*
 * Keeps the step bookkeeping of a run and owns its simulation objects. Step queries compare
 * g_currentStep with the end of stepHistory, and lookups by route answer null when nothing fits.
 * The destructor goes through DeleteSimulation, which empties what it deletes, so a second call
 * finds nothing left to delete; step history and stop points stay untouched by it.
 */
#include "engine/run/RunState.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"
#include "extraction/SortByRuns.h"

#include <algorithm>
#include <functional>
#include <vector>

RunState::RunState() { stopPoints.reserve(kStopPointGrowBy); }

RunState::~RunState() { DeleteSimulation(); }

ActiveElementSet& RunState::ActiveElements() {
    if (!active.Tracks(elements)) active.Track(elements);
    return active;
}

bool RunState::AtLatestStep() const { return g_currentStep == LatestStep(); }

std::uint32_t RunState::LatestStep() const {
    // The empty case is split off because size() - 1 would wrap around.
    return stepHistory.empty() ? 0u : static_cast<std::uint32_t>(stepHistory.size() - 1);
}

bool RunState::IsStopPoint(std::uint32_t step) const {
    return std::find(stopPoints.begin(), stopPoints.end(), static_cast<int>(step)) != stopPoints.end();
}

void RunState::AppendStopPoint(std::uint32_t step) {
    // Asks for room in blocks: a full list of 8 requests space for 16.
    if (stopPoints.size() == stopPoints.capacity()) stopPoints.reserve(stopPoints.size() + kStopPointGrowBy);
    stopPoints.push_back(static_cast<int>(step));
}

void RunState::RecordStopPoint(std::uint32_t step) {
    if (!IsStopPoint(step)) AppendStopPoint(step);
}

std::uint32_t RunState::NextStopPointAfter(std::uint32_t step) const {
    for (int s : stopPoints)
        if (s > static_cast<int>(step)) return static_cast<std::uint32_t>(s);
    // 0 is unambiguous, since no stop point 0 can follow an unsigned step. With stops 0, 1, 5,
    // step 1 gives 5 and step 5 gives 0.
    return 0;
}

CDengen* RunState::SourceOfRoute(std::int64_t route) const {
    if (route < 0) return nullptr;
    for (CDengen* source : sources)
        if (source && source->HoldsRoute(route)) return source;
    return nullptr;
}

CSymbolState* RunState::ElementAt(std::int64_t route, std::int64_t position) const {
    if (route < 0 || position < 0 || route >= static_cast<std::int64_t>(rows.size())) return nullptr;
    const auto& row = rows[static_cast<std::size_t>(route)];
    if (position >= static_cast<std::int64_t>(row.size())) return nullptr;
    return row[static_cast<std::size_t>(position)];
}

void RunState::DeleteSimulation() {
    active.Forget();
    elementIndex.Forget();
    if (rowStateTable) {
        // The global may already point to another run's table, which must stay set.
        if (g_rowStateTable == rowStateTable) g_rowStateTable = nullptr;
        delete rowStateTable;
        rowStateTable = nullptr;
    }
    // An element may stand in both lists and more than once in one: each
    // goes once, in the order the elements lie in memory.
    std::vector<CSymbolState*> owned;
    owned.reserve(linkedElements.size() + elements.size());
    for (auto* list : {&linkedElements, &elements}) {
        for (CSymbolState* element : *list)
            if (element) owned.push_back(element);
        list->clear();
    }
    // The lists come mostly in the order the elements were made, which is
    // mostly their order in memory: a few runs to merge.
    SortByRuns(owned, std::less<CSymbolState*>());
    // unique drops only neighbouring duplicates, so it relies on the sort; a pointer left twice
    // would be deleted twice.
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (CSymbolState* element : owned) delete element;
    for (CDengen* source : sources) delete source;
    sources.clear();
    rows.clear();
}
