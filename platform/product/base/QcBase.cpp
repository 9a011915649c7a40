/*
 * Copies each notice into a record and appends it to one function-local list, in order of arrival;
 * a null info still leaves a record, holding the notice number alone, and a null entryName becomes
 * an empty string.
 */
#include "platform/product/base/QcBase.h"

namespace {
std::vector<QCBASE_DelayLoadRecord>& Log() {
    static std::vector<QCBASE_DelayLoadRecord> log;
    return log;
}
} // namespace

void* QCBASE_DelayLoadHook(unsigned notice, DeferredBindingInfo* info) {
    QCBASE_DelayLoadRecord record;
    record.notice = notice;
    if (info) {
        record.libraryPath = info->libraryPath;
        record.entryName = info->entryName ? info->entryName : "";
        record.ordinal = info->ordinal;
        record.error = info->error;
    }
    Log().push_back(std::move(record));
    return nullptr;
}

const std::vector<QCBASE_DelayLoadRecord>& QCBASE_DelayLoadLog() { return Log(); }
void QCBASE_ClearDelayLoadLog() { Log().clear(); }
