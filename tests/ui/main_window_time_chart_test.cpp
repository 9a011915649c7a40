// The main window's side of the time chart: the viewer's start and command
// line, the table it gets, and a time chosen in the viewer.
#include "TestProgram.h"
#include "MainWindowFixture.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Process.h"
#include "ui/mainwindow/CDlg1TimeChart.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Puts a small program of the test's own in the viewer's place and captures the command line, so a
// test can see how the viewer was started and what was printed.
class TimeChartTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // A viewer of the test's own: it writes its arguments, one a line.
        viewer = std::make_unique<TestProgramFolder>(folder, "WelkoTorvTimeChart");
        programs = viewer->programs;
        argsFile = viewer->argsFile;
    }
    // Undoes SetUp in reverse: the viewer is closed before its program folder is dropped, and the
    // window fixture goes last.
    void TearDown() override {
        CloseTimeChartViewer();
        viewer.reset();
        MainWindowTest::TearDown();
    }
    CDlg1* OpenForChart() {
        CDlg1* w = Open();
        // Points the window at the test's own viewer, and at a drawing folder whose name holds a
        // blank, so that an argument split at blanks would show.
        w->m_programFolder = programs.string();
        w->m_drawingFolder = (folder / "my drawings").string() + "/";
        return w;
    }
    // The viewer's arguments once it has written them.
    std::vector<std::string> ViewerArguments() { return viewer->Arguments(); }
    std::string TablePath() { return folder.string() + "/torvik-" + std::to_string(geteuid()) + "/MERIX-TORVIK.CSV"; }

    std::unique_ptr<TestProgramFolder> viewer;
    std::filesystem::path programs;
    std::string argsFile;
    XqCommandLineCapture capture;
};

TEST_F(TimeChartTest, WithoutStepModeTheViewerGetsTheDrawingFolderAsOneArgument) {
    CDlg1* w = OpenForChart();
    w->OnShowTimeChart();
    EXPECT_TRUE(TimeChartViewerStarted());
    EXPECT_EQ(ViewerArguments(), std::vector<std::string>{(folder / "my drawings").string() + "/"})
        << "a folder with a blank stays one argument";
    // The table for the viewer: the sources in tab order, no element changed.
    std::ifstream in(TablePath(), std::ios::binary);
    std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Two rows of eight tab-separated fields; CR LF stands between them and nothing follows the
    // last.
    EXPECT_EQ(table, "1\t\t\t\tPS2 P-N\t電源\tON,OFF\t0.00,OFF\r\n1\t\t\t\tPS2 A-B\t電源\tON,OFF\t0.00,OFF");
}

TEST_F(TimeChartTest, InStepModeTheViewerGetsTheShownTimeTheWindowAndHide) {
    CDlg1* w = OpenForChart();
    w->m_stepMode = 1;
    // The entries are the times between steps, so step 2 is at 0.0 + 1.0 + 0.01 = 1.01 s, which
    // the viewer gets in hundredths as /c=101.
    w->m_stepHistory = {0.0, 1.0, 0.01};
    g_currentStep = 2;
    w->m_rowFilter = {true, false, true};
    w->OnShowTimeChart();
    char window[32];
    std::snprintf(window, sizeof window, "/h=0x%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(w->m_hWnd)));
    EXPECT_EQ(ViewerArguments(), (std::vector<std::string>{"/step", "/c=101", window, "/hide"}));
}

TEST_F(TimeChartTest, ATableThatCannotBeWrittenStartsNoViewer) {
    CDlg1* w = OpenForChart();
    // Someone else's link where the user's own temporary folder belongs.
    const std::string own = folder.string() + "/torvik-" + std::to_string(geteuid());
    std::filesystem::create_directories(folder / "elsewhere");
    // The link is in place before the table is written and its target exists, so a write that
    // followed the link would succeed and leave a table in elsewhere.
    ASSERT_EQ(symlink((folder / "elsewhere").c_str(), own.c_str()), 0);
    w->OnShowTimeChart();
    EXPECT_FALSE(TimeChartViewerStarted());
    EXPECT_FALSE(std::filesystem::exists(argsFile)) << "no viewer on a stale or foreign table";
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere" / "MERIX-TORVIK.CSV"));
    EXPECT_NE(capture.text().find("could not be written; the viewer is not started."), std::string::npos)
        << capture.text();
}

TEST_F(TimeChartTest, ATimeChosenDuringARunIsShownAfterIt) {
    CDlg1* w = OpenForChart();
    w->m_stepMode = 1;
    w->m_stepHistory = {0.0, 1.0, 0.01, 0.01};
    g_currentStep = 0;
    w->m_busy = 1; // the run's pump delivers the viewer's message
    ::SendMessage(w->m_hWnd, 1834, 101, 0);
    // The time 101 has arrived but waits while m_busy is set; ShowPendingTimeChartTime below
    // applies it.
    EXPECT_EQ(g_currentStep, 0u) << "not inside the run";
    w->m_busy = 0;
    w->ShowPendingTimeChartTime();
    EXPECT_EQ(g_currentStep, 2u) << "1.01 s is step 2";
    ::SendMessage(w->m_hWnd, 1834, 777, 0);
    // The history ends at 1.02 s, so 7.77 s matches no step.
    EXPECT_EQ(g_currentStep, 2u) << "a time of no step changes no step";
    ::SendMessage(w->m_hWnd, 1834, 100, 0);
    EXPECT_EQ(g_currentStep, 1u) << "back one step";
    w->m_stepMode = 0;
    ::SendMessage(w->m_hWnd, 1834, 102, 0);
    // Step 3 is at 1.02 s, so the time itself has a step, and the cleared step mode alone keeps
    // the window at step 1.
    EXPECT_EQ(g_currentStep, 1u) << "ignored without step mode";
}

TEST_F(TimeChartTest, SavedUnderACsvNameTheTableIsQuotedElsePlain) {
    CDlg1* w = OpenForChart();
    // A quote and a comma in the name: the CSV form must double the quote and enclose the field,
    // while the tab-separated form leaves both as they are.
    w->m_powerSources[0]->name = "PS2 \"P\",N";
    const struct {
        const char* name;
        const char* first;
    } cases[] = {{"chart.CSV", "\"1\",\"\",\"\",\"\",\"PS2 \"\"P\"\",N\",\"電源\",\"ON,OFF\",\"0.00,OFF\""},
                 {"chart.txt", "1\t\t\t\tPS2 \"P\",N\t電源\tON,OFF\t0.00,OFF"}};
    // The extension of the chosen name decides the form, and CSV in upper case counts too.
    for (const auto& c : cases) {
        xq::UserAnswer chosen;
        chosen.text = (folder / c.name).string();
        user.expect(xq::UserRequestKind::SaveFileDialog, "", chosen);
        w->OnSaveTimeChartCsv();
        std::ifstream in(chosen.text, std::ios::binary);
        std::string first;
        std::getline(in, first);
        // The stream is binary and getline removes the line feed alone, so the carriage return is
        // still there.
        if (!first.empty() && first.back() == '\r') first.pop_back();
        EXPECT_EQ(first, c.first) << c.name;
    }
    EXPECT_TRUE(user.done());
    EXPECT_FALSE(TimeChartViewerStarted()) << "saving starts no viewer";
}

} // namespace
