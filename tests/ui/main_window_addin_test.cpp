// The main window's side of the add-in tools: a tool started with its
// arguments, the job file run only at the latest step and taken once, and
// the tool's requests that come during a run handled after it.
#include "TestProgram.h"
#include "MainWindowFixture.h"

#include "engine/run/RunControl.h"
#include "engine/run/RunSteps.h"
#include "foundation/ResourceText.h"
#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// What the main window was doing when the tool's replay message reached it,
// and what it left waiting once it had taken the message.
struct ReplayDelivery {
    int count = 0;
    std::int32_t busy = 0;
    std::size_t steps = 0;
    int source = -1;
    std::vector<UINT> waiting;
};
ReplayDelivery g_delivery;

BOOL SeeReplayDelivered(MSG* msg) {
    static bool delivering = false;
    if (msg->message != 1880 || !g_mainDialog || delivering) return FALSE;
    ++g_delivery.count;
    g_delivery.busy = g_mainDialog->m_busy;
    g_delivery.steps = g_mainDialog->m_stepHistory.size();
    g_delivery.source = g_mainDialog->m_powerSources[0]->on;
    delivering = true;
    DispatchMessage(msg);
    delivering = false;
    g_delivery.waiting = g_mainDialog->m_pendingAddinRequests;
    return TRUE;
}

class AddinToolTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        tool = std::make_unique<TestProgramFolder>(folder, "tool");
    }
    void TearDown() override {
        tool.reset();
        MainWindowTest::TearDown();
    }
    CDlg1* OpenWithTool() {
        CDlg1* w = Open();
        w->m_programFolder = tool->programs.string();
        AddinMenuItem item;
        item.caption = "Tool";
        item.module = "tool";
        item.args = {"hwnd", "-x", "", "two words"};
        w->m_addinTools.items.push_back(item);
        w->m_addinTools.menuCaption = "Tools";
        w->m_addinTools.jobFileName = "TvkJob.ini";
        return w;
    }
    std::string JobPath() { return folder.string() + "/torvik-" + std::to_string(geteuid()) + "/TvkJob.ini"; }
    void WriteJob(const std::string& text) {
        std::string own;
        ASSERT_TRUE(os::PrivateTempFolder(own));
        std::ofstream(JobPath(), std::ios::binary) << text;
    }

    std::unique_ptr<TestProgramFolder> tool;
};

TEST_F(AddinToolTest, TheToolGetsItsArgumentsOneEach) {
    CDlg1* w = OpenWithTool();
    w->OnAddinTool(41491);
    char window[32];
    std::snprintf(window, sizeof window, "0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(w->m_hWnd)));
    EXPECT_EQ(tool->Arguments(), (std::vector<std::string>{window, "-x", "two words"}));
    EXPECT_NE(w->m_addinTools.items[0].process, nullptr);
    w->OnAddinTool(41492); // beyond the items: nothing
    EXPECT_EQ(w->m_addinTools.items.size(), 1u);
}

TEST_F(AddinToolTest, AJobWaitsForTheLatestStepAndIsTakenOnce) {
    CDlg1* w = OpenWithTool();
    w->m_stepHistory = {0.0, 1.0, 0.01};
    g_currentStep = 0;
    WriteJob("[Symbol]\nPage=a\nHandle=1\n[Job]\nCount=2\nitem1=PUSH\nitem2=REDRAW\n");
    w->ProcessJobFile();
    EXPECT_TRUE(std::filesystem::exists(JobPath())) << "not run at an older step";
    g_currentStep = 2;
    w->m_busy = 1;
    w->ProcessJobFile();
    EXPECT_TRUE(std::filesystem::exists(JobPath())) << "not run inside a run";
    w->m_busy = 0;
    w->ProcessJobFile();
    EXPECT_FALSE(std::filesystem::exists(JobPath()));
    EXPECT_FALSE(std::filesystem::exists(JobPath() + ".running"));
}

TEST_F(AddinToolTest, AJobWithoutItemsStaysForTheTool) {
    CDlg1* w = OpenWithTool();
    w->m_stepHistory = {0.0};
    g_currentStep = 0;
    WriteJob("[Job]\nCount=0\n");
    w->ProcessJobFile();
    EXPECT_TRUE(std::filesystem::exists(JobPath()));
}

TEST_F(AddinToolTest, ACloseAskedDuringARunComesAfterIt) {
    CDlg1* w = OpenWithTool();
    XqApDocManager::instance().takeQueuedCommands();
    w->m_busy = 1; // the run's pump delivers the tool's message
    ::SendMessage(w->m_hWnd, 1881, 0, 0);
    EXPECT_TRUE(XqApDocManager::instance().takeQueuedCommands().empty()) << "not inside the run";
    w->m_busy = 0;
    w->HandlePendingAddinRequests();
    const auto queued = XqApDocManager::instance().takeQueuedCommands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].text, "WELKO_TORVIK_CLOSE");
}

TEST_F(AddinToolTest, AReplayAskedByTheToolReplaysTheFileAndRunsUntilStable) {
    CDlg1* w = OpenWithTool();
    Grid()->Click(5, 1);
    w->OnRunForward();
    ASSERT_EQ(w->m_powerSources[0]->on, 1);
    w->OnSaveOpr(); // the file: the source switched on
    // Switched off again, so that the log and the states are not the file's.
    Grid()->Click(5, 1);
    w->OnRunForward();
    ASSERT_EQ(w->m_powerSources[0]->on, 0);
    ASSERT_EQ(w->m_operationLog.size(), 2u);
    const std::string onState = w->m_operationLog.front().operation;
    XqCommandLineCapture commandLine;
    ::SendMessage(w->m_hWnd, 1880, 0, 0);
    EXPECT_NE(commandLine.text().find(LoadResourceText(runctl::kReplayDoneText)), std::string::npos)
        << commandLine.text();
    // The log holds what the file replayed (the source switched on), not the
    // switch-off of this session; the run went on to where it is stable.
    ASSERT_EQ(w->m_operationLog.size(), 1u);
    EXPECT_EQ(w->m_operationLog.back().operation, onState);
    EXPECT_EQ(w->m_powerSources[0]->on, 1);
    EXPECT_EQ(coil->GetState(), 1);
    EXPECT_EQ(g_currentStep, w->m_stepHistory.size() - 1);
    EXPECT_TRUE(w->m_pendingAddinRequests.empty());
}

TEST_F(AddinToolTest, AReplayWithNothingToReplayKeepsTheLog) {
    CDlg1* w = OpenWithTool();
    Grid()->Click(5, 1);
    w->OnRunForward();
    ASSERT_EQ(w->m_operationLog.size(), 1u);
    ASSERT_FALSE(std::filesystem::exists(folder / "MERIX-TORVIK.opr"));
    XqCommandLineCapture commandLine;
    ::SendMessage(w->m_hWnd, 1880, 0, 0);
    EXPECT_NE(commandLine.text().find(LoadResourceText(runctl::kReplayFailedText)), std::string::npos)
        << commandLine.text();
    // What the person did is still there to be saved at the close.
    EXPECT_EQ(w->m_operationLog.size(), 1u);
    EXPECT_EQ(w->m_powerSources[0]->on, 1);
    Close();
    EXPECT_NE(OprText().find("\tON\t"), std::string::npos) << OprText();
}

TEST_F(AddinToolTest, AReplayThatComesDuringARunIsDoneAfterIt) {
    CDlg1* w = OpenWithTool();
    Grid()->Click(5, 1);
    w->OnRunForward();
    w->OnSaveOpr(); // the file: the source switched on
    Grid()->Click(5, 1); // switched off again: pending for the next run
    const std::size_t stepsBefore = w->m_stepHistory.size();
    // The tool's message waits in the queue; the run delivers it once it
    // has gone on long enough to keep the windows responsive.
    ::PostMessage(w->m_hWnd, 1880, 0, 0);
    g_delivery = {};
    xq::gui::InstallMessageFilter(SeeReplayDelivered);
    {
        xq::gui::ScopedManualClock clock(0, static_cast<DWORD>(runctl::kResponsiveAfterMs));
        XqCommandLineCapture commandLine;
        w->OnRun();
        EXPECT_NE(commandLine.text().find(LoadResourceText(runctl::kReplayDoneText)), std::string::npos)
            << commandLine.text();
    }
    xq::gui::RemoveMessageFilter(SeeReplayDelivered);
    ASSERT_EQ(g_delivery.count, 1);
    EXPECT_EQ(g_delivery.busy, 1) << "delivered during the run";
    EXPECT_GT(g_delivery.steps, stepsBefore) << "after the run had computed steps";
    EXPECT_EQ(g_delivery.source, 0) << "the run had switched the source off";
    EXPECT_EQ(g_delivery.waiting, std::vector<UINT>{1880}) << "kept for after the run";
    EXPECT_TRUE(w->m_pendingAddinRequests.empty());
    // The replay came after the run: the source is on as the file has it,
    // and the log is the file's.
    EXPECT_EQ(w->m_powerSources[0]->on, 1);
    ASSERT_EQ(w->m_operationLog.size(), 1u);
    EXPECT_EQ(coil->GetState(), 1);
}

TEST_F(AddinToolTest, OnlyAWindowIsKeptAsTheToolsWindow) {
    CDlg1* w = OpenWithTool();
    ::SendMessage(w->m_hWnd, 1875, 0x1234, 0);
    EXPECT_EQ(g_addinToolWindow, nullptr);
    HWND grid = w->m_grid.GetSafeHwnd();
    ::SendMessage(w->m_hWnd, 1875, reinterpret_cast<WPARAM>(grid), 0);
    EXPECT_EQ(g_addinToolWindow, grid);
    g_addinToolWindow = nullptr;
}

} // namespace
