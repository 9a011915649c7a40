#pragma once
// A small circuit for the element tests: route rows over elements, the
// conduction table, one power source, and the step loop of a run (advance
// the elements that can change by the rounded interval, evaluate them in
// element order, commit the source's switch, then the conduction pass).
// Elements added after the start are tracked from the next step on. Optionally a main-grid page in
// the window-system stand-in, so that what the elements write can be read
// back cell by cell.

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/ButtonCoil.h"
#include "engine/elements/CellKey.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/ElementCells.h"
#include "engine/elements/KeepCoil.h"
#include "engine/elements/StateWords.h"
#include "engine/elements/SymbolState.h"
#include "engine/run/ActiveElementSet.h"
#include "engine/run/RunSteps.h"
#include "engine/time/Round2.h"
#include "foundation/ResourceText.h"
#include "foundation/SpreadSheet.h"

#include "platform/grid/Spread.h"
#include "platform/grid/SpreadGrid.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"

#include "step_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace enginetest {

// ---------------------------------------------------------------- main grid

constexpr UINT kGridPageTemplate = 9401;
constexpr int kGridId = 4810;

inline HINSTANCE GridPageModule() {
    HINSTANCE module = xq::gui::ResourceModuleNamed("engine-grid-test");
    if (!xq::gui::FindDialogTemplate(module, kGridPageTemplate)) {
        xq::gui::DialogTemplate t;
        t.id = kGridPageTemplate;
        t.caption = "simulation page";
        t.size = SIZE{640, 400};
        t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        xq::gui::DialogControl grid;
        grid.id = kGridId;
        grid.kind = xq::gui::ControlKind::Custom;
        grid.className = kSpreadControlClass;
        grid.rect = RECT{4, 4, 630, 390};
        grid.style = WS_GROUP;
        t.controls.push_back(grid);
        module->addDialog(t);
    }
    return module;
}

// A page holding a main grid of cols x rows cells.
class GridPage {
public:
    GridPage(int cols, int rows) {
        xq::gui::ResetWindowSystem();
        previousModule_ = AfxGetResourceHandle();
        AfxSetResourceHandle(GridPageModule());
        page_ = std::make_unique<CDialog>(kGridPageTemplate);
        EXPECT_TRUE(page_->Create(kGridPageTemplate, nullptr));
        grid = std::make_unique<CSpreadSheet>();
        EXPECT_TRUE(grid->AttachToDlgItem(page_.get(), kGridId));
        SSSetMaxCols(grid->GetSafeHwnd(), cols);
        SSSetMaxRows(grid->GetSafeHwnd(), rows);
    }
    ~GridPage() {
        grid.reset();
        page_.reset();
        AfxSetResourceHandle(previousModule_);
        xq::gui::ResetWindowSystem();
    }

    HWND hwnd() const { return grid->GetSafeHwnd(); }
    SpreadCellType Type(int col, int row) const {
        SpreadCellType type;
        SSGetCellType(hwnd(), col, row, &type);
        return type;
    }
    // What the cell shows: a button's caption, else the cell's text.
    std::string Shown(int col, int row) const {
        const SpreadCellType type = Type(col, row);
        if (type.Type == kSpreadTypeButton) return type.Caption;
        return grid->GetCellText(col, row);
    }
    // The face colour of a button cell; 0 when it has no colours of its own.
    COLORREF ButtonFace(int col, int row) const {
        const SpreadCellType type = Type(col, row);
        return type.HasColors ? type.Colors.Face : 0;
    }
    COLORREF Back(int col, int row) const { return grid->GetBackColor(col, row); }
    // The state, kind and name cells of an occurrence.
    std::string State(const CellKey& k) const { return Shown(k.StateColumn(), k.Row()); }
    std::string Kind(const CellKey& k) const { return Shown(k.KindColumn(), k.Row()); }
    COLORREF StateBack(const CellKey& k) const { return Back(k.StateColumn(), k.Row()); }
    COLORREF KindBack(const CellKey& k) const { return Back(k.KindColumn(), k.Row()); }
    COLORREF NameBack(const CellKey& k) const { return Back(k.NameColumn(), k.Row()); }

    std::unique_ptr<CSpreadSheet> grid;

private:
    std::unique_ptr<CDialog> page_;
    HINSTANCE previousModule_ = nullptr;
};

// ----------------------------------------------------------------- circuit

// One distinct symbol key per element (the keys are never compared here).
inline SymKey KeyOf(int n) {
    static std::vector<std::unique_ptr<std::string>> texts;
    texts.push_back(std::make_unique<std::string>("E" + std::to_string(n)));
    return SymKey{texts.back()->c_str(), texts.back()->c_str()};
}

class Circuit {
public:
    Circuit() {
        g_currentStep = 0;
        g_previousStep = 0;
        previousTable_ = g_rowStateTable;
    }
    ~Circuit() {
        g_rowStateTable = previousTable_;
        g_currentStep = 0;
        g_previousStep = 0;
    }
    Circuit(const Circuit&) = delete;
    Circuit& operator=(const Circuit&) = delete;

    // An element owned by the circuit, evaluated in the order of adding.
    template <class T, class... A>
    T* Add(const std::string& name, A&&... args) {
        auto element = std::make_unique<T>(name, KeyOf(static_cast<int>(owned_.size())), std::forward<A>(args)...);
        T* raw = element.get();
        elements.push_back(raw);
        owned_.push_back(std::move(element));
        return raw;
    }
    // A contact driven by the coil (and the RESET half of a keep relay).
    CCont* AddContact(const std::string& name, std::uint16_t form, CCoil* coil, CCoil* coil2 = nullptr) {
        CCont* contact = Add<CCont>(name, form);
        contact->coil = coil;
        contact->coil2 = coil2;
        if (coil) coil->contacts.push_back(contact);
        return contact;
    }
    // The next route row: each element gets the cell of its position in it.
    std::uint32_t Route(const std::vector<CSymbolState*>& row) {
        const auto route = static_cast<std::uint32_t>(rows.size());
        for (std::uint32_t g = 0; g < row.size(); ++g) row[g]->cells.insert(CellKey{g, route});
        rows.push_back(row);
        return route;
    }
    // Counts the blocking elements and makes the table the running one; the
    // source's page holds every route. The elements draw their labels and
    // initial states when there is a grid.
    void Start(CSpreadSheet* onGrid = nullptr) {
        grid = onGrid;
        source.firstRoute = 0;
        source.lastRoute = static_cast<std::int32_t>(rows.size()) - 1;
        source.name = "PS2 P-N";
        table.InitRowStateTable(rows, {&source});
        g_rowStateTable = &table;
        for (CSymbolState* e : elements) {
            e->WriteLabelCells(grid);
            e->ClearCells(grid);
        }
    }
    // Switches the source on: the request, then the step 1 s later.
    void PowerOn() {
        source.RequestSourceSwitch(grid);
        Step(NextEvent());
    }

    // The smallest positive time any element or the source asks for; -1
    // when nothing is pending.
    double NextEvent() {
        Track();
        return NextEventOf(active, source);
    }
    // One step of interval x.
    void Step(double x) {
        Track();
        AdvanceAll(active, source, x);
        EvaluateAll(active, source, grid);
        table.ApplyConductionChanges(grid);
        intervals.push_back(x);
        time += x;
    }
    // Steps to the next event; false when nothing is pending.
    bool StepToNext() {
        const double x = NextEvent();
        if (x <= 0) return false;
        Step(x);
        return true;
    }

    std::vector<CSymbolState*> elements;
    RouteRows rows;
    CDengen source;
    RowStateTable table;
    ActiveElementSet active;
    CSpreadSheet* grid = nullptr;
    std::vector<double> intervals{0.0};
    double time = 0.0;

private:
    void Track() {
        if (!active.Tracks(elements)) active.Track(elements);
    }

    std::vector<std::unique_ptr<CSymbolState>> owned_;
    RowStateTable* previousTable_ = nullptr;
};

// ------------------------------------------------------------------ traces

inline std::string Word(bool closedOrOn, bool contactWords) {
    if (contactWords) return closedOrOn ? "CLOSE" : "OPEN";
    return closedOrOn ? "ON" : "OFF";
}

inline std::string Fixed2(double t) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", t);
    return buffer;
}

// Rows of a trace, one per step, joined by new lines.
class Trace {
public:
    void Row(const std::string& row) { text_ += row + "\n"; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Joins expected rows for comparison with a Trace.
inline std::string Rows(const std::vector<std::string>& rows) {
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

} // namespace enginetest
