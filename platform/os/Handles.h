#pragma once
// Kernel-object handles of the OS stand-in: processes, file mappings and
// file searches. A handle is valid from its creation until CloseHandle.

#include <memory>

#include "platform/os/OsTypes.h"

namespace os {

class HandleObject {
public:
    virtual ~HandleObject() = default;
};

HANDLE AddHandle(std::unique_ptr<HandleObject> object);
HandleObject* FindHandle(HANDLE handle);
template <class T>
T* HandleAs(HANDLE handle) {
    return dynamic_cast<T*>(FindHandle(handle));
}
// Destroys the object; false when the handle is not valid.
bool RemoveHandle(HANDLE handle);
// The number of open handles (for tests of leaks).
std::size_t OpenHandleCount();

} // namespace os

// Closes any handle; FALSE with ERROR_INVALID_HANDLE when it is not open.
BOOL CloseHandle(HANDLE handle);
