#pragma once
// Starting and watching programs: ShellExecuteExW runs a program (no shell)
// with its parameters split into arguments by the Windows rules, and keeps
// a process handle for waiting, exit codes and termination.

#include <string>
#include <string_view>
#include <vector>

#include "platform/os/Handles.h"
#include "platform/os/OsTypes.h"

constexpr DWORD SEE_MASK_DEFAULT = 0x00000000;
constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr DWORD SEE_MASK_NOASYNC = 0x00000100;

constexpr DWORD STILL_ACTIVE = 259;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

struct SHELLEXECUTEINFOW {
    DWORD cbSize = sizeof(SHELLEXECUTEINFOW);
    DWORD fMask = 0;
    void* hwnd = nullptr;             // owner window; not used
    const char* lpVerb = nullptr;     // null, "open" or "runas"
    const char* lpFile = nullptr;     // the program: a path, or a name looked up in $PATH
    const char* lpParameters = nullptr;
    const char* lpDirectory = nullptr; // working folder of the program; null: ours
    int nShow = 1;                     // SW_SHOWNORMAL (the GUI's show codes); not used
    void* hInstApp = nullptr;          // > 32 on success, else the error code
    HANDLE hProcess = nullptr;         // with SEE_MASK_NOCLOSEPROCESS
};
using SHELLEXECUTEINFO = SHELLEXECUTEINFOW;

// Starts the program. FALSE with GetLastError: ERROR_FILE_NOT_FOUND (no such
// program), ERROR_NO_ASSOCIATION (a file that cannot be run, or an unknown
// verb), ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
inline BOOL ShellExecuteEx(SHELLEXECUTEINFOW* info) { return ShellExecuteExW(info); }

// WAIT_OBJECT_0 when the process has ended, WAIT_TIMEOUT when it still runs
// after the time (INFINITE waits), WAIT_FAILED for a handle that is no process.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// STILL_ACTIVE while running; then the exit status, 128 + signal number for
// a process ended by a signal, or the code given to TerminateProcess.
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// Kills the process (SIGKILL) and waits for it; its exit code becomes code.
BOOL TerminateProcess(HANDLE process, UINT code);
DWORD GetProcessId(HANDLE process);

namespace os {

// Splits a parameter string into arguments as Windows programs do: blanks
// separate, double quotes group ("a b" is one argument), a backslash before
// a quote escapes it (2n backslashes + quote: n backslashes and a grouping
// quote; 2n+1: n backslashes and a literal quote), "" inside quotes is a quote.
std::vector<std::string> SplitCommandLine(std::string_view parameters);

// The other way: one argument written so that SplitCommandLine gives it
// back unchanged (quoted when it is empty or holds a blank or a quote);
// JoinCommandLine writes a whole argument vector, separated by blanks.
std::string QuoteCommandLineArgument(std::string_view argument);
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// Whether the process of the handle still runs (false for no process).
bool IsProcessRunning(HANDLE process);

} // namespace os
