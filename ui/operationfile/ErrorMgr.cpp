/*
 * Collects errors in one shared instance and prints each on arrival.
 */
#include "ui/operationfile/ErrorMgr.h"

#include "foundation/CadPrintf.h"

void ErrorMgr::Add(std::unique_ptr<ErrorBase> error) {
    if (!error) return;
    // Taken before the move below, which leaves `error` null.
    const std::string message = error->GetMessage();
    m_errors.push_back(std::move(error));
    if (fileName.empty())
        CadPrintf("\n%s", message.c_str());
    else
        CadPrintf("\n%s: %s", fileName.c_str(), message.c_str());
}

ErrorMgr& TheErrorMgr() {
    static ErrorMgr instance;
    return instance;
}
