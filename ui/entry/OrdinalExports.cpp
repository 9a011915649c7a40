/*
 * Dispatches the library's numbered entries: an exported C function hands its number to
 * RunOrdinalExport, which finds the row in kOrdinalExports and calls the worker named there, with
 * the row's argument for the two workers that take one. Entry 1016 goes through
 * RunBatchRouteExportEntry instead, because it carries arguments and returns a result. Both paths
 * do nothing unless the library is attached. A number must agree in the table, in the symbol's
 * name and in the function's body.
 */
#include "ui/entry/OrdinalExports.h"
#include "ui/listexport/BatchRouteExport.h"

#include "extraction/AttributeSetting.h"
#include "extraction/PinThruCommands.h"
#include "extraction/PowerSourceCommand.h"
#include "ui/entry/CommandWorkers.h"
#include "ui/timechart/TimeChartCommands.h"
#include "ui/entry/LibraryEntry.h"
#include "ui/panel/CBanzuDlg.h"

#include <iterator>

// Gives the symbol default visibility, so that it stays exported even in a build that hides
// symbols by default.
#define TORVIK_EXPORT __attribute__((visibility("default")))

namespace {

// Note the two number orders: 1012 and 1013 pass the attribute kinds 9 and 8.
constexpr OrdinalExport kOrdinalExports[] = {
    {1000, "CmdCheck", "WELKO_TORVIK_CHECK", CommandWorker::RunDrawingCheck, 0},
    {1001, "CmdDo", "WELKO_TORVIK_DO", CommandWorker::StartSimulation, 0},
    {1002, "CmdClose", "WELKO_TORVIK_CLOSE", CommandWorker::CloseSimulator, 0},
    {1003, "CmdPs", "WELKO_TORVIK_PS", CommandWorker::AssignPowerSource, 0},
    {1004, "CmdSetAtrCamCoil", "WELKO_TORVIK_SETATR_CAM_COIL", CommandWorker::SetSymbolAttributes, 0},
    {1005, "CmdSetAtrCamCont", "WELKO_TORVIK_SETATR_CAM_CONT", CommandWorker::SetSymbolAttributes, 1},
    {1006, "CmdSetAtrPbCoil", "WELKO_TORVIK_SETATR_PB_COIL", CommandWorker::SetSymbolAttributes, 2},
    {1007, "CmdSetAtrPbCont", "WELKO_TORVIK_SETATR_PB_CONT", CommandWorker::SetSymbolAttributes, 3},
    {1008, "CmdSetAtrLsCoil", "WELKO_TORVIK_SETATR_LS_COIL", CommandWorker::SetSymbolAttributes, 4},
    {1009, "CmdSetAtrLsCont", "WELKO_TORVIK_SETATR_LS_CONT", CommandWorker::SetSymbolAttributes, 5},
    {1010, "CmdSetAtrDlyCoil", "WELKO_TORVIK_SETATR_DLY_COIL", CommandWorker::SetSymbolAttributes, 6},
    {1011, "CmdSetAtrDlyCont", "WELKO_TORVIK_SETATR_DLY_CONT", CommandWorker::SetSymbolAttributes, 7},
    {1012, "CmdSetAtrFltCoil", "WELKO_TORVIK_SETATR_FLT_COIL", CommandWorker::SetSymbolAttributes, 9},
    {1013, "CmdSetAtrKpCoil", "WELKO_TORVIK_SETATR_KP_COIL", CommandWorker::SetSymbolAttributes, 8},
    {1014, "CmdGroupAnnotation", "", CommandWorker::GroupAnnotation, 0},
    {1015, "CmdLightLamp", "", CommandWorker::LightLampByHandle, 0},
    {1016, "CmdBatchRouteExport", "", CommandWorker::BatchRouteExport, 0},
    {1017, "CmdPanelDialog", "", CommandWorker::ShowPanelDialog, 0},
    {1018, "CmdAddPinThru", "WELKO_TORVIK_ADDPINTHRU", CommandWorker::AddPinThru, 0},
    {1019, "CmdDrawPinThru", "WELKO_TORVIK_DRAWPINTHRU", CommandWorker::DrawPinThru, 0},
    {1020, "CmdClearPinThru", "WELKO_TORVIK_CLEARPINTHRU", CommandWorker::ClearPinThru, 0},
    {1021, "CmdUtil", "WELKO_TORVIK_UTIL", CommandWorker::ReadTimeChartMarks, 0},
    {1022, "CmdCheckRetry", "WELKO_TORVIK_CHECK_RETRY", CommandWorker::RunDrawingCheck, 1},
};
// Holds the row count at 1022 - 1000 + 1 = 23, which the indexing in FindOrdinalExport needs. It
// does not check that the rows are in order.
static_assert(std::size(kOrdinalExports) == kLastOrdinal - kFirstOrdinal + 1);

} // namespace

// The two pointers span the static table; the end is one past the last row and must not be read.
const OrdinalExport* OrdinalExportsBegin() { return std::begin(kOrdinalExports); }
const OrdinalExport* OrdinalExportsEnd() { return std::end(kOrdinalExports); }

// Indexes the table directly instead of searching: 1004 gives row 4. The rows must therefore stay
// in ordinal order without gaps, or a number would run another entry's worker.
const OrdinalExport* FindOrdinalExport(unsigned ordinal) {
    // Tested before the subtraction, which is unsigned: 999 - 1000 would wrap to a huge index.
    if (ordinal < kFirstOrdinal || ordinal > kLastOrdinal) return nullptr;
    return &kOrdinalExports[ordinal - kFirstOrdinal];
}

// 1000 gives "TorvikOrdinal1000"; the result must match the names declared in the extern "C"
// block.
std::string OrdinalSymbolName(unsigned ordinal) { return "TorvikOrdinal" + std::to_string(ordinal); }

void RunOrdinalExport(unsigned ordinal) {
    const OrdinalExport* entry = FindOrdinalExport(ordinal);
    // The entries return nothing, so an unknown ordinal and an unattached library both end here
    // without a sign to the caller.
    if (!entry || !IsLibraryAttached()) return;
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a new worker without a case.
    switch (entry->worker) {
    case CommandWorker::SetSymbolAttributes:
        // Ten entries share this worker and differ only in the kind their row passes, for example
        // 1 for 1005 and 7 for 1011.
        SetSymbolAttributes(entry->argument);
        return;
    case CommandWorker::RunDrawingCheck:
        // Entry 1000 passes 0, a first run; entry 1022 passes 1, a re-run.
        RunDrawingCheck(entry->argument != 0);
        return;
    case CommandWorker::StartSimulation:
        StartSimulation();
        return;
    case CommandWorker::CloseSimulator:
        CloseSimulator();
        return;
    case CommandWorker::ShowPanelDialog:
        ShowPanelDialog();
        return;
    case CommandWorker::AssignPowerSource:
        AssignPowerSource();
        return;
    case CommandWorker::AddPinThru:
        AddPinThru();
        return;
    case CommandWorker::DrawPinThru:
        DrawPinThru();
        return;
    case CommandWorker::ClearPinThru:
        ClearPinThru();
        return;
    case CommandWorker::ReadTimeChartMarks:
        ReadTimeChartMarks();
        return;
    case CommandWorker::GroupAnnotation:
        GroupAnnotation();
        return;
    case CommandWorker::LightLampByHandle:
        LightLampByHandle();
        return;
    case CommandWorker::BatchRouteExport:
        // The batch export takes its arguments: its callers call entry 1016
        // with them (RunBatchRouteExportEntry); without them there is
        // nothing to export.
        return;
    }
}

// The 0 for an unattached library looks the same as a failed export, but no error file is written
// in that case.
int RunBatchRouteExportEntry(const BatchRouteExportArguments& arguments) {
    if (!IsLibraryAttached()) return 0;
    return CmdBatchRouteExport(arguments.project, arguments.outputFolder, arguments.fileName, arguments.overwrite,
                               arguments.pageColumns);
}

extern "C" {

// C linkage keeps the names unmangled, so they can be looked up as plain text. The visibility set
// on these declarations also holds for the definitions below, which do not repeat it.
TORVIK_EXPORT void TorvikOrdinal1000();
TORVIK_EXPORT void TorvikOrdinal1001();
TORVIK_EXPORT void TorvikOrdinal1002();
TORVIK_EXPORT void TorvikOrdinal1003();
TORVIK_EXPORT void TorvikOrdinal1004();
TORVIK_EXPORT void TorvikOrdinal1005();
TORVIK_EXPORT void TorvikOrdinal1006();
TORVIK_EXPORT void TorvikOrdinal1007();
TORVIK_EXPORT void TorvikOrdinal1008();
TORVIK_EXPORT void TorvikOrdinal1009();
TORVIK_EXPORT void TorvikOrdinal1010();
TORVIK_EXPORT void TorvikOrdinal1011();
TORVIK_EXPORT void TorvikOrdinal1012();
TORVIK_EXPORT void TorvikOrdinal1013();
TORVIK_EXPORT void TorvikOrdinal1014();
TORVIK_EXPORT void TorvikOrdinal1015();
TORVIK_EXPORT int TorvikOrdinal1016(const char* project, const char* outputFolder, const char* fileName,
                                    int overwrite, int pageColumns);
TORVIK_EXPORT void TorvikOrdinal1017();
TORVIK_EXPORT void TorvikOrdinal1018();
TORVIK_EXPORT void TorvikOrdinal1019();
TORVIK_EXPORT void TorvikOrdinal1020();
TORVIK_EXPORT void TorvikOrdinal1021();
TORVIK_EXPORT void TorvikOrdinal1022();

// The number in the body is written by hand and nothing checks it against the function's name.
void TorvikOrdinal1000() { RunOrdinalExport(1000); }
void TorvikOrdinal1001() { RunOrdinalExport(1001); }
void TorvikOrdinal1002() { RunOrdinalExport(1002); }
void TorvikOrdinal1003() { RunOrdinalExport(1003); }
void TorvikOrdinal1004() { RunOrdinalExport(1004); }
void TorvikOrdinal1005() { RunOrdinalExport(1005); }
void TorvikOrdinal1006() { RunOrdinalExport(1006); }
void TorvikOrdinal1007() { RunOrdinalExport(1007); }
void TorvikOrdinal1008() { RunOrdinalExport(1008); }
void TorvikOrdinal1009() { RunOrdinalExport(1009); }
void TorvikOrdinal1010() { RunOrdinalExport(1010); }
void TorvikOrdinal1011() { RunOrdinalExport(1011); }
void TorvikOrdinal1012() { RunOrdinalExport(1012); }
void TorvikOrdinal1013() { RunOrdinalExport(1013); }
void TorvikOrdinal1014() { RunOrdinalExport(1014); }
void TorvikOrdinal1015() { RunOrdinalExport(1015); }
int TorvikOrdinal1016(const char* project, const char* outputFolder, const char* fileName, int overwrite,
                      int pageColumns) {
    // The braces fill BatchRouteExportArguments in member order, so reordering its three strings
    // or its two integers would swap arguments without a compile error.
    return RunBatchRouteExportEntry({project, outputFolder, fileName, overwrite, pageColumns});
}
void TorvikOrdinal1017() { RunOrdinalExport(1017); }
void TorvikOrdinal1018() { RunOrdinalExport(1018); }
void TorvikOrdinal1019() { RunOrdinalExport(1019); }
void TorvikOrdinal1020() { RunOrdinalExport(1020); }
void TorvikOrdinal1021() { RunOrdinalExport(1021); }
void TorvikOrdinal1022() { RunOrdinalExport(1022); }

} // extern "C"
