#pragma once
// A dialog from a test template with a grid placeholder between a label and
// an edit field, the grid wrapper attached to it, a scripted user, and a
// record of what the dialog receives from the grid.

#include "foundation/SpreadSheet.h"
#include "foundation/WelkoSpreadSheet.h"

#include "platform/grid/Spread.h"
#include "platform/grid/SpreadClipboard.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Resource.h"
#include "platform/gui/Window.h"
#include "platform/user/ScriptedUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gridtest {

using xq::gui::PumpMessages;

constexpr UINT kTemplate = 9301;          // label, grid placeholder, edit
constexpr UINT kTemplateFirst = 9302;     // the placeholder is the first control (a static)
constexpr int kLabel = 9310;
constexpr int kGridId = 4810;
constexpr int kEdit = 9311;
constexpr RECT kGridRect{8, 30, 408, 230};

inline HINSTANCE TestModule() {
    HINSTANCE module = xq::gui::ResourceModuleNamed("foundation-grid-test");
    if (!xq::gui::FindDialogTemplate(module, kTemplate)) {
        xq::gui::DialogTemplate t;
        t.id = kTemplate;
        t.caption = "grid page";
        t.size = SIZE{420, 280};
        t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        t.add(kLabel, xq::gui::ControlKind::Static, "label", RECT{8, 8, 108, 24});
        xq::gui::DialogControl grid;
        grid.id = kGridId;
        grid.kind = xq::gui::ControlKind::Custom;
        grid.className = kSpreadControlClass;
        grid.rect = kGridRect;
        grid.style = WS_GROUP;
        t.controls.push_back(grid);
        t.add(kEdit, xq::gui::ControlKind::Edit, "", RECT{8, 240, 208, 260});
        module->addDialog(t);

        xq::gui::DialogTemplate first;
        first.id = kTemplateFirst;
        first.caption = "grid first";
        first.size = SIZE{300, 200};
        first.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
        first.add(kGridId, xq::gui::ControlKind::Static, "", RECT{0, 0, 200, 100});
        first.add(kEdit, xq::gui::ControlKind::Edit, "", RECT{0, 120, 200, 140});
        module->addDialog(first);
    }
    return module;
}

// One message the dialog got from the grid.
struct Received {
    UINT msg = 0;
    WPARAM wParam = 0;
    int col = -1;
    int row = -1;
};

// The page that holds the grid: records the grid's messages.
class TestPage : public CDialog {
public:
    explicit TestPage(UINT templateId) : CDialog(templateId) {}
    std::vector<Received> received;

    std::vector<Received> Of(UINT msg) const {
        std::vector<Received> out;
        for (const Received& r : received)
            if (r.msg == msg) out.push_back(r);
        return out;
    }

    LRESULT OnCellMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
        const auto* cell = reinterpret_cast<const SpreadCellCoord*>(lParam);
        received.push_back({msg, wParam, cell ? cell->Col : -1, cell ? cell->Row : -1});
        return 0;
    }
    LRESULT OnDataChange(WPARAM w, LPARAM l) { return OnCellMessage(kSpreadNotifyDataChange, w, l); }
    LRESULT OnButtonClick(WPARAM w, LPARAM l) { return OnCellMessage(kSpreadNotifyButtonClick, w, l); }
    LRESULT OnRightClick(WPARAM w, LPARAM l) { return OnCellMessage(kSpreadNotifyRightClick, w, l); }
    LRESULT OnGridKey(WPARAM w, LPARAM) {
        received.push_back({kSpreadNotifyKeyDown, w, -1, -1});
        return 0;
    }
    LRESULT OnEditEnd(WPARAM w, LPARAM) {
        received.push_back({kSpreadNotifyEditOff, w, -1, -1});
        return 0;
    }
    LRESULT OnFirstChange(WPARAM w, LPARAM l) {
        received.push_back({kWelkoGridFirstChange, w, static_cast<int>(l), -1});
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

inline BEGIN_MESSAGE_MAP(TestPage, CDialog)
    ON_MESSAGE(kSpreadNotifyDataChange, OnDataChange)
    ON_MESSAGE(kSpreadNotifyButtonClick, OnButtonClick)
    ON_MESSAGE(kSpreadNotifyRightClick, OnRightClick)
    ON_MESSAGE(kSpreadNotifyKeyDown, OnGridKey)
    ON_MESSAGE(kSpreadNotifyEditOff, OnEditEnd)
    ON_MESSAGE(kWelkoGridFirstChange, OnFirstChange)
END_MESSAGE_MAP()

inline xq::UserAnswer Code(int code) {
    xq::UserAnswer a;
    a.code = code;
    return a;
}

// A page from the test template with a grid of type G attached to its placeholder.
template <class G>
class GridPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        xq::gui::ResetWindowSystem();
        xq::gui::ClearClipboard();
        previousModule = AfxGetResourceHandle();
        AfxSetResourceHandle(TestModule());
        previousUser = xq::SetHostUser(&user);
    }
    void TearDown() override {
        grid.reset();
        page.reset();
        xq::SetHostUser(previousUser);
        AfxSetResourceHandle(previousModule);
        xq::gui::ResetWindowSystem();
        xq::gui::ClearClipboard();
        ResetSpreadClipboard();
    }

    // Opens the page and attaches the grid; the grid gets cols x rows.
    void Open(int cols = 5, int rows = 6, UINT templateId = kTemplate) {
        page = std::make_unique<TestPage>(templateId);
        ASSERT_TRUE(page->Create(templateId, nullptr));
        grid = std::make_unique<G>();
        ASSERT_TRUE(grid->AttachToDlgItem(page.get(), kGridId));
        hwnd = grid->m_hWnd;
        model = SpreadGridFromWindow(hwnd);
        ASSERT_NE(model, nullptr);
        SSSetMaxCols(hwnd, cols);
        SSSetMaxRows(hwnd, rows);
    }

    // Fills every data cell with "<col letter><row>" (A1, B1, ...).
    void Fill() {
        for (int r = 1; r <= SSGetMaxRows(hwnd); ++r)
            for (int c = 1; c <= SSGetMaxCols(hwnd); ++c) SSSetData(hwnd, c, r, Name(c, r).c_str());
    }
    static std::string Name(int col, int row) { return std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row); }
    std::string Text(int col, int row) const { return grid->GetCellText(col, row); }

    // One line per row of the grid's data cells, values joined by "|", "." for empty.
    std::string Cells() const {
        std::string out;
        for (int r = 1; r <= SSGetMaxRows(hwnd); ++r) {
            for (int c = 1; c <= SSGetMaxCols(hwnd); ++c) {
                if (c > 1) out += '|';
                std::string t = grid->GetCellText(c, r);
                out += t.empty() ? "." : t;
            }
            out += '\n';
        }
        return out;
    }

    xq::ScriptedUser user;
    xq::HostUser* previousUser = nullptr;
    HINSTANCE previousModule = nullptr;
    std::unique_ptr<TestPage> page;
    std::unique_ptr<G> grid;
    HWND hwnd = nullptr;
    SpreadGrid* model = nullptr;
};

} // namespace gridtest
