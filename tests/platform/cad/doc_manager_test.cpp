// The host's document manager: opening drawings as documents, the current
// and active document, reactor notifications, locks, queued commands,
// closing and saving.

#include "api_test_support.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/core/XqCommandStack.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqApDocManager.h"
#include "platform/cad/db/XqDbApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace apitest;

namespace {

// Null becomes "none", which is how a notification without a document shows up in the recorded
// events.
std::string nameOf(const XqApDocument* document) { return document ? document->title() : "none"; }

// Turns each notification into a line of text in one list, so a single comparison checks which
// calls came, for which document and in what order. Titles are stored rather than pointers, so
// entries stay readable after the document is closed.
class Recorder : public XqApDocManagerReactor {
public:
    std::vector<std::string> events;
    void documentCreated(XqApDocument* d) override { events.push_back("created " + nameOf(d)); }
    void documentToBeDestroyed(XqApDocument* d) override { events.push_back("destroyed " + nameOf(d)); }
    void documentBecameCurrent(XqApDocument* d) override { events.push_back("current " + nameOf(d)); }
    void documentToBeActivated(XqApDocument* d) override { events.push_back("activating " + nameOf(d)); }
    void documentActivated(XqApDocument* d) override { events.push_back("activated " + nameOf(d)); }
    void documentLockModeChanged(XqApDocument* d, bool locked) override {
        events.push_back(std::string(locked ? "locked " : "unlocked ") + nameOf(d));
    }
};

// Gives each test two copies of one fixture drawing, A.dxf and B.dxf, in a folder of its own, with
// the recorder already registered. The manager is fetched from the host rather than built here, so
// its documents have to be closed on both sides of a test.
class DocManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = XQRX10_DocumentManager();
        // Done before the recorder is registered, so closing leftovers adds no events.
        manager->closeAll();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("torvik_doc_test_" + std::to_string(::getpid()));
        // copy_file does not overwrite by default, so files left by an earlier run with the same
        // process id would make the copies below fail.
        fs::remove_all(folder);
        fs::create_directories(folder);
        pathA = (folder / "A.dxf").string();
        pathB = (folder / "B.dxf").string();
        fs::copy_file(fixturePath("api_small.dxf"), pathA);
        fs::copy_file(fixturePath("api_small.dxf"), pathB);
        ASSERT_EQ(XQRX10_AddDocManagerReactor(manager, &recorder, 2), eOk);
    }
    void TearDown() override {
        // The manager holds a pointer to this member, so it has to go before the fixture is
        // destroyed. Taking it out first also keeps the closings below from being recorded.
        XQRX10_RemoveDocManagerReactor(manager, &recorder);
        manager->closeAll();
        fs::remove_all(folder);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; callers that
    // go on to use the pointer check it themselves where it matters.
    XqApDocument* open(const std::string& path) {
        XqApDocument* document = nullptr;
        EXPECT_EQ(XQRX10_OpenDocument(manager, path.c_str(), document), eOk) << manager->lastError();
        return document;
    }

    XqApDocManager* manager = nullptr;
    Recorder recorder;
    fs::path folder;
    std::string pathA, pathB;
};

TEST_F(DocManagerTest, OpenTwoDocumentsInOrderTheLastBeingCurrent) {
    XqApDocument* a = open(pathA);
    XqApDocument* b = open(pathB);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(manager->documents(), (std::vector<XqApDocument*>{a, b}));
    EXPECT_EQ(XQRX10_CurrentDocument(manager), b);
    EXPECT_EQ(XQRX10_ActiveDocument(manager), b);
    EXPECT_EQ(XQRX10_DocumentFileName(a), pathA);
    EXPECT_STREQ(XQCORE10_FileNameChars(XQRX10_DocumentFileName(b)), pathB.c_str());
    EXPECT_EQ(XQRX10_DocumentTitle(b), "B.dxf");
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"created A.dxf", "current A.dxf", "activating A.dxf",
                                                         "activated A.dxf", "created B.dxf", "current B.dxf",
                                                         "activating B.dxf", "activated B.dxf"}));
    // Each document holds its own database read from its file.
    XqDbDatabase* db = XQRX10_DocumentDatabase(a);
    ASSERT_NE(db, nullptr);
    EXPECT_NE(db, XQRX10_DocumentDatabase(b));
    EXPECT_TRUE(db->hasDocument());
    XqDbObjectId ref;
    // The handle resolves only if the database was filled from the file, since nothing was added
    // to it here.
    EXPECT_EQ(XQRX10_IdFromHandleText(db, "36", ref), eOk);
    // The working database goes with the current document, which is B because it was opened last.
    EXPECT_EQ(XQRX10_WorkingDatabase(), XQRX10_DocumentDatabase(b));
    // A document's database is not deleted by a command.
    EXPECT_EQ(XQRX10_DeleteObject(db), eLockViolation);

    // The same path again, in other case, gives the open document.
    std::string other = pathA;
    // Swaps the last five characters, "A.dxf", for "a.DXF"; the folder part keeps its case.
    other.replace(other.size() - 5, 5, "a.DXF");
    recorder.events.clear();
    EXPECT_EQ(open(other), a);
    EXPECT_EQ(manager->documentCount(), 2u);
    EXPECT_EQ(manager->findDocument(other), a);
    // There is no "created" entry: opening an open drawing only switches back to it, with the same
    // three notifications that follow a creation.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"current A.dxf", "activating A.dxf", "activated A.dxf"}));
}

TEST_F(DocManagerTest, AFileThatCannotBeReadOpensNothing) {
    XqApDocument* a = open(pathA);
    recorder.events.clear();
    // Starts as a non-null value that is never dereferenced, so the null check below proves that a
    // failed open clears the output.
    XqApDocument* document = reinterpret_cast<XqApDocument*>(1);
    EXPECT_NE(XQRX10_OpenDocument(manager, fixturePath("api_broken.dxf").c_str(), document), eOk);
    EXPECT_EQ(document, nullptr);
    EXPECT_EQ(manager->documentCount(), 1u);
    EXPECT_EQ(XQRX10_CurrentDocument(manager), a);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_NE(manager->lastError().find("api_broken.dxf"), std::string::npos) << manager->lastError();
    EXPECT_NE(manager->lastError().find("41"), std::string::npos) << manager->lastError();
    // A missing file fails like an unreadable one and leaves A as the one open document.
    EXPECT_NE(XQRX10_OpenDocument(manager, (folder / "none.dxf").string().c_str(), document), eOk);
    EXPECT_EQ(manager->documentCount(), 1u);
}

TEST_F(DocManagerTest, MakeCurrentWithAndWithoutActivating) {
    XqApDocument* a = open(pathA);
    XqApDocument* b = open(pathB);
    recorder.events.clear();

    // One call and what it should leave behind: the events it raises and the active document,
    // which may differ from the current one.
    struct Case {
        XqApDocument* document;
        bool activate;
        std::vector<std::string> events;
        XqApDocument* active;
    };
    // The cases build on each other, so their order matters. B starts as current and active. The
    // first makes A current while B stays active, the second repeats that without effect, the
    // third only has activation left to do, and the last switches both back to B.
    const std::vector<Case> cases = {
        {a, false, {"current A.dxf"}, b},
        {a, false, {}, b}, // already current: nothing to tell
        {a, true, {"activating A.dxf", "activated A.dxf"}, a},
        {b, true, {"current B.dxf", "activating B.dxf", "activated B.dxf"}, b},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Cleared for each case, so the list holds the events of that one call.
        recorder.events.clear();
        EXPECT_EQ(XQRX10_MakeDocumentCurrent(cases[i].document, cases[i].activate), eOk);
        EXPECT_EQ(recorder.events, cases[i].events) << "case " << i;
        EXPECT_EQ(XQRX10_CurrentDocument(manager), cases[i].document) << "case " << i;
        EXPECT_EQ(XQRX10_ActiveDocument(manager), cases[i].active) << "case " << i;
    }
    EXPECT_EQ(XQRX10_MakeDocumentCurrent(nullptr, true), eNullObjectPointer);
}

TEST_F(DocManagerTest, DrawingFolderAndNameFollowTheCurrentDocument) {
    // SetUp closed all documents, and without a current one the variable is empty.
    EXPECT_EQ(XqSystemVariableText("DWGPREFIX"), "");
    XqApDocument* a = open(pathA);
    open(pathB);
    // The value ends in a slash, which folder.string() does not have.
    EXPECT_EQ(XqSystemVariableText("DWGPREFIX"), folder.string() + "/");
    EXPECT_EQ(XqSystemVariableText("DWGNAME"), "B.dxf");
    // A becomes current without being activated, and that is enough to change the name: the
    // variable follows the current document, not the active one.
    XQRX10_MakeDocumentCurrent(a, false);
    EXPECT_EQ(XqSystemVariableText("DWGNAME"), "A.dxf");
    XqResultBuffer value;
    value.restype = RTSTR;
    value.text = "/elsewhere/";
    // The variable is derived from the document, so setting it is refused even with a value of the
    // right type.
    EXPECT_EQ(XQCORE10_SetSystemVariable("DWGPREFIX", value), RTERROR);
    manager->closeAll();
    EXPECT_EQ(XqSystemVariableText("DWGNAME"), "");
}

TEST_F(DocManagerTest, LockIsACountTheReactorHearsTheChangesOnly) {
    XqApDocument* a = open(pathA);
    recorder.events.clear();
    // With the count at 0 an unlock is refused and raises no event, so the list checked at the end
    // starts with "locked".
    EXPECT_EQ(XQRX10_UnlockDocument(a), eLockViolation);
    EXPECT_EQ(XQRX10_LockDocument(a), eOk);
    {
        // The count goes from 1 to 2 here and back to 1 when the scope ends, so the document is
        // still locked afterwards. Only the steps from 0 to 1 and from 1 to 0 reach the reactor,
        // which gives two events for two locks.
        XqDocLock lock(a);
        EXPECT_EQ(lock.status(), eOk);
        EXPECT_EQ(a->lockCount(), 2);
    }
    EXPECT_TRUE(XQRX10_DocumentIsLocked(a));
    EXPECT_EQ(XQRX10_UnlockDocument(a), eOk);
    EXPECT_FALSE(XQRX10_DocumentIsLocked(a));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"locked A.dxf", "unlocked A.dxf"}));
    // A lock on no document reports the failure through its status, so a caller has to ask for it.
    XqDocLock none(nullptr);
    EXPECT_NE(none.status(), eOk);
}

// ---- queued commands -----------------------------------------------------

std::vector<std::string> g_commandLog;
// Commands are plain functions without parameters, so the test passes them the target document,
// and gets their log back, through globals. It has to be set before the queue runs.
XqApDocument* g_target = nullptr;

// Sends another command while it is itself being run from the queue, and logs around that to show
// that the new one waits until this one has ended.
void firstCommand() {
    g_commandLog.push_back("first begins in " + nameOf(XQRX10_CurrentDocument(XQRX10_DocumentManager())));
    XQRX10_SendCommandToDocument(XQRX10_DocumentManager(), g_target, "APITEST_SECOND\n", 1, 0, 0);
    // Queued, not run inside this command, even when the queue is asked to run.
    g_commandLog.push_back("draining inside gives " + std::to_string(XQRX10_DocumentManager()->runQueuedCommands()));
    g_commandLog.push_back("first ends");
}

void secondCommand() {
    g_commandLog.push_back("second runs in " + nameOf(XQRX10_CurrentDocument(XQRX10_DocumentManager())));
}

// Follows one command that sends another. The queue holds one entry when the outer run starts; the
// first command adds a second, and its own attempt to run the queue returns 0. The outer run then
// picks up the new entry, so it returns 2 although only one command was queued at the start.
TEST_F(DocManagerTest, SentCommandsRunAfterTheSendingCommandInTheirDocument) {
    XqStatus status;
    // Both commands go into the group "APITEST", so that one removeGroup call at the end takes
    // them out again.
    XqHostCommandStack().addCommand(status, "APITEST", "APITEST_FIRST", "APITEST_FIRST", kXqCmdModal, &firstCommand);
    ASSERT_EQ(status, eOk);
    XqHostCommandStack().addCommand(status, "APITEST", "APITEST_SECOND", "APITEST_SECOND", kXqCmdModal,
                                    &secondCommand);
    ASSERT_EQ(status, eOk);
    g_commandLog.clear();
    XqApDocument* a = open(pathA);
    XqApDocument* b = open(pathB);
    g_target = a;

    EXPECT_EQ(XQRX10_SendCommandToDocument(manager, b, "APITEST_FIRST\n", 1, 0, 0), eOk);
    EXPECT_TRUE(g_commandLog.empty()); // nothing runs on sending
    EXPECT_EQ(manager->queuedCommandCount(), 1u);
    EXPECT_EQ(manager->runQueuedCommands(), 2);
    EXPECT_EQ(g_commandLog, (std::vector<std::string>{"first begins in B.dxf", "draining inside gives 0",
                                                      "first ends", "second runs in A.dxf"}));
    // The second command was sent to A with the activate argument set to 1, so running it also
    // made A the active document.
    EXPECT_EQ(XQRX10_ActiveDocument(manager), a);
    EXPECT_EQ(manager->queuedCommandCount(), 0u);

    // Texts without a command, or for no open document, are refused.
    EXPECT_EQ(XQRX10_SendCommandToDocument(manager, a, "\n", 1, 0, 0), eInvalidInput);
    EXPECT_EQ(XQRX10_SendCommandToDocument(manager, nullptr, "X\n", 1, 0, 0), eNullObjectPointer);

    // Several lines queue several commands; echo prints each as it runs.
    EXPECT_EQ(XQRX10_SendCommandToDocument(manager, b, "_APITEST_SECOND\nAPITEST_SECOND\n", 0, 0, 1), eOk);
    // Takes the entries out without running them, which lets the test look at how the text was
    // split: one entry for each line, without the line break and with the leading underscore kept.
    std::vector<XqQueuedCommand> taken = manager->takeQueuedCommands();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].text, "_APITEST_SECOND");
    EXPECT_FALSE(taken[0].activate);
    EXPECT_EQ(manager->queuedCommandCount(), 0u);
    g_commandLog.clear();
    EXPECT_EQ(XQRX10_SendCommandToDocument(manager, b, "_APITEST_SECOND\n", 0, 0, 1), eOk);
    {
        // Collects what is printed to the command line while in scope. The last argument of the
        // send above is 1, which turns the echo on; the earlier runs were sent with 0.
        XqCommandLineCapture capture;
        EXPECT_EQ(manager->runQueuedCommands(), 1);
        EXPECT_EQ(capture.text(), "_APITEST_SECOND\n");
    }
    EXPECT_EQ(g_commandLog, (std::vector<std::string>{"second runs in B.dxf"}));
    EXPECT_EQ(XQRX10_ActiveDocument(manager), a); // made current without activation

    // Commands of a document closed before they run are dropped.
    std::vector<std::string> ran;
    XQRX10_SendCommandToDocument(manager, a, "ONE\n", 1, 0, 0);
    XQRX10_SendCommandToDocument(manager, b, "TWO\n", 1, 0, 0);
    XQRX10_CloseDocument(manager, a);
    // This form hands the text of each command to the function given, so "ONE" and "TWO" need not
    // be registered. Closing A dropped its entry, which leaves a count of 1.
    EXPECT_EQ(manager->runQueuedCommands([&](const std::string& name) {
        ran.push_back(name);
        return true;
    }),
              1);
    EXPECT_EQ(ran, (std::vector<std::string>{"TWO"}));
    XqHostCommandStack().removeGroup("APITEST");
}

// ---- closing ---------------------------------------------------------------

TEST_F(DocManagerTest, ClosingTheCurrentDocumentMakesThePreviousOneCurrent) {
    XqApDocument* a = open(pathA);
    XqApDocument* b = open(pathB);
    // C has no file in the folder; it is made as a new document under that path and becomes the
    // current one.
    XqApDocument* c = manager->newDocument((folder / "C.dxf").string());
    // The walk starts while A, B and C are open and stands on A. Both C and A are closed before it
    // is used again, so it has to cope with losing its own position as well as a later entry.
    XqApDocumentIterator* it = XQRX10_NewDocumentIterator(manager);
    ASSERT_EQ(XQRX10_DocIteratorDocument(it), a);
    recorder.events.clear();

    EXPECT_EQ(XQRX10_CloseDocument(manager, c), eOk);
    // The neighbour B takes over with the full set of notifications, and only after C has been
    // announced as going away.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"destroyed C.dxf", "current B.dxf", "activating B.dxf",
                                                         "activated B.dxf"}));
    recorder.events.clear();
    // Closing a document that is not current changes nothing else; the walk
    // made before passes over the closed ones.
    EXPECT_EQ(XQRX10_CloseDocument(manager, a), eOk);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"destroyed A.dxf"}));
    EXPECT_EQ(XQRX10_CurrentDocument(manager), b);
    std::vector<XqApDocument*> walked;
    for (; !XQRX10_DocIteratorDone(it); XQRX10_DocIteratorStep(it)) walked.push_back(XQRX10_DocIteratorDocument(it));
    // The walk belongs to the caller, who gives it back with XQRX10_DeleteObject; unlike a
    // document's database, it may be deleted this way.
    EXPECT_EQ(XQRX10_DeleteObject(it), eOk);
    EXPECT_EQ(walked, (std::vector<XqApDocument*>{b}));
    // The pointer is stale by now and serves only to ask the manager, which answers that it has no
    // such document.
    EXPECT_EQ(XQRX10_CloseDocument(manager, a), eNoDocument);

    // Closing the document a walk stands on moves the walk to the next one.
    XqApDocument* d = manager->newDocument((folder / "D.dxf").string());
    XqApDocumentIterator* walk = XQRX10_NewDocumentIterator(manager);
    ASSERT_EQ(XQRX10_DocIteratorDocument(walk), b);
    XQRX10_CloseDocument(manager, b);
    // The step after the closing lands on D instead of going past it, so a loop that closes the
    // document it stands on and then steps still visits the next one.
    XQRX10_DocIteratorStep(walk);
    EXPECT_EQ(XQRX10_DocIteratorDocument(walk), d);
    XQRX10_DocIteratorStep(walk);
    EXPECT_TRUE(XQRX10_DocIteratorDone(walk));
    XQRX10_DeleteObject(walk);
    // Opens B again and closes D, so that B is the only document left for the last check.
    b = open(pathB);
    XQRX10_CloseDocument(manager, d);

    recorder.events.clear();
    EXPECT_EQ(XQRX10_CloseDocument(manager, b), eOk);
    // With no document to take over, the reactor is told of a null current document and hears
    // nothing about activation.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"destroyed B.dxf", "current none"}));
    EXPECT_EQ(XQRX10_CurrentDocument(manager), nullptr);
    EXPECT_EQ(XQRX10_WorkingDatabase(), nullptr);
}

// A reactor may take itself away while it is told; the others still hear.
class SelfRemover : public XqApDocManagerReactor {
public:
    int heard = 0;
    void documentBecameCurrent(XqApDocument*) override {
        ++heard;
        // Changes the manager's list of reactors while the manager is still telling them, which is
        // the situation the test below needs.
        XQRX10_RemoveDocManagerReactor(XQRX10_DocumentManager(), this);
    }
};

TEST_F(DocManagerTest, AReactorRemovingItselfIsSafe) {
    SelfRemover remover;
    // Taken out and added again after the remover, so that it is registered behind the reactor
    // that drops out during a notification.
    XQRX10_RemoveDocManagerReactor(manager, &recorder);
    // Starts as something other than eOk, so the check below proves that this form of the call
    // writes its status.
    XqStatus status = eNotImplementedYet;
    XQRX10_AddDocManagerReactor(manager, status, &remover, 2);
    EXPECT_EQ(status, eOk);
    // The same reactor cannot be registered twice, so it would not hear an event twice either.
    EXPECT_EQ(XQRX10_AddDocManagerReactor(manager, &remover, 2), eDuplicateKey);
    XQRX10_AddDocManagerReactor(manager, &recorder, 2);
    open(pathA);
    open(pathB);
    // Two documents were opened but only the first was heard, because the reactor left during that
    // notification. Removing it again therefore finds nothing.
    EXPECT_EQ(remover.heard, 1);
    EXPECT_EQ(XQRX10_RemoveDocManagerReactor(manager, &remover), eKeyNotFound);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "current B.dxf"), 1);
}

TEST_F(DocManagerTest, ReactorsMadeInHostMemory) {
    void* memory = XQRX10_AllocateObjectMemory(sizeof(Recorder));
    ASSERT_NE(memory, nullptr);
    // Placement new runs only the constructor; the storage is the block from the host, which has
    // to be large enough for a Recorder.
    Recorder* reactor = new (memory) Recorder();
    ASSERT_EQ(XQRX10_AddDocManagerReactor(manager, reactor, 2), eOk);
    open(pathA);
    EXPECT_FALSE(reactor->events.empty());
    // The manager keeps the pointer while the reactor is registered, so it is removed before the
    // object is deleted.
    XQRX10_RemoveDocManagerReactor(manager, reactor);
    delete reactor;
}

TEST_F(DocManagerTest, SaveWritesTheDrawingThatOpensAgain) {
    const std::string path = (folder / "N.dxf").string();
    XqApDocument* document = manager->newDocument(path);
    XqDbDatabase* db = XQRX10_DocumentDatabase(document);
    // The handle is kept as text because it has to find the line in another database, after the
    // first document has been closed.
    std::string handle;
    {
        // The drawing is changed under a document lock, which is released before saving.
        XqDocLock lock(document);
        handle = XQRX10_IdHandleText(addLine(*db, "0", 7.0));
    }
    ASSERT_EQ(XQRX10_SaveDocument(document), eOk) << manager->lastError();
    EXPECT_TRUE(fs::exists(path));
    // Closing first matters: opening a path that is still open would return the same document, and
    // the saved file would not be read at all.
    XQRX10_CloseDocument(manager, document);
    XqApDocument* again = open(path);
    ASSERT_NE(again, nullptr);
    XqDbObjectId id;
    ASSERT_EQ(XQRX10_IdFromHandleText(XQRX10_DocumentDatabase(again), handle, id), eOk);
    // The line was drawn at y = 7.0 rather than the default 0.0, so a start point lost on the way
    // through the file would show.
    EXPECT_EQ(XQRX10_LineStart(XQRX10_CastLine(id.object())).y, 7.0);
}

} // namespace
