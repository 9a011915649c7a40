/*
 * Each test starts from a cleared clipboard and a new grid under a made-up handle; teardown
 * destroys that grid and clears the clipboard again. The handler installed in SetUp appends what
 * the grid reports to notes, which Count later searches by message. Text and Fill go through the
 * SS functions with the same handle.
 */
#pragma once
// A grid model on a fake window handle, with every notification recorded.

#include "platform/grid/Spread.h"
#include "platform/grid/SpreadClipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RecordedNotify {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    SpreadCellCoord cell;   // copied for the messages that carry a cell
};

class GridTest : public ::testing::Test {
protected:
    HWND hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x4711));
    // Not owned here: it points at the grid CreateSpreadGrid made and must not be used after
    // DestroySpreadGrid.
    SpreadGrid* grid = nullptr;
    std::vector<RecordedNotify> notes;

    void SetUp() override {
        ResetSpreadClipboard();
        grid = &CreateSpreadGrid(hwnd);
        grid->SetControlId(4810);
        grid->SetNotifyHandler([this](HWND from, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            EXPECT_EQ(from, hwnd);
            RecordedNotify n{msg, wp, lp, {}};
            // Only for these messages is lp read as a pointer to a cell; for others the cell stays
            // value-initialized.
            if (msg == kSpreadNotifyDataChange || msg == kSpreadNotifyButtonClick || msg == kSpreadNotifyRightClick ||
                msg == kSpreadNotifyComboOpen || msg == kSpreadNotifyComboClose || msg == kSpreadNotifyEdited ||
                msg == kSpreadNotifyDoubleClick)
                n.cell = *reinterpret_cast<const SpreadCellCoord*>(lp);
            notes.push_back(n);
            return 0;
        });
    }
    void TearDown() override {
        DestroySpreadGrid(hwnd);
        ResetSpreadClipboard();
    }

    std::string Text(int col, int row) {
        const int len = SSGetDataLen(hwnd, col, row);
        // One byte more than the length leaves room for the terminating NUL, which the resize
        // drops again.
        std::string s(static_cast<std::size_t>(len) + 1, '\0');
        SSGetData(hwnd, col, row, s.data());
        s.resize(static_cast<std::size_t>(len));
        return s;
    }
    int Count(UINT msg) const {
        int n = 0;
        for (const auto& r : notes) n += r.msg == msg;
        return n;
    }
    // Fills rows 1..rows, columns 1..cols with "r<row>c<col>".
    void Fill(int cols, int rows) {
        SSSetMaxCols(hwnd, cols);
        SSSetMaxRows(hwnd, rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                SSSetData(hwnd, c, r, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
    }
};
