// Window messages between two programs: the test is the host, a forked
// child is the other program with a window of its own.
#include "GuiFixture.h"
#include "platform/gui/LinkFrame.h"
#include "platform/gui/ProgramLink.h"
#include "platform/os/LastError.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace xq::gui;

namespace {

constexpr UINT kEchoPosted = WM_APP + 1;   // the child posts wParam + 1 back to the host window
constexpr UINT kDouble = WM_APP + 2;       // sent: the child answers wParam * 2
constexpr UINT kHang = WM_APP + 3;         // sent: the child sleeps without answering
constexpr UINT kWhoAmI = WM_APP + 4;      // sent: the child answers its handle as the host knows it
// This one travels the other way: the child posts it to the host window, where HostProc records
// it.
constexpr UINT kBack = WM_APP + 10;

// Set in the forked child by RunChild before its loop starts; ChildProc posts its echo there. The
// test process has its own copy, which stays null.
HWND g_hostWindow = nullptr;

// Builds the four bytes that open a frame, lowest byte first, for tests that need a length the
// encoder would not write. 5 becomes 05 00 00 00; 1048577, which is 0x100001, becomes 01 00 10 00.
// Bits above the 32nd are dropped.
std::string Length(std::size_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(n >> (8 * i)));
    return s;
}
// WM_CLOSE sets this in the child; it ends the loop in RunChild and decides between exit status 0
// and 5.
bool g_childDone = false;

// Runs in the child. The answers to sent messages are return values, while the echo is a post of
// its own, so the host has to pump before it sees it.
LRESULT ChildProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case kEchoPosted: PostMessage(g_hostWindow, kBack, w + 1, 0); return 0;
    case kDouble: return static_cast<LRESULT>(w * 2);
    case kWhoAmI: return static_cast<LRESULT>(HandleAtHost(h));
    // Two seconds is well past both the 200 ms limit of the timeout test and its 1500 ms bound, so
    // a host that waited for this answer would fail the test.
    case kHang: sleep(2); return 0;
    // Does not go on to DefWindowProc: the window is left alone, and the host loses it because the
    // process exits and its connection ends.
    case WM_CLOSE: g_childDone = true; return 0;
    default: return DefWindowProc(h, msg, w, l);
    }
}

// The whole life of the forked child. It leaves through _exit on every path, so the copy of the
// test runner never goes on to run tests or exit handlers. The status tells what went wrong: 3 no
// connection, 4 no window or no registration, 6 no handle at the host, 5 no WM_CLOSE within 20
// seconds, 0 closed as asked.
[[noreturn]] void RunChild(const std::string& socketPath, std::uint64_t hostWindowValue) {
    setenv(kProgramLinkVariable, socketPath.c_str(), 1);
    bool connected = false;
    // The parent starts listening after the fork, so the first attempts may find no socket. 500
    // tries with 10 ms between them give it about five seconds.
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
    // The number is the handle value from the host's process, passed on through fork; HostWindow
    // turns it into a handle this process can post to.
    g_hostWindow = HostWindow(hostWindowValue);
    if (!w || !g_hostWindow || !RegisterWindowWithHost(w)) _exit(4);
    // The host's handle has to be known as soon as registration has succeeded, because kWhoAmI
    // answers with it.
    if (HandleAtHost(w) == 0) _exit(6);
    const auto start = std::chrono::steady_clock::now();
    // The limit ends a child whose host never sends WM_CLOSE, so it cannot stay behind for good.
    while (!g_childDone && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        PollProgramLinks(50);
        PumpMessages();
    }
    _exit(g_childDone ? 0 : 5);
}

// Pumps until the condition holds or five seconds have passed.
template <class F> bool PumpUntil(F condition) {
    // The condition is tested before the clock, so one that already holds returns true without
    // pumping. The time is checked between rounds, so a slow handler can stretch the five seconds.
    const auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) return false;
        PollProgramLinks(20);
        PumpMessages();
    }
    return true;
}

// A top-level window of that title (the first), or null.
HWND FindTitled(const std::string& title) {
    // EnumWindows takes a plain function, so the lambda cannot capture; the title and the result
    // travel through the LPARAM as a pointer to this local, which outlives the call.
    struct Find {
        std::string title;
        HWND found = nullptr;
    } find{title};
    EnumWindows(
        [](HWND h, LPARAM l) {
            auto* f = reinterpret_cast<Find*>(l);
            if (GetWindowTextString(h) != f->title) return TRUE;
            f->found = h;
            // FALSE ends the enumeration, which is what makes the result the first match.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

struct Received {
    std::vector<std::pair<UINT, WPARAM>> got;
};
// Global because HostProc is a plain function without access to the fixture; SetUp empties it so
// that no test sees the messages of an earlier one.
Received g_received;

LRESULT HostProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg == kBack) {
        g_received.got.emplace_back(msg, w);
        return 0;
    }
    return DefWindowProc(h, msg, w, l);
}

// Gives each test a host window and a real second process connected through a socket. The value of
// child guides the cleanup: above zero means a process still to be reaped, -1 means none.
class ProgramLinkTest : public GuiTest {
protected:
    // The order matters: the host window exists before the fork so that its handle value can be
    // handed to the child, and the path is built before it so that both sides use the parent's
    // process id. Listening starts after it, so the child holds no copy of the listening socket.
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
        // RunChild does not return, so everything from here on, the test body included, runs in
        // the parent alone.
        if (child == 0) RunChild(path, reinterpret_cast<std::uintptr_t>(host));
        ASSERT_TRUE(ListenForPrograms(path));
    }
    void TearDown() override {
        StopListening();
        if (child > 0) {
            int status = 0;
            // With WNOHANG, 0 means the child is still running: it is killed and then waited for,
            // so no zombie remains. A child that has already ended is reaped by this first call.
            if (waitpid(child, &status, WNOHANG) == 0) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
            }
        }
        GuiTest::TearDown();
    }

    static HWND FindChild() { return FindTitled("child chart"); }

    HWND host = nullptr;
    std::string path;
    pid_t child = -1;
};

TEST_F(ProgramLinkTest, OtherProgramsWindowIsFoundWithItsProcessId) {
    // The child connects and registers in its own time, so its window turns up after some rounds
    // of pumping. The other tests of this fixture begin the same way.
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
    // Checked before any pumping, so an empty queue means the post did not stop here on its way
    // out.
    EXPECT_EQ(QueuedMessageCount(), 0u) << "a message for another program does not wait in our queue";
    ASSERT_TRUE(PumpUntil([] { return !g_received.got.empty(); }));
    // 41 went out with kEchoPosted and came back as 41 + 1 with kBack.
    EXPECT_EQ(g_received.got.front(), (std::pair<UINT, WPARAM>{kBack, 42}));
    EXPECT_EQ(SendMessage(w, kDouble, 21), 42);
    DWORD_PTR result = 0;
    // The return value 1 reports that the answer came in time; the answer itself, 5 * 2, arrives
    // through result.
    EXPECT_EQ(SendMessageTimeout(w, kDouble, 5, 0, SMTO_ABORTIFHUNG, 1000, &result), 1);
    EXPECT_EQ(result, 10u);
}

TEST_F(ProgramLinkTest, SendToAHungProgramTimesOut) {
    ASSERT_TRUE(PumpUntil([] { return FindChild() != nullptr; }));
    HWND w = FindChild();
    const auto start = std::chrono::steady_clock::now();
    // 7 is a mark: a send that times out must leave the caller's variable as it was.
    DWORD_PTR result = 7;
    EXPECT_EQ(SendMessageTimeout(w, kHang, 0, 0, SMTO_ABORTIFHUNG, 200, &result), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(result, 7u);
    // The bound lies between the 200 ms limit and the child's two-second sleep, so it tells giving
    // up from waiting for the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST_F(ProgramLinkTest, ClosedConnectionTakesTheWindowsAway) {
    ASSERT_TRUE(PumpUntil([] { return FindChild() != nullptr; }));
    HWND w = FindChild();
    // Sets off the chain under test: the child's loop ends, the process exits, the socket closes,
    // and the host drops the window that stood for it.
    EXPECT_TRUE(PostMessage(w, WM_CLOSE));
    ASSERT_TRUE(PumpUntil([] { return FindChild() == nullptr; }));
    EXPECT_FALSE(IsWindow(w));
    int status = 0;
    // Waits without WNOHANG because the exit status is wanted: 0 proves the child left on WM_CLOSE
    // and not through its 20-second limit, which gives 5.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Already reaped; TearDown must not wait for or kill a process id the system may hand out
    // again.
    child = -1;
}

// A program of this process that writes frames by hand to the host's socket.
class RawProgramTest : public GuiTest {
protected:
    // Host and program share one thread here. That works because connecting to a listening Unix
    // stream socket succeeds while the connection still waits to be accepted; the host takes it up
    // when the test pumps.
    void SetUp() override {
        GuiTest::SetUp();
        path = std::string(TORVIK_BINARY_DIR) + "/raw-" + std::to_string(getpid()) + ".sock";
        ASSERT_TRUE(ListenForPrograms(path));
        // The handler captures the fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        SetProgramLinesHandler([this](const std::string& l, DWORD pid) {
            lines.push_back(l);
            linesFrom = pid;
        });
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    void TearDown() override {
        // Tests that close the socket themselves set fd to -1, so the same number is not closed
        // twice.
        if (fd >= 0) ::close(fd);
        SetProgramLinesHandler({});
        StopListening();
        GuiTest::TearDown();
    }

    // MSG_NOSIGNAL turns a connection the host has closed into a failed expectation instead of a
    // SIGPIPE that would end the test program.
    void Write(const std::string& bytes) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    static std::string Lines(const std::string& text) {
        LinkFrame f;
        f.kind = LinkFrameKind::Lines;
        f.text = text;
        return EncodeLinkFrame(f);
    }
    // The encoded frame begins with its four length bytes. The malformed variants replace them,
    // hence the substr(4) in the test below.
    static std::string Register(std::uint64_t window, const std::string& title) {
        LinkFrame f;
        f.kind = LinkFrameKind::Register;
        f.window = window;
        f.text = title;
        return EncodeLinkFrame(f);
    }
    std::string path;
    int fd = -1;
    std::vector<std::string> lines;
    DWORD linesFrom = 0;
};

TEST_F(RawProgramTest, MalformedFramesAreDroppedWithTheirReasonAndTheConnectionGoesOn) {
    const std::string reg = Register(5, "raw window");
    testing::internal::CaptureStderr();
    // The size is given because the bytes are zeros: without it the string would end at the first
    // one and nothing would be sent.
    Write(std::string("\0\0\0\0", 4));                            // no kind
    // Length 5 covers the kind byte and four more. The literal is split because a, b, c and d are
    // hex digits and would otherwise be read as part of \x09.
    Write(std::string("\x05\0\0\0\x09" "abcd", 9));                 // a kind that is none of ours
    // The true body is reg.size() - 4 bytes. One byte fewer, in the length and in the data alike,
    // leaves 9 of the 10 bytes of "raw window".
    Write(Length(reg.size() - 5) + reg.substr(4, reg.size() - 5));   // the title cut short
    Write(Length(reg.size() - 4 + 2) + reg.substr(4) + "xy");         // bytes after the title
    // The text length 0x7fffffff is 2147483647 while the frame ends right there, so the check has
    // to compare it with the 0 bytes left.
    Write(std::string("\x05\0\0\0\x06\xff\xff\xff\x7f", 9));     // lines longer than the frame
    // The stream keeps its order, so once this line arrives the five bad frames before it have
    // been dealt with and their reports are complete.
    Write(Lines("echo after"));
    const bool handled = PumpUntil([this] { return !lines.empty(); });
    // Capturing ends before the first ASSERT, which would otherwise leave the test early with
    // stderr still redirected.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(handled);
    EXPECT_EQ(lines, std::vector<std::string>{"echo after"});
    EXPECT_EQ(linesFrom, static_cast<DWORD>(getpid()));
    EXPECT_EQ(FindTitled("raw window"), nullptr) << "no stand-in from a refused registration";
    const std::string from = "window socket: a frame from process " + std::to_string(getpid()) + " was dropped: ";
    EXPECT_EQ(said, from + "the frame is empty (no kind)\n" + from + "not a kind of frame: 9\n" + from +
                        "register frame: the title is 10 bytes long but only 9 bytes are left in the frame\n" + from +
                        "register frame: 2 bytes follow the last field\n" + from +
                        "lines frame: the text is 2147483647 bytes long but only 0 bytes are left in the frame\n");
    // The same connection still registers a window.
    Write(reg);
    EXPECT_TRUE(PumpUntil([] { return FindTitled("raw window") != nullptr; }));
}

TEST_F(RawProgramTest, FrameLongerThanAnyOfOursClosesTheConnectionAndItsWindows) {
    Write(Register(5, "raw window"));
    ASSERT_TRUE(PumpUntil([] { return FindTitled("raw window") != nullptr; }));
    HWND standin = FindTitled("raw window");
    testing::internal::CaptureStderr();
    // One byte past the limit. The good frame behind it must not be handled, since the host gives
    // up the connection instead of looking for the next frame.
    Write(Length(kMaxLinkFrame + 1) + Lines("echo never"));
    const bool gone = PumpUntil([standin] { return !IsWindow(standin); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(said, "window socket: a frame from process " + std::to_string(getpid()) +
                        " was dropped: its length is past 1048576 bytes; the connection is closed\n");
    // The program sees its connection end (after the host's answer to the registration).
    char buffer[256];
    ssize_t n = 0;
    // Reads away the answer to the registration; recv then returns 0 for an orderly end, or -1 if
    // the connection failed.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
    }
    EXPECT_EQ(n, 0);
}

// A host window that, asked by one program, asks another program's window
// in turn (and waits for it).
HWND g_askedInTurn = nullptr;
constexpr UINT kAskInTurn = WM_APP + 20;
// While this handler waits in its own send, the frame of the first program is still being handled.
// The second program never answers, so the wait ends at 200 ms and 77 is returned to a program
// that has already gone.
LRESULT AskInTurnProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    if (msg != kAskInTurn) return DefWindowProc(h, msg, w, l);
    DWORD_PTR result = 0;
    SendMessageTimeout(g_askedInTurn, WM_APP + 21, 0, 0, SMTO_ABORTIFHUNG, 200, &result);
    return 77;
}

TEST_F(RawProgramTest, AProgramThatLeavesWhileItsSendIsHandledIsForgottenAfterwards) {
    // A second program whose window the host asks in turn; it never answers.
    const int other = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(other, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string reg = Register(9, "silent window");
    ASSERT_EQ(::send(other, reg.data(), reg.size(), MSG_NOSIGNAL), static_cast<ssize_t>(reg.size()));
    ASSERT_TRUE(PumpUntil([] { return FindTitled("silent window") != nullptr; }));
    g_askedInTurn = FindTitled("silent window");
    WindowClass cls;
    cls.name = "AskInTurn";
    cls.proc = AskInTurnProc;
    RegisterWindowClass(cls);
    HWND asker = CreateWindowEx(0, "AskInTurn", "asker", WS_VISIBLE, 0, 0, 10, 10, nullptr, 0);
    // The first program sends to that window, then leaves at once: the host
    // reads the frame and the end of the connection together, and meets the
    // end again while it waits for the second program.
    LinkFrame send;
    send.kind = LinkFrameKind::Send;
    send.sequence = 1;
    // A program names a host window by the host's own handle value, as the child does with the
    // value it got through fork.
    send.window = reinterpret_cast<std::uintptr_t>(asker);
    send.message = kAskInTurn;
    // Both frames go out in one write, so the second is already with the host while the first
    // one's handler is still waiting.
    Write(EncodeLinkFrame(send) + Lines("echo after the send"));
    ::close(fd);
    fd = -1;
    EXPECT_TRUE(PumpUntil([this] { return !lines.empty(); })) << "the frames read before the end are handled";
    for (int i = 0; i < 10; ++i) { // the host goes on reading without the first program
        PollProgramLinks(10);
        PumpMessages();
    }
    // Exactly one entry: the line was neither lost with the connection nor handled again in the
    // ten rounds after it.
    EXPECT_EQ(lines, std::vector<std::string>{"echo after the send"});
    EXPECT_TRUE(IsWindow(g_askedInTurn)) << "the second program's window stays";
    ::close(other);
    EXPECT_TRUE(PumpUntil([] { return !IsWindow(g_askedInTurn); }));
    g_askedInTurn = nullptr;
}

// Without the environment variable there is no socket to try. The calls then fail with plain
// results, and even a nonzero window value gives a null handle.
TEST(ProgramLink, WithoutAHostThereIsNoConnection) {
    unsetenv(kProgramLinkVariable);
    EXPECT_FALSE(ConnectToHost());
    EXPECT_EQ(HostWindow(0x1234), nullptr);
    EXPECT_FALSE(AskHostToRun("echo x"));
}

} // namespace
