#pragma once
// The product's host-side base module (QCBASE): the hook that the product's
// plug-ins install for the deferred binding of their libraries, as both the
// notification and the failure hook.
//
// The hook keeps a log of what it was told (for the host program and tests)
// and supplies nothing: it answers null to every notice, so that the binding
// loads the library and looks up the entry itself, and a missing library or
// entry ends in the binding's own failure.

#include "platform/os/DeferredBinding.h"

#include <string>
#include <vector>

void* QCBASE_DelayLoadHook(unsigned notice, DeferredBindingInfo* info);

// One notice the hook received.
struct QCBASE_DelayLoadRecord {
    unsigned notice = 0;
    std::string libraryPath;
    std::string entryName;
    unsigned ordinal = 0;
    std::string error;
};

const std::vector<QCBASE_DelayLoadRecord>& QCBASE_DelayLoadLog();
void QCBASE_ClearDelayLoadLog();
