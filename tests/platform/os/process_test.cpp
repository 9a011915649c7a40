/*
 * Starts real programs through the ShellExecuteEx call and follows them through process handles:
 * waiting, exit codes, terminating and closing. A helper fills in the request and hands the
 * process handle to the test, which has to close it. Separate tables check how a parameter string
 * is split into arguments and how arguments are quoted so that they split back unchanged. The
 * programs come from the system, such as sh, sleep and true, so the tests need a Unix-like
 * environment.
 */
#include "OsTestSupport.h"

#include <chrono>

#include "platform/os/Handles.h"
#include "platform/os/LastError.h"
#include "platform/os/Process.h"

using ostest::ReadBytes;
using ostest::ScratchDir;

namespace {

// Returns the process handle, which the caller closes, or null with the last error set by the call
// still there to print.
HANDLE Start(const char* file, const char* params, const char* folder = nullptr) {
    SHELLEXECUTEINFOW info;
    // Without this flag the call succeeds but gives no handle, as the last test in this file
    // checks.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = "open";
    info.lpFile = file;
    info.lpParameters = params;
    info.lpDirectory = folder;
    info.nShow = 1; // shown normally
    if (!ShellExecuteExW(&info))
        return nullptr;
    // By Windows convention values up to 32 are error codes, so a successful start must give more.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);
    return info.hProcess;
}

struct SplitCase {
    const char* params;
    std::vector<std::string> args;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, SplitsParametersByWindowsRules) {
    EXPECT_EQ(os::SplitCommandLine(GetParam().params), GetParam().args);
}

// Quotes group text but do not end an argument, so a"b c"d is one argument. A pair of quotes alone
// is an empty argument, while an empty string has none. Before a quote two backslashes make one:
// a\\"b c" gives a\b c, and a single one makes the quote literal. Backslashes elsewhere stay as
// they are. A doubled quote inside quotes gives one quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTable,
    ::testing::Values(SplitCase{"/step /c=3 /h=0x1a2b", {"/step", "/c=3", "/h=0x1a2b"}},
                      SplitCase{"  a   b\tc  ", {"a", "b", "c"}},
                      SplitCase{"\"/prj/my drawings\" /hide", {"/prj/my drawings", "/hide"}},
                      SplitCase{"a\"b c\"d", {"ab cd"}},
                      SplitCase{"\"\"", {""}},
                      SplitCase{"say \\\"hi\\\"", {"say", "\"hi\""}},
                      SplitCase{"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
                      SplitCase{"a\\\\\"b c\"", {"a\\b c"}},
                      SplitCase{"back\\slash", {"back\\slash"}},
                      SplitCase{"", {}}));

class QuoteTable : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(QuoteTable, QuotedArgumentSplitsBackUnchanged) {
    const std::string arg = GetParam().first;
    EXPECT_EQ(os::QuoteCommandLineArgument(arg), GetParam().second);
    EXPECT_EQ(os::SplitCommandLine(os::QuoteCommandLineArgument(arg)), std::vector<std::string>{arg});
}

// Quotes are added when the argument is empty or has a blank, a tab or a quote. A backslash at the
// end is doubled, since it would otherwise escape the closing quote; in a\b c it stays single.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteTable,
    ::testing::Values(std::pair{"/step", "/step"}, std::pair{"/prj/my drawings", "\"/prj/my drawings\""},
                      std::pair{"", "\"\""}, std::pair{"tab\there", "\"tab\there\""},
                      std::pair{"say \"hi\"", "\"say \\\"hi\\\"\""},
                      std::pair{"ends in\\", "\"ends in\\\\\""},
                      std::pair{"a\\b c", "\"a\\b c\""}, std::pair{"back\\slash", "back\\slash"}));

TEST(Process, JoinedArgumentsSplitBackToTheSameVector) {
    // The argument ending in a backslash stands before "plain" on purpose: were its closing quote
    // escaped, the two would run together. The empty one would vanish if it were not quoted.
    const std::vector<std::string> args{"/prj/my drawings", "", "x\"y", "C:\\dir with blank\\", "plain"};
    EXPECT_EQ(os::SplitCommandLine(os::JoinCommandLine(args)), args);
}

TEST(Process, StartsWithArgumentsAndGivesTheExitCode) {
    ScratchDir dir;
    std::string out = dir / "args.txt";
    // Splitting gives -c, the script, sh, "two words" and plain. The shell takes "sh" as $0, so
    // "$@" holds the last two, and printf repeats its format for each. The output path stands
    // unquoted in the script and therefore must not contain blanks.
    std::string params = "-c \"printf '%s|' \\\"$@\\\" > " + out + "; exit 7\" sh \"two words\" plain";
    HANDLE h = Start("/bin/sh", params.c_str());
    ASSERT_NE(h, nullptr) << GetLastError();
    EXPECT_NE(GetProcessId(h), 0u);
    EXPECT_EQ(WaitForSingleObject(h, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(h, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ReadBytes(out), "two words|plain|");
    EXPECT_FALSE(os::IsProcessRunning(h));
    EXPECT_TRUE(CloseHandle(h));
    // The first close ended the handle, so a second one must fail and not reach another object.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Process, StillActiveWhileRunningThenTimeoutAndTerminate) {
    HANDLE h = Start("/bin/sleep", "30");
    ASSERT_NE(h, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(h, &code));
    // While the process runs, the call still succeeds and gives STILL_ACTIVE in place of an exit
    // code.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_TRUE(os::IsProcessRunning(h));
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(h, 50), WAIT_TIMEOUT);
    // Slightly less than the 50 ms asked for, to allow for rounding of the timer.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(45));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(h, 3));
    // A wait of 0 does not block, so the process must already count as ended when TerminateProcess
    // returns.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(h, &code));
    // The code given to TerminateProcess is reported, not 128 plus a signal number.
    EXPECT_EQ(code, 3u);
    EXPECT_FALSE(TerminateProcess(h, 4)) << "already ended";
    CloseHandle(h);
}

TEST(Process, SearchesPathAndRunsInTheFolderGiven) {
    ScratchDir dir;
    // "sh" has no slash and is looked up on the path; the relative name here.txt lands in the
    // folder given.
    HANDLE h = Start("sh", "-c \"pwd > here.txt\"", dir.path().c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
    CloseHandle(h);
    // The temporary folder may be reached through a symbolic link, so the path is resolved before
    // comparing.
    EXPECT_EQ(ReadBytes(dir / "here.txt"), std::filesystem::canonical(dir.path()).string() + "\n");
}

TEST(Process, SignalEndsGive128PlusSignal) {
    HANDLE h = Start("/bin/sh", "-c \"kill -TERM $$\"");
    ASSERT_NE(h, nullptr);
    WaitForSingleObject(h, 10000);
    DWORD code = 0;
    GetExitCodeProcess(h, &code);
    // The shell sends SIGTERM, number 15, to itself, which gives 143.
    EXPECT_EQ(code, 128u + 15u);
    CloseHandle(h);
}

TEST(Process, Failures) {
    ScratchDir dir;
    SHELLEXECUTEINFOW info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = "/no/such/WelkoTorvTimeChart.exe";
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(info.hProcess, nullptr);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);

    ostest::WriteBytes(dir / "doc.txt", "not a program");
    // A named string is needed, since lpFile keeps just a pointer into it until the call.
    std::string doc = dir / "doc.txt";
    info.lpFile = doc.c_str();
    EXPECT_FALSE(ShellExecuteExW(&info));
    // The file exists but is no program, which is told apart from a missing file.
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);

    info.lpFile = "no-such-program-on-path-xyz";
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    info.lpFile = "/bin/true";
    // The program itself would start, so the failure comes from the verb alone.
    info.lpVerb = "print";
    EXPECT_FALSE(ShellExecuteExW(&info));
    EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);

    EXPECT_FALSE(ShellExecuteExW(nullptr));
    // The address of a local object was never given out as a handle and must be refused, not used.
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(&info), 0), WAIT_FAILED);
    DWORD code;
    EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
}

TEST(Process, WithoutNoCloseProcessThereIsNoHandle) {
    std::size_t before = os::OpenHandleCount();
    SHELLEXECUTEINFOW info;
    info.lpFile = "/bin/true";
    EXPECT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(info.hProcess, nullptr);
    // No handle may stay open inside either, since the caller has nothing to close.
    EXPECT_EQ(os::OpenHandleCount(), before);
}

} // namespace
