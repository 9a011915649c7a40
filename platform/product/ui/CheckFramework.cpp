/*
 * Drives a set of check callbacks through numbered requests and collects the faults they report. A
 * CheckerContext holds the state the functions share, and call() is the one place where a callback
 * is invoked, guarded and logged. runChecks() abandons an open run, builds fresh participants from
 * the registered callbacks, then has them register, be selected, get the drawings and run.
 * Callbacks answer through QBDCK_RegisterCheckItem and QBDCK_ReportFault, which write into the
 * same context while the request is still being driven. The participants outlive the run call, so
 * show, zoom, re-run and end can still reach them.
 */
#include "platform/product/ui/CheckFramework.h"

#include "platform/cad/db/XqApDocManager.h"
#include "platform/os/OsString.h"

#include <algorithm>
#include <exception>

namespace {

// One callback's part in a run, built anew by each runChecks(). A checkId of 0 means that it holds
// no item, which is why QBDCK_RegisterCheckItem refuses 0 as an id.
struct Participant {
    QBDCK_CheckCallback callback = nullptr;
    int checkId = 0;
    int capabilities = 0;
    bool registered = false;  // its register request was answered 0 with an item
    bool selected = false;
    // Stays set through re-runs of the same run; only a new run, with new participants, clears it.
    bool failed = false;
};

} // namespace

struct CheckerContext {
    void* frameworkData = nullptr;
    std::vector<QBDCK_CheckCallback> callbacks;  // in order of registration
    std::vector<Participant> participants;       // of the last run
    QBDCK_RunOptions options;                    // for the next run
    QBDCK_RunOptions runOptions;                 // those of the last run (for a re-run after its end)
    QBDCK_RunState state;
    std::vector<QBDCK_Fault> faults;
    // Gets a copy of each fault and is not cleared by runs, whereas faults is emptied by every run
    // and re-run.
    std::vector<QBDCK_Fault> reportLog;
    std::vector<QBDCK_RequestRecord> log;
    std::vector<QBDCK_CheckItem> items;
    std::vector<QBDCK_Highlight> highlights;

    // While a callback is being driven.
    int busy = 0;
    // Set by call() together with currentParticipant, so that a registration or a fault can be
    // tied to the callback being driven. Outside a request they are 0 and -1.
    int currentRequest = 0;
    int currentParticipant = -1;

    // The records pointed to by the run and add-drawing requests.
    QBDCK_DrawingList drawingList;
    std::vector<QBDCK_DrawingRecord> drawingRecords;
};

namespace {

// Sends one request to one participant, logs it and returns the answer. The log entry is added
// after the callback returns, with the run number taken before it.
std::int32_t call(CheckerContext* c, int index, std::int32_t request, std::int64_t value) {
    Participant& p = c->participants[static_cast<std::size_t>(index)];
    QBDCK_RequestRecord rec;
    rec.run = c->state.run;
    rec.request = request;
    rec.value = value;
    int previousRequest = c->currentRequest;
    int previousParticipant = c->currentParticipant;
    c->currentRequest = request;
    c->currentParticipant = index;
    ++c->busy;
    std::int32_t answer = QBDCK_REFUSED;
    // Nothing thrown may pass this point: the lines below must run to lower busy again, or every
    // later run, re-run, end and release would be turned away.
    try {
        answer = p.callback(request, value, 0, 0);
    } catch (const std::exception& e) {
        answer = QBDCK_REFUSED;
        rec.note = std::string("exception: ") + e.what();
    } catch (...) {
        answer = QBDCK_REFUSED;
        rec.note = "exception";
    }
    --c->busy;
    c->currentRequest = previousRequest;
    c->currentParticipant = previousParticipant;
    // The index stays valid: participants change only between runs, never while busy.
    rec.checkId = c->participants[static_cast<std::size_t>(index)].checkId;
    rec.answer = answer;
    c->log.push_back(rec);
    return answer;
}

std::int64_t pointerValue(const void* p) { return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p)); }

// Tells every registered check that the run is over, including those not selected or marked
// failed, since they too may hold run state. The answers are ignored. Participants and faults are
// kept, so the fault list can still be read.
void endRun(CheckerContext* c, std::int32_t request) {
    if (!c->state.open) return;
    for (std::size_t i = 0; i < c->participants.size(); ++i)
        if (c->participants[i].registered) call(c, static_cast<int>(i), request, 0);
    c->state.open = false;
}

// Fills the path list and, in prepare mode, one record per drawing open in the host. With two
// paths of which one is open, the list has two entries and the records one.
void gatherDrawings(CheckerContext* c, const QBDCK_RunOptions& options) {
    c->drawingList.paths.clear();
    c->drawingRecords.clear();
    XqApDocManager& docs = XqApDocManager::instance();
    if (options.drawings.empty()) {
        for (XqApDocument* d : docs.documents()) c->drawingList.paths.push_back(d->fileName());
    } else {
        c->drawingList.paths = options.drawings;
    }
    if (options.mode != QBDCK_RunMode::Prepare) return;
    for (const std::string& path : c->drawingList.paths) {
        XqApDocument* d = docs.findDocument(path);
        // Skipping these keeps the rule that a record's database is never null.
        if (!d || !d->database()) continue;
        QBDCK_DrawingRecord r;
        for (char32_t cp : os::Utf8ToCodePoints(path)) r.drawingName.push_back(static_cast<wchar_t>(cp));
        r.database = d->database();
        c->drawingRecords.push_back(std::move(r));
    }
}

bool isSelected(const QBDCK_RunOptions& options, int checkId) {
    return options.selection.empty() ||
           std::find(options.selection.begin(), options.selection.end(), checkId) != options.selection.end();
}

// Sends a run-phase request to every selected check that has not failed.
void sendToSelected(CheckerContext* c, std::int32_t request, std::int64_t value) {
    for (std::size_t i = 0; i < c->participants.size(); ++i) {
        Participant& p = c->participants[i];
        if (!p.selected || p.failed) continue;
        // Any answer other than 0 counts as a failure, not just -1. A failed check is skipped from
        // then on, so its id enters state.failed once per run.
        if (call(c, static_cast<int>(i), request, value) != QBDCK_DONE) {
            c->participants[i].failed = true;
            c->state.failed.push_back(c->participants[i].checkId);
        }
    }
}

int runChecks(CheckerContext* c, int category, const std::string& title, const std::string& subtitle,
              const std::string& description, const std::string& application, int flags,
              const QBDCK_RunOptions& options) {
    // Must come before the state and participants are replaced: the abandon request goes to the
    // old participants and is logged under the old run number.
    endRun(c, QBDCK_REQUEST_ABANDON);

    QBDCK_RunState& s = c->state;
    // Read before the state is reset, which would put the number back to 0. A run that ends with
    // nothing selected uses up a number too.
    int number = s.run + 1;
    s = QBDCK_RunState{};
    s.run = number;
    s.category = category;
    s.title = title;
    s.subtitle = subtitle;
    s.description = description;
    s.application = application;
    s.flags = flags;
    c->runOptions = options;
    c->faults.clear();
    c->items.clear();
    c->participants.clear();
    // The run works on this copy of the callbacks, so one that is registered while a callback is
    // being driven joins at the next run and leaves the indexes of this one alone.
    for (QBDCK_CheckCallback cb : c->callbacks) {
        Participant p;
        p.callback = cb;
        c->participants.push_back(p);
    }
    s.open = true;  // from here on the checks hold run state: the run must be ended

    // Register.
    for (std::size_t i = 0; i < c->participants.size(); ++i) {
        std::int32_t answer = call(c, static_cast<int>(i), QBDCK_REQUEST_REGISTER, 0);
        Participant& p = c->participants[i];
        // Both are needed: answering 0 without registering an item leaves the callback out, as
        // does registering an item and then refusing.
        p.registered = answer == QBDCK_DONE && p.checkId != 0;
        if (!p.registered && p.checkId != 0) {
            // Registered an item but refused the request: the item goes again.
            int id = p.checkId;
            c->items.erase(std::remove_if(c->items.begin(), c->items.end(),
                                          [id](const QBDCK_CheckItem& it) { return it.checkId == id; }),
                           c->items.end());
            // Frees the id, so a callback later in the order can still register it in this run.
            p.checkId = 0;
        }
    }
    // Select: every selected id goes to every registered check.
    std::vector<int> selectedIds;
    for (const Participant& p : c->participants)
        if (p.registered && isSelected(options, p.checkId)) selectedIds.push_back(p.checkId);
    // With checks 10 and 20 registered and selected, four requests go out: 10 to both, then 20 to
    // both. Only the answer of the check that owns the id decides whether it is selected; the
    // other's answer is just logged.
    for (int id : selectedIds) {
        for (std::size_t i = 0; i < c->participants.size(); ++i) {
            if (!c->participants[i].registered) continue;
            std::int32_t answer = call(c, static_cast<int>(i), QBDCK_REQUEST_SELECT, id);
            if (c->participants[i].checkId == id) c->participants[i].selected = answer == QBDCK_DONE;
        }
    }
    for (const Participant& p : c->participants)
        if (p.selected) s.selected.push_back(p.checkId);
    if (s.selected.empty()) {
        endRun(c, QBDCK_REQUEST_END);
        return -1;
    }

    // Run.
    gatherDrawings(c, options);
    s.drawings = c->drawingList.paths;
    if (options.mode == QBDCK_RunMode::Prepare) {
        sendToSelected(c, QBDCK_REQUEST_PREPARE, 0);
        for (const QBDCK_DrawingRecord& r : c->drawingRecords)
            sendToSelected(c, QBDCK_REQUEST_ADD_DRAWING, pointerValue(&r));
    }
    sendToSelected(c, QBDCK_REQUEST_RUN, pointerValue(&c->drawingList));
    // Counts whatever was reported since the list was cleared, during register or prepare as well.
    // A 0 can also mean that the selected checks failed; state.failed tells the two apart.
    return static_cast<int>(c->faults.size());
}

int participantOf(const CheckerContext* c, int checkId) {
    for (std::size_t i = 0; i < c->participants.size(); ++i)
        if (c->participants[i].registered && c->participants[i].checkId == checkId) return static_cast<int>(i);
    return -1;
}

// Common path of show and zoom. A fault can carry an id that no registered check holds, as
// reporting does not test it; it is listed, but asking about it gives -1.
int askAboutFault(CheckerContext* c, int number, std::int32_t request, int capability) {
    if (!c || c->busy || !c->state.open) return -1;
    if (number < 0 || static_cast<std::size_t>(number) >= c->faults.size()) return -1;
    const QBDCK_Fault& f = c->faults[static_cast<std::size_t>(number)];
    int index = participantOf(c, f.checkId);
    if (index < 0) return -1;
    const Participant& p = c->participants[static_cast<std::size_t>(index)];
    // Capabilities are bits: 6 & 4 is 4, so zoom is allowed, while 2 & 4 is 0 and gives -1 without
    // calling the check.
    if (!p.selected || !(p.capabilities & capability)) return -1;
    return call(c, index, request, f.itemIndex);
}

const QBDCK_RunOptions kNoOptions;
const std::vector<QBDCK_Fault> kNoFaults;
const std::vector<QBDCK_RequestRecord> kNoLog;
const std::vector<QBDCK_CheckItem> kNoItems;
const std::vector<QBDCK_Highlight> kNoHighlights;
const QBDCK_RunState kNoState;

// Built on first use, so a checker may be created while other static objects are still being
// initialised. The list does not own its contexts.
std::vector<CheckerContext*>& LiveCheckers() {
    static std::vector<CheckerContext*> checkers;
    return checkers;
}

} // namespace

std::string QBDCK_DrawingRecordName(const QBDCK_DrawingRecord* record) {
    std::string out;
    if (!record) return out;
    for (wchar_t ch : record->drawingName) os::AppendUtf8(out, static_cast<char32_t>(ch));
    return out;
}

// The caller owns the context until QBDCK_ReleaseChecker. The framework data is only stored and
// handed back, not freed.
CheckerContext* QBDCK_CreateChecker(void* frameworkData) {
    auto* c = new CheckerContext;
    c->frameworkData = frameworkData;
    LiveCheckers().push_back(c);
    return c;
}

void QBDCK_ReleaseChecker(CheckerContext* checker) {
    // A release from inside one of its own callbacks is not honoured: the
    // framework is still using the context.
    if (!checker || checker->busy) return;
    // Has to precede the delete, as the callbacks may still use the context while they answer the
    // abandon request.
    endRun(checker, QBDCK_REQUEST_ABANDON);
    auto& live = LiveCheckers();
    live.erase(std::remove(live.begin(), live.end(), checker), live.end());
    delete checker;
}

int QBDCK_RegisterCheckCallback(QBDCK_CheckCallback callback, CheckerContext* checker) {
    if (!callback || !checker) return -1;
    if (std::find(checker->callbacks.begin(), checker->callbacks.end(), callback) != checker->callbacks.end())
        return -1;
    checker->callbacks.push_back(callback);
    return 0;
}

// The caller is not named in the arguments: currentParticipant tells which callback is asking.
// Repeating the same id is accepted but adds no second item, and an id held by another participant
// gives 0.
int QBDCK_RegisterCheckItem(const char* groupTitle, const char* itemTitle, int checkId, int capabilities,
                            CheckerContext* checker) {
    if (!checker || !groupTitle || !itemTitle || checkId == 0) return 0;
    if (checker->currentRequest != QBDCK_REQUEST_REGISTER || checker->currentParticipant < 0) return 0;
    Participant& self = checker->participants[static_cast<std::size_t>(checker->currentParticipant)];
    if (self.checkId != 0 && self.checkId != checkId) return 0;  // one item per callback
    for (const Participant& p : checker->participants)
        if (&p != &self && p.checkId == checkId) return 0;
    if (self.checkId == 0) {
        QBDCK_CheckItem item;
        item.groupTitle = groupTitle;
        item.itemTitle = itemTitle;
        item.checkId = checkId;
        item.capabilities = capabilities;
        checker->items.push_back(item);
    }
    self.checkId = checkId;
    self.capabilities = capabilities;
    return 1;
}

int QBDCK_RunChecks(int category, CheckerContext* checker, const char* title, const char* subtitle,
                    const char* description, const char* application, int flags) {
    if (!checker || checker->busy) return -1;
    // Null texts become empty strings, as building a std::string from a null pointer is undefined.
    auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
    return runChecks(checker, category, text(title), text(subtitle), text(description), text(application), flags,
                     checker->options);
}

int QBDCK_RerunChecks(int category, CheckerContext* checker) {
    if (!checker || checker->busy) return -1;
    QBDCK_RunState& s = checker->state;
    // The run test matters for category 0, which would otherwise match the default state before
    // any run.
    if (s.run == 0 || s.category != category) return -1;
    if (!s.open) {
        // A copy is needed because runChecks() takes the texts by reference and resets the state
        // before storing them; passing the state's own strings would lose them.
        QBDCK_RunState last = s;
        QBDCK_RunOptions options = checker->runOptions;
        return runChecks(checker, category, last.title, last.subtitle, last.description, last.application,
                         last.flags, options);
    }
    // Fault numbers start from 0 again. A check that failed earlier gets no re-run request, so its
    // old faults leave this list and remain only in reportLog. The request carries no drawings,
    // and none are gathered anew.
    checker->faults.clear();
    sendToSelected(checker, QBDCK_REQUEST_RERUN, 0);
    return static_cast<int>(checker->faults.size());
}

int QBDCK_EndChecks(CheckerContext* checker) {
    if (!checker || checker->busy || !checker->state.open) return -1;
    endRun(checker, QBDCK_REQUEST_END);
    return 0;
}

int QBDCK_ReportFault(const char* drawingPath, int checkId, const char* message, int itemIndex,
                      CheckerContext* checker) {
    if (!checker || !message) return -1;
    QBDCK_Fault f;
    // The number is the fault's index in the list, which askAboutFault() relies on. In reportLog
    // numbers can repeat, as each run starts at 0.
    f.number = static_cast<int>(checker->faults.size());
    f.run = checker->state.run;
    f.checkId = checkId;
    f.itemIndex = itemIndex;
    f.drawingPath = drawingPath ? drawingPath : "";
    f.message = message;
    f.request = checker->busy ? checker->currentRequest : 0;
    checker->faults.push_back(f);
    checker->reportLog.push_back(f);
    return f.number;
}

int QBDCK_HighlightItem(const XqDbEntity* entity, const XqDbDatabase* database, double minX, double minY,
                        double minZ, double maxX, double maxY, double maxZ, CheckerContext* checker) {
    if (!checker) return -1;
    QBDCK_Highlight h;
    h.entity = entity;
    h.database = database;
    h.min[0] = minX;
    h.min[1] = minY;
    h.min[2] = minZ;
    h.max[0] = maxX;
    h.max[1] = maxY;
    h.max[2] = maxZ;
    // One inverted axis is enough. A box of no size, such as 5 to 5 on each axis, is not empty and
    // gives 0. An inverted box is still recorded, with the flag set.
    h.empty = minX > maxX || minY > maxY || minZ > maxZ;
    checker->highlights.push_back(h);
    return h.empty ? -1 : 0;
}

// This is the live list: creating or releasing a checker while looping over it invalidates the
// iterators, so copy it first.
const std::vector<CheckerContext*>& QBDCK_Checkers() { return LiveCheckers(); }

// Takes effect at the next QBDCK_RunChecks; re-running an ended run uses the options stored with
// that run instead.
void QBDCK_SetRunOptions(CheckerContext* checker, const QBDCK_RunOptions& options) {
    if (checker) checker->options = options;
}

const QBDCK_RunOptions& QBDCK_GetRunOptions(const CheckerContext* checker) {
    return checker ? checker->options : kNoOptions;
}

// Refers to the live list, which the next run or re-run empties; copy it to keep the faults.
const std::vector<QBDCK_Fault>& QBDCK_Faults(const CheckerContext* checker) {
    return checker ? checker->faults : kNoFaults;
}

int QBDCK_ShowFault(CheckerContext* checker, int number) {
    return askAboutFault(checker, number, QBDCK_REQUEST_SHOW_ITEM, QBDCK_ITEM_CAN_SHOW);
}

int QBDCK_ZoomToFault(CheckerContext* checker, int number) {
    return askAboutFault(checker, number, QBDCK_REQUEST_ZOOM_ITEM, QBDCK_ITEM_CAN_ZOOM);
}

// Needs neither an open run nor a selected check, so it also reaches the registered checks of a
// run that has ended. A refusal is returned and logged but does not mark the check as failed.
int QBDCK_SendRequest(CheckerContext* checker, int checkId, std::int32_t request, std::int64_t value) {
    if (!checker || checker->busy) return -1;
    int index = participantOf(checker, checkId);
    if (index < 0) return -1;
    return call(checker, index, request, value);
}

const std::vector<QBDCK_RequestRecord>& QBDCK_RequestLog(const CheckerContext* checker) {
    return checker ? checker->log : kNoLog;
}

const std::vector<QBDCK_Fault>& QBDCK_ReportLog(const CheckerContext* checker) {
    return checker ? checker->reportLog : kNoFaults;
}

const std::vector<QBDCK_CheckItem>& QBDCK_CheckItems(const CheckerContext* checker) {
    return checker ? checker->items : kNoItems;
}

const std::vector<QBDCK_Highlight>& QBDCK_Highlights(const CheckerContext* checker) {
    return checker ? checker->highlights : kNoHighlights;
}

const QBDCK_RunState& QBDCK_GetRunState(const CheckerContext* checker) { return checker ? checker->state : kNoState; }

std::size_t QBDCK_CallbackCount(const CheckerContext* checker) { return checker ? checker->callbacks.size() : 0; }

void* QBDCK_FrameworkData(const CheckerContext* checker) { return checker ? checker->frameworkData : nullptr; }

const char* QBDCK_RequestName(std::int32_t request) {
    switch (request) {
    case QBDCK_REQUEST_REGISTER: return "register";
    case QBDCK_REQUEST_SELECT: return "select";
    case QBDCK_REQUEST_RUN: return "run";
    case QBDCK_REQUEST_SHOW_ITEM: return "show item";
    case QBDCK_REQUEST_ZOOM_ITEM: return "zoom to item";
    case QBDCK_REQUEST_NONE: return "none";
    case QBDCK_REQUEST_END: return "end";
    case QBDCK_REQUEST_MESSAGE: return "message";
    case QBDCK_REQUEST_ABANDON: return "abandon";
    case QBDCK_REQUEST_ADD_DRAWING: return "add drawing";
    case QBDCK_REQUEST_RERUN: return "re-run";
    case QBDCK_REQUEST_PREPARE: return "prepare";
    default: return "other";
    }
}
