#pragma once
// The library's numbered entries 1000 to 1022, through which every command
// enters. A shared library has no ordinals: entry N is exported as the C
// symbol "TorvikOrdinal<N>" (see docs/library-exports.md). All but 1016 take
// no arguments and return nothing.

#include <cstddef>
#include <string>

// The worker an entry calls.
enum class CommandWorker {
    RunDrawingCheck,     // argument: rerun flag
    StartSimulation,
    CloseSimulator,
    AssignPowerSource,
    SetSymbolAttributes, // argument: attribute kind
    GroupAnnotation,
    LightLampByHandle,
    BatchRouteExport,
    ShowPanelDialog,
    AddPinThru,
    DrawPinThru,
    ClearPinThru,
    ReadTimeChartMarks,
};

struct OrdinalExport {
    unsigned ordinal;
    const char* entryName;    // the entry's name ("CmdCheck")
    const char* hostCommand;  // the host command that calls it; "" when none does
    CommandWorker worker;
    int argument;             // the worker's argument, 0 when it takes none
};

constexpr unsigned kFirstOrdinal = 1000;
constexpr unsigned kLastOrdinal = 1022;

// The entries in ordinal order, one per ordinal from 1000 to 1022.
const OrdinalExport* OrdinalExportsBegin();
const OrdinalExport* OrdinalExportsEnd();
// The entry of an ordinal; null outside 1000 to 1022.
const OrdinalExport* FindOrdinalExport(unsigned ordinal);
// The exported symbol of an ordinal.
std::string OrdinalSymbolName(unsigned ordinal);
// Runs the worker of the ordinal's entry. Entry 1016 takes arguments and is
// run through RunBatchRouteExportEntry; here it does nothing.
void RunOrdinalExport(unsigned ordinal);

// The arguments of the batch route-list export (entry 1016).
struct BatchRouteExportArguments {
    const char* project;
    const char* outputFolder;
    const char* fileName;
    int overwrite;
    int pageColumns;
};
// Entry 1016: 1 when the export succeeded, else 0.
int RunBatchRouteExportEntry(const BatchRouteExportArguments& arguments);
