// The watch window with the main window over a hand-built model: made only
// for projects of data version 20.0 and later, conditions to grid rows,
// hits after the steps, the run stopped at a hit, the annotations drawn, the
// menu, the add-watch command, saving and loading, the window's settings.

#include "MainWindowFixture.h"
#include "support/ProjectBuilder.h"

#include "engine/run/RunState.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/db/XqDbEntities.h"
#include "platform/gui/Menu.h"
#include "platform/product/project/WelkoProject.h"
#include "ui/watch/CBreakPointDlg.h"

#include <filesystem>
#include <fstream>

namespace {

using xq::UserRequestKind;
using namespace xq::gui;

// GetMenuState answers -1, all bits set, for an id that the menu does not hold.
bool Present(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1); }
// Meaningful only for an item that is present: the -1 for a missing item has the MF_CHECKED bit
// set too.
bool Checked(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// Opens a project, then the main window, and reaches the watch window through the main window's
// m_watchWindow. Grid contents are read back through Cell and Tag, so a test can compare whole
// columns at once.
class WatchWindowTest : public MainWindowTest {
protected:
    // The main window goes first, while its project is still open; then the project is closed, and
    // the base fixture tears down last.
    void TearDown() override {
        Close();
        QBPRJ_CloseProject();
        MainWindowTest::TearDown();
    }
    // A project of that data version in the test's folder, listing the
    // fixture's drawing.
    void OpenProject(const std::string& version) {
        torvik_test::ProjectBuilder builder(folder.string());
        builder.version(version);
        builder.drawing("a.dxf").noFile();
        builder.write();
        std::string error;
        // ASSERT_TRUE needs a function returning void, and its failure leaves only this helper,
        // not the test that called it.
        ASSERT_TRUE(QBPRJ_OpenProject(builder.folder(), &error)) << error;
    }
    // The project must be open before the main window is made, because its data version decides
    // whether there is a watch window at all.
    CDlg1* OpenWatched() {
        OpenProject("21.0");
        CDlg1* w = Open();
        watch = w->m_watchWindow;
        EXPECT_NE(watch, nullptr);
        return w;
    }
    // The command toggles: a second call hides the window again. It goes to g_mainDialog, so the
    // main window must be open.
    void ShowWatch() { g_mainDialog->SendMessage(WM_COMMAND, 40396, 0); }
    HWND WatchGrid() { return watch->m_grid.GetSafeHwnd(); }
    int WatchRows() { return SSGetMaxRows(WatchGrid()); }
    // Columns 1 (hit) and 7 (power) are read as cell values, "0" or "1"; the other columns are
    // read as their text.
    std::string Cell(int col, int row) {
        if (col == 1 || col == 7) {
            char value[8] = {0};
            SSGetValue(WatchGrid(), col, row, value, static_cast<int>(sizeof value));
            return value;
        }
        return watch->m_grid.GetCellText(col, row);
    }
    // Tags hold what the row does not show: column 1 the drawing path, column 2 the symbol's
    // handle, column 3 the message to be drawn, empty when this row draws none.
    std::string Tag(int col, int row) {
        char tag[256] = {0};
        SSGetCellTag(WatchGrid(), col, row, tag, static_cast<int>(sizeof tag));
        return tag;
    }
    // Rows count from 1; row 0 holds the headings. An empty grid gives an empty vector.
    std::vector<std::string> Column(int col) {
        std::vector<std::string> out;
        for (int r = 1; r <= WatchRows(); ++r) out.push_back(Cell(col, r));
        return out;
    }
    std::vector<std::string> TagColumn(int col) {
        std::vector<std::string> out;
        for (int r = 1; r <= WatchRows(); ++r) out.push_back(Tag(col, r));
        return out;
    }
    // Source P-N on, then run until stable: coil X pulls in, its contact
    // closes and lamp L lights; coil Y (source A-B, off) stays.
    void SwitchOnAndRun() {
        Grid()->Click(5, 1);
        // The run has ended when this returns, so tests read the grid and the run state straight
        // after it.
        g_mainDialog->OnRunForward();
    }
    static void Pump() { xq::gui::PumpMessages(); }

    // Borrowed from the main window and gone with it. OpenWatched sets it; a test that opens the
    // window itself must set it before it uses the helpers above.
    CBreakPointDlg* watch = nullptr;
};

// The fields are panel, unit, device and kind. With panel and unit empty the key matches the
// element whose path reads "/X" in the grid.
const WatchKey kCoilX{"", "", "X", "Coil"};
const WatchKey kContactX{"", "", "X", "Make contact"};
const WatchKey kLoadL{"", "", "L", "Load"};
const WatchKey kCoilY{"", "", "Y", "Coil"};

// ----------------------------------------------------------- availability

TEST_F(WatchWindowTest, AProjectOfDataVersion19HasNoWatchWindowAndNoWatchMenu) {
    // A version below 20.0: the main window opens, but its watch pointer stays null.
    OpenProject("19.0");
    CDlg1* w = Open();
    EXPECT_EQ(w->m_watchWindow, nullptr);
    EXPECT_FALSE(Present(GetMenu(w->m_hWnd), 40396));
    // The watch items do nothing without the window; the context menu's
    // "Watch" asks for no condition that could go nowhere, and says why.
    XqCommandLineCapture capture;
    // In this order: show or hide, load, clear, save, add-watch. Each is sent although the menu
    // lacks the items, since a command can also arrive by another way.
    for (UINT id : {40396u, 40397u, 40398u, 40400u, 40491u}) w->SendMessage(WM_COMMAND, id, 0);
    EXPECT_TRUE(user.received().empty());
    EXPECT_NE(capture.text().find("data version 20.0"), std::string::npos) << capture.text();
    // The run asks the main window this question, and it must answer false when there is no watch
    // window.
    EXPECT_FALSE(w->WatchWindowStopsRun());
}

TEST_F(WatchWindowTest, AProjectOfDataVersion21MakesItHiddenAndTheMenuShowsAndHidesIt) {
    CDlg1* w = OpenWatched();
    // Made together with the main window, though hidden: the grid can take conditions before
    // anyone shows it.
    ASSERT_NE(watch->m_hWnd, nullptr);
    EXPECT_FALSE(watch->IsWindowVisible());
    EXPECT_EQ(SSGetMaxCols(WatchGrid()), watchwnd::kColumns);
    EXPECT_EQ(WatchRows(), 0);
    // Row 0 is the heading row, so it does not count in WatchRows, which is still 0.
    EXPECT_EQ(watch->m_grid.GetCellText(1, 0), "結果");
    EXPECT_EQ(watch->m_grid.GetCellText(8, 0), "メッセージ");
    EXPECT_TRUE(Present(GetMenu(w->m_hWnd), 40396));
    EXPECT_FALSE(Checked(GetMenu(w->m_hWnd), 40396));
    ShowWatch();
    EXPECT_TRUE(watch->IsWindowVisible());
    EXPECT_TRUE(Checked(GetMenu(w->m_hWnd), 40396));
    // Esc only hides it, and the menu follows.
    watch->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_NE(watch->m_hWnd, nullptr);
    EXPECT_FALSE(watch->IsWindowVisible());
    EXPECT_FALSE(Checked(GetMenu(w->m_hWnd), 40396));
    // Starting from hidden, the first command shows the window and the second hides it.
    ShowWatch();
    ShowWatch();
    EXPECT_FALSE(watch->IsWindowVisible());
}

// ---------------------------------------------------- conditions to rows

struct RowCase {
    // 0 watches for turning OFF, 1 for turning ON; 2 watches for both and gives two rows, the OFF
    // row first.
    short mode;
    // 0 draws the message at both states, 1 only at OFF, 2 only at ON. It never changes the number
    // of rows, only tag 3.
    short polarity;
    std::vector<std::string> transitions;  // column 6, one per row
    std::vector<std::string> drawn;        // tag 3, one per row
};

// Mode 2 with polarity 1 gives two rows, of which only the ON->OFF row keeps "m" in its tag. Mode
// 1 with polarity 1 has just the OFF->ON row, and that one is not drawn, so its tag is empty.
TEST_F(WatchWindowTest, ModeGivesTheRowsStateZeroFirstAndPolarityTheirDrawnMessages) {
    OpenWatched();
    const RowCase cases[] = {
        {0, 0, {"ON->OFF"}, {"m"}},
        {1, 0, {"OFF->ON"}, {"m"}},
        {2, 0, {"ON->OFF", "OFF->ON"}, {"m", "m"}},
        {2, 1, {"ON->OFF", "OFF->ON"}, {"m", ""}},
        {2, 2, {"ON->OFF", "OFF->ON"}, {"", "m"}},
        {1, 1, {"OFF->ON"}, {""}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " polarity " << c.polarity);
        // The conditions of the previous case would otherwise stay and add their rows to this
        // one's.
        watch->ClearWatchList();
        watch->AddWatchEntry(kCoilX, "m", c.mode, c.polarity);
        EXPECT_EQ(Column(6), c.transitions);
        EXPECT_EQ(TagColumn(3), c.drawn);
        for (int r = 1; r <= WatchRows(); ++r) {
            EXPECT_EQ(Cell(2, r), "PS2 P-N");
            EXPECT_EQ(Cell(3, r), "1");  // the source's first route
            EXPECT_EQ(Cell(4, r), "/X");
            EXPECT_EQ(Cell(5, r), "Coil");
            // Column 8 shows the message in every row, also where tag 3 is empty because the
            // polarity suppresses the drawing.
            EXPECT_EQ(Cell(8, r), "m");
            EXPECT_EQ(Cell(1, r), "0");
            // The symbol is identified by drawing path and handle together; both are kept in tags,
            // out of sight.
            EXPECT_EQ(Tag(1, r), coil->key.drawingPath);
            EXPECT_EQ(Tag(2, r), coil->key.handle);
            EXPECT_TRUE(SSGetLock(WatchGrid(), 8, r));
        }
    }
}

TEST_F(WatchWindowTest, RowsFollowTheKeyOrderAndTheRouteCountsWithinItsSource) {
    OpenWatched();
    // Added as Y, L, X on purpose, so that the order of adding cannot pass for the key order.
    watch->AddWatchEntry(kCoilY, "y", 1, 0);
    watch->AddWatchEntry(kLoadL, "l", 1, 0);
    watch->AddWatchEntry(kContactX, "cx", 1, 0);
    // In key order: L, then X, then Y.
    EXPECT_EQ(Column(8), (std::vector<std::string>{"l", "cx", "y"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"PS2 P-N", "PS2 P-N", "PS2 A-B"}));
    // The contact and the lamp are on the second route of P-N. Y is on the first route of A-B,
    // where the count starts again at 1.
    EXPECT_EQ(Column(3), (std::vector<std::string>{"2", "2", "1"}));
}

// m_entries keeps what was asked for, m_conditions only what was found in the model. Rows come
// from the conditions, so three unmatched entries give three list members and no row.
TEST_F(WatchWindowTest, AKeyThatMatchesNoElementLeavesTheConditionsButStaysInTheList) {
    OpenWatched();
    watch->AddWatchEntry({"", "", "X", "Load"}, "wrong kind", 1, 0);  // X is no load
    watch->AddWatchEntry({"", "", "Z", "Coil"}, "no such", 1, 0);
    watch->AddWatchEntry({"", "U1", "X", "Coil"}, "other name", 1, 0);  // names "/U1/X"
    EXPECT_EQ(WatchRows(), 0);
    EXPECT_TRUE(watch->m_conditions.empty());
    EXPECT_EQ(watch->m_entries.size(), 3u);
}

TEST_F(WatchWindowTest, AKeyWithAUnitAndNoPanelMatchesOnlyTheElementNamedSlashUnitSlashDevice) {
    OpenProject("21.0");
    // Both coils have the device name X and differ only in the unit within their names, so a match
    // by device alone would find two.
    auto* plain = new CCoil("X", Key(1, "X"));
    auto* united = new CCoil("/U1/X", Key(2, "X"));
    CDlg1* w = OpenWith({{plain}, {united}}, {Source("PS2 P-N", 0, 1)});
    watch = w->m_watchWindow;
    watch->AddWatchEntry({"", "U1", "X", "Coil"}, "u", 1, 0);
    ASSERT_EQ(WatchRows(), 1);
    // The handle tells which of the two coils was taken.
    EXPECT_EQ(Tag(2, 1), united->key.handle);
    // The second coil sits on the source's second route.
    EXPECT_EQ(Cell(3, 1), "2");
}

// ----------------------------------------------------------------- hits

struct HitCase {
    const char* what;
    WatchKey key;
    short mode;
    // A row is "1" only if the element made that row's own transition: with mode 2, a coil that
    // pulls in gives "0" for ON->OFF and "1" for OFF->ON.
    std::vector<std::string> hits;  // column 1 after the run, one per row
};

TEST_F(WatchWindowTest, AfterARunTheWatchedChangesOfEachKindAreMarked) {
    const HitCase cases[] = {
        {"coil pulls in, watched for ON", kCoilX, 1, {"1"}},
        {"coil pulls in, watched for OFF", kCoilX, 0, {"0"}},
        {"coil pulls in, watched for both", kCoilX, 2, {"0", "1"}},
        {"contact closes", kContactX, 2, {"0", "1"}},
        {"lamp lights", kLoadL, 1, {"1"}},
        {"coil of a source that stays off", kCoilY, 2, {"0", "0"}},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWatched();
        // Needed for any mark to appear, because a hidden watch window is left out of the run.
        ShowWatch();
        watch->AddWatchEntry(c.key, "m", c.mode, 0);
        SwitchOnAndRun();
        EXPECT_EQ(Column(1), c.hits);
        // Column 7: the row's source is on at the step shown.
        const bool on = c.key.device != "Y";
        for (int r = 1; r <= WatchRows(); ++r) EXPECT_EQ(Cell(7, r), on ? "1" : "0");
        // Each case gets a new window, project and model, so no state of the last run reaches the
        // next. The window closes before the project and the store it works on.
        Close();
        QBPRJ_CloseProject();
        ReleaseExtractionStore();
    }
}

TEST_F(WatchWindowTest, TheTickedCheckBoxStopsTheRunAtTheFirstHit) {
    // Coil X is watched for pulling in, with the box ticked: the run ends
    // at the step in which it pulls in, by the watch.
    CDlg1* w = OpenWatched();
    ShowWatch();
    // The box counts only while the window is visible, which is why it is shown first.
    watch->CheckDlgButton(watchwnd::kStopOnHit, BST_CHECKED);
    watch->AddWatchEntry(kCoilX, "x on", 1, 0);
    SwitchOnAndRun();
    EXPECT_EQ(w->m_run.lastRunEnd, RunEnd::Watch);
    const std::uint32_t stopped = g_currentStep;
    // The run stops at the step of the change itself, so the coil already reads 1 there, not one
    // step later.
    EXPECT_EQ(coil->GetStateAt(stopped), 1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1"}));
    // Without the tick the same run goes on to the end, and the hit is still marked.
    watch->CheckDlgButton(watchwnd::kStopOnHit, BST_UNCHECKED);
    // Clearing also empties the watch list, so the condition has to be added again or there would
    // be no row to mark.
    w->OnClearAll();
    watch->AddWatchEntry(kCoilX, "x on", 1, 0);
    SwitchOnAndRun();
    EXPECT_NE(w->m_run.lastRunEnd, RunEnd::Watch);
    // Without the stop the run gets at least as far as the step where the watch ended it before.
    EXPECT_GE(g_currentStep, stopped);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"1"}));
}

TEST_F(WatchWindowTest, AHiddenWatchWindowNeitherStopsNorMarks) {
    CDlg1* w = OpenWatched();
    // The box is ticked but ShowWatch is left out, so visibility is the one thing that keeps the
    // run from stopping.
    watch->CheckDlgButton(watchwnd::kStopOnHit, BST_CHECKED);
    watch->AddWatchEntry(kCoilX, "x on", 1, 0);
    SwitchOnAndRun();
    EXPECT_NE(w->m_run.lastRunEnd, RunEnd::Watch);
    // The row exists, since conditions are taken while hidden; only its mark is missing, although
    // the coil did pull in.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0"}));
}

TEST_F(WatchWindowTest, AtStepZeroEveryRowShowsNoHitAndNoPower) {
    CDlg1* w = OpenWatched();
    ShowWatch();
    watch->AddWatchEntry(kCoilX, "x", 2, 0);
    SwitchOnAndRun();
    // Proves that the power column was set before the reset, so the zeros below are the work of
    // the reset.
    ASSERT_EQ(Column(7), (std::vector<std::string>{"1", "1"}));
    w->OnReset();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(Column(7), (std::vector<std::string>{"0", "0"}));
}

TEST_F(WatchWindowTest, ClearAllEmptiesTheWatchList) {
    CDlg1* w = OpenWatched();
    watch->AddWatchEntry(kCoilX, "x", 2, 0);
    // The main window's clear command reaches the watch window too, emptying both the rows and the
    // saved list.
    w->OnClearAll();
    EXPECT_EQ(WatchRows(), 0);
    EXPECT_TRUE(watch->m_entries.empty());
}

// ------------------------------------------------------------ annotations

TEST_F(WatchWindowTest, TheHitMessagesOfADrawingAreDrawnBesideTheirSymbols) {
    OpenWatched();
    ShowWatch();
    // Mode 2 makes both rows, but this polarity lets only the row for state 1 draw. The coil goes
    // from 0 to 1, so that row is hit and its message counts.
    watch->AddWatchEntry(kCoilX, "X pulled in", 2, kWatchPolarityState1);
    watch->AddWatchEntry(kLoadL, "", 1, 0);  // hit, nothing to draw
    SwitchOnAndRun();
    // Takes a drawing path and gives, by symbol handle, the messages of the rows that were hit. L
    // is hit as well but is absent, as its message is empty.
    const auto messages = watch->CollectHitMessages(drawing);
    EXPECT_EQ(messages, (std::map<std::string, std::string>{{coil->key.handle, "X pulled in"}}));
    EXPECT_TRUE(watch->CollectHitMessages(drawing + ".other").empty());
    // The refresh after the run wrote it into the drawing.
    XqDbDatabase* db = XQRX10_DocumentDatabase(XqApDocManager::instance().findDocument(drawing));
    std::vector<const XqDbMText*> texts;
    // Counts only the annotations: multiline texts that are not erased and carry extended data
    // under "DWG_CHECK". Other entities of the drawing are passed over.
    for (XqDbObjectId id : db->modelSpace()->entityIds())
        if (const auto* t = dynamic_cast<const XqDbMText*>(id.object()); t && !t->isErased() && t->hasXData("DWG_CHECK"))
            texts.push_back(t);
    // Must hold before texts[0] is read. Two would mean that the refresh drew a message twice.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->contents(), "X pulled in");
    EXPECT_EQ(texts[0]->colorIndex(), watch->m_annotationStyle.textColor);
    EXPECT_EQ(texts[0]->layer(), "WARNING");
}

TEST_F(WatchWindowTest, TheAnnotationStyleComesFromThePreferencesFolderKeepingTheDefaultsOfMissingKeys) {
    OpenProject("21.0");
    // The file has to be in place before Open, because the style is read when the window is made.
    std::filesystem::create_directories(folder / "Preferences");
    // The temporary stream is closed at the end of this statement, so the contents are on disk
    // before the window reads them.
    std::ofstream(folder / "Preferences" / "MerixTorvikWatch.ini") << "[Watch]\nTextColor=3\n";
    CDlg1* w = Open();
    ASSERT_NE(w->m_watchWindow, nullptr);
    const AnnotationStyle& style = w->m_watchWindow->m_annotationStyle;
    // The one key in the file; the values checked after it are defaults, as the file does not name
    // them.
    EXPECT_EQ(style.textColor, 3);
    EXPECT_DOUBLE_EQ(style.textHeight, 2.5);
    EXPECT_EQ(style.backgroundColor, 2);
    EXPECT_EQ(style.textStyle, "Standard");
}

// ---------------------------------------------------- add-watch command

TEST_F(WatchWindowTest, TheAddWatchCommandHandsTheConditionOfTheElementUnderTheCellToTheWindow) {
    CDlg1* w = OpenWatched();
    // The command builds the key from device name parts, so the test enters those of coil X in the
    // extraction store.
    g_extractionStore->deviceNameParts[coil->key] = DeviceNameParts{"", "", "X", ""};
    SetActiveCell(3, 2);  // coil X's name cell
    // Queued before the command is sent: the dialog is modal, so SendMessage returns only after
    // this answer has run.
    user.expect(UserRequestKind::ModalDialog, "dialog 1900", act([](CWnd* d) {
        TypeText(d, xq::product::res::IDC_VIEW_MESSAGE, "X moved");
        ClickButton(d, xq::product::res::IDC_VIEW_MODE_BOTH);
        ClickButton(d, xq::product::res::IDC_VIEW_POLARITY_OFF);
        ClickButton(d, IDOK);
    }));
    w->SendMessage(WM_COMMAND, 40491, 0);
    EXPECT_TRUE(user.done());
    ASSERT_EQ(watch->m_entries.size(), 1u);
    const WatchEntry& e = watch->m_entries[0];
    EXPECT_EQ(e.key.device, "X");
    EXPECT_EQ(e.key.kind, "Coil");
    EXPECT_EQ(e.message, "X moved");
    // "OFF or ON" is mode 2 and the polarity "OFF" is 1, the numbers used in the mode and polarity
    // cases above.
    EXPECT_EQ(e.mode, 2);
    EXPECT_EQ(e.polarity, 1);
    EXPECT_EQ(Column(8), (std::vector<std::string>{"X moved", "X moved"}));
    // Two rows for mode 2, but only the OFF row, which comes first, draws the message.
    EXPECT_EQ(TagColumn(3), (std::vector<std::string>{"X moved", ""}));
    // Cancelled: nothing is added.
    user.expect(UserRequestKind::ModalDialog, "dialog 1900", code(IDCANCEL));
    w->SendMessage(WM_COMMAND, 40491, 0);
    EXPECT_EQ(watch->m_entries.size(), 1u);
}

// ---------------------------------------------------- saving and loading

TEST_F(WatchWindowTest, SavingWritesTheAddedEntriesAndLoadingFillsTheGridOfAnotherWindow) {
    CDlg1* w = OpenWatched();
    // Nothing added yet: the message and no file dialog.
    user.expect(UserRequestKind::MessageBox, "シンボルを選択しません。", code(IDOK));
    w->SendMessage(WM_COMMAND, 40400, 0);
    EXPECT_TRUE(user.done());
    watch->AddWatchEntry(kCoilX, "x", 2, 0);
    watch->AddWatchEntry(kLoadL, "l", 1, 2);
    const std::string path = (folder / "list.txt").string();
    // One answer serves both file dialogs, so the list is loaded from the very file that was
    // saved.
    xq::UserAnswer chosen;
    chosen.text = path;
    chosen.code = IDOK;
    user.expect(UserRequestKind::SaveFileDialog, "", chosen);
    w->SendMessage(WM_COMMAND, 40400, 0);
    EXPECT_TRUE(user.done());
    // Binary, so that the \r\n between the lines is compared as written.
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Tab-separated: panel, unit, device, kind, mode plus one, polarity as a letter, message. Mode
    // 2 with polarity 0 becomes "3" and "a"; mode 1 with polarity 2 becomes "2" and "c". Lines
    // stand in the order of adding, X before L, and no line end follows the last.
    EXPECT_EQ(text, "\t\tX\tCoil\t3\ta\tx\r\n\t\tL\tLoad\t2\tc\tl");

    // Cleared, then loaded through the menu: the rows again, the window shown.
    w->SendMessage(WM_COMMAND, 40398, 0);
    EXPECT_EQ(WatchRows(), 0);
    user.expect(UserRequestKind::OpenFileDialog, "", chosen);
    w->SendMessage(WM_COMMAND, 40397, 0);
    EXPECT_TRUE(user.done());
    EXPECT_TRUE(watch->IsWindowVisible());
    // The grid sorts by key whatever the file's order: one row for L, then the two of X.
    EXPECT_EQ(Column(8), (std::vector<std::string>{"l", "x", "x"}));
    // Polarity survives the round trip: "c" draws at ON, and L's only row is the ON row.
    EXPECT_EQ(TagColumn(3), (std::vector<std::string>{"l", "x", "x"}));
    // Loaded conditions are not in the list that is saved.
    user.expect(UserRequestKind::MessageBox, "シンボルを選択しません。", code(IDOK));
    w->SendMessage(WM_COMMAND, 40400, 0);
    EXPECT_TRUE(user.done());
}

TEST_F(WatchWindowTest, ALoadedListNamesItsRefusedLinesOnTheCommandLine) {
    OpenWatched();
    const std::string path = (folder / "bad.txt").string();
    // The second line ends after the mode, without polarity and message. The first is complete,
    // and its mode "2" gives a single row. Plain \n line ends are accepted as well.
    std::ofstream(path, std::ios::binary) << "\t\tX\tCoil\t2\ta\tx\n\t\tL\tLoad\t2\n";
    XqCommandLineCapture capture;
    // A refused line does not make the load fail; the good lines are still taken.
    EXPECT_TRUE(watch->LoadWatchList(path));
    EXPECT_EQ(WatchRows(), 1);
    EXPECT_NE(capture.text().find(path + ", line 2"), std::string::npos) << capture.text();
}

// Tried from both states, hidden and shown, since a cancel that always hid or always showed the
// window would pass one of them.
TEST_F(WatchWindowTest, CancellingTheLoadGivesTheWindowItsFormerVisibility) {
    CDlg1* w = OpenWatched();
    user.expect(UserRequestKind::OpenFileDialog, "", code(IDCANCEL));
    w->SendMessage(WM_COMMAND, 40397, 0);
    EXPECT_FALSE(watch->IsWindowVisible());
    ShowWatch();
    user.expect(UserRequestKind::OpenFileDialog, "", code(IDCANCEL));
    w->SendMessage(WM_COMMAND, 40397, 0);
    EXPECT_TRUE(watch->IsWindowVisible());
}

TEST_F(WatchWindowTest, AListThatCannotBeWrittenIsReported) {
    CDlg1* w = OpenWatched();
    watch->AddWatchEntry(kCoilX, "x", 2, 0);
    xq::UserAnswer chosen;
    // The folder does not exist, so opening the file for writing fails.
    chosen.text = (folder / "no-such-folder" / "list.txt").string();
    chosen.code = IDOK;
    user.expect(UserRequestKind::SaveFileDialog, "", chosen);
    XqCommandLineCapture capture;
    w->SendMessage(WM_COMMAND, 40400, 0);
    // The report has to name the path that was chosen.
    EXPECT_NE(capture.text().find(chosen.text), std::string::npos) << capture.text();
}

// ------------------------------------------------------------- settings

TEST_F(WatchWindowTest, TheWindowKeepsItsRectangleAndItsCheckBoxInTheSettings) {
    // Stored before OpenWatched, because the window reads its settings when it is made.
    store("BREAK_X", 100);
    store("BREAK_Y", 50);
    store("BREAK_W", 400);
    store("BREAK_H", 300);
    store("BREAK_CHECKED", 1);
    OpenWatched();
    const CRect rect = windowRect(watch);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.Width(), 400);
    EXPECT_EQ(rect.Height(), 300);
    // Answers from the check box alone: it is true here although nothing has shown the window yet.
    EXPECT_TRUE(watch->StopsRunOnHit());
    // Moves and resizes in one call: left 120, top 60, width 500, height 310.
    watch->SetWindowPos(nullptr, 120, 60, 500, 310, SWP_NOZORDER);
    watch->CheckDlgButton(watchwnd::kStopOnHit, BST_UNCHECKED);
    // The settings are written on closing, so they are compared only after it.
    Close();
    EXPECT_EQ(stored("BREAK_X"), 120);
    EXPECT_EQ(stored("BREAK_Y"), 60);
    EXPECT_EQ(stored("BREAK_W"), 500);
    EXPECT_EQ(stored("BREAK_H"), 310);
    EXPECT_EQ(stored("BREAK_CHECKED"), 0);
}

TEST_F(WatchWindowTest, TheCloseSavesBothWindowsSettingsTogetherWhenTheWindowIsDeleted) {
    CDlg1* w = OpenWatched();
    w->SetWindowPos(nullptr, 140, 70, 900, 500, SWP_NOZORDER);
    watch->SetWindowPos(nullptr, 120, 60, 500, 310, SWP_NOZORDER);
    // Whatever the file holds later can then only come from this close.
    std::filesystem::remove(storeFile);
    // Gives an empty string when the file is missing, which is how the test sees that nothing has
    // been written yet.
    auto fileText = [this] {
        std::ifstream in(storeFile, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    w->DestroyWindow();
    // The main window's layout waits for the watch window's, which goes
    // with the deletion; a reader sees it at once all the same.
    EXPECT_EQ(fileText(), "");
    // The pending value is visible to a reader, yet reading it does not write the file, as the
    // next check shows.
    EXPECT_EQ(stored("MAIN_X"), 140);
    EXPECT_EQ(fileText(), "");
    // Deletes the watch window too, which brings its settings; both sets are then written
    // together. Neither w nor watch may be used after this.
    delete w;
    const std::string text = fileText();
    EXPECT_NE(text.find("MAIN_X=140\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BREAK_X=120\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("BREAK_W=500\r\n"), std::string::npos) << text;
}

TEST_F(WatchWindowTest, LocateZoomsToTheSymbolOfTheActiveRow) {
    OpenWatched();
    ShowWatch();
    watch->AddWatchEntry(kLoadL, "l", 1, 0);
    XqApDocManager& manager = XqApDocManager::instance();
    XqApDocument* other = manager.newDocument((folder / "b.dxf").string());
    // Makes another drawing current, so that locating has to switch back to the symbol's drawing.
    XQRX10_MakeDocumentCurrent(other, true);
    // Locate works on the active row; row 1 is L's only row.
    SSSetActiveCell(WatchGrid(), 1, 1);
    ClickButton(watch, watchwnd::kLocate);
    EXPECT_EQ(XQRX10_CurrentDocument(XQRX10_DocumentManager()), manager.findDocument(drawing));
}

} // namespace
