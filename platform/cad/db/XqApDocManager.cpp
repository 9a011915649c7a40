// The host's document manager.

#include "platform/cad/db/XqApDocManager.h"

#include "platform/cad/core/XqCommandLine.h"
#include "platform/cad/core/XqCommandStack.h"
#include "platform/cad/core/XqSystemVariables.h"
#include "platform/cad/db/XqDbApi.h"
#include "platform/cad/db/XqDbApiInternal.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

// Returned by reference for a null document, so it has to outlive the call.
const std::string kEmpty;

// Index just past the last separator of either kind, or 0 without one, so a path splits there into
// folder and name. "D:\work/A.dxf" gives 8: the folder is "D:\work/" and the title "A.dxf".
std::size_t folderEnd(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

XqResultBuffer textRecord(std::string text) {
    XqResultBuffer rb;
    rb.restype = RTSTR;
    rb.text = std::move(text);
    return rb;
}

// DWGPREFIX: the current drawing's folder with its closing '/', DWGNAME: its
// file name; both "" without a current document.
struct DrawingVariables {
    DrawingVariables() {
        // The providers capture nothing and look up the current document when they are called, so
        // the values follow every change of document without being set again.
        XqSetSystemVariableProvider("DWGPREFIX", [] {
            const XqApDocument* document = XqApDocManager::instance().curDocument();
            if (!document) return textRecord("");
            const std::string& path = document->fileName();
            std::string folder = path.substr(0, folderEnd(path));
            for (char& c : folder)
                if (c == '\\') c = '/';
            return textRecord(folder);
        });
        XqSetSystemVariableProvider("DWGNAME", [] {
            const XqApDocument* document = XqApDocManager::instance().curDocument();
            return textRecord(document ? document->title() : std::string());
        });
    }
};

// The command names of a sent text: one per line, surrounding blanks dropped.
std::vector<std::string> commandLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound includes text.size(), and the last pass then moves start beyond it. "A\r\n B \n"
    // gives "A", an empty piece between \r and \n, "B" and an empty piece at the end; the empty
    // ones are dropped.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t");
        const std::size_t last = line.find_last_not_of(" \t");
        if (first != std::string::npos) lines.push_back(line.substr(first, last - first + 1));
        start = end + 1;
    }
    return lines;
}

} // namespace

// =========================================================================
// XqApDocument
// =========================================================================
XqApDocument::XqApDocument(std::string fileName, std::unique_ptr<XqDbDatabase> database, std::uint64_t serial)
    : m_fileName(std::move(fileName)), m_database(std::move(database)), m_serial(serial) {}

std::string XqApDocument::title() const { return m_fileName.substr(folderEnd(m_fileName)); }

// =========================================================================
// XqApDocumentIterator
// =========================================================================
XqApDocumentIterator::XqApDocumentIterator(XqApDocManager* manager) : m_manager(manager) {
    // Keeps serials instead of pointers: a closed document's address would dangle and could be
    // taken by a later document, while serials are not reused. Documents opened after this point
    // are not visited.
    if (manager)
        for (const XqApDocument* document : manager->documents()) m_serials.push_back(document->serial());
}

// Passes over documents closed since the walk began.
void XqApDocumentIterator::settle() {
    while (m_index < m_serials.size() && !m_manager->findBySerial(m_serials[m_index])) ++m_index;
}

bool XqApDocumentIterator::done() {
    settle();
    if (m_index >= m_serials.size()) return true;
    // Remembers where the caller stands, so that step can tell whether that document was closed in
    // the meantime.
    m_stoodOn = m_index;
    return false;
}

// Steps past the document the walk stood on; when that one was closed and
// the walk has already moved on to the next, it stays there.
void XqApDocumentIterator::step() {
    const std::size_t none = static_cast<std::size_t>(-1);
    settle();
    // With serials 1, 2, 3 and the walk on 1, closing document 1 makes settle move the index to 1
    // while m_stoodOn is still 0. The index stays, and document 2 is not skipped.
    if ((m_stoodOn == none || m_index == m_stoodOn) && m_index < m_serials.size()) ++m_index;
    m_stoodOn = none;
}

// Goes through done, so it too records the position for step, and the serial it looks up has just
// been found open.
XqApDocument* XqApDocumentIterator::document() {
    return done() ? nullptr : m_manager->findBySerial(m_serials[m_index]);
}

// =========================================================================
// XqApDocManager
// =========================================================================
XqApDocManager& XqApDocManager::instance() {
    static XqApDocManager manager;
    return manager;
}

// The providers call instance(), whose static object is still being built here, so they must not
// be called before this constructor returns.
XqApDocManager::XqApDocManager() { static DrawingVariables variables; }

template <class F> void XqApDocManager::notify(F f) {
    // A reactor may remove itself (or another) while it is told.
    const std::vector<XqApDocManagerReactor*> reactors = m_reactors;
    // Walks the copy but checks the live list before each call, so a reactor removed by an earlier
    // one is not called, even if it was deleted. One added during the round first hears the next
    // notification.
    for (XqApDocManagerReactor* reactor : reactors)
        if (std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end()) f(reactor);
}

XqApDocument* XqApDocManager::adopt(std::string fileName, std::unique_ptr<XqDbDatabase> database) {
    database->setHasDocument(true);
    // Must come before fileName is moved into the document below. A name the database already has
    // is kept.
    if (database->fileName().empty()) database->setFileName(fileName);
    // The constructor is private and open to the manager as a friend, which std::make_unique is
    // not.
    std::unique_ptr<XqApDocument> owned(new XqApDocument(std::move(fileName), std::move(database), m_nextSerial++));
    XqApDocument* document = owned.get();
    m_documents.push_back(std::move(owned));
    // Listed before documentCreated goes out, so a reactor that locks the document or sends it a
    // command finds it open.
    m_order.push_back(document);
    notify([&](XqApDocManagerReactor* r) { r->documentCreated(document); });
    setCurDocument(document, true);
    return document;
}

XqStatus XqApDocManager::openDocument(const std::string& path, XqApDocument*& document) {
    document = nullptr;
    if (path.empty()) {
        m_lastError = "no drawing file name given";
        return eInvalidInput;
    }
    // The open document is returned as it stands in memory; the file is not read again, and
    // unsaved changes stay.
    if (XqApDocument* open = findDocument(path)) {
        setCurDocument(open, true);
        document = open;
        return eOk;
    }
    // The file is read before any document exists. On failure the database is freed here, the
    // document list is unchanged and no reactor is told.
    auto database = std::make_unique<XqDbDatabase>(false, false);
    const XqStatus status = database->readDxfFile(path);
    if (status != eOk) {
        m_lastError = database->lastError().empty() ? path + ": cannot be read" : database->lastError();
        return status;
    }
    m_lastError.clear();
    document = adopt(path, std::move(database));
    return eOk;
}

XqApDocument* XqApDocManager::newDocument(const std::string& fileName) {
    return adopt(fileName, std::make_unique<XqDbDatabase>(true, false));
}

XqStatus XqApDocManager::saveDocument(XqApDocument* document) {
    if (!isOpen(document)) return eNoDocument;
    const XqStatus status = document->database()->saveAs(document->fileName());
    // A successful save also clears the message of an earlier failure.
    m_lastError = status == eOk ? std::string() : document->database()->lastError();
    return status;
}

XqStatus XqApDocManager::saveDocumentAs(XqApDocument* document, const std::string& path) {
    if (!isOpen(document)) return eNoDocument;
    if (path.empty()) return eInvalidInput;
    // Only the database is written to the new path. The document keeps its own file name, so a
    // later saveDocument still writes to the old one.
    const XqStatus status = document->database()->saveAs(path);
    m_lastError = status == eOk ? std::string() : document->database()->lastError();
    return status;
}

XqStatus XqApDocManager::closeDocument(XqApDocument* document) {
    if (!isOpen(document)) return eNoDocument;
    // Sent while the document is still listed and its database alive, so reactors can still use
    // both.
    notify([&](XqApDocManagerReactor* r) { r->documentToBeDestroyed(document); });
    if (!isOpen(document)) return eOk; // a reactor closed it meanwhile
    // Queued commands hold plain document pointers, so they have to go before the document is
    // freed.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(),
                                 [&](const XqQueuedCommand& c) { return c.document == document; }),
                  m_queue.end());
    auto position = std::find(m_order.begin(), m_order.end(), document);
    // Taken before the erase, as the choice of the next current document below depends on the old
    // position.
    const std::size_t index = static_cast<std::size_t>(position - m_order.begin());
    m_order.erase(position);
    // Has to run while the database still exists, hence before dying is reset.
    XqForgetWorkingDatabase(document->database());
    const bool wasCurrent = m_current == document;
    // Another document becomes active below only if this one was also current; otherwise there is
    // no active document until the next activation.
    if (m_active == document) m_active = nullptr;
    if (wasCurrent) m_current = nullptr;
    auto owned = std::find_if(m_documents.begin(), m_documents.end(),
                              [&](const std::unique_ptr<XqApDocument>& d) { return d.get() == document; });
    // Taken out of the list first and destroyed after the erase, so that anything called during
    // the destruction finds the manager's lists and pointers already without this document.
    std::unique_ptr<XqApDocument> dying = std::move(*owned);
    m_documents.erase(owned);
    dying.reset();
    if (wasCurrent) {
        if (m_order.empty()) {
            notify([&](XqApDocManagerReactor* r) { r->documentBecameCurrent(nullptr); });
        } else {
            // With A, B, C open, closing B (index 1) makes A current; closing A (index 0) makes B
            // current, the new front.
            XqApDocument* next = index > 0 ? m_order[index - 1] : m_order.front();
            setCurDocument(next, true);
        }
    }
    return eOk;
}

// Closes from the newest back to the oldest and rereads the list each time, since reactors may
// change it. A reactor that opened a document at every close would keep this loop from ending.
void XqApDocManager::closeAll() {
    while (!m_order.empty()) closeDocument(m_order.back());
    m_queue.clear();
}

bool XqApDocManager::isOpen(const XqApDocument* document) const {
    // The pointer is compared, not read, so callers can ask again after a notification that may
    // have closed the document.
    return document && std::find(m_order.begin(), m_order.end(), document) != m_order.end();
}

XqApDocument* XqApDocManager::findBySerial(std::uint64_t serial) const {
    for (XqApDocument* document : m_order)
        if (document->serial() == serial) return document;
    return nullptr;
}

XqApDocument* XqApDocManager::findDocument(const std::string& path) const {
    for (XqApDocument* document : m_order)
        if (xqdb::sameNameIgnoringCase(document->fileName(), path)) return document;
    return nullptr;
}

XqApDocument* XqApDocManager::documentOfDatabase(const XqDbDatabase* database) const {
    if (!database) return nullptr;
    for (XqApDocument* document : m_order)
        if (document->database() == database) return document;
    return nullptr;
}

XqStatus XqApDocManager::setCurDocument(XqApDocument* document, bool activate) {
    if (!isOpen(document)) return eNoDocument;
    if (m_current != document) {
        // Set before reactors are told, so curDocument() already gives the new document inside
        // documentBecameCurrent.
        m_current = document;
        notify([&](XqApDocManagerReactor* r) { r->documentBecameCurrent(document); });
    }
    // Each notification may close the document, so it is looked up again before every further
    // step.
    if (activate && isOpen(document)) {
        notify([&](XqApDocManagerReactor* r) { r->documentToBeActivated(document); });
        if (isOpen(document)) {
            // Changes between the two notifications: documentToBeActivated still sees the old
            // active document, documentActivated the new one. Both are sent even when the document
            // was active already.
            m_active = document;
            notify([&](XqApDocManagerReactor* r) { r->documentActivated(document); });
        }
    }
    // Also returned when a reactor closed the document on the way, so a caller that goes on using
    // it has to ask isOpen again.
    return eOk;
}

XqStatus XqApDocManager::lockDocument(XqApDocument* document) {
    if (!isOpen(document)) return eNoDocument;
    // Only the step from 0 to 1 is reported: two locks and two unlocks give one notification with
    // true and one with false.
    if (document->m_lockCount++ == 0)
        notify([&](XqApDocManagerReactor* r) { r->documentLockModeChanged(document, true); });
    return eOk;
}

XqStatus XqApDocManager::unlockDocument(XqApDocument* document) {
    if (!isOpen(document)) return eNoDocument;
    // Checked before the decrement, so the count cannot go below zero.
    if (document->m_lockCount == 0) return eLockViolation;
    if (--document->m_lockCount == 0)
        notify([&](XqApDocManagerReactor* r) { r->documentLockModeChanged(document, false); });
    return eOk;
}

XqStatus XqApDocManager::sendStringToExecute(XqApDocument* document, const std::string& text, bool activate,
                                             bool echo) {
    if (!isOpen(document)) return eNoDocument;
    // The text is split before anything is queued, so a refused text leaves the queue as it was.
    const std::vector<std::string> lines = commandLines(text);
    if (lines.empty()) return eInvalidInput;
    for (const std::string& line : lines) m_queue.push_back(XqQueuedCommand{document, line, activate, echo});
    return eOk;
}

// closeDocument drops commands from m_queue only, so whoever takes them has to check isOpen for
// each document before running its command.
std::vector<XqQueuedCommand> XqApDocManager::takeQueuedCommands() {
    std::vector<XqQueuedCommand> taken;
    taken.swap(m_queue);
    return taken;
}

int XqApDocManager::runQueuedCommands(const CommandRunner& runner) {
    if (m_runningQueue) return 0;
    // Resets the flag in its destructor, so the queue can be run again even after a command
    // throws.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(m_runningQueue);
    int count = 0;
    while (!m_queue.empty()) {
        // Copied and removed before it runs, because the command may queue others or close
        // documents, and either changes the vector. Commands added that way are run by this same
        // loop.
        XqQueuedCommand command = m_queue.front();
        m_queue.erase(m_queue.begin());
        if (!isOpen(command.document)) continue;
        setCurDocument(command.document, command.activate);
        // setCurDocument tells reactors, and one of them may have closed the document.
        if (!isOpen(command.document)) continue;
        // The text is passed as an argument and not as the format, so a "%" in it is printed as it
        // is.
        if (command.echo) XQCORE10_PrintCommandLine("%s\n", command.text.c_str());
        // The runner's result is ignored: a command that fails is counted too, and the next one
        // still runs.
        if (runner) runner(command.text);
        else XqRunCommand(command.text);
        ++count;
    }
    return count;
}

XqStatus XqApDocManager::addReactor(XqApDocManagerReactor* reactor) {
    // Null is refused here because notify calls the listed reactors without a check.
    if (!reactor) return eNullObjectPointer;
    if (std::find(m_reactors.begin(), m_reactors.end(), reactor) != m_reactors.end()) return eDuplicateKey;
    m_reactors.push_back(reactor);
    return eOk;
}

XqStatus XqApDocManager::removeReactor(XqApDocManagerReactor* reactor) {
    auto it = std::find(m_reactors.begin(), m_reactors.end(), reactor);
    if (it == m_reactors.end()) return eKeyNotFound;
    // A reactor must be removed before it is deleted, since the manager keeps only its pointer.
    m_reactors.erase(it);
    return eOk;
}

// =========================================================================
// XqDocLock
// =========================================================================
XqDocLock::XqDocLock(XqApDocument* document)
    : m_document(document), m_status(XqApDocManager::instance().lockDocument(document)) {}

XqDocLock::~XqDocLock() {
    // Releases only a lock that was really taken. If the document was closed within the scope,
    // unlockDocument finds it no longer open and returns without touching it.
    if (m_status == eOk) XqApDocManager::instance().unlockDocument(m_document);
}

// =========================================================================
// The host's calls
// =========================================================================
XqApDocManager* XQRX10_DocumentManager() { return &XqApDocManager::instance(); }

XqApDocument* XQRX10_CurrentDocument(XqApDocManager* manager) { return manager ? manager->curDocument() : nullptr; }

XqApDocument* XQRX10_ActiveDocument(XqApDocManager* manager) {
    return manager ? manager->mdiActiveDocument() : nullptr;
}

XqStatus XQRX10_MakeDocumentCurrent(XqApDocument* document, bool activate) {
    // Null has its own status here; a document that is not open gets eNoDocument from the manager.
    if (!document) return eNullObjectPointer;
    return XqApDocManager::instance().setCurDocument(document, activate);
}

XqDbDatabase* XQRX10_DocumentDatabase(const XqApDocument* document) {
    return document ? document->database() : nullptr;
}

const std::string& XQRX10_DocumentFileName(const XqApDocument* document) {
    // Refers to the document's own string, so the result must not be kept beyond the closing of
    // the document.
    return document ? document->fileName() : kEmpty;
}

const char* XQCORE10_FileNameChars(const std::string& fileName) { return fileName.c_str(); }

std::string XQRX10_DocumentTitle(const XqApDocument* document) { return document ? document->title() : std::string(); }

HWND XQRX10_DocumentWindow(const XqApDocument* document) { return document ? document->window() : nullptr; }

XqStatus XQRX10_LockDocument(XqApDocument* document) {
    if (!document) return eNullObjectPointer;
    return XqApDocManager::instance().lockDocument(document);
}

XqStatus XQRX10_UnlockDocument(XqApDocument* document) {
    if (!document) return eNullObjectPointer;
    return XqApDocManager::instance().unlockDocument(document);
}

bool XQRX10_DocumentIsLocked(const XqApDocument* document) { return document && document->isLocked(); }

XqStatus XQRX10_OpenDocument(XqApDocManager* manager, const char* path, XqApDocument*& document) {
    // Cleared first, so the caller gets null on every failure, also for a null manager.
    document = nullptr;
    if (!manager) return eNullObjectPointer;
    // A null path becomes an empty one, which openDocument refuses with eInvalidInput and a
    // message in lastError().
    return manager->openDocument(path ? path : "", document);
}

XqStatus XQRX10_SaveDocument(XqApDocument* document) {
    if (!document) return eNullObjectPointer;
    return XqApDocManager::instance().saveDocument(document);
}

XqStatus XQRX10_CloseDocument(XqApDocManager* manager, XqApDocument* document) {
    if (!manager || !document) return eNullObjectPointer;
    return manager->closeDocument(document);
}

XqApDocumentIterator* XQRX10_NewDocumentIterator(XqApDocManager* manager) {
    // The caller owns the iterator and releases it with XQRX10_DeleteObject. The iterator keeps
    // the manager's pointer, so the manager has to outlive it.
    return manager ? new XqApDocumentIterator(manager) : nullptr;
}

// A null iterator counts as finished, so a loop over the null result for a null manager ends at
// once.
bool XQRX10_DocIteratorDone(XqApDocumentIterator* iterator) { return !iterator || iterator->done(); }

void XQRX10_DocIteratorStep(XqApDocumentIterator* iterator) {
    if (iterator) iterator->step();
}

XqApDocument* XQRX10_DocIteratorDocument(XqApDocumentIterator* iterator) {
    return iterator ? iterator->document() : nullptr;
}

XqStatus XQRX10_DeleteObject(XqApDocumentIterator* iterator) {
    if (!iterator) return eNullObjectPointer;
    delete iterator;
    return eOk;
}

XqStatus XQRX10_SendCommandToDocument(XqApDocManager* manager, XqApDocument* document, const char* text,
                                      int activate, int wrapUpInactive, int echo) {
    (void)wrapUpInactive;
    if (!manager || !document) return eNullObjectPointer;
    if (!text) return eInvalidInput;
    // Any nonzero activate or echo counts as true. The text is only queued here; it runs at a
    // later runQueuedCommands, or within the one already under way.
    return manager->sendStringToExecute(document, text, activate != 0, echo != 0);
}

XqStatus XQRX10_AddDocManagerReactor(XqApDocManager* manager, XqApDocManagerReactor* reactor, int flags) {
    (void)flags;
    if (!manager) return eNullObjectPointer;
    return manager->addReactor(reactor);
}

void XQRX10_AddDocManagerReactor(XqApDocManager* manager, XqStatus& status, XqApDocManagerReactor* reactor,
                                 int flags) {
    // Picks the overload above by its arguments; this form differs only in how it hands back the
    // status.
    status = XQRX10_AddDocManagerReactor(manager, reactor, flags);
}

XqStatus XQRX10_RemoveDocManagerReactor(XqApDocManager* manager, XqApDocManagerReactor* reactor) {
    if (!manager) return eNullObjectPointer;
    return manager->removeReactor(reactor);
}

void* XQRX10_AllocateObjectMemory(std::size_t size) { return ::operator new(size); }
