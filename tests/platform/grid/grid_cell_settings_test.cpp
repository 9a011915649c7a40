// A cell's own settings against the settings of the whole grid, a column
// and a row made before and after them, and what copies and moves of cells
// carry.

#include "GridFixture.h"

#include <functional>

namespace {

// One of the five settings a cell can carry, written and read through the
// grid's model; values 1 and 2 stand for two distinct settings.
struct SettingCase {
    const char* name;
    std::function<void(SpreadGrid&, int col, int row, int value)> set;
    std::function<int(const SpreadGrid&, int col, int row)> get;   // 0: the default
};

SpreadCellType TypeOf(int value) {
    SpreadCellType t;
    t.Type = value == 1 ? kSpreadTypeInteger : kSpreadTypeStaticText;
    return t;
}

const SettingCase kSettings[] = {
    {"back", [](SpreadGrid& g, int c, int r, int v) { g.SetColor(c, r, 0x100u * v, kSpreadColorKeep); },
     [](const SpreadGrid& g, int c, int r) {
         const COLORREF b = g.Colors(c, r).first;
         return b == kSpreadDefaultBack ? 0 : static_cast<int>(b / 0x100u);
     }},
    {"fore", [](SpreadGrid& g, int c, int r, int v) { g.SetColor(c, r, kSpreadColorKeep, 0x10u * v); },
     [](const SpreadGrid& g, int c, int r) { return static_cast<int>(g.Colors(c, r).second / 0x10u); }},
    {"type", [](SpreadGrid& g, int c, int r, int v) { g.SetCellType(c, r, TypeOf(v)); },
     [](const SpreadGrid& g, int c, int r) {
         const int t = g.TypeAt(c, r).Type;
         return t == kSpreadTypeInteger ? 1 : t == kSpreadTypeStaticText ? 2 : 0;
     }},
    {"lock", [](SpreadGrid& g, int c, int r, int v) { g.SetLock(c, r, v == 1); },
     [](const SpreadGrid& g, int c, int r) { return g.Locked(c, r) ? 1 : 2; }},
    {"border", [](SpreadGrid& g, int c, int r, int v) { g.SetBorder(c, r, SpreadBorder{static_cast<WORD>(v), 0, 0}); },
     [](const SpreadGrid& g, int c, int r) { return static_cast<int>(g.Format(c, r).border.type); }},
};

class CellSettingCases : public GridTest, public ::testing::WithParamInterface<int> {
protected:
    const SettingCase& S() const { return kSettings[GetParam()]; }
};

}  // namespace

TEST_P(CellSettingCases, LatestOfCellRowColumnAndGridWins) {
    const SettingCase& s = S();
    SpreadGrid& g = *grid;
    s.set(g, 4, 5, 1);                       // the cell
    s.set(g, -1, 5, 2);                      // its row, later
    EXPECT_EQ(s.get(g, 4, 5), 2) << s.name << ": the later row setting covers the cell";
    s.set(g, 4, 5, 1);
    EXPECT_EQ(s.get(g, 4, 5), 1) << s.name << ": the cell set again after its row";
    EXPECT_EQ(s.get(g, 3, 5), 2) << s.name << ": its neighbour keeps the row's";
    s.set(g, 4, -1, 2);                      // its column, later
    EXPECT_EQ(s.get(g, 4, 5), 2) << s.name;
    s.set(g, 4, 6, 1);                       // another cell of the column
    s.set(g, 5, 5, 1);                       // another cell of the row
    s.set(g, 4, -1, 2);
    EXPECT_EQ(s.get(g, 4, 6), 2) << s.name << ": the column covers every row";
    EXPECT_EQ(s.get(g, 5, 5), 1) << s.name << ": a column setting leaves other columns";
    s.set(g, -1, 6, 1);
    EXPECT_EQ(s.get(g, 5, 5), 1) << s.name << ": a row setting leaves other rows";
    s.set(g, -1, -1, 2);                     // the whole grid, last
    for (int r = 0; r <= g.MaxRows(); ++r)
        for (int c = 0; c <= g.MaxCols(); ++c) ASSERT_EQ(s.get(g, c, r), 2) << s.name << " " << c << "," << r;
    s.set(g, 5, 5, 1);
    EXPECT_EQ(s.get(g, 5, 5), 1) << s.name << ": a cell set after the whole grid";
}

TEST_P(CellSettingCases, ALineSettingLeavesTheCellsOtherSettings) {
    const SettingCase& s = S();
    SpreadGrid& g = *grid;
    for (const SettingCase& other : kSettings) other.set(g, 3, 3, 1);
    s.set(g, -1, 3, 2);
    s.set(g, 3, -1, 2);
    for (const SettingCase& other : kSettings)
        EXPECT_EQ(other.get(g, 3, 3), &other == &s ? 2 : 1) << s.name << " covered, " << other.name << " read";
}

TEST_P(CellSettingCases, CopiesCarryTheSettingInForceNotACoveredOne) {
    const SettingCase& s = S();
    SpreadGrid& g = *grid;
    s.set(g, 2, 2, 1);
    s.set(g, -1, 2, 2);       // covers the cell's own setting
    SSSetData(hwnd, 2, 2, "x");
    ASSERT_TRUE(SSCopyRange(hwnd, 2, 2, 2, 2, 6, 7));
    EXPECT_EQ(Text(6, 7), "x");
    EXPECT_EQ(s.get(g, 6, 7), 2) << s.name;
    s.set(g, -1, 7, 1);       // the copy's own settings give way to a later row
    EXPECT_EQ(s.get(g, 6, 7), 1) << s.name;
    s.set(g, 8, 8, 1);
    ASSERT_TRUE(SSMoveRange(hwnd, 8, 8, 8, 8, 9, 9));
    EXPECT_EQ(s.get(g, 9, 9), 1) << s.name << ": moved with the cell";
    EXPECT_EQ(s.get(g, 8, 8), s.get(g, 7, 8)) << s.name << ": the place left holds nothing of its own";
}

INSTANTIATE_TEST_SUITE_P(Settings, CellSettingCases, ::testing::Range(0, 5));

TEST_F(GridTest, ACoveredSettingStillCountsAsSomethingTheCellHolds) {
    // A cell that holds anything follows its text when it becomes a combo
    // box, even when all it holds is a setting a later row setting covers.
    SpreadCellType combo;
    combo.Type = kSpreadTypeComboBox;
    combo.Items = {"", "a"};
    grid->SetLock(2, 3, true);
    grid->SetLock(-1, 3, false);
    ASSERT_TRUE(grid->SetCellType(2, 3, combo));
    EXPECT_EQ(grid->ComboIndex(2, 3), 0) << "its empty text is the empty item";
    EXPECT_EQ(grid->ComboIndex(2, 4), -1) << "a cell that never held anything";
}

TEST_F(GridTest, TagsAreCopiedApartAndAnEmptyTagClears) {
    char buf[64];
    SSSetCellTag(hwnd, 1, 1, "first");
    ASSERT_TRUE(SSCopyRange(hwnd, 1, 1, 1, 1, 3, 3));
    SSSetCellTag(hwnd, 1, 1, "changed");
    SSGetCellTag(hwnd, 3, 3, buf, 64);
    EXPECT_STREQ(buf, "first") << "the copy keeps its own text";
    ASSERT_TRUE(SSSwapRange(hwnd, 1, 1, 1, 1, 3, 3));
    SSGetCellTag(hwnd, 1, 1, buf, 64);
    EXPECT_STREQ(buf, "first");
    SSGetCellTag(hwnd, 3, 3, buf, 64);
    EXPECT_STREQ(buf, "changed");
    SSSetCellTag(hwnd, 3, 3, "");
    EXPECT_EQ(SSGetCellTag(hwnd, 3, 3, buf, 64), 0);
    EXPECT_STREQ(buf, "");
    SSSetCellTag(hwnd, 4, 4, "late");
    SSSetCellTag(hwnd, 4, 4, "later");
    SSGetCellTag(hwnd, 4, 4, buf, 64);
    EXPECT_STREQ(buf, "later");
}

TEST_F(GridTest, ATagAndAnOwnBorderStayApartInOneCell) {
    // The tag and the cell's own border are held in one record beside the
    // cell: clearing or changing one must leave the other, and copies carry
    // both apart from the original.
    const SpreadBorder thick{0x1F, 2, 0x00FF00};
    ASSERT_TRUE(grid->SetTag(2, 2, "t"));
    ASSERT_TRUE(grid->SetBorder(2, 2, thick));
    ASSERT_TRUE(grid->SetTag(2, 2, ""));
    EXPECT_EQ(grid->Format(2, 2).border, thick) << "an empty tag leaves the border";
    ASSERT_TRUE(grid->SetTag(2, 2, "again"));
    ASSERT_TRUE(grid->SetBorder(2, 2, SpreadBorder{}));
    EXPECT_EQ(grid->Tag(2, 2), "again") << "a default border leaves the tag";
    ASSERT_TRUE(grid->SetBorder(2, 2, thick));
    ASSERT_TRUE(grid->CopyRange({2, 2, 2, 2}, 5, 5, false));
    ASSERT_TRUE(grid->SetTag(2, 2, "changed"));
    ASSERT_TRUE(grid->SetBorder(2, 2, SpreadBorder{4, 0, 0}));
    EXPECT_EQ(grid->Tag(5, 5), "again");
    EXPECT_EQ(grid->Format(5, 5).border, thick);
    EXPECT_EQ(grid->Format(2, 2).border, (SpreadBorder{4, 0, 0}));
    // A border only ever set to the default still counts as held by the cell.
    ASSERT_TRUE(grid->SetBorder(3, 7, SpreadBorder{}));
    SpreadCellType combo;
    combo.Type = kSpreadTypeComboBox;
    combo.Items = {"", "a"};
    ASSERT_TRUE(grid->SetCellType(-1, 7, combo));
    EXPECT_EQ(grid->ComboIndex(3, 7), 0);
    EXPECT_EQ(grid->ComboIndex(4, 7), -1);
}

TEST_F(GridTest, LocksByTypeMatchLockingEachCell) {
    // One sweep must lock exactly as SetLock on each cell would: by the type
    // in force (the cell's own, else the latest of its row's and column's),
    // over columns 1..lastCol only, rows never written included.
    HWND other = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4712));
    SpreadGrid& each = CreateSpreadGrid(other);
    SpreadCellType button;
    button.Type = kSpreadTypeButton;
    SpreadCellType combo;
    combo.Type = kSpreadTypeComboBox;
    for (SpreadGrid* g : {grid, &each}) {
        g->SetMaxCols(6);
        g->SetMaxRows(8);
        g->SetCellType(2, 2, button);
        g->SetCellType(-1, 3, combo);     // a row
        g->SetCellType(4, -1, button);    // a column, after the row
        g->SetCellType(4, 5, combo);      // a cell's own over its column
        g->SetText(1, 6, "x");
        g->SetLock(6, -1, false);         // column 6 stays outside the sweep
    }
    const auto locked = [](int type) { return !(type == kSpreadTypeButton || type == kSpreadTypeComboBox); };
    grid->SetLockByType(5, locked);
    for (int r = 1; r <= 8; ++r)
        for (int c = 1; c <= 5; ++c) each.SetLock(c, r, locked(each.TypeAt(c, r).Type));
    for (int r = 0; r <= 8; ++r)
        for (int c = 0; c <= 6; ++c)
            EXPECT_EQ(grid->Locked(c, r), each.Locked(c, r)) << "cell " << c << "," << r;
    EXPECT_FALSE(grid->Locked(2, 2));
    EXPECT_FALSE(grid->Locked(1, 3));
    EXPECT_FALSE(grid->Locked(4, 4));
    EXPECT_TRUE(grid->Locked(1, 8));
    // A later column setting covers what the sweep set, as it would a cell's own.
    grid->SetLock(1, -1, false);
    EXPECT_FALSE(grid->Locked(1, 8));
    grid->SetLockByType(99, locked);   // clipped to the columns there are
    EXPECT_TRUE(grid->Locked(6, 1));
    DestroySpreadGrid(other);
}

TEST_F(GridTest, ARowWalkGivesWhatTheCellLookUpsGive) {
    // Colours and types set on cells, rows, columns and the grid in turn,
    // texts in some cells, rows never written: the walk gives each cell's
    // colour, text and type as BackColor, Text and TypeAt do, from the first
    // column asked for to the last, and stops where the visit says so.
    SpreadCellType button;
    button.Type = kSpreadTypeButton;
    button.Caption = "OFF";
    SpreadCellType combo;
    combo.Type = kSpreadTypeComboBox;
    grid->SetMaxCols(7);
    grid->SetMaxRows(6);
    grid->SetColor(-1, -1, 0x111111, kSpreadColorKeep);
    grid->SetColor(3, 2, 0x808080, kSpreadColorKeep);
    grid->SetColor(-1, 4, 0x222222, kSpreadColorKeep);
    grid->SetColor(5, -1, 0x333333, kSpreadColorKeep); // a column, after the row
    grid->SetCellType(2, 2, button);
    grid->SetCellType(-1, 3, combo);
    grid->SetCellType(6, -1, button);
    grid->SetText(1, 2, "a");
    grid->SetText(4, 4, "b");
    grid->SetText(7, 0, "header");
    for (int r = 0; r <= 6; ++r)
        for (int first : {0, 1, 3, 7, 8}) {
            std::vector<int> cols;
            grid->VisitRow(r, first, [&](int c, COLORREF back, std::string_view text, const SpreadCellType& type) {
                cols.push_back(c);
                EXPECT_EQ(back, grid->BackColor(c, r)) << c << "," << r;
                EXPECT_EQ(text, grid->Text(c, r)) << c << "," << r;
                EXPECT_EQ(&type, &grid->TypeAt(c, r)) << c << "," << r;
                return true;
            });
            std::vector<int> expected;
            for (int c = first; c <= 7; ++c) expected.push_back(c);
            EXPECT_EQ(cols, expected) << "row " << r << " from " << first;
        }
    std::vector<int> seen;
    grid->VisitRow(2, 1, [&](int c, COLORREF back, std::string_view, const SpreadCellType&) {
        seen.push_back(c);
        return back != 0x808080;
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    grid->VisitRow(7, 1, [&](int, COLORREF, std::string_view, const SpreadCellType&) {
        ADD_FAILURE() << "no row 7";
        return true;
    });
}

TEST_F(GridTest, CellTypesStayApartThroughTheRecentTypesAndAReset) {
    // More distinct types than the grid compares first, given in turns and
    // again: each cell must keep its own, those that differ only in an item,
    // a caption or a picture included; after a reset no type of before is
    // handed out.
    grid->SetMaxCols(8);
    grid->SetMaxRows(4);
    std::vector<SpreadCellType> types(7);
    types[0].Type = kSpreadTypeButton;
    types[0].Caption = "ON";
    types[1].Type = kSpreadTypeButton;
    types[1].Caption = "OFF";
    types[2].Type = kSpreadTypeComboBox;
    types[2].Items = {"a", "b"};
    types[3].Type = kSpreadTypeComboBox;
    types[3].Items = {"a", "c"};
    types[4].Type = kSpreadTypeCheckBox;
    types[4].Pictures[1] = reinterpret_cast<HBITMAP>(static_cast<std::uintptr_t>(0x10));
    types[5].Type = kSpreadTypeCheckBox;
    types[6].Type = kSpreadTypeEdit;
    types[6].MaxLength = 64;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 7; ++i) ASSERT_TRUE(grid->SetCellType(1 + i, 1 + round, types[(i + round) % 7]));
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(grid->TypeAt(1 + i, 1 + round), types[(i + round) % 7]) << "cell " << 1 + i << "," << 1 + round;
    grid->Reset();
    grid->SetMaxCols(3);
    ASSERT_TRUE(grid->SetCellType(2, 2, types[3]));
    EXPECT_EQ(grid->TypeAt(2, 2), types[3]);
    EXPECT_EQ(grid->TypeAt(1, 2), SpreadCellType{});
}

// A type's number set on a cell gives what the type itself gives: the cell
// by its own type (a combo following its text), only cells inside and
// numbers the table holds; the serial changes with a reset and differs
// between grids, and a number is the type's until then.
TEST_F(GridTest, ATypeNumberSetsTheCellAsTheTypeDoesUntilTheTableStartsAgain) {
    grid->SetMaxCols(4);
    grid->SetMaxRows(4);
    SpreadCellType combo;
    combo.Type = kSpreadTypeComboBox;
    combo.Items = {"a", "b"};
    SpreadCellType button;
    button.Type = kSpreadTypeButton;
    button.Caption = "ON";
    const SpreadTypeId comboId = grid->InternType(combo);
    const SpreadTypeId buttonId = grid->InternType(button);
    EXPECT_NE(comboId, buttonId);
    EXPECT_EQ(grid->InternType(combo), comboId);
    ASSERT_TRUE(grid->SetText(2, 2, "b"));
    ASSERT_TRUE(grid->SetText(2, 3, "b"));
    const struct {
        int col, row;
        SpreadTypeId id;
        bool taken;
    } cases[] = {{2, 2, comboId, true}, {3, 3, buttonId, true}, {0, 1, buttonId, true}, {5, 1, buttonId, false},
                 {1, 5, comboId, false}, {-1, 2, comboId, false}, {1, 1, 99, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(grid->SetCellTypeId(c.col, c.row, c.id), c.taken) << c.col << "," << c.row;
        if (c.taken) {
            EXPECT_EQ(grid->TypeAt(c.col, c.row), c.id == comboId ? combo : button) << c.col << "," << c.row;
        }
    }
    ASSERT_TRUE(grid->SetCellType(2, 3, combo));
    EXPECT_EQ(grid->ComboIndex(2, 2), grid->ComboIndex(2, 3));
    EXPECT_EQ(grid->ComboIndex(2, 2), 1);
    EXPECT_EQ(grid->TypeAt(1, 1), SpreadCellType{});

    const std::uint64_t serial = grid->TypeTableSerial();
    EXPECT_NE(serial, 0u);
    grid->SetCellType(1, 1, button);
    EXPECT_EQ(grid->TypeTableSerial(), serial) << "a type added keeps the numbers";
    SpreadGrid other(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4712)));
    EXPECT_NE(other.TypeTableSerial(), serial);
    grid->Reset();
    EXPECT_NE(grid->TypeTableSerial(), serial);
    EXPECT_NE(grid->TypeTableSerial(), other.TypeTableSerial());
    EXPECT_FALSE(grid->SetCellTypeId(1, 1, buttonId)) << "the table holds the default type alone";
}

TEST_F(GridTest, AComboTypeOnOneCellFollowsItsTextAndAnotherTypeDropsTheSelection) {
    grid->SetMaxCols(4);
    grid->SetMaxRows(4);
    ASSERT_TRUE(grid->SetText(2, 2, "b"));
    SpreadCellType combo;
    combo.Type = kSpreadTypeComboBox;
    combo.Items = {"a", "b"};
    ASSERT_TRUE(grid->SetCellType(2, 2, combo));
    EXPECT_EQ(grid->ComboIndex(2, 2), 1);
    ASSERT_TRUE(grid->SetCellType(3, 2, combo));   // no text: no item
    EXPECT_EQ(grid->ComboIndex(3, 2), -1);
    SpreadCellType button;
    button.Type = kSpreadTypeButton;
    ASSERT_TRUE(grid->SetCellType(2, 2, button));
    EXPECT_EQ(grid->ComboIndex(2, 2), -1);
    EXPECT_EQ(grid->Text(2, 2), "b");
    ASSERT_TRUE(grid->SetCellType(2, 2, combo));   // back: the text picks its item again
    EXPECT_EQ(grid->ComboIndex(2, 2), 1);
}

TEST_F(GridTest, RowAndColumnSettingsHoldWhereMadeAndGoWithTheLinesDropped) {
    // Settings of lines far apart, the grid shrunk below some and grown
    // again: a line keeps its setting while it is there, a line dropped
    // comes back without one, a line never set has none, and a later
    // setting of the whole grid still covers every line.
    grid->SetMaxCols(12);
    grid->SetMaxRows(40);
    ASSERT_TRUE(grid->SetColor(-1, 3, 0x000011, kSpreadColorKeep));
    ASSERT_TRUE(grid->SetColor(-1, 30, 0x000022, kSpreadColorKeep));
    ASSERT_TRUE(grid->SetColor(9, -1, 0x000033, kSpreadColorKeep));
    ASSERT_TRUE(grid->SetLock(2, -1, true));
    ASSERT_FALSE(grid->SetColor(-1, 41, 0x000044, kSpreadColorKeep)) << "a row past the count";
    struct Case {
        int col, row;
        COLORREF back;
        bool locked;
    };
    const auto check = [&](const std::vector<Case>& cases, const char* when) {
        for (const Case& c : cases) {
            EXPECT_EQ(grid->BackColor(c.col, c.row), c.back) << when << " " << c.col << "," << c.row;
            EXPECT_EQ(grid->Locked(c.col, c.row), c.locked) << when << " " << c.col << "," << c.row;
        }
    };
    check({{1, 3, 0x000011, false}, {1, 30, 0x000022, false}, {9, 30, 0x000033, false}, {9, 3, 0x000033, false},
           {1, 29, kSpreadDefaultBack, false}, {2, 40, kSpreadDefaultBack, true}, {12, 40, kSpreadDefaultBack, false}},
          "as set");
    grid->SetMaxRows(10);
    grid->SetMaxCols(5);
    grid->SetMaxRows(40);
    grid->SetMaxCols(12);
    check({{1, 3, 0x000011, false}, {1, 30, kSpreadDefaultBack, false}, {9, 3, 0x000011, false},
           {9, 30, kSpreadDefaultBack, false}, {2, 40, kSpreadDefaultBack, true}},
          "shrunk and grown");
    ASSERT_TRUE(grid->SetColor(-1, 35, 0x000055, kSpreadColorKeep));
    ASSERT_TRUE(grid->SetColor(-1, -1, 0x000066, kSpreadColorKeep));
    ASSERT_TRUE(grid->SetColor(-1, 36, 0x000077, kSpreadColorKeep));
    check({{1, 3, 0x000066, false}, {1, 35, 0x000066, false}, {4, 36, 0x000077, false}, {12, 40, 0x000066, false}},
          "after the whole grid");
}

// Cell types are kept once each: whatever the order in which a few types
// come again (the latest again, two in turn, more than the grid compares
// first, one long gone), every cell reads the type it was given, and cells
// given equal types read the one kept type.
TEST_F(GridTest, TypesGivenAgainInAnyOrderAreKeptOnce) {
    std::vector<SpreadCellType> kinds(7);
    SSSetTypeEdit(&kinds[0], 0, 64, 0, 0);
    SSSetTypeButton(&kinds[1], 0, "ON", nullptr, nullptr, 0, 1, nullptr);
    SSSetTypeButton(&kinds[2], 0, "OFF", nullptr, nullptr, 0, 1, nullptr);
    SSSetTypeInteger(&kinds[3], 0, 9);
    SSSetTypeButton(&kinds[4], 0, "ON", nullptr, nullptr, 0, 2, nullptr);   // differs in the shadow only
    SSSetTypeEdit(&kinds[5], 0, 32, 0, 0);
    SSSetTypeComboBoxEx(&kinds[6], 0, "a\tb", 4, 0, 0, nullptr, FALSE);
    const std::vector<int> order{0, 0, 1, 2, 1, 2, 1, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 4, 4, 1, 6, 0};
    SSSetMaxCols(hwnd, static_cast<int>(order.size()));
    SSSetMaxRows(hwnd, 2);
    for (std::size_t i = 0; i < order.size(); ++i)
        ASSERT_TRUE(SSSetCellType(hwnd, static_cast<int>(i) + 1, 1, &kinds[static_cast<std::size_t>(order[i])]));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int col = static_cast<int>(i) + 1;
        EXPECT_EQ(grid->TypeAt(col, 1), kinds[static_cast<std::size_t>(order[i])]) << "cell " << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_EQ(&grid->TypeAt(col, 1) == &grid->TypeAt(static_cast<int>(j) + 1, 1), order[i] == order[j])
                << "cells " << j << " and " << i;
    }
    EXPECT_EQ(grid->TypeAt(1, 2).Type, kSpreadTypeEdit) << "a cell not typed keeps the default type";
}
