#pragma once
// A simulation as the main window holds it, without the window: a run state
// over hand-wired elements, route rows and power sources, and a stand-in of
// the window that records what run control asks of it. Optionally a main
// grid (enginetest::GridPage) for the cell clicks and the kind cells.

#include "element_circuit.h"

#include "engine/conduction/RowStateTable.h"
#include "engine/elements/ButtonCoil.h"
#include "engine/elements/Coil.h"
#include "engine/elements/Contact.h"
#include "engine/elements/Dengen.h"
#include "engine/elements/Load.h"
#include "engine/run/RunState.h"
#include "engine/run/RunSteps.h"
#include "engine/run/RunWindow.h"
#include "engine/run/SymbolSnapshot.h"
#include "extraction/ExtractionStore.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runtest {

class TestRunWindow : public RunWindow {
public:
    CSpreadSheet* MainGrid() override { return grid; }
    void EnableControl(int id, bool enable) override { enabled[id] = enable; }
    bool IsControlEnabled(int id) override {
        auto it = enabled.find(id);
        return it == enabled.end() ? false : it->second;
    }
    void SetControlText(int id, const std::string& text) override { texts[id] = text; }
    HWND WindowHandle() override { return hwnd; }
    std::string WindowTitle() override { return "simulator"; }
    std::string DrawingFolder() override { return folder; }
    int GetCurrentTab() override { return tab; }
    void ClearMagentaHighlight() override { ++magentaClears; }
    bool WatchWindowStopsRun() override {
        stepSnapshots.push_back(TakeSymbolSnapshot(*elements));
        return watchHitAtStep != 0 && g_currentStep >= watchHitAtStep;
    }
    void EmptyWatchList() override { ++watchListEmptied; }
    void NotifyAddinToolOfStates(std::uint32_t from, std::uint32_t to) override { moves.emplace_back(from, to); }
    void RequestClose() override { ++closeRequests; }

    CSpreadSheet* grid = nullptr;
    HWND hwnd = nullptr;
    std::string folder;
    int tab = 0;
    std::map<int, bool> enabled;
    std::map<int, std::string> texts;
    int magentaClears = 0;
    int watchListEmptied = 0;
    int closeRequests = 0;
    // The watch window stops the run from this step on (0: never).
    std::uint32_t watchHitAtStep = 0;
    // The pattern of the elements after every step taken.
    std::vector<SymbolSnapshot> stepSnapshots;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> moves;
    const std::vector<CSymbolState*>* elements = nullptr;
};

// One distinct key per element; with a store (SetStore) the keys are the
// store's, in the drawing "<folder>/sheet1.dwg", so that operation files
// name them by drawing and handle.
class Simulation {
public:
    Simulation() {
        g_currentStep = 0;
        g_previousStep = 0;
        previousTable_ = g_rowStateTable;
        window.elements = &state.elements;
    }
    ~Simulation() {
        state.DeleteSimulation();
        g_rowStateTable = previousTable_;
        g_currentStep = 0;
        g_previousStep = 0;
    }
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Keys come from this store (the caller owns it) in this drawing.
    void UseStore(CCadHelper* store, std::string drawingPath) {
        store_ = store;
        drawingPath_ = std::move(drawingPath);
    }

    template <class T, class... A>
    T* Add(const std::string& name, A&&... args) {
        T* element = new T(name, NextKey(name), std::forward<A>(args)...);
        state.elements.push_back(element);
        return element;
    }
    CCont* AddContact(const std::string& name, std::uint16_t form, CCoil* coil, double onDelay = 0, double offDelay = 0) {
        CCont* contact = Add<CCont>(name, form);
        contact->coil = coil;
        contact->onDelay = onDelay;
        contact->offDelay = offDelay;
        if (coil) coil->contacts.push_back(contact);
        return contact;
    }
    std::uint32_t Route(const std::vector<CSymbolState*>& row) {
        const auto route = static_cast<std::uint32_t>(state.rows.size());
        for (std::uint32_t g = 0; g < row.size(); ++g) row[g]->cells.insert(CellKey{g, route});
        state.rows.push_back(row);
        return route;
    }
    // A source whose page holds the routes first..last.
    CDengen* AddSource(const std::string& name, std::int32_t first, std::int32_t last) {
        auto* source = new CDengen;
        source->name = name;
        source->firstRoute = first;
        source->lastRoute = last;
        state.sources.push_back(source);
        return source;
    }
    // Counts the blocking elements; the elements draw their labels and
    // initial states when there is a grid.
    void Start(CSpreadSheet* grid = nullptr) {
        window.grid = grid;
        if (state.sources.empty()) AddSource("PS2 P-N", 0, static_cast<std::int32_t>(state.rows.size()) - 1);
        state.rowStateTable = new RowStateTable;
        state.rowStateTable->InitRowStateTable(state.rows, state.sources);
        g_rowStateTable = state.rowStateTable;
        for (CSymbolState* e : state.elements) {
            e->WriteLabelCells(grid);
            e->ClearCells(grid);
        }
        if (grid) state.sources.front()->RedrawSourceCell(grid);
    }

    double Time() const { return ElapsedTimeAtStep(state.stepHistory, g_currentStep); }
    double LatestTime() const { return ElapsedTimeAtStep(state.stepHistory, state.LatestStep()); }

    RunState state;
    TestRunWindow window;

private:
    SymKey NextKey(const std::string& name) {
        const std::string handle = "H" + std::to_string(++count_);
        if (store_) {
            SymKey key = store_->MakeSymKey(drawingPath_, handle);
            store_->deviceNameParts[key] = DeviceNameParts{"", "", name, ""};
            return key;
        }
        return enginetest::KeyOf(count_);
    }

    CCadHelper* store_ = nullptr;
    std::string drawingPath_;
    int count_ = 0;
    RowStateTable* previousTable_ = nullptr;
};

} // namespace runtest
