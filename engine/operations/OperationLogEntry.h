#pragma once
// The operation log of a run: one entry per operation the user made (sources
// switched, elements operated), in the order they were made. The operation
// file is written from it.

#include "extraction/SymKey.h"

#include <string>
#include <vector>

// The kind text of a power source, in the log and in the operation file.
inline constexpr const char* kPowerSourceKindText = "電源";

struct OperationLogEntry {
    SymKey key;            // the element's symbol; both halves null for a power source
    std::string operation; // operation text, or the state word reached, or a cam position
    std::string page;      // display name of the source whose page holds the element; "" when none
    double step = 0.0;     // g_currentStep when the entry was made
    double interval = 0.01;
    std::string kind;      // "電源" for a source, else the element's kind text
};

using OperationLog = std::vector<OperationLogEntry>;

// Empties the log. A replay starts from an empty log, so that the replayed
// operations, which are logged again as they are applied, are not added to
// those of the run they came from.
inline void ClearOperationLog(OperationLog& log) { log.clear(); }
