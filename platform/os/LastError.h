#pragma once
// The calling thread's last error code and the texts of system error codes.

#include <string>

#include "platform/os/OsTypes.h"

DWORD GetLastError();
void SetLastError(DWORD code);

namespace os {

// The Windows error code for a C library errno value (unknown values keep the
// errno with ERROR_ERRNO_BIT set).
DWORD ErrorFromErrno(int err);
// Sets the last error from errno (or from the value given).
void SetLastErrorFromErrno(int err);
void SetLastErrorFromErrno();

// The system's text for an error code, without a line end
// ("No such file or directory" for ERROR_FILE_NOT_FOUND).
std::string SystemErrorText(DWORD code);

} // namespace os
