/*
 * Keeps open kernel objects in a single table that owns them, using each object's address as its
 * handle. AddHandle stores an object, FindHandle lends a pointer to it and RemoveHandle destroys
 * it. CloseHandle wraps the removal and reports an unknown handle through the last error.
 */
#include "platform/os/Handles.h"

#include <map>

#include "platform/os/LastError.h"

namespace os {

namespace {
std::map<HANDLE, std::unique_ptr<HandleObject>>& Table() {
    // Built on first use, so it is ready even for a handle added during static initialisation.
    static std::map<HANDLE, std::unique_ptr<HandleObject>> table;
    return table;
}
} // namespace

HANDLE AddHandle(std::unique_ptr<HandleObject> object) {
    // The address has to be read before the move, which leaves object null.
    HANDLE h = object.get();
    Table()[h] = std::move(object);
    return h;
}

HandleObject* FindHandle(HANDLE handle) {
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second.get();
}

bool RemoveHandle(HANDLE handle) {
    auto it = Table().find(handle);
    if (it == Table().end())
        return false;
    // Take the object out first: its destructor may look at the table.
    std::unique_ptr<HandleObject> object = std::move(it->second);
    Table().erase(it);
    object.reset();
    return true;
}

std::size_t OpenHandleCount() { return Table().size(); }

} // namespace os

BOOL CloseHandle(HANDLE handle) {
    if (!os::RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
