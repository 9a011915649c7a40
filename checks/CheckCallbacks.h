#pragma once
// The six drawing checks as the product's drawing-check framework drives
// them: one callback per check id, answering the framework's request codes
// over the one result store that all six share.
//
// A run comes either as the run request alone (the switch check then scans
// the drawings of the list it is given), or as prepare, add drawing once per
// drawing, then run. Show and zoom requests carry the index of a stored item
// (the index reported with its fault). Register, end and abandon of any check
// delete the store for all of them.

#include "checks/CheckResultStore.h"
#include "platform/product/ui/CheckFramework.h"

#include <cstdint>
#include <string>

class XqDbDatabase;
class XqDbEntity;

// The checker context of the drawing-check framework; null when none was
// made. Created and released by the library's initialisation and unload.
extern CheckerContext* g_checkFramework;

// The check ids.
constexpr int kCheckSwitchOption = 7001;
constexpr int kCheckCrossSourceWiring = 7002;
constexpr int kCheckContact = 7003;
constexpr int kCheckCoil = 7004;
constexpr int kCheckShort = 7005;
constexpr int kCheckSneakCircuit = 7006;

// The callbacks, registered under their check ids.
std::int32_t SwitchOptionCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t);
std::int32_t CrossSourceWiringCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t);
std::int32_t ContactCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t);
std::int32_t CoilCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t);
std::int32_t ShortCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t);
std::int32_t SneakCircuitCheckCallback(std::int32_t request, std::int64_t value, std::intptr_t, std::intptr_t);

// The callback of a check id; null for any other id.
QBDCK_CheckCallback CheckCallbackOf(int checkId);

// The shared store of the run; null when none exists.
CMyZoom* CheckResultStore();
// Whether the check's select request enabled it (and no register or end
// request has cleared it since).
bool IsCheckEnabled(int checkId);

// The rule of a check, run by its run and re-run requests over the shared
// store: it appends its items and reports their faults to g_checkFramework
// with their indexes in the store. A check whose rule is not installed finds
// nothing.
using CheckEvaluator = void (*)(CMyZoom& store);
void InstallCheckEvaluator(int checkId, CheckEvaluator evaluator);
// The switch check's recording of one model-space entity of a scanned
// drawing; when none is installed, a scan records nothing.
using SwitchItemRecorder = void (*)(CMyZoom& store, XqDbEntity* entity, const std::string& drawingPath);
void InstallSwitchItemRecorder(SwitchItemRecorder recorder);

// Offers every model-space entity of the database to the switch check's
// recording. True.
bool ScanModelSpaceSymbols(CMyZoom& store, XqDbDatabase* database, const std::string& drawingPath);
// The switch check's scan of a run's drawing list: each drawing's database
// (the open document's; for a drawing that is not open, the included project
// drawing's, read for the scan and given back after it; a drawing that is
// neither is skipped) is scanned. True.
bool ScanDrawingsForZoom(CMyZoom& store, const QBDCK_DrawingList& drawings);

// The zoom box of an item: its box enlarged five times about its centre,
// clipped in x and y to the drawing limits (a tie takes the limit; z is not
// clipped).
void ZoomBoxOfItem(const CChkDat& item, const XqGePoint3d& limitsMin, const XqGePoint3d& limitsMax,
                   XqGePoint3d& boxMin, XqGePoint3d& boxMax);
