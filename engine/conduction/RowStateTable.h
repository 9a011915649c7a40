#pragma once
// RowStateTable: the conduction bookkeeping of the running simulation.
//
// A route conducts when nothing on it is open. Rather than walk every route
// at every step, the table keeps per route the count of the elements that
// block it: contacts and actuators raise or lower the counts of their routes
// when they open or close, and after each step only the routes whose count
// was touched are looked at; those whose count reached or left 0 energise or
// release the coils, keep halves and loads on them. The elements of a route
// are energised when it conducts and the power source of its page is on.

#include "engine/conduction/ChangedRoutes.h"
#include "engine/conduction/FlatRouteRows.h"
#include "engine/elements/DisplayCellSet.h"

#include <cstdint>
#include <set>
#include <vector>

class CSpreadSheet;
class CSymbolState;
class CDengen;

// The route rows of the main window: one vector of elements per route
// (route r is grid row r + 2).
using RouteRows = std::vector<std::vector<CSymbolState*>>;

class RowStateTable {
public:
    RowStateTable() = default;
    ~RowStateTable() { DestroyRowStateTable(); }

    RowStateTable(const RowStateTable&) = delete;
    RowStateTable& operator=(const RowStateTable&) = delete;

    // Counts, per route, the elements that block it: every IO terminal; every
    // contact or terminal that is open; every actuator lying on routes (a
    // push button or limit switch drawn as a contact, a stand-alone breaker
    // auxiliary or alarm contact) that is open at rest. An element standing
    // twice on a route counts twice. The start counts become the previous and
    // the initial counts; the table keeps the rows and the sources (in page
    // order), which stay the caller's.
    void InitRowStateTable(const RouteRows& routeRows, const std::vector<CDengen*>& sources);
    // Frees the counts; the rows and the sources are the main window's.
    void DestroyRowStateTable();

    // One call per opening (increment) or closing (decrement) of an element:
    // the count of the route of every cell of the element goes up or down by
    // one, and the route is filed as changed.
    void IncrementGroupCounters(const DisplayCellSet& cells);
    void DecrementGroupCounters(const DisplayCellSet& cells);

    // The conduction pass that ends each step: every changed route, in
    // ascending order, whose conduction (count 0 or not) differs from the end
    // of the previous step is applied to its elements with its page's source
    // state; then the counts become the previous counts and no route is
    // changed any more.
    void ApplyConductionChanges(CSpreadSheet* grid);

    // Energises (sourceOn and count 0) or releases the coils, keep halves and
    // loads of the route whose state differs, each evaluated at once. An
    // element released by a route that stopped conducting stays fed while
    // any of its routes has a count of 0 (whatever that route's source).
    void ApplyStateToSymbolGroup(CSpreadSheet* grid, std::uint32_t route, bool sourceOn, std::int32_t count);
    // After a switch of the source: every route of its page whose count is 0
    // gets the source's state.
    void RedrawSourceRoutes(CSpreadSheet* grid, const CDengen& source);
    // When a coil or load is restored: every route of the element whose
    // conduction did not change since the end of the previous step is
    // redrawn with its page's source state; changed routes are left to the
    // conduction pass.
    void RefreshChangedGroups(const DisplayCellSet& cells, CSpreadSheet* grid);
    // Puts the route's state into its loads and plain coils without
    // evaluating anything: a fed load comes on (recorded at g_currentStep),
    // an unfed one stays as it is; a plain coil gets whether it is fed.
    void RedrawRoute(CSpreadSheet* grid, std::uint32_t route, bool sourceOn, std::int32_t count);

    // Before a button cell of the route is operated: false (after telling
    // the user) when the operation would energise both halves of a keep
    // relay; the caller then drops the operation.
    bool CheckOperateCell(CSpreadSheet* grid, std::uint32_t route, bool sourceOn);

    // The reset of the run: the start counts come back as the current and
    // the previous counts; the changed routes stay filed.
    void ResetToInitialCounts();

    // Whether the route conducts (its count is 0); false for a route the
    // table does not hold.
    bool Conducts(std::uint32_t route) const { return route < current.size() && current[route] == 0; }
    // The source of the route's page, or null.
    CDengen* PageSource(std::uint32_t route) const;
    // The state of the route's page source; false without one.
    bool PageSourceOn(std::uint32_t route) const;

    std::vector<std::int32_t> current;  // blocking count of each route
    std::vector<std::int32_t> previous; // counts at the end of the previous step
    std::vector<std::int32_t> initial;  // counts at start
    ChangedRoutes changed;              // routes touched since the last step
    FlatRouteRows routes;               // a copy of the rows; elements not owned
    std::vector<CDengen*> pages;        // sources in page order, not owned

private:
    void AddToCounts(const DisplayCellSet& cells, std::int32_t delta);

    // Index into pages of each route's page source; -1 when none holds it.
    std::vector<std::int32_t> pageOfRoute_;
};

// The table of the running simulation; null when no simulation runs.
extern RowStateTable* g_rowStateTable;

// The message shown when an operation would energise both halves of a keep
// relay at once.
extern const char kKeepBothHalvesMessage[];
