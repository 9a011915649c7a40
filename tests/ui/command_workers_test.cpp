// The start and close commands: the start builds the model and opens the
// simulator (or, with the window open, runs only the pick the window asked
// for); the close is refused during a run and takes the panel-operation
// dialog down before the windows it points into.

#include "MainWindowFixture.h"

#include "engine/elements/Dengen.h"
#include "engine/elements/ElementPool.h"
#include "extraction/ExtractionStore.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/product/project/WelkoProject.h"
#include "platform/product/symbols/SymbolDrawings.h"
#include "platform/product/symbols/SymbolLibrary.h"
#include "ui/dialogs/SmallDlg.h"
#include "ui/entry/CommandWorkers.h"
#include "ui/entry/OrdinalExports.h"
#include "ui/mainwindow/PanelDialogSlot.h"

#include <filesystem>

namespace {

using xq::UserRequest;
using xq::UserRequestKind;

// ---------------------------------------------------------------- a stand-in panel dialog

// What the windows looked like when the panel dialog was cancelled.
struct PanelCancelRecord {
    int calls = 0;
    bool mainWindowObject = false;  // g_mainDialog still set
    bool mainWindowAlive = false;   // and still a window
    bool mainGridAlive = false;     // the grid the dialog points into
    bool smallWindowAlive = false;  // the compact window it hands visibility back to
};
PanelCancelRecord g_panelCancel;
int g_panelStandIn = 0;

void StandInPanelCancel(CBanzuDlg* dialog) {
    ++g_panelCancel.calls;
    EXPECT_EQ(dialog, g_panelDialog);
    g_panelCancel.mainWindowObject = g_mainDialog != nullptr;
    g_panelCancel.mainWindowAlive = g_mainDialog && ::IsWindow(g_mainDialog->GetSafeHwnd());
    g_panelCancel.mainGridAlive = g_mainDialog && ::IsWindow(g_mainDialog->m_grid.GetSafeHwnd());
    g_panelCancel.smallWindowAlive = g_smallWindow && ::IsWindow(g_smallWindow->GetSafeHwnd());
    // The dialog deletes itself; its destructor clears the global.
    g_panelDialog = nullptr;
}

class CommandWorkersTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        g_panelCancel = {};
    }
    void TearDown() override {
        if (g_mainDialog) g_mainDialog->m_busy = 0;
        g_panelDialog = nullptr;
        InstallPanelDialogCancel(nullptr);
        CloseSimulator();
        MainWindowTest::TearDown();
    }
    // A panel dialog stand-in, open over the window.
    void OpenPanelDialog() {
        InstallPanelDialogCancel(&StandInPanelCancel);
        g_panelDialog = reinterpret_cast<CBanzuDlg*>(&g_panelStandIn);
    }
    // The compact window, as Esc on the main window makes it.
    HWND OpenSmallWindow() {
        g_mainDialog->OnCancel();
        EXPECT_NE(g_smallWindow, nullptr);
        return g_smallWindow ? g_smallWindow->GetSafeHwnd() : nullptr;
    }
};

// ---------------------------------------------------------------- start with the window open

TEST_F(CommandWorkersTest, AStartWhileTheWindowIsOpenAndNoPickIsPendingDoesNothing) {
    CDlg1* w = Open();
    XqCommandLineCapture capture;
    StartSimulation();
    RunOrdinalExport(1001);
    EXPECT_EQ(g_mainDialog, w);
    EXPECT_TRUE(user.received().empty());  // no choice of drawings or sources, no pick
    EXPECT_EQ(capture.text(), "");
    EXPECT_EQ(w->m_rows.size(), 3u);
    EXPECT_TRUE(w->IsWindowVisible());
}

TEST_F(CommandWorkersTest, AStartWithANamePickPendingFillsTheFindBoxAndBuildsNothing) {
    CDlg1* w = Open();
    user.expect(UserRequestKind::PickEntity, "", Picked(HandleOf(w->m_rowKeys[1][1])));
    g_pendingPickMode = 2;
    RunOrdinalExport(1001);
    EXPECT_TRUE(user.done());
    EXPECT_EQ(ControlText(mainwnd::kFindText), "L");
    EXPECT_EQ(g_pendingPickMode, 0);
    EXPECT_EQ(g_mainDialog, w);
    EXPECT_EQ(user.received().size(), 1u);
}

TEST_F(CommandWorkersTest, AStartWithALocatePickPendingSelectsThePickedSymbolsCell) {
    CDlg1* w = Open();
    user.expect(UserRequestKind::PickEntity, "", Picked(HandleOf(w->m_rowKeys[2][0])));  // coil Y, page 2
    g_pendingPickMode = 1;
    StartSimulation();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(ActiveCell(), std::make_pair(3, 4));
    EXPECT_EQ(w->CurrentTabIndex(), 1);
    EXPECT_EQ(g_pendingPickMode, 0);
}

TEST_F(CommandWorkersTest, AStartWithThePageSelectionPendingSelectsSymbolsForThePage) {
    CDlg1* w = Open();
    // The lamp, on page P-N.
    user.expect(UserRequestKind::SelectObjects, "", Selected({HandleOf(w->m_rowKeys[1][1])}));
    g_pendingPickMode = 3;
    StartSimulation();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(g_pendingPickMode, 0);
    ASSERT_EQ(w->m_pageSelection.count("P-N"), 1u);
    EXPECT_EQ(w->m_pageSelection["P-N"].size(), 1u);
    EXPECT_FALSE(RowHidden(3));
    // No pick in the drawing was asked for.
    for (const UserRequest& r : user.received()) EXPECT_NE(r.kind, UserRequestKind::PickEntity);
}

// ---------------------------------------------------------------- close

TEST_F(CommandWorkersTest, TheCloseCommandDestroysAndDeletesTheWindowsAndWritesTheOperationFile) {
    const std::size_t elementsBefore = elementpool::LiveCount();
    const std::size_t partsBefore = elementpool::LivePartCount();
    CDlg1* w = Open();
    ASSERT_GT(elementpool::LiveCount(), elementsBefore);
    ASSERT_GT(elementpool::LivePartCount(), partsBefore);
    const HWND main = w->GetSafeHwnd();
    const HWND small = OpenSmallWindow();
    ASSERT_TRUE(::IsWindow(small));
    RunOrdinalExport(1002);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_smallWindow, nullptr);
    EXPECT_FALSE(::IsWindow(main));
    EXPECT_FALSE(::IsWindow(small));
    // Every close writes the operation file into the drawing folder.
    EXPECT_TRUE(std::filesystem::exists(folder / "MERIX-TORVIK.opr"));
    // Every element the model was built with went with it, and every list
    // an element kept (histories, contacts).
    EXPECT_EQ(elementpool::LiveCount(), elementsBefore);
    EXPECT_EQ(elementpool::LivePartCount(), partsBefore);
    // A second close has nothing left to close.
    RunOrdinalExport(1002);
    EXPECT_EQ(g_mainDialog, nullptr);
}

TEST_F(CommandWorkersTest, TheCloseCommandDuringARunClosesNothing) {
    CDlg1* w = Open();
    const HWND small = OpenSmallWindow();
    OpenPanelDialog();
    w->m_busy = 1;
    CloseSimulator();
    EXPECT_EQ(g_mainDialog, w);
    EXPECT_TRUE(::IsWindow(w->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindow(small));
    EXPECT_NE(g_smallWindow, nullptr);
    EXPECT_EQ(g_panelCancel.calls, 0);
    EXPECT_NE(g_panelDialog, nullptr);

    // After the run the user closes again.
    w->m_busy = 0;
    CloseSimulator();
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_smallWindow, nullptr);
    EXPECT_EQ(g_panelCancel.calls, 1);
    EXPECT_EQ(g_panelDialog, nullptr);
}

TEST_F(CommandWorkersTest, ThePanelDialogIsCancelledWhileTheWindowsItPointsIntoStillExist) {
    Open();
    OpenSmallWindow();
    OpenPanelDialog();
    CloseSimulator();
    EXPECT_EQ(g_panelCancel.calls, 1);
    EXPECT_TRUE(g_panelCancel.mainWindowObject);
    EXPECT_TRUE(g_panelCancel.mainWindowAlive);
    EXPECT_TRUE(g_panelCancel.mainGridAlive);
    EXPECT_TRUE(g_panelCancel.smallWindowAlive);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_smallWindow, nullptr);
    EXPECT_EQ(g_panelDialog, nullptr);
}

TEST_F(CommandWorkersTest, WithoutAPanelDialogTheCloseStillClosesBothWindows) {
    // This build has no panel-operation dialog: nothing is installed and the
    // global stays null.
    Open();
    OpenSmallWindow();
    InstallPanelDialogCancel(&StandInPanelCancel);
    ASSERT_EQ(g_panelDialog, nullptr);
    CloseSimulator();
    EXPECT_EQ(g_panelCancel.calls, 0);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_smallWindow, nullptr);
}

TEST_F(CommandWorkersTest, AWindowThatIsNoLongerAWindowIsStillDeleted) {
    CDlg1* w = Open();
    w->DestroyWindow();
    ASSERT_EQ(g_mainDialog, w);
    CloseSimulator();
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_rowStateTable, nullptr);  // the destructor ran
}

TEST_F(CommandWorkersTest, TheCloseWithOnlyTheCompactWindowLeftClosesIt) {
    Open();
    const HWND small = OpenSmallWindow();
    // The main window went its own way.
    CDlg1* w = g_mainDialog;
    w->DestroyWindow();
    delete w;
    ASSERT_EQ(g_mainDialog, nullptr);
    CloseSimulator();
    EXPECT_EQ(g_smallWindow, nullptr);
    EXPECT_FALSE(::IsWindow(small));
}

// ---------------------------------------------------------------- start over the bundled example

// The bundled example project, copied into the test's folder (closing the
// window writes the operation file beside the drawings).
class StartSimulationTest : public SmallDlgTest {
protected:
    void SetUp() override {
        SmallDlgTest::SetUp();
        project = folder / "start-stop";
        std::filesystem::copy(std::string(TORVIK_SOURCE_DIR) + "/examples/start-stop", project,
                              std::filesystem::copy_options::recursive);
        WELKOSM_SetLibraryPath(std::string(TORVIK_SOURCE_DIR) + "/examples/library/symbol-library.tsv");
        std::string error;
        ASSERT_TRUE(QBPRJ_OpenProject(project.string(), &error)) << error;
        g_pendingPickMode = 0;
    }
    void TearDown() override {
        if (g_mainDialog) g_mainDialog->m_busy = 0;
        CloseSimulator();
        ReleaseExtractionStore();
        QBPRJ_CloseProject();
        XqApDocManager::instance().takeQueuedCommands();
        XqApDocManager::instance().closeAll();
        SymForgetReadDrawings();
        WelkoProjectManager::instance().reset();
        WELKOSM_SetLibraryPath("");
        SmallDlgTest::TearDown();
    }

    // The drawing scope: 2, all drawings.
    void AnswerScope() {
        user.expect(UserRequestKind::ModalDialog, "dialog 1860", xq::ScriptedUser::Action([](const UserRequest& r) {
                        xq::gui::ChooseItem(dialogOf(r), xq::product::res::IDC_DWG_SEL_COMBO, 2);
                        xq::gui::ClickButton(dialogOf(r), IDOK);
                        return code(IDCANCEL);
                    }));
    }
    // The source list: every source, switched on at start.
    void AnswerSources(bool ok = true) {
        user.expect(UserRequestKind::ModalDialog, "dialog 1855", xq::ScriptedUser::Action([ok](const UserRequest& r) {
                        xq::gui::SetCheckBox(dialogOf(r), xq::product::res::IDC_PHARSE_CHECK, true);
                        xq::gui::ClickButton(dialogOf(r), ok ? IDOK : IDCANCEL);
                        return code(IDCANCEL);
                    }));
    }

    std::filesystem::path project;
};

TEST_F(StartSimulationTest, TheStartCommandBuildsTheModelAndOpensTheSimulator) {
    AnswerScope();
    AnswerSources();
    RunOrdinalExport(1001);
    EXPECT_TRUE(user.done());
    CDlg1* w = g_mainDialog;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(w->m_rows.size(), 4u);
    ASSERT_EQ(w->m_powerSources.size(), 1u);
    EXPECT_EQ(w->m_powerSources[0]->name, "PS2 P24-N24");
    EXPECT_NE(g_extractionStore, nullptr);  // the window holds it

    // A second start opens nothing more and asks nothing.
    const std::size_t asked = user.received().size();
    RunOrdinalExport(1001);
    EXPECT_EQ(g_mainDialog, w);
    EXPECT_EQ(user.received().size(), asked);

    // The close releases the simulation and the store; the next start builds
    // afresh.
    RunOrdinalExport(1002);
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_extractionStore, nullptr);
    EXPECT_TRUE(std::filesystem::exists(project / "MERIX-TORVIK.opr"));
    AnswerScope();
    AnswerSources();
    RunOrdinalExport(1001);
    EXPECT_TRUE(user.done());
    ASSERT_NE(g_mainDialog, nullptr);
    EXPECT_EQ(g_mainDialog->m_rows.size(), 4u);
}

TEST_F(StartSimulationTest, ACancelledSourceChoiceOpensNothing) {
    AnswerScope();
    AnswerSources(false);
    StartSimulation();
    EXPECT_TRUE(user.done());
    EXPECT_EQ(g_mainDialog, nullptr);
    EXPECT_EQ(g_extractionStore, nullptr);
}

TEST_F(StartSimulationTest, AnExceptionLeavingTheBuildReachesTheHostAndLeavesNoWindow) {
    // Nobody answers the choice of drawings: the scripted user throws.
    EXPECT_ANY_THROW(StartSimulation());
    EXPECT_EQ(g_mainDialog, nullptr);
    // The next start runs as usual.
    AnswerScope();
    AnswerSources();
    StartSimulation();
    EXPECT_TRUE(user.done());
    EXPECT_NE(g_mainDialog, nullptr);
}

} // namespace
