/*
 * Keeps the last error code and translates between errno values and Windows error codes.
 * ErrorFromErrno searches the errno table by errno. SystemErrorText tries the table of own texts
 * first, then codes that carry a raw errno, and then searches the errno table by code to borrow
 * the C library's text.
 */
#include "platform/os/LastError.h"

#include <cerrno>
#include <cstring>

namespace {
DWORD g_lastError = ERROR_SUCCESS;

// Row order matters for codes that occur more than once: EACCES, EPERM and EISDIR all become
// ERROR_ACCESS_DENIED, and on the way back EACCES supplies the text because it stands first.
struct ErrnoPair {
    int err;
    DWORD code;
};
// First match wins in both directions.
constexpr ErrnoPair kErrnoMap[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EILSEQ, ERROR_NO_UNICODE_TRANSLATION},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},
    {EIO, ERROR_GEN_FAILURE},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_ALREADY_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ENOSPC, ERROR_DISK_FULL},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {EBUSY, ERROR_BUSY},
    {ENOEXEC, ERROR_BAD_EXE_FORMAT},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ERANGE, ERROR_INSUFFICIENT_BUFFER},
};

// These texts take precedence over the errno table: ERROR_INVALID_HANDLE occurs in both and gets
// its wording from here, not from EBADF.
struct CodeText {
    DWORD code;
    const char* text;
};
// Codes whose meaning has no errno counterpart.
constexpr CodeText kOwnTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully"},
    {ERROR_INVALID_FUNCTION, "Incorrect function"},
    {ERROR_INVALID_HANDLE, "The handle is invalid"},
    {ERROR_INVALID_DATA, "The data is invalid"},
    {ERROR_NO_MORE_FILES, "There are no more files"},
    {ERROR_FILE_EXISTS, "The file exists"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small"},
    {ERROR_INVALID_NAME, "The file name, directory name, or volume label syntax is incorrect"},
    {ERROR_MORE_DATA, "More data is available"},
    {258, "The wait operation timed out"},
    {ERROR_NO_ASSOCIATION, "No application is associated with the specified file for this operation"},
    {ERROR_MR_MID_NOT_FOUND, "The system cannot find message text for the message number"},
};
} // namespace

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD code) { g_lastError = code; }

namespace os {

DWORD ErrorFromErrno(int err) {
    // Zero has no row in the table and would otherwise come out as the bare ERROR_ERRNO_BIT.
    if (err == 0)
        return ERROR_SUCCESS;
    for (const auto& p : kErrnoMap)
        if (p.err == err)
            return p.code;
    // The marker bit keeps the errno recoverable: ECHILD has no row, so it leaves as the bit plus
    // its own value, and SystemErrorText strips the bit and passes the value to strerror.
    return ERROR_ERRNO_BIT | static_cast<DWORD>(err);
}

void SetLastErrorFromErrno(int err) { SetLastError(ErrorFromErrno(err)); }
// Has to be called before another library call can change errno.
void SetLastErrorFromErrno() { SetLastErrorFromErrno(errno); }

std::string SystemErrorText(DWORD code) {
    for (const auto& t : kOwnTexts)
        if (t.code == code)
            return t.text;
    if (code & ERROR_ERRNO_BIT)
        return std::strerror(static_cast<int>(code & ~ERROR_ERRNO_BIT));
    for (const auto& p : kErrnoMap)
        if (p.code == code)
            return std::strerror(p.err);
    return "Unknown error " + std::to_string(code);
}

} // namespace os
