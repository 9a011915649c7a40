// Window messages between two programs: the test is the host, a forked
// child is the other program with a window of its own.
#include "GuiFixture.h"
#include "platform/gui/ProgramLink.h"
#include "platform/os/LastError.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace xq::gui;

namespace {

constexpr UINT kEchoPosted = WM_APP + 1;   // the child posts wParam + 1 back to the host window
constexpr UINT kDouble = WM_APP + 2;       // sent: the child answers wParam * 2
constexpr UINT kHang = WM_APP + 3;         // sent: the child sleeps without answering
constexpr UINT kWhoAmI = WM_APP + 4;      // sent: the child answers its handle as the host knows it
constexpr UINT kBack = WM_APP + 10;

HWND g_hostWindow = nullptr;
bool g_childDone = false;

LRESULT ChildProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case kEchoPosted: PostMessage(g_hostWindow, kBack, w + 1, 0); return 0;
    case kDouble: return static_cast<LRESULT>(w * 2);
    case kWhoAmI: return static_cast<LRESULT>(HandleAtHost(h));
    case kHang: sleep(2); return 0;
    case WM_CLOSE: g_childDone = true; return 0;
    default: return DefWindowProc(h, msg, w, l);
    }
}

[[noreturn]] void RunChild(const std::string& socketPath, std::uint64_t hostWindowValue) {
    setenv(kProgramLinkVariable, socketPath.c_str(), 1);
    bool connected = false;
    for (int i = 0; i < 500 && !connected; ++i) {
        connected = ConnectToHost();
        if (!connected) usleep(10000);
    }
    if (!connected) _exit(3);
    WindowClass cls;
    cls.name = "ChildWindow";
    cls.proc = ChildProc;
    RegisterWindowClass(cls);
    HWND w = CreateWindowEx(0, "ChildWindow", "child chart", WS_VISIBLE, 0, 0, 10, 10, nullptr, 0);
    g_hostWindow = HostWindow(hostWindowValue);
    if (!w || !g_hostWindow || !RegisterWindowWithHost(w)) _exit(4);
    if (HandleAtHost(w) == 0) _exit(6);
    const auto start = std::chrono::steady_clock::now();
    while (!g_childDone && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        PollProgramLinks(50);
        PumpMessages();
    }
    _exit(g_childDone ? 0 : 5);
}

struct Received {
    std::vector<std::pair<UINT, WPARAM>> got;
};
Received g_received;

LRESULT HostProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == kBack) {
        g_received.got.emplace_back(msg, w);
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

class ProgramLinkTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g_received = {};
        WindowClass cls;
        cls.name = "HostWindow";
        cls.proc = HostProc;
        RegisterWindowClass(cls);
        host = CreateWindowEx(0, "HostWindow", "host", WS_VISIBLE, 0, 0, 10, 10, nullptr, 0);
        path = std::string(TORVIK_BINARY_DIR) + "/link-" + std::to_string(getpid()) + ".sock";
        child = fork();
        if (child == 0) RunChild(path, reinterpret_cast<std::uintptr_t>(host));
        ASSERT_TRUE(ListenForPrograms(path));
    }
    void TearDown() override {
        StopListening();
        if (child > 0) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
        }
        GuiTest::TearDown();
    }

    // Pumps until the condition holds or five seconds have passed.
    template <class F> bool PumpUntil(F condition) {
        const auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
            PollProgramLinks(20);
            PumpMessages();
        }
        return true;
    }

    static HWND FindChild() {
        HWND found = nullptr;
        EnumWindows(
            [](HWND h, LPARAM l) {
                if (GetWindowTextString(h) != "child chart") return TRUE;
                *reinterpret_cast<HWND*>(l) = h;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    HWND host = nullptr;
    std::string path;
    pid_t child = -1;
};

TEST_F(ProgramLinkTest, OtherProgramsWindowIsFoundWithItsProcessId) {
    ASSERT_TRUE(PumpUntil([] { return FindChild() != nullptr; }));
    HWND w = FindChild();
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    EXPECT_EQ(pid, static_cast<DWORD>(child)) << "the peer's credentials, not a number it told";
    EXPECT_TRUE(IsOtherProgramWindow(w));
    EXPECT_EQ(SendMessage(w, kWhoAmI), reinterpret_cast<LRESULT>(w)) << "the host's handle is told to the program";
    EXPECT_FALSE(IsOtherProgramWindow(host));
}

TEST_F(ProgramLinkTest, PostedAndSentMessagesCrossBothWays) {
    ASSERT_TRUE(PumpUntil([] { return FindChild() != nullptr; }));
    HWND w = FindChild();
    EXPECT_TRUE(PostMessage(w, kEchoPosted, 41, 0));
    EXPECT_EQ(QueuedMessageCount(), 0u) << "a message for another program does not wait in our queue";
    ASSERT_TRUE(PumpUntil([] { return !g_received.got.empty(); }));
    EXPECT_EQ(g_received.got.front(), (std::pair<UINT, WPARAM>{kBack, 42}));
    EXPECT_EQ(SendMessage(w, kDouble, 21), 42);
    DWORD_PTR result = 0;
    EXPECT_EQ(SendMessageTimeout(w, kDouble, 5, 0, SMTO_ABORTIFHUNG, 1000, &result), 1);
    EXPECT_EQ(result, 10u);
}

TEST_F(ProgramLinkTest, SendToAHungProgramTimesOut) {
    ASSERT_TRUE(PumpUntil([] { return FindChild() != nullptr; }));
    HWND w = FindChild();
    const auto start = std::chrono::steady_clock::now();
    DWORD_PTR result = 7;
    EXPECT_EQ(SendMessageTimeout(w, kHang, 0, 0, SMTO_ABORTIFHUNG, 200, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 7u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(ProgramLinkTest, ClosedConnectionTakesTheWindowsAway) {
    ASSERT_TRUE(PumpUntil([] { return FindChild() != nullptr; }));
    HWND w = FindChild();
    EXPECT_TRUE(PostMessage(w, WM_CLOSE));
    ASSERT_TRUE(PumpUntil([] { return FindChild() == nullptr; }));
    EXPECT_FALSE(IsWindow(w));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    child = -1;
}

TEST(ProgramLink, WithoutAHostThereIsNoConnection) {
    unsetenv(kProgramLinkVariable);
    EXPECT_FALSE(ConnectToHost());
    EXPECT_EQ(HostWindow(0x1234), nullptr);
    EXPECT_FALSE(AskHostToRun("echo x"));
}

} // namespace
