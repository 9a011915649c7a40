#pragma once
// The host's documents and their manager: every drawing open in the host is
// one document holding its database. The manager keeps the documents in the
// order they were opened, knows the current document (the one commands work
// on) and the active one (the one whose window has the focus), tells its
// reactors about changes, and queues command texts sent to a document: a
// queued command runs after the command that sent it has returned, never
// inside it; the host program drains the queue (runQueuedCommands).

#include "platform/cad/core/XqCoreTypes.h"
#include "platform/cad/core/XqRxObject.h"
#include "platform/cad/db/XqDbDatabase.h"
#include "platform/gui/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class XqApDocManager;

class XqApDocument : public XqRxObject {
public:
    const char* rxClassName() const override { return "XqApDocument"; }
    // The drawing's path as it was opened.
    const std::string& fileName() const { return m_fileName; }
    // The file name without its folder ("A.dxf").
    std::string title() const;
    XqDbDatabase* database() const { return m_database.get(); }
    // Lock count: every lock adds one, every unlock takes one away.
    int lockCount() const { return m_lockCount; }
    bool isLocked() const { return m_lockCount > 0; }
    // The document's window (set by the host program's window layer; null
    // when it has none).
    HWND window() const { return m_window; }
    void setWindow(HWND window) { m_window = window; }
    // Distinct for every document ever opened, rising in opening order.
    std::uint64_t serial() const { return m_serial; }

private:
    friend class XqApDocManager;
    XqApDocument(std::string fileName, std::unique_ptr<XqDbDatabase> database, std::uint64_t serial);
    std::string m_fileName;
    std::unique_ptr<XqDbDatabase> m_database;
    int m_lockCount = 0;
    HWND m_window = nullptr;
    std::uint64_t m_serial = 0;
};

// Notifications of the document manager; every one does nothing here, so a
// reactor overrides the ones it wants and may call these first.
class XqApDocManagerReactor : public XqRxObject {
public:
    const char* rxClassName() const override { return "XqApDocManagerReactor"; }
    virtual void documentCreated(XqApDocument* document) { (void)document; }
    virtual void documentToBeDestroyed(XqApDocument* document) { (void)document; }
    // The current document changed; null when the last document closed.
    virtual void documentBecameCurrent(XqApDocument* document) { (void)document; }
    virtual void documentToBeActivated(XqApDocument* document) { (void)document; }
    virtual void documentActivated(XqApDocument* document) { (void)document; }
    // The document became locked (locked true) or unlocked.
    virtual void documentLockModeChanged(XqApDocument* document, bool locked) { (void)document; (void)locked; }
};

// A command text waiting to run in a document.
struct XqQueuedCommand {
    XqApDocument* document = nullptr;
    std::string text;     // one command name, without the line feed
    bool activate = true; // make the document current and active before it runs
    bool echo = false;    // print the text on the command line when it runs
};

// Walks the documents open when it was made, in opening order, passing over
// those closed since.
class XqApDocumentIterator {
public:
    explicit XqApDocumentIterator(XqApDocManager* manager);
    bool done();
    void step();
    XqApDocument* document();
private:
    void settle();
    XqApDocManager* m_manager;
    std::vector<std::uint64_t> m_serials;
    std::size_t m_index = 0;
    std::size_t m_stoodOn = static_cast<std::size_t>(-1);
};

class XqApDocManager : public XqRxObject {
public:
    static XqApDocManager& instance();
    const char* rxClassName() const override { return "XqApDocManager"; }

    // Opens a drawing file as a new document, which becomes current and
    // active. A path that is already open (ignoring case) gives that
    // document, made current and active. A file that cannot be read opens
    // nothing: the status is the reader's and lastError() names file and line.
    XqStatus openDocument(const std::string& path, XqApDocument*& document);
    // A new document with an empty default drawing under that file name (not
    // read from disk; saving writes it there); current and active.
    XqApDocument* newDocument(const std::string& fileName);
    // Saves the document's database to its file (or to path).
    XqStatus saveDocument(XqApDocument* document);
    XqStatus saveDocumentAs(XqApDocument* document, const std::string& path);
    // Closes a document: reactors hear documentToBeDestroyed, its queued
    // commands are dropped, its database is freed. When it was current the
    // document opened before it (else the first one left) becomes current
    // and active. eNoDocument for a document that is not open.
    XqStatus closeDocument(XqApDocument* document);
    // Closes every document (for the host program's end and for tests).
    void closeAll();

    // The open documents in opening order.
    const std::vector<XqApDocument*>& documents() const { return m_order; }
    std::size_t documentCount() const { return m_order.size(); }
    bool isOpen(const XqApDocument* document) const;
    XqApDocument* findBySerial(std::uint64_t serial) const;
    // The open document of that path, compared ignoring case; null when none.
    XqApDocument* findDocument(const std::string& path) const;
    XqApDocument* curDocument() const { return m_current; }
    XqApDocument* mdiActiveDocument() const { return m_active; }
    // The document whose database it is; null when none.
    XqApDocument* documentOfDatabase(const XqDbDatabase* database) const;

    // Makes the document current (documentBecameCurrent when it changes) and,
    // with activate, active (documentToBeActivated, documentActivated).
    XqStatus setCurDocument(XqApDocument* document, bool activate);

    // Document lock (a count); documentLockModeChanged when the document
    // becomes locked or unlocked. Unlocking an unlocked document:
    // eLockViolation.
    XqStatus lockDocument(XqApDocument* document);
    XqStatus unlockDocument(XqApDocument* document);

    // Queues a text ("NAME\n", several lines allowed) to run in the document
    // after the running command. eNoDocument for a document that is not open,
    // eInvalidInput for a text without a command.
    XqStatus sendStringToExecute(XqApDocument* document, const std::string& text, bool activate, bool echo);
    // The queued commands, the queue left empty.
    std::vector<XqQueuedCommand> takeQueuedCommands();
    std::size_t queuedCommandCount() const { return m_queue.size(); }
    // Runs the queued commands in order, each in its document (made current,
    // and active when asked), including those queued by the commands as they
    // run; a command of a document closed meanwhile is dropped. The runner is
    // XqRunCommand of the command stack unless another is given. A call made
    // while the queue is being run does nothing (commands never nest).
    // Returns the number of commands run.
    using CommandRunner = std::function<bool(const std::string&)>;
    int runQueuedCommands(const CommandRunner& runner = CommandRunner());
    bool isRunningQueue() const { return m_runningQueue; }

    // Reactors (not owned). Adding one twice keeps one entry (eDuplicateKey).
    XqStatus addReactor(XqApDocManagerReactor* reactor);
    XqStatus removeReactor(XqApDocManagerReactor* reactor);
    std::size_t reactorCount() const { return m_reactors.size(); }

    // The message of the last failed open or save ("file:line: reason").
    const std::string& lastError() const { return m_lastError; }

private:
    XqApDocManager();
    XqApDocument* adopt(std::string fileName, std::unique_ptr<XqDbDatabase> database);
    template <class F> void notify(F f);

    std::vector<std::unique_ptr<XqApDocument>> m_documents;
    std::vector<XqApDocument*> m_order;
    XqApDocument* m_current = nullptr;
    XqApDocument* m_active = nullptr;
    std::vector<XqApDocManagerReactor*> m_reactors;
    std::vector<XqQueuedCommand> m_queue;
    bool m_runningQueue = false;
    std::uint64_t m_nextSerial = 1;
    std::string m_lastError;
};

// Holds the document lock for its scope.
class XqDocLock {
public:
    explicit XqDocLock(XqApDocument* document);
    ~XqDocLock();
    XqDocLock(const XqDocLock&) = delete;
    XqDocLock& operator=(const XqDocLock&) = delete;
    XqStatus status() const { return m_status; }
private:
    XqApDocument* m_document;
    XqStatus m_status;
};

// ---- the host's calls -----------------------------------------------------
XqApDocManager* XQRX10_DocumentManager();
XqApDocument* XQRX10_CurrentDocument(XqApDocManager* manager);
XqApDocument* XQRX10_ActiveDocument(XqApDocManager* manager);
XqStatus XQRX10_MakeDocumentCurrent(XqApDocument* document, bool activate);
XqDbDatabase* XQRX10_DocumentDatabase(const XqApDocument* document);
// The document's file name; "" for null.
const std::string& XQRX10_DocumentFileName(const XqApDocument* document);
// The characters of a file name as the host gives it (valid while the name lives).
const char* XQCORE10_FileNameChars(const std::string& fileName);
std::string XQRX10_DocumentTitle(const XqApDocument* document);
HWND XQRX10_DocumentWindow(const XqApDocument* document);
XqStatus XQRX10_LockDocument(XqApDocument* document);
XqStatus XQRX10_UnlockDocument(XqApDocument* document);
bool XQRX10_DocumentIsLocked(const XqApDocument* document);
XqStatus XQRX10_OpenDocument(XqApDocManager* manager, const char* path, XqApDocument*& document);
XqStatus XQRX10_SaveDocument(XqApDocument* document);
XqStatus XQRX10_CloseDocument(XqApDocManager* manager, XqApDocument* document);

XqApDocumentIterator* XQRX10_NewDocumentIterator(XqApDocManager* manager);
bool XQRX10_DocIteratorDone(XqApDocumentIterator* iterator);
void XQRX10_DocIteratorStep(XqApDocumentIterator* iterator);
XqApDocument* XQRX10_DocIteratorDocument(XqApDocumentIterator* iterator);
XqStatus XQRX10_DeleteObject(XqApDocumentIterator* iterator);

// Queues the text to run in the document as if typed there, after the
// running command: activate 1 makes the document current and active before
// it runs; wrapUpInactive is accepted and not used; echo 1 prints the text
// on the command line when it runs.
XqStatus XQRX10_SendCommandToDocument(XqApDocManager* manager, XqApDocument* document, const char* text,
                                      int activate, int wrapUpInactive, int echo);

// Adds a reactor; flags are accepted and not used (every reactor hears every
// notification). The status form gives the result through status.
XqStatus XQRX10_AddDocManagerReactor(XqApDocManager* manager, XqApDocManagerReactor* reactor, int flags);
void XQRX10_AddDocManagerReactor(XqApDocManager* manager, XqStatus& status, XqApDocManagerReactor* reactor,
                                 int flags);
XqStatus XQRX10_RemoveDocManagerReactor(XqApDocManager* manager, XqApDocManagerReactor* reactor);

// Memory for a host object (a reactor): plain operator new, freed by the
// object's delete; throws std::bad_alloc when none is left.
void* XQRX10_AllocateObjectMemory(std::size_t size);
