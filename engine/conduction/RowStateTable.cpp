/*
 * Turns the opening and closing of elements into energised or released coils and loads, through
 * one blocking count per route. InitRowStateTable must come first, since it sizes the count arrays
 * and finds the page source of each route. During a step the elements move the counts and file
 * their routes; ApplyConductionChanges then compares these with the counts of the previous step
 * and hands routes that flipped to ApplyStateToSymbolGroup. The redraw methods use the same counts
 * outside that pass, and CheckOperateCell only reads the rows.
 */
#include "engine/conduction/RowStateTable.h"

#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/ElementPrefetch.h"
#include "engine/elements/Load.h"
#include "engine/elements/StateWords.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/RunSteps.h"

#include "platform/gui/CommonDialogs.h"

#include <algorithm>
#include <optional>

RowStateTable* g_rowStateTable = nullptr;

const char kKeepBothHalvesMessage[] =
    "キープリレーの [SET] と [RESET] の両方に同時に通電しました。\n最初からシミュレーションをやり直してください。";

namespace {

// Whether the element blocks its routes from the start.
bool BlocksAtStart(CSymbolState* element) {
    // What falls through to the default does not block, and neither does a button that only drives
    // contacts elsewhere, as those contacts are counted where they stand.
    switch (element->kind) {
    case kKindIOTerm:
        return true;
    case kKindContact:
        return !element->GetState();
    case kKindButton: {
        const auto* button = dynamic_cast<const CButtonCoil*>(element);
        return button && button->IsOnRoute() && button->restOpen == 1;
    }
    default:
        return false;
    }
}

bool IsConducting(std::int32_t count) { return count == 0; }

} // namespace

void RowStateTable::InitRowStateTable(const RouteRows& routeRows, const std::vector<CDengen*>& sources) {
    routes.Assign(routeRows);
    pages = sources;
    current.assign(routes.size(), 0);
    // Goes by places on the route, not by distinct elements. AddToCounts moves a count by one per
    // cell, and both ways of counting must agree or the count would not come back to 0.
    for (std::size_t r = 0; r < routes.size(); ++r)
        for (CSymbolState* element : routes[r])
            if (element && BlocksAtStart(element)) ++current[r];
    previous = current;
    initial = current;
    changed.clear();

    // The page of a route is the first source whose range holds it.
    pageOfRoute_.assign(routes.size(), -1);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!pages[p]) continue;
        // Clamping keeps the range inside the table: with 10 routes, a source for 8 to 12 gets 8
        // and 9. In signed 64 bits an empty table gives a last route of -1, so the loop does not
        // run.
        const std::int64_t first = std::max<std::int64_t>(pages[p]->firstRoute, 0);
        const std::int64_t last = std::min<std::int64_t>(pages[p]->lastRoute, static_cast<std::int64_t>(routes.size()) - 1);
        // With ranges 0 to 3 and 3 to 5, route 3 keeps the first source, because its entry is no
        // longer negative when the second one comes.
        for (std::int64_t r = first; r <= last; ++r)
            if (pageOfRoute_[static_cast<std::size_t>(r)] < 0) pageOfRoute_[static_cast<std::size_t>(r)] = static_cast<std::int32_t>(p);
    }
}

void RowStateTable::DestroyRowStateTable() {
    current = {};
    previous = {};
    initial = {};
    changed = {};
    routes.Clear();
    pages = {};
    pageOfRoute_ = {};
}

void RowStateTable::AddToCounts(const DisplayCellSet& cells, std::int32_t delta) {
    for (const CellKey& cell : cells) {
        // Routes beyond the table are passed over, so that what is filed here is a valid index for
        // the conduction pass.
        if (cell.route >= current.size()) continue;
        current[cell.route] += delta;
        // Filed even if a later call undoes the change: a contact that opens and closes within one
        // step takes the count through 0, 1, 0, and the pass then finds nothing to apply.
        changed.insert(cell.route);
    }
}

void RowStateTable::IncrementGroupCounters(const DisplayCellSet& cells) { AddToCounts(cells, +1); }

void RowStateTable::DecrementGroupCounters(const DisplayCellSet& cells) { AddToCounts(cells, -1); }

CDengen* RowStateTable::PageSource(std::uint32_t route) const {
    if (route >= pageOfRoute_.size() || pageOfRoute_[route] < 0) return nullptr;
    return pages[static_cast<std::size_t>(pageOfRoute_[route])];
}

bool RowStateTable::PageSourceOn(std::uint32_t route) const {
    const CDengen* source = PageSource(route);
    return source && source->on != 0;
}

void RowStateTable::ApplyConductionChanges(CSpreadSheet* grid) {
    // Evaluating an element may touch further counts; a route filed after
    // the one being visited is visited in this pass as well (the set is
    // walked in order while it grows).
    changed.WalkGrowing([&](std::uint32_t route) {
        // Only a crossing of 0 matters: 2 to 1 leaves the route blocked and is skipped, 1 to 0
        // makes it conduct. The previous counts stay untouched until the walk ends, so the
        // comparison is with the end of the last step.
        if (IsConducting(current[route]) != IsConducting(previous[route]))
            ApplyStateToSymbolGroup(grid, route, PageSourceOn(route), current[route]);
    });
    // Counts only differ from the previous ones on routes filed as changed,
    // so copying those is copying them all.
    for (std::uint32_t route : changed.routes()) previous[route] = current[route];
    // Comes last because the copy above still reads the list of filed routes.
    changed.clear();
}

void RowStateTable::ApplyStateToSymbolGroup(CSpreadSheet* grid, std::uint32_t route, bool sourceOn,
                                            std::int32_t count) {
    if (route >= routes.size()) return;
    // Fixed on entry, while the check for other routes below reads the live counts, which
    // evaluations in this loop may move.
    const bool wanted = sourceOn && count == 0;
    const FlatRouteRows::Route elements = routes[route];
    PrefetchElements(elements);
    for (CSymbolState* element : elements) {
        if (!element || (element->kind & kKindMaskEnergised) == 0) continue;
        // Skipping elements that already have the wanted state keeps a route that is applied again
        // from evaluating them a second time.
        if ((element->GetState() != 0) == wanted) continue;
        // A coil on routes 3 and 7 stays on when route 3 goes to 1 while route 7 is at 0. When the
        // count is 0 and the source is off, this check is not made and the element is released.
        if (count != 0) {
            // Another conducting route still feeds it, whatever its source.
            bool fed = false;
            for (const CellKey& cell : element->cells)
                if (cell.route < current.size() && current[cell.route] == 0) {
                    fed = true;
                    break;
                }
            if (fed) continue;
        }
        element->MarkActive();
        element->SetState(wanted ? 1 : 0);
        element->Evaluate(grid);
    }
}

void RowStateTable::RedrawSourceRoutes(CSpreadSheet* grid, const CDengen& source) {
    const std::int64_t first = std::max<std::int64_t>(source.firstRoute, 0);
    const std::int64_t last = std::min<std::int64_t>(source.lastRoute, static_cast<std::int64_t>(current.size()) - 1);
    for (std::int64_t r = first; r <= last; ++r) {
        const auto route = static_cast<std::uint32_t>(r);
        // Blocked routes are left out because the source makes no difference to them: with a count
        // above 0 nothing is energised, whether it is on or off.
        if (current[route] == 0) ApplyStateToSymbolGroup(grid, route, source.on != 0, 0);
    }
}

void RowStateTable::RefreshChangedGroups(const DisplayCellSet& cells, CSpreadSheet* grid) {
    // The set is ordered by route: each route of the element once.
    bool first = true;
    std::uint32_t last = 0;
    for (const CellKey& cell : cells) {
        // The flag is needed because last starts at 0, which is also a valid route; without it an
        // element on route 0 would lose that route.
        if (!first && cell.route == last) continue;
        first = false;
        last = cell.route;
        if (cell.route >= current.size()) continue;
        if (IsConducting(current[cell.route]) == IsConducting(previous[cell.route]))
            RedrawRoute(grid, cell.route, PageSourceOn(cell.route), current[cell.route]);
    }
}

void RowStateTable::RedrawRoute(CSpreadSheet* grid, std::uint32_t route, bool sourceOn, std::int32_t count) {
    if (route >= routes.size()) return;
    const bool fed = sourceOn && count == 0;
    for (CSymbolState* element : routes[route]) {
        if (!element) continue;
        if (element->kind == kKindLoad) {
            if (!fed) continue;
            auto* load = dynamic_cast<CFuka*>(element);
            if (!load) continue;
            load->MarkActive();
            load->SetState(1);
            WriteTextToStateCells(load->cells, grid, StateWord(kStateOn));
            // Evaluate is not called on this path, so the history record and the phase are set
            // here by hand.
            AppendStepRecord(load->history,
                             LoadStepRecord{static_cast<std::uint8_t>(load->op != kOpRestore ? 1 : 0), 1, load->mode,
                                            g_currentStep});
            load->phase = kLoadIdleOn;
        } else if (element->kind == kKindCoil) {
            element->MarkActive();
            element->SetState(fed ? 1 : 0);
        }
    }
}

// For each keep coil on the clicked route, finds another row sharing an element with it and reads
// the buttons there. A closed button that is not on the clicked route, with the source on, is
// taken as the other half being energised, and the operation is refused.
bool RowStateTable::CheckOperateCell(CSpreadSheet*, std::uint32_t route, bool sourceOn) {
    if (route >= routes.size()) return true;
    const FlatRouteRows::Route clicked = routes[route];
    auto onClickedRoute = [&](const SymKey& key, bool buttonsOnly) {
        return std::any_of(clicked.begin(), clicked.end(), [&](const CSymbolState* e) {
            return e && e->key == key && (!buttonsOnly || e->kind == kKindButton);
        });
    };
    for (const CSymbolState* element : clicked) {
        if (!element || element->kind != kKindKeepCoil) continue;
        // The first other row that shares an element with the clicked route.
        std::optional<FlatRouteRows::Route> sharing;
        // Rows are matched by element key, not by pointer, so two different elements with equal
        // keys also make their rows count as sharing.
        for (std::size_t r = 0; r < routes.size() && !sharing; ++r) {
            if (r == route) continue;
            for (const CSymbolState* e : routes[r])
                if (e && onClickedRoute(e->key, false)) {
                    sharing = routes[r];
                    break;
                }
        }
        if (!sharing) continue;
        bool buttonOnBoth = false;
        for (CSymbolState* e : *sharing) {
            if (!e || e->kind != kKindButton) continue;
            if (onClickedRoute(e->key, true)) {
                buttonOnBoth = true;
                // A shared button does not end the reading: a closed button further along the row
                // that is missing from the clicked route still refuses the operation.
                continue;
            }
            if (e->GetState() && sourceOn) {
                AfxMessageBox(kKeepBothHalvesMessage, MB_OK);
                return false;
            }
        }
        if (buttonOnBoth) return true;
    }
    return true;
}

void RowStateTable::ResetToInitialCounts() {
    // With both arrays equal, routes still filed from before show no flip, so the next pass drops
    // them without evaluating anything unless their counts have moved since.
    current = initial;
    previous = initial;
}
