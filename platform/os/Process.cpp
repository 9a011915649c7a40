/*
 * Starts programs with posix_spawn and follows them through process handles. A handle leads to a
 * ProcessObject, whose Poll collects the end of the child and stores it, because the system hands
 * out a child's status just once; waiting, exit codes and termination build on Poll. An object
 * destroyed while its child runs leaves the pid in the orphan list, which the next ShellExecuteExW
 * goes through. The command-line functions split parameters into arguments and do the reverse.
 */
#include "platform/os/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "platform/os/LastError.h"
#include "platform/os/OsString.h"

extern char** environ;

namespace {

// Processes whose handle was closed while they ran; reaped when they end so
// that they leave no zombie.
std::vector<pid_t>& Orphans() {
    static std::vector<pid_t> orphans;
    return orphans;
}

void ReapOrphans() {
    auto& o = Orphans();
    // Without WNOHANG this would block on a child still running. ECHILD means that the pid is no
    // longer ours to collect, so it is dropped too.
    std::erase_if(o, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

class ProcessObject : public os::HandleObject {
public:
    explicit ProcessObject(pid_t p) : pid(p) {}
    ~ProcessObject() override {
        // Poll gets a last chance to collect the child without blocking; a pid that was collected
        // must not enter the list.
        if (!ended && !Poll(false))
            Orphans().push_back(pid);
    }

    // Collects the process's end; blocks when wait is true.
    bool Poll(bool wait) {
        if (ended)
            return true;
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid, &status, wait ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0)
            return false;
        // From here on the pid may belong to another process, so ended must stop later waitpid and
        // kill calls.
        ended = true;
        // The terminate code is tested before the status, which after SIGKILL would give 128 + 9 =
        // 137.
        if (r < 0)
            exitCode = 0; // no longer our child: nothing to tell
        else if (hasTerminateCode)
            exitCode = terminateCode;
        else if (WIFEXITED(status))
            exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            exitCode = 128 + static_cast<DWORD>(WTERMSIG(status));
        return true;
    }

    pid_t pid;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    bool hasTerminateCode = false;
    DWORD terminateCode = 0;
};

ProcessObject* AsProcess(HANDLE h) {
    auto* p = os::HandleAs<ProcessObject>(h);
    if (!p)
        SetLastError(ERROR_INVALID_HANDLE);
    return p;
}

void Fail(SHELLEXECUTEINFOW* info, DWORD code) {
    SetLastError(code);
    // hInstApp must stay at 32 or below to mean failure, so ERROR_NO_ASSOCIATION (1155) shows up
    // there as 31 while the last error keeps the full code.
    info->hInstApp = reinterpret_cast<void*>(static_cast<std::uintptr_t>(code <= 32 ? code : 31));
    info->hProcess = nullptr;
}

} // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ReapOrphans();
    if (!info->lpFile || !*info->lpFile) {
        Fail(info, ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (info->lpVerb && *info->lpVerb && !os::EqualsNoCase(info->lpVerb, "open") &&
        !os::EqualsNoCase(info->lpVerb, "runas")) {
        Fail(info, ERROR_NO_ASSOCIATION);
        return FALSE;
    }
    std::string program = info->lpFile;
    // A slash makes it a path, which can be checked beforehand; a bare name is left to the $PATH
    // search of posix_spawnp.
    bool hasFolder = program.find('/') != std::string::npos;
    if (hasFolder) {
        struct stat st {};
        if (stat(program.c_str(), &st) != 0) {
            Fail(info, ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        // Folders usually carry the execute bit, so access alone would let them through.
        if (S_ISDIR(st.st_mode) || access(program.c_str(), X_OK) != 0) {
            Fail(info, ERROR_NO_ASSOCIATION);
            return FALSE;
        }
    }
    std::vector<std::string> args{program};
    for (auto& a : os::SplitCommandLine(info->lpParameters ? info->lpParameters : ""))
        args.push_back(std::move(a));
    // argv points into the strings of args, so it is filled after args is complete: a later
    // push_back could move them.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (info->lpDirectory && *info->lpDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, info->lpDirectory);
    pid_t pid = 0;
    int rc = hasFolder ? posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                       : posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Fail(info, rc == ENOENT ? ERROR_FILE_NOT_FOUND
                   : rc == EACCES || rc == ENOEXEC ? ERROR_NO_ASSOCIATION
                                                   : os::ErrorFromErrno(rc));
        return FALSE;
    }
    info->hInstApp = reinterpret_cast<void*>(std::uintptr_t{42});
    auto object = std::make_unique<ProcessObject>(pid);
    if (info->fMask & SEE_MASK_NOCLOSEPROCESS) {
        info->hProcess = os::AddHandle(std::move(object));
    } else {
        info->hProcess = nullptr; // the object's end makes it an orphan to reap
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    ProcessObject* p = AsProcess(handle);
    if (!p)
        return WAIT_FAILED;
    if (milliseconds == INFINITE) {
        p->Poll(true);
        return WAIT_OBJECT_0;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (p->Poll(false))
            return WAIT_OBJECT_0;
        // Checked after the poll, so 0 milliseconds asks once and returns without sleeping. The
        // steady clock keeps the deadline free of changes to the system time.
        if (std::chrono::steady_clock::now() >= deadline)
            return WAIT_TIMEOUT;
        timespec ts{0, 1000000};
        nanosleep(&ts, nullptr);
    }
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    ProcessObject* p = AsProcess(process);
    if (!p || !exitCode) {
        if (p)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    p->Poll(false);
    *exitCode = p->ended ? p->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT code) {
    ProcessObject* p = AsProcess(process);
    if (!p)
        return FALSE;
    // This also makes the kill below hit the right process: a child not yet collected keeps its
    // pid.
    if (p->Poll(false)) {
        SetLastError(ERROR_ACCESS_DENIED); // it has already ended
        return FALSE;
    }
    // Set before the kill because Poll picks the exit code when it collects the child; withdrawn
    // if the kill fails, so that the real status is reported later.
    p->hasTerminateCode = true;
    p->terminateCode = code;
    if (kill(p->pid, SIGKILL) != 0 && errno != ESRCH) {
        os::SetLastErrorFromErrno();
        p->hasTerminateCode = false;
        return FALSE;
    }
    p->Poll(true);
    return TRUE;
}

DWORD GetProcessId(HANDLE process) {
    ProcessObject* p = AsProcess(process);
    return p ? static_cast<DWORD>(p->pid) : 0;
}

namespace os {

std::vector<std::string> SplitCommandLine(std::string_view s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (true) {
        while (i < s.size() && blank(s[i]))
            ++i;
        if (i >= s.size())
            break;
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || !blank(s[i]))) {
            // Backslashes are counted first because their meaning depends on what follows. Three
            // and a quote give one backslash and a literal quote; the one in C:\dir stays as it
            // is.
            std::size_t n = 0;
            while (i < s.size() && s[i] == '\\') {
                ++n;
                ++i;
            }
            if (i < s.size() && s[i] == '"') {
                arg.append(n / 2, '\\');
                if (n % 2 == 1) {
                    arg.push_back('"');
                    ++i;
                } else if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg.push_back('"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.append(n, '\\');
                if (i < s.size() && (quoted || !blank(s[i])))
                    arg.push_back(s[i++]);
            }
        }
        // Added even when empty, which is how "" yields an empty argument. A quote left open runs
        // to the end of the text.
        out.push_back(std::move(arg));
    }
    return out;
}

std::string QuoteCommandLineArgument(std::string_view a) {
    if (!a.empty() && a.find_first_of(" \t\n\r\"") == std::string_view::npos)
        return std::string(a);
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (char c : a) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, '\\'); // before the closing quote
    out.push_back('"');
    return out;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& a : arguments) {
        // Works as a test for the first argument because even an empty one is written as two
        // quotes.
        if (!out.empty())
            out.push_back(' ');
        out += QuoteCommandLineArgument(a);
    }
    return out;
}

bool IsProcessRunning(HANDLE process) {
    auto* p = HandleAs<ProcessObject>(process);
    // Poll stores the exit code if the process has ended, so GetExitCodeProcess still finds it
    // afterwards.
    return p && !p->Poll(false);
}

} // namespace os
