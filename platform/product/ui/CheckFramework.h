#pragma once
// The product's drawing-check framework (QBDCK).
//
// An add-on creates a checker context and registers one callback per check.
// The framework knows nothing of the checks' rules: it drives each callback
// with a request code and collects the faults that the checks report back.
// A run of a check category goes, in this order, to the callbacks in their
// order of registration:
//
//   1  register      each callback registers its check item (QBDCK_RegisterCheckItem);
//                    a callback that answers -1 or registers no item takes no further part
//   2  select        the value is a selected check id; sent to every registered callback
//                    once per selected check, in item order
//   12 prepare       (prepare mode) to every selected check
//   10 add drawing   (prepare mode) once per drawing, to every selected check, the value
//                    pointing to a QBDCK_DrawingRecord
//   3  run           to every selected check, the value pointing to a QBDCK_DrawingList;
//                    the checks report their faults (QBDCK_ReportFault) meanwhile
//
// The run then stays open (its fault list is what the user sees): show (4)
// and zoom (5) requests carry the item index of a listed fault to the check
// that reported it; QBDCK_RerunChecks sends re-run (11) to every selected
// check, replacing the fault list; QBDCK_EndChecks sends end (7) to every
// registered check. A new run, or the release of the checker, while a run is
// open abandons it first with request 9.
//
// A -1 answer: to register or select, the check is left out of the run; to
// prepare, add drawing or run, the check is marked failed and gets no further
// run requests of this run or re-run (it still gets end); to show or zoom,
// the request's result is -1 and the fault stays listed. An exception that
// leaves a callback counts as a -1 answer and is noted in the request log.
//
// Everything runs on the caller's thread; a request that arrives while the
// framework is already driving a callback (a callback starting a run) is
// refused.

#include <cstdint>
#include <string>
#include <vector>

class XqDbDatabase;
class XqDbEntity;

// Request codes of the check callbacks.
enum QBDCK_RequestCode : std::int32_t {
    QBDCK_REQUEST_REGISTER = 1,
    QBDCK_REQUEST_SELECT = 2,
    QBDCK_REQUEST_RUN = 3,
    QBDCK_REQUEST_SHOW_ITEM = 4,
    QBDCK_REQUEST_ZOOM_ITEM = 5,
    QBDCK_REQUEST_NONE = 6,
    QBDCK_REQUEST_END = 7,
    QBDCK_REQUEST_MESSAGE = 8,
    QBDCK_REQUEST_ABANDON = 9,   // end of a run that the framework gives up
    QBDCK_REQUEST_ADD_DRAWING = 10,
    QBDCK_REQUEST_RERUN = 11,
    QBDCK_REQUEST_PREPARE = 12,
};

// Answers of the callbacks.
constexpr std::int32_t QBDCK_DONE = 0;
constexpr std::int32_t QBDCK_REFUSED = -1;

// A check callback: (request code, value, two further arguments that carry
// nothing today) -> 0 done, -1 refused or failed.
using QBDCK_CheckCallback = std::int32_t (*)(std::int32_t request, std::int64_t value, std::intptr_t arg1,
                                             std::intptr_t arg2);

// What the framework can do with the faults of a check item (the item
// registration's capability argument): bit 2 show, bit 4 zoom. 6 = both.
constexpr int QBDCK_ITEM_CAN_SHOW = 2;
constexpr int QBDCK_ITEM_CAN_ZOOM = 4;

// The value of the run request: the drawing paths of the run, in order.
struct QBDCK_DrawingList {
    std::vector<std::string> paths;  // UTF-8
};

// The value of the add-drawing request: one drawing and its database.
struct QBDCK_DrawingRecord {
    std::wstring drawingName;         // the drawing's path
    XqDbDatabase* database = nullptr; // the open drawing's database, never null
};
// The drawing name of a record as UTF-8.
std::string QBDCK_DrawingRecordName(const QBDCK_DrawingRecord* record);

// How a run hands the drawings to the checks.
enum class QBDCK_RunMode {
    Prepare,  // prepare, add drawing per open drawing, run (the default)
    Direct,   // run alone, with the list of drawing paths
};

struct QBDCK_RunOptions {
    QBDCK_RunMode mode = QBDCK_RunMode::Prepare;
    // The drawings of a run: when empty, every document open in the host in
    // opening order. In prepare mode only drawings open in the host are sent.
    std::vector<std::string> drawings;
    // The check ids to select; empty selects every registered check.
    std::vector<int> selection;
};

// One fault as the framework lists it.
struct QBDCK_Fault {
    int number = 0;           // position in the fault list
    int run = 0;              // run number (1 for the first run of the checker)
    int checkId = 0;
    int itemIndex = 0;        // the check's own index, passed back in show and zoom
    std::string drawingPath;
    std::string message;
    int request = 0;          // the request during which it was reported (0: outside any request)
};

// One request sent to a callback and its answer.
struct QBDCK_RequestRecord {
    int run = 0;
    int checkId = 0;          // 0 while the callback has not registered an item
    std::int32_t request = 0;
    std::int64_t value = 0;
    std::int32_t answer = 0;
    std::string note;         // "exception: ..." when the callback threw
};

// A check item registered by a callback.
struct QBDCK_CheckItem {
    std::string groupTitle;
    std::string itemTitle;
    int checkId = 0;
    int capabilities = 0;
};

// One highlight request.
struct QBDCK_Highlight {
    const XqDbEntity* entity = nullptr;
    const XqDbDatabase* database = nullptr;
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    bool empty = false;       // inverted box: nothing is highlighted
};

// Where the run of a checker stands.
struct QBDCK_RunState {
    int run = 0;              // the last run's number; 0 before the first run
    int category = 0;
    bool open = false;        // between its run and its end
    std::string title, subtitle, description, application;
    int flags = 0;
    std::vector<std::string> drawings;  // the drawings the run was given
    std::vector<int> selected;          // check ids that took part
    std::vector<int> failed;            // check ids that answered -1 to a run request
};

struct CheckerContext;

// A checker context for one add-on; the arguments are those the product's
// application framework passed to the add-on's initialisation (kept, not
// interpreted). Never null here.
CheckerContext* QBDCK_CreateChecker(void* frameworkData = nullptr);
// Abandons an open run (request 9), then frees the context. Null: nothing.
void QBDCK_ReleaseChecker(CheckerContext* checker);

// Adds a callback; 0, or -1 for a null argument or a callback registered already.
int QBDCK_RegisterCheckCallback(QBDCK_CheckCallback callback, CheckerContext* checker);

// Registers the item of the callback that is answering a register request:
// non-zero when accepted; 0 outside a register request, for a check id that
// another callback holds in this run, or for missing titles.
int QBDCK_RegisterCheckItem(const char* groupTitle, const char* itemTitle, int checkId, int capabilities,
                            CheckerContext* checker);

// Runs the checks of a category; the texts title the fault list, the
// application names the add-on. Returns the number of faults listed, or -1
// when nothing ran (no checker, framework busy, no check registered and selected).
int QBDCK_RunChecks(int category, CheckerContext* checker, const char* title, const char* subtitle,
                    const char* description, const char* application, int flags);
// Re-runs the open run of that category (request 11 to its selected checks),
// or, when that run has ended, runs the category again with the same texts
// and options. Returns the number of faults listed, -1 when the category has
// never run or nothing ran.
int QBDCK_RerunChecks(int category, CheckerContext* checker);
// Ends the open run (request 7 to every registered check). 0, or -1 when no run is open.
int QBDCK_EndChecks(CheckerContext* checker);

// Takes one fault: its drawing, check id, message and the check's item
// index. Returns its number in the fault list, -1 for a null checker or message.
int QBDCK_ReportFault(const char* drawingPath, int checkId, const char* message, int itemIndex,
                      CheckerContext* checker);

// Highlights a box of a drawing (the entity may be null): 0, or -1 when the
// box is inverted (nothing to highlight) or the checker is null. The last
// highlight replaces the one before.
int QBDCK_HighlightItem(const XqDbEntity* entity, const XqDbDatabase* database, double minX, double minY,
                        double minZ, double maxX, double maxY, double maxZ, CheckerContext* checker);

// --- driving the framework as its user does (host program, tests)

// Every checker context that exists, in order of creation (a released one
// leaves the list).
const std::vector<CheckerContext*>& QBDCK_Checkers();

void QBDCK_SetRunOptions(CheckerContext* checker, const QBDCK_RunOptions& options);
const QBDCK_RunOptions& QBDCK_GetRunOptions(const CheckerContext* checker);
// The fault list of the last run (kept after its end until the next run).
const std::vector<QBDCK_Fault>& QBDCK_Faults(const CheckerContext* checker);
// Asks the check that reported fault `number` to show it (request 4) or to
// zoom to it (request 5); the callback's answer, or -1 when no run is open,
// the number is not listed, the check failed or its item cannot do it.
int QBDCK_ShowFault(CheckerContext* checker, int number);
int QBDCK_ZoomToFault(CheckerContext* checker, int number);
// Sends any request to the callback of a registered check id (the message
// request 8, for instance); its answer, or -1 when no callback holds the id.
int QBDCK_SendRequest(CheckerContext* checker, int checkId, std::int32_t request, std::int64_t value);

// Read back.
const std::vector<QBDCK_RequestRecord>& QBDCK_RequestLog(const CheckerContext* checker);
// Every fault ever reported to the checker, over all runs.
const std::vector<QBDCK_Fault>& QBDCK_ReportLog(const CheckerContext* checker);
const std::vector<QBDCK_CheckItem>& QBDCK_CheckItems(const CheckerContext* checker);  // of the last run
const std::vector<QBDCK_Highlight>& QBDCK_Highlights(const CheckerContext* checker);
const QBDCK_RunState& QBDCK_GetRunState(const CheckerContext* checker);
std::size_t QBDCK_CallbackCount(const CheckerContext* checker);
void* QBDCK_FrameworkData(const CheckerContext* checker);
// The text form of a request code ("register", "show item", ...).
const char* QBDCK_RequestName(std::int32_t request);
