// The main window's side of the add-in tools: a tool started with its
// arguments, the job file run only at the latest step and taken once, and
// the tool's requests that come during a run handled after it.
#include "TestProgram.h"
#include "MainWindowFixture.h"

#include "engine/run/RunSteps.h"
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
