#pragma once
// The host's selection sets: the user selects objects of the current drawing
// on the command line, restricted by a filter list. The host keeps every set
// until it is freed.

#include "platform/cad/core/XqCoreTypes.h"

#include <cstdint>

struct XqSelectionSet {
    std::int64_t id = 0;
    bool isNull() const { return id == 0; }
};

// Selects objects with a filter list of {type, value} records, all of which
// an object must meet: RTDXF0 (5020) or 0 the entity type ("INSERT"; the
// host's wildcard pattern, case ignored, "," between alternatives), 8 the
// layer name (likewise). Modes: "" or ":$" (the prompt, or the prompt and
// the removal prompt, are given) ask the user; "X" takes every entity of
// the current drawing's model space that meets the filter without asking.
// The user's answer lists handles of the current drawing; handles that name
// no entity, erased ones, repeated ones and objects that do not meet the
// filter are not taken. RTNORM with a new set of the taken objects in the
// order given; RTERROR (set null) when nothing was taken, for a filter
// record of another type, an unknown mode or without a current document;
// RTCAN when the user cancelled. ERRNO is set from the answer.
int XQCORE10_SelectWithFilter(const char* mode, const char* prompt, const char* removePrompt,
                              const XqResultBuffer* filter, XqSelectionSet& set);
int XQCORE10_SelectWithFilter(const char* mode, const char* prompt, const XqResultBuffer* filter,
                              XqSelectionSet& set);
// Number of objects: RTNORM, or RTERROR for a set that is not held.
int XQCORE10_SelectionSetLength(const XqSelectionSet& set, int& length);
// The name of the object at index (0-based): RTNORM, or RTERROR.
int XQCORE10_SelectionSetName(const XqSelectionSet& set, int index, XqEntityName& name);
// Frees the set (it becomes null): RTNORM, or RTERROR for a set not held.
int XQCORE10_SelectionSetFree(XqSelectionSet& set);
// How many sets the host holds (sets not freed yet).
int XqSelectionSetCount();

// The host's refresh after a scan of the drawing: the stand-in has no
// display to refresh, so the call is only counted.
void XQCORE10_RefreshAfterScan();
int XqRefreshAfterScanCount();
void XqResetRefreshAfterScanCount();
