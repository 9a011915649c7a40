#pragma once
// Switches the main grid's redraw off for the time of a scope and gives the
// saved redraw flag back on every way out of it.

class CSpreadSheet;

class GridRedrawScope {
public:
    explicit GridRedrawScope(CSpreadSheet* grid);
    ~GridRedrawScope();
    GridRedrawScope(const GridRedrawScope&) = delete;
    GridRedrawScope& operator=(const GridRedrawScope&) = delete;

private:
    CSpreadSheet* grid_ = nullptr; // null: the grid has no window
    bool saved_ = true;
};
