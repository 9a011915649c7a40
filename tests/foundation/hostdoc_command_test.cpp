/*
 * Checks that a command text sent to the host is queued for the current document and run later,
 * not inside the call that sends it. Two test commands, registered for each test, make the order
 * visible: the outer one sends the inner one and notes whether it has run by the time the call
 * returns. The other tests look at the queue itself, with and without a current document, and at
 * the focus, which goes to the host's main window in both cases.
 */
#include "foundation/HostCommand.h"

#include "hostdoc_support.h"

#include "platform/cad/core/XqCommandStack.h"
#include "platform/gui/WelkoUi.h"
#include "platform/gui/Window.h"

namespace {

// What the test commands saw.
int g_innerRuns = 0;
// The run counter alone ends at 1 whether the inner command ran at once or later; this flag tells
// the two apart.
bool g_innerRanDuringOuter = false;

void InnerCommand() { ++g_innerRuns; }

void OuterCommand() {
    SendCommandToHost("TVKTEST_INNER\n");
    g_innerRanDuringOuter = g_innerRuns > 0;
}

class HostCommandTest : public hostdoc::HostDocTest {
protected:
    void SetUp() override {
        g_innerRuns = 0;
        g_innerRanDuringOuter = false;
        XqStatus status = eOk;
        XqHostCommandStack().addCommand(status, "TVKTEST", "TVKTEST_OUTER", "TVKTEST_OUTER", kXqCmdModal, &OuterCommand);
        ASSERT_EQ(status, eOk);
        XqHostCommandStack().addCommand(status, "TVKTEST", "TVKTEST_INNER", "TVKTEST_INNER", kXqCmdModal, &InnerCommand);
        ASSERT_EQ(status, eOk);
    }
    void TearDown() override {
        // The command stack is shared by the whole process, so the group is taken out again before
        // the next SetUp registers the same names.
        XqHostCommandStack().removeGroup("TVKTEST");
        HostDocTest::TearDown();
    }
};

TEST_F(HostCommandTest, TheTextIsQueuedForTheCurrentDocument) {
    XqApDocManager& manager = XqApDocManager::instance();
    XqApDocument* first = manager.newDocument(TempPath("a.dxf"));
    manager.newDocument(TempPath("b.dxf"));
    // The document created last would be current; going back to the first one shows that the queue
    // entry follows the current document and not the newest.
    ASSERT_EQ(manager.setCurDocument(first, false), eOk);
    SetFocus(nullptr);

    SendCommandToHost("WELKO_TORVIK_DO\n");

    EXPECT_EQ(GetFocus(), QBMFC_HostMainWindow()->m_hWnd);
    std::vector<XqQueuedCommand> queued = manager.takeQueuedCommands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].document, first);
    // The newline that ends the sent text is not part of the queued command.
    EXPECT_EQ(queued[0].text, "WELKO_TORVIK_DO");
    EXPECT_TRUE(queued[0].activate);
    EXPECT_FALSE(queued[0].echo);
}

TEST_F(HostCommandTest, TheCommandRunsAfterTheSenderHasReturned) {
    XqApDocManager::instance().newDocument(TempPath("a.dxf"));
    ASSERT_TRUE(XqRunCommand("TVKTEST_OUTER"));
    EXPECT_FALSE(g_innerRanDuringOuter);
    XqApDocManager::instance().runQueuedCommands(); // the host's loop, if it has not drained it yet
    EXPECT_EQ(g_innerRuns, 1);
    EXPECT_EQ(XqApDocManager::instance().queuedCommandCount(), 0u);
}

TEST_F(HostCommandTest, NothingIsSentWithoutACurrentDocument) {
    SetFocus(nullptr);
    SendCommandToHost("WELKO_TORVIK_CLOSE\n");
    EXPECT_EQ(XqApDocManager::instance().queuedCommandCount(), 0u);
    EXPECT_EQ(GetFocus(), QBMFC_HostMainWindow()->m_hWnd); // the focus moves all the same
    // Running the empty queue confirms that nothing was kept back for later.
    XqApDocManager::instance().runQueuedCommands();
    EXPECT_EQ(g_innerRuns, 0);
}

} // namespace
