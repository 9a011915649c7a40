// The lamp and short-check pages of the product's option tree, driven by
// the product's settings dialog as the user sees them: loaded from the
// project's "MerixTorvik.ini", edited in the grid, validated and saved, and
// the file read back by the settings readers.

#include "SmallDlgFixture.h"

#include "foundation/ProjectSettings.h"
#include "platform/grid/Spread.h"
#include "platform/os/FileSystem.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/ui/OptionTree.h"
#include "support/ProjectBuilder.h"
#include "platform/grid/SpreadGrid.h"
#include "ui/dialogs/ColDlg.h"
#include "ui/options/LampOptionPage.h"
#include "ui/options/ShortOptionPage.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace xq::product::res;
using xq::UserRequestKind;

namespace {

// Fixture that gives each test its own dialog and one settings file on disk. A test writes the
// file and opens the project through openProject, then shows a page through showLampPage or
// showShortPage, which fills the grid. After a save it checks the result in fileText or through
// the settings readers. The order matters, because the file has to be on disk before the project
// is opened and the page loaded.
class OptionPagesTest : public SmallDlgTest {
protected:
    void SetUp() override {
        SmallDlgTest::SetUp();
        // Starts from a closed project: the test without a project calls no openProject and relies
        // on this.
        QBPRJ_CloseProject();
        WelkoProjectManager::instance().setAvailable(true);
        RegisterLampOptionPage(true);
        RegisterShortOptionPage(true);
    }
    void TearDown() override {
        // The dialog goes first because it hosts the registered pages; only then are the pages
        // unregistered and the project closed, the reverse of how a test builds them up.
        dialog.Close();
        RegisterLampOptionPage(false);
        RegisterShortOptionPage(false);
        QBPRJ_CloseProject();
        SmallDlgTest::TearDown();
    }

    // Opens a project whose settings folder holds "MerixTorvik.ini" with this
    // text (none when null).
    void openProject(const char* ini) {
        // The folder is the same on every call within a test, so a test that loops over cases
        // writes over the previous project. It must close the dialog and the project before the
        // next call.
        torvik_test::ProjectBuilder builder((folder / "project").string());
        builder.name("demo").settingsFolder("conf");
        builder.write();
        iniPath = builder.path("conf/MerixTorvik.ini");
        if (ini) {
            // Binary mode keeps the line ends as the test wrote them, and opening for output drops
            // any earlier text. The stream closes at the end of this block, so the text is on disk
            // before the project is opened.
            std::ofstream out(iniPath, std::ios::binary);
            out << ini;
        }
        std::string error;
        // A failing ASSERT leaves only this helper; the calling test records the failure but runs
        // on.
        ASSERT_TRUE(QBPRJ_OpenProject(builder.folder(), &error)) << error;
    }
    // Reads the file anew at each call, so it shows what a save has really put on disk. A file
    // that cannot be opened gives an empty string.
    std::string fileText() const {
        std::ifstream in(iniPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    COptionPage1* showLampPage() {
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value; callers check the pointer instead. Open also has to succeed on a dialog that is
        // already open, because some tests show the lamp page and then the short page.
        EXPECT_TRUE(dialog.Open());
        EXPECT_TRUE(dialog.ShowPage(kLampOptionPagePath));
        return LampOptionPage()->m_page;
    }
    COptionPage2* showShortPage() {
        EXPECT_TRUE(dialog.Open());
        EXPECT_TRUE(dialog.ShowPage(kShortOptionPagePath));
        return ShortOptionPage()->m_page;
    }
    // Fills the three data columns: code, description and colour number. Grid rows count from 1
    // while the file's items count from 0, so Item0 stands in row 1.
    static void setRow(COptionPage1* page, int row, const char* code, const char* description, const char* number) {
        HWND grid = page->m_grid.GetSafeHwnd();
        SSSetData(grid, 1, row, code);
        SSSetData(grid, 2, row, description);
        SSSetData(grid, 3, row, number);
    }
    static void expectActiveCell(COptionPage1* page, int col, int row) {
        int c = 0, r = 0;
        SSGetActiveCell(page->m_grid.GetSafeHwnd(), &c, &r);
        EXPECT_EQ(c, col);
        EXPECT_EQ(r, row);
    }
    static void clickTab(COptionPage2* page, int index) {
        auto* tabs = static_cast<CTabCtrl*>(page->GetDlgItem(IDC_SHORT_TAB));
        // SetCurSel changes the tab without sending TCN_SELCHANGE, so the notification is sent by
        // hand. The selection comes first, so that a handler asking the control for the current
        // tab gets the new one.
        tabs->SetCurSel(index);
        NMHDR header{tabs->GetSafeHwnd(), static_cast<UINT_PTR>(IDC_SHORT_TAB), TCN_SELCHANGE};
        page->SendMessage(WM_NOTIFY, IDC_SHORT_TAB, reinterpret_cast<LPARAM>(&header));
    }

    WelkoOptionDialog dialog;
    // Set by openProject, and empty until then.
    std::string iniPath;
};

TEST_F(OptionPagesTest, TheLampPageShowsTheFileAndASaveReadsBackTheSame) {
    openProject("[Lamp]\nSymbol=PL*,LAMP*\nCount=3\nItem0=RL,Red,1\nItem1=GL,Green,3\nItem2=RL,Red again,5\n");
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, IDC_LAMP_SYMBOLS), "PL*,LAMP*");
    // A repeated code (same case) fills one row with the last item.
    EXPECT_EQ(page->m_grid.GetCellText(1, 1), "RL");
    EXPECT_EQ(page->m_grid.GetCellText(2, 1), "Red again");
    EXPECT_EQ(page->m_grid.GetCellText(3, 1), "5");
    EXPECT_EQ(page->m_grid.GetCellText(1, 2), "GL");
    EXPECT_EQ(page->m_grid.GetCellText(1, 3), "");

    // An empty row between filled rows is passed over.
    setRow(page, 4, "YL", "Yellow", "2");
    ASSERT_TRUE(dialog.SavePage(kLampOptionPagePath));
    const std::string text = fileText();
    // Rows 1, 2 and 4 are filled, and they are saved as Item0, Item1 and Item2. The numbering
    // follows the filled rows, not the grid's row numbers, and the count is 3.
    EXPECT_NE(text.find("Count=3"), std::string::npos) << text;
    EXPECT_NE(text.find("Item2=YL,Yellow,2"), std::string::npos) << text;
    EXPECT_EQ(text.find("Item3"), std::string::npos) << text;

    std::set<std::string> symbols;
    std::map<std::string, int> colours;
    ASSERT_TRUE(ReadLampSettings(symbols, colours));
    EXPECT_EQ(symbols, (std::set<std::string>{"PL*", "LAMP*"}));
    // The reader returns colour numbers by code, without the descriptions. RL has 5, the number of
    // its last item, which shows that the merged row was saved.
    EXPECT_EQ(colours, (std::map<std::string, int>{{"RL", 5}, {"GL", 3}, {"YL", 2}}));
}

TEST_F(OptionPagesTest, TheLampPageRefusesRowsWithTheirMessageAndCell) {
    // One refused row. The item always lands in grid row 2, so only the column of the cell that
    // must become active differs between cases.
    struct Case {
        const char* name;
        const char* item;  // the second item of the file; the first is RL,Red,1
        const char* message;
        int col;
    };
    // Colour numbers outside 1 to 255 do not enter the integer cells, so the
    // row keeps its code with an empty colour number.
    const Case cases[] = {
        {"colour 0", "GL,Green,0",
         "Give the colour number as a whole number from 1 to 255 (the colour dialog also takes 256, ByLayer).", 3},
        {"colour 256", "GL,Green,256",
         "Give the colour number as a whole number from 1 to 255 (the colour dialog also takes 256, ByLayer).", 3},
        {"no code", ",Green,3", "The lamp colour code is empty.", 1},
        {"code differing in case", "rl,Red too,2", "The lamp colour [RL] is given more than once.", 1},
        {"comma in the description", "GL,Green,3", "ランプの説明に「,」は使えません。", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        openProject((std::string("[Lamp]\nSymbol=PL*\nCount=2\nItem0=RL,Red,1\nItem1=") + k.item + "\n").c_str());
        COptionPage1* page = showLampPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(dialog.LoadPage(kLampOptionPagePath));
        // A comma separates the fields of an item, so a description holding one cannot come from
        // the file. It is put straight into the grid, after the load, which would otherwise
        // replace it with the file's text.
        if (std::string(k.name) == "comma in the description") SSSetData(page->m_grid.GetSafeHwnd(), 2, 2, "Green, dark");
        // The expected message and its answer are set up before the save, because the box comes up
        // while SavePage is still running.
        user.expect(UserRequestKind::MessageBox, k.message, code(IDOK));
        EXPECT_FALSE(dialog.SavePage(kLampOptionPagePath));
        expectActiveCell(page, k.col, 2);
        EXPECT_TRUE(user.done());
        // Nothing was written.
        EXPECT_NE(fileText().find(std::string("Item1=") + k.item), std::string::npos);
        // The next case writes to the same folder, so the dialog and the project are closed first.
        dialog.Close();
        QBPRJ_CloseProject();
    }
}

TEST_F(OptionPagesTest, ACommaInALampCodeIsRefusedBeforeItCouldShiftTheColour) {
    openProject("[Lamp]\nSymbol=PL*\nCount=1\nItem0=RL,Red,1\n");
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    // Joined with commas this row would become Item1=G,L,Green,3: G would be read as the code, L
    // as the description and Green as the colour number.
    setRow(page, 2, "G,L", "Green", "3");
    user.expect(UserRequestKind::MessageBox, "ランプの色に「,」は使えません。", code(IDOK));
    EXPECT_FALSE(dialog.SavePage(kLampOptionPagePath));
    expectActiveCell(page, 1, 2);
    EXPECT_EQ(fileText().find("G,L"), std::string::npos);
}

TEST_F(OptionPagesTest, ALampSectionOfMoreItemsThanTheGridsRowsKeepsThemAll) {
    std::string ini = "[Lamp]\nSymbol=PL*\nCount=120\n";
    // Each code is different, because items with the same code would be merged into one row and
    // the count would fall below 120.
    for (int i = 0; i < 120; ++i) ini += "Item" + std::to_string(i) + "=C" + std::to_string(i) + ",d,4\n";
    openProject(ini.c_str());
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    // Item119 belongs in row 120, beyond the 100 rows the grid has for a short list, so the load
    // has to make room.
    EXPECT_EQ(page->m_grid.GetCellText(1, 120), "C119");
    // No cell was edited here, so the page is marked modified by hand before it is saved.
    WELKOOPT_PageSetModified(LampOptionPage());
    ASSERT_TRUE(dialog.SavePage(kLampOptionPagePath));
    std::set<std::string> symbols;
    std::map<std::string, int> colours;
    ASSERT_TRUE(ReadLampSettings(symbols, colours));
    EXPECT_EQ(colours.size(), 120u);
    EXPECT_EQ(colours.count("C119"), 1u);
}

TEST_F(OptionPagesTest, WithoutAProjectTheLampPageIsEmptyAndCannotSave) {
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_grid.GetCellText(1, 1), "");
    EXPECT_FALSE(dialog.SavePage(kLampOptionPagePath));
}

TEST_F(OptionPagesTest, TheShortPageTabsSwapTheListsAndTheSaveKeepsTheirKeys) {
    // Unlike the lamp items, the symbol and name keys count from 1.
    openProject("[CheckShort]\nSymbolCount=2\nSymbol1=TB*\nSymbol2=CN*\nNameCount=1\nName1=X*\n"
                "ExclusiveLayer=L1,L2\n");
    COptionPage2* page = showShortPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(itemText(page, IDC_SHORT_LAYERS), "L1,L2");
    EXPECT_EQ(page->m_grid.GetCellText(1, 1), "TB*");
    clickTab(page, 1);
    EXPECT_EQ(page->m_grid.GetCellText(1, 1), "X*");
    // Both tabs share one grid. The name list is shorter than the symbol list, so row 2 must be
    // emptied or CN* would be left standing among the names.
    EXPECT_EQ(page->m_grid.GetCellText(1, 2), "");
    clickTab(page, 0);
    EXPECT_EQ(page->m_grid.GetCellText(1, 2), "CN*");

    // Saving while the name tab shows still writes the symbols as symbols.
    clickTab(page, 1);
    // The new name exists only in the grid at this point. The save has to take the shown rows into
    // the name list and get the symbols from where the tab change put them.
    SSSetData(page->m_grid.GetSafeHwnd(), 1, 2, "Y*");
    ASSERT_TRUE(dialog.SavePage(kShortOptionPagePath));
    std::vector<std::string> symbols, names, layers;
    ASSERT_TRUE(ReadShortCheckSettings(symbols, names, layers));
    EXPECT_EQ(symbols, (std::vector<std::string>{"TB*", "CN*"}));
    EXPECT_EQ(names, (std::vector<std::string>{"X*", "Y*"}));
    EXPECT_EQ(layers, (std::vector<std::string>{"L1", "L2"}));
}

TEST_F(OptionPagesTest, ALoadWhileTheNameTabShowsKeepsTheListsApartOnTheNextSave) {
    openProject("[CheckShort]\nSymbolCount=1\nSymbol1=TB*\nNameCount=1\nName1=X*\n");
    COptionPage2* page = showShortPage();
    ASSERT_NE(page, nullptr);
    clickTab(page, 1);
    ASSERT_TRUE(dialog.LoadPage(kShortOptionPagePath));
    // After the load the grid must show the list of the tab that is selected. If it showed the
    // symbols under the name tab, the next save would store TB* as a name.
    EXPECT_EQ(page->m_grid.GetCellText(1, 1), "X*");
    ASSERT_TRUE(dialog.SavePage(kShortOptionPagePath));
    std::vector<std::string> symbols, names, layers;
    ASSERT_TRUE(ReadShortCheckSettings(symbols, names, layers));
    EXPECT_EQ(symbols, (std::vector<std::string>{"TB*"}));
    EXPECT_EQ(names, (std::vector<std::string>{"X*"}));
}

TEST_F(OptionPagesTest, AShortSectionOfMoreEntriesThanTheGridsRowsKeepsThemAll) {
    std::string ini = "[CheckShort]\nSymbolCount=120\n";
    for (int i = 1; i <= 120; ++i) ini += "Symbol" + std::to_string(i) + "=S" + std::to_string(i) + "\n";
    ini += "NameCount=101\n";
    // 101 is the smallest count that no longer fits into 100 rows, and both lists go past that
    // limit, the shown one as well as the hidden one.
    for (int i = 1; i <= 101; ++i) ini += "Name" + std::to_string(i) + "=N" + std::to_string(i) + "\n";
    openProject(ini.c_str());
    ASSERT_NE(showShortPage(), nullptr);
    ASSERT_TRUE(dialog.SavePage(kShortOptionPagePath));
    std::vector<std::string> symbols, names, layers;
    ASSERT_TRUE(ReadShortCheckSettings(symbols, names, layers));
    ASSERT_EQ(symbols.size(), 120u);
    EXPECT_EQ(symbols.back(), "S120");
    ASSERT_EQ(names.size(), 101u);
    EXPECT_EQ(names.back(), "N101");
}

} // namespace

namespace {

TEST_F(OptionPagesTest, DeletingRowsMovesTheRowsBelowUpAndEmptiesTheBottom) {
    openProject("[Lamp]\nSymbol=PL*\nCount=4\nItem0=A,a,1\nItem1=B,b,2\nItem2=C,c,3\nItem3=D,d,4\n");
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    HWND grid = page->m_grid.GetSafeHwnd();
    SSSetSelectBlock(grid, 1, 2, 3, 3);  // rows B and C
    xq::gui::ClickButton(page, IDC_LAMP_DELETE);
    EXPECT_TRUE(WELKOOPT_PageIsModified(LampOptionPage()));
    EXPECT_EQ(page->m_grid.GetCellText(1, 1), "A");
    // D came up from row 4 to row 2, past the two deleted rows, and brought its number 4 along.
    EXPECT_EQ(page->m_grid.GetCellText(1, 2), "D");
    EXPECT_EQ(page->m_grid.GetCellText(3, 2), "4");
    EXPECT_EQ(page->m_grid.GetCellText(1, 3), "");
    EXPECT_EQ(page->m_grid.GetCellText(1, 4), "");
    // The deleted rows are made up for by empty ones at the bottom, so the grid keeps its 100
    // rows.
    EXPECT_EQ(SSGetMaxRows(grid), 100);
}

TEST_F(OptionPagesTest, TheColourButtonPutsTheChosenNumberIntoItsRow) {
    openProject("[Lamp]\nSymbol=PL*\nCount=1\nItem0=RL,Red,1\n");
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    int offered = 0;
    // The action stands in for the user while the colour dialog is open: it notes the number the
    // dialog was opened with, chooses 5 and closes it with OK. It must be set up before the click,
    // since SendMessage does not return until the dialog is done.
    user.expect(UserRequestKind::ModalDialog, "dialog 1871", act([&](CWnd* d) {
        offered = static_cast<CColDlg*>(d)->m_colorIndex;
        static_cast<CColDlg*>(d)->m_colorIndex = 5;
        static_cast<CColDlg*>(d)->EndDialog(IDOK);
    }));
    // Column 4 holds the button and row 1 the lamp; the chosen number belongs in column 3 of the
    // same row.
    SpreadCellCoord cell{4, 1};
    page->SendMessage(kSpreadNotifyButtonClick, IDC_LAMP_GRID, reinterpret_cast<LPARAM>(&cell));
    EXPECT_TRUE(user.done());
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(page->m_grid.GetCellText(3, 1), "5");
    EXPECT_TRUE(WELKOOPT_PageIsModified(LampOptionPage()));
}

TEST_F(OptionPagesTest, TheLampColumnWidthsAreKeptInTheUserSettings) {
    // Stored before the page is shown, so that the page finds it when it sets up its columns. The
    // number in the key is one less than the grid column: LAMP_WIDTH1 is column 2 and LAMP_WIDTH2
    // column 3.
    store("LAMP_WIDTH1", 140);
    openProject("[Lamp]\nSymbol=PL*\nCount=1\nItem0=RL,Red,1\n");
    COptionPage1* page = showLampPage();
    ASSERT_NE(page, nullptr);
    HWND grid = page->m_grid.GetSafeHwnd();
    EXPECT_EQ(SSGetColWidthInPixels(grid, 2), 140);
    SSSetColWidthInPixels(grid, 3, 77);
    page->SendMessage(kSpreadNotifyColWidth, IDC_LAMP_GRID, 3);
    EXPECT_EQ(stored("LAMP_WIDTH2"), 77);
    EXPECT_EQ(stored("LAMP_WIDTH1"), 140);
}

} // namespace

namespace {

TEST_F(OptionPagesTest, MovingRowsTakesThemPastTheNearestShownRow) {
    struct Case {
        const char* name;
        int top, bottom;  // the rows chosen (top == bottom: the active row alone)
        int hidden;       // a hidden row, 0 for none
        int button;
        const char* order;  // the codes of rows 1 to 5 afterwards
        int activeRow;
    };
    // The chosen rows trade places with the nearest shown row. With C and D chosen, moving up puts
    // B below them: ACDBE. With row 3 hidden, D in row 4 passes both the hidden C and the shown B:
    // ADBCE. The active row ends at the top of the moved rows.
    const Case cases[] = {
        {"one row up", 3, 3, 0, IDC_LAMP_UP, "ACBDE", 2},
        {"one row down", 3, 3, 0, IDC_LAMP_DOWN, "ABDCE", 4},
        {"a block up", 3, 4, 0, IDC_LAMP_UP, "ACDBE", 2},
        {"a block down", 1, 2, 0, IDC_LAMP_DOWN, "CABDE", 2},
        {"past a hidden row", 4, 4, 3, IDC_LAMP_UP, "ADBCE", 2},
        {"the top row up: nothing", 1, 1, 0, IDC_LAMP_UP, "ABCDE", 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        openProject("[Lamp]\nSymbol=PL*\nCount=5\nItem0=A,a,1\nItem1=B,b,2\nItem2=C,c,3\nItem3=D,d,4\nItem4=E,e,5\n");
        COptionPage1* page = showLampPage();
        ASSERT_NE(page, nullptr);
        HWND grid = page->m_grid.GetSafeHwnd();
        if (k.hidden) SSShowRow(grid, k.hidden, FALSE);
        SSSetActiveCell(grid, 1, k.top);
        // A single row is given by the active cell alone, without a block, so the buttons are
        // tried with both kinds of choice.
        if (k.bottom != k.top) SSSetSelectBlock(grid, 1, k.top, 4, k.bottom);
        xq::gui::ClickButton(page, k.button);
        std::string order;
        for (int row = 1; row <= 5; ++row) order += page->m_grid.GetCellText(1, row);
        EXPECT_EQ(order, k.order);
        EXPECT_EQ(page->m_grid.GetActiveRow(), k.activeRow);
        // A row keeps its colour number with its code.
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(page->m_grid.GetCellText(3, row), std::to_string(k.order[row - 1] - 'A' + 1));
        EXPECT_EQ(SSGetMaxRows(grid), 100);
        dialog.Close();
        QBPRJ_CloseProject();
    }
}

} // namespace

namespace {

TEST_F(OptionPagesTest, TypingMarksAPageModifiedButItsOwnLoadDoesNot) {
    openProject("[Lamp]\nSymbol=PL*\nCount=1\nItem0=RL,Red,1\n[CheckShort]\nExclusiveLayer=L1\n");
    COptionPage1* lamp = showLampPage();
    COptionPage2* shortPage = showShortPage();
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(shortPage, nullptr);
    EXPECT_FALSE(WELKOOPT_PageIsModified(LampOptionPage()));
    EXPECT_FALSE(WELKOOPT_PageIsModified(ShortOptionPage()));
    xq::gui::TypeText(shortPage, IDC_SHORT_LAYERS, "L1,L2");
    EXPECT_TRUE(WELKOOPT_PageIsModified(ShortOptionPage()));
    EXPECT_FALSE(WELKOOPT_PageIsModified(LampOptionPage()));
    // The lamp page is brought back before typing into it; the pointer from the first showing is
    // still used, so changing pages must not make a new one.
    ASSERT_TRUE(dialog.ShowPage(kLampOptionPagePath));
    xq::gui::TypeText(lamp, IDC_LAMP_SYMBOLS, "PL*,X*");
    EXPECT_TRUE(WELKOOPT_PageIsModified(LampOptionPage()));
    // OK saves both pages.
    ASSERT_TRUE(dialog.Apply());
    std::vector<std::string> symbols, names, layers;
    // The file has no symbol or name list in this section, so only the layers are compared.
    ReadShortCheckSettings(symbols, names, layers);
    EXPECT_EQ(layers, (std::vector<std::string>{"L1", "L2"}));
    std::set<std::string> lampSymbols;
    std::map<std::string, int> colours;
    ASSERT_TRUE(ReadLampSettings(lampSymbols, colours));
    EXPECT_EQ(lampSymbols, (std::set<std::string>{"PL*", "X*"}));
}

} // namespace

// The option dialog sizes its pages to its page area; each page lays its
// controls out for the new size: the lamp page's buttons at the bottom with
// the grid's margin below them and the grid down to them, the short page's
// grid down to the bottom; both edits across the width. At the dialog's
// opening size the pages show as their templates draw them.
TEST_F(OptionPagesTest, ResizingTheDialogLaysThePagesOut) {
    openProject("[Lamp]\nCount=0\n");
    COptionPage1* lamp = showLampPage();
    ASSERT_NE(lamp, nullptr);
    HWND window = dialog.PageParent()->GetSafeHwnd();
    RECT frame;
    ::GetWindowRect(window, &frame);
    // These are outer sizes. The frame stays equally thick, so whatever is added to the window is
    // added to the page area too.
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // A control's rectangle in its page's client coordinates.
    auto rectOf = [](CWnd* page, int id) {
        // Both rectangles are in screen coordinates; taking the page's corner from the control's
        // gives a position that does not depend on where the dialog stands.
        RECT r{}, p{};
        ::GetWindowRect(page->GetDlgItem(id)->GetSafeHwnd(), &r);
        ::GetWindowRect(page->GetSafeHwnd(), &p);
        return RECT{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top};
    };
    auto expectRect = [&](CWnd* page, int id, RECT expected) {
        const RECT r = rectOf(page, id);
        EXPECT_EQ(r.left, expected.left) << id;
        EXPECT_EQ(r.top, expected.top) << id;
        EXPECT_EQ(r.right, expected.right) << id;
        EXPECT_EQ(r.bottom, expected.bottom) << id;
    };
    auto pageSize = [](CWnd* page) {
        RECT r{};
        ::GetClientRect(page->GetSafeHwnd(), &r);
        return SIZE{r.right, r.bottom};
    };
    EXPECT_EQ(pageSize(lamp).cx, WELKOOPT_PAGE_WIDTH);
    EXPECT_EQ(pageSize(lamp).cy, WELKOOPT_PAGE_HEIGHT);
    const RECT openGrid = rectOf(lamp, IDC_LAMP_GRID);

    ::MoveWindow(window, frame.left, frame.top, width + 200, height + 100, TRUE);
    // The page opens at 400 by 320, and the window grew by 200 and 100. The rectangles below hold
    // for this size only, hence ASSERT.
    ASSERT_EQ(pageSize(lamp).cx, 600);
    ASSERT_EQ(pageSize(lamp).cy, 420);
    // With a margin of 8 the right edge is 600 - 8 = 592. The buttons end at 420 - 8 = 412 and are
    // 24 high, so they start at 388, and the grid stops 8 above them at 380.
    expectRect(lamp, IDC_LAMP_GRID, RECT{8, 56, 592, 380});
    expectRect(lamp, IDC_LAMP_UP, RECT{8, 388, 88, 412});
    expectRect(lamp, IDC_LAMP_DOWN, RECT{96, 388, 176, 412});
    expectRect(lamp, IDC_LAMP_DELETE, RECT{184, 388, 284, 412});
    expectRect(lamp, IDC_LAMP_SYMBOLS, RECT{8, 26, 592, 48});
    // OK and Cancel stay at the bottom right of the dialog.
    RECT ok{}, client{};
    ::GetWindowRect(::GetDlgItem(window, IDOK), &ok);
    ::GetWindowRect(window, &client);
    // The variable client holds the whole window's rectangle, so the 16 pixels are measured to the
    // outer edge, frame included.
    EXPECT_EQ(client.bottom - ok.bottom, 16);

    // A page made after the resize takes the page area too.
    COptionPage2* shortPage = showShortPage();
    ASSERT_NE(shortPage, nullptr);
    expectRect(shortPage, IDC_SHORT_GRID, RECT{8, 84, 592, 412});
    expectRect(shortPage, IDC_SHORT_LAYERS, RECT{8, 26, 592, 48});

    // Smaller than it opened, then back to its opening size.
    ::MoveWindow(window, frame.left, frame.top, width - 100, height - 40, TRUE);
    // The page area is now 300 by 280: the right edge is 292, the buttons run from 248 to 272 and
    // the grid ends at 240. The lamp page is not the one shown, yet it must be laid out as well.
    expectRect(lamp, IDC_LAMP_GRID, RECT{8, 56, 292, 240});
    expectRect(lamp, IDC_LAMP_DELETE, RECT{184, 248, 284, 272});
    expectRect(shortPage, IDC_SHORT_GRID, RECT{8, 84, 292, 272});
    ::MoveWindow(window, frame.left, frame.top, width, height, TRUE);
    const RECT back = rectOf(lamp, IDC_LAMP_GRID);
    EXPECT_EQ(back.right, openGrid.right);
    EXPECT_EQ(back.bottom, openGrid.bottom);
    // This page was made while the dialog was enlarged, so its opening layout is checked by
    // number: 400 - 8 = 392 and 320 - 8 = 312.
    expectRect(shortPage, IDC_SHORT_GRID, RECT{8, 84, 392, 312});
}
